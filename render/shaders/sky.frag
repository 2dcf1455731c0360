#version 330 core
precision mediump float;

in vec3 vRay;

uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;

layout(location = 0) out vec4 fragColor;

void main() {
    float h = normalize(vRay).y;
    // A bright band hugs the horizon and fades upwards; below it, the ground tone.
    vec3 up = mix(uHorizon, uZenith, sqrt(clamp(h, 0.0, 1.0)));
    vec3 c = h >= 0.0 ? up : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
