/*
 * Builds Value trees from JSON: readJsonFile loads the bytes, parseJsonText scans their nesting,
 * then parses them, and toValue converts the result recursively. The scan has to come first,
 * because it bounds that recursion.
 */
#include "platform/json/json_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace pv {

namespace {
using json = nlohmann::ordered_json;

Value toValue(const json& j) {
    switch (j.type()) {
    case json::value_t::boolean:
        return j.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        // Integers become doubles too, so those beyond 2^53 may be rounded: 9007199254740993 turns
        // into 9007199254740992.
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
        return Value();
    }
}
} // namespace

// Counts open brackets outside strings without checking that they match, which is left to the
// parser. The 100th nested opening passes; the 101st returns its line.
size_t lineNestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    size_t line = 1;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose its brackets to the count.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

Result<Value> parseJsonText(const std::string& text, const std::string& label) {
    if (size_t line = lineNestedTooDeep(text))
        return makeError(label + ": bad JSON: nested more than " + std::to_string(kMaxJsonDepth) +
                         " levels deep at line " + std::to_string(line));
    // The JSON library reports faults by exception; they stop here.
    try {
        return toValue(json::parse(text));
    } catch (const json::exception& e) {
        return makeError(label + ": bad JSON: " + e.what());
    }
}

Result<Value> readJsonFile(const std::filesystem::path& path, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return makeError(label + ": cannot read the file");
    std::stringstream buf;
    // An empty file leaves the buffer empty, and the parser then reports bad JSON.
    buf << in.rdbuf();
    return parseJsonText(buf.str(), label);
}

} // namespace pv
