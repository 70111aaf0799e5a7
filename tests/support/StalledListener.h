// A loopback listener whose accept queue is full, so the kernel drops new handshakes and a
// connect to it stays pending until its time-out. For tests of time-outs and of cutting a
// pending connect short. Test thread only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace qvtest {

class StalledListener {
public:
    StalledListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(listen_, 0) != 0) {
            return;
        }
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Handshakes complete until the queue is full; the first one left hanging shows it is.
        for (int i = 0; i < 8 && !stalled_; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(fd);
            pollfd p{fd, POLLOUT, 0};
            stalled_ = ::poll(&p, 1, 300) == 0;
        }
    }
    ~StalledListener() {
        for (int fd : fillers_) ::close(fd);
        if (listen_ >= 0) ::close(listen_);
    }
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    // False when this kernel completes handshakes past a full accept queue: skip the test then.
    bool stalled() const { return stalled_; }
    std::uint16_t port() const { return port_; }

private:
    int listen_ = -1;
    std::uint16_t port_ = 0;
    bool stalled_ = false;
    std::vector<int> fillers_;
};

}  // namespace qvtest
