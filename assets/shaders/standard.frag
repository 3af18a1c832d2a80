in vec3 vNormal;
in highp vec3 vWorld;
in vec2 vUv;
in vec3 vVertexLight;
in vec4 vClip;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Glossiness;

#include "lights.glsl"
#include "surface.glsl"

out vec4 fragColour;

void main() {
    vec4 base = sharpTexture(_MainTex, vUv) * _Color;
#ifdef KEY_LIGHT_PASS
    fragColour = vec4(keyLight(base.rgb, normalize(vNormal), vWorld, _Glossiness), 0.0);
#else
    fragColour = vec4(litSurface(base.rgb, normalize(vNormal), vWorld, _Glossiness, vVertexLight), base.a);
#endif
}
