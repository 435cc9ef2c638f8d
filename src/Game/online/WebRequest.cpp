/*
 * Runs an HTTP GET on a worker thread: StartWebRequest fills the shared fields and launches
 * PerformWebRequest, which leaves the outcome for the owner to poll.
 */
#include "online/WebRequest.h"

CWebRequest::~CWebRequest()
{
    m_thread.Join();
}

SDL_Thread* CWebRequest::StartWebRequest(const std::string& url,
                                         const std::map<std::string, std::string>& query)
{
    m_thread.Join();
    InitHttpOnce();
    m_response.clear();
    m_url = url;
    m_query = query;
    // Set before the thread starts, so when Start fails, clearing m_busy alone leaves the request
    // done and failed.
    m_failed = true;
    m_busy = true;
    if (!m_thread.Start("WEB", [this]() { PerformWebRequest(); }))
        m_busy = false;
    return m_thread.GetHandle();
}

void CWebRequest::PerformWebRequest()
{
    const bool ok = PerformHttpGet(BuildQueryURL(m_url, m_query), m_response, m_timeouts, kMaxResponseBytes);
    // Failed before busy: whoever sees busy clear sees the final outcome.
    m_failed = !ok;
    m_busy = false;
}

std::string CWebRequest::GetResponse() const
{
    if (m_busy.load())
        return std::string();
    return m_response;
}
