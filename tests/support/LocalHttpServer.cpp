/*
 * Answers HTTP requests with canned replies from a background thread, one connection at a time.
 * The constructor binds the port before it starts the thread, so the URL is usable at once; Serve
 * accepts a connection and Answer reads, records and replies to it. The test's thread and the
 * server's share the routes and targets under one mutex. Both waiting loops poll in slices of 20
 * ms, so that they notice the stop flag soon.
 */
#include "support/LocalHttpServer.h"

#include <chrono>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Returns the listening socket, or -1 with port left as it was.
int ListenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it chose.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

const char* StatusText(int status)
{
    switch (status)
    {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}
} // namespace

CLocalHttpServer::CLocalHttpServer()
{
    m_listener = ListenOnLoopback(m_port);
    if (m_listener >= 0)
        m_thread = std::thread([this]() { Serve(); });
}

CLocalHttpServer::~CLocalHttpServer()
{
    // The order matters: the thread must have ended before its sockets are closed, and only then
    // can m_silentClients be read without a lock. A reply's delay is slept out first.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        close(m_listener);
    for (int client : m_silentClients)
        close(client);
}

int CLocalHttpServer::ClosedPort()
{
    int port = 0;
    const int fd = ListenOnLoopback(port);
    if (fd >= 0)
        close(fd);
    return port;
}

void CLocalHttpServer::Route(const std::string& path, const Reply& reply)
{
    // Routes may be added or replaced while the server runs. Give the path without a query, since
    // Answer cuts the query off before its lookup.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[path] = reply;
}

std::string CLocalHttpServer::URL(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> CLocalHttpServer::Targets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_targets;
}

void CLocalHttpServer::Serve()
{
    while (!m_stop)
    {
        pollfd waiting{m_listener, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        const int client = accept(m_listener, nullptr, nullptr);
        if (client >= 0)
            Answer(client);
    }
}

void CLocalHttpServer::Answer(int client)
{
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && !m_stop)
    {
        pollfd waiting{client, POLLIN, 0};
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        const ssize_t got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET <target> HTTP/1.1"
    const size_t start = request.find(' ');
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6 characters from
    // 4, "/a?x=1", and the route looked up is "/a". With fewer than two spaces the target is
    // empty.
    const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
    const std::string target =
        end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
    Reply reply;
    reply.status = 404;
    {
        // Targets without a route are recorded too. The reply is copied, so the lock is not held
        // through the delay or the send.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_targets.push_back(target);
        const auto found = m_routes.find(target.substr(0, target.find('?')));
        if (found != m_routes.end())
            reply = found->second;
    }
    if (reply.silent)
    {
        // Kept open without a word until the server stops.
        m_silentClients.push_back(client);
        return;
    }
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) + "\r\n";
    if (!reply.withoutLength)
        answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty())
        answer += "Location: " + reply.location + "\r\n";
    answer += "Connection: close\r\n\r\n" + reply.body;
    // MSG_NOSIGNAL turns a client that has hung up into a failed send, where SIGPIPE would end the
    // test process.
    send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(client);
}
