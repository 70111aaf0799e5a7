/*
 * Carries messages to and from one TcpClient. SendMessage numbers and serializes an outgoing
 * message, which leaves through SendBytes; Update pulls incoming bytes and parses them, then
 * OnPacketReceived trims the resend queue and passes the body to PacketHandlerFactory. Opening is
 * a chain of tasks, from the list to one address to Connect; the list task and Connect re-check a
 * Ref to the component after waiting, since it may be destroyed meanwhile. The pointer in _client
 * doubles as the link's identity: Update and Connect compare their own copy with it to notice that
 * the link was closed or replaced.
 */
#include "net/Net.h"

#include <charconv>
#include <exception>
#include <random>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "net/NetSettings.h"
#include "net/PacketHandlerFactory.h"
#include "net/ProtoCodec.h"
#include "net/TcpClient.h"
#include "net/TcpClientConnector.h"
#include "net/TcpClientHeartBeat.h"

namespace qv {
namespace {

Net::ClientFactory& Factory() {
    static Net::ClientFactory factory;
    return factory;
}

engine::Ref<Net>& CachedInstance() {
    static engine::Ref<Net> instance;
    return instance;
}

std::shared_ptr<TcpClient> MakeClient(const std::string& host, int port, bool zip) {
    if (Factory()) return Factory()(host, port, zip);
    return std::make_shared<TcpClient>(host, port, zip);
}

// "host:port" split at the last colon, so a host part that holds colons stays whole.
bool SplitAddress(const std::string& entry, std::string& host, int& port) {
    size_t colon = entry.rfind(':');
    // A colon at 0 means an empty host. "a:b:7000" gives host "a:b" and port 7000, while "a:80x"
    // fails below because parsing stops before the end.
    if (colon == std::string::npos || colon == 0) return false;
    const char* first = entry.data() + colon + 1;
    const char* last = entry.data() + entry.size();
    auto [end, ec] = std::from_chars(first, last, port);
    if (ec != std::errc() || end != last || first == last) return false;
    host = entry.substr(0, colon);
    return true;
}

}  // namespace

int NetEvent::Add(std::function<void()> action) {
    int id = next_++;
    // Ids count upwards, so the map's key order is the subscription order.
    actions_.emplace(id, std::move(action));
    return id;
}

void NetEvent::Remove(int id) { actions_.erase(id); }

void NetEvent::Invoke() {
    std::vector<std::function<void()>> snapshot;
    // Copying first lets a subscriber add or remove entries during the loop; one removed before
    // its turn is still called in this pass.
    for (auto& [id, a] : actions_) snapshot.push_back(a);
    for (auto& action : snapshot) {
        try {
            if (action) action();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[Net] disconnect subscriber failed: ") + e.what());
        }
    }
}

// The key is read once, here; a later change of the configuration does not reach this object.
Net::Net() : _key(NetSettings::CipherKey()) {}

Net::~Net() = default;

Net& Net::Instance() {
    engine::Ref<Net>& cached = CachedInstance();
    if (!cached) {
        Net* found = engine::GameObject::FindObjectOfType<Net>(true);
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create("Net");
            found = go->AddComponent<Net>();
            engine::Object::DontDestroyOnLoad(go);
        }
        cached = found;
    }
    return *cached;
}

void Net::SetClientFactory(ClientFactory factory) { Factory() = std::move(factory); }

engine::Task Net::Open(std::vector<std::string>& list) {
    // Shuffle now, while the caller's list is certainly alive; the task works on a copy.
    static std::mt19937 rng{std::random_device{}()};
    // Each position swaps with a random one from itself to the end: with 3 entries, 0 picks from
    // 0-2 and 1 from 1-2. Writing i + 1 < size keeps an empty list out of the loop, where size - 1
    // would wrap.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        std::uniform_int_distribution<size_t> pick(i, list.size() - 1);
        std::swap(list[i], list[pick(rng)]);
    }
    return OpenList(list);
}

engine::Task Net::OpenList(std::vector<std::string> order) {
    engine::Ref<Net> self(this);
    // Whatever was open before is never taken for a link to this list, even when no entry
    // can be tried: a request meant for these servers must not go to the old one.
    if (_client) Close();
    bool tried = false;
    for (const std::string& entry : order) {
        engine::Debug::Log("服务器[" + entry + "]连接中...");
        std::string host;
        int port = 0;
        if (!SplitAddress(entry, host, port)) {
            engine::Debug::LogError("[Net] server address '" + entry + "' is not host:port: skipped");
            continue;
        }
        tried = true;
        engine::Task open = Open(host, port);
        co_await open;
        // The component may have been destroyed during the wait, so self is tested before a member
        // is read.
        if (!self) co_return;
        if (_connected) co_return;
    }
    if (!tried) engine::Debug::LogError("[Net] the server list holds no address to try");
}

engine::Task Net::Open(std::string host, int port) {
    engine::Ref<Net> self(this);
    if (_client) Close();
    _client = MakeClient(host, port, true);
    engine::Task connect = Connect();
    co_await connect;
}

engine::Task Net::Connect() {
    engine::Ref<Net> self(this);
    // This copy keeps the client alive across the wait and is compared with _client afterwards.
    std::shared_ptr<TcpClient> client = _client;
    if (!client) co_return;
    if (_key.empty()) {
        engine::Debug::LogError("[Net] no cipher key configured: not connecting to " + client->host());
        _connected = false;
        co_return;
    }
    if (auto previous = connector_.lock()) previous->Cancel();
    if (!client->SetKey(_key)) {
        engine::Debug::LogError("[Net] the cipher key is refused: not connecting to " + client->host());
        _connected = false;
        co_return;
    }
    auto connector = std::make_shared<TcpClientConnector>(client);
    // Only a weak reference is kept, enough for Close or a later Connect to cancel the attempts;
    // the local pointer keeps the connector alive while this task runs.
    connector_ = connector;
    engine::Task attempts = connector->Connect();
    co_await attempts;
    if (!self) co_return;
    // A link closed or re-opened meanwhile keeps the state that did that.
    if (_client == client) _connected = connector->Connected();
}

void Net::SendMessage(uint16_t id, const google::protobuf::Message& message, bool cache) {
    // The counter is raised before use, so the first packet after Close carries 1, and 65535 is
    // followed by 0.
    uint16_t seq = _useReverifyingSeq ? 1 : ++_sendSeq;
    auto body = ProtoCodec::Serialize(message);
    if (!body) return;  // logged by the codec; the sequence number stays used
    PacketData packet(PacketHead(id, seq, _lastPeerSeq), std::move(*body));
    SendBytes(packet);
    // Caching comes last because it moves the packet away.
    if (cache) Cache(std::move(packet));
}

void Net::Cache(PacketData packet) {
    // When the queue is full the new packet is the one left out, so the older ones keep their
    // places and order.
    if (_retransQueue.size() >= kMaxRetransPackets) {
        engine::Debug::LogError("[Net] retransmission cache holds " + std::to_string(kMaxRetransPackets) +
                                " unacknowledged packets: message id " + std::to_string(packet._head._id) + " seq " +
                                std::to_string(packet._head._seq) + " is not kept for resending");
        return;
    }
    _retransQueue.push_back(std::move(packet));
}

void Net::SendBytes(const PacketData& packet) {
    if (_heartBeat) _heartBeat->OnSendPacket();
    if (_client) _client->SendPacket(packet);
}

void Net::RetransCmd() {
    for (PacketData& packet : _retransQueue) {
        // The new numbers are written into the queue itself, so later acknowledgements match them.
        // With the counter at 7, three cached packets become 8, 9 and 10.
        packet._head._seq = ++_sendSeq;
        packet._head._ack = _lastPeerSeq;
        SendBytes(packet);
    }
}

// A distance of 0x8000 or more is read as a wrap, which reverses the comparison. Ack 5 covers seq
// 3; ack 2 covers seq 65534 (distance 65532, 2 <= 65534); ack 65534 does not cover seq 2.
bool Net::Acknowledges(uint16_t ack, uint16_t seq) {
    int a = ack;
    int s = seq;
    int d = a > s ? a - s : s - a;
    return (d < 0x8000 && a >= s) || (d >= 0x8000 && a <= s);
}

void Net::OnPacketReceived(const PacketData& packet) {
    if (_waitRestore) {
        _waitRestore = false;
        // If the server acknowledges 20, the next numbered packet is 21.
        _sendSeq = packet._head._ack;
    }
    // Stored before dispatch, so a reply sent from the handler already acknowledges this packet.
    _lastPeerSeq = packet._head._seq;
    // Only the front is examined: a packet behind an unacknowledged one stays.
    while (!_retransQueue.empty() && Acknowledges(packet._head._ack, _retransQueue.front()._head._seq)) {
        _retransQueue.pop_front();
    }
    PacketHandlerFactory::Process(packet._head._id, packet._body);
}

void Net::Update() {
    // A handler may call Close, which drops _client; this copy keeps the client valid for the rest
    // of the loop.
    std::shared_ptr<TcpClient> client = _client;
    if (!client) return;
    while (auto bytes = client->DequeuePacket()) {
        if (_heartBeat) _heartBeat->OnRecvPacket();
        // Taken now because the parse below moves the bytes away, and the log still needs the
        // size.
        const size_t size = bytes->size();
        auto packet = PacketData::Parse(std::move(*bytes));
        if (!packet) {
            engine::Debug::LogError("[Net] received packet of " + std::to_string(size) +
                                    " bytes is shorter than its 6-byte head: dropped");
            return;  // the rest waits for the next frame, and so does the disconnect check
        }
        try {
            OnPacketReceived(*packet);
        } catch (const std::exception& e) {
            engine::Debug::LogError("[Net] handler of message id " + std::to_string(packet->_head._id) +
                                    " failed: " + e.what());
            return;
        } catch (...) {
            engine::Debug::LogError("[Net] handler of message id " + std::to_string(packet->_head._id) + " failed");
            return;
        }
        if (_client != client) break;  // a handler closed or replaced the link
    }
    // Checked after draining, so packets that arrived before a drop are handled before the drop is
    // reported.
    CheckDisconnect();
}

void Net::CheckDisconnect() {
    if (_connected && (!_client || !_client->Connected())) {
        // Cleared before the event, so subscribers see Connected() as false and the next frame
        // does not report the same drop again.
        _connected = false;
        OnDisconnectHandler.Invoke();
    }
}

void Net::StartHeartBeat() {
    CloseHeartBeat();
    _heartBeat = std::make_shared<TcpClientHeartBeat>(*this);
    StartCoroutine(_heartBeat->Start());
}

void Net::CloseHeartBeat() {
    if (!_heartBeat) return;
    _heartBeat->Close();
    _heartBeat.reset();
}

void Net::OnHeartBeatEnded(TcpClientHeartBeat* heartBeat) {
    // A replaced heartbeat may end late; the comparison stops it from clearing its successor.
    if (_heartBeat.get() == heartBeat) _heartBeat.reset();
}

void Net::Disconnect() {
    // _connected stays set, which is what lets CheckDisconnect raise the event; Close clears it
    // and so stays silent.
    if (_client) _client->Close();
}

void Net::Close() {
    if (!_client) return;
    if (auto connector = connector_.lock()) connector->Cancel();
    // _client is emptied before the client is closed, so a Connect still waiting finds a different
    // pointer and leaves _connected alone.
    std::shared_ptr<TcpClient> client = std::move(_client);
    _client.reset();
    client->Close();
    CloseHeartBeat();
    _retransQueue.clear();
    _connected = false;
    _sendSeq = 0;
    _lastPeerSeq = 0;
}

void Net::OnDestroy() {
    Close();
    // Another Net may be the cached one, so only this object's own entry is cleared.
    if (CachedInstance().get() == this) CachedInstance().Reset();
}

}  // namespace qv
