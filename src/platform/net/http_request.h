// HttpRequest: one asynchronous GET, of a text body or of a picture decoded to RGBA pixels.
//
//   request = pv::HttpRequest::get(engine, url);      // or getTexture(engine, url)
//   co_await *request;                                // in a routine; resumes on the main thread
//   if (request->isNetworkError() || request->isHttpError()) pv::log(request->error());
//
// The transfer runs on the HttpClient's worker thread. Everything here is read on the main
// thread: the request settles (and a picture is handed over) the first time the main thread
// sees the worker's finished result. A request destroyed before it is done is aborted, so keep
// the shared_ptr (e.g. in a field) while a routine waits on it.
#pragma once

#include "platform/core/routine.h"
#include "platform/image/picture_decode.h"

#include <memory>
#include <string>

namespace pv {

class Engine;
class HttpClient;
struct HttpTransfer;

enum class HttpRequestKind { Text, Texture };

class HttpRequest : public AsyncOperation {
public:
    // Through the engine's HttpClient; without one the request fails at once.
    static std::shared_ptr<HttpRequest> get(Engine& engine, const std::string& url);
    static std::shared_ptr<HttpRequest> getTexture(Engine& engine, const std::string& url);

    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const override;
    // The transfer failed: no connection, TLS, time-out, refused address or redirect, body over
    // its cap, a picture that is not a usable PNG/JPEG, or abort().
    bool isNetworkError() const;
    // The server answered with a status of 400 or more.
    bool isHttpError() const;
    // Empty on success; otherwise one line naming the address and the reason.
    const std::string& error() const;
    // Status of the last response (0 when none arrived).
    long responseCode() const;
    // The response body (also for HTTP errors); empty for pictures.
    const std::string& body() const;
    // The downloaded picture once done without error; width 0 otherwise. The interface makes a
    // texture of it (Texture::fromPicture).
    const DecodedPicture& picture() const;

    const std::string& url() const { return url_; }
    HttpRequestKind kind() const { return kind_; }

    // Stops the transfer; the request is done at once with a network error. Does nothing once
    // the request is done.
    void abort();

    // A request that is already done with a network error (no client, client shut down).
    static std::shared_ptr<HttpRequest> failed(std::string url, HttpRequestKind kind, std::string error);

private:
    friend class HttpClient;
    HttpRequest(std::string url, HttpRequestKind kind);
    void settle() const;

    std::string url_;
    HttpRequestKind kind_;
    mutable std::shared_ptr<HttpTransfer> transfer_; // shared with the worker until settled

    // Main-thread view, filled by settle().
    mutable bool done_ = false;
    mutable bool networkError_ = false;
    mutable bool httpError_ = false;
    mutable long responseCode_ = 0;
    mutable std::string error_;
    mutable std::string body_;
    mutable DecodedPicture picture_;
};

} // namespace pv
