#include "online/NewsFeed.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "engine/XmlValue.h"

#include <boost/algorithm/string/predicate.hpp>

CNewsFeed& CNewsFeed::GetInstance()
{
    static CNewsFeed* instance = new CNewsFeed();
    return *instance;
}

CNewsFeed::~CNewsFeed()
{
    m_thread.Join();
}

bool CNewsFeed::StartNewsFetch(const std::string& baseURL, const std::string& productId,
                               const std::string& version)
{
    if (m_fetching.load())
        return false;
    m_thread.Join();
    InitHttpOnce();
    AdoptFetched(); // a document fetched earlier, before the next fetch starts
    m_response.clear();
    // The program's own texts, sent as they stand.
    m_url = baseURL + "?productid=" + productId + "&version=" + version;
    m_fetching = true;
    if (!m_thread.Start("NEWS", [this]() { FetchNews(); }))
    {
        m_fetching = false;
        return false;
    }
    return true;
}

void CNewsFeed::FetchNews()
{
    if (PerformHttpGet(m_url, m_response, m_timeouts, kMaxNewsBytes))
    {
        auto document = std::make_unique<TiXmlDocument>();
        ParseNews(m_response, *document);
        m_fetched = std::move(document);
    }
    // The document holds what the menu reads; the body is not needed again.
    std::string().swap(m_response);
    m_fetching = false;
}

bool CNewsFeed::ParseNews(const std::string& body, TiXmlDocument& document)
{
    // A body that is not XML leaves a document without root: no story.
    if (ParseXmlText(body.c_str(), document))
        return true;
    CLog::GetInstance().Write("CNewsFeed: the news document is not XML");
    return false;
}

void CNewsFeed::AdoptFetched()
{
    if (m_fetching.load())
        return;
    // The worker's last act was to lower the flag; join it now rather than
    // at the next fetch, which may never come before the game exits.
    m_thread.Join();
    if (m_fetched)
        m_document = std::move(m_fetched);
}

bool CNewsFeed::IsReady()
{
    AdoptFetched();
    return !m_fetching.load() && m_document != nullptr;
}

TiXmlElement* CNewsFeed::GetRoot()
{
    // While a fetch runs, the document held so far stays as it is: the
    // worker parses into one of its own.
    AdoptFetched();
    return m_document ? m_document->RootElement() : nullptr;
}

NewsStory CNewsFeed::ReadFirstStory(const TiXmlElement* root)
{
    NewsStory story;
    const TiXmlNode* first = root ? root->FirstChild("story") : nullptr;
    const TiXmlElement* element = first ? first->ToElement() : nullptr;
    if (!element)
        return story;
    const auto text = [element](const char* name)
    {
        const char* value = XmlChildText(element, name);
        return std::string(value ? value : "");
    };
    story.found = true;
    story.title = text("title");
    story.text = text("text");
    story.urgent = text("urgent") == "True";
    story.action = text("action");
    story.hasLink = element->FirstChildElement("link") != nullptr;
    story.link = text("link");
    return story;
}

std::string CNewsFeed::NewsLinkURL(const std::string& base, const std::string& link)
{
    if (!boost::starts_with(base, "http://") || !boost::ends_with(base, "/"))
    {
        CLog::GetInstance().Printf("CNewsFeed: the news base address \"%s\" must be http:// and end in /",
                                   base.c_str());
        return std::string();
    }
    bool safe = (link.empty() || link[0] != '/') && link.find(':') == std::string::npos &&
                link.find('@') == std::string::npos && link.find("..") == std::string::npos &&
                link.find('\\') == std::string::npos;
    for (char c : link)
    {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            safe = false;
    }
    if (!safe)
    {
        CLog::GetInstance().Printf("CNewsFeed: refused the news link \"%s\"", link.c_str());
        return std::string();
    }
    return base + link;
}
