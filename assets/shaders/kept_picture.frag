// Pixel for pixel: no filtering, so the copy is exact.
uniform sampler2D uPicture;

out vec4 fragColour;

void main() {
    fragColour = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
}
