#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server on 127.0.0.1 at a free port, for the tests of the game's
// web requests: nothing a test sends leaves this machine. It serves one
// request per connection from a table of routes by path (the part of the
// target before "?"), records every request target it received, and stops
// with the object.
class CLocalHttpServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        // Sent as "Location" (for redirections) when not empty.
        std::string location;
        // Accepts and reads the request but never answers.
        bool silent = false;
        // Sends no "Content-Length": the body runs until the connection
        // closes, and the client cannot know its length beforehand.
        bool withoutLength = false;
        // Waits this long before answering: a request still running when
        // the test's next step comes, however loaded the machine.
        int delayMs = 0;
    };

    CLocalHttpServer();
    ~CLocalHttpServer();
    CLocalHttpServer(const CLocalHttpServer&) = delete;
    CLocalHttpServer& operator=(const CLocalHttpServer&) = delete;

    // Paths without a route get 404 with an empty body.
    void Route(const std::string& path, const Reply& reply);
    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string URL(const std::string& path) const;
    // The request targets (path and query) in arrival order.
    std::vector<std::string> Targets() const;

    // A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int ClosedPort();

private:
    void Serve();
    void Answer(int client);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, Reply> m_routes;
    std::vector<std::string> m_targets;
    std::vector<int> m_silentClients;
    std::thread m_thread;
};
