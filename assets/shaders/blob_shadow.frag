in vec2 vUv;
in highp vec3 vWorld;

uniform sampler2D _MainTex;
uniform vec4 _Color;

#include "lights.glsl"
#include "surface.glsl"

out vec4 fragColour;

float luminance(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)); }

// Where the key light's shadow already darkens the floor by a share s, the sprite only adds what
// is missing to its own darkness a: (1 - s)(1 - a') = 1 - max(s, a). Under the ball, where both
// fall, the floor is as dark as the darker of the two, never darker; outside the key light the
// sprite is the ball's only shadow.
void main() {
    vec4 blob = texture(_MainTex, vUv) * _Color;
    float key = luminance(uKeyColour) * keyReach(vWorld) * max(normalize(uKeyPos - vWorld).y, 0.0);
    float rest = luminance(uAmbient + uLightColour * max(-uLightDir.y, 0.0));
    float s = key / max(key + rest, 1e-4) * (1.0 - keyShadow(vWorld));
    fragColour = vec4(blob.rgb, max(0.0, (blob.a - s) / max(1.0 - s, 1e-3)));
}
