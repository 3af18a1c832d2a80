// --record: writes the input of a window session as a session file (see replay_file.h), from
// the window's own input path, so the file holds exactly what the game received. The header
// carries the seed, the window's size and the store's values as the session began; frames are
// counted from the first frame of the game scene; the end line gives the session's length.
// When the window closes, the state line of the session's end goes to the standard output, as
// a replay of the file prints it.
#pragma once

#include "harness/replay_file.h"
#include "platform/app/input_listener.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace pv {
class Engine;
}

namespace pvgame {

class InputRecorder : public pv::InputListener {
public:
    // Opens file for writing (an error names it) and keeps the store's values of this moment,
    // before the game scene has read or changed any.
    static pv::Result<std::unique_ptr<pv::InputListener>>
    open(const std::string& file, const std::string& gameScene, pv::Engine& engine);

    void frameBegins(pv::Engine& engine) override;
    void inputEvent(pv::Engine& engine, const pv::InputEvent& event) override;
    void sessionEnds(pv::Engine& engine) override;

private:
    InputRecorder() = default;
    void write(const std::string& line);
    int frameNow(pv::Engine& engine) const;

    std::string file_;
    std::string gameScene_;
    std::ofstream out_;
    ReplayHeader header_;
    std::optional<uint64_t> firstFrame_; // engine frame count at the game scene's first frame
    int events_ = 0;
    bool unflushed_ = false;
    bool failed_ = false;
    bool sizeChangeLogged_ = false;
};

} // namespace pvgame
