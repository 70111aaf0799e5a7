// A TCP client connection over POSIX sockets: connect with a time-out (IPv4 or IPv6), send all
// bytes, receive with a time-out. Thread contract: one reader thread (Receive, WaitReadable)
// and one writer thread (Send, Shutdown) may use it at the same time; Connect and Close belong
// to the owner and run while neither of the others is inside a call (Close after joining the
// reader). Shutdown may also be called from another thread while Connect runs: the connect then
// fails at once. IsConnected and LastError may be called from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace engine {

enum class SocketStatus {
    Ok,        // data received, bytes sent, or readable
    Closed,    // the peer closed its side in order (a read returned 0 bytes)
    TimedOut,  // nothing happened within the time-out; the connection is still usable
    Error,     // the connection is broken or was never made; see LastError
};

const char* SocketStatusName(SocketStatus status);

struct ReceiveResult {
    SocketStatus status = SocketStatus::Error;
    std::size_t bytes = 0;  // bytes written to the buffer; non-zero only with Ok

    // The classic read count: bytes with Ok, 0 on orderly close, -1 on error. A time-out has
    // no count of its own: check status first.
    long Count() const {
        return status == SocketStatus::Ok ? static_cast<long>(bytes) : status == SocketStatus::Closed ? 0 : -1;
    }
};

class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Time-outs in milliseconds: negative waits without limit, 0 only checks.

    // Resolves `host` (name, IPv4 or IPv6 literal) and tries each address in turn until one
    // connects, all within `timeoutMs` (name resolution itself is not bounded by it). Turns on
    // TCP_NODELAY. False when no address connects (LastError says why) or already connected.
    // Blocks the calling thread.
    bool Connect(const std::string& host, std::uint16_t port, int timeoutMs);

    // Sends every byte, retrying after partial writes and interruptions, never raising
    // SIGPIPE. Ok, TimedOut (some of the data may have gone: the stream is then unusable)
    // or Error.
    SocketStatus Send(const void* data, std::size_t size, int timeoutMs = -1);
    SocketStatus Send(const std::string& data, int timeoutMs = -1) { return Send(data.data(), data.size(), timeoutMs); }

    // Reads what is available, up to `maxBytes`, waiting up to `timeoutMs` for something.
    ReceiveResult Receive(void* buffer, std::size_t maxBytes, int timeoutMs);

    // Waits until a Receive would not block: Ok (data, orderly close or a pending error to
    // read), TimedOut or Error.
    SocketStatus WaitReadable(int timeoutMs);

    // Ends both directions without releasing the socket: the peer sees the close, and a
    // reader blocked in Receive wakes with Closed. The way to stop a receive thread before
    // joining it. A Connect running on another thread, or started before the next Close, fails
    // at once ("connect interrupted").
    void Shutdown();
    // Releases the socket; a later Connect may start afresh. Owner only, with no other thread
    // inside a call.
    void Close();

    // True from a successful Connect until Close, an orderly close by the peer, or an error.
    bool IsConnected() const { return connected_.load(); }
    std::string LastError() const;

private:
    void SetError(std::string text);
    SocketStatus Fail(const char* what, int err);

    std::atomic<int> fd_{-1};
    std::mutex connectMutex_;
    int wakeFd_ = -1;           // write end of the running Connect's wake pipe; guarded by connectMutex_
    bool stopConnect_ = false;  // set by Shutdown until Close; guarded by connectMutex_
    std::atomic<bool> connected_{false};
    mutable std::mutex errorMutex_;
    std::string lastError_;
};

}  // namespace engine
