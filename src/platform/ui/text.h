// Text: a label drawn with the interface font (or a font resource), shaped and wrapped by
// layoutText. Nine alignments, wrapping or overflowing horizontally, truncating or overflowing
// vertically, line spacing, and the preferred size the text needs (at its current width, or a
// given one). Characters the font lacks show as a box.
// A text with a key shows the catalogue's text for it in the language of the moment (see
// catalogue.h); setText puts a text of the code's own (a name, a score) in its place.
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/named_enum.h"
#include "platform/ui/text_layout.h"

#include <array>
#include <memory>
#include <string>

namespace pv {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

constexpr auto enumNames(TextAnchor) {
    using A = TextAnchor;
    return std::array{std::pair{"UpperLeft", A::UpperLeft},       std::pair{"UpperCenter", A::UpperCenter},
                      std::pair{"UpperRight", A::UpperRight},     std::pair{"MiddleLeft", A::MiddleLeft},
                      std::pair{"MiddleCenter", A::MiddleCenter}, std::pair{"MiddleRight", A::MiddleRight},
                      std::pair{"LowerLeft", A::LowerLeft},       std::pair{"LowerCenter", A::LowerCenter},
                      std::pair{"LowerRight", A::LowerRight}};
}
constexpr auto enumNames(HorizontalWrapMode) {
    return std::array{std::pair{"Wrap", HorizontalWrapMode::Wrap},
                      std::pair{"Overflow", HorizontalWrapMode::Overflow}};
}
constexpr auto enumNames(VerticalWrapMode) {
    return std::array{std::pair{"Truncate", VerticalWrapMode::Truncate},
                      std::pair{"Overflow", VerticalWrapMode::Overflow}};
}
template <>
struct ValueTraits<TextAnchor> : NamedEnumTraits<TextAnchor> {};
template <>
struct ValueTraits<HorizontalWrapMode> : NamedEnumTraits<HorizontalWrapMode> {};
template <>
struct ValueTraits<VerticalWrapMode> : NamedEnumTraits<VerticalWrapMode> {};

class Text : public Graphic {
public:
    Text() { colour = Vec4(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    std::string key;            // the catalogue's key; empty when the text comes from code
    std::shared_ptr<Font> font; // null: the interface's default font
    int fontSize = 30;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;

    void setText(std::string t) {
        text = std::move(t);
        key.clear();
    }
    // Shows the catalogue's text for k, now and after every change of language.
    void setKey(std::string k);
    // Takes the catalogue's text again when the language changed since the last look.
    void refreshKey();
    Result<void> validate() override;
    // Height needed for all lines at the element's current width (wrapping as set).
    float preferredHeight();
    // Height needed at a given width.
    float preferredHeightForWidth(float width);
    // Width of the widest line without wrapping.
    float preferredWidth();

    // The font in use; null (after one log line) when no font can be opened.
    Font* resolvedFont();
    // Layout at a wrap width (<= 0: none); cached while nothing changes.
    const TextLayout* layout(float wrapWidth);

    // Input fields show their caret through their text: a byte offset, or -1 for none.
    void setCaret(int byteOffset, Vec4 colour) {
        caretByte_ = byteOffset;
        caretColour_ = colour;
    }

    void populate(UiMeshBuilder& mesh, float groupAlpha) override;
    static void bind(TypeBuilder<Text>& t);

private:
    void drawBox(UiMeshBuilder& mesh, Vec2 origin, float advance, Vec4 colour);
    TextLayout cache_;
    std::string cachedText_;
    float cachedWrap_ = -2, cachedSize_ = -1, cachedSpacing_ = -1;
    Font* cachedFont_ = nullptr;
    uint32_t keyGeneration_ = 0;
    int caretByte_ = -1;
    Vec4 caretColour_{0, 0, 0, 1};
};

// Every keyed text under root takes the language of the moment (the ones drawn would at their
// next layout anyway; this serves the texts read before a draw).
void refreshTexts(Node& root);

} // namespace pv
