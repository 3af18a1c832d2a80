// HttpRequest: the main-thread side of a transfer. See http_transfer.h for the hand-over.
#include "platform/net/http_request.h"

#include "platform/core/engine.h"
#include "platform/net/http_client.h"
#include "platform/net/http_transfer.h"

namespace pv {

HttpRequest::HttpRequest(std::string url, HttpRequestKind kind) : url_(std::move(url)), kind_(kind) {}

HttpRequest::~HttpRequest() {
    // Once settle() or abort() has dropped transfer_ there is nothing left to stop, and a finished
    // transfer needs no wake-up.
    if (transfer_ && !transfer_->finished.load(std::memory_order_acquire)) transfer_->requestAbort();
}

std::shared_ptr<HttpRequest> HttpRequest::get(Engine& engine, const std::string& url) {
    if (auto* client = engine.service<HttpClient>()) return client->get(url);
    return failed(url, HttpRequestKind::Text, "GET " + url + ": no HTTP client in this run");
}

std::shared_ptr<HttpRequest> HttpRequest::getTexture(Engine& engine, const std::string& url) {
    if (auto* client = engine.service<HttpClient>()) return client->getTexture(url);
    return failed(url, HttpRequestKind::Texture, "GET " + url + ": no HTTP client in this run");
}

std::shared_ptr<HttpRequest> HttpRequest::failed(std::string url, HttpRequestKind kind, std::string error) {
    // The constructor is private, so std::make_shared could not call it. With transfer_ left null,
    // settle() returns early and the error set below stays.
    std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(url), kind));
    r->done_ = true;
    r->networkError_ = true;
    r->error_ = std::move(error);
    return r;
}

// Const, because the getters call it; the fields it fills are mutable. The acquire load pairs with
// the release store made after the outcome is written, so the outcome can be read here without a
// lock.
void HttpRequest::settle() const {
    if (done_ || !transfer_ || !transfer_->finished.load(std::memory_order_acquire)) return;
    HttpOutcome& out = transfer_->outcome;
    networkError_ = out.networkError;
    httpError_ = out.httpError;
    responseCode_ = out.responseCode;
    error_ = std::move(out.error);
    body_ = std::move(out.body);
    if (kind_ == HttpRequestKind::Texture && !networkError_ && !httpError_ && out.picture.width > 0)
        picture_ = std::move(out.picture);
    out.picture = {};
    // The strings above were moved out, so a second pass would overwrite the results with emptied
    // ones. Dropping transfer_ and setting done_ prevents that.
    transfer_.reset();
    done_ = true;
}

bool HttpRequest::isDone() const {
    settle();
    return done_;
}
bool HttpRequest::isNetworkError() const {
    settle();
    return networkError_;
}
bool HttpRequest::isHttpError() const {
    settle();
    return httpError_;
}
const std::string& HttpRequest::error() const {
    settle();
    return error_;
}
long HttpRequest::responseCode() const {
    settle();
    return responseCode_;
}
const std::string& HttpRequest::body() const {
    settle();
    return body_;
}
const DecodedPicture& HttpRequest::picture() const {
    settle();
    return picture_;
}

void HttpRequest::abort() {
    // A result that has already arrived wins: it is taken over here and the abort then does
    // nothing.
    settle();
    if (done_) return;
    transfer_->requestAbort();
    // From here a late outcome cannot reach this request, so the error set below is final.
    transfer_.reset();
    done_ = true;
    networkError_ = true;
    error_ = "GET " + url_ + ": aborted";
}

} // namespace pv
