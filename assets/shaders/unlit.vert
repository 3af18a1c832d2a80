// Unlit: texture times colour, for backdrops, shadows and pictures shown in the world.
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 _MainTex_ST;

out vec2 vUv;

void main() {
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = uProj * uView * uModel * vec4(aPosition, 1.0);
}
