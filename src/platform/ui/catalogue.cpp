/*
 * Keeps one language's texts in memory and looks keys up in them, reading the file on the first
 * lookup. setLanguage reads and checks the new file before it replaces anything, then raises the
 * generation so that holders of old texts can tell. Lookups by text, format and tr end in the same
 * map, with the key itself as the fallback. inEveryLanguage works beside this state: it goes
 * through all the files with its own cache and leaves the current language alone.
 */
#include "platform/ui/catalogue.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/json/json_file.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pv {

namespace fs = std::filesystem;

Catalogue::Catalogue(fs::path assetsDir) : dir_(std::move(assetsDir) / "lang") {}

Catalogue& Catalogue::of(Engine& engine) {
    if (Catalogue* c = engine.service<Catalogue>()) return *c;
    return engine.setService(std::make_unique<Catalogue>(engine.resources().assetsDir()));
}

// One value that is not a string fails the whole file, so a caller gets every text or an error,
// never a part.
Result<std::map<std::string, std::string>> Catalogue::read(const fs::path& file) {
    auto root = readJsonFile(file, "lang/" + file.filename().string());
    if (!root) return makeError(root.error());
    const std::string label = "lang/" + file.filename().string();
    if (!root->isObject()) return makeError(label + ": expected an object of key -> text");
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : root->asObject()) {
        if (!value.isString())
            return makeError(label + ": '" + key + "': expected a text, got a " + value.kindName());
        out[key] = value.asString();
    }
    return out;
}

Result<void> Catalogue::setLanguage(const std::string& code) {
    // The code becomes a file name, so anything but lowercase letters, '-' and '_' is refused
    // before the disk is touched: "zh" passes, while "zh-Hans" and "../en" do not.
    const bool plain = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (!plain) return makeError("language '" + code + "': not a language code");
    const fs::path file = dir_ / (code + ".json");
    if (!fs::exists(file)) return makeError("language '" + code + "': there is no lang/" + code + ".json");
    auto texts = read(file);
    if (!texts) return makeError(texts.error());
    // Every failure has returned by now; clearing any earlier would lose the current texts when
    // the new file is bad.
    texts_.clear();
    for (auto& [k, v] : *texts)
        texts_.emplace(k, std::move(v));
    language_ = code;
    loaded_ = true;
    // Missing keys are reported per language, so a key already logged for the old one can be
    // logged again for this one.
    reportedMissing_.clear();
    // The first lazy load comes through here too, taking the count from 1 to 2.
    ++generation_;
    return {};
}

void Catalogue::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true; // one attempt: a broken file is reported once, then keys show as themselves
    if (auto r = setLanguage(language_); !r) log("texts: ", r.error());
}

bool Catalogue::has(const std::string& key) {
    ensureLoaded();
    return texts_.count(key) != 0;
}

// The reference points into texts_ or reportedMissing_, both of which setLanguage clears, so copy
// the text to keep it across a language change.
const std::string& Catalogue::text(const std::string& key) {
    ensureLoaded();
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    if (reportedMissing_.insert(key).second) log("texts: no '", key, "' in lang/", language_, ".json");
    // Returns the set's own copy of the key, because the caller's string may be a temporary.
    return *reportedMissing_.find(key);
}

std::string Catalogue::format(const std::string& key, std::initializer_list<std::string_view> args) {
    return fill(text(key), args);
}

// Results follow the sorted language codes, but languages without the key or with an unreadable
// file are left out, so a position in the list does not identify a language.
std::vector<std::string> Catalogue::inEveryLanguage(const std::string& key) const {
    std::vector<std::string> out;
    for (const std::string& code : languages()) {
        const fs::path file = dir_ / (code + ".json");
        std::error_code ec;
        const auto written = fs::last_write_time(file, ec);
        auto known = everyLanguage_.find(file);
        // Reads the file again when its time is unknown, it is not cached yet, or its time differs
        // in either direction.
        if (ec || known == everyLanguage_.end() || known->second.written != written) {
            auto texts = read(file);
            if (!texts) {
                // Dropping the old entry keeps outdated texts from being used and makes the next
                // call try the file again.
                everyLanguage_.erase(file);
                continue;
            }
            if (ec) { // no time to tell a change by: not kept
                if (auto it = texts->find(key); it != texts->end()) out.push_back(it->second);
                continue;
            }
            known = everyLanguage_.insert_or_assign(file, ReadFile{written, std::move(*texts)}).first;
        }
        if (auto it = known->second.texts.find(key); it != known->second.texts.end())
            out.push_back(it->second);
    }
    return out;
}

// One pass over the pattern, so braces inside an argument are not expanded. With two arguments "3"
// and "5", "{0}/{1} {2}" becomes "3/5 {2}", as index 2 has no argument.
std::string Catalogue::fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // "{n}" with one digit; anything else is copied as it stands.
        if (pattern[i] == '{' && i + 2 < pattern.size() &&
            std::isdigit(static_cast<unsigned char>(pattern[i + 1])) && pattern[i + 2] == '}') {
            size_t n = static_cast<size_t>(pattern[i + 1] - '0');
            if (n < args.size()) {
                out += *(args.begin() + n);
                // Together with the loop's own ++i this steps over all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::vector<std::string> Catalogue::languages() const {
    std::vector<std::string> out;
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(dir_, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

const std::string& tr(Engine& engine, const std::string& key) {
    return Catalogue::of(engine).text(key);
}

std::string tr(Engine& engine, const std::string& key, std::initializer_list<std::string_view> args) {
    return Catalogue::of(engine).format(key, args);
}

bool Catalogue::hasLanguage(const std::string& code) const {
    const auto all = languages();
    return std::find(all.begin(), all.end(), code) != all.end();
}

std::string systemLanguage() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null, and the text belongs to the
        // list, so it is copied before the free.
        std::string first = locales[0].language ? locales[0].language : "";
        SDL_free(locales);
        if (!first.empty()) return languageOfLocale(first);
    }
    // The usual POSIX precedence; a variable that is set but empty counts as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && *v) return languageOfLocale(v);
    return "en";
}

std::string languageOfLocale(std::string_view locale) {
    if (locale.empty()) return {};
    // The third character must be a separator, so "zh" and "ZH_tw" match but "zho" does not.
    const bool chinese = locale.size() >= 2 && std::tolower(static_cast<unsigned char>(locale[0])) == 'z' &&
                         std::tolower(static_cast<unsigned char>(locale[1])) == 'h' &&
                         (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' || locale[2] == '.');
    return chinese ? "zh" : "en";
}

} // namespace pv
