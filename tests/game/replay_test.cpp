// Session files: every malformed line is refused with its reason (and, in a file, its line
// number); what a recording writes reads back as the same events; a replay refuses a click on a
// node it cannot press. Whole flows through the real executable are in tests/replay_tests.cmake.
#include "harness/record.h"
#include "harness/replay.h"
#include "harness/replay_file.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pvgame::ReplayEvent;
using pvgame::ReplayHeader;

// Checks the session format from both ends and then the code that records and plays it. The
// parsers return either a value or an error text, and the refusal tests look for a fragment of
// that text in tables of bad input. The round-trip test writes headers and events and compares
// what is parsed back for equality. The recorder is driven by hand, frame by frame, while
// runReplay is judged by its return code, its two output streams and, in the last test, the store
// it leaves behind.
struct Refused {
    const char* line;
    const char* reason;
};

TEST(ReplayFile, RefusesMalformedEventLines) {
    const Refused cases[] = {
        {"not json", "bad JSON"},
        {"[1, 2]", "expected a JSON object, got array"},
        {R"({"event": "down", "x": 1, "y": 2})", "missing \"frame\""},
        {R"({"frame": -1, "event": "down", "x": 1, "y": 2})",
         "\"frame\" must be a whole number from 0 to 432000"},
        {R"({"frame": 432001, "event": "end"})", "\"frame\" must be a whole number from 0 to 432000"},
        {R"({"frame": 100000000, "event": "end"})", "\"frame\" must be a whole number from 0 to 432000"},
        {R"({"frame": 1, "frame": 2, "event": "end"})", "bad JSON: key \"frame\" given twice in one object"},
        {R"({"frame": 1, "event": "text", "text": "a", "t\u0065xt": "b"})", "key \"text\" given twice"},
        {R"({"frame": 1.5, "event": "end"})", "\"frame\" must be a whole number"},
        {R"({"frame": "3", "event": "end"})", "\"frame\" must be a whole number"},
        {R"({"frame": 1e9, "event": "end"})", "\"frame\" must be a whole number"},
        {R"({"frame": 1})", "missing \"event\""},
        {R"({"frame": 1, "event": "tap"})", "unknown event \"tap\""},
        {R"({"frame": 1, "event": "down", "x": 1})", "missing \"y\""},
        {R"({"frame": 1, "event": "move", "x": "1", "y": 2})", "\"x\" must be a number of window pixels"},
        {R"({"frame": 1, "event": "up", "x": 1, "y": 1e9})", "\"y\" must be a number of window pixels"},
        {R"({"frame": 1, "event": "down", "x": 1, "y": 2, "key": "Escape"})",
         "\"key\" does not belong to a \"down\" event"},
        {R"({"frame": 1, "event": "key"})", "missing \"key\""},
        {R"({"frame": 1, "event": "key", "key": "Shift"})", "unknown key \"Shift\""},
        {R"({"frame": 1, "event": "keyup", "x": 3, "key": "Space"})",
         "\"x\" does not belong to a \"keyup\" event"},
        {R"({"frame": 1, "event": "text", "text": 5})", "\"text\" must be a string, got number"},
        {R"({"frame": 1, "event": "click"})", "missing \"node\""},
        {R"({"frame": 1, "event": "click", "node": ""})", "\"node\" is empty"},
        {R"({"frame": 1, "event": "click", "node": "Canvas/MainMenu/PlayBtn", "x": 1})",
         "\"x\" does not belong to a \"click\" event"},
        {R"({"frame": 1, "event": "end", "fram": 2})", "\"fram\" does not belong to a \"end\" event"},
    };
    for (const Refused& c : cases) {
        auto e = pvgame::parseReplayLine(c.line);
        // The error text exists only on a failed result, so a line that parses must stop the test
        // before error() is read.
        ASSERT_FALSE(e.ok()) << c.line;
        EXPECT_NE(e.error().find(c.reason), std::string::npos) << c.line << "\n  " << e.error();
    }
}

TEST(ReplayFile, RefusesMalformedHeaders) {
    // The seed is a 32-bit unsigned number, and -1 and 4294967296 each lie one step outside its
    // range. The last case shows that the typed groups in prefs share one set of keys: "a" may not
    // be both an int and a string.
    const Refused cases[] = {
        {R"({"frame": 0, "event": "down", "x": 1, "y": 1})", "the first line must be the header"},
        {R"({"size": [540, 960], "version": "1"})", "missing \"seed\""},
        {R"({"seed": -1, "size": [540, 960], "version": "1"})",
         "\"seed\" must be a whole number from 0 to 4294967295"},
        {R"({"seed": 4294967296, "size": [540, 960], "version": "1"})", "\"seed\" must be a whole number"},
        {R"({"seed": 1, "version": "1"})", "missing \"size\""},
        {R"({"seed": 1, "size": [540], "version": "1"})", "\"size\" must be [W, H]"},
        {R"({"seed": 1, "size": "540x960", "version": "1"})", "\"size\" must be [W, H]"},
        {R"({"seed": 1, "size": [10, 960], "version": "1"})", "whole numbers from 16 to 8192"},
        {R"({"seed": 1, "size": [540, 960]})", "missing \"version\""},
        {R"({"seed": 1, "size": [540, 960], "version": 1})", "\"version\" must be a string"},
        {R"({"seed": 1, "size": [540, 960], "version": "1", "seeds": 2})",
         "\"seeds\" does not belong to the header"},
        {R"({"seed": 1, "size": [540, 960], "version": "1", "language": 2})",
         "\"language\" must be a string"},
        {R"({"seed": 1, "size": [540, 960], "version": "1", "prefs": []})", "\"prefs\" must be an object"},
        {R"({"seed": 1, "size": [540, 960], "version": "1", "prefs": {"bool": {}}})",
         "\"bool\" does not belong to \"prefs\""},
        {R"({"seed": 1, "size": [540, 960], "version": "1", "prefs": {"int": {"a": 1.5}}})",
         "\"prefs\".\"int\".\"a\" must be a whole number"},
        {R"({"seed": 1, "size": [540, 960], "version": "1", "prefs": {"int": {"a": 1}, "string": {"a": "x"}}})",
         "key \"a\" is given twice"},
    };
    for (const Refused& c : cases) {
        auto h = pvgame::parseReplayHeader(c.line);
        ASSERT_FALSE(h.ok()) << c.line;
        EXPECT_NE(h.error().find(c.reason), std::string::npos) << c.line << "\n  " << h.error();
    }
}

TEST(ReplayFile, AFileNamesTheLineOfItsFault) {
    const std::string header = R"({"seed": 1, "size": [540, 960], "version": "1"})";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"", "s.jsonl: empty; the first line must be the header"},
        {"\n  \n", "s.jsonl: empty"},
        {header + "\n\n" + R"({"frame": 1, "event": "jump"})", "s.jsonl:3: unknown event \"jump\""},
        {header + "\n" + R"({"frame": 10, "event": "key", "key": "Escape"})" + "\n" +
             R"({"frame": 5, "event": "key", "key": "Escape"})",
         "s.jsonl:3: frame 5 comes after frame 10 (frames never go back)"},
        {header + "\n" + R"({"frame": 10, "event": "end"})" + "\n" + R"({"frame": 10, "event": "end"})",
         "s.jsonl:3: nothing may follow the end line (line 2)"},
        {header + "\n" + std::string(70000, ' '), "s.jsonl:2: longer than 65536 bytes"},
        {header + "\n" + R"({"frame": 2, "event": "end"})" + std::string(1, '\0') + "\n",
         "s.jsonl:2: bad JSON: a NUL byte at line 1"},
        {header + std::string(1, '\0') + R"(,"seed": 7})", "s.jsonl:1: bad JSON: a NUL byte"},
    };
    for (const Case& c : cases) {
        auto f = pvgame::parseReplayText(c.text, "s.jsonl");
        // The printed text is cut to 200 characters so that a failure in the 70000-space case
        // stays readable.
        ASSERT_FALSE(f.ok()) << c.text.substr(0, 200);
        EXPECT_NE(f.error().find(c.message), std::string::npos) << f.error();
    }
    // Blank lines and Windows line ends are not faults.
    auto ok =
        pvgame::parseReplayText(header + "\r\n\r\n" + R"({"frame": 2, "event": "end"})" + "\r\n", "s.jsonl");
    ASSERT_TRUE(ok.ok()) << ok.error();
    ASSERT_EQ(ok->events.size(), 1u);
    // lines runs parallel to events and holds each event's place in the file: header 1, blank 2,
    // end 3.
    EXPECT_EQ(ok->lines[0], 3);
}

// Leaves the event's own kind at its default, which stands for input; click and end events set it
// themselves. The key is not a parameter either, so callers fill it in afterwards.
ReplayEvent inputEvent(int frame, pv::InputEvent::Kind kind, pv::Vec2 at = {}, std::string text = {}) {
    ReplayEvent e;
    e.frame = frame;
    e.input.kind = kind;
    e.input.position = at;
    e.input.text = std::move(text);
    return e;
}

TEST(ReplayFile, WhatARecordingWritesReadsBackTheSame) {
    using Kind = pv::InputEvent::Kind;
    ReplayHeader header;
    // The largest seed the header accepts; it would not survive a trip through a signed 32-bit
    // int.
    header.seed = 4294967295u;
    header.width = 1080;
    header.height = 1920;
    header.version = "1.0.0 \"dev\"";
    header.language = "en";
    // The values are the awkward ones for a text format: JSON has no number for infinity, 0.55f
    // and 1e-30f must come back as exactly the same floats, and the name holds a quote, a
    // backslash, a line break and non-ASCII letters.
    header.prefs = {{"bestScore", 300},
                    {"musicVol", 0.55f},
                    {"odd", -INFINITY},
                    {"playerName0", std::string("玩家1 \"\\\n")},
                    {"tiny", 1e-30f}};
    auto h = pvgame::parseReplayHeader(pvgame::headerLine(header));
    ASSERT_TRUE(h.ok()) << h.error() << "\n" << pvgame::headerLine(header);
    EXPECT_EQ(*h, header);

    // Positions outside the window, such as -12 and 1e5, have to be kept and not clamped. The
    // fractions 0.25 and 959.75 are exact in binary, so a difference would come from the writing.
    // The empty Compose text must come back as an event with empty text, not as a missing field.
    std::vector<ReplayEvent> events = {
        inputEvent(0, Kind::Move, {270, 480}), inputEvent(3, Kind::Down, {0.25f, 959.75f}),
        inputEvent(3, Kind::Up, {-12, 1e5f}), inputEvent(4, Kind::Text, {}, "Bo 玩家\t\"x\""),
        inputEvent(4, Kind::Compose, {}, "")};
    using Key = pv::InputEvent::Key;
    // Eleven keys in three kinds give 33 events, so a key name known to the writer but not to the
    // reader, or the reverse, fails here.
    for (Key key : {Key::Escape, Key::Back, Key::Backspace, Key::Enter, Key::Left, Key::Right, Key::Up,
                    Key::Down, Key::Tab, Key::BackTab, Key::Space}) {
        events.push_back(inputEvent(5, Kind::Key));
        events.back().input.key = key;
        events.push_back(inputEvent(5, Kind::KeyUp));
        events.back().input.key = key;
        events.push_back(inputEvent(5, Kind::KeyLost));
        events.back().input.key = key;
    }
    ReplayEvent click;
    click.frame = 6;
    click.kind = ReplayEvent::Kind::Click;
    click.node = "Canvas/MainMenu/PlayBtn";
    ReplayEvent end;
    // The frame limit itself must be accepted, as the counterpart to the refused value just above
    // it.
    end.frame = pvgame::kMaxReplayFrames;
    end.kind = ReplayEvent::Kind::End;
    events.push_back(click);
    events.push_back(end);
    // Each line is parsed on its own, so the rule that frames never go back plays no part here.
    for (const ReplayEvent& e : events) {
        const std::string line = pvgame::eventLine(e);
        auto back = pvgame::parseReplayLine(line);
        ASSERT_TRUE(back.ok()) << line << ": " << back.error();
        EXPECT_EQ(*back, e) << line;
    }
}

// A scratch file that goes away with the test.
struct ScratchFile {
    std::filesystem::path path;
    explicit ScratchFile(const std::string& text) {
        // mkstemp replaces the X characters in place, so the pattern has to be a writable string;
        // afterwards it holds the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "pv-replay-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        EXPECT_GE(fd, 0);
        // mkstemp has already created the file. Its descriptor is not needed, because the text is
        // written through a stream opened by name.
        if (fd >= 0) close(fd);
        path = pattern;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the constructor returns. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ScratchFile() { std::filesystem::remove(path); }
};

// The assets come from the source tree, so the tests do not depend on the working directory. The
// seed stays at the engine's default, which the recording test expects to find in the header.
pv::EngineDesc headless() {
    pv::EngineDesc d;
    d.headless = true;
    d.assetsDir = PV_SOURCE_DIR "/assets";
    return d;
}

TEST(Recording, WritesFramesFromTheGameSceneInWindowPixelsAndReadsBack) {
    ScratchFile file("");
    pv::Engine engine(headless());
    engine.setScreenSize(540, 960);
    auto recorder = pvgame::InputRecorder::open(file.path.string(), "game", engine);
    ASSERT_TRUE(recorder.ok()) << recorder.error();
    // The test calls the listener's methods itself, in the order frameBegins, inputEvent, then the
    // engine's frame; the frame number of an event comes from the frameBegins before it.
    pv::InputListener& r = **recorder;
    pv::InputEvent press;
    press.kind = pv::InputEvent::Kind::Down;
    press.position = {100, 900}; // the engine's pixels: origin bottom left

    // Frames of another scene (a splash, say) are not part of the session.
    engine.setScene(engine.newScene("splash"));
    // A press in each of these frames would add three events to the file if the recorder did not
    // check the scene.
    for (int i = 0; i < 3; ++i) {
        r.frameBegins(engine);
        r.inputEvent(engine, press);
        engine.frame(pv::kHeadlessFrameStep);
    }
    engine.setScene(engine.newScene("game"));
    // This frame runs without frameBegins, so it is not counted and the first pass of the loop
    // below is frame 0.
    engine.frame(pv::kHeadlessFrameStep);
    for (int frame = 0; frame < 4; ++frame) {
        r.frameBegins(engine);
        if (frame == 2) r.inputEvent(engine, press);
        engine.frame(pv::kHeadlessFrameStep);
    }
    // The loop covered frames 0 to 3. This call opens frame 4, which is the number the end line
    // must carry.
    r.frameBegins(engine);
    r.sessionEnds(engine);

    // The recorder is still alive here, so sessionEnds must already have put everything in the
    // file.
    auto read = pvgame::readReplayFile(file.path);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read->header.width, 540);
    EXPECT_EQ(read->header.height, 960);
    EXPECT_EQ(read->header.seed, headless().seed);
    ASSERT_EQ(read->events.size(), 2u);
    // The engine counts y from the bottom and the session file from the top: 960 - 900 = 60, while
    // x stays 100.
    EXPECT_EQ(read->events[0], inputEvent(2, pv::InputEvent::Kind::Down, {100, 60}));
    EXPECT_EQ(read->events[1].kind, ReplayEvent::Kind::End);
    EXPECT_EQ(read->events[1].frame, 4);
}

TEST(Replay, RefusesAClickItCannotMakeNamingTheLine) {
    const std::string header = R"({"seed": 1, "size": [540, 960], "version": "1"})";
    struct Case {
        const char* event;
        const char* message;
    };
    const Case cases[] = {
        {R"({"frame": 10, "event": "click", "node": "Canvas/MainMenu/NoSuchBtn"})",
         ":3: frame 10: no node \"Canvas/MainMenu/NoSuchBtn\" in the scene"},
        {R"({"frame": 10, "event": "click", "node": "Canvas/Pause/ResumeBtn"})",
         ":3: frame 10: node \"Canvas/Pause/ResumeBtn\" is hidden (not active in hierarchy)"},
        {R"({"frame": 10, "event": "click", "node": "ball"})",
         ":3: frame 10: node \"ball\" is not an interface element"},
    };
    for (const Case& c : cases) {
        ScratchFile file(header + "\n" + R"({"frame": 0, "event": "move", "x": 1, "y": 1})" + "\n" + c.event +
                         "\n");
        // A new engine for each case, so no scene or input is carried over from the session
        // before.
        pv::Engine engine(headless());
        std::ostringstream out, err;
        pvgame::ReplayRun run;
        run.file = file.path.string();
        EXPECT_EQ(pvgame::runReplay(engine, run, out, err), 2) << c.event;
        // The reason belongs on the error stream alone; standard output must stay empty.
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(file.path.string() + c.message), std::string::npos) << err.str();
    }
}

// Files that are no session, or sessions that hold nothing to play: exit 2 with a message, at
// once (a FIFO used to block for ever, /dev/zero to read until memory ran out).
TEST(Replay, RefusesAFileItCannotReadOrPlay) {
    // The process id keeps test runs at the same time apart, since mkfifo fails when the name is
    // already taken.
    const std::string fifo =
        (std::filesystem::temp_directory_path() / ("pv-fifo-" + std::to_string(getpid()))).string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A valid header with no event after it: the file parses, and the refusal comes from having
    // nothing to play.
    ScratchFile headerOnly(R"({"seed": 1, "size": [540, 960], "version": "1"})"
                           "\n");
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/session.jsonl", "/nonexistent/session.jsonl: cannot read the file"},
        {"/dev/zero", "/dev/zero: not a regular file (a character device)"},
        {fifo, fifo + ": not a regular file (a FIFO)"},
        {headerOnly.path.string(),
         headerOnly.path.string() + ": the session holds no events, so there is nothing to play"},
    };
    for (const Case& c : cases) {
        pv::Engine engine(headless());
        std::ostringstream out, err;
        pvgame::ReplayRun run;
        run.file = c.file;
        // Nothing here limits the time, so the kind of file has to be checked before it is opened:
        // opening a FIFO for reading waits for a writer, and none ever comes.
        EXPECT_EQ(pvgame::runReplay(engine, run, out, err), 2) << c.file;
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
    // The FIFO has no ScratchFile to remove it. The loop uses only EXPECT checks, so a failed case
    // still gets this far.
    std::filesystem::remove(fifo);
}

// A replay starts from its session's store: it refuses a data folder that already holds a
// player's values rather than replace them (it used to set totalGamesPlayed back to 0).
TEST(Replay, LeavesAFolderWithAPlayersDataAlone) {
    // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
    char pattern[] = "/tmp/pv-replay-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The store on the next line is a temporary, gone at the end of its statement, so the file is
    // closed before the engine opens it.
    const std::filesystem::path dir = pattern;
    { pv::PrefsStore(dir / "prefs.sqlite").setInt("totalGamesPlayed", 194); }
    // The session asks for totalGamesPlayed 0, so applying its prefs would visibly overwrite the
    // 194 saved above.
    ScratchFile session(
        R"({"seed": 1, "size": [540, 960], "version": "1", "prefs": {"int": {"totalGamesPlayed": 0}}})"
        "\n"
        R"({"frame": 5, "event": "end"})"
        "\n");
    {
        pv::EngineDesc desc = headless();
        desc.dataDir = dir.string();
        // The engine lives in an inner block so that it and its store are gone before the file is
        // opened again below.
        pv::Engine engine(desc);
        // The store must be installed from dataDir before the replay starts, as it is the one the
        // replay looks into for saved data.
        pv::installPrefs(engine);
        std::ostringstream out, err;
        pvgame::ReplayRun run;
        run.file = session.path.string();
        EXPECT_EQ(pvgame::runReplay(engine, run, out, err), 2);
        EXPECT_NE(err.str().find("prefs.sqlite already holds saved data (1 keys)"), std::string::npos)
            << err.str();
    }
    // Read through a new store, so the value comes from the file and not from what the engine held
    // in memory.
    EXPECT_EQ(pv::PrefsStore(dir / "prefs.sqlite").getInt("totalGamesPlayed"), 194);
    std::filesystem::remove_all(dir);
}

} // namespace
