// The socket module as scripts get it ("socket.core"): the library's own, bounded so that no
// socket call can hold the client longer than a script call may run (ScriptTimeLimit in
// LuaCall.h) and no script touches a descriptor it did not create.
//   - Every socket a script makes (tcp, tcp4, tcp6, udp, udp4, udp6, connect, and each accepted
//     one) starts with a blocking timeout of the limit; settimeout cannot raise it past the limit
//     (nil, a negative or a longer value becomes the limit). A total timeout ("t") stays free: each
//     call still waits at most the blocking one.
//   - A linger (setoption "linger", which makes close wait) longer than the limit is refused.
//   - socket.sleep longer than the limit is refused; socket.select needs a timeout of at most the
//     limit and takes only socket objects.
//   - Name look-ups, which no timeout bounds, are refused: socket.dns.tohostname and getnameinfo,
//     and a host name or service name where an address is given (connect, bind, setpeername,
//     setsockname, sendto, socket.dns.toip and getaddrinfo: numeric addresses and ports only, "*"
//     where the library takes it).
//   - setfd, the one way an object takes a descriptor it did not make, is refused; the class
//     metatables are hidden, so their methods stay these.
// With the limit off (0) the timeouts, sleeps and select are not bounded; the rest holds.
#pragma once

struct lua_State;

namespace engine::lua {

// The opener of "socket.core" (for package.preload and package.loaded): opens the library once
// per state and gives the same bounded table on every later open.
int OpenSocketCore(lua_State* L);

}  // namespace engine::lua
