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
#ifdef STATIC_LIT
    vec3 colour = base.rgb * vVertexLight;
#ifdef WITH_KEY_LIGHT
    colour += keyLight(base.rgb, normalize(vNormal), vWorld, _Glossiness);
#endif
    fragColour = vec4(colour, base.a);
#else
    vec3 n = normalize(vNormal);
#ifdef KEY_LIGHT_PASS
    fragColour = vec4(keyLight(base.rgb, n, vWorld, _Glossiness), 0.0);
#else
    vec3 colour = litSurface(base.rgb, n, vWorld, _Glossiness, vVertexLight);
#ifdef WITH_KEY_LIGHT
    // What the key light's pass would have added over this draw.
    colour += keyLight(base.rgb, n, vWorld, _Glossiness);
#endif
    fragColour = vec4(colour, base.a);
#endif
#endif
}
