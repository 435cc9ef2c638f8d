#include "online/EventReporter.h"

#include <curl/curl.h>
#include <sstream>

namespace
{
std::string Escaped(const std::string& text)
{
    // curl_easy_escape needs no handle in the libcurl versions we build with.
    char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
    if (!escaped)
        return std::string();
    std::string result = escaped;
    curl_free(escaped);
    return result;
}

// The default stream form: up to six significant digits, no trailing zeros.
std::string FloatText(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

std::string BuildEventReportURL(const EventReport& report, const std::string& baseURL,
                                const std::string& version, const std::string& platform)
{
    std::string url = baseURL;
    url += "events/report";
    url += "?event_type=" + std::to_string(report.eventType);
    url += "&player_uuid=" + Escaped(report.playerUUID);
    url += "&level_name=" + Escaped(report.levelName);
    url += "&level_seed=" + Escaped(report.levelSeed);
    url += "&game_uuid=" + Escaped(report.gameUUID);
    url += "&game_duration=" + std::to_string(report.gameDurationMs);
    url += "&game_cur_caps=" + FloatText(report.currentCaps);
    url += "&game_max_caps=" + FloatText(report.maximumCaps);
    url += "&exe_version=" + Escaped(version);
    url += "&exe_platform=" + Escaped(platform);
    url += "&flags=" + Escaped(report.flags);
    url += "&mutations=" + Escaped(report.mutations);
    return url;
}

CEventReporter& CEventReporter::GetInstance()
{
    // Never destroyed: the application stops it as its last shutdown step.
    static CEventReporter* instance = new CEventReporter();
    return *instance;
}

CEventReporter::~CEventReporter()
{
    Stop();
}

bool CEventReporter::Start(const std::string& baseURL, const std::string& version,
                           const std::string& platform)
{
    if (m_thread.IsStarted())
        return true;
    InitHttpOnce();
    m_baseURL = baseURL;
    m_version = version;
    m_platform = platform;
    m_stop = false;
    m_mutex = std::make_unique<CMutex>();
    m_condition = std::make_unique<CCondition>();
    if (!m_mutex->IsValid() || !m_condition->IsValid() ||
        !m_thread.Start("SHARE", [this]() { SendEventReports(); }))
    {
        m_condition.reset();
        m_mutex.reset();
        return false;
    }
    return true;
}

void CEventReporter::ReportEvent(const EventReport& report)
{
    if (!m_thread.IsStarted())
        return;
    {
        CMutexLock lock(*m_mutex);
        m_queue.push_back(report);
    }
    m_condition->Signal();
}

void CEventReporter::Stop()
{
    if (!m_thread.IsStarted())
        return;
    {
        // Under the lock, so the thread cannot miss the wake-up between its
        // look at the flag and its wait.
        CMutexLock lock(*m_mutex);
        m_stop = true;
    }
    m_condition->Signal();
    m_thread.Join();
    m_condition.reset();
    m_mutex.reset();
    m_stop = false;
}

size_t CEventReporter::GetQueuedCount()
{
    if (!m_mutex)
        return m_queue.size();
    CMutexLock lock(*m_mutex);
    return m_queue.size();
}

void CEventReporter::SendEventReports()
{
    // One handle for the thread's whole life; without one nothing can be
    // sent, and the queue only grows.
    CHttpSession session;
    if (!session.IsValid())
        return;
    while (!m_stop)
    {
        EventReport report;
        {
            m_mutex->Lock();
            while (m_queue.empty() && !m_stop)
                m_condition->Wait(*m_mutex);
            // A report already queued when the stop came is still sent.
            if (m_stop && m_queue.empty())
            {
                m_mutex->Unlock();
                break;
            }
            report = m_queue.front();
            m_queue.pop_front();
            m_mutex->Unlock();
        }
        // The reply is discarded and a failed report is lost: the game has no
        // use for either, and a retry would only pile up behind a dead server.
        session.Get(BuildEventReportURL(report, m_baseURL, m_version, m_platform), nullptr, m_timeouts, 0);
    }
}
