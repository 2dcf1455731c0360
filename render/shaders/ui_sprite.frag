#version 330 core
// The UI's sprite and plain-colour quads (a white texel serves plain colours).
// Glyphs have their own program: one texture read per pixel, where a branch
// between two atlases would make a software rasteriser read both.
precision mediump float;

in vec2 vUv;
in vec4 vColor;
in float vKind;

uniform sampler2D uSprites;  // RGBA sprites

layout(location = 0) out vec4 fragColor;

void main() {
    fragColor = texture(uSprites, vUv) * vColor;
}
