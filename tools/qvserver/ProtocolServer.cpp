/*
 * Runs a scripted login or game server on loopback sockets. An accept thread gives each connection
 * a serving thread, which reads, decodes and handles packets and alone writes to the socket.
 * Handlers and pushes from other threads just append an id and a body to the connection's outbox;
 * the serving thread's next flush numbers, encrypts and sends them. Script, faults, sessions and
 * the record of received packets are shared under one server mutex, while each connection guards
 * its outbox and descriptor with its own. Where the server mutex and an outbox mutex are both
 * held, the server mutex is taken first; keep that order or threads can deadlock.
 */
#include "tools/qvserver/ProtocolServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

#include "net/FrameCodec.h"
#include "net/PacketData.h"
#include "net/ProtoCodec.h"
#include "net/RC4.h"

namespace qvserver {

namespace P = Packet;

// Numbering that belongs to one client: kept across its reconnections on the game server.
struct ProtocolServer::Session {
    // Number of the last packet sent. It is incremented before use, so a new session's first
    // packet is 1, and it wraps from 65535 to 0.
    uint16_t serverSeq = 0;
    // Sent as the acknowledgement in each outgoing head. Two connections may share a session after
    // a restore, so both numbers are accessed under the server's mutex.
    uint16_t lastClientSeq = 0;
    // Index into the script's queue of the next position to announce; at or past the end means the
    // game is ready.
    size_t queueAt = 0;
    std::string nickname;
};

struct ProtocolServer::Connection {
    int id = 0;
    // Guards fd between the serving thread closing it and another thread shutting it down.
    std::mutex fdMutex;
    int fd = -1;
    qv::RC4 in, out;
    qv::FrameDecoder decoder{&in};
    qv::FrameEncoder encoder;  // with `out`, used by the serving thread only
    // A connection starts with a session of its own, so packets can be numbered before or without
    // a token login, which replaces it.
    std::shared_ptr<Session> session = std::make_shared<Session>();
    std::mutex outMutex;
    // Id and body only: numbers are given when a packet is sent, so they follow the order of
    // writing whichever thread queued it.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> outbox;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> held;  // under outMutex
    std::atomic<int64_t> written{0};                              // since the faults were last set
    std::atomic<bool> close{false};
    // Turns false only after the serving thread has closed the socket.
    std::atomic<bool> open{true};
    std::thread thread;

    // Asks the serving thread to end and wakes it from a blocking read.
    void RequestClose() {
        // Set before the shutdown, so the thread it wakes finds the flag already raised.
        close = true;
        std::lock_guard lock(fdMutex);
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }
};

namespace {

void Log(const std::string& line) { std::cerr << "[qvserver] " << line << std::endl; }

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::vector<uint8_t> Body(const google::protobuf::Message& m) {
    auto bytes = qv::ProtoCodec::Serialize(m);
    // A message that fails to serialize becomes an empty body, and the packet is still sent.
    return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
}

// Appends key/value pairs to a sync message's repeated entries.
template <class Entries, class Pairs>
void AddEntries(Entries* entries, const Pairs& pairs) {
    for (auto [k, v] : pairs) {
        auto* e = entries->Add();
        e->set_key(k);
        e->set_value(v);
    }
}

}  // namespace

ProtocolServer::ProtocolServer(Kind kind, std::vector<uint8_t> key, ServerScript script)
    : kind_(kind), key_(std::move(key)), script_(std::move(script)) {}

ProtocolServer::~ProtocolServer() { Stop(); }

bool ProtocolServer::Start(uint16_t port) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        Log(std::string("socket: ") + std::strerror(errno));
        return false;
    }
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    // From here on a failure must close the socket and reset listenFd_ to -1, the value Stop reads
    // as nothing to close.
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd_, 16) != 0) {
        Log(std::string("cannot listen: ") + std::strerror(errno));
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    // With port 0 the system picks the port at bind, so the real one is read back from the socket.
    port_ = ntohs(addr.sin_port);
    // Cleared before the thread starts, because AcceptLoop ends as soon as it sees the flag set.
    stop_ = false;
    acceptThread_ = std::thread(&ProtocolServer::AcceptLoop, this);
    return true;
}

void ProtocolServer::Stop() {
    stop_ = true;
    // The accept thread is joined first: after that no connection can be added, and each listed
    // one has its thread member assigned, so the loop below misses none. A second call, such as
    // the destructor's after an explicit Stop, finds nothing left to join or close.
    if (acceptThread_.joinable()) acceptThread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    for (auto& c : Connections()) {
        c->RequestClose();
        if (c->thread.joinable()) c->thread.join();
    }
}

void ProtocolServer::AcceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 20 ms timeout bounds how long a stop request goes unnoticed, as nothing else wakes
        // this thread.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto c = std::make_shared<Connection>();
        c->fd = fd;
        // Both directions use the same key but separate cipher objects, since RC4's state advances
        // with each byte it processes.
        c->in.SetKey(key_);
        c->out.SetKey(key_);
        {
            std::lock_guard lock(mutex_);
            // Ids start at 1 and equal the accept count; tests find them in
            // ReceivedPacket.connection.
            c->id = ++accepted_;
            connections_.push_back(c);
        }
        c->thread = std::thread(&ProtocolServer::Serve, this, c);
        changed_.notify_all();
    }
}

void ProtocolServer::Serve(std::shared_ptr<Connection> c) {
    std::vector<uint8_t> buffer(64 * 1024);
    std::vector<qv::Bytes> packets;
    while (!stop_ && !c->close) {
        // Answers queued by the previous pass go out here. Queuing does not wake this thread, so
        // the 5 ms poll below is what limits how long a pushed packet waits while the client is
        // quiet.
        if (!Flush(*c)) break;
        pollfd p{c->fd, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        ssize_t n = ::recv(c->fd, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the peer closed or RequestClose shut the socket down. Packets still in the
        // outbox are then not sent.
        if (n <= 0) break;
        c->decoder.Feed(std::span<uint8_t>(buffer.data(), static_cast<size_t>(n)), packets);
        // One read can yield no packet or several; they are handled in order before the next
        // flush.
        for (const auto& packet : packets) Handle(*c, packet);
        packets.clear();
    }
    {
        // Closing and resetting fd under the lock keeps RequestClose from shutting down a
        // descriptor number the system has already given to another socket.
        std::lock_guard lock(c->fdMutex);
        ::close(c->fd);
        c->fd = -1;
    }
    c->open = false;
    changed_.notify_all();
}

void ProtocolServer::Handle(Connection& c, const std::vector<uint8_t>& bytes) {
    auto packet = qv::PacketData::Parse(bytes);
    // Bytes that do not parse as a packet are dropped before being recorded, so Received does not
    // show them.
    if (!packet) return;
    const uint16_t id = packet->_head._id;
    ServerScript script;
    Faults faults;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any decision to answer, so packets that are ignored or met with silence
        // still show in Received. The script and faults are copied under the same lock, so a
        // SetScript from another thread does not change them halfway through an answer.
        received_.push_back({c.id, id, packet->_head._seq, packet->_head._ack, packet->_body});
        script = script_;
        faults = faults_;
    }
    changed_.notify_all();
    const auto& body = packet->_body;

    if (kind_ == Kind::Game && id == P::TOKEN_LOGIN_REQ) {
        auto req = qv::ProtoCodec::Deserialize<P::TokenLoginReq>(body);
        if (!req) return;
        std::string sig = req->token().signature();
        P::TokenLoginRep rep;
        std::lock_guard lock(mutex_);
        // A first login starts numbering afresh and replaces any session stored under the same
        // signature; a connection still using the old one keeps it alive through its own pointer.
        if (req->isfirst()) {
            auto session = std::make_shared<Session>();
            session->lastClientSeq = packet->_head._seq;
            sessions_[sig] = session;
            c.session = session;
            rep.set_errcode(script.tokenLoginResult);
        } else {
            // A restore: the verification carries sequence number 1, which says nothing about
            // what the session has seen, so the acknowledgement stays the session's.
            auto it = sessions_.find(sig);
            // An unknown signature leaves the connection on the session it has. With a known one
            // the numbering goes on: if that session had sent 7 packets, the reply below goes out
            // as number 8.
            if (it == sessions_.end()) {
                rep.set_errcode(P::TokenLoginRep::VERIFY_ERROR);
            } else {
                c.session = it->second;
                rep.set_errcode(script.tokenLoginResult);
            }
        }
        // Silence drops only the reply; the session change above has already happened.
        if (faults.silent) return;
        // Held until the follow-up is queued too, so a Push from another thread cannot land
        // between the login reply and its queue or ready notice.
        std::lock_guard out(c.outMutex);
        c.outbox.emplace_back(P::TOKEN_LOGIN_REP, Body(rep));
        // A restore gets the login reply alone, with no queue or ready notice.
        if (req->isfirst() && rep.errcode() == P::TokenLoginRep::SUCCESS) {
            // With queuedLogins 1, the first successful login sees 0 < 1 and is queued, and the
            // second sees 1 < 1 and is not. The count runs for the server's lifetime; SetScript
            // does not reset it.
            const bool queued =
                !script.queue.empty() && (script.queuedLogins < 0 || queuedSoFar_ < script.queuedLogins);
            if (!queued) {
                // Nothing left to announce should this client still ask for queue news.
                c.session->queueAt = script.queue.size();
                c.outbox.emplace_back(P::GAMEREADY_NTF, Body(P::GameReadyNtf()));
            } else {
                ++queuedSoFar_;
                P::QueueInfoSync q;
                q.set_waitnum(script.queue[0]);
                // Position 0 was just announced. With a queue of {2, 1}, login sends 2, the first
                // queue request sends 1 and the second gets the ready notice.
                c.session->queueAt = 1;
                c.outbox.emplace_back(P::QUEUEINFO_SYNC, Body(q));
            }
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        c.session->lastClientSeq = packet->_head._seq;
    }
    if (faults.silent) return;

    // These ids are examined for both kinds of server; those after the second switch are for the
    // game server only.
    switch (id) {
        case P::CLIENT_PING:
            Answer(c, P::CLIENT_PING, P::ClientPing());
            return;
        case P::LOGIN_REQ: {
            if (kind_ != Kind::Login) return;
            auto req = qv::ProtoCodec::Deserialize<P::LoginReq>(body);
            if (!req) return;
            P::LoginRep rep;
            rep.set_errcode(script.loginResult);
            if (script.loginResult == P::LoginRep::SUCCESS) {
                P::Token token = script.token;
                token.set_accname(req->account());
                // The fallback signature differs per account, which keeps accounts apart on the
                // game server, where sessions are looked up by signature.
                if (token.signature().empty()) token.set_signature("sig-" + req->account());
                *rep.mutable_token() = token;
                rep.set_username(script.username);
                rep.set_usertoken(script.usertoken);
                rep.set_userid(script.userid);
            }
            Answer(c, P::LOGIN_REP, rep);
            return;
        }
        default:
            break;
    }
    if (kind_ != Kind::Game) return;
    switch (id) {
        case P::QUEUEINFO_REQ: {
            size_t at;
            {
                std::lock_guard lock(mutex_);
                at = c.session->queueAt++;
            }
            if (at < script.queue.size()) {
                P::QueueInfoSync q;
                q.set_waitnum(script.queue[at]);
                Answer(c, P::QUEUEINFO_SYNC, q);
            } else {
                Answer(c, P::GAMEREADY_NTF, P::GameReadyNtf());
            }
            return;
        }
        case P::LISTROLE_REQ: {
            P::ListRoleRep rep;
            rep.set_errcode(script.listRoleResult);
            {
                std::lock_guard lock(mutex_);
                // Reads the live role list rather than the copy, since role creation and removal
                // on any connection edit it.
                for (const auto& r : script_.roles) *rep.add_rolelist() = r;
            }
            Answer(c, P::LISTROLE_REP, rep);
            return;
        }
        case P::CREATEROLE_REQ: {
            auto req = qv::ProtoCodec::Deserialize<P::CreateRoleReq>(body);
            if (!req) return;
            P::CreateRoleRep rep;
            rep.set_errcode(script.createRoleResult);
            if (script.createRoleResult == P::CreateRoleRep::SUCCESS) {
                P::ListRoleRep::RoleInfo role;
                {
                    std::lock_guard lock(mutex_);
                    role.set_id(nextRoleId_++);
                    role.set_nickname(req->nickname());
                    role.set_role(req->role());
                    // Stored in the shared script, so later listings on every connection show the
                    // role until it is removed or SetScript replaces the script.
                    script_.roles.push_back(role);
                }
                rep.set_roleid(role.id());
                rep.set_nickname(role.nickname());
                rep.set_create_time(1767225600);
            }
            Answer(c, P::CREATEROLE_REP, rep);
            return;
        }
        case P::REMOVEROLE_REQ: {
            auto req = qv::ProtoCodec::Deserialize<P::RemoveRoleReq>(body);
            if (!req) return;
            {
                std::lock_guard lock(mutex_);
                auto& roles = script_.roles;
                // An id that matches no role removes nothing, and the reply names it all the same.
                std::erase_if(roles, [&](const auto& r) { return r.id() == req->roleid(); });
            }
            P::RemoveRoleRep rep;
            rep.set_roleid(req->roleid());
            Answer(c, P::REMOVEROLE_REP, rep);
            return;
        }
        case P::ENTERROLE_REQ: {
            auto req = qv::ProtoCodec::Deserialize<P::EnterRoleReq>(body);
            if (!req) return;
            P::EnterRoleRep rep;
            rep.set_errcode(script.enterRoleResult);
            if (script.enterRoleResult != P::EnterRoleRep::SUCCESS) {
                Answer(c, P::ENTERROLE_REP, rep);
                return;
            }
            // The role's record and values go before the entry reply: the client reports the
            // role's login to the channel SDK when that reply comes, from what it holds by then.
            P::PlayerBaseInfoSync base;
            base.set_id(req->roleid());
            // An id not in the list still enters: the record then carries the id and creation
            // time, without nickname or role.
            for (const auto& r : script.roles) {
                if (r.id() == req->roleid()) {
                    base.set_nickname(r.nickname());
                    base.set_role(static_cast<uint32_t>(r.role()));
                }
            }
            base.set_createtime(1767225600);
            Answer(c, P::PLAYER_BASEINFO_SYNC, base);
            P::PlayerValuesSync values;
            AddEntries(values.mutable_values(), script.values);
            Answer(c, P::PLAYER_VALUES_SYNC, values);
            Answer(c, P::ENTERROLE_REP, rep);
            P::ServerTimeSync time;
            auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
            time.set_time(now);
            time.set_local_time(now);
            Answer(c, P::SERVERTIME_SYNC, time);
            P::PlayerVarsSync vars;
            AddEntries(vars.mutable_vars(), script.vars);
            Answer(c, P::PLAYER_VARS_SYNC, vars);
            return;
        }
        case P::SCRIPTCALL_NTF: {
            auto req = qv::ProtoCodec::Deserialize<P::ScriptCallNtf>(body);
            if (!req) return;
            P::ScriptCallNtf reply;
            reply.set_buff(script.scriptReplyPrefix + req->buff());
            Answer(c, P::SCRIPTCALL_NTF, reply);
            return;
        }
        case P::LOGOUT_REQ: {
            P::LogoutNtf ntf;
            ntf.set_reason(P::LogoutNtf::LOGOUT_ACTIVE);
            Answer(c, P::LOGOUT_NTF, ntf);
            return;
        }
        // Other ids get no answer, but they were recorded above.
        default:
            return;
    }
}

void ProtocolServer::Answer(Connection& c, uint16_t id, const google::protobuf::Message& message) {
    std::lock_guard lock(c.outMutex);
    c.outbox.emplace_back(id, Body(message));
}

bool ProtocolServer::Flush(Connection& c) {
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pending;
    {
        std::lock_guard lock(c.outMutex);
        // Takes the whole batch at once, so the sleep and socket writes below run without the lock
        // and other threads can keep queuing.
        pending.swap(c.outbox);
    }
    if (pending.empty()) return true;
    Faults faults;
    {
        std::lock_guard lock(mutex_);
        faults = faults_;
    }
    // One sleep covers the whole batch: three packets waiting together with delayMs 100 leave
    // after about 100 ms, not 300.
    if (faults.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
    for (auto& [id, body] : pending) {
        {
            std::lock_guard lock(mutex_);
            // Checked and moved under the server mutex, so ReleaseGameReady cannot clear the flag
            // between the two and miss the packet. A held notice has no number yet, so packets
            // that overtake it leave no gap.
            if (id == P::GAMEREADY_NTF && script_.holdGameReady) {
                std::lock_guard out(c.outMutex);
                c.held.emplace_back(id, std::move(body));
                continue;
            }
            // The replacement applies to whatever is sent with this id, pushed packets included.
            if (auto raw = script_.rawBodies.find(id); raw != script_.rawBodies.end()) body = raw->second;
        }
        qv::PacketHead head;
        {
            std::lock_guard lock(mutex_);
            head = qv::PacketHead(id, ++c.session->serverSeq, c.session->lastClientSeq);
        }
        // RC4's output depends on how many bytes came before, so frames must be encoded in exactly
        // the order they are written, by this thread alone.
        auto frame = c.encoder.Encode(qv::PacketData(head, std::move(body)).ToArray(), true, &c.out);
        if (!frame) continue;
        {
            std::lock_guard lock(mutex_);
            // Read live rather than from the copy, and cleared on use, so one frame across all
            // connections is spoiled. The flip comes after encryption and so leaves the cipher
            // state intact for later frames.
            if (faults_.garbleNext) {
                faults_.garbleNext = false;
                frame->back() ^= 0xFF;
            }
        }
        size_t size = frame->size();
        bool cut = false;
        // With a limit of 100 and 80 bytes written, a 30-byte frame is cut to 20, while a 20-byte
        // frame goes out whole; both end the connection. The max gives 0 when the limit is already
        // passed. Returning false makes Serve leave its loop and close the socket.
        if (faults.dropAfterBytes >= 0 && c.written + static_cast<int64_t>(size) >= faults.dropAfterBytes) {
            size = static_cast<size_t>(std::max<int64_t>(0, faults.dropAfterBytes - c.written));
            cut = true;
        }
        if (!WriteAll(c.fd, frame->data(), size)) return false;
        c.written += static_cast<int64_t>(size);
        if (cut) return false;
    }
    return true;
}

void ProtocolServer::SetFaults(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
    // Restarting the counts makes dropAfterBytes measure from this call, not from when each
    // connection opened.
    for (auto& c : connections_) c->written = 0;
}

void ProtocolServer::SetScript(const ServerScript& script) {
    std::lock_guard lock(mutex_);
    // Replaces everything, including roles created by clients and the hold flag. Notices already
    // held stay until ReleaseGameReady.
    script_ = script;
}

void ProtocolServer::Push(uint16_t id, const google::protobuf::Message& message) {
    for (auto& c : Connections()) {
        if (c->open) Answer(*c, id, message);
    }
}

void ProtocolServer::PushRaw(uint16_t id, std::vector<uint8_t> body) {
    for (auto& c : Connections()) {
        if (!c->open) continue;
        std::lock_guard lock(c->outMutex);
        // Copied for each connection, because every outbox owns its bytes.
        c->outbox.emplace_back(id, body);
    }
}

void ProtocolServer::ReleaseGameReady() {
    {
        std::lock_guard lock(mutex_);
        // Cleared before the held packets are moved: in the reverse order, Flush could hold one
        // again, or add another after the move.
        script_.holdGameReady = false;
    }
    for (auto& c : Connections()) {
        std::lock_guard lock(c->outMutex);
        for (auto& packet : c->held) c->outbox.push_back(std::move(packet));
        c->held.clear();
    }
}

int ProtocolServer::HeldGameReady() const {
    int n = 0;
    for (auto& c : Connections()) {
        std::lock_guard lock(c->outMutex);
        n += static_cast<int>(c->held.size());
    }
    return n;
}

void ProtocolServer::DropConnections() {
    // One fixed snapshot, so a client that reconnects at once does not prolong the wait. All are
    // asked to close before any waiting, so they finish side by side.
    const auto all = Connections();
    for (auto& c : all) c->RequestClose();
    WaitFor([&] {
        for (auto& c : all) {
            if (c->open) return false;
        }
        return true;
    });
}

std::vector<std::shared_ptr<ProtocolServer::Connection>> ProtocolServer::Connections() const {
    std::lock_guard lock(mutex_);
    // Closed connections are never taken off this list, which is why callers test open. The copied
    // pointers keep each one alive while it is used without the lock.
    return connections_;
}

std::vector<ReceivedPacket> ProtocolServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

int ProtocolServer::Accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

int ProtocolServer::OpenConnections() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : connections_) n += c->open ? 1 : 0;
    return n;
}

bool ProtocolServer::WaitFor(const std::function<bool()>& predicate, int capMs) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    for (;;) {
        // Called without the mutex, because predicates may use Received or Accepted, which lock it
        // themselves. A notification can therefore slip by between this check and the wait; the 5
        // ms limit makes up for it. The predicate runs at least once, even with a capMs of 0.
        if (predicate()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace qvserver
