// One TCP connection to one host and port. An asynchronous connect runs on the connection's
// own thread, which then becomes its receive thread: it reads the wire, deciphers and
// inflates frames and queues whole packets under the queue's lock. Everything else (connect,
// key, send, dequeue, close) belongs to the main thread. Sends are framed, enciphered and
// written in full, one after another on the calling thread, so frames leave in cipher order.
// The virtual operations let tests and tools stand in for a real connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/Crypt.h"
#include "net/FrameCodec.h"
#include "net/PacketData.h"

namespace engine {
class TcpSocket;
}

namespace qv {

// The completion of one asynchronous connect. Written by the connect thread, read anywhere.
class PendingConnect {
public:
    bool IsCompleted() const { return done_.load(); }
    bool Succeeded() const { return ok_.load(); }
    void Complete(bool ok) {
        ok_.store(ok);
        done_.store(true);
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> ok_{false};
};

class TcpClient {
public:
    static constexpr size_t PH_LEN = FrameCodec::PH_LEN;
    static constexpr size_t PACKET_ZIP_MIN = FrameCodec::PACKET_ZIP_MIN;
    static constexpr uint32_t PACKET_ZIP = FrameCodec::PACKET_ZIP;
    static constexpr uint32_t PACKET_MASK = FrameCodec::PACKET_MASK;
    // Longest wait of one connect attempt, and of one blocked send before the link is dropped.
    static constexpr int kConnectTimeoutMs = 2000;
    static constexpr int kSendTimeoutMs = 2000;

    TcpClient(std::string host, int port, bool zipEnabled);
    virtual ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Closes any current connection and starts a new one; the handle reports completion. On
    // success the receive thread is already running. Nothing (logged) when the port is invalid.
    virtual std::shared_ptr<PendingConnect> ConnectAsync();
    // Blocking variant: true when connected and the receive thread runs.
    bool Connect();
    // True while a socket exists and neither side has closed it.
    virtual bool Connected() const;
    // Keys both directions afresh. A receive thread of an earlier connection is stopped first,
    // so no thread ever deciphers with a stream being re-keyed. False (logged) when the key is
    // refused: the client is then unkeyed.
    virtual bool SetKey(std::span<const uint8_t> key);
    // Frames, enciphers and writes one packet. Without a connection the frame is dropped
    // silently; a refused write is logged and closes the connection. Never fails to the caller.
    // An unkeyed client (never keyed, or its key refused) sends nothing and reads nothing: the
    // peer deciphers every byte, so a clear frame could only leak (logged).
    virtual void Send(std::span<const uint8_t> packet);
    // The same for a packet given as head and body, framed from where they are: what the link
    // sends its messages with.
    virtual void SendPacket(const PacketData& packet);
    // The oldest received packet, or nothing when none is queued.
    virtual std::optional<Bytes> DequeuePacket();
    size_t QueuedPackets() const;
    // Shuts the socket down, waits for the connection's thread without holding any lock the
    // thread takes, and releases the socket. Queued packets stay. Nothing when never connected.
    virtual void Close();

    const std::string& host() const { return host_; }
    int port() const { return port_; }
    bool zipEnabled() const { return zipEnabled_; }

private:
    void ConnectThread(engine::TcpSocket* socket, std::shared_ptr<PendingConnect> pending);
    void ReceiveLoop(engine::TcpSocket* socket, RC4* cipher);
    void Enqueue(std::vector<Bytes>& packets);
    void SendFrame(const Bytes& frame);

    std::string host_;
    int port_;
    bool zipEnabled_;
    std::unique_ptr<engine::TcpSocket> _socket;
    std::thread _recvThread;
    std::atomic<bool> _stopRecv{false};
    std::unique_ptr<Crypt> _crypt;  // unkeyed until the first SetKey that succeeds
    FrameEncoder encoder_;          // the send direction's deflate state; main thread, like Send
    Bytes sendFrame_;               // every packet's frame is built here; main thread, like Send
    mutable std::mutex queueMutex_;
    std::deque<Bytes> _recvQueue;
};

}  // namespace qv
