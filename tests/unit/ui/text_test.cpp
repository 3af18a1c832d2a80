// Text: Chinese and English wrapping, preferred heights, a message box that follows its text,
// missing characters and missing fonts.
#include "ui_fixture.h"

#include "platform/core/engine.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/font.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

#include <hb.h>

#include <string>
#include <vector>

using namespace pv;

namespace {

// Text is laid out at chosen widths and the resulting lines, glyphs and heights are compared with
// values worked out from font metrics. Lines refer to the source string by byte range, so tests
// cut them back out of it to see where breaks fell. Wrapping tests query the text component
// directly, while tests with layout groups or fitters must run frames before sizes settle. Others
// collect draw commands to see what is drawn for missing glyphs or a missing font. Font lookup and
// UTF-8 helpers are also tested on their own, without a scene.
class TextTest : public pvtest::UiTest {
protected:
    Text& label(const std::string& s, Vec2 size, int fontSize = 30) {
        RectTransform& rt = element("Label", nullptr, {.5f, .5f}, {.5f, .5f}, {0, 0}, size);
        Text& t = rt.node().addComponent<Text>();
        t.text = s;
        t.fontSize = fontSize;
        return t;
    }
    // The range is half open: byteEnd is one past the line's last byte.
    static std::string lineText(const std::string& s, const LaidLine& l) {
        return s.substr(l.byteStart, l.byteEnd - l.byteStart);
    }
};

TEST_F(TextTest, LongChineseSentenceWrapsBetweenCharactersInsideTheWidth) {
    const std::string s = "你确定想重新开始游戏吗？ 游戏进度将会丢失。您确定要关闭游戏吗？请输入玩家姓名。";
    Text& t = label(s, {300, 100});
    ASSERT_NE(t.resolvedFont(), nullptr) << "the interface font (Noto Sans CJK SC) must be installed";
    const TextLayout* l = t.layout(300);
    ASSERT_GE(l->lines.size(), 4u);
    std::string joined;
    for (size_t i = 0; i < l->lines.size(); ++i) {
        const LaidLine& ln = l->lines[i];
        std::string text = lineText(s, ln);
        EXPECT_LE(ln.width, 300.001f) << text;
        // Greedy: a full line leaves less than two characters of room.
        if (i + 1 < l->lines.size()) {
            EXPECT_GT(ln.width, 300 - 2 * 30.0f) << text;
        }
        // Closing punctuation never starts a line.
        EXPECT_NE(text.rfind("。", 0), 0u) << text;
        EXPECT_NE(text.rfind("？", 0), 0u) << text;
        joined += text;
    }
    // Every character is on a line once; only a space at a break may go.
    auto noSpaces = [](std::string x) {
        std::erase(x, ' ');
        return x;
    };
    EXPECT_EQ(noSpaces(joined), noSpaces(s));
    // The preferred height counts every line, each as tall as the tallest font of the chain.
    float ascender = 0, descender = 0, lineGap = 0;
    for (Font* f = t.resolvedFont(); f; f = f->fallback()) {
        ascender = std::max(ascender, f->ascender());
        descender = std::min(descender, f->descender());
        lineGap = std::max(lineGap, f->lineGap());
    }
    float natural = (ascender - descender + lineGap) * 30;
    const auto lines = static_cast<float>(l->lines.size());
    EXPECT_NEAR(t.preferredHeight(), natural + (lines - 1) * l->lineHeight, 1e-3);
    EXPECT_NEAR(t.preferredHeightForWidth(5000), natural, 1e-3);
    t.lineSpacing = 2;
    EXPECT_NEAR(t.preferredHeightForWidth(5000), natural, 1e-3);
    EXPECT_NEAR(t.preferredHeightForWidth(300), natural + (lines - 1) * 2 * natural, 1e-2);
}

// Two Chinese sentences parted by a space break at the space, not inside the second's first
// word, when the space lies in the line's second half.
TEST_F(TextTest, ASpaceBetweenChineseSentencesIsTheBreak) {
    const std::string s = "你确定想重新开始游戏吗？ 游戏进度将会丢失。";
    Text& t = label(s, {470, 100});
    ASSERT_NE(t.resolvedFont(), nullptr);
    const TextLayout* l = t.layout(470);
    ASSERT_EQ(l->lines.size(), 2u);
    EXPECT_EQ(lineText(s, l->lines[1]), "游戏进度将会丢失。");
    // Too early a space is no break: the line fills up as before.
    const std::string early = "你好 确定想重新开始游戏吗确定想重新开始游戏吗";
    Text& t2 = label(early, {470, 100});
    EXPECT_GT(t2.layout(470)->lines[0].width, 470 - 2 * 30.0f);
}

TEST_F(TextTest, EnglishWrapsAtSpacesAndCutsOverlongWords) {
    const std::string s = "The quick brown fox jumps over the lazy dog";
    Text& t = label(s, {200, 100});
    const TextLayout* l = t.layout(200);
    ASSERT_GT(l->lines.size(), 1u);
    for (const LaidLine& ln : l->lines) {
        std::string text = lineText(s, ln);
        EXPECT_TRUE(ln.byteStart == 0 || s[ln.byteStart - 1] == ' ') << "line starts inside a word: " << text;
        EXPECT_LE(ln.width, 200.001f);
    }
    // With no space to break at, the word has to be cut between letters to stay within the width.
    const std::string word(40, 'W');
    t.text = word;
    l = t.layout(200);
    ASSERT_GT(l->lines.size(), 1u);
    for (const LaidLine& ln : l->lines)
        EXPECT_LE(ln.width, 200.001f);
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_GT(t.preferredWidth(), 200);
    EXPECT_EQ(t.preferredHeight(), t.preferredHeightForWidth(10)); // no wrapping at any width
}

TEST_F(TextTest, NewLinesMakeLinesAndEmptyTextHasNoHeight) {
    Text& t = label("思考中...\n玩家1\n", {600, 300});
    // The trailing newline opens a third, empty line.
    EXPECT_EQ(t.layout(600)->lines.size(), 3u);
    t.text = "";
    EXPECT_EQ(t.preferredHeight(), 0);
}

TEST_F(TextTest, MessageBoxGrowsWithItsTextAndShrinksBack) {
    // The box: a vertical stack of the message and the button row, fitted to its content.
    RectTransform& bg = element("BG", nullptr, {.5f, .5f}, {.5f, .5f}, {0, 0}, {500, 10});
    auto& stack = bg.node().addComponent<VerticalLayoutGroup>();
    stack.padding = {20, 20, 30, 30};
    stack.spacing = 10;
    // Only the height is fitted; the width stays 500, which leaves 460 for the children after 20
    // of padding on each side.
    bg.node().addComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    RectTransform& msg = element("Message", &bg.node(), {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0});
    Text& text = msg.node().addComponent<Text>();
    auto& msgLayout = msg.node().addComponent<LayoutElement>();
    RectTransform& buttons = element("Buttons", &bg.node(), {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0});
    buttons.node().addComponent<LayoutElement>().preferredHeight = 80;

    // Two frames are needed because wrapping depends on width: the first settles the message's
    // width, then the height measured at that width is stored and the second frame resizes the box
    // around it.
    auto show = [&](const std::string& s) {
        text.text = s;
        env.frames(1); // the stack gives the message its width
        msgLayout.preferredHeight = text.preferredHeight();
        env.frames(1);
        return bg.rect().height();
    };
    float shortBox = show("您确定要关闭游戏吗？");
    float oneLine = text.preferredHeightForWidth(460);
    EXPECT_NEAR(msg.rect().width(), 460, 1e-3);
    // Top padding, message, spacing, button row and bottom padding add up to 150 plus one line of
    // text.
    EXPECT_NEAR(shortBox, 30 + oneLine + 10 + 80 + 30, 1e-2);
    std::string longText;
    for (int i = 0; i < 6; ++i)
        longText += "你确定想重新开始游戏吗？ 游戏进度将会丢失。";
    float longBox = show(longText);
    EXPECT_GT(longBox, shortBox + 3 * oneLine);
    EXPECT_NEAR(msg.rect().height(), text.preferredHeightForWidth(460), 1e-2);
    // The message sits under the top padding, the buttons under it.
    UiRect m = msg.geometry().screenBounds(), b = buttons.geometry().screenBounds(),
           box = bg.geometry().screenBounds();
    // Screen y grows upwards, so max.y is the top edge.
    EXPECT_NEAR(box.max.y - m.max.y, 30, 1e-2);
    EXPECT_NEAR(m.min.y - b.max.y, 10, 1e-2);
    EXPECT_NEAR(b.min.y - box.min.y, 30, 1e-2);
    // Returning to a short message shows that the long one's height is not kept.
    EXPECT_NEAR(show("请输入玩家姓名。"), shortBox, 1e-2);
}

TEST_F(TextTest, ContentSizeFitterOnTextFollowsIt) {
    Text& t = label("玩家1", {200, 10});
    t.node().addComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
    env.frames(1);
    float one = t.rectTransform()->rect().height();
    EXPECT_NEAR(one, t.preferredHeightForWidth(200), 1e-3);
    t.text = "玩家1玩家2玩家3玩家4玩家5";
    env.frames(1);
    // The width stays at 200, so ten Chinese characters at size 30 cannot fit on one line and the
    // fitter must grow the height.
    EXPECT_GT(t.rectTransform()->rect().height(), one * 1.5f);
}

TEST_F(TextTest, MissingCharactersShowBoxesAndBadBytesDoNotCrash) {
    // A private-use character and an emoji the font lacks, and bytes that are not UTF-8.
    Text& t = label("A\xEE\x80\x80\xF0\x9F\x98\x80"
                    "B\xC3\x28\xFF",
                    {600, 100});
    const TextLayout* l = t.layout(600);
    ASSERT_EQ(l->lines.size(), 1u);
    int missing = 0;
    // Glyph 0 is the font's own slot for characters it lacks. The private-use character and the
    // emoji give at least two; the invalid bytes may add more, so the check is a lower bound.
    for (const LaidGlyph& g : l->glyphs)
        missing += g.glyph == 0;
    EXPECT_GE(missing, 2);
    UiDrawList list;
    buildUiDrawList(scene(), 640, 1136, list);
    int plain = 0, glyphs = 0;
    // Commands with a texture count as glyphs and those without as plain shapes, which here are
    // the box strokes.
    for (const UiDrawCommand& c : list.commands)
        (c.texture ? glyphs : plain) += static_cast<int>(c.indexCount);
    // Each stroke is a quad of 6 indices, so a box needs 24 and two boxes at least 48.
    EXPECT_GE(plain, missing * 4 * 6); // four strokes per box
    EXPECT_GE(glyphs, 2 * 6);          // A and B at least
}

TEST(FontTest, MissingFontsAreClearErrors) {
    FontLibraryDesc desc;
    desc.fontFile = "/nonexistent/font.ttf";
    desc.family = "No Such Family Xyz";
    // Both the file and the family are absent, so neither route can supply a font, and the error
    // has to name both.
    FontLibrary lib(desc);
    auto f = lib.defaultFont();
    ASSERT_FALSE(f);
    EXPECT_NE(f.error().find("/nonexistent/font.ttf"), std::string::npos) << f.error();
    EXPECT_NE(f.error().find("No Such Family Xyz"), std::string::npos) << f.error();
    EXPECT_FALSE(lib.defaultFont()); // the same answer again

    auto sys = findSystemFont("No Such Family Xyz");
    ASSERT_FALSE(sys);
    EXPECT_NE(sys.error().find("No Such Family Xyz"), std::string::npos);
    auto noto = findSystemFont("Noto Sans CJK SC");
    ASSERT_TRUE(noto) << noto.error();
    EXPECT_NE(noto->file.find("NotoSansCJK"), std::string::npos);
}

TEST(FontTest, AGlyphTooLargeForTheFirstPageGoesOnALargerOne) {
    struct Case {
        const char* name;
        std::vector<int> pixelSizes; // rasterised in this order
        std::vector<int> sides;      // of the pages then
    };
    for (const Case& c : {Case{"small glyphs share the small first page", {30, 60}, {Font::firstPageSize}},
                          Case{"a large one after them", {30, 512}, {Font::firstPageSize, Font::pageSize}},
                          Case{"a large one first", {512, 30}, {Font::pageSize}}}) {
        SCOPED_TRACE(c.name);
        FontLibrary lib;
        auto font = lib.defaultFont();
        ASSERT_TRUE(font) << font.error();
        // The bar runs from under the descender to over the ascender: at 512 px it is taller
        // than the first page.
        hb_codepoint_t bar = 0;
        ASSERT_TRUE(hb_font_get_nominal_glyph((*font)->shaper(), '|', &bar));
        for (int size : c.pixelSizes) {
            const GlyphImage* g = (*font)->glyph(bar, size);
            ASSERT_NE(g, nullptr);
            ASSERT_GE(g->page, 0) << size << " px";
            EXPECT_LE(g->x + g->width, (*font)->pageSide(g->page));
            EXPECT_LE(g->y + g->height, (*font)->pageSide(g->page));
        }
        std::vector<int> sides;
        for (size_t i = 0; i < (*font)->pageCount(); ++i)
            sides.push_back((*font)->pageSide(int(i)));
        EXPECT_EQ(sides, c.sides);
    }
}

TEST_F(TextTest, TextWithoutAFontDrawsNothing) {
    FontLibraryDesc desc;
    desc.fontFile = "/nonexistent/font.ttf";
    desc.family = "No Such Family Xyz";
    // The replacement library goes in before the label is made, so the text has no font to
    // resolve.
    env.engine.setService(std::make_unique<FontLibrary>(desc));
    Text& t = label("玩家1", {200, 50});
    EXPECT_EQ(t.preferredHeight(), 0);
    UiDrawList list;
    buildUiDrawList(scene(), 640, 1136, list);
    // Not even missing-character boxes are drawn.
    EXPECT_TRUE(list.indices.empty());
}

TEST(Utf8Test, BoundariesLengthsAndRepair) {
    const std::string s = "a玩😀";
    EXPECT_EQ(utf8::length(s), 3u);
    // The characters take 1, 3 and 4 bytes, so boundaries lie at 0, 1, 4 and 8; stepping back from
    // 8 gives 4, then 1.
    EXPECT_EQ(utf8::previousBoundary(s, s.size()), 4u);
    EXPECT_EQ(utf8::previousBoundary(s, 4), 1u);
    EXPECT_EQ(utf8::nextBoundary(s, 1), 4u);
    // The limit counts characters, not bytes: two characters here are four bytes.
    EXPECT_EQ(utf8::truncate(s, 2), "a玩");
    // The literal is split because b is a hex digit and would otherwise join the escape before it.
    // The two leftover bytes of one character become a single replacement mark.
    EXPECT_EQ(utf8::sanitize("a\xE7\x8E"
                             "b"),
              "a\xEF\xBF\xBD"
              "b");                                                    // a cut-off character
    // Here each of the two bytes gets its own replacement mark.
    EXPECT_EQ(utf8::sanitize("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // an overlong form
    EXPECT_EQ(utf8::sanitize(s), s);
}

} // namespace
