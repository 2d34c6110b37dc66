// Plays a server or a proxy on the loopback address that answers the HTTP
// client with any bytes, and reads URLs as the client splits them. The first
// byte chooses the part:
//   0: the rest is a URL and a base path (split at the first 0 byte), taken
//      apart as a request or a redirect would;
//   1: the rest answers a request made directly (GET, POST or HEAD by bits
//      2-3); 2: the same through an HTTP proxy;
//   3: the rest answers as a SOCKS proxy (level 4, 4A, 5, or 5 asking for a
//      user and password by bits 2-3): its replies, then the server's answer.
// Each answer comes as pieces: a length byte, then that many bytes; every
// piece arrives once the client has handled the one before. A piece of length
// 0 closes the connection: the pieces after it answer the client's next
// connection, made when it follows a redirect (at most three). A redirect
// that would leave the peer (another host or port, a name to look up) is
// cancelled when the client tells of its new location. Checks:
// - the request always ends, at the latest when the connection closes, and
//   nothing but the client's own failures (its status and reason) comes of it;
// - no more body arrives than bytes were sent, and the client follows no more
//   redirects than it may, and connects no more once the request has ended;
// - the parts of a split URL come from the URL and its base path.
// fuzz-max-len: 4096
#include "cd/net/HttpClient.h"
#include "cd/net/HttpUrl.h"
#include "cd/net/NetSocketResolve.h"
#include "foundation/Stream.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// How long the peer waits for the client at most; a client that takes
// longer on the loopback address is stuck.
constexpr int kPatienceMs = 3000;
constexpr int32_t kMaxRedirects = 3;

// Handles the thread's events until none are left: loopback bytes reach the
// other end as they are sent, so the client has then handled all it got.
void Settle() {
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    for (int idle = 0, rounds = 0; idle < 2 && rounds < 100000; ++rounds) {
        idle = events->processEvents(QEventLoop::AllEvents) ? 0 : idle + 1;
    }
}

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Handles events until the condition holds; false when the patience ends first.
template <class F>
bool PumpUntil(F&& done) {
    const QDeadlineTimer deadline(kPatienceMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        ::usleep(50);
    }
    return true;
}

// A listening socket on 127.0.0.1 that takes one connection at a time.
class ScriptedPeer {
public:
    ScriptedPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        port_ = ntohs(address.sin_port);
    }
    std::string Port() const { return std::to_string(port_); }

    // Waits for the client's connection and its first bytes; false when the
    // request ended without them.
    bool Take(const THttpClient& client) {
        const auto ended = [&] { return client.State() == THttpPhase::hpReady; };
        if (!PumpUntil([&] { return Readable(listener_) || ended(); }) || ended()) return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection_ < 0) std::abort();
        ++accepted_;
        return PumpUntil([&] { return Readable(connection_) || ended(); }) && !ended();
    }
    // Sends the piece once the client handled the last, and lets the client
    // handle this one.
    void Send(std::string_view piece) {
        Drain();
        if (::send(connection_, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) return;
        // Sent is arrived once the other end has acknowledged every byte.
        PumpUntil([&] {
            int unacknowledged = 0;
            return ::ioctl(connection_, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0;
        });
        Settle();
    }
    // Whether another connection waits.
    bool Knocked() const { return Readable(listener_); }
    // The connections taken so far.
    int32_t Accepted() const { return accepted_; }
    void Close() {
        if (connection_ < 0) return;
        ::close(connection_);
        connection_ = -1;
    }
    ~ScriptedPeer() {
        Close();
        ::close(listener_);
    }

private:
    // What the client sent is read and dropped.
    void Drain() {
        char buffer[4096];
        while (Readable(connection_) && ::recv(connection_, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }

    int listener_ = -1;
    int connection_ = -1;
    int32_t accepted_ = 0;
    uint16_t port_ = 0;
};

// The pieces of an answer: a length byte, then up to that many bytes.
std::vector<std::string_view> Pieces(std::string_view script) {
    std::vector<std::string_view> pieces;
    while (!script.empty()) {
        const size_t length = std::min<size_t>(static_cast<uint8_t>(script[0]), script.size() - 1);
        pieces.push_back(script.substr(1, length));
        script.remove_prefix(1 + length);
    }
    return pieces;
}

void CheckUrl(std::string_view bytes) {
    const size_t zero = bytes.find('\0');
    const std::string url(bytes.substr(0, zero));
    const std::string base(zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1));
    const TUrlParts parts = SplitURL(url, base);
    for (const std::string* part : {&parts.user, &parts.password, &parts.host, &parts.port}) {
        if (url.find(*part) == std::string::npos) std::abort();
    }
    const std::string directory = UrlDirectory(url);
    if (url.compare(0, directory.size(), directory) != 0) std::abort();
    if (DocumentNameOf(url).empty()) std::abort();
    (void)IsSecureUrl(url);
    (void)ChangeExtension(url, "htm");
}

// Whether the client's next connection goes to the peer again: through the
// HTTP proxy always; through the SOCKS proxy for an address (a name would be
// looked up here first); directly only to the peer's own address and port.
bool StaysWithThePeer(const THttpClient& client, int part, const std::string& peerPort) {
    if (part == 2) return true;
    if (part == 3) return IsDottedIPv4(client.ConnectHost());
    return client.ConnectHost() == "127.0.0.1" && client.ConnectPort() == peerPort;
}

const THttpRequest kRequests[] = {THttpRequest::hrGet, THttpRequest::hrPost, THttpRequest::hrHead, THttpRequest::hrGet};
const char* const kSocksLevels[] = {"4", "4A", "5", "5"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const int part = choice & 3;
    if (part == 0) {
        CheckUrl(rest);
        return 0;
    }
    static ScriptedPeer peer;
    TMemoryStream body;
    body.WriteBuffer("cmd=cddb+lscat&proto=6", 22);
    body.SetPosition(0);
    TMemoryStream answer;
    THttpClient client;
    client.MaxRedirects = kMaxRedirects;
    client.TimeLimit = kPatienceMs;
    client.PostDataStream = &body;
    client.ResponseStream = &answer;
    client.URL = "http://127.0.0.1:" + peer.Port() + "/~cddb/cddb.cgi";
    THttpRequest request = kRequests[(choice >> 2) & 3];
    if (part == 2) {
        client.Proxy = "127.0.0.1:" + peer.Port();
        client.URL = "http://freedb.invalid:8880/~cddb/cddb.cgi";
    } else if (part == 3) {
        request = THttpRequest::hrPost;
        client.URL = "http://10.0.0.1/~cddb/cddb.cgi";  // never reached but through the proxy
        client.SetSocksServer("127.0.0.1");
        client.SetSocksPort(peer.Port());
        client.SetSocksLevel(kSocksLevels[(choice >> 2) & 3]);
        client.SetSocksUsercode("someone");
        client.SetSocksPassword("secret");
        if (((choice >> 2) & 3) == 3) client.SetSocksAuthentication(TSocksAuthentication::socksAuthenticateUsercode);
    }
    client.OnLocationChange = [&](THttpClient& sender) {
        if (!StaysWithThePeer(sender, part, peer.Port())) sender.Cancel();
    };
    int64_t sent = 0;
    const int32_t acceptedBefore = peer.Accepted();
    const std::vector<std::string_view> pieces = Pieces(rest);
    size_t next = 0;
    client.StartRequest(request);
    while (peer.Take(client)) {
        for (; next < pieces.size() && client.State() != THttpPhase::hpReady; ++next) {
            if (pieces[next].empty()) {
                ++next;
                break;
            }
            peer.Send(pieces[next]);
            sent += static_cast<int64_t>(pieces[next].size());
        }
        peer.Close();
    }
    peer.Close();
    if (!PumpUntil([&] { return client.State() == THttpPhase::hpReady; })) std::abort();  // stuck after the close
    Settle();
    if (client.ReceivedBytes() > sent || answer.Size() != client.ReceivedBytes()) std::abort();
    if (peer.Accepted() - acceptedBefore > 1 + kMaxRedirects) std::abort();
    if (peer.Knocked()) std::abort();  // a connection after the end
    return 0;
}
