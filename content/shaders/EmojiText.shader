// Headless stand-in: glyph quads from the font texture, the quads that carry a second texture
// coordinate (emoji pictures) from "_SecondTex".
Shader "UI/EmojiText" {}
