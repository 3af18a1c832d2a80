// UiDrawList: the interface as textured triangles in screen pixels (origin bottom-left, y up), in
// drawing order. The interface layer fills one each frame (platform/ui/draw_list.h); the renderer
// draws it last, over the 3D cameras, with alpha blending.
#pragma once

#include "platform/base/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pv {

class Texture;

struct UiVertex {
    Vec2 position; // pixels
    Vec2 uv;       // y up: (0, 0) is the bottom-left of the picture (textures upload bottom row first)
    Vec4 colour;   // straight (not premultiplied) alpha
};

struct UiDrawCommand {
    std::shared_ptr<Texture> texture; // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    // Scissor rectangle in pixels (x, y, w, h); w < 0 means none.
    glm::ivec4 clip{0, 0, -1, -1};
    // Alpha-only textures (glyph atlases) sample .r as coverage.
    bool alphaTexture = false;
};

struct UiDrawList;

// Whether one command of the list is a quad that hides the whole screen (opaque colour, opaque
// picture or none, no clip): then nothing drawn below it can be seen.
bool coversScreen(const UiDrawList& list, int screenWidth, int screenHeight);

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    // Indices of the canvas's backdrop (elements tagged kUiBackdropTag and their children): the
    // overlay cameras' particles draw over these and under everything after them.
    size_t backdropIndices = 0;
    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        backdropIndices = 0;
    }
};

// The node tag that marks an interface element as backdrop.
inline constexpr const char* kUiBackdropTag = "UiBackdrop";

} // namespace pv
