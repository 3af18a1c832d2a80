// Notifications to the host activity: the page name goes to the log first, then the call,
// whose failures never reach the game.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/host_bridge.h"

void mainScript::notifyHost(const char* method, const char* logLine) {
    if (logLine && *logLine) pv::log(logLine);
    if (pv::HostBridge* host = engine().service<pv::HostBridge>()) host->call(method);
}
