// Notifications to the host activity: the page name goes to the debug log first, then the call,
// whose failures never reach the game.
#include "match/mainScript.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/host/host_bridge.h"

void mainScript::notifyHost(const char* method, const char* logLine) {
    if (logLine && *logLine) pv::logDebug(logLine);
    if (pv::HostBridge* host = engine().service<pv::HostBridge>()) host->call(method);
}
