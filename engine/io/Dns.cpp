/*
 * Looks up the machine's name and the addresses of a host. GetHostAddresses asks the resolver
 * stored in the session slot when there is one and otherwise SystemResolve, which copies what
 * getaddrinfo finds into HostAddress values and frees the system's list. Failed system calls log a
 * warning and give an empty result.
 */
#include "engine/io/Dns.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"

namespace engine {
namespace {

struct ResolverSlot {
    Dns::Resolver resolver;
    void reset() { resolver = nullptr; }
};

std::vector<HostAddress> SystemResolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int gai = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (gai != 0) {
        // EAI_SYSTEM means the real reason is in errno; the other codes have their own texts.
        std::string reason = gai == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(gai);
        Debug::LogWarning("[Dns] cannot resolve " + host + ": " + reason);
        return {};
    }
    std::vector<HostAddress> addresses;
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        HostAddress address;
        // An address of another family stays in the list as Other with an empty text.
        if (a->ai_family == AF_INET) {
            address.family = AddressFamily::InterNetwork;
            ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
        } else if (a->ai_family == AF_INET6) {
            address.family = AddressFamily::InterNetworkV6;
            ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof text);
        }
        address.text = text;
        addresses.push_back(std::move(address));
    }
    ::freeaddrinfo(list);
    return addresses;
}

}  // namespace

std::string Dns::GetHostName() {
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte of the zeroed buffer is held back, so the name is terminated even if the
    // system cuts it short.
    if (::gethostname(name, sizeof name - 1) != 0) {
        Debug::LogWarning(std::string("[Dns] no host name: ") + std::strerror(errno));
        return "";
    }
    return name;
}

std::vector<HostAddress> Dns::GetHostAddresses(const std::string& host) {
    const Resolver& custom = SessionSlot<ResolverSlot>().resolver;
    return custom ? custom(host) : SystemResolve(host);
}

void Dns::SetResolver(Resolver resolver) { SessionSlot<ResolverSlot>().resolver = std::move(resolver); }

}  // namespace engine
