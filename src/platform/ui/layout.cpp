/*
 * Measures interface nodes and stacks the children of vertical groups from top to bottom.
 * Measuring recurses through nested groups without changing anything; layoutNode() then writes
 * sizes and positions for one node and its direct children. Within a node, width is settled before
 * height, since text and groups need a width to give their height, and the node's own size before
 * its children. The group and fitter components register with the UI system while enabled.
 */
#include "platform/ui/layout.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <algorithm>

namespace pv {

namespace {

// Decides which children a group counts. Measuring and placing both use it, so a skipped child
// takes neither height nor spacing. A disabled LayoutElement cannot exclude its node.
bool takesPart(Node& child) {
    if (!child.activeSelf() || !child.getComponent<RectTransform>()) return false;
    const LayoutElement* le = child.getComponent<LayoutElement>();
    return !(le && le->enabled() && le->ignoreLayout);
}

const VerticalLayoutGroup* groupOn(Node& n) {
    const VerticalLayoutGroup* g = n.getComponent<VerticalLayoutGroup>();
    return g && g->enabled() ? g : nullptr;
}

} // namespace

// Padding is left, right, top, bottom in x, y, z, w. Three children of height 20 with spacing 5
// and 10 of padding above and below give 20 + 60 + 10 = 90.
float VerticalLayoutGroup::preferredHeightForWidth(float width) const {
    float inner = width - padding.x - padding.y;
    float h = padding.z + padding.w;
    int n = 0;
    for (size_t i = 0; i < node().childCount(); ++i) {
        Node& c = node().child(i);
        if (!takesPart(c)) continue;
        float childWidth = childControlWidth ? inner : c.getComponent<RectTransform>()->rect().width();
        h += preferredHeightOf(c, childWidth);
        ++n;
    }
    // Spacing lies between children only; the max keeps an empty group from subtracting one gap.
    return h + spacing * static_cast<float>(std::max(0, n - 1));
}

// The first source that applies wins: an explicit LayoutElement height, a group, a text, then the
// current rectangle. A negative preferred height means unset, while zero is a real value. A nested
// group leads back here for its own children.
float preferredHeightOf(Node& node, float width) {
    if (const LayoutElement* le = node.getComponent<LayoutElement>();
        le && le->enabled() && le->preferredHeight >= 0)
        return le->preferredHeight;
    if (const VerticalLayoutGroup* g = groupOn(node)) return g->preferredHeightForWidth(width);
    if (Text* t = node.getComponent<Text>(); t && t->enabled()) return t->preferredHeightForWidth(width);
    const RectTransform* rt = node.getComponent<RectTransform>();
    return rt ? rt->rect().height() : 0;
}

// Unlike the height, this does not measure a group's children: a group node without an explicit
// width or a text reports its current width.
float preferredWidthOf(Node& node) {
    if (const LayoutElement* le = node.getComponent<LayoutElement>();
        le && le->enabled() && le->preferredWidth >= 0)
        return le->preferredWidth;
    if (Text* t = node.getComponent<Text>(); t && t->enabled()) return t->preferredWidth();
    const RectTransform* rt = node.getComponent<RectTransform>();
    return rt ? rt->rect().width() : 0;
}

// Children that are groups themselves are sized here but not arranged inside; that takes a call on
// their own node, which reads the size set by this one.
void layoutNode(Node& node) {
    RectTransform* rt = node.getComponent<RectTransform>();
    if (rt) {
        if (const ContentSizeFitter* fit = node.getComponent<ContentSizeFitter>(); fit && fit->enabled()) {
            if (fit->horizontalFit == FitMode::PreferredSize)
                rt->setSizeWithCurrentAnchors(0, preferredWidthOf(node));
            if (fit->verticalFit == FitMode::PreferredSize) {
                // Preferred of the content, not of a LayoutElement on the same node.
                float w = rt->rect().width();
                float h;
                if (const VerticalLayoutGroup* g = groupOn(node))
                    h = g->preferredHeightForWidth(w);
                else if (Text* t = node.getComponent<Text>())
                    h = t->preferredHeightForWidth(w);
                else
                    h = preferredHeightOf(node, w);
                // Must precede the group step below, which reads the rectangle again to get the
                // inner width.
                rt->setSizeWithCurrentAnchors(1, h);
            }
        }
        if (const VerticalLayoutGroup* g = groupOn(node)) {
            UiRect r = rt->rect();
            float inner = r.width() - g->padding.x - g->padding.y;
            // Distance from the group's top edge down to the next child, growing downwards
            // although y points up.
            float y = g->padding.z;
            for (size_t i = 0; i < node.childCount(); ++i) {
                Node& c = node.child(i);
                if (!takesPart(c)) continue;
                auto* crt = c.getComponent<RectTransform>();
                float w = g->childControlWidth ? inner : crt->rect().width();
                float h = g->childControlHeight ? preferredHeightOf(c, w) : crt->rect().height();
                // Children hang from the group's top-left corner.
                crt->anchorMin = crt->anchorMax = Vec2(0, 1);
                // With both anchors on one point, sizeDelta is the full size and not an offset
                // from the parent's size.
                crt->sizeDelta = Vec2(w, h);
                // Places the pivot, not the corner. With left padding 10, y at 5, a 100x20 child
                // and a central pivot, the result is (60, -15), which puts the child's top-left at
                // (10, -5).
                crt->anchoredPosition = Vec2(g->padding.x + crt->pivot.x * w, -(y + (1 - crt->pivot.y) * h));
                y += h + g->spacing;
            }
        }
    }
}

void VerticalLayoutGroup::onEnable() {
    scene().system<UiSystem>().addLayout(*this);
}

void VerticalLayoutGroup::onDisable() {
    // The system is looked up and may be absent, in which case there is nothing to unregister
    // from.
    if (UiSystem* ui = scene().findSystem<UiSystem>()) ui->removeLayout(*this);
}

void ContentSizeFitter::onEnable() {
    scene().system<UiSystem>().addLayout(*this);
}

void ContentSizeFitter::onDisable() {
    if (UiSystem* ui = scene().findSystem<UiSystem>()) ui->removeLayout(*this);
}

void LayoutElement::bind(TypeBuilder<LayoutElement>& t) {
    t.field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.field("preferredWidth", &LayoutElement::preferredWidth);
    t.field("preferredHeight", &LayoutElement::preferredHeight);
}

void VerticalLayoutGroup::bind(TypeBuilder<VerticalLayoutGroup>& t) {
    t.field("padding", &VerticalLayoutGroup::padding);
    t.field("spacing", &VerticalLayoutGroup::spacing);
    t.field("childControlWidth", &VerticalLayoutGroup::childControlWidth);
    t.field("childControlHeight", &VerticalLayoutGroup::childControlHeight);
}

void ContentSizeFitter::bind(TypeBuilder<ContentSizeFitter>& t) {
    t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

} // namespace pv
