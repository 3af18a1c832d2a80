// OpenSSL only in the tests: the game links libcurl, which brings its own TLS.
#include "support/tls_server.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace pvtest {

namespace {

// Copies the bytes out, because the memory belongs to the BIO and goes when the caller frees it.
std::string bioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, size_t(n));
}

// The certificate is passed as both issuer and subject, as it signs itself. X509_add_ext stores a
// copy, so the extension made here is freed afterwards.
void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("cannot make certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

int listenOnLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so tests running side by side do not collide;
    // getsockname below reads back which it was.
    addr.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

TlsIdentity makeSelfSignedIdentity(const std::string& ip) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("cannot make a key");
    // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Validity starts an hour back, so a slightly slow clock still accepts it, and ends a day from
    // now, so an identity is made afresh and not stored.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("net test server"), -1, -1, 0);
    // Issuer and subject are the same name, which together with CA:TRUE lets a client use this
    // certificate as its own trust root.
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Clients that connect by address match it against this entry, not against the common name.
    addExtension(cert, NID_subject_alt_name, ("IP:" + ip).c_str());
    // Signing comes last because the signature covers all the fields set above.
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("cannot sign certificate");

    TlsIdentity id;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    id.certPem = bioText(bio);
    BIO_free(bio);
    bio = BIO_new(BIO_s_mem());
    // No cipher and no passphrase: the server's constructor reads the key back without asking for
    // one.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    id.keyPem = bioText(bio);
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return id;
}

TlsServer::TlsServer(const TlsIdentity& identity, Handler handler) : handler_(std::move(handler)) {
    // A client that hangs up mid-reply must not kill the test program.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    BIO* certBio = BIO_new_mem_buf(identity.certPem.data(), int(identity.certPem.size()));
    BIO* keyBio = BIO_new_mem_buf(identity.keyPem.data(), int(identity.keyPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!ctx || !cert || !key || SSL_CTX_use_certificate(ctx, cert) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, key) != 1)
        throw std::runtime_error("cannot set up the TLS server");
    // The context holds its own references to both, so these can go.
    X509_free(cert);
    EVP_PKEY_free(key);
    ctx_ = ctx;
    // The socket listens and port_ is set before the thread starts. A client may connect as soon
    // as the constructor returns; the backlog holds it until it is accepted.
    listenFd_ = listenOnLoopback(port_);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TlsServer::~TlsServer() {
    {
        // Setting stop_ under the mutex leaves acceptLoop two outcomes: its connection is already
        // in the list and is shut down here, or it sees stop_ and closes the socket itself.
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Shut down, not closed: blocked reads and writes return, while each serve thread still
        // closes its own descriptor.
        for (int fd : connections_)
            shutdown(fd, SHUT_RDWR);
    }
    stopped_.notify_all();
    // The accept thread is joined first, since it alone adds to threads_; after that the list can
    // be walked without the lock.
    acceptThread_.join();
    for (auto& t : threads_)
        t.join();
    close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

void TlsServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // Waits at most 20 ms at a time, so that stop_ is noticed even when nobody connects.
        if (poll(&p, 1, 20) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        timeval tv{5, 0}; // a stuck peer never holds a thread for long
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        int one = 1; // head and body go out as separate records; no waiting on delayed ACKs
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(mutex_);
        if (stop_) {
            close(fd);
            break;
        }
        connections_.push_back(fd);
        // Finished threads stay in the list until the destructor joins them. The handler runs on
        // these threads, so simultaneous requests may call it concurrently.
        threads_.emplace_back([this, fd] { serve(fd); });
    }
}

void TlsServer::waitForStop() {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stop_.load(); });
}

// Handles one connection with one request and then closes it. A failed handshake leaves the
// request empty, so the handler is not called and served_ does not count it.
void TlsServer::serve(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    std::string request;
    if (SSL_accept(ssl) == 1) {
        char buf[4096];
        // Reads up to the blank line that ends the headers, or until 16384 bytes or more have come
        // in; a request body is not waited for.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
    }
    size_t sp1 = request.find(' ');
    size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    if (sp2 != std::string::npos && !stop_) {
        ++served_;
        // The target lies between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6,
        // so the handler gets "/a".
        HttpReply reply = handler_(request.substr(sp1 + 1, sp2 - sp1 - 1));
        auto send = [&](const std::string& s) {
            // An empty body counts as sent, without calling SSL_write with a length of zero.
            return s.empty() || SSL_write(ssl, s.data(), int(s.size())) > 0;
        };
        if (reply.mode == HttpReply::Mode::Stall) {
            waitForStop();
        } else {
            std::string head =
                "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonOf(reply.status) + "\r\n";
            for (auto& [k, v] : reply.headers)
                head += k + ": " + v + "\r\n";
            // Without a length the client can tell the end of the body only by the connection
            // closing.
            if (reply.mode == HttpReply::Mode::Normal && reply.sendLength)
                head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            head += "Connection: close\r\n\r\n";
            if (send(head)) {
                if (reply.mode == HttpReply::Mode::Normal) {
                    send(reply.body);
                } else if (reply.mode == HttpReply::Mode::Endless) {
                    std::string chunk(16384, 'x');
                    // Ends when the server stops or a write fails, for example because the client
                    // has hung up.
                    while (!stop_ && send(chunk)) {
                    }
                } else {
                    std::unique_lock lock(mutex_);
                    while (!stop_) {
                        // The lock is let go for the write: one that blocks would otherwise keep
                        // the destructor from setting stop_. Between bytes the wait lasts 100 ms,
                        // or less if the server stops.
                        lock.unlock();
                        if (!send("x")) break;
                        lock.lock();
                        stopped_.wait_for(lock, std::chrono::milliseconds(100),
                                          [this] { return stop_.load(); });
                    }
                }
            }
        }
    }
    SSL_shutdown(ssl);
    SSL_free(ssl);
    // Closing and erasing happen under one lock, so the destructor cannot shut down a descriptor
    // number that has been closed and given to something else.
    std::lock_guard lock(mutex_);
    close(fd);
    std::erase(connections_, fd);
}

// Listens but does not accept: the system completes the TCP connection from the backlog, and the
// client's TLS handshake then gets no answer.
SilentListener::SilentListener() {
    fd_ = listenOnLoopback(port_);
}
SilentListener::~SilentListener() {
    close(fd_);
}

} // namespace pvtest
