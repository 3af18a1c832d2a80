// Where the promotion panel asks, from the build's host setting. A build without a real host
// (none given, or a reserved placeholder name that can never resolve) gets no endpoint, and the
// panel then sends nothing at all.
#pragma once

#include <string>
#include <string_view>

// "https://" + host, or "" when host is empty or ends in .example, .invalid, .test or .localhost.
std::string promoEndpoint(std::string_view host);

// The endpoint of this build.
std::string buildPromoEndpoint();
