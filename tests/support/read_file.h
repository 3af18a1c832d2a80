// Reads a whole file as bytes, for tests that check what the game wrote (an empty string when
// the file cannot be opened).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace pvtest {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace pvtest
