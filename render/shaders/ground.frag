#version 330 core
// The floor: the lit vertex colour under a procedural forest-floor detail.
// The ground is split into small square cells in world space; each cell's
// hash picks what lies in it (a fallen leaf, a grass tuft, a speck of bare
// soil, or nothing) and where. No texture: a
// software rasteriser pays far more for a texture read than for a little
// arithmetic. The detail fades out with distance, before the cells shrink
// to a pixel and would shimmer; the broad patches of soil and lusher grass
// come with the floor's vertex colours.
precision mediump float;

in vec4 vColor;
in float vDepth;
in highp vec2 vGround;  // world x, z

uniform vec3 uFogColor;
uniform vec2 uFog;  // x: start distance, y: 1 / (end - start); y = 0 turns fog off
uniform vec2 uDetailFade;  // view distances: full detail, none (beyond it the plain mesh program draws the floor)

layout(location = 0) out vec4 fragColor;

const float kCell = 0.35;                 // world units across a cell
const vec3 kLeaf = vec3(1.75, 0.85, 0.55);  // colour multipliers on the grass
const vec3 kLeafDry = vec3(1.45, 1.10, 0.50);
const vec3 kTuft = vec3(1.22, 1.28, 0.92);
const vec3 kSoil = vec3(0.78, 0.64, 0.50);

// A cheap arithmetic hash of a cell (no sine: a few multiplies and fractions).
highp float hash(highp vec2 cell) {
    highp vec3 q = fract(vec3(cell.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

void main() {
    highp vec2 p = vGround * (1.0 / kCell);
    highp vec2 cell = floor(p);
    vec2 f = vec2(p - cell) - 0.5;  // -0.5..0.5 inside the cell
    float h = hash(cell);
    vec2 jitter = fract(vec2(h * 31.7, h * 97.3));
    // The feature's centre wanders inside its cell.
    vec2 d = f - (jitter - 0.5) * 0.5;

    vec3 detail = vec3(1.0);  // plain grass
    // A leaf: a small ellipse, lying along x or along z.
    vec2 r = jitter.x < 0.5 ? d : d.yx;
    float leaf = step(dot(r * vec2(1.0, 1.9), r * vec2(1.0, 1.9)), 0.045) * step(h, 0.09);
    // A tuft: three thin blades fanning from a root.
    vec2 t = d + vec2(0.0, 0.18);
    float blade = min(min(abs(t.x), abs(t.x - t.y * 0.45)), abs(t.x + t.y * 0.45));
    float tuft = step(blade, 0.03) * step(0.0, t.y) * step(t.y, 0.36) * step(0.09, h) * step(h, 0.32);
    // A speck of bare soil.
    float soil = step(dot(d, d), 0.012) * step(0.32, h) * step(h, 0.42);
    detail = mix(detail, jitter.y < 0.5 ? kLeaf : kLeafDry, leaf);
    detail = mix(detail, kTuft, tuft);
    detail = mix(detail, kSoil, soil);

    float near = 1.0 - smoothstep(uDetailFade.x, uDetailFade.y, vDepth);
    vec3 c = vColor.rgb * mix(vec3(1.0), detail, near);
    float fog = clamp((vDepth - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog), vColor.a);
}
