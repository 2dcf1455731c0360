#version 330 core
precision mediump float;

in vec2 vUv;
in vec4 vColor;
in float vKind;

uniform sampler2D uSprites;  // RGBA sprites; a white texel serves plain colours
uniform sampler2D uGlyphs;   // glyph coverage in the red channel

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 t;
    if (vKind > 0.5) {
        t = vec4(1.0, 1.0, 1.0, texture(uGlyphs, vUv).r);
    } else {
        t = texture(uSprites, vUv);
    }
    fragColor = t * vColor;
}
