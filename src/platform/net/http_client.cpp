// HttpClient and its worker. The worker owns every easy handle; the main thread only queues
// transfers, raises abort flags and wakes the worker (curl_multi_wakeup is thread-safe).
#include "platform/net/http_client.h"

#include "build_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_transfer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <mutex>

namespace pv {

namespace {

// One transfer in progress. libcurl is given pointers to this object and to its errorBuffer, so it
// must stay at one address until its easy handle is cleaned up; hence the unique_ptr in active_.
struct Active {
    std::shared_ptr<HttpTransfer> transfer;
    CURL* easy = nullptr;
    size_t cap = 0;
    bool overCap = false;
    std::string data;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Caps the body as it arrives: a server that sends no length cannot make us buffer more.
size_t onWrite(char* ptr, size_t size, size_t count, void* user) {
    auto* a = static_cast<Active*>(user);
    size_t bytes = size * count;
    // Returning 0 for a non-empty chunk makes libcurl fail the transfer with a write error.
    // outcomeOf() therefore checks the abort flag and overCap before the result code, to report
    // the real reason.
    if (a->transfer->abortRequested.load(std::memory_order_acquire)) return 0;
    // data never grows beyond cap, so the subtraction cannot wrap, whereas adding the sizes might.
    // With a cap of 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused whole.
    if (bytes > a->cap - a->data.size()) {
        a->overCap = true;
        return 0;
    }
    a->data.append(ptr, bytes);
    return bytes;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How the extra CA file joins the system's certificates. When libcurl has a hashed certificate
// folder, the file is simply the CA file next to it (looked up lazily, cheap per connection);
// otherwise the system bundle and the file are joined into one in-memory bundle.
struct CaSetup {
    // At most one of the two is filled; with both empty, libcurl keeps its default certificates.
    std::string file;
    std::string bundle;
};

CaSetup setUpCa(const std::string& extraCaFile) {
    if (extraCaFile.empty()) return {};
    std::string extra = readWholeFile(extraCaFile);
    if (extra.empty()) {
        log("http: cannot read the extra CA file '", extraCaFile, "'; using the system certificates only");
        return {};
    }
    CaSetup ca;
    // The probe handle makes no request; it only reports the certificate paths libcurl uses by
    // default. If it cannot be created, the result stays empty and the extra file is not used.
    if (CURL* probe = curl_easy_init()) {
        char* defaultFile = nullptr;
        char* defaultDir = nullptr;
        curl_easy_getinfo(probe, CURLINFO_CAINFO, &defaultFile);
        curl_easy_getinfo(probe, CURLINFO_CAPATH, &defaultDir);
        // Setting a CA file replaces libcurl's default file but leaves the folder setting alone,
        // so the system's certificates still count.
        if (defaultDir && *defaultDir) {
            ca.file = extraCaFile;
        } else {
            if (defaultFile) ca.bundle = readWholeFile(defaultFile);
            // The newline keeps two PEM blocks apart when the system bundle does not end with one.
            ca.bundle += "\n" + extra;
        }
        curl_easy_cleanup(probe);
    }
    return ca;
}

// The loop behind the worker thread. A transfer goes from the shared queue to add(), is driven by
// curl_multi_perform, and leaves through finish(), which publishes its outcome. Transfers that
// never start are published directly, so each one taken from the queue gets an outcome.
class Worker {
public:
    Worker(HttpCore& core, const HttpClientDesc& desc, CaSetup ca)
        : core_(core), desc_(desc), ca_(std::move(ca)), multi_(core.multi) {}

    void run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpTransfer>> incoming;
            bool stop;
            {
                // The queue and the stop flag are read under one lock. start() refuses new
                // transfers once stopping is set, so nothing can join the queue after the pass
                // that sees the flag. The slower set-up runs without the lock.
                std::lock_guard lock(core_.mutex);
                incoming.swap(core_.queue);
                stop = core_.stopping;
            }
            if (stop) {
                for (auto& t : incoming)
                    publishFailure(*t, "HTTP client shut down");
                break;
            }
            for (auto& t : incoming)
                add(std::move(t));
            // Runs after the new transfers are added and before libcurl drives them, so one
            // aborted while still queued ends here without connecting.
            dropAborted();
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Active* a = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &a);
                // The result is passed by value because complete() removes the handle, after which
                // msg is no longer valid.
                complete(*a, msg->data.result);
            }
            // Sleeps until there is network activity, a wakeup, or a second has passed. A wakeup
            // sent before the poll begins is remembered and ends it at once, so a request queued
            // during this pass does not wait.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // finish() erases the entry, so the loop shrinks active_ from the back until it is empty.
        while (!active_.empty())
            finish(*active_.back(), failure(*active_.back()->transfer, "HTTP client shut down"));
        {
            // The shared pointer is cleared under the lock before the handle is freed. Other
            // threads test it and call curl_multi_wakeup under the same lock, so they cannot reach
            // a freed handle.
            std::lock_guard lock(core_.mutex);
            core_.multi = nullptr;
        }
        curl_multi_cleanup(multi_);
    }

private:
    static HttpOutcome failure(const HttpTransfer& t, const std::string& reason) {
        HttpOutcome out;
        out.networkError = true;
        out.error = "GET " + t.url + ": " + reason;
        return out;
    }

    void publish(HttpTransfer& t, HttpOutcome out) {
        // The outcome is written before the release store, so a thread that sees finished through
        // an acquire load also sees the whole outcome. It must not be changed after that. The
        // count drops last and balances the increment in start().
        t.outcome = std::move(out);
        t.finished.store(true, std::memory_order_release);
        core_.active.fetch_sub(1);
    }
    void publishFailure(HttpTransfer& t, const std::string& reason) { publish(t, failure(t, reason)); }

    void add(std::shared_ptr<HttpTransfer> t) {
        auto a = std::make_unique<Active>();
        a->transfer = std::move(t);
        a->cap = a->transfer->kind == HttpRequestKind::Texture ? desc_.maxPictureBytes : desc_.maxTextBytes;
        a->easy = curl_easy_init();
        if (!a->easy) {
            publishFailure(*a->transfer, "cannot create a transfer");
            return;
        }
        // Only transfers whose handle has joined multi_ enter active_, which finish() relies on
        // when it removes the handle. On failure the handle is freed here and the Active goes when
        // the function returns.
        if (!configure(*a) || curl_multi_add_handle(multi_, a->easy) != CURLM_OK) {
            curl_easy_cleanup(a->easy);
            publishFailure(*a->transfer, "cannot set up the transfer");
            return;
        }
        active_.push_back(std::move(a));
    }

    bool configure(Active& a) {
        CURL* e = a.easy;
        bool ok = true;
        // Once an option is refused, ok stays false and add() drops the transfer. A libcurl that
        // cannot apply the https limit or the certificate checks therefore never runs the request
        // without them.
        auto set = [&](CURLcode rc) { ok = ok && rc == CURLE_OK; };
        set(curl_easy_setopt(e, CURLOPT_URL, a.transfer->url.c_str()));
        set(curl_easy_setopt(e, CURLOPT_PRIVATE, &a));
        set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite));
        set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &a));
        set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a.errorBuffer));
        set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        // An abort or shutdown does not wait for a name lookup that hangs.
        set(curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L));
        set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
        set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https"));
        set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https"));
        set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
        set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, desc_.maxRedirects));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        set(curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)));
        set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, desc_.connectTimeoutMs));
        set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, desc_.totalTimeoutMs));
        // Stops bodies that announce their size early; onWrite stops the rest.
        set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(a.cap)));
        // Loopback never goes through a proxy from the environment.
        set(curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1"));
        set(curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent_.c_str()));
        if (!ca_.file.empty()) set(curl_easy_setopt(e, CURLOPT_CAINFO, ca_.file.c_str()));
        // CURL_BLOB_NOCOPY makes libcurl read straight from ca_.bundle. The string must stay
        // unchanged while handles exist, which holds because run() cleans up its handles before
        // the Worker goes away.
        if (!ca_.bundle.empty()) {
            curl_blob blob{ca_.bundle.data(), ca_.bundle.size(), CURL_BLOB_NOCOPY};
            set(curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob));
        }
        return ok;
    }

    void dropAborted() {
        // The index moves on only when the entry stays; finish() erases the current one and the
        // next slides into its place.
        for (size_t i = 0; i < active_.size();) {
            Active& a = *active_[i];
            if (a.transfer->abortRequested.load(std::memory_order_acquire)) {
                finish(a, failure(*a.transfer, "aborted"));
            } else {
                ++i;
            }
        }
    }

    // Decoding or copying may throw, for example when memory runs out. An exception leaving the
    // thread would end the program, so it becomes a failed outcome and the request still finishes.
    void complete(Active& a, CURLcode rc) {
        HttpOutcome out;
        try {
            out = outcomeOf(a, rc);
        } catch (const std::exception& ex) {
            out = failure(*a.transfer, std::string("failed: ") + ex.what());
        }
        finish(a, std::move(out));
    }

    HttpOutcome outcomeOf(Active& a, CURLcode rc) {
        const HttpTransfer& t = *a.transfer;
        long code = 0;
        curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &code);
        HttpOutcome out;
        // The order of the cases matters: an abort or an exceeded cap usually shows up as a plain
        // write error in rc, so both are tested first.
        if (t.abortRequested.load(std::memory_order_acquire)) {
            out = failure(t, "aborted");
        } else if (a.overCap || rc == CURLE_FILESIZE_EXCEEDED) {
            out = failure(t, "body larger than " + std::to_string(a.cap) + " bytes");
        } else if (rc != CURLE_OK) {
            // libcurl does not fill the error buffer for every failure; the general text for the
            // code stands in when it is empty.
            out = failure(t, a.errorBuffer[0] ? std::string(a.errorBuffer)
                                              : std::string(curl_easy_strerror(rc)));
        } else if (code >= 400) {
            // An answer such as 404 is an HTTP error, not a network error, and keeps its body so
            // the caller can read what the server said.
            out.httpError = true;
            out.error = "GET " + t.url + ": HTTP " + std::to_string(code);
            out.body = std::move(a.data);
        } else if (t.kind == HttpRequestKind::Texture) {
            // Decoding and shrinking happen on the worker thread, which spares the main thread
            // that work.
            auto picture = decodePicture(reinterpret_cast<const uint8_t*>(a.data.data()), a.data.size(),
                                         desc_.maxPictureSide);
            if (picture) {
                shrinkToFit(*picture, desc_.fitPictureSide);
                out.picture = std::move(*picture);
            } else {
                out = failure(t, picture.error());
            }
        } else {
            out.body = std::move(a.data);
        }
        // Set after the branches, because failure() replaces the whole outcome. A picture that
        // cannot be decoded still carries its 200; the code is 0 when no response came.
        out.responseCode = code;
        return out;
    }

    // Ends a transfer: the handle leaves multi_ before it is freed, and the shared transfer is
    // moved out before the erase destroys a. The reference is dead once this returns, so callers
    // must not use it again.
    void finish(Active& a, HttpOutcome out) {
        curl_multi_remove_handle(multi_, a.easy);
        curl_easy_cleanup(a.easy);
        std::shared_ptr<HttpTransfer> t = std::move(a.transfer);
        for (size_t i = 0; i < active_.size(); ++i) {
            if (active_[i].get() == &a) {
                active_.erase(active_.begin() + long(i));
                break;
            }
        }
        publish(*t, std::move(out));
    }

    HttpCore& core_;
    HttpClientDesc desc_;
    CaSetup ca_;
    std::string userAgent_ = std::string("pinvale3d/") + build::versionString;
    // The worker's own copy of the handle, usable without the lock; core_.multi is the copy other
    // threads check.
    CURLM* multi_;
    std::vector<std::unique_ptr<Active>> active_;
};

void initDecodersOnce() {
    static std::once_flag once;
    // The decoders' set-up is not meant to race with the worker's first decode.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

void initCurlOnce() {
    // The flag is shared by the whole process, so several clients still set libcurl up once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpClient::HttpClient(const HttpClientDesc& desc) : desc_(desc), core_(std::make_shared<HttpCore>()) {
    initDecodersOnce();
}

// libcurl, its TLS library and the worker start with the first request: started, they hold some
// megabytes that a run which asks for nothing (pictures, bots, a game played offline) never uses.
void HttpClient::startWorker() {
    if (started_) return;
    // Set before anything can fail, so a failed start is not tried again; stopping then makes
    // later requests fail at once.
    started_ = true;
    initCurlOnce();
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard lock(core_->mutex);
        core_->multi = multi;
        if (!multi) {
            log("http: cannot start libcurl; every request will fail");
            core_->stopping = true;
            return;
        }
    }
    // The thread shares ownership of the core and takes copies of the settings, so it holds no
    // pointer to the HttpClient. The certificate set-up runs in the capture, on the calling
    // thread, before the worker exists.
    worker_ = std::thread([core = core_, desc = desc_, ca = setUpCa(desc_.extraCaFile)]() mutable {
        Worker(*core, desc, std::move(ca)).run();
        // SDL keeps per-thread error text for the decoder; this thread is not SDL's, so free it.
        SDL_TLSCleanup();
    });
}

HttpClient::~HttpClient() {
    {
        // The lock is released before the join because the worker needs it to see the stop flag
        // and to clear multi. The join then waits until the remaining transfers have been
        // published as failed; if no request ever started the worker, there is nothing to join.
        std::lock_guard lock(core_->mutex);
        core_->stopping = true;
        if (core_->multi) curl_multi_wakeup(core_->multi);
    }
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url) {
    return start(url, HttpRequestKind::Text);
}
std::shared_ptr<HttpRequest> HttpClient::getTexture(const std::string& url) {
    return start(url, HttpRequestKind::Texture);
}

bool isLoopbackUrl(const std::string& url) {
    size_t begin = url.find("://");
    if (begin == std::string::npos) return false;
    begin += 3;
    size_t end = url.find_first_of("/?#", begin);
    std::string authority = url.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (authority.find('@') != std::string::npos) return false; // user info hides the real host
    std::string host;
    // An IPv6 host contains colons, so it is taken up to its closing bracket rather than cut at
    // the first colon like a host with a port.
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    for (char& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    int parts = 0, value = -1;
    // Runs one step past the end so that the last part is closed like the others. A value of -1
    // means no digit yet, which refuses empty parts as in "127..1".
    for (size_t i = 0; i <= host.size(); ++i) {
        if (i == host.size() || host[i] == '.') {
            if (value < 0 || value > 255) return false;
            ++parts;
            value = -1;
        } else if (std::isdigit(static_cast<unsigned char>(host[i]))) {
            value = (value < 0 ? 0 : value * 10) + (host[i] - '0');
            // Checked after each digit, so a long run of digits is refused before value can
            // overflow.
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    // Short forms such as "127.1" have too few parts and are refused; names like "127.example"
    // already failed at their first letter.
    return parts == 4 && host.starts_with("127.");
}

std::shared_ptr<HttpRequest> HttpClient::start(const std::string& url, HttpRequestKind kind) {
    // Refused before startWorker(), so an offline run does not start libcurl or the thread for
    // such a request.
    if (desc_.loopbackOnly && !isLoopbackUrl(url))
        return HttpRequest::failed(url, kind, "GET " + url + ": this run stays offline");
    startWorker();
    auto transfer = std::make_shared<HttpTransfer>();
    transfer->url = url;
    transfer->kind = kind;
    transfer->core = core_;
    {
        // The check, the push and the wakeup share one lock with the worker's shutdown, so a
        // transfer is either refused here or taken by the worker. The count rises before the lock
        // is released, so the worker cannot lower it first.
        std::lock_guard lock(core_->mutex);
        if (core_->stopping || !core_->multi)
            return HttpRequest::failed(url, kind, "GET " + url + ": HTTP client shut down");
        core_->queue.push_back(transfer);
        core_->active.fetch_add(1);
        curl_multi_wakeup(core_->multi);
    }
    std::shared_ptr<HttpRequest> request(new HttpRequest(url, kind));
    request->transfer_ = std::move(transfer);
    return request;
}

size_t HttpClient::activeCount() const {
    // Counts transfers from queueing until their outcome is published, including those the worker
    // has not yet picked up.
    return core_->active.load();
}

HttpClient& installHttpClient(Engine& engine, const HttpClientDesc& desc) {
    return engine.setService(std::make_unique<HttpClient>(desc));
}

} // namespace pv
