in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec3 vVertexLight;
in vec4 vClip;

uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Glossiness;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform int uPerPixel;

out vec4 fragColour;

vec3 lit(vec3 base) {
    if (uPerPixel == 0) return base * vVertexLight;
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 toEye = normalize(uCameraPos - vWorld);
    vec3 h = normalize(toEye - uLightDir);
    float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 128.0, _Glossiness)) * _Glossiness : 0.0;
    return base * (uAmbient + uLightColour * diffuse) + uLightColour * specular;
}

void main() {
    vec4 base = texture(_MainTex, vUv) * _Color;
    fragColour = vec4(lit(base.rgb), base.a);
}
