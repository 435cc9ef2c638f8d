#include "online/HttpTransfer.h"

#include "engine/Log.h"

#include <curl/curl.h>
#include <mutex>

namespace
{
struct TransferTarget
{
    std::string* response;
    size_t maxBodyBytes;
    bool tooLong;
};

size_t AppendBody(char* data, size_t size, size_t count, void* target)
{
    if (!target)
        return 0;
    auto* transfer = static_cast<TransferTarget*>(target);
    const size_t bytes = size * count;
    if (!transfer->response)
        return bytes;
    if (bytes > transfer->maxBodyBytes - transfer->response->size())
    {
        // Anything but the count taken makes libcurl give up the transfer.
        transfer->tooLong = true;
        return 0;
    }
    transfer->response->append(data, bytes);
    return bytes;
}
} // namespace

void InitHttpOnce()
{
    static std::once_flag once;
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string BuildQueryURL(const std::string& url, const std::map<std::string, std::string>& query)
{
    std::string full = url;
    bool first = true;
    for (const auto& entry : query)
    {
        full += first ? "?" : "&";
        first = false;
        full += entry.first;
        full += "=";
        // curl_easy_escape needs no handle in the libcurl versions we build with.
        char* escaped =
            curl_easy_escape(nullptr, entry.second.c_str(), static_cast<int>(entry.second.size()));
        if (escaped)
        {
            full += escaped;
            curl_free(escaped);
        }
    }
    return full;
}

CHttpSession::CHttpSession() : m_curl(curl_easy_init())
{
    if (!m_curl)
        CLog::GetInstance().Write("HTTP: cannot start a transfer (curl_easy_init failed)");
}

CHttpSession::~CHttpSession()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

bool CHttpSession::Get(const std::string& fullURL, std::string* response, const HttpTimeouts& timeouts,
                       size_t maxBodyBytes)
{
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl)
        return false;
    TransferTarget target{response, maxBodyBytes, false};
    curl_easy_setopt(curl, CURLOPT_URL, fullURL.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADER, 0L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMs);
    // Guards against a hostile server, not settings of the transfer: a
    // bounded redirection chain, a body announced as too long refused before
    // any of it arrives, no redirection to another scheme (file:, ftp:), and
    // no signal taken by a thread for its time-out.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxHttpRedirects);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(response ? maxBodyBytes : 0));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);

    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

    if (target.tooLong || result == CURLE_FILESIZE_EXCEEDED)
    {
        CLog::GetInstance().Printf(
            "HTTP: the answer is longer than the %zu bytes this request takes; refused", maxBodyBytes);
        return false;
    }
    if (result != CURLE_OK)
    {
        CLog::GetInstance().Printf("HTTP: request failed: %s", curl_easy_strerror(result));
        return false;
    }
    // An error page is still the server's answer: the callers read its text.
    if (status < 200 || status > 299)
        CLog::GetInstance().Printf("HTTP: the server answered with status %ld", status);
    return true;
}

bool PerformHttpGet(const std::string& fullURL, std::string& response, const HttpTimeouts& timeouts,
                    size_t maxBodyBytes)
{
    CHttpSession session;
    return session.Get(fullURL, &response, timeouts, maxBodyBytes);
}
