// Text layout: each paragraph is cut into runs of one font (the first of the font's fallback chain
// that has the character; spaces and marks stay with the run before them), HarfBuzz shapes each run,
// libunibreak (UAX #14) finds the break opportunities (Chinese may break between any two characters, but not
// before closing punctuation), and lines are filled greedily up to the wrap width, preferring a space in
// the line's second half (a space parts two Chinese sentences); a word longer than a line
// is cut at a character boundary. Units are the caller's (canvas units); y runs down from the
// top of the block.
#pragma once

#include "platform/base/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

class Font;

struct TextLayoutParams {
    float fontSize = 30;
    float lineSpacing = 1;
    float wrapWidth = -1; // <= 0: no wrapping
};

struct LaidGlyph {
    Font* font = nullptr; // of the chain, the one that draws it
    uint32_t glyph = 0;   // 0: the font lacks the character (drawn as a box)
    Vec2 pen{0};          // x from the line's start, y from the line's baseline (up)
    float advance = 0;
    uint32_t byte = 0; // start of its character in the text
};

struct LaidLine {
    float width = 0;    // without trailing spaces
    float baseline = 0; // from the block's top, down
    size_t firstGlyph = 0, glyphEnd = 0;
    size_t byteStart = 0, byteEnd = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<LaidLine> lines;
    float lineHeight = 0; // baseline to baseline
    float ascent = 0;     // top of a line to its baseline
    float width = 0;      // widest line
    float height = 0;     // of all lines
    // Height of the first n lines.
    float heightOf(size_t n) const;
    // Line and x of a caret before byte offset b.
    void caret(size_t byte, size_t& line, float& x) const;
};

TextLayout layoutText(Font& font, std::string_view text, const TextLayoutParams& params);

} // namespace pv
