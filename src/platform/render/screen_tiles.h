// ScreenTiles: the parts of a screen a frame has to draw again, as a grid of square tiles
// (pixels, origin bottom-left as GL counts them). Tiles of 8 pixels: close enough around a small
// particle that little else is drawn again (a software renderer pays for every pixel), and
// coarse enough that their runs join into a few dozen rectangles. Marked tiles never overlap,
// so a picture blended over them is blended once.
#pragma once

#include "platform/base/math.h"

#include <vector>

namespace pv {

class ScreenTiles {
public:
    static constexpr int kTile = 8;

    ScreenTiles() = default;
    ScreenTiles(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const;
    bool all() const;
    // Marks the tiles that the pixel rectangle [x0, x1) x [y0, y1) touches (clipped to the screen).
    void mark(float x0, float y0, float x1, float y1);
    void markAll();
    // Marks the tiles marked in other (of the same size; another size marks everything).
    void include(const ScreenTiles& other);
    // The marked tiles as rectangles (x, y, width, height in pixels, inside the screen): runs of a
    // row, joined with the rows above while they run alike.
    std::vector<glm::ivec4> rects() const;

private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<char> marked_;
};

} // namespace pv
