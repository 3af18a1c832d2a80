// The page's view of the game for tests: the state line that --replay prints (screen, pause,
// time scale, sheet, store), as Module._pinvale_state() (a UTF-8 C string), and where a control
// is on the canvas, as Module._pinvale_node_centre(path) ("x y" in canvas pixels from the top
// left, or "" for a node that is missing or hidden), and the balls the ball log holds, as
// Module._pinvale_ball_log_rows() (-1 before the game runs).
#include "harness/replay.h"
#include "match/mainScript.h"
#include "platform/app/web_page.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "records/ball_log.h"

#include <emscripten.h>

#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char* pinvale_state() {
    static std::string line;
    line = "{}";
    pv::Engine* engine = pv::webRunningEngine();
    pv::Scene* scene = engine ? engine->scene() : nullptr;
    pv::Node* ball = scene ? scene->find("ball") : nullptr;
    if (mainScript* game = ball ? ball->getComponent<mainScript>() : nullptr)
        line = pvgame::stateJson(*engine, *game);
    return line.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* pinvale_node_centre(const char* path) {
    static std::string at;
    at.clear();
    pv::Engine* engine = pv::webRunningEngine();
    if (!engine || !path) return at.c_str();
    if (auto c = pvgame::nodeCentre(*engine, path))
        at = std::to_string(c->x) + " " + std::to_string(static_cast<float>(engine->screenHeight()) - c->y);
    return at.c_str();
}

// Where the page writes a node path for pinvale_node_centre (UTF-8, NUL-terminated).
extern "C" EMSCRIPTEN_KEEPALIVE char* pinvale_path_buffer() {
    static char buffer[512];
    return buffer;
}

extern "C" EMSCRIPTEN_KEEPALIVE int pinvale_ball_log_rows() {
    pv::Engine* engine = pv::webRunningEngine();
    return engine ? static_cast<int>(records::ballLogOf(*engine).rows().size()) : -1;
}
