// Opening a web, store or social address in the system. Only the schemes the game uses are
// accepted (https, http, market, fb), the whole address is checked, and the opener is started
// with an argument vector, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

// Starts a program with these arguments (argv[0] is looked up on PATH); false when it could not
// be started.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

// Empty when the address may be opened; otherwise why it may not.
std::string checkURL(std::string_view address);

// Percent-encodes everything outside the unreserved URI characters, for query values such as a
// publisher name with spaces.
std::string percentEncode(std::string_view text);

// Starts argv detached from the game (own session, stdin from /dev/null) and reaps it when it
// ends, so no zombie is left. Returns the child's process id, or -1 with a log line.
int spawnDetached(const std::vector<std::string>& argv);

// The launcher used by the desktop build: spawnDetached.
bool launchDetached(const std::vector<std::string>& argv);

// Checks the address, logs, and runs {"xdg-open", address} through the launcher. False (with a
// log line) when the address is refused or the opener cannot be started.
bool openURL(std::string_view address, const Launcher& launcher = launchDetached);

} // namespace pv
