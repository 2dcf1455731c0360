#version 330 core
// The UI's glyph quads: the colour, its alpha times the glyph's coverage.
precision mediump float;

in vec2 vUv;
in vec4 vColor;
in float vKind;

uniform sampler2D uGlyphs;  // glyph coverage in the red channel

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = vec4(1.0, 1.0, 1.0, texture(uGlyphs, vUv).r) * vColor;
}
