// The client's one link to a login or game server: a component on the engine object "Net",
// kept across scene loads. It opens and (re)connects its TcpClient, numbers every packet it
// sends and acknowledges the server's, keeps cached requests until the server acknowledges
// them and renumbers them for resending after a reconnection, drains the received packets
// each frame and dispatches them to their handlers, reports each drop once, and runs the
// heartbeat. Main thread only; the client's packet queue is the one thread boundary.
#pragma once

#include <google/protobuf/message.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "net/PacketData.h"

namespace qv {

class TcpClient;
class TcpClientConnector;
class TcpClientHeartBeat;

// Actions without arguments, called in subscription order on a snapshot of the subscribers.
class NetEvent {
public:
    // Returns an id for Remove.
    int Add(std::function<void()> action);
    void Remove(int id);
    void Invoke();
    size_t Count() const { return actions_.size(); }
    void Clear() { actions_.clear(); }

private:
    std::map<int, std::function<void()>> actions_;
    int next_ = 1;
};

class Net : public engine::Component {
public:
    using ClientFactory = std::function<std::shared_ptr<TcpClient>(const std::string& host, int port, bool zip)>;
    // More cached requests than this are not kept for resending (logged): a link that stays
    // down while scripts keep calling must not grow without bound.
    static constexpr size_t kMaxRetransPackets = 512;

    Net();
    ~Net() override;

    // The link object: found in the loaded scenes, or created on the object "Net".
    static Net& Instance();
    // Makes the clients of later Opens; null restores the real TcpClient (tests, tools).
    static void SetClientFactory(ClientFactory factory);

    // Closes the current link, then tries the addresses ("host:port", split at the last colon)
    // until one connects; a list with none to try ends unconnected. The list is shuffled in
    // place before the task starts; run the task to its end, then read Connected.
    engine::Task Open(std::vector<std::string>& list);
    // Closes the current link, makes a client for the address and connects it.
    engine::Task Open(std::string host, int port);
    // (Re)connects the current client to its address with the retries of the connector.
    engine::Task Connect();

    // Numbers, encodes and sends one message; with `cache` the packet is also kept until the
    // server acknowledges it, whether or not it went out.
    template <class T>
    void Send(uint16_t id, const T& message, bool cache) {
        SendMessage(id, static_cast<const google::protobuf::Message&>(message), cache);
    }
    void SendMessage(uint16_t id, const google::protobuf::Message& message, bool cache);
    // Renumbers every cached packet from the send counter on and sends it again.
    void RetransCmd();
    // The acknowledgement of the next received packet becomes the send counter.
    void ResetSeqAndWaitRestore() { _waitRestore = true; }
    // While set, packets carry sequence number 1 and the send counter stays.
    void SetUseReverifyingSeq(bool value) { _useReverifyingSeq = value; }
    void StartHeartBeat();
    void CloseHeartBeat();
    // Closes the client's connection only; counters, cache and heartbeat stay for a restore.
    // The drop is reported by the next frame's check.
    void Disconnect();
    // Ends the link: connection, client, heartbeat, cache and counters. No event.
    void Close();

    bool Connected() const { return _connected; }
    NetEvent OnDisconnectHandler;

    // One received packet: restore, acknowledgement, cache trimming, then dispatch.
    void OnPacketReceived(const PacketData& packet);
    // Whether acknowledgement `ack` covers sequence number `seq`, across the 16-bit wrap.
    static bool Acknowledges(uint16_t ack, uint16_t seq);

    uint16_t sendSeq() const { return _sendSeq; }
    uint16_t lastPeerSeq() const { return _lastPeerSeq; }
    bool waitRestore() const { return _waitRestore; }
    const std::deque<PacketData>& retransQueue() const { return _retransQueue; }
    TcpClient* client() const { return _client.get(); }
    TcpClientHeartBeat* heartBeat() const { return _heartBeat.get(); }

    // Called by a heartbeat whose task has ended.
    void OnHeartBeatEnded(TcpClientHeartBeat* heartBeat);

    std::string TypeName() const override { return "Net"; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task OpenList(std::vector<std::string> order);
    void SendBytes(const PacketData& packet);
    void Cache(PacketData packet);
    void CheckDisconnect();

    std::shared_ptr<TcpClient> _client;
    std::shared_ptr<TcpClientHeartBeat> _heartBeat;
    std::weak_ptr<TcpClientConnector> connector_;
    bool _waitRestore = false;
    bool _useReverifyingSeq = false;
    uint16_t _sendSeq = 0;
    uint16_t _lastPeerSeq = 0;
    std::deque<PacketData> _retransQueue;
    std::vector<uint8_t> _key;
    bool _connected = false;
};

}  // namespace qv
