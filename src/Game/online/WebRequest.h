#pragma once

#include "engine/Thread.h"
#include "online/HttpTransfer.h"

#include <atomic>
#include <map>
#include <string>

// One HTTP GET at a time on a thread of its own ("WEB"), so a screen can keep
// drawing while it waits: start it, then poll IsDone each update and, once
// done, Succeeded and GetResponse. A new object is done and succeeded.
//
// The flags are shared with the worker and atomic; the worker writes the
// response only while busy, and the owner reads it only once busy is clear.
class CWebRequest
{
public:
    // A reply to the newsletter sign-up is a short page; anything longer is
    // not the service's answer.
    static constexpr size_t kMaxResponseBytes = size_t(1) << 20;

    CWebRequest() = default;
    // Aborts a transfer still running and waits for its thread, which then
    // ends within a moment.
    ~CWebRequest();
    CWebRequest(const CWebRequest&) = delete;
    CWebRequest& operator=(const CWebRequest&) = delete;

    // Waits for an earlier request's thread, then sends url with the query
    // (see BuildQueryURL). A thread that cannot be started leaves the request
    // done and failed.
    void StartWebRequest(const std::string& url, const std::map<std::string, std::string>& query);
    bool IsDone() const { return !m_busy.load(); }
    // Meaningful once done: the transfer completed, whatever its status.
    bool Succeeded() const { return !m_failed.load(); }
    // The body of the last reply; empty while busy.
    std::string GetResponse() const;
    // The body of the last reply, which the request then no longer holds;
    // empty while busy.
    std::string TakeResponse();
    // Asks a running transfer to stop; it then ends as failed.
    void Abort() { m_abort = true; }

    void SetTimeouts(const HttpTimeouts& timeouts) { m_timeouts = timeouts; }
    // The address the last request was sent to, query included.
    const std::string& GetSentURL() const { return m_fullURL; }

private:
    // The WEB thread's work.
    void PerformWebRequest();

    std::string m_url;
    std::map<std::string, std::string> m_query;
    std::string m_fullURL;
    std::string m_response;
    CThread m_thread;
    HttpTimeouts m_timeouts;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_abort{false};
};
