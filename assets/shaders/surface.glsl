// Fragment-stage parts of a lit surface (after lights.glsl): per-pixel lighting by the main
// light, the key light with its soft shadow (drawn in a pass of its own, only where it reaches,
// or in the draw of a small item wholly in its reach: a software renderer runs both sides of
// every branch), and texture lookups that stay sharp on surfaces seen at a slant.
uniform vec3 uCameraPos;
uniform int uKeyShadows;
// World position to shadow map coordinates: xy 0..1 across the map, z the depth to compare. All
// highp: at GL ES's default medium precision the depth is too coarse and lit surfaces shadow
// themselves in blotches.
uniform highp mat4 uShadowMatrix;
uniform highp sampler2DShadow uShadowMap;

// 1 in the key light, 0 in its shadow: one 2 x 2 filtered compare softens the edge over two
// texels. The scene's map is coarse (512 across the cone) so that those two are as wide on the
// deck as four lookups over a map of 1024, at a quarter of their cost.
float keyShadow(highp vec3 p) {
    if (uKeyShadows == 0) return 1.0;
    highp vec4 s = uShadowMatrix * vec4(p, 1.0);
    highp vec3 c = s.xyz / s.w;
    if (s.w <= 0.0 || c.z >= 1.0 || any(lessThan(c.xy, vec2(0.0))) || any(greaterThan(c.xy, vec2(1.0))))
        return 1.0;
    return texture(uShadowMap, c);
}

// One lookup whose mipmap level follows the shorter side of the pixel's footprint (up to two
// levels finer than the plain choice), so the lane's boards stay sharp down its length.
vec4 sharpTexture(sampler2D t, vec2 uv) {
    vec2 size = vec2(textureSize(t, 0));
    vec2 dx = dFdx(uv) * size, dy = dFdy(uv) * size;
    float a = dot(dx, dx), b = dot(dy, dy);
    return textureLod(t, uv, 0.5 * log2(max(min(a, b), max(a, b) / 16.0)));
}

// The highlight c^k (c = n.h) as e^(k(c - 1)): within half an 8-bit level of it for every
// gloss, and one exponential instead of pow's logarithm and exponential.
float specular(vec3 n, vec3 h, float gloss) {
    return exp2((min(dot(n, h), 1.0) - 1.0) * (1.442695 * mix(8.0, 128.0, gloss))) * gloss;
}

// The colour of a surface of colour base at p with normal n in the main light and the ambient,
// with a highlight; the per-vertex light of all lights when per-pixel lights are off.
vec3 litSurface(vec3 base, vec3 n, vec3 p, float gloss, vec3 vertexLight) {
#ifdef VERTEX_LIT
    return base * vertexLight;
#else
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 h = normalize(normalize(uCameraPos - p) - uLightDir);
    return base * (uAmbient + uLightColour * diffuse) + uLightColour * (specular(n, h, gloss) * float(diffuse > 0.0));
#endif
}

// What the key light adds to the same surface, its shadow included.
vec3 keyLight(vec3 base, vec3 n, vec3 p, float gloss) {
    vec3 toKey = normalize(uKeyPos - p);
    float kd = max(dot(n, toKey), 0.0);
    vec3 h = normalize(normalize(uCameraPos - p) + toKey);
    return uKeyColour * (keyReach(p) * keyShadow(p) * float(kd > 0.0)) * (base * kd + specular(n, h, gloss));
}
