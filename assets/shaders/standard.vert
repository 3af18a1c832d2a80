// Lit surfaces: the main and the key light plus ambient (lights.glsl, surface.glsl). Passes that
// switch per-pixel lights off light per vertex instead (VERTEX_LIT). Surfaces that never move take
// the main light and the ambient per vertex (STATIC_LIT: exact on a flat face, and the lane's
// highlight of the main light faces away from the player) and the key light per pixel.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform mat3 uNormalMat;
uniform vec4 _MainTex_ST;

#include "lights.glsl"

out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec3 vVertexLight;
out vec4 vClip;
// The key light's pass draws the same surfaces again and must land on the same depths.
invariant gl_Position;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
#if defined(STATIC_LIT)
    vVertexLight = mainDiffuseLight(vNormal);
#elif defined(VERTEX_LIT)
    vVertexLight = diffuseLight(vNormal, vWorld);
#else
    vVertexLight = vec3(1.0);
#endif
    vClip = uProj * uView * world;
    gl_Position = vClip;
}
