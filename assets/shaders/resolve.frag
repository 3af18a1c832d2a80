// Desktop GL only (GL ES 3.0 has no multisampled textures and resolves by a blit): the mean of a
// pixel's samples. A shader of our own, not the driver's blit, so the software renderer keeps it
// compiled between runs. resolve4 defines FOUR_SAMPLES: fetches of fixed sample numbers cost the
// software renderer half what a loop's do.
uniform sampler2DMS uColour;
uniform int uSamples;

out vec4 fragColour;

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
#ifdef FOUR_SAMPLES
    fragColour = 0.25 * (texelFetch(uColour, p, 0) + texelFetch(uColour, p, 1) + texelFetch(uColour, p, 2) +
                         texelFetch(uColour, p, 3));
#else
    vec4 sum = vec4(0.0);
    for (int i = 0; i < uSamples; ++i)
        sum += texelFetch(uColour, p, i);
    fragColour = sum / float(uSamples);
#endif
}
