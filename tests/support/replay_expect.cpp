// replay_expect EXPECTED -- PROGRAM ARGS...: runs the program twice, passes when both runs exit 0
// with the same output byte for byte and the last line of that output (a JSON object, such as
// the state line of --replay) holds EXPECTED, a JSON object. "Holds": every member of an
// expected object is in the actual one with a value that holds it; arrays hold element by
// element and have the same length; other values are equal, except that an expected string
// "re:PATTERN" holds any string that matches the regular expression PATTERN as a whole.
#include "platform/json/json_file.h"

#include <cstdio>
#include <iostream>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Output {
    int code = -1;
    std::string text;
};

Output run(const std::vector<char*>& argv) {
    Output o;
    int fds[2];
    if (pipe(fds) != 0) return o;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        std::perror(argv[0]);
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        o.text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return o;
}

std::string show(const pv::Value& v) {
    if (v.isString()) return "\"" + v.asString() + "\"";
    if (v.isNumber()) return std::to_string(v.asNumber());
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return v.kindName();
}

void compare(const pv::Value& expected, const pv::Value& actual, const std::string& path,
             std::vector<std::string>& faults) {
    if (expected.isObject()) {
        if (!actual.isObject()) return faults.push_back(path + ": expected an object, got " + show(actual));
        for (const auto& [key, value] : expected.asObject()) {
            const pv::Value* got = actual.find(key);
            if (!got)
                faults.push_back(path + "." + key + ": missing");
            else
                compare(value, *got, path + "." + key, faults);
        }
    } else if (expected.isArray()) {
        if (!actual.isArray() || actual.asArray().size() != expected.asArray().size())
            return faults.push_back(
                path + ": expected an array of " + std::to_string(expected.asArray().size()) + ", got " +
                (actual.isArray() ? std::to_string(actual.asArray().size()) : show(actual)));
        for (size_t i = 0; i < expected.asArray().size(); ++i)
            compare(expected.asArray()[i], actual.asArray()[i], path + "[" + std::to_string(i) + "]", faults);
    } else if (expected.isString() && expected.asString().rfind("re:", 0) == 0) {
        if (!actual.isString() ||
            !std::regex_match(actual.asString(), std::regex(expected.asString().substr(3))))
            faults.push_back(path + ": expected a match of /" + expected.asString().substr(3) + "/, got " +
                             show(actual));
    } else if (!(expected == actual)) {
        faults.push_back(path + ": expected " + show(expected) + ", got " + show(actual));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[2]) != "--") {
        std::cerr << "usage: replay_expect EXPECTED_JSON -- PROGRAM ARGS...\n";
        return 2;
    }
    auto expected = pv::parseJsonText(argv[1], "expected");
    if (!expected || !expected->isObject()) {
        std::cerr << "replay_expect: the expectation must be a JSON object: " << expected.error() << "\n";
        return 2;
    }
    std::vector<char*> command(argv + 3, argv + argc);
    command.push_back(nullptr);
    const Output first = run(command), second = run(command);
    std::cout << first.text;
    if (first.code != 0 || second.code != 0) {
        std::cerr << "replay_expect: exit codes " << first.code << " and " << second.code << ", expected 0\n";
        return 1;
    }
    if (first.text != second.text) {
        std::cerr << "replay_expect: two runs of the same command printed different output:\n" << second.text;
        return 1;
    }
    std::string last = first.text;
    while (!last.empty() && last.back() == '\n')
        last.pop_back();
    last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
    auto actual = pv::parseJsonText(last, "output");
    if (!actual) {
        std::cerr << "replay_expect: the last line is not JSON: " << actual.error() << "\n";
        return 1;
    }
    std::vector<std::string> faults;
    compare(*expected, *actual, "state", faults);
    for (const std::string& f : faults)
        std::cerr << "replay_expect: " << f << "\n";
    return faults.empty() ? 0 : 1;
}
