// Session files of --record and --replay: JSON lines. The first line is the header
//   {"seed": S, "size": [W, H], "version": "1.0.0", "language": "en",
//    "prefs": {"int": {..}, "float": {..}, "string": {..}}}
// ("language", optional, is the language the session began in, Chinese when absent; "prefs",
// optional, is the store the session began with); every other line is one event at a
// frame counted from the first frame of the game scene, in window pixels with the origin top left:
//   {"frame": N, "event": "down"|"move"|"up", "x": X, "y": Y}
//   {"frame": N, "event": "key", "key": "Escape"|"Back"|"Backspace"|"Enter"|"Left"|"Right"|
//                                        "Up"|"Down"|"Tab"|"BackTab"|"Space"}   a key goes down
//                                        (Escape and Back: the back key, as it is released)
//   {"frame": N, "event": "keyup", "key": ...}              a held key is let go
//   {"frame": N, "event": "keylost", "key": ...}            no longer held, not let go (its
//                                                          game pad went): nothing it would do
//   {"frame": N, "event": "text"|"compose", "text": "..."}   typed text, an IME composition
//   {"frame": N, "event": "click", "node": "Canvas/MainMenu/PlayBtn"}   press and release at
//                                                          the centre of the node's rectangle
//   {"frame": N, "event": "end"}                           the session's length in frames
// Frames never go back, and nothing follows the end line. Blank lines are skipped.
#pragma once

#include "platform/core/result.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pvgame {

// The last frame a session may reach, and what --frames may ask of a replay: two hours at 60
// frames a second. A recorded game lasts about ten minutes; a replay plays some 20,000 frames a
// second headless, in a game as in the menus, so the longest ends within half a minute instead
// of the half hour a frame count of 10^8 took.
constexpr int kMaxReplayFrames = 2 * 60 * 60 * 60;

struct ReplayHeader {
    uint32_t seed = 0;
    int width = 0, height = 0;
    std::string version;
    std::string language; // empty: not given
    std::vector<pv::PrefsStore::Entry> prefs;
    bool operator==(const ReplayHeader&) const = default;
};

struct ReplayEvent {
    enum class Kind { Input, Click, End };
    int frame = 0;
    Kind kind = Kind::Input;
    pv::InputEvent input; // Kind::Input; its position in window pixels, origin top left
    std::string node;     // Kind::Click
    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayFile {
    ReplayHeader header;
    std::vector<ReplayEvent> events;
    std::vector<int> lines; // the line number of each event, for messages
};

// One line each; the error says what is wrong with the line (without its number).
pv::Result<ReplayHeader> parseReplayHeader(std::string_view line);
pv::Result<ReplayEvent> parseReplayLine(std::string_view line);

// A whole file; errors read "<label>:<line>: <why>".
pv::Result<ReplayFile> parseReplayText(std::string_view text, const std::string& label);
pv::Result<ReplayFile> readReplayFile(const std::filesystem::path& file);

// The lines a recording writes (without the newline); parsing them gives the same values back.
std::string headerLine(const ReplayHeader& header);
std::string eventLine(const ReplayEvent& event);

// A float as the shortest text that reads back as the same float; non-finite values as the
// JSON strings "inf", "-inf" and "nan".
std::string jsonNumber(float value);

} // namespace pvgame
