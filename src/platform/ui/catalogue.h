// Catalogue: the texts a player reads, one file per language under the assets folder
// (lang/zh.json, lang/en.json), each a flat JSON object of key -> text. Scene texts and game code
// name keys; the language may change at any time, and every text that holds a key shows the new
// language at its next layout (Text::refreshKey). A key the language lacks shows as the key
// itself, with one log line per key: a visible, searchable mistake instead of an empty button.
// "{0}", "{1}", ... in a text are filled by format().
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

class Engine;

class Catalogue {
public:
    // The language a run starts in until someone chooses: the game's own.
    static constexpr const char* kFirstLanguage = "zh";

    explicit Catalogue(std::filesystem::path assetsDir);
    // The engine's catalogue, installed on first use.
    static Catalogue& of(Engine& engine);

    // Reads lang/<code>.json; on an error (no such language, bad file) the current language stays.
    Result<void> setLanguage(const std::string& code);
    // The language in effect (its file is read on first use).
    const std::string& language() const { return language_; }
    // Counts language changes, so that laid-out texts know when to look again.
    uint32_t generation() const { return generation_; }

    const std::string& text(const std::string& key);
    std::string format(const std::string& key, std::initializer_list<std::string_view> args);
    bool has(const std::string& key);

    // Codes of the languages with a file, sorted.
    std::vector<std::string> languages() const;
    bool hasLanguage(const std::string& code) const;

    // What a run starts in: the run's own language (--language) before the player's stored
    // choice, and the default language when there is neither (the system's in a player's
    // window; the game's own language in tests and other reproducible runs).
    void setRunLanguage(std::string code) { runLanguage_ = std::move(code); }
    const std::string& runLanguage() const { return runLanguage_; }
    void setDefaultLanguage(std::string code) { defaultLanguage_ = std::move(code); }
    const std::string& defaultLanguage() const { return defaultLanguage_; }
    // The texts of one language's file, for checks over whole catalogues.
    static Result<std::map<std::string, std::string>> read(const std::filesystem::path& file);
    // The key's text in every language that has it (read from the files), for telling whether
    // a stored value is one of the game's own defaults.
    std::vector<std::string> inEveryLanguage(const std::string& key) const;
    // "{n}" in pattern replaced by args[n].
    static std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

private:
    void ensureLoaded();
    std::filesystem::path dir_;
    std::string language_ = kFirstLanguage;
    std::string runLanguage_, defaultLanguage_ = kFirstLanguage;
    bool loaded_ = false;
    uint32_t generation_ = 1;
    std::map<std::string, std::string, std::less<>> texts_;
    std::set<std::string, std::less<>> reportedMissing_;
    // inEveryLanguage's files as last read, with their modification times: a game start asks
    // for several keys, and reading every file for each cost more than a second of play.
    struct ReadFile {
        std::filesystem::file_time_type written;
        std::map<std::string, std::string> texts;
    };
    mutable std::map<std::filesystem::path, ReadFile> everyLanguage_;
};

// Shorthands for code: the text of key in the language of the moment, with "{n}" filled.
const std::string& tr(Engine& engine, const std::string& key);
std::string tr(Engine& engine, const std::string& key, std::initializer_list<std::string_view> args);

// The system's language as the game knows it: "zh" when the first preferred locale
// (SDL_GetPreferredLocales, else $LC_ALL, $LC_MESSAGES, $LANG) is Chinese, else "en".
std::string systemLanguage();

// "zh" for a Chinese locale name ("zh_CN.UTF-8", "zh-Hans"), "en" for anything else; empty for
// an empty name.
std::string languageOfLocale(std::string_view locale);

} // namespace pv
