// The lights of a lit surface, for both shader stages: the main light (directional) with the
// ambient, and the key light (a spot). A scene without a key light gets a cone that reaches
// nothing. Declared highp: GL ES wants a uniform's precision the same in both stages.
uniform highp vec3 uLightDir;
uniform highp vec3 uLightColour;
uniform highp vec3 uAmbient;
uniform highp vec3 uKeyPos;
uniform highp vec3 uKeyDir;
uniform highp vec3 uKeyColour;
// 1 / range squared, cosine of the cone's edge, 1 / (cosine where the edge fade ends - edge).
uniform highp vec3 uKeyFalloff;

// The share of the key light that reaches p, shadows aside: the cone and the distance.
float keyReach(vec3 p) {
    vec3 d = p - uKeyPos;
    float dist2 = max(dot(d, d), 1e-6);
    float cone = clamp((dot(d, uKeyDir) * inversesqrt(dist2) - uKeyFalloff.y) * uKeyFalloff.z, 0.0, 1.0);
    float fade = clamp(1.0 - dist2 * uKeyFalloff.x, 0.0, 1.0);
    return cone * cone * fade * fade;
}

// Diffuse light with normal n from the main light and the ambient, and at p from the key light
// without its shadow, and the two together (per-vertex lighting).
vec3 mainDiffuseLight(vec3 n) {
    return uAmbient + uLightColour * max(dot(n, -uLightDir), 0.0);
}
vec3 keyDiffuseLight(vec3 n, vec3 p) {
    return uKeyColour * (keyReach(p) * max(dot(n, normalize(uKeyPos - p)), 0.0));
}
vec3 diffuseLight(vec3 n, vec3 p) {
    return mainDiffuseLight(n) + keyDiffuseLight(n, p);
}
