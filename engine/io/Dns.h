// Host-name lookups: the machine's own host name and the addresses a name resolves to, in the
// order the resolver gives them (getaddrinfo). Tests replace the resolver; the runtime reset
// restores the system one. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class AddressFamily { InterNetwork, InterNetworkV6, Other };

struct HostAddress {
    AddressFamily family = AddressFamily::Other;
    std::string text;  // numeric form ("192.0.2.7", "2001:db8::1")
};

class Dns {
public:
    using Resolver = std::function<std::vector<HostAddress>(const std::string& host)>;

    // The machine's own host name; "" when the system cannot tell it.
    static std::string GetHostName();
    // Every address of the name; empty (logged "[Dns]") when it does not resolve.
    static std::vector<HostAddress> GetHostAddresses(const std::string& host);
    // Replaces the system resolver; null restores it.
    static void SetResolver(Resolver resolver);
};

}  // namespace engine
