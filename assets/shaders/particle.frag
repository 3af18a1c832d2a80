in vec2 vUv;
in vec4 vColour;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 fragColour;

void main() { fragColour = texture(_MainTex, vUv) * vColour * _Color; }
