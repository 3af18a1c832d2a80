in vec3 vDirection;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
uniform int uHasMainTex;

out vec4 fragColour;

void main() {
    vec3 d = normalize(vDirection);
    if (uHasMainTex != 0) {
        // Equirectangular picture: u around the horizon, v from the bottom up.
        vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
        fragColour = texture(_MainTex, uv) * _Color;
        return;
    }
    vec3 c = d.y >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(d.y, 0.6))
                        : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(-d.y, 0.4));
    fragColour = vec4(c * _Color.rgb, 1.0);
}
