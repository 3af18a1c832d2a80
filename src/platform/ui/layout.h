// Automatic layout, enough for boxes that grow and shrink with their text:
//   LayoutElement        overrides an element's preferred height (or width), or leaves it out
//   VerticalLayoutGroup  stacks its active children top to bottom, with padding and spacing;
//                        it can set their widths to its own and their heights to their preferred
//   ContentSizeFitter    sets its element's height (or width) to the preferred size
// Preferred height of an element: its LayoutElement's when set (>= 0), else its layout group's
// content, else its Text's height at its width, else its current height.
// The interface system lays out each group and fitter of an active canvas, parents first, before
// hit-testing and drawing (layoutNode does one node).
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/ui/named_enum.h"

#include <array>

namespace pv {

class Node;

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;

    static void bind(TypeBuilder<LayoutElement>& t);
};

class VerticalLayoutGroup : public Component {
public:
    Vec4 padding{0}; // left, right, top, bottom
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;

    // Height of the padding, the spacing and the children's preferred heights at this width.
    float preferredHeightForWidth(float width) const;
    void onEnable() override;
    void onDisable() override;
    static void bind(TypeBuilder<VerticalLayoutGroup>& t);
};

enum class FitMode { Unconstrained, PreferredSize };
constexpr auto enumNames(FitMode) {
    return std::array{std::pair{"Unconstrained", FitMode::Unconstrained},
                      std::pair{"PreferredSize", FitMode::PreferredSize}};
}
template <>
struct ValueTraits<FitMode> : NamedEnumTraits<FitMode> {};

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void onEnable() override;
    void onDisable() override;
    static void bind(TypeBuilder<ContentSizeFitter>& t);
};

// Preferred sizes of the element on node, for a given width (height) / without wrapping (width).
float preferredHeightOf(Node& node, float width);
float preferredWidthOf(Node& node);
// Applies the size fitter and the layout group on node (not those below it).
void layoutNode(Node& node);

} // namespace pv
