// Edge smoothing after the scene is drawn (FXAA-class): where a pixel and its four neighbours show
// a luminance step, the pixel is blended towards the neighbour across the edge, as far as it
// stands out from their mean, so the stairs along the outlines of the ball, the pins and the
// gutters soften for one screen-sized fill. Five unfiltered fetches: a software renderer's
// filtered lookups cost three times as much. Written without branches: it would run both sides.
uniform sampler2D uColour;

out vec4 fragColour;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uColour, 0) - 1;
    vec4 m = texelFetch(uColour, p, 0);
    vec3 n = texelFetch(uColour, min(p + ivec2(0, 1), last), 0).rgb;
    vec3 s = texelFetch(uColour, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
    vec3 e = texelFetch(uColour, min(p + ivec2(1, 0), last), 0).rgb;
    vec3 w = texelFetch(uColour, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
    float lm = luma(m.rgb), ln = luma(n), ls = luma(s), le = luma(e), lw = luma(w);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    // The edge runs along the rows when luminance bends more up and down than sideways; the
    // pixel takes from the side with the larger step.
    bool rows = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
    vec3 across = rows ? (abs(ln - lm) >= abs(ls - lm) ? n : s) : (abs(le - lm) >= abs(lw - lm) ? e : w);
    float stands = clamp(abs((ln + ls + le + lw) * 0.25 - lm) / max(range, 1e-4), 0.0, 1.0);
    float blend = stands * stands * (3.0 - 2.0 * stands);
    // Flat areas (no step above a sixteenth of the brightest) keep their own pixel exactly.
    float edge = float(range >= max(1.0 / 24.0, hi * 0.0625));
    fragColour = vec4(mix(m.rgb, across, 0.5 * blend * edge), m.a);
}
