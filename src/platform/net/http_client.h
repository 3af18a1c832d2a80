// HttpClient: the engine service that performs HTTPS GETs. One worker thread drives every
// transfer through the libcurl multi interface; requests and aborts wake it at once.
//
// Safety: https only, for the request and every redirect; peer and host certificates verified;
// at most maxRedirects redirects; connect and total time-outs; bodies capped while they arrive
// (text and pictures separately); pictures checked (PNG/JPEG magic, header size) and decoded on
// the worker, turned into a Texture on the main thread. Destroying the client aborts what is in
// flight and joins the worker.
#pragma once

#include "platform/net/http_request.h"

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace pv {

class Engine;
struct HttpCore;

struct HttpClientDesc {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 20000;
    long maxRedirects = 3;
    size_t maxTextBytes = 64 * 1024;
    size_t maxPictureBytes = 8 * 1024 * 1024;
    int maxPictureSide = 4096;
    // Pictures larger than this on a side are scaled down on arrival (a panel shows no more).
    int fitPictureSide = 1024;
    // A PEM file of extra trusted certificates, added to the system's (empty: system only).
    std::string extraCaFile;
    // Runs that must give the same result offline (headless, pictures, replays) reach only this
    // machine's own servers; any other address fails at once, before a socket is opened.
    bool loopbackOnly = false;
};

// True for an address whose host is this machine (127.x.x.x, [::1], localhost).
bool isLoopbackUrl(const std::string& url);

class HttpClient {
public:
    explicit HttpClient(const HttpClientDesc& desc = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> get(const std::string& url);
    std::shared_ptr<HttpRequest> getTexture(const std::string& url);

    const HttpClientDesc& desc() const { return desc_; }
    // Transfers the worker is running or has queued (for tests and diagnostics).
    size_t activeCount() const;
    // Whether libcurl and the worker have started: at the first request that may go out.
    bool started() const { return started_; }

private:
    std::shared_ptr<HttpRequest> start(const std::string& url, HttpRequestKind kind);
    void startWorker();

    HttpClientDesc desc_;
    std::shared_ptr<HttpCore> core_;
    std::thread worker_;
    bool started_ = false;
};

// Creates the engine's HttpClient (engine.service<HttpClient>()) and returns it.
HttpClient& installHttpClient(Engine& engine, const HttpClientDesc& desc = {});

} // namespace pv
