/*
 * Turns session text into a checked ReplayFile, and writes its header and events back as JSON
 * lines. Reading runs from readReplayFile through parseReplayText, which hands the first non-blank
 * line to parseReplayHeader and the later ones to parseReplayLine. Those two return errors without
 * a position; parseReplayText adds the label and line number. Both directions share kEvents and
 * fieldsOf, so an event's name and fields are defined once. Nothing is kept between calls, and the
 * first error ends the parse.
 */
#include "harness/replay_file.h"

#include "harness/sheet_json.h"
#include "platform/core/file_read.h"
#include "platform/json/json_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pvgame {

namespace {

using pv::makeError;
using pv::Value;
using Kind = ReplayEvent::Kind;
using InputKind = pv::InputEvent::Kind;

constexpr double kMaxFrame = kMaxReplayFrames;
constexpr double kMaxCoordinate = 1e6; // a pointer may leave the window while dragging, not that far
constexpr size_t kMaxLineBytes = 64 * 1024;
// Two hours of events at a few lines a frame stay well under this.
constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

struct EventName {
    const char* name;
    Kind kind;
    InputKind input;
};
// The click and end rows need some InputKind to fill the column: eventName ignores it for them,
// while parseReplayLine copies it into the event. Names must be unique, and a new one also belongs
// in the error text of parseReplayLine.
constexpr EventName kEvents[] = {
    {"down", Kind::Input, InputKind::Down},   {"move", Kind::Input, InputKind::Move},
    {"up", Kind::Input, InputKind::Up},       {"key", Kind::Input, InputKind::Key},
    {"keyup", Kind::Input, InputKind::KeyUp}, {"keylost", Kind::Input, InputKind::KeyLost},
    {"text", Kind::Input, InputKind::Text},   {"compose", Kind::Input, InputKind::Compose},
    {"click", Kind::Click, InputKind::Move},  {"end", Kind::End, InputKind::Move},
};

const char* eventName(const ReplayEvent& e) {
    for (const EventName& n : kEvents)
        if (n.kind == e.kind && (e.kind != Kind::Input || n.input == e.input.kind)) return n.name;
    return "?";
}

// The fields an event of this kind carries besides "frame" and "event".
std::vector<std::string> fieldsOf(const ReplayEvent& e) {
    if (e.kind == Kind::Click) return {"node"};
    if (e.kind == Kind::End) return {};
    switch (e.input.kind) {
    case InputKind::Down:
    case InputKind::Move:
    case InputKind::Up:
        return {"x", "y"};
    case InputKind::Key:
    case InputKind::KeyUp:
    case InputKind::KeyLost:
        return {"key"};
    case InputKind::Text:
    case InputKind::Compose:
        return {"text"};
    }
    return {};
}

// Passes "line" as the label, then cuts the six characters "line: " off a parse error so that
// parseReplayText can put its own position there. The cut depends on pv::parseJsonText starting
// its messages with that label.
pv::Result<Value> parseObject(std::string_view line) {
    auto v = pv::parseJsonText(std::string(line), "line");
    if (!v) return makeError(v.error().substr(std::string("line: ").size()));
    if (!v->isObject()) return makeError(std::string("expected a JSON object, got ") + v->kindName());
    return v;
}

// A whole number in [lo, hi] (doubles hold every value up to 2^53 exactly).
pv::Result<double> wholeNumber(const Value& obj, const std::string& field, double lo, double hi) {
    const Value* v = obj.find(field);
    if (!v) return makeError("missing \"" + field + "\"");
    // floor catches fractions: 3.0 passes, 3.5 differs from 3 and fails. The range test here is
    // what lets callers cast the result to int or uint32_t without losing the value.
    if (!v->isNumber() || v->asNumber() != std::floor(v->asNumber()) || v->asNumber() < lo ||
        v->asNumber() > hi) {
        char range[80];
        std::snprintf(range, sizeof range, "a whole number from %.0f to %.0f", lo, hi);
        return makeError("\"" + field + "\" must be " + range);
    }
    return v->asNumber();
}

pv::Result<std::string> text(const Value& obj, const std::string& field, bool allowEmpty) {
    const Value* v = obj.find(field);
    if (!v) return makeError("missing \"" + field + "\"");
    if (!v->isString()) return makeError("\"" + field + "\" must be a string, got " + v->kindName());
    if (!allowEmpty && v->asString().empty()) return makeError("\"" + field + "\" is empty");
    return v->asString();
}

pv::Result<void> onlyFields(const Value& obj, const std::vector<std::string>& allowed,
                            const std::string& what) {
    for (const auto& [key, value] : obj.asObject()) {
        bool known = false;
        for (const std::string& a : allowed)
            known = known || a == key;
        if (!known) return makeError("\"" + key + "\" does not belong to " + what);
    }
    return {};
}

// Flattens the three typed groups into one list; the group name decides which type each entry
// stores. On failure out may already hold some entries, and parseReplayHeader then returns the
// error instead of the header.
pv::Result<void> readPrefs(const Value& prefs, std::vector<pv::PrefsStore::Entry>& out) {
    if (!prefs.isObject())
        return makeError("\"prefs\" must be an object of \"int\", \"float\" and \"string\"");
    if (auto r = onlyFields(prefs, {"int", "float", "string"}, "\"prefs\""); !r) return r;
    for (const auto& [type, values] : prefs.asObject()) {
        if (!values.isObject()) return makeError("\"prefs\".\"" + type + "\" must be an object of keys");
        for (const auto& [key, v] : values.asObject()) {
            const std::string where = "\"prefs\".\"" + type + "\".\"" + key + "\"";
            if (type == "int") {
                if (!v.isInteger()) return makeError(where + " must be a whole number that fits an int");
                out.emplace_back(key, static_cast<int>(v.asNumber()));
            } else if (type == "float") {
                float f = 0;
                if (v.isNumber()) {
                    f = static_cast<float>(v.asNumber());
                } else if (v.isString() &&
                           (v.asString() == "inf" || v.asString() == "-inf" || v.asString() == "nan")) {
                    // JSON has no literal for non-finite numbers, so jsonNumber writes them as
                    // strings and the three spellings are turned back here.
                    f = v.asString() == "nan" ? NAN : v.asString() == "inf" ? INFINITY : -INFINITY;
                } else {
                    return makeError(where + " must be a number (or \"inf\", \"-inf\", \"nan\")");
                }
                out.emplace_back(key, f);
            } else {
                if (!v.isString()) return makeError(where + " must be a string");
                out.emplace_back(key, v.asString());
            }
        }
    }
    // Sorting puts equal keys side by side, so comparing neighbours finds a key given in two
    // groups, say "a" under both "int" and "string". It also makes the order of entries
    // independent of the grouping, which matters because ReplayHeader's == compares the list in
    // order.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i].first == out[i - 1].first)
            return makeError("\"prefs\": key \"" + out[i].first + "\" is given twice");
    return {};
}

// Dropping a trailing '\r' lets files with CRLF line ends parse. A line of blanks becomes empty,
// which parseReplayText skips.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

} // namespace

pv::Result<ReplayHeader> parseReplayHeader(std::string_view line) {
    auto obj = parseObject(line);
    if (!obj) return makeError(obj.error());
    // Tested before onlyFields, so that a file lacking its header gets this message instead of one
    // about a field that does not belong.
    if (obj->find("frame") || obj->find("event"))
        return makeError(
            "the first line must be the header {\"seed\": S, \"size\": [W, H], \"version\": \"...\"}, "
            "not an event");
    if (auto r = onlyFields(*obj, {"seed", "size", "version", "language", "prefs"}, "the header"); !r)
        return makeError(r.error());
    ReplayHeader h;
    auto seed = wholeNumber(*obj, "seed", 0, 4294967295.0);
    if (!seed) return makeError(seed.error());
    h.seed = static_cast<uint32_t>(*seed);
    const Value* size = obj->find("size");
    if (!size) return makeError("missing \"size\"");
    if (!size->isArray() || size->asArray().size() != 2)
        return makeError("\"size\" must be [W, H], whole numbers from 16 to 8192");
    for (int i = 0; i < 2; ++i) {
        // Each side is wrapped in a one-field object so that wholeNumber can check it; its message
        // is replaced by one about the pair. [1280, 720] gives width 1280 and height 720, while
        // [1280, 720.5] fails on the second pass.
        Value side = Value::Object{{"size", size->asArray()[static_cast<size_t>(i)]}};
        auto n = wholeNumber(side, "size", 16, 8192);
        if (!n) return makeError("\"size\" must be [W, H], whole numbers from 16 to 8192");
        (i == 0 ? h.width : h.height) = static_cast<int>(*n);
    }
    auto version = text(*obj, "version", false);
    if (!version) return makeError(version.error());
    h.version = *version;
    // An empty string is refused when given, so after parsing an empty h.language means the field
    // was absent.
    if (obj->find("language")) {
        auto language = text(*obj, "language", false);
        if (!language) return makeError(language.error());
        h.language = *language;
    }
    if (const Value* prefs = obj->find("prefs"))
        if (auto r = readPrefs(*prefs, h.prefs); !r) return makeError(r.error());
    return h;
}

// Finds the event by name before reading its other fields, since the kind decides which are
// required and allowed. Frame order and the end rule depend on earlier lines, so parseReplayText
// checks those.
pv::Result<ReplayEvent> parseReplayLine(std::string_view line) {
    auto obj = parseObject(line);
    if (!obj) return makeError(obj.error());
    ReplayEvent e;
    auto frame = wholeNumber(*obj, "frame", 0, kMaxFrame);
    if (!frame) return makeError(frame.error());
    e.frame = static_cast<int>(*frame);
    auto name = text(*obj, "event", false);
    if (!name) return makeError(name.error());
    const EventName* known = nullptr;
    for (const EventName& n : kEvents)
        if (*name == n.name) known = &n;
    if (!known)
        return makeError("unknown event \"" + *name +
                         "\" (expected down, move, up, key, keyup, keylost, text, compose, click or end)");
    e.kind = known->kind;
    e.input.kind = known->input;
    std::vector<std::string> fields = fieldsOf(e);
    std::vector<std::string> allowed = fields;
    allowed.insert(allowed.end(), {"frame", "event"});
    // Runs before the fields are read, so a stray field is reported ahead of a missing one:
    // {"frame":3,"event":"click","x":5} fails on "x", not on the absent "node".
    if (auto r = onlyFields(*obj, allowed, std::string("a \"") + known->name + "\" event"); !r)
        return makeError(r.error());

    for (const std::string& field : fields) {
        if (field == "x" || field == "y") {
            const Value* v = obj->find(field);
            if (!v) return makeError("missing \"" + field + "\"");
            // Negative positions pass too, down to minus the limit. Within it a float still holds
            // whole pixels exactly; finer fractions are rounded.
            if (!v->isNumber() || std::abs(v->asNumber()) > kMaxCoordinate)
                return makeError("\"" + field + "\" must be a number of window pixels");
            (field == "x" ? e.input.position.x : e.input.position.y) = static_cast<float>(v->asNumber());
        } else if (field == "key") {
            auto key = text(*obj, "key", false);
            if (!key) return makeError(key.error());
            if (!pv::keyFromName(*key, e.input.key))
                return makeError("unknown key \"" + *key +
                                 "\" (expected Escape, Back, Backspace, Enter, Left, Right, Up, Down, "
                                 "Tab, BackTab or Space)");
        } else if (field == "text") {
            auto t = text(*obj, "text", true);
            if (!t) return makeError(t.error());
            e.input.text = *t;
        } else {
            auto node = text(*obj, "node", false);
            if (!node) return makeError(node.error());
            e.node = *node;
        }
    }
    return e;
}

// The two vectors grow together, so lines[i] is the line number of events[i]. An end line is not
// required, and text that stops after the header gives a file without events.
pv::Result<ReplayFile> parseReplayText(std::string_view text, const std::string& label) {
    ReplayFile file;
    bool haveHeader = false;
    int endLine = 0;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view raw = text.substr(pos, nl - pos);
        // When the last line has no newline, nl is text.size(), so pos lands one past the size and
        // the loop stops.
        pos = nl + 1;
        ++lineNo;
        auto fail = [&](const std::string& why) {
            return makeError(label + ":" + std::to_string(lineNo) + ": " + why);
        };
        // Measured before trimming, so surrounding blanks count: 65536 bytes pass and 65537 fail.
        if (raw.size() > kMaxLineBytes)
            return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
        std::string_view line = trimmed(raw);
        if (line.empty()) continue;
        if (!haveHeader) {
            auto h = parseReplayHeader(line);
            if (!h) return fail(h.error());
            file.header = std::move(*h);
            haveHeader = true;
            continue;
        }
        // Line numbers start at 1, so an endLine of 0 means no end line has been seen.
        if (endLine) return fail("nothing may follow the end line (line " + std::to_string(endLine) + ")");
        auto e = parseReplayLine(line);
        if (!e) return fail(e.error());
        // Several events may share a frame: after frame 12 another 12 passes and 11 fails.
        if (!file.events.empty() && e->frame < file.events.back().frame)
            return fail("frame " + std::to_string(e->frame) + " comes after frame " +
                        std::to_string(file.events.back().frame) + " (frames never go back)");
        if (e->kind == Kind::End) endLine = lineNo;
        file.events.push_back(std::move(*e));
        file.lines.push_back(lineNo);
    }
    if (!haveHeader)
        return makeError(label + ": empty; the first line must be the header {\"seed\": S, \"size\": [W, H], "
                                 "\"version\": \"...\"}");
    return file;
}

pv::Result<ReplayFile> readReplayFile(const std::filesystem::path& path) {
    const std::string label = path.string();
    std::error_code ec;
    // With an error_code this call reports failure without throwing. A path that cannot be
    // examined counts as no folder, and the read below decides.
    if (std::filesystem::is_directory(path, ec))
        return makeError(label + ": is a folder, not a session file");
    auto text = pv::readFileCapped(path, kMaxFileBytes, label);
    if (!text) return makeError(text.error());
    return parseReplayText(*text, label);
}

std::string jsonNumber(float value) {
    if (std::isnan(value)) return "\"nan\"";
    if (std::isinf(value)) return value > 0 ? "\"inf\"" : "\"-inf\"";
    char buf[32];
    // Without a precision argument std::to_chars gives the shortest digits that read back as the
    // same float: 0.1f becomes 0.1. It writes no terminating NUL, hence the explicit end.
    // Non-finite values must be handled above, as it would write them as bare words that are not
    // JSON.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
}

std::string headerLine(const ReplayHeader& h) {
    std::string line = "{\"seed\":" + std::to_string(h.seed) + ",\"size\":[" + std::to_string(h.width) + "," +
                       std::to_string(h.height) + "],\"version\":" + jsonString(h.version);
    if (!h.language.empty()) line += ",\"language\":" + jsonString(h.language);
    if (!h.prefs.empty()) {
        std::string groups[3];
        for (const auto& [key, value] : h.prefs) {
            // The variant's index picks the group, so its alternatives must stay in the order int,
            // float, string that the text below assumes. Entries a = 1 and b = 0.5f give
            // {"int":{"a":1},"float":{"b":0.5},"string":{}}.
            const size_t g = value.index();
            groups[g] += (groups[g].empty() ? "" : ",") + jsonString(key) + ":";
            if (const int* i = std::get_if<int>(&value))
                groups[g] += std::to_string(*i);
            else if (const float* f = std::get_if<float>(&value))
                groups[g] += jsonNumber(*f);
            else
                groups[g] += jsonString(std::get<std::string>(value));
        }
        line += ",\"prefs\":{\"int\":{" + groups[0] + "},\"float\":{" + groups[1] + "},\"string\":{" +
                groups[2] + "}}";
    }
    return line + "}";
}

// Writes just the fields that fieldsOf names, so other members set in the event do not reach the
// line. A down at frame 3, x 10, y 20.5 becomes {"frame":3,"event":"down","x":10,"y":20.5}.
std::string eventLine(const ReplayEvent& e) {
    std::string line = "{\"frame\":" + std::to_string(e.frame) + ",\"event\":\"" + eventName(e) + "\"";
    for (const std::string& field : fieldsOf(e)) {
        line += ",\"" + field + "\":";
        if (field == "x")
            line += jsonNumber(e.input.position.x);
        else if (field == "y")
            line += jsonNumber(e.input.position.y);
        else if (field == "key")
            line += std::string("\"") + pv::keyName(e.input.key) + "\"";
        else if (field == "text")
            line += jsonString(e.input.text);
        else
            line += jsonString(e.node);
    }
    return line + "}";
}

} // namespace pvgame
