in vec2 vUv;

uniform sampler2D _MainTex;
uniform vec4 _Color;

out vec4 fragColour;

void main() { fragColour = texture(_MainTex, vUv) * _Color; }
