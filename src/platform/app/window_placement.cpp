/*
 * Works out client rectangles by first taking the frame's thickness off the usable area. One path
 * builds a centred rectangle from an aspect ratio; the other picks the area a saved one overlaps
 * most, then shrinks and shifts it. Neither keeps state.
 */
#include "platform/app/window_placement.h"

#include <algorithm>

namespace pv {

namespace {
long long overlap(const WindowRect& a, const WindowRect& b) {
    long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
} // namespace

WindowRect largestPortrait(const WindowRect& usable, const WindowFrame& frame, int aspectW, int aspectH) {
    const int roomW = std::max(1, usable.w - frame.left - frame.right);
    const int roomH = std::max(1, usable.h - frame.top - frame.bottom);
    int h = roomH;
    // Height leads: 1008 of room at 9:16 gives a width of 567. With only 500 across, width leads
    // and the height becomes 888.
    int w = h * aspectW / aspectH;
    if (w > roomW) {
        w = roomW;
        h = w * aspectH / aspectW;
    }
    w = std::max(1, w);
    h = std::max(1, h);
    WindowRect r;
    r.w = w;
    r.h = h;
    // Centred with its frame: the title bar stays inside the usable area.
    r.x = usable.x + frame.left + (roomW - w) / 2;
    r.y = usable.y + frame.top + (roomH - h) / 2;
    return r;
}

std::optional<WindowRect> keepOnScreen(const WindowRect& saved, const WindowFrame& frame,
                                       const std::vector<WindowRect>& usableAreas) {
    if (usableAreas.empty() || saved.w <= 0 || saved.h <= 0) return std::nullopt;
    const WindowRect outer{saved.x - frame.left, saved.y - frame.top, saved.w + frame.left + frame.right,
                           saved.h + frame.top + frame.bottom};
    const WindowRect* best = &usableAreas.front();
    // With no overlap anywhere the first area is used, and a tie keeps the earlier one.
    long long bestOverlap = -1;
    for (const WindowRect& u : usableAreas) {
        long long o = overlap(outer, u);
        if (o > bestOverlap) {
            bestOverlap = o;
            best = &u;
        }
    }
    const WindowRect& u = *best;
    WindowRect r = saved;
    r.w = std::clamp(r.w, 1, std::max(1, u.w - frame.left - frame.right));
    r.h = std::clamp(r.h, 1, std::max(1, u.h - frame.top - frame.bottom));
    // The size is clamped first because these upper bounds use it: width 540 at x 1800, in a 1920
    // wide area starting at 0 without side borders, moves to 1380.
    r.x = std::clamp(r.x, u.x + frame.left, u.x + u.w - frame.right - r.w);
    r.y = std::clamp(r.y, u.y + frame.top, u.y + u.h - frame.bottom - r.h);
    return r;
}

} // namespace pv
