/*
 * Turns rectangles and convex polygons into indexed triangles at the end of the draw list, grouped
 * into commands by texture, alpha flag and clip. quad and polygon pass local points through the
 * geometry set last, while screenQuad takes pixels as they are. Each shape calls use first, so
 * that the last command has the right state, and then adds its index count to that command.
 */
#include "platform/ui/graphic.h"

#include "platform/core/node.h"
#include "platform/ui/rect_transform.h"

namespace pv {

RectTransform* Graphic::rectTransform() const {
    return node().getComponent<RectTransform>();
}

// Only the last command can be extended: its indices must be one unbroken run, and joining an
// earlier one would change the drawing order.
void UiMeshBuilder::use(const std::shared_ptr<Texture>& texture, bool alphaTexture) {
    auto& cmds = list_.commands;
    if (!cmds.empty() && cmds.back().texture == texture && cmds.back().alphaTexture == alphaTexture &&
        cmds.back().clip == clip_)
        return;
    UiDrawCommand c;
    c.clip = clip_;
    c.texture = texture;
    c.alphaTexture = alphaTexture;
    c.firstIndex = static_cast<uint32_t>(list_.indices.size());
    cmds.push_back(std::move(c));
}

void UiMeshBuilder::vertex(Vec2 screen, Vec2 uv, Vec4 colour) {
    list_.vertices.push_back({screen, uv, colour});
}

void UiMeshBuilder::screenQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 colour,
                               const std::shared_ptr<Texture>& texture, bool alphaTexture) {
    if (colour.a <= 0) return;
    use(texture, alphaTexture);
    // Indices count from the start of the whole list, so base is read before the corners are
    // added.
    auto base = static_cast<uint32_t>(list_.vertices.size());
    vertex(p0, uv0, colour);
    vertex({p1.x, p0.y}, {uv1.x, uv0.y}, colour);
    vertex(p1, uv1, colour);
    vertex({p0.x, p1.y}, {uv0.x, uv1.y}, colour);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        list_.indices.push_back(base + i);
    list_.commands.back().indexCount += 6;
}

void UiMeshBuilder::quad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Vec4 colour,
                         const std::shared_ptr<Texture>& texture, bool alphaTexture) {
    // An empty or reversed rectangle adds nothing, not even a command.
    if (colour.a <= 0 || p1.x <= p0.x || p1.y <= p0.y) return;
    use(texture, alphaTexture);
    auto base = static_cast<uint32_t>(list_.vertices.size());
    vertex(geometry_.transform(p0), uv0, colour);
    vertex(geometry_.transform({p1.x, p0.y}), {uv1.x, uv0.y}, colour);
    vertex(geometry_.transform(p1), uv1, colour);
    vertex(geometry_.transform({p0.x, p1.y}), {uv0.x, uv1.y}, colour);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        list_.indices.push_back(base + i);
    list_.commands.back().indexCount += 6;
}

void UiMeshBuilder::polygon(const std::vector<Vec2>& points, const std::vector<Vec2>& uvs, Vec4 colour,
                            const std::shared_ptr<Texture>& texture) {
    if (colour.a <= 0 || points.size() < 3) return;
    use(texture, false);
    auto base = static_cast<uint32_t>(list_.vertices.size());
    for (size_t i = 0; i < points.size(); ++i)
        vertex(geometry_.transform(points[i]), uvs[i], colour);
    // Five points give triangles 0-1-2, 0-2-3 and 0-3-4, so nine indices, or 3 * (5 - 2). uvs
    // needs an entry for each point.
    for (uint32_t i = 1; i + 1 < points.size(); ++i)
        for (uint32_t k : {0u, i, i + 1})
            list_.indices.push_back(base + k);
    list_.commands.back().indexCount += static_cast<uint32_t>(3 * (points.size() - 2));
}

} // namespace pv
