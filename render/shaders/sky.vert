#version 330 core
// The sky: one triangle over the whole screen at the far plane, so the depth
// test leaves it only where no mesh was drawn. Each corner carries its view
// ray; the fragment stage turns the ray's height into the gradient.
precision highp float;

uniform mat4 uInverseViewProj;
uniform vec3 uEye;

out vec3 vRay;

void main() {
    // Corners (-1,-1), (3,-1), (-1,3) cover the screen.
    vec2 ndc = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w - uEye;
    gl_Position = vec4(ndc, 1.0, 1.0);
}
