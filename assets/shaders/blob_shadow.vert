// The ball's soft shadow on the floor (a sprite on a flat quad), merged with the key light's
// real shadow so the two read as one (see blob_shadow.frag).
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 _MainTex_ST;

out vec2 vUv;
out vec3 vWorld;

void main() {
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    gl_Position = uProj * uView * world;
}
