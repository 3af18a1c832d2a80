// UTF-8 helpers for text and input fields: decoding, repair of bad bytes, character counts and
// boundaries, so that editing never splits a multi-byte character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pv::utf8 {

// Decodes the character at s[i]; sets len to its byte length (1 for a bad byte, which decodes
// to U+FFFD).
char32_t decode(std::string_view s, size_t i, size_t& len);
void append(std::string& out, char32_t c);
// The text with every malformed sequence replaced by U+FFFD.
std::string sanitize(std::string_view s);
// Number of characters (code points).
size_t length(std::string_view s);
// Byte offset of the start of the character before byte offset i (0 at the start).
size_t previousBoundary(std::string_view s, size_t i);
// Byte offset of the start of the character after the one at i (s.size() at the end).
size_t nextBoundary(std::string_view s, size_t i);
// The first maxChars characters of s.
std::string_view truncate(std::string_view s, size_t maxChars);

} // namespace pv::utf8
