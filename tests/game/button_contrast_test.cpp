// Button labels stay readable: every button of the game's scenes, against the white (or other)
// text on it, has at least the 3:1 contrast that large interface text needs (WCAG relative
// luminance). The pairs and their ratios are printed, one line per colour pair.
#include "game_fixture.h"

#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

double channel(float c) {
    return c <= 0.03928f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(pv::Vec4 c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
double contrast(pv::Vec4 a, pv::Vec4 b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
std::string hex(pv::Vec4 c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                  int(std::lround(c.b * 255)));
    return s;
}

void collect(pv::Node& n,
             std::map<std::pair<std::string, std::string>, std::pair<double, std::string>>& pairs) {
    auto* image = n.getComponent<pv::Image>();
    const bool control = n.getComponent<pv::Button>() || n.getComponent<pv::Toggle>();
    if (image && control && image->colour.a > 0.5f) {
        for (size_t i = 0; i < n.childCount(); ++i)
            if (auto* text = n.child(i).getComponent<pv::Text>())
                pairs.emplace(std::pair{hex(image->colour), hex(text->colour)},
                              std::pair{contrast(image->colour, text->colour), n.path()});
    }
    for (size_t i = 0; i < n.childCount(); ++i)
        collect(n.child(i), pairs);
}

TEST(ButtonContrast, EveryButtonLabelReachesThreeToOne) {
    pvtest::GameFixture f;
    std::map<std::pair<std::string, std::string>, std::pair<double, std::string>> pairs;
    collect(f.scene().root(), pairs);
    ASSERT_GE(pairs.size(), 4u) << "the scene's buttons were found";
    for (const auto& [colours, result] : pairs) {
        std::printf("button %s, text %s: %.2f:1 (e.g. %s)\n", colours.first.c_str(), colours.second.c_str(),
                    result.first, result.second.c_str());
        EXPECT_GE(result.first, 3.0) << result.second << ": " << colours.first << " under " << colours.second;
    }
}

} // namespace
