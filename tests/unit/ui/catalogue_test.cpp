// A key's text in every language: read from the files once, and again when a file changes.
#include "platform/ui/catalogue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text, int secondsLater) {
    std::ofstream(file) << text;
    // A change within the file system's time resolution must still show: set the time apart.
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(secondsLater));
}

TEST(Catalogue, EveryLanguagesTextFollowsItsFile) {
    const fs::path assets = fs::temp_directory_path() / ("pv-catalogue-" + std::to_string(::getpid()));
    fs::create_directories(assets / "lang");
    write(assets / "lang/en.json", R"({"name": "Player", "other": "x"})", 0);
    write(assets / "lang/zh.json", R"({"name": "玩家"})", 0);
    pv::Catalogue texts(assets);
    EXPECT_EQ(texts.inEveryLanguage("name"), (std::vector<std::string>{"Player", "玩家"}));
    EXPECT_EQ(texts.inEveryLanguage("other"), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(texts.inEveryLanguage("none").empty());

    write(assets / "lang/en.json", R"({"name": "Bowler"})", 5);
    EXPECT_EQ(texts.inEveryLanguage("name"), (std::vector<std::string>{"Bowler", "玩家"}));
    write(assets / "lang/zh.json", "{broken", 10);
    EXPECT_EQ(texts.inEveryLanguage("name"), (std::vector<std::string>{"Bowler"}));
    fs::remove(assets / "lang/en.json");
    EXPECT_TRUE(texts.inEveryLanguage("name").empty());
    fs::remove_all(assets);
}

} // namespace
