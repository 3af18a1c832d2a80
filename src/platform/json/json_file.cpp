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

Result<Value> parseJsonText(const std::string& text, const std::string& label) {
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
    buf << in.rdbuf();
    return parseJsonText(buf.str(), label);
}

} // namespace pv
