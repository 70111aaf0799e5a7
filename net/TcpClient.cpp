#include "net/TcpClient.h"

#include <chrono>
#include <exception>

#include "engine/core/Debug.h"
#include "engine/io/TcpSocket.h"

namespace qv {
namespace {

constexpr size_t kReadChunk = 64 * 1024;
// The receive thread's longest wait for the socket; also how quickly it sees the stop flag.
constexpr int kPollMs = 5;
// The send buffer's capacity kept between packets: a full frame with room to compress.
constexpr size_t kKeptSendFrame = 128 * 1024;

bool ValidPort(int port) { return port > 0 && port <= 65535; }

}  // namespace

TcpClient::TcpClient(std::string host, int port, bool zipEnabled)
    : host_(std::move(host)), port_(port), zipEnabled_(zipEnabled), _crypt(std::make_unique<Crypt>()) {}

TcpClient::~TcpClient() { Close(); }

std::shared_ptr<PendingConnect> TcpClient::ConnectAsync() {
    Close();
    if (!ValidPort(port_)) {
        engine::Debug::LogError("[TcpClient] invalid port " + std::to_string(port_) + " for " + host_);
        return nullptr;
    }
    _socket = std::make_unique<engine::TcpSocket>();
    _stopRecv.store(false);
    auto pending = std::make_shared<PendingConnect>();
    try {
        _recvThread = std::thread(&TcpClient::ConnectThread, this, _socket.get(), pending);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TcpClient] cannot start the connect thread: ") + e.what());
        _socket.reset();
        return nullptr;
    }
    return pending;
}

bool TcpClient::Connect() {
    auto pending = ConnectAsync();
    if (!pending) return false;
    while (!pending->IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return pending->Succeeded() && Connected();
}

void TcpClient::ConnectThread(engine::TcpSocket* socket, std::shared_ptr<PendingConnect> pending) {
    // The connect and the receive loop share this thread, so Close has one thread to join and
    // a late connect can never start a receive loop on a closed client.
    try {
        bool ok = socket->Connect(host_, static_cast<uint16_t>(port_), kConnectTimeoutMs);
        if (!ok || _stopRecv.load()) {
            pending->Complete(false);
            return;
        }
        pending->Complete(true);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        pending->Complete(false);
        return;
    }
    ReceiveLoop(socket, &_crypt->ReceiveCipher());
}

void TcpClient::ReceiveLoop(engine::TcpSocket* socket, RC4* cipher) {
    try {
        FrameDecoder decoder(cipher);
        std::vector<uint8_t> buffer(kReadChunk);
        std::vector<Bytes> packets;
        while (!_stopRecv.load()) {
            engine::SocketStatus ready = socket->WaitReadable(kPollMs);
            if (ready == engine::SocketStatus::TimedOut) continue;
            if (ready != engine::SocketStatus::Ok) {
                if (!_stopRecv.load()) engine::Debug::Log("SelectError Close Socket");
                break;
            }
            engine::ReceiveResult got = socket->Receive(buffer.data(), buffer.size(), 0);
            if (got.status == engine::SocketStatus::Ok) {
                decoder.Feed(std::span<uint8_t>(buffer.data(), got.bytes), packets);
                Enqueue(packets);
                continue;
            }
            if (got.status == engine::SocketStatus::TimedOut) continue;
            if (_stopRecv.load()) break;
            // A stream cut inside a frame can never get back in step: the connection ends
            // either way, and the partial frame is reported.
            if (decoder.HasPartialFrame()) {
                engine::Debug::LogError("[TcpClient] connection ended in the middle of a frame (" +
                                        std::string(engine::SocketStatusName(got.status)) + ")");
            }
            engine::Debug::Log(got.status == engine::SocketStatus::Closed ? "Close Socket"
                                                                          : "SelectError Close Socket");
            break;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TcpClient] receive thread: ") + e.what());
    } catch (...) {
        engine::Debug::LogError("[TcpClient] receive thread: unknown failure");
    }
    // Whatever ended the loop, the peer sees the close and Connected turns false.
    socket->Shutdown();
}

void TcpClient::Enqueue(std::vector<Bytes>& packets) {
    if (packets.empty()) return;
    std::lock_guard lock(queueMutex_);
    for (auto& p : packets) _recvQueue.push_back(std::move(p));
    packets.clear();
}

bool TcpClient::Connected() const { return _socket && _socket->IsConnected(); }

bool TcpClient::SetKey(std::span<const uint8_t> key) {
    if (_recvThread.joinable()) Close();
    return _crypt->SetKey(key);
}

void TcpClient::Send(std::span<const uint8_t> packet) {
    try {
        auto frame = encoder_.Encode(packet, zipEnabled_, &_crypt->SendCipher());
        if (frame) SendFrame(*frame);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TcpClient] send: ") + e.what());
    }
}

void TcpClient::SendPacket(const PacketData& packet) {
    try {
        if (encoder_.Encode(packet._head, packet._body, zipEnabled_, &_crypt->SendCipher(), sendFrame_))
            SendFrame(sendFrame_);
        // One unusually large packet does not keep its buffer for the rest of the connection.
        if (sendFrame_.capacity() > kKeptSendFrame) Bytes().swap(sendFrame_);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[TcpClient] send: ") + e.what());
    }
}

void TcpClient::SendFrame(const Bytes& frame) {
    if (!Connected()) return;
    engine::SocketStatus status = _socket->Send(frame.data(), frame.size(), kSendTimeoutMs);
    if (status != engine::SocketStatus::Ok) {
        // Part of the frame may have gone: the stream is unusable from here on.
        engine::Debug::LogError("[TcpClient] send of " + std::to_string(frame.size()) + " bytes failed (" +
                                engine::SocketStatusName(status) + "): " + _socket->LastError() +
                                "; closing the connection");
        _socket->Shutdown();
    }
}

std::optional<Bytes> TcpClient::DequeuePacket() {
    std::lock_guard lock(queueMutex_);
    if (_recvQueue.empty()) return std::nullopt;
    Bytes front = std::move(_recvQueue.front());
    _recvQueue.pop_front();
    return front;
}

size_t TcpClient::QueuedPackets() const {
    std::lock_guard lock(queueMutex_);
    return _recvQueue.size();
}

void TcpClient::Close() {
    if (!_socket && !_recvThread.joinable()) return;
    _stopRecv.store(true);
    if (_socket) _socket->Shutdown();
    if (_recvThread.joinable()) _recvThread.join();
    if (_socket) _socket->Close();
    _socket.reset();
}

}  // namespace qv
