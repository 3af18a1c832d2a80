/*
 * Holds one flag per tile in a flat array, row after row from the bottom. Marking a pixel
 * rectangle or merging another grid only ever sets flags, so a new set of marks starts with a new
 * object. The way out is a sweep up the rows that turns the flags into pixel rectangles.
 */
#include "platform/render/screen_tiles.h"

#include <algorithm>
#include <cmath>

namespace pv {

// Rounds up, so a partly covered last tile still counts: 20 pixels give (20 + 7) / 8 = 3 columns.
// Negative sizes become 0 and leave no tiles.
ScreenTiles::ScreenTiles(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), columns_((width_ + kTile - 1) / kTile),
      rows_((height_ + kTile - 1) / kTile), marked_(size_t(columns_) * size_t(rows_), 0) {}

bool ScreenTiles::empty() const {
    return std::none_of(marked_.begin(), marked_.end(), [](char m) { return m != 0; });
}

// With no tiles at all this is true, and so is empty().
bool ScreenTiles::all() const {
    return std::all_of(marked_.begin(), marked_.end(), [](char m) { return m != 0; });
}

void ScreenTiles::mark(float x0, float y0, float x1, float y1) {
    // Not a number (a point at the camera) marks nothing by the comparisons below; the caller
    // marks everything for those.
    if (!(x0 < x1 && y0 < y1)) return;
    if (x1 <= 0 || y1 <= 0 || x0 >= float(width_) || y0 >= float(height_)) return;
    const auto column = [this](float x) {
        return int(std::clamp(std::floor(x / kTile), 0.0f, float(columns_)));
    };
    const auto row = [this](float y) { return int(std::clamp(std::floor(y / kTile), 0.0f, float(rows_))); };
    // The right edge is exclusive, so it is stepped just below itself before the division: x1 = 16
    // ends with column 1, while x1 = 16.5 also takes column 2.
    const int c0 = column(x0), c1 = std::min(columns_, column(std::nextafter(x1, x0)) + 1);
    const int r0 = row(y0), r1 = std::min(rows_, row(std::nextafter(y1, y0)) + 1);
    for (int r = r0; r < r1; ++r)
        std::fill(marked_.begin() + r * columns_ + c0, marked_.begin() + r * columns_ + c1, 1);
}

void ScreenTiles::markAll() {
    std::fill(marked_.begin(), marked_.end(), 1);
}

void ScreenTiles::include(const ScreenTiles& other) {
    if (other.width_ != width_ || other.height_ != height_) {
        markAll();
        return;
    }
    for (size_t i = 0; i < marked_.size(); ++i)
        marked_[i] = marked_[i] | other.marked_[i];
}

std::vector<glm::ivec4> ScreenTiles::rects() const {
    // Runs of marked tiles per row, in tiles: (first column, end column, first row, end row).
    std::vector<glm::ivec4> runs, open, row;
    for (int r = 0; r < rows_; ++r) {
        row.clear();
        for (int c = 0; c < columns_;) {
            if (!marked_[size_t(r * columns_ + c)]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns_ && marked_[size_t(r * columns_ + end)])
                ++end;
            row.push_back({c, end, r, r + 1});
            c = end;
        }
        // A run just like one of the row below grows that one upwards.
        for (glm::ivec4& run : row) {
            auto below = std::find_if(open.begin(), open.end(),
                                      [&](const glm::ivec4& o) { return o.x == run.x && o.y == run.y; });
            if (below != open.end()) {
                // Takes over the lower run's first row and drops that run: columns 1 to 3 marked
                // in rows 2 and 3 become {1, 4, 2, 4}.
                run.z = below->z;
                open.erase(below);
            }
        }
        // Runs still open here found no match in this row, so they are finished.
        runs.insert(runs.end(), open.begin(), open.end());
        open.swap(row);
    }
    // Runs that reach the top row are still open after the loop.
    runs.insert(runs.end(), open.begin(), open.end());
    std::vector<glm::ivec4> out;
    out.reserve(runs.size());
    for (const glm::ivec4& t : runs) {
        const int x = t.x * kTile, y = t.z * kTile;
        // The last column or row may overhang the screen: at width 20 the tile from x = 16 is cut
        // to 4 pixels.
        out.push_back({x, y, std::min(width_, t.y * kTile) - x, std::min(height_, t.w * kTile) - y});
    }
    return out;
}

} // namespace pv
