#include "online/WebRequest.h"

CWebRequest::~CWebRequest()
{
    m_abort = true;
    m_thread.Join();
}

void CWebRequest::StartWebRequest(const std::string& url, const std::map<std::string, std::string>& query)
{
    m_thread.Join();
    InitHttpOnce();
    m_response.clear();
    m_url = url;
    m_query = query;
    m_fullURL = BuildQueryURL(m_url, m_query);
    m_abort = false;
    m_failed = true;
    m_busy = true;
    if (!m_thread.Start("WEB", [this]() { PerformWebRequest(); }))
        m_busy = false;
}

void CWebRequest::PerformWebRequest()
{
    const bool ok = PerformHttpGet(m_fullURL, m_response, m_abort, m_timeouts, kMaxResponseBytes);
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

std::string CWebRequest::TakeResponse()
{
    std::string taken;
    if (!m_busy.load())
        taken.swap(m_response);
    return taken;
}
