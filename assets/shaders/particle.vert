// Particles: camera-facing quads built on the CPU, already in world space.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;

uniform mat4 uView;
uniform mat4 uProj;

out vec2 vUv;
out vec4 vColour;

void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = uProj * uView * vec4(aPosition, 1.0);
}
