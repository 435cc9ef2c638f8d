#pragma once

#include "engine/Thread.h"
#include "online/HttpTransfer.h"

#include <atomic>
#include <map>
#include <string>

struct SDL_Thread;

// One HTTP GET at a time on a thread of its own ("WEB"), so a screen can keep
// drawing while it waits: start it, then poll IsDone each update and, once
// done, Succeeded and GetResponse. A new object is done and succeeded.
//
// The flags are shared with the worker and atomic; the worker writes the
// response only while busy, and the owner reads it only once busy is clear.
// Starting again, and destroying the object, wait for the worker of the last
// request: at most as long as its transfer may take (a minute).
class CWebRequest
{
public:
    // A reply to the newsletter sign-up is a short page; anything longer is
    // not the service's answer.
    static constexpr size_t kMaxResponseBytes = size_t(1) << 20;

    CWebRequest() = default;
    // Waits for a worker still running, however long its transfer takes.
    ~CWebRequest();
    CWebRequest(const CWebRequest&) = delete;
    CWebRequest& operator=(const CWebRequest&) = delete;

    // Waits for an earlier request's thread, then sends url with the query
    // (see BuildQueryURL), and returns the new thread's handle, which the
    // request owns and waits for. A thread that cannot be started leaves the
    // request done and failed, and gives null.
    SDL_Thread* StartWebRequest(const std::string& url, const std::map<std::string, std::string>& query);
    bool IsDone() const { return !m_busy.load(); }
    // Meaningful once done: the transfer completed, whatever its status.
    bool Succeeded() const { return !m_failed.load(); }
    // The body of the last reply (after a failure, whatever part of it had
    // arrived); empty while busy.
    std::string GetResponse() const;

    // Tests: a shorter limit than the production minute.
    void SetTimeouts(const HttpTimeouts& timeouts) { m_timeouts = timeouts; }

private:
    // The WEB thread's work: builds the address and runs the transfer.
    void PerformWebRequest();

    std::string m_url;
    std::map<std::string, std::string> m_query;
    std::string m_response;
    CThread m_thread;
    HttpTimeouts m_timeouts;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_busy{false};
};
