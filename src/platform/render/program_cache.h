// Program cache: linked GL programs kept on disk as the driver's own binaries
// (glGetProgramBinary), one file per pair of sources. A later start hands the binary back
// (glProgramBinary) and the GLSL compiler never runs: on Mesa that is several megabytes of compiler
// state that stay resident once the first shader is compiled, and the compile time at start-up.
//
// A file is only used when it was made by the same driver (vendor, renderer and version strings)
// from the same sources; each file carries a checksum of its binary, and a file that is short,
// damaged or refused by the driver is deleted and the program compiled from its sources again.
// Off until a folder is set, and wherever the context offers no binary format.
#pragma once

#include <filesystem>
#include <string>

namespace pv::program_cache {

// Where the binaries go; empty turns the cache off.
void setFolder(std::filesystem::path dir);

// The folder for a run: DIR/programs with --data-dir DIR, else $XDG_CACHE_HOME/pinvale3d/programs
// or ~/.cache/pinvale3d/programs; empty when there is no home to put it in.
std::filesystem::path defaultFolder(const std::filesystem::path& dataDir);

// True when programs linked now can be kept: a folder is set and the current context offers a
// binary format. The program should then be linked with the retrievable hint (see store).
bool usable();

// A program linked from these sources (the full texts the compiler would see) in an earlier run,
// ready to use; 0 when there is none or it no longer loads (the file is then removed).
unsigned load(const std::string& vertex, const std::string& fragment);

// Keeps a program that has just linked from these sources. Writing fails quietly (logged once):
// the cache only saves time.
void store(unsigned program, const std::string& vertex, const std::string& fragment);

// What the cache has done this run.
struct Counts {
    int loaded = 0;    // programs handed back from files
    int stored = 0;    // files written
    int discarded = 0; // files found unusable and removed
};
Counts counts();

// Sets GL_PROGRAM_BINARY_RETRIEVABLE_HINT on a program about to be linked, when usable().
void prepareLink(unsigned program);

} // namespace pv::program_cache
