in vec2 vUv;
in vec4 vColour;

uniform sampler2D uTexture;
uniform int uAlphaTexture;

out vec4 fragColour;

void main() {
    vec4 t = texture(uTexture, vUv);
    // Glyph atlases carry coverage in the red channel.
    fragColour = uAlphaTexture != 0 ? vec4(vColour.rgb, vColour.a * t.r) : t * vColour;
}
