Shader "PelkGame/Efx/RapidBlurEffect" {}
