Shader "UI/Gray" {}
