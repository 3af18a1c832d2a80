// A small HTTPS server for the net tests, on 127.0.0.1 with a certificate made at run time.
// Each connection gets its own thread and one reply chosen by the handler from the path; some
// replies misbehave on purpose (stall, drip, endless body) to stand in for hostile servers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pvtest {

struct TlsIdentity {
    std::string certPem;
    std::string keyPem;
};

// A self-signed certificate (EC P-256) whose subject alternative name is the IP address only.
TlsIdentity makeSelfSignedIdentity(const std::string& ip = "127.0.0.1");

struct HttpReply {
    enum class Mode {
        Normal,  // status, headers, body, close
        Stall,   // read the request, never answer
        Drip,    // headers, then one byte of body now and then, forever
        Endless, // headers without a length, then body bytes as fast as possible, forever
    };
    Mode mode = Mode::Normal;
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool sendLength = true; // false: no Content-Length, the body ends when the connection closes
};

// A plain answer: the status and the body.
inline HttpReply textReply(std::string body, int status = 200) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

class TlsServer {
public:
    using Handler = std::function<HttpReply(const std::string& path)>;
    TlsServer(const TlsIdentity& identity, Handler handler);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requestsServed() const { return served_.load(); }

private:
    void acceptLoop();
    void serve(int fd);
    void waitForStop();

    Handler handler_;
    void* ctx_ = nullptr; // SSL_CTX
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

// A socket that listens on 127.0.0.1 but never accepts: the kernel completes the TCP handshake
// and then nothing ever answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace pvtest
