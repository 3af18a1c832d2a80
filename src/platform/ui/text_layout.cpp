/*
 * Breaks a string into positioned glyphs and lines. Each paragraph is split into font runs, shaped
 * into clusters, marked with break opportunities and then filled line by line, with the lines of
 * all paragraphs appended to one TextLayout. Clusters and their glyphs are measured in bytes and
 * indices of the paragraph, while the result holds byte offsets into the whole text, which caret
 * relies on.
 */
#include "platform/ui/text_layout.h"

#include "platform/ui/font.h"
#include "platform/ui/utf8.h"

#include <hb.h>
#include <linebreak.h>

#include <algorithm>
#include <mutex>

namespace pv {

namespace {

// The smallest piece a line can be broken into: one character, or several that shaping merged,
// such as a ligature. The glyph indices refer to the paragraph's own glyph list, not to the
// finished layout.
struct Cluster {
    size_t byteStart, byteEnd;
    size_t firstGlyph, glyphEnd;
    float advance;
    bool space;
    bool breakAfter;
};

// Empty text is not a space, and neither is a no-break or ideographic space, so those count in a
// line's width.
bool isSpaceText(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t') return false;
    return !s.empty();
}

// Characters that take the font of the character before them, so that a space or a combining
// mark does not cut a run of Latin text in two.
bool joinsPreviousRun(char32_t c) {
    // The ranges are the no-break space, the combining diacritical marks, the variation selectors
    // and the zero-width joiner.
    return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x300 && c < 0x370) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200D;
}

struct FontRun {
    size_t start, end;
    Font* font;
};

// The runs cover the paragraph without gaps. If Latin and Chinese come from different fonts, "a
// b中" gives bytes 0 to 3, space included, and bytes 3 to 6.
std::vector<FontRun> fontRuns(Font& font, std::string_view para) {
    std::vector<FontRun> runs;
    for (size_t i = 0; i < para.size();) {
        size_t len = 1;
        char32_t c = utf8::decode(para, i, len);
        Font* f = !runs.empty() && joinsPreviousRun(c) ? runs.back().font : &font.fontFor(c);
        if (!runs.empty() && runs.back().font == f)
            runs.back().end = i + len;
        else
            runs.push_back({i, i + len, f});
        i += len;
    }
    return runs;
}

} // namespace

// Takes the lines below the first n off the full height, so n must not exceed the number of lines.
float TextLayout::heightOf(size_t n) const {
    if (n == 0) return 0;
    return height - static_cast<float>(lines.size() - n) * lineHeight;
}

// An offset where a line wraps belongs to the end of the upper line, as do offsets among spaces
// dropped at the break. One past the text lands at the end of the last line.
void TextLayout::caret(size_t byte, size_t& line, float& x) const {
    line = 0;
    x = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const LaidLine& ln = lines[l];
        if (byte < ln.byteStart) break;
        line = l;
        x = 0;
        for (size_t g = ln.firstGlyph; g < ln.glyphEnd; ++g)
            if (glyphs[g].byte < byte) x = std::max(x, glyphs[g].pen.x + glyphs[g].advance);
        if (byte <= ln.byteEnd) break;
    }
}

TextLayout layoutText(Font& font, std::string_view text, const TextLayoutParams& p) {
    static std::once_flag unibreakInit;
    // libunibreak's tables must be set up before the first use, and once only even if several
    // threads lay out text.
    std::call_once(unibreakInit, [] { init_linebreak(); });

    TextLayout out;
    const float size = p.fontSize;
    // Lines as tall as the tallest font of the chain, so that a mixed line and a plain one match.
    float ascender = font.ascender(), descender = font.descender(), lineGap = font.lineGap();
    for (Font* f = font.fallback(); f; f = f->fallback()) {
        ascender = std::max(ascender, f->ascender());
        descender = std::min(descender, f->descender());
        lineGap = std::max(lineGap, f->lineGap());
    }
    const float natural = (ascender - descender + lineGap) * size;
    out.lineHeight = natural * p.lineSpacing;
    out.ascent = (ascender + lineGap * 0.5f) * size;

    hb_buffer_t* buf = hb_buffer_create();
    size_t paraStart = 0;
    // The test is <= so that a final newline opens one more, empty line: "a\n" gives two lines.
    while (paraStart <= text.size()) {
        size_t paraEnd = text.find('\n', paraStart);
        if (paraEnd == std::string_view::npos) paraEnd = text.size();
        std::string_view para = text.substr(paraStart, paraEnd - paraStart);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);

        // Shape the paragraph run by run; clusters are byte offsets into it.
        std::vector<Cluster> clusters;
        std::vector<LaidGlyph> glyphs;
        for (const FontRun& run : fontRuns(font, para)) {
            hb_buffer_reset(buf);
            // The whole paragraph is passed with the run's range, so HarfBuzz sees the
            // neighbouring text and reports clusters as offsets into the paragraph.
            hb_buffer_add_utf8(buf, para.data(), static_cast<int>(para.size()),
                               static_cast<unsigned>(run.start), static_cast<int>(run.end - run.start));
            hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
            hb_buffer_guess_segment_properties(buf);
            // Set after the guess to override its direction. Left to right keeps cluster offsets
            // rising, which the code below needs to close each cluster where the next one starts.
            hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
            hb_shape(run.font->shaper(), buf, nullptr, 0);
            unsigned n = 0;
            hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
            hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
            const float unit = size / static_cast<float>(run.font->unitsPerEm());
            for (unsigned i = 0; i < n; ++i) {
                size_t b = info[i].cluster;
                if (clusters.empty() || clusters.back().byteStart != b) {
                    if (!clusters.empty()) clusters.back().byteEnd = b;
                    clusters.push_back({b, para.size(), glyphs.size(), glyphs.size(), 0, false, false});
                }
                LaidGlyph g;
                g.font = run.font;
                g.glyph = info[i].codepoint;
                g.advance = static_cast<float>(pos[i].x_advance) * unit;
                g.pen = Vec2(static_cast<float>(pos[i].x_offset), static_cast<float>(pos[i].y_offset)) * unit;
                g.byte = static_cast<uint32_t>(paraStart + b);
                glyphs.push_back(g);
                clusters.back().glyphEnd = glyphs.size();
                clusters.back().advance += g.advance;
            }
        }

        std::vector<char> brks(para.size());
        if (!para.empty())
            set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(para.data()), para.size(), "zh", brks.data());

        for (Cluster& c : clusters) {
            c.space = isSpaceText(para.substr(c.byteStart, c.byteEnd - c.byteStart));
            // libunibreak puts a character's verdict on its last byte, hence byteEnd - 1.
            c.breakAfter = c.byteEnd > 0 && brks[c.byteEnd - 1] == LINEBREAK_ALLOWBREAK;
        }

        // Greedy filling: break at the last opportunity before the line overflows.
        auto emit = [&](size_t from, size_t to) {
            LaidLine line;
            line.baseline = out.ascent + static_cast<float>(out.lines.size()) * out.lineHeight;
            line.firstGlyph = out.glyphs.size();
            line.byteStart = paraStart + (from < clusters.size() ? clusters[from].byteStart : para.size());
            line.byteEnd = paraStart + (to < clusters.size() ? clusters[to].byteStart : para.size());
            float x = 0;
            for (size_t c = from; c < to; ++c) {
                for (size_t g = clusters[c].firstGlyph; g < clusters[c].glyphEnd; ++g) {
                    LaidGlyph lg = glyphs[g];
                    lg.pen.x += x;
                    out.glyphs.push_back(lg);
                    x += glyphs[g].advance;
                }
                // Trailing spaces keep their glyphs, so the caret can move over them, but do not
                // shift a centred or right-aligned line.
                if (!clusters[c].space) line.width = x;
            }
            line.glyphEnd = out.glyphs.size();
            out.width = std::max(out.width, line.width);
            out.lines.push_back(line);
        };
        const bool wrap = p.wrapWidth > 0;
        size_t lineStart = 0, lastBreak = 0, lastSpaceBreak = 0;
        float x = 0, xAtBreak = 0, xAtSpaceBreak = 0;
        for (size_t c = 0; c < clusters.size(); ++c) {
            const Cluster& cl = clusters[c];
            // Spaces may hang past the edge, and c > lineStart gives each line at least one
            // cluster however narrow the width. The tolerance absorbs rounding when the width is
            // the text's own.
            if (wrap && !cl.space && c > lineStart && x + cl.advance > p.wrapWidth + 1e-3f) {
                size_t at = lastBreak > lineStart ? lastBreak : c;
                float xAt = xAtBreak;
                // A space in the second half of the line is the better break: Chinese sentences
                // that a space separates stay whole rather than split inside a word.
                if (lastSpaceBreak > lineStart && lastSpaceBreak < at &&
                    xAtSpaceBreak >= 0.5f * p.wrapWidth) {
                    at = lastSpaceBreak;
                    xAt = xAtSpaceBreak;
                }
                emit(lineStart, at);
                // The clusters after the break are carried to the new line. At a width of 100 with
                // x at 100, a space break at 60 is taken over a later break at 90 and carries 40;
                // a space break at 40 is passed over, and 10 is carried.
                x = at == c ? 0 : x - xAt;
                lineStart = lastBreak = lastSpaceBreak = at;
                xAtBreak = xAtSpaceBreak = 0;
                // Spaces that opened the new line are dropped with the break.
                while (lineStart < c && clusters[lineStart].space) {
                    x -= clusters[lineStart].advance;
                    ++lineStart;
                }
            }
            x += cl.advance;
            if (cl.breakAfter) {
                // Recorded after the overflow test, so a remembered break always has its cluster
                // within the line it ends.
                lastBreak = c + 1;
                xAtBreak = x;
                if (cl.space) {
                    lastSpaceBreak = c + 1;
                    xAtSpaceBreak = x;
                }
            }
        }
        // Emits what is left, and for an empty paragraph a line without glyphs that keeps its
        // height.
        emit(lineStart, clusters.size());
        if (paraEnd >= text.size()) break;
        paraStart = paraEnd + 1;
    }
    hb_buffer_destroy(buf);
    // The loop gives even an empty text one line; removing it makes the height 0.
    if (text.empty()) out.lines.clear();
    // Line spacing counts only between lines: with a natural height of 36 and spacing 1.5, three
    // lines take 36 + 2 * 54 = 144.
    out.height = out.lines.empty() ? 0 : natural + static_cast<float>(out.lines.size() - 1) * out.lineHeight;
    return out;
}

} // namespace pv
