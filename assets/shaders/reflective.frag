in vec3 vNormal;
in highp vec3 vWorld;
in vec2 vUv;
in vec3 vVertexLight;
in vec4 vClip;

uniform sampler2D _MainTex;
uniform sampler2D _ReflectionTex;
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _ReflectionStrength;

#include "lights.glsl"
#include "surface.glsl"

out vec4 fragColour;

void main() {
    vec4 base = sharpTexture(_MainTex, vUv) * _Color;
#if defined(KEY_LIGHT_PASS) || defined(WITH_KEY_LIGHT)
    // Added over the blend below: the key light shows as much as the surface does.
    vec3 key = keyLight(base.rgb, normalize(vNormal), vWorld, _Glossiness) * (1.0 - _ReflectionStrength);
#endif
#ifdef KEY_LIGHT_PASS
    fragColour = vec4(key, 0.0);
#else
#ifdef STATIC_LIT
    vec3 colour = base.rgb * vVertexLight;
#else
    vec3 colour = litSurface(base.rgb, normalize(vNormal), vWorld, _Glossiness, vVertexLight);
#endif
    vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
    vec3 reflection = texture(_ReflectionTex, screen).rgb;
    colour = mix(colour, reflection, _ReflectionStrength);
#ifdef WITH_KEY_LIGHT
    colour += key;
#endif
    fragColour = vec4(colour, base.a);
#endif
}
