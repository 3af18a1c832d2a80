/*
 * Pastes included pieces into a shader source line by line, and picks uniform names out of a
 * source with a small window of tokens; the two jobs share no state. expand starts one Expansion,
 * and expandInto calls itself for each include line with that same object, so the include count
 * and output size are limited over the whole expansion, while depth travels as an argument. The
 * first failure ends the expansion and comes back with the file and line it arose in.
 */
#include "platform/render/shader_source.h"

#include <algorithm>

namespace pv::shader_source {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool isWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The name of an include line: optional blanks, '#', blanks, "include", at least one blank,
// "name", blanks to the end. Empty when the line is something else.
std::string_view includedName(std::string_view line) {
    size_t i = 0;
    auto blanks = [&] {
        size_t from = i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        return i - from;
    };
    blanks();
    if (i >= line.size() || line[i] != '#') return {};
    ++i;
    blanks();
    if (line.compare(i, 7, "include") != 0) return {};
    i += 7;
    // At least one blank must stand before the quote, so #include"x" counts as ordinary text and
    // is passed on unchanged.
    if (blanks() == 0 || i >= line.size() || line[i] != '"') return {};
    size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos || close == i + 1) return {};
    std::string_view name = line.substr(i + 1, close - i - 1);
    i = close + 1;
    blanks();
    return i == line.size() ? name : std::string_view();
}

struct Expansion {
    const IncludeReader& read;
    int includes = 0;
    std::string out;
};

Result<void> expandInto(Expansion& e, std::string_view text, const std::string& file, int depth) {
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++number;
        auto fail = [&](const std::string& why) {
            return makeError(file + ":" + std::to_string(number) + ": " + why);
        };
        if (line.size() > kMaxLineBytes)
            return fail("a line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        std::string_view name = includedName(line);
        if (name.empty()) {
            e.out.append(line);
            e.out += '\n';
        } else {
            // The outermost text has depth 0, so with a limit of 4 the fourth nested piece may
            // hold text but no include line. This also ends a piece that includes itself.
            if (depth >= kMaxIncludeDepth) return fail("includes nest too deep");
            if (++e.includes > kMaxIncludes)
                return fail("more than " + std::to_string(kMaxIncludes) + " includes");
            auto included = e.read(std::string(name));
            if (!included) return fail(included.error());
            e.out += "#line 1\n";
            if (auto r = expandInto(e, *included, "shaders/" + std::string(name), depth + 1); !r) return r;
            e.out += "#line " + std::to_string(number + 1) + "\n";
        }
        if (e.out.size() > kMaxExpandedBytes)
            return fail("the source grows past " + std::to_string(kMaxExpandedBytes / 1024) +
                        " KB with its includes");
    }
    return {};
}

} // namespace

Result<std::string> expand(std::string_view text, const std::string& file, const IncludeReader& read) {
    Expansion e{read, 0, {}};
    if (auto r = expandInto(e, text, file, 0); !r) return makeError(r.error());
    return std::move(e.out);
}

void findUniforms(std::string_view source, std::string_view type, bool underscoreOnly,
                  std::vector<std::string>& out) {
    // Tokens: runs of word characters, or one other character; blanks separate them.
    std::vector<std::string_view> window; // the last five tokens
    size_t i = 0;
    while (i < source.size()) {
        if (isSpace(source[i])) {
            ++i;
            continue;
        }
        size_t from = i++;
        if (isWord(source[from]))
            while (i < source.size() && isWord(source[i]))
                ++i;
        if (window.size() == 5) window.erase(window.begin());
        window.push_back(source.substr(from, i - from));
        if (window.back() != ";") continue;
        // uniform TYPE NAME ;  or  uniform PRECISION TYPE NAME ;
        const size_t n = window.size();
        // Both forms are tried, four tokens and five; a start equal to n marks a form longer than
        // the window. For "uniform mediump vec4 _Tint ;" n is 5: start 1 holds mediump and is
        // passed over, start 0 holds uniform, so t moves to 2 (vec4) and the name is token 3.
        for (size_t start : {n >= 4 ? n - 4 : n, n >= 5 ? n - 5 : n}) {
            if (start >= n || window[start] != "uniform") continue;
            size_t t = start + 1;
            if (n - start == 5) {
                if (window[t] != "lowp" && window[t] != "mediump" && window[t] != "highp") continue;
                ++t;
            }
            std::string_view name = window[t + 1];
            if (window[t] != type || !isWord(name[0])) continue;
            if (underscoreOnly && name[0] != '_') continue;
            // out is not cleared here, so names left by an earlier call count as repeats too.
            if (std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
        }
    }
}

} // namespace pv::shader_source
