/*
 * Decodes, encodes and repairs UTF-8 and steps through it by character. Apart from append(), the
 * functions all move by the length that decode() reports. That length is at least 1 even for bad
 * bytes, so their loops end on any input.
 */
#include "platform/ui/utf8.h"

namespace pv::utf8 {

// Needs i < s.size(). The bytes E4 B8 AD give 4, then 0x38 and 0x2D in steps of six bits, which
// makes U+4E2D.
char32_t decode(std::string_view s, size_t i, size_t& len) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    len = 1;
    if (b < 0x80) return b;
    int extra;
    char32_t c;
    char32_t min;
    if ((b & 0xE0) == 0xC0)
        extra = 1, c = b & 0x1F, min = 0x80;
    else if ((b & 0xF0) == 0xE0)
        extra = 2, c = b & 0x0F, min = 0x800;
    else if ((b & 0xF8) == 0xF0)
        extra = 3, c = b & 0x07, min = 0x10000;
    else
        return 0xFFFD;
    for (int k = 1; k <= extra; ++k) {
        // A cut-off character is one bad character, up to where it stops.
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            // For E4 B8 followed by 'A', k is 2 here: the two bytes form one bad character and 'A'
            // is decoded next.
            len = static_cast<size_t>(k);
            return 0xFFFD;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not characters.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFD;
    // Set only for an accepted character. A rejected form such as C0 80 keeps length 1 and so
    // counts as two bad characters.
    len = static_cast<size_t>(extra) + 1;
    return c;
}

// Does not check c, so the caller must pass a valid code point. U+00E9 becomes C3 A9.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string sanitize(std::string_view s) {
    std::string out;
    // Only a first estimate: a single bad byte grows to the three bytes of U+FFFD.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t len;
        char32_t c = decode(s, i, len);
        if (c == 0xFFFD && s.substr(i, len) != "\xEF\xBF\xBD")
            append(out, c);
        else
            out.append(s.substr(i, len));
        i += len;
    }
    return out;
}

size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
        i = nextBoundary(s, i);
    return n;
}

size_t previousBoundary(std::string_view s, size_t i) {
    if (i == 0) return 0;
    if (i > s.size()) i = s.size();
    // In "a中" with i = 4, k goes from 3 back to 1. The character decoded there is 3 bytes long and
    // ends exactly at 4, so 1 is returned.
    size_t k = i - 1;
    // Step back over continuation bytes, at most three.
    for (int n = 0; n < 3 && k > 0 && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; ++n)
        --k;
    size_t len;
    decode(s, k, len);
    // A stray continuation byte is a character of its own.
    return k + len == i ? k : i - 1;
}

size_t nextBoundary(std::string_view s, size_t i) {
    if (i >= s.size()) return s.size();
    size_t len;
    decode(s, i, len);
    return i + len;
}

// The result is a view into s and lives no longer than the text behind it.
std::string_view truncate(std::string_view s, size_t maxChars) {
    size_t i = 0;
    for (size_t n = 0; n < maxChars && i < s.size(); ++n)
        i = nextBoundary(s, i);
    return s.substr(0, i);
}

} // namespace pv::utf8
