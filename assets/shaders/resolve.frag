// Desktop GL only (GL ES 3.0 has no multisampled textures and resolves by a blit): the mean of a
// pixel's samples. A shader of our own, not the driver's blit, so the software renderer keeps it
// compiled between runs.
uniform sampler2DMS uColour;
uniform int uSamples;

out vec4 fragColour;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i)
        sum += texelFetch(uColour, p, i);
    fragColour = sum / float(uSamples);
}
