// The browser build fetches through emscripten_fetch (net/web_http_client.cpp), not libcurl.
// The transfer state shared with HttpRequest names libcurl's multi handle and its wake-up; in
// the browser there is no handle and nothing to wake.
#pragma once

typedef void CURLM;

static inline int curl_multi_wakeup(CURLM*) {
    return 0;
}
