Shader "Hidden/UnderWaterFog" {}
