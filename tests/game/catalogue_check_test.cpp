// The catalogues against the tree: every language has the same keys, every scene text that has
// words is a key the catalogue holds, the code spells no player-visible text of its own, and
// every key is used by a scene or by the code.
#include "platform/json/json_file.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
// PV_SOURCE_DIR has to be a string literal, since it is joined with "/assets" at compile time. The
// tests thus read the source tree whatever directory they run from.
const fs::path kAssets = PV_SOURCE_DIR "/assets";

// Maps language code to key to text, the code being the file's stem: lang/zh.json gives "zh". A
// file that cannot be read fails the test but is left out of the map, so the remaining languages
// are still compared.
std::map<std::string, std::map<std::string, std::string>> allCatalogues() {
    std::map<std::string, std::map<std::string, std::string>> out;
    for (const auto& e : fs::directory_iterator(kAssets / "lang")) {
        auto texts = pv::Catalogue::read(e.path());
        EXPECT_TRUE(texts) << texts.error();
        if (texts) out[e.path().stem().string()] = *texts;
    }
    return out;
}

// Words: a letter of the scripts a catalogue may hold (digits, signs and arrows are the same in
// every language).
bool hasWords(const std::string& s) {
    // decode reports the byte length of the character, and i moves on by it before the test, so
    // multi-byte characters are judged whole.
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        const char32_t c = pv::utf8::decode(s, i, len);
        i += len;
        // isalpha is asked about ASCII alone, because its argument must fit an unsigned char. The
        // other ranges are half-open; an arrow such as U+2192 lies in the gap between 0x530 and
        // 0x2E80 and so is no word.
        if (c < 0x80
                ? std::isalpha(static_cast<int>(c)) != 0
                : (c >= 0xC0 && c < 0x530) || (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7B0) ||
                      (c >= 0xF900 && c < 0xFB00) || (c >= 0xFF21 && c < 0xFF5B))
            return true;
    }
    return false;
}

struct SceneText {
    std::string where; // file: node path
    std::string key, text;
};

// Walks a node depth first and appends its Text components to out. The path grows with the
// recursion, so a failure can name the node, as in "scenes/x.json: Canvas/OkBtn"; a node without a
// string name appears as "?".
void collectTexts(const pv::Value& node, const std::string& file, const std::string& parent,
                  std::vector<SceneText>& out) {
    const pv::Value* name = node.find("name");
    const std::string path =
        (parent.empty() ? "" : parent + "/") + (name && name->isString() ? name->asString() : "?");
    // Shared by a node's own components and those in its overrides; a missing or non-array list
    // adds nothing.
    auto components = [&](const pv::Value* list, const std::string& at) {
        if (!list || !list->isArray()) return;
        for (const pv::Value& c : list->asArray()) {
            const pv::Value* type = c.find("type");
            if (!type || !type->isString() || type->asString() != "Text") continue;
            SceneText t{file + ": " + at, "", ""};
            // Both members are optional. One that is absent stays an empty string, which the tests
            // take as no key or no words.
            if (const pv::Value* k = c.find("key")) t.key = k->asString();
            if (const pv::Value* s = c.find("text")) t.text = s->asString();
            out.push_back(t);
        }
    };
    components(node.find("components"), path);
    // The member names of overrides are paths below this node, so they are appended to its path to
    // say where the text sits.
    if (const pv::Value* o = node.find("overrides"); o && o->isObject())
        for (const auto& [sub, part] : o->asObject())
            components(part.find("components"), path + "/" + sub);
    if (const pv::Value* ch = node.find("children"); ch && ch->isArray())
        for (const pv::Value& c : ch->asArray())
            collectTexts(c, file, path, out);
}

std::vector<SceneText> sceneTexts() {
    std::vector<SceneText> out;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& e : fs::directory_iterator(kAssets / folder)) {
            const std::string label = std::string(folder) + "/" + e.path().filename().string();
            auto root = pv::readJsonFile(e.path(), label);
            EXPECT_TRUE(root) << root.error();
            if (!root) continue;
            // A file with "nodes" holds a list of root nodes; without it the document itself is
            // the one root.
            if (const pv::Value* nodes = root->find("nodes"))
                for (const pv::Value& n : nodes->asArray())
                    collectTexts(n, label, "", out);
            else
                collectTexts(*root, label, "", out);
        }
    return out;
}

struct Literal {
    std::string file, text;
    // Where the literal opens, counted from 1.
    int line;
};

// The string literals of the sources outside comments (raw strings are not used for texts).
std::vector<Literal> sourceLiterals() {
    std::vector<Literal> out;
    for (const auto& e : fs::recursive_directory_iterator(PV_SOURCE_DIR "/src")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h" && ext != ".in") continue;
        std::ifstream in(e.path());
        std::stringstream buf;
        buf << in.rdbuf();
        const std::string s = buf.str();
        const std::string file = fs::relative(e.path(), PV_SOURCE_DIR).string();
        int line = 1;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\n') ++line;
            if (s.compare(i, 2, "//") == 0) {
                // Stops one short of the newline: the loop's ++i then lands on it and the line is
                // counted. Without a final newline, npos - 1 becomes npos after the increment and
                // ends the loop.
                i = s.find('\n', i) - 1;
                continue;
            }
            if (s.compare(i, 2, "/*") == 0) {
                size_t end = s.find("*/", i);
                // The jump below passes over these newlines, so they are counted here to keep
                // later line numbers right.
                for (size_t k = i; k < end; ++k)
                    line += s[k] == '\n';
                i = end + 1;
                continue;
            }
            if (s[i] == '\'') { // a character literal, so that '"' does not open a string
                // The search starts behind the character itself: at i + 2 for 'a', at i + 3 for an
                // escape, so that the quote in '\'' is not taken for the closing one.
                i = s.find('\'', i + (s[i + 1] == '\\' ? 3 : 2));
                continue;
            }
            if (s[i] != '"') continue;
            std::string text;
            size_t k = i + 1;
            for (; k < s.size() && s[k] != '"'; ++k) {
                // Takes the backslash and the character after it together, so an escaped quote
                // does not end the string.
                if (s[k] == '\\') text += s[k++];
                text += s[k];
            }
            out.push_back({file, text, line});
            i = k;
        }
    }
    return out;
}

TEST(Catalogues, EveryLanguageHasTheFirstLanguagesKeysAndNoEmptyText) {
    const auto all = allCatalogues();
    ASSERT_TRUE(all.count(pv::Catalogue::kFirstLanguage));
    // With a single language the comparison below would be of the first catalogue with itself.
    ASSERT_GE(all.size(), 2u);
    const auto& first = all.at(pv::Catalogue::kFirstLanguage);
    for (const auto& [code, texts] : all) {
        // Keys are compared in both directions: this loop finds those a language lacks, the next
        // one those it has in excess.
        for (const auto& [key, text] : first)
            EXPECT_TRUE(texts.count(key)) << "lang/" << code << ".json lacks " << key << " (" << text << ")";
        for (const auto& [key, text] : texts) {
            EXPECT_TRUE(first.count(key))
                << "lang/" << code << ".json has " << key << ", which the first language lacks";
            EXPECT_FALSE(text.empty()) << "lang/" << code << ".json: " << key << " is empty";
        }
    }
}

TEST(Catalogues, EverySceneTextWithWordsIsAKeyTheCatalogueHolds) {
    // Must be a copy: at() returns a reference into a temporary map that is gone after this
    // statement.
    const auto first = allCatalogues().at(pv::Catalogue::kFirstLanguage);
    const auto texts = sceneTexts();
    // Keeps the test from passing on nothing, should the walk stop finding texts.
    ASSERT_GT(texts.size(), 100u);
    for (const SceneText& t : texts) {
        if (!t.key.empty()) {
            EXPECT_TRUE(first.count(t.key)) << t.where << ": no key '" << t.key << "' in the catalogue";
        }
        // Applies to texts with a key as well. A text such as "10" has no letters and passes.
        EXPECT_FALSE(hasWords(t.text))
            << t.where << ": \"" << t.text << "\" is spelled in the scene (run tools/scene_texts.py)";
    }
}

// Protocol, not interface: the host's page names and a log line stay as the host and the log
// readers know them.
bool isProtocol(const Literal& l) {
    // An exception holds for one literal in one file, the path being relative to the source root;
    // the same text elsewhere is still reported.
    static const std::set<std::pair<std::string, std::string>> kept = {
        {"src/services/publisherPanels.cpp", "隐藏"},
        {"src/platform/scene/scene_file.cpp", " → "},
    };
    // Any literal that ends in "YS" with something before it is also kept, whichever file it is
    // in.
    return (l.text.size() > 2 && l.text.compare(l.text.size() - 2, 2, "YS") == 0) ||
           kept.count({l.file, l.text});
}

TEST(Catalogues, TheCodeSpellsNoTextOfTheInterfaceAndUsesOnlyKeysTheCatalogueHolds) {
    const auto first = allCatalogues().at(pv::Catalogue::kFirstLanguage);
    std::set<std::string> used;
    for (const SceneText& t : sceneTexts())
        used.insert(t.key);
    int nonAscii = 0;
    for (const Literal& l : sourceLiterals()) {
        // A literal equal to a key counts as a use wherever it stands, so keys that reach the
        // catalogue through a variable or a table are covered too.
        if (first.count(l.text)) used.insert(l.text);
        bool ascii = true;
        // The bytes are read as unsigned char because a signed char above 0x7F would be negative
        // and pass as ASCII.
        for (unsigned char c : l.text)
            ascii &= c < 0x80;
        if (ascii || isProtocol(l)) continue;
        ++nonAscii;
        ADD_FAILURE() << l.file << ":" << l.line << ": \"" << l.text << "\" belongs in the catalogue";
    }
    EXPECT_EQ(nonAscii, 0);
    // Keys the code names in a catalogue call exist.
    for (const auto& e : fs::recursive_directory_iterator(PV_SOURCE_DIR "/src")) {
        if (e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::stringstream buf;
        buf << in.rdbuf();
        const std::string s = buf.str();
        // Group 1 is the key of a tr call, group 2 that of a setKey call. Arguments may precede
        // the key, even across lines, but the match does not run past a semicolon. The iterator
        // refers to both this regex and s, so they must outlive the loop.
        const std::regex call(
            R"((?:pv::)?tr\([^;]*?"([A-Za-z][A-Za-z0-9.#]*)\"|setKey\([^;]*?"([A-Za-z][A-Za-z0-9.#]*)\")");
        for (auto it = std::sregex_iterator(s.begin(), s.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string key = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            EXPECT_TRUE(first.count(key))
                << e.path().filename().string() << ": no key '" << key << "' in the catalogue";
        }
    }
    // The reverse check: a key left in the catalogue after its last use fails here.
    for (const auto& [key, text] : first)
        EXPECT_TRUE(used.count(key)) << key << " (" << text << ") is used by no scene and no code";
}

TEST(Catalogues, ALocaleNameGivesChineseOnlyForZh) {
    // Case and the separator after the code do not matter, but the code must be whole: "zhx" gives
    // "en". An empty name gives no language rather than the default "en".
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"zh_TW", "zh"},   {"zh-Hans", "zh"}, {"zh", "zh"},  {"ZH_cn", "zh"},
        {"en_US.UTF-8", "en"}, {"C.UTF-8", "en"}, {"de_DE", "en"},   {"zhx", "en"}, {"", ""},
    };
    for (auto [locale, language] : cases)
        EXPECT_EQ(pv::languageOfLocale(locale), language) << locale;
}

} // namespace
