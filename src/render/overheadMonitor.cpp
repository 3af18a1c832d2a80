#include "render/overheadMonitor.h"

#include "match/mainScript.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <vector>

namespace {

// The screen's picture: the name line at kNamePx pixels per em centred kNameRow of the height
// down, the score at kScorePx kScoreRow down; a line wider than kFitShare of the screen (and
// larger than kMinShrinkPx) is drawn again at the size that makes it kShrinkTo of the width.
constexpr int kNamePx = 60, kScorePx = 132, kMinShrinkPx = 12;
constexpr float kNameRow = 0.26f, kScoreRow = 0.67f;
constexpr float kFitShare = 0.92f, kShrinkTo = 0.9f;
// The panel's glow: this bright in the middle, falling off by kGlowFalloff times the squared
// distance from it (in screen widths and heights).
constexpr float kGlowCentre = 1.25f, kGlowFalloff = 0.9f;

// Coverage of the text drawn in colour c over the picture px (rows from the top), centred on
// the row centreY, at pixelSize pixels per em.
void drawText(std::vector<uint8_t>& px, pv::Font& font, const std::string& text, int pixelSize, float centreY,
              pv::Vec4 c) {
    const pv::TextLayout layout = pv::layoutText(font, text, {float(pixelSize), 1, -1});
    // Too long a name is shrunk to fit, never cut.
    if (layout.width > overheadMonitor::kWidth * kFitShare && pixelSize > kMinShrinkPx) {
        drawText(px, font, text, int(pixelSize * overheadMonitor::kWidth * kShrinkTo / layout.width), centreY,
                 c);
        return;
    }
    for (const pv::LaidLine& line : layout.lines) {
        const float x0 = (overheadMonitor::kWidth - line.width) * 0.5f;
        const float baseline = centreY + (font.ascender() + font.descender()) * 0.5f * float(pixelSize);
        for (size_t i = line.firstGlyph; i < line.glyphEnd; ++i) {
            const pv::LaidGlyph& g = layout.glyphs[i];
            pv::Font& gf = g.font ? *g.font : font;
            const pv::GlyphImage* img = g.glyph ? gf.glyph(g.glyph, pixelSize) : nullptr;
            if (!img || img->page < 0) continue;
            const std::vector<uint8_t>& atlas = gf.page(img->page)->pixels();
            const size_t side = size_t(gf.pageSide(img->page));
            const int left = int(x0 + g.pen.x) + img->left, top = int(baseline - g.pen.y) - img->top;
            for (int y = 0; y < img->height; ++y)
                for (int x = 0; x < img->width; ++x) {
                    const int u = left + x, v = top + y;
                    if (u < 0 || v < 0 || u >= overheadMonitor::kWidth || v >= overheadMonitor::kHeight)
                        continue;
                    const float a = c.a * atlas[size_t(img->y + y) * side + size_t(img->x + x)] / 255.0f;
                    uint8_t* d = &px[(size_t(v) * overheadMonitor::kWidth + size_t(u)) * 4];
                    for (int k = 0; k < 3; ++k)
                        d[k] = uint8_t(d[k] + (c[k] * 255.0f - d[k]) * a);
                }
        }
    }
}

} // namespace

// If either lookup fails, the pointers stay as found and onWillRenderObject returns early, which
// is what lets lines() and paint() use them unchecked.
void overheadMonitor::start() {
    pv::Node* ball = scene().find("ball");
    game_ = ball ? ball->getComponent<mainScript>() : nullptr;
    screen_ = node().getComponent<pv::MeshRenderer>();
    if (!game_ || !screen_)
        pv::log("overheadMonitor on '", node().name(),
                "': needs the controller on 'ball' and a MeshRenderer of its own");
}

void overheadMonitor::lines(std::string& name, std::string& score) const {
    const int player = std::clamp(game_->currentTurn, 0, match::kMaxPlayers - 1);
    name = game_->gameMode == mainScript::VS_CPU && player == 1 ? pv::tr(engine(), "player.cpu")
                                                                : mainScript::playerNames[size_t(player)];
    int total = 0;
    for (int t : game_->runningTotalScoreArray[size_t(player)])
        if (t >= 0) total = t;
    score = std::to_string(total);
}

void overheadMonitor::onWillRenderObject(pv::Camera&) {
    if (!game_ || !screen_) return;
    std::string name, score;
    lines(name, score);
    if (texture_ && name == name_ && score == score_) return;
    name_ = std::move(name);
    score_ = std::move(score);
    paint();
}

void overheadMonitor::paint() {
    std::vector<uint8_t> px(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A faint glow toward the middle, as a lit panel has.
            const float dx = (x - kWidth * 0.5f) / kWidth, dy = (y - kHeight * 0.5f) / kHeight;
            const float glow = kGlowCentre - kGlowFalloff * (dx * dx + dy * dy);
            uint8_t* p = &px[(size_t(y) * kWidth + size_t(x)) * 4];
            for (int k = 0; k < 3; ++k)
                p[k] = uint8_t(std::min(255.0f, screenColour[k] * glow * 255.0f));
            p[3] = 255;
        }
    if (auto font = pv::FontLibrary::of(engine()).defaultFont()) {
        drawText(px, **font, name_, kNamePx, kHeight * kNameRow, nameColour);
        drawText(px, **font, score_, kScorePx, kHeight * kScoreRow, scoreColour);
    }
    if (!texture_) {
        texture_ = pv::Texture::createRgba(kWidth, kHeight, std::move(px));
        screen_->material()->setMainTexture(texture_);
    } else {
        texture_->update(0, 0, kWidth, kHeight, px.data());
    }
}

void overheadMonitor::bind(pv::TypeBuilder<overheadMonitor>& t) {
    t.field("screenColour", &overheadMonitor::screenColour);
    t.field("nameColour", &overheadMonitor::nameColour);
    t.field("scoreColour", &overheadMonitor::scoreColour);
}
