// Edge smoothing after the scene is drawn (FXAA-class): where the four diagonal neighbours show a
// luminance step, the pixel is blended along the edge, so the outlines of the ball, the pins and
// the gutters come out as smooth as with multisampling, for one screen-sized fill. Written
// without branches: a software renderer would run both sides.
uniform sampler2D uColour;
uniform vec2 uTexel; // 1 / the screen's size

out vec4 fragColour;

float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    // Each diagonal lookup lands between four pixels: the filter averages them.
    vec3 nw = texture(uColour, uv + vec2(-0.5, -0.5) * uTexel).rgb;
    vec3 ne = texture(uColour, uv + vec2(0.5, -0.5) * uTexel).rgb;
    vec3 sw = texture(uColour, uv + vec2(-0.5, 0.5) * uTexel).rgb;
    vec3 se = texture(uColour, uv + vec2(0.5, 0.5) * uTexel).rgb;
    vec4 m = texture(uColour, uv);
    float lNw = luma(nw), lNe = luma(ne), lSw = luma(sw), lSe = luma(se), lM = luma(m.rgb);
    float lMin = min(lM, min(min(lNw, lNe), min(lSw, lSe)));
    float lMax = max(lM, max(max(lNw, lNe), max(lSw, lSe)));
    // The edge runs square to the luminance gradient.
    vec2 dir = vec2(-((lNw + lNe) - (lSw + lSe)), (lNw + lSw) - (lNe + lSe));
    float reduce = max((lNw + lNe + lSw + lSe) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uColour, uv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uColour, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uColour, uv - dir * 0.5).rgb + texture(uColour, uv + dir * 0.5).rgb);
    float lB = luma(b);
    // The wider blend reached past the neighbourhood's range: it crossed another edge.
    vec3 colour = mix(b, a, float(lB < lMin || lB > lMax));
    // Flat areas (no step above a sixteenth of the brightest) keep their own pixel exactly.
    float edge = float(lMax - lMin >= max(1.0 / 24.0, lMax * 0.0625));
    fragColour = vec4(mix(m.rgb, colour, edge), m.a);
}
