/*
 * Turns a live window session into a session file that a replay can play. Opening captures the
 * seed, language and stored values; the first frame of the game scene fixes frame zero and the
 * screen size and writes the header. Input events and the end line then follow, numbered from that
 * frame. Each line goes through one write method, which stops recording at the first failure.
 */
#include "harness/record.h"

#include "build_settings.h"
#include "harness/replay.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/catalogue.h"
#include "startup/match_setup.h"

#include <iostream>

namespace pvgame {

// The recorder is handed out only once its file is open. The header stays incomplete until
// frameBegins adds the screen size and writes it.
pv::Result<std::unique_ptr<pv::InputListener>>
InputRecorder::open(const std::string& file, const std::string& gameScene, pv::Engine& engine) {
    std::unique_ptr<InputRecorder> r(new InputRecorder());
    r->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!r->out_) return pv::makeError(file + ": cannot write the file");
    r->file_ = file;
    r->gameScene_ = gameScene;
    r->header_.seed = engine.desc().seed;
    r->header_.version = pv::build::versionString;
    r->header_.language = pv::Catalogue::of(engine).runLanguage();
    if (const pv::PrefsStore* store = engine.service<pv::PrefsStore>()) r->header_.prefs = store->entries();
    return std::unique_ptr<pv::InputListener>(std::move(r));
}

int InputRecorder::frameNow(pv::Engine& engine) const {
    // Callers must check firstFrame_ first, since it is dereferenced here. If the game scene began
    // at engine frame 12, engine frame 45 is session frame 33.
    return static_cast<int>(engine.time().frameCount - *firstFrame_);
}

// Failure is permanent: one log message, then later lines are dropped, so the file does not resume
// after a gap.
void InputRecorder::write(const std::string& line) {
    if (failed_) return;
    out_ << line << '\n';
    unflushed_ = true;
    if (!out_) {
        failed_ = true;
        pv::log("--record: cannot write ", file_, " (disk full?); the rest of the session is not recorded");
    }
}

void InputRecorder::frameBegins(pv::Engine& engine) {
    if (!firstFrame_) {
        const pv::Scene* scene = engine.scene();
        if (!scene || scene->name() != gameScene_) return;
        firstFrame_ = engine.time().frameCount;
        header_.width = engine.screenWidth();
        header_.height = engine.screenHeight();
        write(headerLine(header_));
    } else if (!sizeChangeLogged_ &&
               (engine.screenWidth() != header_.width || engine.screenHeight() != header_.height)) {
        // The header is already written and holds one size, so a change is only logged, and only
        // once.
        sizeChangeLogged_ = true;
        pv::log("--record: the window changed size to ", engine.screenWidth(), "x", engine.screenHeight(),
                " at frame ", frameNow(engine), "; the replay keeps ", header_.width, "x", header_.height);
    }
    // One write to the disk per frame at most: a killed session keeps all but its last frame.
    if (unflushed_) {
        out_.flush();
        unflushed_ = false;
    }
}

// On a screen 960 pixels high, an engine y of 200 is written as 760; play in replay.cpp turns it
// back.
void InputRecorder::inputEvent(pv::Engine& engine, const pv::InputEvent& input) {
    if (!firstFrame_) return; // before the game scene: nothing a replay would play
    ReplayEvent e;
    e.frame = frameNow(engine);
    e.input = input;
    // The engine's pixels have their origin bottom left; the file's top left.
    e.input.position.y = static_cast<float>(engine.screenHeight()) - input.position.y;
    write(eventLine(e));
    ++events_;
}

// The end line keeps the frames that ran after the last input, which a replay would otherwise
// leave out.
void InputRecorder::sessionEnds(pv::Engine& engine) {
    if (!firstFrame_) return;
    ReplayEvent end;
    end.kind = ReplayEvent::Kind::End;
    end.frame = frameNow(engine);
    write(eventLine(end));
    out_.flush();
    if (!failed_) pv::log("--record: ", events_, " events in ", end.frame, " frames written to ", file_);
    // The state the session ended in, as its replay prints it.
    if (const mainScript* game = findController(engine)) std::cout << stateJson(engine, *game) << std::endl;
}

} // namespace pvgame
