/*
 * Feeds one blob of font data to both FreeType, for pictures, and HarfBuzz, for shaping, and packs
 * rasterised glyphs into atlas textures on demand. openFile builds and checks a Font, and
 * defaultFont chooses which file to open and may chain two fonts through the fallback link. On a
 * cache miss, glyph has FreeType draw the bitmap, asks pack for room and copies the pixels into
 * that page's texture. The fonts share ownership of the FreeType library, so it outlives every
 * face opened from it.
 */
#include "platform/ui/font.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace pv {

namespace {

// FreeType's own words for its error codes (FT_Error_String is compiled out in Debian's build),
// in a table made the way fterrors.h describes.
struct FreeTypeErrorText {
    int code;
    const char* text;
};
// clang-format off
#undef FTERRORS_H_
// Each error definition becomes a {code, text} pair, and the list ends with a null text, which
// freeTypeError must skip before it builds a string.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}}
// clang-format on
const FreeTypeErrorText kFreeTypeErrors[] =
#include FT_ERRORS_H
    ;

std::string freeTypeError(FT_Error err) {
    for (const FreeTypeErrorText& e : kFreeTypeErrors)
        if (e.text && e.code == err) return std::string(e.text) + ", FreeType error " + std::to_string(err);
    return "FreeType error " + std::to_string(err);
}

} // namespace

struct FreeTypeLibrary {
    FT_Library lib = nullptr;
    FreeTypeLibrary() {
        // A null lib marks a failed start; openFile tests it before any face is made.
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~FreeTypeLibrary() {
        if (lib) FT_Done_FreeType(lib);
    }
};

// The face goes before the blob because FreeType reads the blob's bytes in place. The library_
// member is released only after this body, so FT_Done_Face still has a live library.
Font::~Font() {
    if (hbFont_) hb_font_destroy(hbFont_);
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (file_blob_) hb_blob_destroy(file_blob_);
}

Result<std::shared_ptr<Font>> Font::loadResource(Engine& engine, const std::string& path) {
    auto file = engine.resources().resolve(path, {".ttf", ".otf", ".ttc"});
    if (!file)
        return makeError("font '" + path + "': no .ttf, .otf or .ttc file of that name in the assets folder");
    auto f = FontLibrary::of(engine).openFile(file->string());
    if (!f) return makeError("font '" + path + "': " + f.error());
    return f;
}

// Glyph 0 is the font's missing-glyph box, so it counts as not having the character.
bool Font::hasCharacter(uint32_t codepoint) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(hbFont_, codepoint, &g) && g != 0;
}

// Walks the fallback links in order, so the chain must not lead back to itself: a character that
// no font has would then never end the loop.
Font& Font::fontFor(uint32_t codepoint) {
    for (Font* f = this; f; f = f->fallback_.get())
        if (f->hasCharacter(codepoint)) return *f;
    return *this;
}

// Places a glyph on shelves, rows of a fixed height filled from left to right, and adds a page
// when none has room. The one-pixel pad to the right and below keeps linear filtering from picking
// up a neighbour. False means that the glyph with its pad is larger than the largest page.
bool Font::pack(int w, int h, int& page, int& x, int& y) {
    const int pad = 1;
    w += pad;
    h += pad;
    if (w > pageSize || h > pageSize) return false;
    for (size_t p = 0; p < pages_.size(); ++p) {
        Page& pg = pages_[p];
        // A shelf takes only glyphs of nearly its own height, so that little space is lost above
        // the row's end. A shelf 32 high takes padded heights from 23 to 32, as 23 * 4 = 92 = 32 *
        // 3 - 4.
        for (Shelf& s : pg.shelves)
            if (h <= s.height && h * 4 >= s.height * 3 - 4 && s.x + w <= pg.side) {
                page = static_cast<int>(p), x = s.x, y = s.y;
                s.x += w;
                return true;
            }
        if (w <= pg.side && pg.nextY + h <= pg.side) {
            // The new shelf's x starts at w, since this glyph already fills the columns from 0.
            pg.shelves.push_back({pg.nextY, h, w});
            page = static_cast<int>(p), x = 0, y = pg.nextY;
            pg.nextY += h;
            return true;
        }
    }
    TextureDesc desc;
    desc.filter = TextureFilter::Linear;
    desc.wrap = TextureWrap::Clamp;
    desc.mipmaps = false;
    const int side = pages_.empty() && w <= firstPageSize && h <= firstPageSize ? firstPageSize : pageSize;
    pages_.push_back({Texture::createCoverage(side, side, desc), {}, 0, side});
    // The pad is taken off because the call adds it again. The new page is empty and large enough,
    // so this second pass succeeds and goes no deeper.
    return pack(w - pad, h - pad, page, x, y);
}

const GlyphImage* Font::glyph(uint32_t glyphIndex, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Size in the high half, glyph index in the low half: the same glyph at 24 and at 32 pixels
    // gets two entries.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | glyphIndex;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    auto face = static_cast<FT_Face>(face_);
    GlyphImage img;
    // The face keeps its size between calls, so it is set only on a change.
    if (currentPixelSize_ != pixelSize) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        currentPixelSize_ = pixelSize;
    }
    // Light hinting keeps the shapes close to the outlines and the stems crisp.
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        int page, x, y;
        if (w > 0 && h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY && pack(w, h, page, x, y)) {
            // Rows in FreeType's bitmap lie pitch bytes apart, which can exceed the width, while
            // this copy is tight: at width 5 and pitch 8, row 2 is read from byte 16 and written
            // to byte 10.
            std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
            for (int r = 0; r < h; ++r)
                std::copy_n(bm.buffer + r * bm.pitch, w, &coverage[static_cast<size_t>(r) * w]);
            pages_[static_cast<size_t>(page)].texture->update(x, y, w, h, coverage.data());
            img = {page, x, y, w, h, face->glyph->bitmap_left, face->glyph->bitmap_top};
        }
    }
    // An image that was not packed is stored too, with page -1, so it is not tried again on each
    // call. The pointer stays good when the map grows, as rehashing does not move its elements.
    return &glyphs_.emplace(key, img).first->second;
}

FontLibrary::FontLibrary(const FontLibraryDesc& desc)
    : desc_(desc), library_(std::make_shared<FreeTypeLibrary>()) {}
FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::of(Engine& engine) {
    if (FontLibrary* lib = engine.service<FontLibrary>()) return *lib;
    return engine.setService(std::make_unique<FontLibrary>());
}

Result<std::shared_ptr<Font>> FontLibrary::openFile(const std::string& file, int faceIndex) {
    if (!library_->lib) return makeError("FreeType could not start");
    // One mapping of the file for both libraries: FreeType reads from HarfBuzz's, so the pages of
    // the tables both use are in memory once.
    // The font can come from a setting: a FIFO under the name would block the open for ever.
    std::error_code ec;
    // With ec passed, a missing path gives false instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec))
        return makeError("cannot open font file " + file + " (not a regular file)");
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) return makeError("cannot open font file " + file + " (cannot read it)");
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(blob, &length);
    FT_Face face = nullptr;
    if (FT_Error err = FT_New_Memory_Face(library_->lib, reinterpret_cast<const FT_Byte*>(bytes),
                                          FT_Long(length), faceIndex, &face);
        err != 0) {
        hb_blob_destroy(blob);
        return makeError("cannot open font file " + file + " (" + freeTypeError(err) + ")");
    }
    // From here the font owns face and blob, so the error returns below free both through its
    // destructor.
    std::shared_ptr<Font> font(new Font());
    font->library_ = library_;
    font->face_ = face;
    font->file_blob_ = blob;
    font->file_ = file;
    if (!FT_IS_SCALABLE(face)) return makeError("font file " + file + " has no outlines");
    // A cut-off file can open and still hold no glyph that draws, which leaves every text blank.
    bool drawable = false;
    // One hit is enough, so a font with only Latin or only Chinese letters passes.
    // FT_LOAD_NO_SCALE allows loading before any pixel size is set.
    for (FT_ULong ch : {FT_ULong('A'), FT_ULong('0'), FT_ULong(0x73A9)}) { // 玩
        FT_UInt g = FT_Get_Char_Index(face, ch);
        if (g != 0 && FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) == 0) {
            drawable = true;
            break;
        }
    }
    if (!drawable)
        return makeError("font file " + file + " has no glyph that can be drawn (damaged or cut off?)");
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    if (hb_face_get_glyph_count(hbFace) == 0) {
        hb_face_destroy(hbFace);
        return makeError("font file " + file + " has no glyphs for shaping");
    }
    // At least 1, because the metrics below are divided by it.
    font->unitsPerEm_ = static_cast<int>(std::max(1u, hb_face_get_upem(hbFace)));
    font->hbFont_ = hb_font_create(hbFace);
    // The HarfBuzz font holds its own reference to the face, so only the local one is dropped.
    hb_face_destroy(hbFace);
    // With the scale equal to the em, shaping gives positions in font units.
    hb_font_set_scale(font->hbFont_, font->unitsPerEm_, font->unitsPerEm_);
    hb_font_extents_t ext{};
    hb_font_get_h_extents(font->hbFont_, &ext);
    float upem = static_cast<float>(font->unitsPerEm_);
    // An ascender of 1160 units at 1000 per em is stored as 1.16.
    font->ascender_ = static_cast<float>(ext.ascender) / upem;
    font->descender_ = static_cast<float>(ext.descender) / upem;
    font->lineGap_ = static_cast<float>(ext.line_gap) / upem;
    return font;
}

Result<std::shared_ptr<Font>> FontLibrary::defaultFont() {
    if (default_) return default_;
    if (triedDefault_) return makeError(defaultError_);
    // Set before the attempt, so a failure is searched for and logged once, and later calls return
    // the stored error.
    triedDefault_ = true;
    // The desc's file wins over the environment variable, which always means face 0 whatever index
    // the desc gives.
    std::string file = desc_.fontFile;
    int index = desc_.faceIndex;
    if (file.empty())
        if (const char* env = std::getenv("PV_FONT_FILE"); env && *env) file = env, index = 0;
    // A chosen file that cannot be used falls back to the installed family: blank buttons help
    // nobody.
    std::string chosenError;
    if (!file.empty()) {
        auto f = openFile(file, index);
        if (f) return default_ = *f;
        chosenError = f.error();
    }
    std::string fallbackError;
    auto sys = findSystemFont(desc_.family);
    if (sys) {
        auto f = openFile(sys->file, sys->faceIndex);
        if (f)
            default_ = *f;
        else
            fallbackError = f.error();
    } else {
        fallbackError = sys.error();
    }
    // file stays set even when it failed to open, so a replacement for a chosen file gets no Latin
    // face in front.
    if (default_ && file.empty() && !desc_.latinFamily.empty()) {
        // Latin letters in the Latin face; the CJK face for the rest.
        auto latin = findSystemFont(desc_.latinFamily);
        Result<std::shared_ptr<Font>> f =
            latin ? openFile(latin->file, latin->faceIndex) : makeError(latin.error());
        if (f) {
            (*f)->setFallback(default_);
            default_ = *f;
        } else {
            log("interface font: ", f.error(), "; Latin letters come from ", desc_.family);
        }
    }
    if (default_) {
        if (!chosenError.empty())
            log("interface font: ", chosenError, "; using the installed ", desc_.family, " (", sys->file,
                ") instead");
        return default_;
    }
    defaultError_ =
        "interface font: " +
        (chosenError.empty() ? fallbackError : chosenError + "; no font to fall back on: " + fallbackError);
    log(defaultError_);
    return makeError(defaultError_);
}

} // namespace pv
