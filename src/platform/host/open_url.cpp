// Address check and the opener through a launcher.
#include "platform/host/open_url.h"

#include "platform/core/log.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace pv {

namespace {

constexpr size_t kMaxAddressLength = 2048;

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Letters, digits and the few marks web, store and social addresses need. Narrower than what
// a URI allows: spaces, quotes, '$', '(', ')', ';', '!', '*', backslashes, brackets, braces,
// '|', '^', '`', control and non-ASCII bytes are out; anything else must be percent-encoded.
bool isUriChar(char c) {
    // The cast matters: isalnum is undefined for a negative value, which a non-ASCII byte gives
    // where char is signed.
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    // strchr also matches the NUL that ends its list, so without the first test a zero byte would
    // be accepted.
    return c != '\0' && std::strchr("-._~:/?#@&=+,%", c) != nullptr;
}

// Printable form of an address for the log: anything unusual as \xNN.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200)) {
        unsigned char u = static_cast<unsigned char>(c);
        // The backslash is escaped too, so \x0A in the log stands for a newline byte and not for
        // those four characters in the address.
        if (u >= 0x20 && u < 0x7f && c != '\\') {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

} // namespace

std::string checkURL(std::string_view address) {
    if (address.empty()) return "empty address";
    if (address.size() > kMaxAddressLength) return "address too long";
    size_t colon = address.find(':');
    if (colon == std::string_view::npos) return "no scheme";
    std::string scheme;
    for (char c : address.substr(0, colon))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https" && scheme != "http" && scheme != "market" && scheme != "fb")
        return "scheme '" + printable(scheme) + "' is not allowed";
    for (size_t i = 0; i < address.size(); ++i) {
        char c = address[i];
        if (!isUriChar(c)) return "character not allowed in an address";
        // The length test comes first so neither index overruns: with "%4" at the end, i + 2
        // equals size() and the address is refused.
        if (c == '%' && (i + 2 >= address.size() || !isHex(address[i + 1]) || !isHex(address[i + 2])))
            return "bad percent escape";
    }
    std::string_view rest = address.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "the address must start with " + scheme + "://";
    rest.remove_prefix(2);
    if (rest.empty()) return "nothing after the scheme";
    if ((scheme == "https" || scheme == "http") && (rest[0] == '/' || rest[0] == '?' || rest[0] == '#'))
        return "no host name";
    return {};
}

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter two escapes; each fills
// buf exactly, three characters and the terminator.
std::string percentEncode(std::string_view text) {
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        }
    }
    return out;
}

bool openURL(std::string_view address, const Launcher& launcher) {
    std::string why = checkURL(address);
    if (!why.empty()) {
        log("refused to open '", printable(address), "': ", why);
        return false;
    }
    log("opening ", address);
    if (!launcher) return false;
    // A standard exception from the launcher ends here as false, like a refused address.
    try {
        return launcher({"xdg-open", std::string(address)});
    } catch (const std::exception& e) {
        log("cannot open ", address, ": ", e.what());
        return false;
    }
}

} // namespace pv
