// highp: the direction reaches the far plane, and its length squared overflows GL ES's medium
// precision (the sky then showed its horizon colour everywhere).
in highp vec3 vDirection;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;

out vec4 fragColour;

// A picture sky is a variant of its own (WITH_PICTURE): the software renderer would otherwise run
// its arc functions for every pixel of the gradient too.
void main() {
    vec3 d = normalize(vDirection);
#ifdef WITH_PICTURE
    // Equirectangular picture: u around the horizon, v from the bottom up.
    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    fragColour = texture(_MainTex, uv) * _Color;
#else
    // From the horizon up to the top, or down to the bottom: one pow either way.
    float up = step(0.0, d.y);
    vec3 away = mix(_SkyBottom.rgb, _SkyTop.rgb, up);
    vec3 c = mix(_SkyHorizon.rgb, away, pow(abs(d.y), mix(0.4, 0.6, up)));
    fragColour = vec4(c * _Color.rgb, 1.0);
#endif
}
