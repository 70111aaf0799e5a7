/*
 * Runs a TCP client connection on a non-blocking socket, with poll supplying the waits and a
 * Deadline bounding each call as a whole. Connect resolves the host, tries the addresses through
 * ConnectOne and publishes the descriptor in an atomic that Send, Receive and WaitReadable load on
 * entry. Shutdown stops the traffic but keeps the descriptor, and during a Connect it writes to a
 * wake pipe instead. Close releases the descriptor and clears the stop flag, so it has to come
 * between a Shutdown and the next Connect.
 */
#include "engine/io/TcpSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/Debug.h"

namespace engine {

const char* SocketStatusName(SocketStatus status) {
    switch (status) {
        case SocketStatus::Ok:
            return "Ok";
        case SocketStatus::Closed:
            return "Closed";
        case SocketStatus::TimedOut:
            return "TimedOut";
        case SocketStatus::Error:
            return "Error";
    }
    return "Error";
}

namespace {

using SteadyClock = std::chrono::steady_clock;

// The end of a time-out; a negative time-out never ends.
class Deadline {
public:
    explicit Deadline(int timeoutMs)
        : unlimited_(timeoutMs < 0),
          end_(SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs)) {}
    // What is left, in poll's terms.
    int RemainingMs() const {
        // poll takes -1 as a wait without limit. It also differs from 0, so Connect's check for a
        // used-up deadline does not fire for unlimited waits.
        if (unlimited_) return -1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - SteadyClock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    bool unlimited_;
    SteadyClock::time_point end_;
};

// Waits for `events`; 1 when ready, 0 on time-out, -1 with errno on failure. A signal does not
// restart the full wait, only what is left of it.
int PollFor(int fd, short events, const Deadline& deadline, short* revents = nullptr) {
    // Error and hang-up events also count as ready; the caller's next send or recv then reports
    // the actual cause.
    for (;;) {
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, deadline.RemainingMs());
        if (rc < 0 && errno == EINTR) continue;
        if (rc > 0 && (p.revents & POLLNVAL)) {
            errno = EBADF;
            return -1;
        }
        if (revents) *revents = p.revents;
        return rc > 0 ? 1 : rc;
    }
}

std::string AddressText(const addrinfo* ai) {
    char host[NI_MAXHOST] = {};
    char serv[NI_MAXSERV] = {};
    if (::getnameinfo(ai->ai_addr, ai->ai_addrlen, host, sizeof host, serv, sizeof serv,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return "?";
    }
    return ai->ai_family == AF_INET6 ? "[" + std::string(host) + "]:" + serv : std::string(host) + ":" + serv;
}

constexpr const char* kInterrupted = "connect interrupted";

// Waits until the connecting socket is writable or the wake pipe readable: 1 when writable, 0
// on time-out, 2 when woken, -1 with errno on failure.
int PollConnect(int fd, int wakeFd, const Deadline& deadline) {
    for (;;) {
        pollfd p[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        // Without a wake pipe only the first entry is passed, and the wait ends by the socket or
        // the deadline alone.
        int rc = ::poll(p, wakeFd >= 0 ? 2 : 1, deadline.RemainingMs());
        if (rc < 0 && errno == EINTR) continue;
        if (rc < 0) return -1;
        if (rc == 0) return 0;
        // Tested before the socket, so an interruption wins when both became ready together.
        if (wakeFd >= 0 && p[1].revents) return 2;
        if (p[0].revents & POLLNVAL) {
            errno = EBADF;
            return -1;
        }
        return 1;
    }
}

// Connects one non-blocking socket; returns the fd or -1 with `error` set. A byte on `wakeFd`
// ends the wait at once.
int ConnectOne(const addrinfo* ai, int wakeFd, const Deadline& deadline, std::string& error) {
    // The descriptor stays non-blocking for its whole life: Send and Receive rely on EAGAIN to
    // reach their timed waits.
    int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    int rc;
    do {
        rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    } while (rc < 0 && errno == EINTR);
    // After EINTR the connection attempt continues in the background, reported like
    // EINPROGRESS; a retried connect then says EALREADY.
    if (rc < 0 && errno != EINPROGRESS && errno != EALREADY) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (rc < 0) {
        int ready = PollConnect(fd, wakeFd, deadline);
        if (ready != 1) {
            // The text is built before close, which may overwrite errno.
            error = ready == 2 ? kInterrupted : ready == 0 ? "connection timed out" : std::strerror(errno);
            ::close(fd);
            return -1;
        }
        // Writable means only that the handshake ended, not that it succeeded; SO_ERROR holds the
        // outcome, 0 for a connection.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) soError = errno;
        if (soError != 0) {
            error = std::strerror(soError);
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

}  // namespace

TcpSocket::~TcpSocket() { Close(); }

bool TcpSocket::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
    if (fd_.load() >= 0) {
        SetError("already connected");
        Debug::LogError("[TcpSocket] Connect " + host + ":" + std::to_string(port) + ": already connected");
        return false;
    }
    // Starts before name resolution, so time spent there is taken from the handshakes: with 5000
    // ms and a lookup of 3000 ms, about 2000 ms remain for the addresses together.
    Deadline deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int gai = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (gai != 0) {
        std::string reason = gai == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(gai);
        SetError("cannot resolve " + host + ": " + reason);
        Debug::LogError("[TcpSocket] " + LastError());
        return false;
    }
    // Shutdown from another thread writes to this pipe to end the wait for the handshake.
    int wake[2] = {-1, -1};
    if (::pipe(wake) == 0) {
        for (int end : wake) ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(wake[1], F_SETFL, O_NONBLOCK);
    } else {
        Debug::LogWarning(std::string("[TcpSocket] no wake pipe, Shutdown cannot cut a connect short: ") +
                          std::strerror(errno));
    }
    bool interrupted = false;
    {
        // Reading the flag and publishing the pipe happen under one lock. A Shutdown before this
        // point is seen in the flag; one after it finds the pipe, where its byte stays until the
        // poll reads it as ready.
        std::lock_guard lock(connectMutex_);
        interrupted = stopConnect_;
        wakeFd_ = wake[1];
    }
    std::string errors;
    int fd = -1;
    for (const addrinfo* ai = list; ai && fd < 0 && !interrupted; ai = ai->ai_next) {
        std::string error;
        fd = ConnectOne(ai, wake[0], deadline, error);
        interrupted = fd < 0 && error == kInterrupted;
        if (fd < 0) errors += (errors.empty() ? "" : "; ") + AddressText(ai) + ": " + error;
        // With a time-out of 0 this ends the loop after the first address that fails.
        if (fd < 0 && deadline.RemainingMs() == 0) break;
    }
    ::freeaddrinfo(list);
    {
        std::lock_guard lock(connectMutex_);
        // Withdrawn before the pipe is closed, so Shutdown cannot write to a descriptor number
        // that has been closed or reused.
        wakeFd_ = -1;
        // A Shutdown that came after the handshake still leaves the socket unusable.
        if (stopConnect_) interrupted = true;
    }
    for (int end : wake) {
        if (end >= 0) ::close(end);
    }
    if (interrupted) {
        if (fd >= 0) ::close(fd);
        SetError(kInterrupted);
        Debug::Log("[TcpSocket] connect to " + host + ":" + service + " interrupted by Shutdown");
        return false;
    }
    if (fd < 0) {
        SetError("cannot connect to " + host + ":" + service + " (" + errors + ")");
        Debug::LogError("[TcpSocket] " + LastError());
        return false;
    }
    // Game messages are small and latency matters more than packing them together.
    int one = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0) {
        Debug::LogWarning(std::string("[TcpSocket] TCP_NODELAY: ") + std::strerror(errno));
    }
    SetError({});
    // Stored before connected_, so a thread that sees a fresh connection as connected also finds
    // its descriptor.
    fd_.store(fd);
    connected_.store(true);
    return true;
}

// The deadline covers the whole buffer, not each piece. If 1000 bytes are given and the kernel
// takes 600, the loop goes on with the other 400 in the time left. An empty buffer returns Ok
// without touching the socket.
SocketStatus TcpSocket::Send(const void* data, std::size_t size, int timeoutMs) {
    int fd = fd_.load();
    if (fd < 0) return Fail("Send", ENOTCONN);
    Deadline deadline(timeoutMs);
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int ready = PollFor(fd, POLLOUT, deadline);
            if (ready == 0) {
                // Set directly and not through Fail, which would mark the connection as broken and
                // log an error.
                SetError("send timed out");
                return SocketStatus::TimedOut;
            }
            if (ready < 0) return Fail("Send", errno);
            continue;
        }
        return Fail("Send", n < 0 ? errno : EIO);
    }
    return SocketStatus::Ok;
}

ReceiveResult TcpSocket::Receive(void* buffer, std::size_t maxBytes, int timeoutMs) {
    int fd = fd_.load();
    if (fd < 0) return {Fail("Receive", ENOTCONN), 0};
    // recv with a zero length returns 0, which would be mistaken for the peer's orderly close.
    if (maxBytes == 0) return {Fail("Receive", EINVAL), 0};
    Deadline deadline(timeoutMs);
    for (;;) {
        // Reads before waiting, so data that is already there is returned even with a time-out of
        // 0.
        ssize_t n = ::recv(fd, buffer, maxBytes, 0);
        if (n > 0) return {SocketStatus::Ok, static_cast<std::size_t>(n)};
        if (n == 0) {
            connected_.store(false);
            return {SocketStatus::Closed, 0};
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {Fail("Receive", errno), 0};
        int ready = PollFor(fd, POLLIN, deadline);
        if (ready == 0) return {SocketStatus::TimedOut, 0};
        if (ready < 0) return {Fail("Receive", errno), 0};
    }
}

SocketStatus TcpSocket::WaitReadable(int timeoutMs) {
    int fd = fd_.load();
    if (fd < 0) return Fail("WaitReadable", ENOTCONN);
    int ready = PollFor(fd, POLLIN, Deadline(timeoutMs));
    if (ready < 0) return Fail("WaitReadable", errno);
    return ready == 0 ? SocketStatus::TimedOut : SocketStatus::Ok;
}

// Leaves the descriptor open because another thread may be using it; closing it here could let its
// number be reused under that thread. The stop flag outlasts this call, so a Connect that begins
// afterwards is refused until Close.
void TcpSocket::Shutdown() {
    {
        std::lock_guard lock(connectMutex_);
        stopConnect_ = true;
        if (wakeFd_ >= 0) {
            const char byte = 1;
            [[maybe_unused]] ssize_t n = ::write(wakeFd_, &byte, 1);
        }
    }
    int fd = fd_.load();
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    connected_.store(false);
}

void TcpSocket::Close() {
    // The exchange hands the descriptor to one caller, so a second Close, or the destructor after
    // a Close, closes nothing.
    int fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);
    connected_.store(false);
    std::lock_guard lock(connectMutex_);
    stopConnect_ = false;  // released: a later Connect may start afresh
}

std::string TcpSocket::LastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

void TcpSocket::SetError(std::string text) {
    std::lock_guard lock(errorMutex_);
    lastError_ = std::move(text);
}

// Takes the error number as an argument, because the calls made here could change errno. Marks the
// connection as down and returns Error, so callers can return its result directly.
SocketStatus TcpSocket::Fail(const char* what, int err) {
    std::string text = std::string(what) + ": " + std::strerror(err);
    SetError(text);
    connected_.store(false);
    Debug::LogError("[TcpSocket] " + text);
    return SocketStatus::Error;
}

}  // namespace engine
