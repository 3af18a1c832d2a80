#include "harness/monkey.h"

#include "build_settings.h"
#include "harness/replay.h"
#include "harness/replay_file.h"
#include "match/mainScript.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "ui/messageBoxScript.h"
#include "ui/screen_table.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

namespace pvgame {

int ByteChoices::pick(int n) {
    if (n <= 1 || at_ >= size_) return 0;
    return static_cast<int>(data_[at_++] % static_cast<unsigned>(n));
}

namespace {

// Log lines only a defect writes (a by-name call or a lookup that found nothing).
constexpr std::array<std::string_view, 5> kDefectLines = {
    "nothing scheduled", "has no method", "the scene has no node", "lacks the component", "no screen '",
};

constexpr int kMaxGap = 120;
// The mix of its inputs, out of kInputKinds draws: clicks on controls below kClicksBelow, then the
// back key, swipes, double taps on the ball, taps anywhere, and keys from kKeysFrom on.
constexpr int kInputKinds = 24;
constexpr int kClicksBelow = 10;
constexpr int kBacksBelow = 13;
constexpr int kSwipesBelow = 16;
constexpr int kDoubleTapsBelow = 18;
constexpr int kKeysFrom = 20;
// A held key (Space, Left, Right) stays down for up to this many frames: a throw's power, an aim.
constexpr int kMaxHeldFrames = 90;
// The two taps of a double tap are up to this many frames apart.
constexpr int kMaxDoubleTapGap = 10;
// A swipe starts within kSwipeXFrom..+kSwipeXSpan of the width and kSwipeYFrom..+kSwipeYSpan of the
// height, rises kRiseFrom..+kRiseSpan of the height and drifts up to a tenth of the width either
// way, over kSwipeStepsFrom..+kSwipeStepsSpan moves (each span drawn in hundredths).
constexpr int kHundredths = 100;
constexpr float kSwipeXFrom = 0.3f, kSwipeXSpan = 0.4f;
constexpr float kSwipeYFrom = 0.04f, kSwipeYSpan = 0.2f;
constexpr float kRiseFrom = 0.2f, kRiseSpan = 0.4f;
constexpr float kDriftCentre = 50.0f, kDriftPerWidth = 500.0f;
constexpr int kSwipeStepsFrom = 2, kSwipeStepsSpan = 8;
// The way back to a match: at most this many backs, then up to kThrowAttempts throws straight up
// the middle (from kThrowFrom of the height, kThrowMoves moves of kThrowStep), kThrowWait frames
// apart.
constexpr int kMaxBacks = 12;
constexpr int kThrowAttempts = 3;
constexpr float kThrowFrom = 0.1f, kThrowStep = 0.1f;
constexpr int kThrowMoves = 4;
constexpr int kThrowWait = 30;
// Frames the recovery path may take for each of its steps, and for the ball to be scored.
constexpr int kStepFrames = 600;
constexpr int kBallFrames = 1200;

class Monkey {
public:
    Monkey(pv::Engine& engine, const MonkeyRun& run, MonkeyChoices& choices)
        : engine_(engine), run_(run), choices_(choices) {}

    MonkeyReport play();

private:
    mainScript& game() {
        assert(game_ && "the monkey checks the controller only while it exists");
        return *game_.get();
    }
    float width() const { return static_cast<float>(engine_.screenWidth()); }
    float height() const { return static_cast<float>(engine_.screenHeight()); }

    // Input, queued for the next frame and written to the session.
    void send(pv::InputEvent e);
    void pointer(pv::InputEvent::Kind kind, pv::Vec2 at);
    void tap(pv::Vec2 at);
    void back();
    // One frame; false once an invariant failed.
    bool step();
    bool frames(int n);

    void randomInput();
    std::vector<pv::Selectable*> visibleControls();
    bool clickControl();
    bool swipe();
    bool doubleTapBall();
    // A key tapped, or Space held for a while (a throw on the lane).
    bool pressKey();
    void key(pv::InputEvent::Key k, bool down);

    // Checks after every frame.
    void check();
    bool atRest() const;
    void fail(const std::string& why);
    // The match's state line and the live bodies' places.
    std::string matchMark();

    bool recover();
    bool waitFor(const std::function<bool()>& done, int maxFrames, const std::string& what);
    bool clickNode(const std::string& path);
    bool settleOn(std::string_view screen);

    pv::Engine& engine_;
    MonkeyRun run_;
    MonkeyChoices& choices_;
    // Reads null if the controller goes away (a scene change) rather than pointing at freed memory.
    pv::Handle<mainScript> game_;
    int frame_ = 0;
    int restFrames_ = 0;
    int inputs_ = 0;
    std::string failure_;
    std::vector<ReplayEvent> events_;
    std::vector<std::string> defects_;
    std::string replayMark_;
};

void Monkey::send(pv::InputEvent e) {
    ReplayEvent r;
    r.frame = frame_;
    r.input = e;
    r.input.position.y = height() - e.position.y;
    events_.push_back(r);
    engine_.input().queue(e);
}

void Monkey::pointer(pv::InputEvent::Kind kind, pv::Vec2 at) {
    pv::InputEvent e;
    e.kind = kind;
    // Whole pixels, as a window gives them (and as the session file writes them back).
    e.position = {std::round(at.x), std::round(at.y)};
    send(e);
}

void Monkey::tap(pv::Vec2 at) {
    pointer(pv::InputEvent::Kind::Down, at);
    pointer(pv::InputEvent::Kind::Up, at);
}

void Monkey::back() {
    pv::InputEvent e;
    e.kind = pv::InputEvent::Kind::Key;
    e.key = pv::InputEvent::Key::Escape;
    send(e);
}

void Monkey::key(pv::InputEvent::Key k, bool down) {
    pv::InputEvent e;
    e.kind = down ? pv::InputEvent::Kind::Key : pv::InputEvent::Kind::KeyUp;
    e.key = k;
    send(e);
}

bool Monkey::pressKey() {
    using Key = pv::InputEvent::Key;
    constexpr Key kKeys[] = {Key::Up,  Key::Down,    Key::Left,  Key::Right,
                             Key::Tab, Key::BackTab, Key::Enter, Key::Space};
    const Key k = kKeys[choices_.pick(static_cast<int>(std::size(kKeys)))];
    // The one answer that ends the run is left out, as for clicks: the session goes on.
    const bool closeAsked = mainScript::curScreen == screens::kMessageBox &&
                            messageBoxScript::msgConfirmCallback2 == "callbackCloseGame";
    if (closeAsked && (k == Key::Enter || k == Key::Space)) return true;
    key(k, true);
    const int held = k == Key::Space || k == Key::Left || k == Key::Right ? choices_.pick(kMaxHeldFrames) : 0;
    if (!frames(1 + held)) return false;
    key(k, false);
    return step();
}

bool Monkey::step() {
    engine_.frame(pv::kHeadlessFrameStep);
    ++frame_;
    if (failure_.empty() && game_) check();
    return failure_.empty() && !engine_.quitRequested();
}

bool Monkey::frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!step()) return false;
    return true;
}

std::vector<pv::Selectable*> Monkey::visibleControls() {
    std::vector<pv::Selectable*> out;
    pv::UiSystem& ui = engine_.scene()->system<pv::UiSystem>();
    const pv::Node* closeYes = messageBoxScript::msgConfirmCallback2 == "callbackCloseGame"
                                   ? engine_.scene()->find("Canvas/MessageBox/BG/Buttons/Btn2")
                                   : nullptr;
    std::function<void(pv::Node&)> visit = [&](pv::Node& n) {
        if (!n.activeInHierarchy()) return;
        n.forEachComponent<pv::Selectable>([&](pv::Selectable& s) {
            const pv::RectTransform* rect = n.getComponent<pv::RectTransform>();
            if (!rect || !s.isInteractable()) return;
            const pv::Vec2 c = rect->geometry().screenBounds().center();
            if (c.x < 0 || c.y < 0 || c.x >= width() || c.y >= height()) return;
            // Visible means that a press at its centre reaches it, not a box drawn over it.
            if (ui.controlAt(c) != &s) return;
            // The one answer that ends the run is left out: the session goes on.
            if (&n == closeYes) return;
            out.push_back(&s);
        });
        for (size_t i = 0; i < n.childCount(); ++i)
            visit(n.child(i));
    };
    visit(engine_.scene()->root());
    return out;
}

bool Monkey::clickControl() {
    std::vector<pv::Selectable*> controls = visibleControls();
    if (controls.empty()) return false;
    pv::Selectable& s = *controls[static_cast<size_t>(choices_.pick(static_cast<int>(controls.size())))];
    tap(s.node().getComponent<pv::RectTransform>()->geometry().screenBounds().center());
    return step();
}

bool Monkey::swipe() {
    // From the tap strip at the bottom, upward, over a few frames.
    constexpr float kScale = static_cast<float>(kHundredths);
    const float x =
        width() * (kSwipeXFrom + kSwipeXSpan * static_cast<float>(choices_.pick(kHundredths)) / kScale);
    const float y0 =
        height() * (kSwipeYFrom + kSwipeYSpan * static_cast<float>(choices_.pick(kHundredths)) / kScale);
    const float rise =
        height() * (kRiseFrom + kRiseSpan * static_cast<float>(choices_.pick(kHundredths)) / kScale);
    const float drift =
        width() * (static_cast<float>(choices_.pick(kHundredths)) - kDriftCentre) / kDriftPerWidth;
    const int steps = kSwipeStepsFrom + choices_.pick(kSwipeStepsSpan);
    pointer(pv::InputEvent::Kind::Down, {x, y0});
    if (!step()) return false;
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        pointer(pv::InputEvent::Kind::Move, {x + drift * t, y0 + rise * t});
        if (!step()) return false;
    }
    pointer(pv::InputEvent::Kind::Up, {x + drift, y0 + rise});
    return step();
}

bool Monkey::doubleTapBall() {
    const pv::Vec3 s = game().cameraObjCamera->worldToScreenPoint(game().node().position());
    if (s.z <= 0) return true;
    const pv::Vec2 at{s.x, s.y};
    tap(at);
    if (!frames(1 + choices_.pick(kMaxDoubleTapGap))) return false;
    tap(at);
    return step();
}

void Monkey::randomInput() {
    const int kind = choices_.pick(kInputKinds);
    bool ok = true;
    if (kind < kClicksBelow) {
        ok = clickControl() || failure_.empty();
    } else if (kind < kBacksBelow) {
        back();
        ok = step();
    } else if (kind < kSwipesBelow) {
        ok = swipe();
    } else if (kind < kDoubleTapsBelow) {
        ok = doubleTapBall();
    } else if (kind >= kKeysFrom) {
        ok = pressKey();
    } else {
        tap({static_cast<float>(choices_.pick(engine_.screenWidth())),
             static_cast<float>(choices_.pick(engine_.screenHeight()))});
        ok = step();
    }
    ++inputs_;
    if (ok) frames(1 + choices_.pick(kMaxGap));
}

bool Monkey::atRest() const {
    return game_->screenToGoAfterMenuAnim == screens::kNone && game_->whatToDoAfterMenuAnim.empty() &&
           mainScript::btnAnimValue == game_->btnAnimTarget;
}

void Monkey::fail(const std::string& why) {
    if (failure_.empty())
        failure_ = "frame " + std::to_string(frame_) + ", screen " + mainScript::curScreen + ": " + why;
}

std::string Monkey::matchMark() {
    mainScript& g = game();
    const pv::Vec3 ball = g.thisRigidbody->position();
    std::string mark = stateJson(engine_, g);
    for (float v : {ball.x, ball.y, ball.z})
        mark += " " + std::to_string(v);
    for (pv::Node* pin : g.pinsArray)
        mark += " " + std::to_string(pin->position().z);
    return mark;
}

void Monkey::check() {
    if (!defects_.empty()) return fail("defect logged: " + defects_.front());
    mainScript& g = game();
    // Exactly one screen shows, and it is the one the flow believes it is on.
    int shown = 0;
    for (size_t i = 0; i < g.screensObjArray.size(); ++i)
        if (g.screensObjArray[i]->activeSelf()) {
            ++shown;
            if (g.screensNameStringsArray[i] != mainScript::curScreen)
                return fail("screen " + g.screensNameStringsArray[i] + " shows");
        }
    if (shown != 1) return fail(std::to_string(shown) + " screens show");

    // Nothing of the match moves while a replay plays.
    if (g.instantReplayPlaying()) {
        const std::string mark = matchMark();
        if (replayMark_.empty()) replayMark_ = mark;
        if (mark != replayMark_) return fail("the match moved during a replay");
    } else {
        replayMark_.clear();
    }

    restFrames_ = atRest() ? restFrames_ + 1 : 0;
    // Two frames at rest: the action that came with the last change has run too.
    if (restFrames_ < 2) return;
    const std::string& screen = mainScript::curScreen;
    const float scale = engine_.time().timeScale;
    const bool lane = g.levelParentObj->activeSelf();
    if (screen == screens::kPause && (!g.bGamePaused || scale != 0.0f))
        return fail("the pause screen over a running game");
    // A replay holds the match still (time scale 0) without pausing it.
    if (screen == screens::kInGame &&
        (g.bGamePaused || (scale != 1.0f && !mainScript::promoActive && !g.instantReplayPlaying())))
        return fail("play shows while the game is paused");
    if (screen == screens::kMessageBox && g.prevScreen == screens::kMessageBox)
        return fail("the box returns to itself");
    if (screens::isMenu(screen, g.bGamePaused, g.bGameComplete) &&
        (lane || g.bGamePaused || g.aiPlaying || scale != 1.0f))
        return fail(std::string("a menu over a live match (") +
                    (lane            ? "the lane shows"
                     : g.bGamePaused ? "paused"
                     : g.aiPlaying   ? "the computer plays"
                                     : "time scale not 1") +
                    ")");
    if (screen == screens::kInGame && g.aiPlaying && !g.computerTurnUnderway() && !g.shotStarted &&
        !g.bGameComplete && !g.isInvoking(&mainScript::resetBall))
        return fail("the computer's turn is stuck");
    if (screen == screens::kInGame && !g.bBallSelectionActive && !lane && !g.bGameComplete)
        return fail("play without the lane");
}

bool Monkey::waitFor(const std::function<bool()>& done, int maxFrames, const std::string& what) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (!step()) return false;
    }
    if (done()) return true;
    fail("recovery: " + what);
    return false;
}

bool Monkey::settleOn(std::string_view screen) {
    return waitFor([&] { return mainScript::curScreen == screen && restFrames_ >= 2; }, kStepFrames,
                   "never settled on " + std::string(screen));
}

bool Monkey::clickNode(const std::string& path) {
    pv::Node* n = engine_.scene()->find(path);
    if (!n || !n->activeInHierarchy()) {
        fail("recovery: " + path + " is not there");
        return false;
    }
    tap(n->getComponent<pv::RectTransform>()->geometry().screenBounds().center());
    return step();
}

bool Monkey::recover() {
    // Back (or the box's cancel, or OK on the carousel) until the main menu; a match is left
    // through the pause screen's quit question.
    for (int tries = 0; tries < kMaxBacks; ++tries) {
        if (!waitFor([&] { return restFrames_ >= 2; }, kStepFrames, "the screens never came to rest"))
            return false;
        const std::string screen = mainScript::curScreen;
        if (screen == screens::kMainMenu) break;
        bool ok = true;
        if (screen == screens::kBallSelect) {
            ok = clickNode("Canvas/BallSelect/OkBtn");
        } else if (screen == screens::kPause) {
            ok = clickNode("Canvas/Pause/QuitBtn") && settleOn(screens::kMessageBox) &&
                 clickNode("Canvas/MessageBox/BG/Buttons/Btn2");
        } else {
            back();
            ok = step();
        }
        if (!ok) return false;
    }
    if (!settleOn(screens::kMainMenu)) return false;
    if (!clickNode("Canvas/MainMenu/PlayBtn") || !settleOn(screens::kModeSelect)) return false;
    if (!clickNode("Canvas/ModeSelect/SingleBtn") || !settleOn(screens::kEnterName)) return false;
    if (!clickNode("Canvas/EnterName/StartBtn")) return false;
    if (!waitFor(
            [&] {
                return (mainScript::curScreen == screens::kHelp ||
                        mainScript::curScreen == screens::kInGame) &&
                       restFrames_ >= 2;
            },
            kStepFrames, "the game did not start"))
        return false;
    if (mainScript::curScreen == screens::kHelp) {
        tap({width() * 0.5f, height() * 0.5f});
        if (!step() || !settleOn(screens::kInGame)) return false;
    }
    const int thrown = game().throwNumber[0];
    for (int attempt = 0; attempt < kThrowAttempts && game().throwNumber[0] == thrown; ++attempt) {
        pointer(pv::InputEvent::Kind::Down, {width() * 0.5f, height() * kThrowFrom});
        if (!step()) return false;
        for (int i = 1; i <= kThrowMoves; ++i) {
            pointer(pv::InputEvent::Kind::Move,
                    {width() * 0.5f, height() * (kThrowFrom + kThrowStep * static_cast<float>(i))});
            if (!step()) return false;
        }
        pointer(pv::InputEvent::Kind::Up, {width() * 0.5f, height() * 0.5f});
        if (!frames(kThrowWait)) return false;
    }
    return waitFor([&] { return !game().eachShotScoreString[0][0].empty(); }, kBallFrames,
                   "no ball was scored");
}

MonkeyReport Monkey::play() {
    MonkeyReport report;
    pv::setLogSink([this](std::string_view line) {
        for (std::string_view marker : kDefectLines)
            if (line.find(marker) != std::string_view::npos) defects_.emplace_back(line);
    });
    mainScript::resetApplicationState();
    engine_.random().seed(run_.seed);
    engine_.setScreenSize(run_.width, run_.height);
    playOffline(engine_);
    if (!pv::startScene(engine_, "1")) {
        report.failure = "the game scene did not load";
    } else {
        // Frame 0 runs the controller's start-up.
        step();
        pv::Node* ball = engine_.scene()->find("ball");
        game_.reset(ball ? ball->getComponent<mainScript>() : nullptr);
        if (!game_ || !game_->sceneBound()) {
            report.failure = "the game scene has no controller";
        } else {
            while (failure_.empty() && inputs_ < run_.inputs && !choices_.exhausted() &&
                   !engine_.quitRequested())
                randomInput();
            if (failure_.empty() && !engine_.quitRequested()) recover();
            report.failure = failure_;
        }
    }
    pv::setLogSink({});

    ReplayHeader header;
    header.seed = run_.seed;
    header.width = run_.width;
    header.height = run_.height;
    header.version = pv::build::versionString;
    report.session = headerLine(header) + "\n";
    for (const ReplayEvent& e : events_)
        report.session += eventLine(e) + "\n";
    ReplayEvent end;
    end.kind = ReplayEvent::Kind::End;
    end.frame = frame_;
    report.session += eventLine(end) + "\n";
    report.inputs = inputs_;
    report.frames = frame_;
    return report;
}

} // namespace

MonkeyReport runMonkey(pv::Engine& engine, const MonkeyRun& run, MonkeyChoices& choices) {
    return Monkey(engine, run, choices).play();
}

} // namespace pvgame
