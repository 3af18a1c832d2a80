/*
 * Tests a lowercased copy of the host, without its trailing dots, against reserved endings, but
 * builds the address from the host as given.
 */
#include "services/promo_endpoint.h"

#include "build_settings.h"

#include <algorithm>
#include <array>
#include <cctype>

std::string promoEndpoint(std::string_view host) {
    std::string h(host);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
    while (!h.empty() && h.back() == '.')
        h.pop_back();
    if (h.empty()) return {};
    // Names set aside for documentation and tests: no real server answers them.
    constexpr std::array<std::string_view, 4> kReserved = {"example", "invalid", "test", "localhost"};
    for (std::string_view tld : kReserved) {
        if (h == tld) return {};
        // The dot before the ending makes this a match on the whole last label: "Game.Test." is
        // refused, while "mytest" is kept.
        if (h.size() > tld.size() && h.ends_with(tld) && h[h.size() - tld.size() - 1] == '.') return {};
    }
    return "https://" + std::string(host);
}

std::string buildPromoEndpoint() {
    return promoEndpoint(pv::build::promoHost);
}
