Shader "UI/DefaultGray" {}
