in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec3 vVertexLight;
in vec4 vClip;

uniform sampler2D _MainTex;
uniform sampler2D _ReflectionTex;
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _ReflectionStrength;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform int uPerPixel;

out vec4 fragColour;

void main() {
    vec4 base = texture(_MainTex, vUv) * _Color;
    vec3 colour;
    if (uPerPixel == 0) {
        colour = base.rgb * vVertexLight;
    } else {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        vec3 h = normalize(normalize(uCameraPos - vWorld) - uLightDir);
        float specular = diffuse > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 128.0, _Glossiness)) * _Glossiness : 0.0;
        colour = base.rgb * (uAmbient + uLightColour * diffuse) + uLightColour * specular;
    }
    vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
    vec3 reflection = texture(_ReflectionTex, screen).rgb;
    fragColour = vec4(mix(colour, reflection, _ReflectionStrength), base.a);
}
