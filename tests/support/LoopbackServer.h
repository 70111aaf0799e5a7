// Serving a cpp-httplib server (plain or TLS) on loopback for tests that need a real HTTP peer.
// Call from the test's thread; the server then runs on the thread given.
#pragma once

#include <chrono>
#include <thread>

namespace qvtest {

// Binds the server to a free loopback port, serves it on `thread` and waits (real time, at most
// five seconds) until it runs. The port, or -1 when it did not bind or come up. The caller
// stops the server and joins the thread when it is joinable, in either case.
template <class Server>
int ServeOnLoopback(Server& server, std::thread& thread) {
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return -1;
    thread = std::thread([&server] { server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.is_running() ? port : -1;
}

}  // namespace qvtest
