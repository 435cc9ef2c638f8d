#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <string>

// How long a transfer may take. The connect limit is short, so that a server
// that does not answer is given up on quickly; the whole transfer is limited
// too, so a server that answers and then stalls cannot hold a thread for long.
struct HttpTimeouts
{
    long connectMs = 10000;
    long totalMs = 60000;
};

// The address with its query: "?" before the first pair and "&" between
// pairs, names as they stand and values percent-escaped (a blank is "%20"),
// in the map's order, which is byte order of the names.
std::string BuildQueryURL(const std::string& url, const std::map<std::string, std::string>& query);

// A redirection chain longer than this fails the request: every request of
// the game reaches its page in one or two.
constexpr long kMaxHttpRedirects = 5;

// One plain GET, run on the caller's thread (the request and news threads).
// Up to kMaxHttpRedirects redirections are followed and the body, without
// headers, is appended to response. A body longer than maxBodyBytes (each kind
// of request knows how long its answer can be) fails the request as soon as
// it is known to be; what had arrived is freed. True when the transfer
// completed, whatever the status: an error page is the answer, and its body
// the response. abort, when set by another thread, ends the transfer within a
// moment. Every failure is logged with its cause, and a failed request leaves
// response empty.
bool PerformHttpGet(const std::string& fullURL, std::string& response, const std::atomic<bool>& abort,
                    const HttpTimeouts& timeouts, size_t maxBodyBytes);

// libcurl's one-time set-up; on the main thread before the first transfer thread starts.
void InitHttpOnce();
