#pragma once

#include <atomic>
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

// One plain GET, run on the caller's thread (the request and news threads).
// Redirections are followed and the body, without headers, is appended to
// response. True only when the transfer completed with a 2xx status: an error
// page is not an answer. abort, when set by another thread, ends the transfer
// within a moment. Every failure is logged with its cause.
bool PerformHttpGet(const std::string& fullURL, std::string& response, const std::atomic<bool>& abort,
                    const HttpTimeouts& timeouts);

// libcurl's one-time set-up; on the main thread before the first transfer thread starts.
void InitHttpOnce();
