#version 330 core
// The floor: the lit vertex colour times the ground detail, laid in world
// space twice. The fine layer (a tile every few units) gives soil specks,
// grass tufts and leaves; the coarse one (its alpha, far larger) breaks the
// tile's repeat into patches of brown soil and lusher grass.
precision mediump float;

in vec4 vColor;
in float vDepth;
in highp vec2 vGround;  // world x, z

uniform sampler2D uDetail;
uniform vec3 uFogColor;
uniform vec2 uFog;  // x: start distance, y: 1 / (end - start); y = 0 turns fog off

layout(location = 0) out vec4 fragColor;

const float kFineTile = 4.5;     // world units per repeat of the fine layer
const float kPatchTile = 37.0;   // ... and of the soil patches

void main() {
    vec3 fine = texture(uDetail, vGround * (1.0 / kFineTile)).rgb * 2.0;
    float patches = texture(uDetail, vGround * (1.0 / kPatchTile) + vec2(0.37, 0.61)).a;
    vec3 c = vColor.rgb * fine * mix(0.88, 1.10, patches);
    float soil = smoothstep(0.42, 0.22, patches);
    c = mix(c, c * vec3(1.30, 0.86, 0.62), soil * 0.75);
    float f = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, f), vColor.a);
}
