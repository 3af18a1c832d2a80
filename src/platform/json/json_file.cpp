/*
 * Reads JSON text into a Value tree, with checks made on the raw text before the library parses
 * it. readJsonFile() loads a size-capped file and hands it to parseJsonText(), which first scans
 * for excessive nesting, then for repeated keys and NUL bytes, and only then parses and converts.
 * Both scans follow strings and escapes just closely enough to know which brackets, commas and
 * quotes are structure; the remaining syntax errors are left to the parser.
 */
#include "platform/json/json_file.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string_view>
#include <vector>

#include "platform/core/file_read.h"

namespace pv {

namespace {
using json = nlohmann::ordered_json;

// Recurses once per nesting level, which is bounded because parseJsonText() has already refused
// text deeper than kMaxJsonDepth.
Value toValue(const json& j) {
    switch (j.type()) {
    case json::value_t::boolean:
        return j.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        // Integers become doubles too, so whole numbers beyond 2^53 may be rounded.
        return j.get<double>();
    case json::value_t::string:
        return j.get<std::string>();
    case json::value_t::array: {
        Value::Array a;
        for (const auto& e : j)
            a.push_back(toValue(e));
        return a;
    }
    case json::value_t::object: {
        Value::Object o;
        for (const auto& [k, v] : j.items())
            o.emplace_back(k, toValue(v));
        return o;
    }
    default:
        // JSON null ends up here and becomes a default Value.
        return Value();
    }
}
} // namespace

size_t lineNestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    size_t line = 1;
    for (char c : text) {
        if (c == '\n') ++line;
        // Brackets inside strings must not count, and an escaped quote must not end the string: in
        // "a\"[" the bracket is still text.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // A hundred levels pass; the bracket opening the 101st returns its line. Lines count
            // from 1, which leaves 0 free to mean no fault.
            if (++depth > kMaxJsonDepth) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

namespace {

// A key as the parser will read it (escapes decoded); raw when it does not parse.
std::string decodedKey(std::string_view raw) {
    if (raw.find('\\') == std::string_view::npos) return std::string(raw);
    try {
        return json::parse("\"" + std::string(raw) + "\"").get<std::string>();
    } catch (const json::exception&) {
        return std::string(raw);
    }
}

// What the JSON library lets through: keys given twice in one object, NUL bytes. Empty when
// there is neither; else the fault and its line.
std::string duplicateOrNul(std::string_view text) {
    // One entry per open array or object. expectKey is true after an opening brace or a comma in
    // an object, and false once the key's string has begun, so a string value is not taken for a
    // key.
    struct Level {
        bool object;
        bool expectKey;
        std::set<std::string> keys;
    };
    std::vector<Level> levels;
    bool inString = false, escaped = false, isKey = false;
    size_t line = 1, keyStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') return "a NUL byte at line " + std::to_string(line);
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                // No level opens or closes inside a string, so levels.back() is still the object
                // in which the key began. In {"a":"b","a":1} the value "b" is skipped and the
                // second "a" fails to insert.
                if (isKey &&
                    !levels.back().keys.insert(decodedKey(text.substr(keyStart, i - keyStart))).second)
                    return "key \"" + decodedKey(text.substr(keyStart, i - keyStart)) +
                           "\" given twice in one object at line " + std::to_string(line);
            }
        } else if (c == '"') {
            inString = true;
            isKey = !levels.empty() && levels.back().object && levels.back().expectKey;
            if (isKey) levels.back().expectKey = false;
            keyStart = i + 1;
        } else if (c == '{' || c == '[') {
            levels.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !levels.empty()) {
            levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().expectKey = true;
        }
    }
    return {};
}

} // namespace

Result<Value> parseJsonText(const std::string& text, const std::string& label) {
    // This has to come first, since the parsed tree is converted and destroyed recursively.
    if (size_t line = lineNestedTooDeep(text))
        return makeError(label + ": bad JSON: nested more than " + std::to_string(kMaxJsonDepth) +
                         " levels deep at line " + std::to_string(line));
    if (std::string fault = duplicateOrNul(text); !fault.empty())
        return makeError(label + ": bad JSON: " + fault);
    // The JSON library reports faults by exception; they stop here.
    try {
        return toValue(json::parse(text));
    } catch (const json::exception& e) {
        return makeError(label + ": bad JSON: " + e.what());
    }
}

Result<Value> readJsonFile(const std::filesystem::path& path, const std::string& label) {
    auto text = readFileCapped(path, kMaxJsonFileBytes, label);
    // Read errors pass through unchanged, without the "bad JSON" wording.
    if (!text) return makeError(text.error());
    return parseJsonText(*text, label);
}

} // namespace pv
