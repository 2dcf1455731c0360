#version 330 core
precision mediump float;

in vec4 vColor;
in float vDepth;

uniform vec3 uFogColor;
uniform vec2 uFog;  // x: start distance, y: 1 / (end - start); y = 0 turns fog off

layout(location = 0) out vec4 fragColor;

void main() {
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(vColor.rgb, uFogColor, f), vColor.a);
}
