// The page's view of the game for tests: the state line that --replay prints (screen, pause,
// time scale, sheet, store), as Module._pinvale_state() (a UTF-8 C string).
#include "cli/replay.h"
#include "match/mainScript.h"
#include "platform/app/web_page.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"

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
