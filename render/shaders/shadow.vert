#version 330 core
// Blob shadows: one instanced unit quad per shadow, laid flat on the ground.
precision highp float;

layout(location = 0) in vec2 aCorner;   // -1..1
layout(location = 1) in vec4 aShadow;   // per instance: centre xyz, radius
layout(location = 2) in float aStrength;

uniform mat4 uViewProj;
uniform mat4 uView;

out vec2 vLocal;
out float vStrength;
out float vDepth;

void main() {
    vec3 world = aShadow.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aShadow.w;
    vLocal = aCorner;
    vStrength = aStrength;
    vDepth = (uView * vec4(world, 1.0)).z;
    gl_Position = uViewProj * vec4(world, 1.0);
}
