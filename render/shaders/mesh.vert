#version 330 core
// Lit, fogged, instanced meshes. Lighting is per vertex: the models are flat
// shaded low-poly shapes, so this costs nothing in looks and keeps the
// fragment stage (the expensive one on software rasterisers) trivial.
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;  // per instance: the world matrix by columns
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;    // per instance

uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uToSun;     // unit vector towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbient;        // from above (the sky)
uniform vec3 uGroundAmbient;  // from below (light bounced off the ground)

out vec4 vColor;
out float vDepth;    // distance along the view axis, for the fog
out vec2 vGround;    // world x, z: where the floor shader lays its detail

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // mat3(model) is exact for rotations and uniform scales; the slight skew
    // under non-uniform scale is not visible on faceted models.
    vec3 n = normalize(mat3(model) * aNormal);
    float diffuse = max(dot(n, uToSun), 0.0);
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    vec4 c = aColor * aTint;
    vColor = vec4(c.rgb * (ambient + uSunColor * diffuse), c.a);
    vDepth = (uView * world).z;
    vGround = world.xz;
    gl_Position = uViewProj * world;
}
