// State shared between an HttpRequest (main thread) and the HttpClient's worker. The worker
// writes the outcome, then publishes `finished` with release order; the main thread reads the
// outcome only after seeing `finished`. Aborts travel the other way through `abortRequested`.
#pragma once

#include "platform/image/picture_decode.h"
#include "platform/net/http_request.h"

#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pv {

struct HttpOutcome {
    bool networkError = false;
    bool httpError = false;
    long responseCode = 0;
    std::string error;
    std::string body;
    DecodedPicture picture;
};

struct HttpCore {
    std::mutex mutex;
    std::vector<std::shared_ptr<HttpTransfer>> queue; // submitted, not yet picked up
    CURLM* multi = nullptr;                           // null before start and after shutdown
    bool stopping = false;
    std::atomic<size_t> active{0};

    // Interrupts the worker's wait so it looks at the queue and the abort flags.
    void wake() {
        std::lock_guard lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }
};

struct HttpTransfer {
    std::string url;
    HttpRequestKind kind = HttpRequestKind::Text;
    std::weak_ptr<HttpCore> core;
    std::atomic<bool> abortRequested{false};
    std::atomic<bool> finished{false};
    HttpOutcome outcome; // written by the worker before `finished`

    void requestAbort() {
        abortRequested.store(true, std::memory_order_release);
        if (auto c = core.lock()) c->wake();
    }
};

} // namespace pv
