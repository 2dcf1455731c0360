#version 330 core
precision mediump float;

in vec2 vLocal;
in float vStrength;
in float vDepth;

uniform vec2 uFog;  // as for the meshes: the shadow fades out with the fog

layout(location = 0) out vec4 fragColor;

void main() {
    float r2 = dot(vLocal, vLocal);
    // Dark in the middle, soft towards the rim, nothing outside the disc.
    float falloff = 1.0 - clamp(r2, 0.0, 1.0);
    float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, vStrength * falloff * falloff * (1.0 - fog));
}
