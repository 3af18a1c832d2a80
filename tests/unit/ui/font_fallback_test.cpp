// A broken interface font file falls back to the installed family and says so, so buttons keep
// their labels.
#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace pv {
namespace {

namespace fs = std::filesystem;

const std::string kFonts = PV_SOURCE_DIR "/tests/fixtures/fonts/";

TEST(FontFallback, BrokenFontFilesFallBackToTheInstalledFont) {
    auto noto = findSystemFont("Noto Sans CJK SC");
    ASSERT_TRUE(noto) << noto.error();
    // The cut-off file and the folder are made here: a piece of a real font is not ours to ship.
    fs::path scratch = fs::temp_directory_path() / ("pv-fonts-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "folder.ttf");
    {
        std::ifstream in(noto->file, std::ios::binary);
        std::vector<char> head(64 * 1024);
        in.read(head.data(), std::streamsize(head.size()));
        std::ofstream(scratch / "truncated.ttc", std::ios::binary).write(head.data(), in.gcount());
    }
    struct Case {
        const char* what;
        std::string file;
    };
    const Case cases[] = {
        {"truncated", (scratch / "truncated.ttc").string()},
        {"random bytes", kFonts + "random.ttf"},
        {"empty", kFonts + "empty.ttf"},
        {"header without tables", kFonts + "header_only.ttf"},
        {"a folder", (scratch / "folder.ttf").string()},
        {"missing", kFonts + "missing.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines;
        setLogSink([&](std::string_view l) { lines.emplace_back(l); });
        FontLibraryDesc desc;
        desc.fontFile = c.file;
        FontLibrary lib(desc);
        auto f = lib.defaultFont();
        setLogSink({});
        ASSERT_TRUE(f) << f.error();
        EXPECT_EQ((*f)->file(), noto->file);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("interface font: "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.file), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("; using the installed Noto Sans CJK SC (" + noto->file + ") instead"),
                  std::string::npos)
            << lines[0];
        // And the fallback draws: every character of a label finds its glyph.
        TextLayout l = layoutText(**f, "开始 Start", {30, 1, -1});
        ASSERT_FALSE(l.glyphs.empty());
        for (const LaidGlyph& g : l.glyphs)
            EXPECT_NE(g.glyph, 0u);
    }
    fs::remove_all(scratch);
}

// The interface font: Latin letters in the Latin face, the rest in the CJK face behind it, in one
// text and on one line.
TEST(FontFallback, ALatinNameInAChineseSentenceTakesEachLetterFromTheFaceThatHasIt) {
    FontLibrary lib;
    auto f = lib.defaultFont();
    ASSERT_TRUE(f) << f.error();
    Font& latin = **f;
    ASSERT_NE(latin.fallback(), nullptr) << "Noto Sans (fonts-noto-core) must be installed";
    EXPECT_NE(latin.file().find("NotoSans-"), std::string::npos) << latin.file();
    const std::string text = "轮到 Bob 了！";
    TextLayout l = layoutText(latin, text, {30, 1, -1});
    ASSERT_EQ(l.lines.size(), 1u);
    for (const LaidGlyph& g : l.glyphs) {
        const char c = text[g.byte];
        SCOPED_TRACE(g.byte);
        EXPECT_NE(g.glyph, 0u);
        // A space goes with the letters before it.
        if (c != ' ') {
            EXPECT_EQ(g.font, (c & 0x80) ? latin.fallback() : &latin);
        }
    }
    // A line with Chinese is exactly as tall as one without.
    EXPECT_FLOAT_EQ(l.height, layoutText(latin, "Bob", {30, 1, -1}).height);
}

} // namespace
} // namespace pv
