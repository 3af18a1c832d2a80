/*
 * Plays a recorded session without a window and prints the state it ends in. The session is read
 * and checked first, then the engine gets the recorded seed, language, screen size and stored
 * values, and only then does the game scene start. Each frame's events are queued just before that
 * frame runs. With a screenshot requested, an offscreen context is opened before the scene starts
 * and only the last frame is drawn into it. Steps that fail write their reason to err and give a
 * nonzero exit code.
 */
#include "harness/replay.h"

#include "harness/replay_file.h"
#include "harness/sheet_json.h"
#include "match/mainScript.h"
#include "platform/app/application.h"
#include "platform/app/frame_drawer.h"
#include "platform/app/offscreen.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/net/http_client.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/renderer.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/rect_transform.h"
#include "startup/match_setup.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>

namespace pvgame {

namespace {

// Queues one event for the coming frame. A click names a node and is resolved to a position at
// this moment, so the node must exist and be active on the frame it is played. Other input carries
// its own position. The end line queues nothing; it can be reached when --frames runs past it.
pv::Result<void> play(pv::Engine& engine, const ReplayEvent& e) {
    if (e.kind == ReplayEvent::Kind::End) return {};
    pv::Input& input = engine.input();
    if (e.kind == ReplayEvent::Kind::Click) {
        auto at = nodeCentre(engine, e.node);
        if (!at) return pv::makeError(at.error());
        pv::InputEvent press;
        press.position = *at;
        // Press and release are queued together at one position, ahead of the same frame.
        for (auto kind : {pv::InputEvent::Kind::Down, pv::InputEvent::Kind::Up}) {
            press.kind = kind;
            input.queue(press);
        }
        return {};
    }
    pv::InputEvent in = e.input;
    // The file's pixels have their origin top left, the engine's bottom left.
    in.position.y = static_cast<float>(engine.screenHeight()) - e.input.position.y;
    input.queue(in);
    return {};
}

// Frames count from 0, so a last input at frame 30 needs 31 frames for frame 30 to run. An end
// line at 30 already states the length and gives 30, frames 0 to 29. An explicit --frames
// overrides both.
int framesToRun(const ReplayFile& file, const ReplayRun& run) {
    if (run.frames) return *run.frames;
    if (file.events.empty()) return 0;
    const ReplayEvent& last = file.events.back();
    return last.kind == ReplayEvent::Kind::End ? last.frame : last.frame + 1;
}

// Writes the recorded values with the type each one was saved as. Values already in the store
// under other keys would stay, which is why readSession insists on an empty store before this
// runs.
void startStore(pv::Engine& engine, const ReplayHeader& header) {
    pv::PrefsStore* store = engine.service<pv::PrefsStore>();
    if (!store) return;
    for (const auto& [key, value] : header.prefs) {
        if (const int* i = std::get_if<int>(&value))
            store->setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value))
            store->setFloat(key, *f);
        else
            store->setString(key, std::get<std::string>(value));
    }
}

std::string prefsJson(pv::Engine& engine) {
    std::string out = "{";
    if (const pv::PrefsStore* store = engine.service<pv::PrefsStore>())
        for (const auto& [key, value] : store->entries()) {
            // The text starts as "{", so a length above 1 means an entry is already there and a
            // comma is due.
            out += (out.size() > 1 ? "," : "") + jsonString(key) + ":";
            if (const int* i = std::get_if<int>(&value))
                out += std::to_string(*i);
            else if (const float* f = std::get_if<float>(&value))
                out += jsonNumber(*f);
            else
                out += jsonString(std::get<std::string>(value));
        }
    return out + "}";
}

} // namespace

// Where a click on a node lands: the centre of its rectangle on screen (origin bottom left).
pv::Result<pv::Vec2> nodeCentre(pv::Engine& engine, const std::string& path) {
    // A missing scene ends in the same error as a missing node. The checks run in this order
    // because each later one dereferences the node.
    pv::Scene* scene = engine.scene();
    pv::Node* node = scene ? scene->find(path) : nullptr;
    if (!node) return pv::makeError("no node \"" + path + "\" in the scene");
    if (!node->activeInHierarchy())
        return pv::makeError("node \"" + path + "\" is hidden (not active in hierarchy)");
    const pv::RectTransform* rect = node->getComponent<pv::RectTransform>();
    if (!rect) return pv::makeError("node \"" + path + "\" is not an interface element (no RectTransform)");
    return rect->geometry().screenBounds().center();
}

void playOffline(pv::Engine& engine) {
    engine.dropService<pv::HttpClient>();
}

// The keys are written in a fixed order, so the end of a recording and the end of its replay can
// be compared as text. The screen name is a static of mainScript, while the pause flag belongs to
// the game passed in.
std::string stateJson(pv::Engine& engine, const mainScript& game) {
    return "{\"screen\":" + jsonString(mainScript::curScreen) +
           ",\"paused\":" + (game.bGamePaused ? "true" : "false") +
           ",\"timeScale\":" + jsonNumber(engine.time().timeScale) +
           ",\"sheet\":" + sheetJson(game, matchLabel(game)) + ",\"prefs\":" + prefsJson(engine) + "}";
}

namespace {

// The session's file, when it holds something to play and the store it would replace is empty;
// else nothing, with the reason on err.
std::optional<ReplayFile> readSession(pv::Engine& engine, const ReplayRun& run, std::ostream& err) {
    auto file = readReplayFile(run.file);
    if (!file) {
        err << "pinvale3d: --replay: " << file.error() << "\n";
        return std::nullopt;
    }
    // Catches an empty file, an end line at frame 0 and a --frames of zero or less. A file without
    // events still runs when --frames is positive.
    if (framesToRun(*file, run) <= 0) {
        err << "pinvale3d: --replay: " << run.file
            << ": the session holds no events, so there is nothing to play (give --frames N to run N "
               "frames)\n";
        return std::nullopt;
    }
    // The session starts from its own store; a folder that holds a player's data is not for it.
    if (const pv::PrefsStore* store = engine.service<pv::PrefsStore>(); store && store->size() > 0) {
        err << "pinvale3d: --replay: " << store->file().string() << " already holds saved data ("
            << store->size() << " keys), which the session's store would replace; give --data-dir an empty "
            << "folder, or leave it out to keep the store in memory\n";
        return std::nullopt;
    }
    return std::move(*file);
}

// The engine as the session was recorded: its seed, language, screen size and store, offline.
std::pair<int, int> setUpAsRecorded(pv::Engine& engine, const ReplayRun& run, const ReplayHeader& header) {
    // A version difference is only logged; the run goes on.
    if (header.version != engine.version())
        pv::log("--replay: ", run.file, " was recorded by version ", header.version, ", this is ",
                engine.version(), "; it plays on, and may end elsewhere");
    engine.random().seed(run.seed.value_or(header.seed));
    // The run's own choice comes before the file's. When both are empty, the catalogue is left as
    // it is.
    const std::string& language = !run.language.empty() ? run.language : header.language;
    if (!language.empty()) pv::Catalogue::of(engine).setRunLanguage(language);
    const auto size = run.size.value_or(std::pair<int, int>(header.width, header.height));
    engine.setScreenSize(size.first, size.second);
    // The values must be in place before runReplay starts the scene, because the recording took
    // them before the game scene had read or changed them.
    startStore(engine, header);
    playOffline(engine);
    return size;
}

// Each frame's events, then the frame; the last one drawn when there is a picture to take. An
// event that cannot play stops the run (exit code 2, the reason on err).
int playFrames(pv::Engine& engine, const ReplayRun& run, const ReplayFile& file, int frames,
               pv::Offscreen* offscreen, std::ostream& err) {
    // Walks the events once, so they must be in ascending frame order: an event whose frame has
    // passed would hold back those after it. With events at frames 3, 3 and 7, frame 3 queues two,
    // frames 4 to 6 none, and frame 7 one. Events past the last frame run are not played.
    size_t next = 0;
    for (int f = 0; f < frames && !engine.quitRequested(); ++f) {
        for (; next < file.events.size() && file.events[next].frame == f; ++next) {
            if (auto played = play(engine, file.events[next]); !played) {
                err << "pinvale3d: --replay: " << run.file << ":" << file.lines[next] << ": frame " << f
                    << ": " << played.error() << "\n";
                return 2;
            }
        }
        if (offscreen && f == frames - 1) {
            // What the window shows: the scene, the interface over it, the overlays.
            engine.setDrawer(pv::frameDrawer(offscreen->renderer()));
        }
        engine.frame(pv::kHeadlessFrameStep);
    }
    // A quit request from the game ends the loop early but is no error, so the state line is still
    // printed.
    return 0;
}

int savePicture(pv::Engine& engine, pv::Offscreen& offscreen, const ReplayRun& run, std::pair<int, int> size,
                int frames, std::ostream& err) {
    auto saved = offscreen.savePng(run.screenshot);
    // The drawer was built on the offscreen renderer, which is destroyed when runReplay returns,
    // so it is detached here whether or not the picture was saved.
    engine.setDrawer({});
    if (!saved) {
        err << "pinvale3d: --replay: " << saved.error() << "\n";
        return 1;
    }
    // Frames count from 0, so the last of 31 is reported as frame 30. The note goes to err,
    // leaving out with just the state line.
    err << "wrote " << run.screenshot << " (" << size.first << "x" << size.second << ", frame " << frames - 1
        << ")\n";
    return 0;
}

} // namespace

// The state line is printed before the picture is saved, so a failed save gives code 1 with the
// state already on out.
int runReplay(pv::Engine& engine, const ReplayRun& run, std::ostream& out, std::ostream& err) {
    const std::optional<ReplayFile> session = readSession(engine, run, err);
    if (!session) return 2;
    const ReplayFile& file = *session;
    const std::pair<int, int> size = setUpAsRecorded(engine, run, file.header);

    std::unique_ptr<pv::Offscreen> offscreen;
    if (!run.screenshot.empty()) {
        auto opened = pv::Offscreen::open(engine, size.first, size.second);
        if (!opened) {
            err << "pinvale3d: --replay: no offscreen GL context for --screenshot: " << opened.error()
                << "\n";
            return 1;
        }
        offscreen = std::move(*opened);
        // Only the last frame is drawn; the game runs the same with or without the picture.
        engine.setDrawer({});
    }
    if (!pv::startScene(engine, "1")) {
        err << "pinvale3d: --replay: the game scene \"1\" could not be loaded (see the log above)\n";
        return 1;
    }

    const int frames = std::max(framesToRun(file, run), offscreen ? 1 : 0);
    // An event that could not play returns here, before a state line is printed.
    if (const int code = playFrames(engine, run, file, frames, offscreen.get(), err)) return code;
    // Looked up after the frames have run, so the state comes from the scene the session ended in.
    mainScript* game = findController(engine);
    if (!game) {
        err << "pinvale3d: --replay: the game scene \"1\" has no started mainScript on its node \"ball\"\n";
        return 1;
    }
    out << stateJson(engine, *game) << "\n";
    out.flush();
    return offscreen ? savePicture(engine, *offscreen, run, size, frames, err) : 0;
}

} // namespace pvgame
