// The user's own folders for the game, after the XDG base-directory rules: $<variable>/pinvale3d
// when the variable holds an absolute path, else ~/<homeRelative>/pinvale3d (the home from $HOME,
// else the password database); empty when there is no home.
#pragma once

#include <filesystem>

namespace pv {

// userFolder("XDG_DATA_HOME", ".local/share"), userFolder("XDG_CACHE_HOME", ".cache").
std::filesystem::path userFolder(const char* variable, const char* homeRelative);

} // namespace pv
