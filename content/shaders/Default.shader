// Headless stand-in: materials keep the shader's name only.
Shader "UI/Default" {}
