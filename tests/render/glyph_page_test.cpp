// Glyph pages on the GPU: one channel of coverage, sent whole on first use, then only the glyphs
// added since, and a second, larger page once the first is full. Each page is drawn 1:1 in white
// over black from the top left corner and must show exactly its own pixels in every channel
// (coverage c shows as c * c / 255).
#include "picture_support.h"

#include "platform/core/node.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pv {
namespace {

constexpr int kSide = Font::pageSize;

class GlyphPagePicture : public ::testing::Test {
protected:
    void SetUp() override {
        auto run = pvtest::openPictureRun(kSide, kSide);
        ASSERT_TRUE(run.ok()) << run.error();
        engine_ = std::move(run->engine);
        off_ = std::move(run->offscreen);
        auto font = FontLibrary::of(*engine_).defaultFont();
        ASSERT_TRUE(font.ok()) << font.error();
        font_ = *font;
        auto scene = engine_->newScene("glyph_page");
        Node& canvas = scene->createNode("Canvas");
        canvas.addComponent<Canvas>().referenceResolution = Vec2(kSide);
        Node& shown = scene->createNode("page", &canvas);
        rect_ = &shown.addComponent<RectTransform>();
        rect_->anchorMin = rect_->anchorMax = rect_->pivot = Vec2(0, 1);
        image_ = &shown.addComponent<RawImage>();
        engine_->setScene(std::move(scene));
    }
    void TearDown() override {
        off_.reset();
        engine_.reset();
    }

    // Rasterises glyphs from the next glyph index on until count more are on pages.
    void addGlyphs(int count, int pixelSize) {
        for (int added = 0; added < count && nextGlyph_ < 20000; ++nextGlyph_)
            if (const GlyphImage* g = font_->glyph(nextGlyph_, pixelSize); g && g->page >= 0) ++added;
    }

    // Draws page i and counts the pixels that differ from its coverage; the page must hold some.
    void expectPageShown(int i, const std::string& picture) {
        ASSERT_LT(size_t(i), font_->pageCount());
        const int side = font_->pageSide(i);
        image_->texture = font_->page(i);
        rect_->sizeDelta = Vec2(float(side));
        engine_->frame(kHeadlessFrameStep);
        const std::vector<uint8_t> px = off_->readPixels();
        ASSERT_TRUE(off_->savePng(pvtest::picturePath(picture)).ok());
        const std::vector<uint8_t>& coverage = font_->page(i)->pixels();
        ASSERT_EQ(coverage.size(), size_t(side) * size_t(side));
        ASSERT_EQ(px.size(), size_t(kSide) * kSide * 4);
        int covered = 0, wrong = 0;
        std::string first;
        for (size_t p = 0; p < coverage.size(); ++p) {
            const size_t x = p % size_t(side), y = p / size_t(side), at = (y * kSide + x) * 4;
            const int c = coverage[p], want = (c * c + 127) / 255;
            covered += c > 0;
            for (int k = 0; k < 3; ++k)
                if (std::abs(px[at + size_t(k)] - want) > 2 && wrong++ == 0)
                    first = "pixel " + std::to_string(x) + "," + std::to_string(y) + " channel " +
                            std::to_string(k) + ": " + std::to_string(px[at + size_t(k)]) + ", want " +
                            std::to_string(want);
        }
        EXPECT_GT(covered, side * side / 200) << picture;
        EXPECT_EQ(wrong, 0) << picture << ": first " << first;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Offscreen> off_;
    std::shared_ptr<Font> font_;
    RectTransform* rect_ = nullptr;
    RawImage* image_ = nullptr;
    uint32_t nextGlyph_ = 30;
};

TEST_F(GlyphPagePicture, PagesShowTheirGlyphsAfterEachUploadAndGrowth) {
    addGlyphs(24, 96);
    expectPageShown(0, "glyph_page_first");
    // A later glyph goes up as its own rectangle into the storage made above.
    addGlyphs(24, 40);
    expectPageShown(0, "glyph_page_more");
    ASSERT_EQ(font_->pageCount(), 1u);
    while (font_->pageCount() < 2 && nextGlyph_ < 20000)
        addGlyphs(16, 120);
    addGlyphs(40, 120);
    ASSERT_EQ(font_->pageCount(), 2u);
    EXPECT_EQ(font_->pageSide(0), Font::firstPageSize);
    EXPECT_EQ(font_->pageSide(1), Font::pageSize);
    expectPageShown(1, "glyph_page_second");
    expectPageShown(0, "glyph_page_full");
}

} // namespace
} // namespace pv
