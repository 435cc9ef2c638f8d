#pragma once

#include <cstddef>
#include <map>
#include <string>

// How long a whole transfer may take: a minute for every request of the game.
// Tests shorten it; nothing else is limited, so a server that does not answer
// holds its thread for that long.
struct HttpTimeouts
{
    long totalMs = 60000;
};

// The address with its query: "?" before the first pair and "&" between
// pairs, names as they stand and values percent-escaped (a blank is "%20"),
// in the map's order, which is byte order of the names.
std::string BuildQueryURL(const std::string& url, const std::map<std::string, std::string>& query);

// A redirection chain longer than this fails the request: every request of
// the game reaches its page in one or two.
constexpr long kMaxHttpRedirects = 5;

// One libcurl easy handle, for one plain GET after another on the thread that
// owns it (the request, news and report threads). Every GET sets the same
// options on it: the URL, no headers in the body, redirections followed (up
// to kMaxHttpRedirects, http and https only), the body's destination and the
// time-out; the handle keeps its connections between them.
class CHttpSession
{
public:
    CHttpSession();
    ~CHttpSession();
    CHttpSession(const CHttpSession&) = delete;
    CHttpSession& operator=(const CHttpSession&) = delete;

    // False (logged) when libcurl could not make the handle.
    bool IsValid() const { return m_curl != nullptr; }
    // Runs one GET. The body, without headers, is appended to response; a
    // null response discards every block. A body longer than maxBodyBytes
    // (each kind of request knows how long its answer can be) fails the
    // request as soon as it is known to be. True when the transfer completed,
    // whatever the status: an error page is the answer, and its body the
    // response. A failed transfer leaves in response whatever part of the
    // body had arrived, and is logged with its cause.
    bool Get(const std::string& fullURL, std::string* response, const HttpTimeouts& timeouts,
             size_t maxBodyBytes);

private:
    void* m_curl;
};

// One GET on an easy handle of its own, released at the end (see
// CHttpSession::Get); false, without a transfer, when no handle can be made.
bool PerformHttpGet(const std::string& fullURL, std::string& response, const HttpTimeouts& timeouts,
                    size_t maxBodyBytes);

// libcurl's one-time set-up; on the main thread before the first transfer thread starts.
void InitHttpOnce();
