#version 330 core
// Textured, coloured quads of the UI: screen-space canvases (uMatrix is an
// orthographic pixel projection) and world-space billboards (uMatrix is the
// camera's view-projection).
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;  // 0: sprite atlas (RGBA), 1: glyph atlas (coverage)

uniform mat4 uMatrix;

out vec2 vUv;
out vec4 vColor;
out float vKind;

void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
