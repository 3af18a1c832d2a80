// HttpClient in the browser: each GET is an emscripten_fetch, whose answer arrives on the main
// loop. The browser verifies certificates; we keep https only, the time-out, the body caps and
// the picture checks (PNG or JPEG, header size first, then the decode).
#include "platform/net/http_client.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_transfer.h"

#include <SDL_image.h>
#include <emscripten/fetch.h>

#include <cstring>

namespace pv {

namespace {

// One per fetch, handed over through userData and deleted in finished(). Its shared pointers and
// its copy of the settings let an answer arrive after the request or the client is gone.
struct InFlight {
    std::shared_ptr<HttpTransfer> transfer;
    std::shared_ptr<HttpCore> core;
    HttpClientDesc desc;
};

HttpOutcome failure(const HttpTransfer& t, const std::string& why) {
    HttpOutcome out;
    out.networkError = true;
    out.error = "GET " + t.url + ": " + why;
    return out;
}

// The order of the checks decides the report: an abort hides whatever arrived, and the cap applies
// before the status is looked at, so it covers error pages too. With the default text cap of
// 65536, a body of 65536 bytes passes and one of 65537 fails.
HttpOutcome outcomeOf(const HttpTransfer& t, const emscripten_fetch_t& f, const HttpClientDesc& desc) {
    const size_t cap = t.kind == HttpRequestKind::Texture ? desc.maxPictureBytes : desc.maxTextBytes;
    if (t.abortRequested.load(std::memory_order_acquire)) return failure(t, "aborted");
    if (f.status == 0) return failure(t, "network error");
    if (f.numBytes > cap) return failure(t, "body larger than " + std::to_string(cap) + " bytes");
    HttpOutcome out;
    out.responseCode = f.status;
    std::string body(f.data ? f.data : "", static_cast<size_t>(f.numBytes));
    // A 404 keeps its body and sets httpError, not networkError. For a picture request this also
    // keeps an error page away from the decoder.
    if (f.status >= 400) {
        out.httpError = true;
        out.error = "GET " + t.url + ": HTTP " + std::to_string(f.status);
        out.body = std::move(body);
    } else if (t.kind == HttpRequestKind::Texture) {
        auto picture =
            decodePicture(reinterpret_cast<const uint8_t*>(body.data()), body.size(), desc.maxPictureSide);
        if (!picture) return failure(t, picture.error());
        out.picture = std::move(*picture);
        out.responseCode = f.status;
    } else {
        out.body = std::move(body);
    }
    return out;
}

void finished(emscripten_fetch_t* fetch) {
    auto* flight = static_cast<InFlight*>(fetch->userData);
    HttpTransfer& t = *flight->transfer;
    // The outcome must be complete before the flag below is stored, since settle() reads it as
    // soon as it sees the flag.
    t.outcome = outcomeOf(t, *fetch, flight->desc);
    t.finished.store(true, std::memory_order_release);
    flight->core->active.fetch_sub(1);
    // The body was copied or decoded in outcomeOf(), so the fetch and its buffer can go. The
    // flight goes last because t refers to the transfer it holds.
    emscripten_fetch_close(fetch);
    delete flight;
}

} // namespace

HttpClient::HttpClient(const HttpClientDesc& desc) : desc_(desc), core_(std::make_shared<HttpCore>()) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

HttpClient::~HttpClient() {
    // Answers still on their way find their transfer marked and are dropped with it.
    core_->stopping = true;
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url) {
    return start(url, HttpRequestKind::Text);
}
std::shared_ptr<HttpRequest> HttpClient::getTexture(const std::string& url) {
    return start(url, HttpRequestKind::Texture);
}

std::shared_ptr<HttpRequest> HttpClient::start(const std::string& url, HttpRequestKind kind) {
    started_ = true;
    if (core_->stopping) return HttpRequest::failed(url, kind, "GET " + url + ": HTTP client shut down");
    if (url.rfind("https://", 0) != 0)
        return HttpRequest::failed(url, kind, "GET " + url + ": only https addresses are fetched");
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->url = url;
    transfer->kind = kind;
    // An abort reaches wake() through this, but multi stays null here, so just the flag counts:
    // outcomeOf() reads it when the answer comes.
    transfer->core = core_;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(desc_.totalTimeoutMs);
    attr.userData = new InFlight{transfer, core_, desc_};
    // One handler serves both callbacks, as outcomeOf() tells the cases apart by status.
    attr.onsuccess = finished;
    attr.onerror = finished;
    // Counted before the fetch starts, so the decrement in finished() cannot come first and wrap
    // the unsigned count below zero.
    core_->active.fetch_add(1);
    emscripten_fetch(&attr, url.c_str());

    std::shared_ptr<HttpRequest> request(new HttpRequest(url, kind));
    request->transfer_ = std::move(transfer);
    return request;
}

size_t HttpClient::activeCount() const {
    // An aborted transfer still counts until its callback has run.
    return core_->active.load();
}

HttpClient& installHttpClient(Engine& engine, const HttpClientDesc& desc) {
    return engine.setService(std::make_unique<HttpClient>(desc));
}

} // namespace pv
