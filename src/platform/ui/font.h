// Fonts: a FreeType face for glyph pictures and a HarfBuzz font for shaping, over one file.
// Glyphs are rasterised on first use at the pixel size a text needs and packed into atlas pages
// (one channel of coverage, drawn with alphaTexture). Chinese glyphs thus arrive on demand.
//
// A font may have a fallback: characters it lacks are shaped and drawn with the fallback (and its
// own fallback, and so on), so that one text can mix Latin and Chinese letters.
//
// FontLibrary (an engine service, installed on first use) owns FreeType and the default font:
// the file named by its desc, else $PV_FONT_FILE, else "Noto Sans CJK SC" found through
// fontconfig. A named file that is missing or broken falls back to the installed family, and the
// log says so; with no font at all the error is logged once and texts draw nothing. Unless a file
// was named, the Latin family ("Noto Sans") comes first and the CJK family is its fallback;
// without the Latin family the CJK family's own Latin letters serve, after one log line.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct hb_blob_t;
struct hb_font_t;

namespace pv {

class Engine;
class Texture;
struct FreeTypeLibrary;

struct GlyphImage {
    int page = -1;                           // -1: nothing to draw (a space)
    int x = 0, y = 0, width = 0, height = 0; // in the atlas page, pixels from its top-left
    int left = 0, top = 0;                   // bitmap offset from the pen, pixels, y up
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font file under the assets folder ("fonts/title" finds fonts/title.ttf, .otf or .ttc).
    static Result<std::shared_ptr<Font>> loadResource(Engine& engine, const std::string& path);

    const std::string& file() const { return file_; }
    // Characters this font lacks come from the fallback (null: none).
    void setFallback(std::shared_ptr<Font> f) { fallback_ = std::move(f); }
    Font* fallback() const { return fallback_.get(); }
    bool hasCharacter(uint32_t codepoint) const;
    // The first font of the chain that has the character; this font when none has it.
    Font& fontFor(uint32_t codepoint);
    hb_font_t* shaper() const { return hbFont_; }
    int unitsPerEm() const { return unitsPerEm_; }
    // Vertical metrics as fractions of the em.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; } // negative
    float lineGap() const { return lineGap_; }

    // The picture of a glyph at pixelSize pixels per em (rasterised now if needed); null when
    // the glyph cannot be drawn.
    const GlyphImage* glyph(uint32_t glyphIndex, int pixelSize);
    const std::shared_ptr<Texture>& page(int i) const { return pages_[static_cast<size_t>(i)].texture; }
    size_t pageCount() const { return pages_.size(); }
    // Pages are square. A font's first page is the smaller (a screen's texts in one font take a
    // few hundred glyphs at most, and a fallback font a handful), the ones after it the larger.
    static constexpr int firstPageSize = 512;
    static constexpr int pageSize = 1024;
    int pageSide(int i) const { return pages_[static_cast<size_t>(i)].side; }

private:
    friend class FontLibrary;
    Font() = default;
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int nextY = 0;
        int side = pageSize;
    };
    bool pack(int w, int h, int& page, int& x, int& y);

    std::shared_ptr<FreeTypeLibrary> library_;
    std::shared_ptr<Font> fallback_;
    void* face_ = nullptr;           // FT_Face, over the bytes of file_blob_
    hb_blob_t* file_blob_ = nullptr; // the font file, mapped once
    hb_font_t* hbFont_ = nullptr;
    std::string file_;
    int unitsPerEm_ = 1000;
    float ascender_ = 0.8f, descender_ = -0.2f, lineGap_ = 0;
    int currentPixelSize_ = 0;
    std::vector<Page> pages_;
    std::unordered_map<uint64_t, GlyphImage> glyphs_;
};

struct FontLibraryDesc {
    std::string fontFile; // empty: $PV_FONT_FILE, else the system's family below
    int faceIndex = 0;
    std::string family = "Noto Sans CJK SC";
    // Put in front of the family above when no file is named; empty: none.
    std::string latinFamily = "Noto Sans";
};

class FontLibrary {
public:
    explicit FontLibrary(const FontLibraryDesc& desc = {});
    ~FontLibrary();
    // The engine's library, installed with the default desc when there is none yet.
    static FontLibrary& of(Engine& engine);

    // Loaded once; an error is logged once and returned on every call.
    Result<std::shared_ptr<Font>> defaultFont();
    Result<std::shared_ptr<Font>> openFile(const std::string& file, int faceIndex = 0);

private:
    FontLibraryDesc desc_;
    std::shared_ptr<FreeTypeLibrary> library_;
    std::shared_ptr<Font> default_;
    std::string defaultError_;
    bool triedDefault_ = false;
};

struct SystemFont {
    std::string file;
    int faceIndex = 0;
};
// The file of an installed font family, through fontconfig; an error when the family is absent
// (fontconfig's nearest substitute is not accepted).
Result<SystemFont> findSystemFont(const std::string& family);

} // namespace pv
