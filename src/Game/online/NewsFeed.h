#pragma once

#include "engine/Thread.h"
#include "online/HttpTransfer.h"

#include <atomic>
#include <memory>
#include <string>
#include <tinyxml.h>

// The story the main menu shows: the first child of the news document's root
// named "story" (taken when it is an element), with the texts of its
// children; a missing child gives an empty text.
struct NewsStory
{
    bool found = false;
    std::string title;
    std::string text;
    // The "urgent" text is exactly "True".
    bool urgent = false;
    // The label of the action button; no button without one.
    std::string action;
    bool hasLink = false;
    std::string link;
};

// The short news document the main menu shows a story of: fetched on a
// thread of its own ("NEWS") and kept parsed. One per process; nothing in the
// game starts a fetch yet, so the menu simply never gets a document.
//
// The worker parses into a document of its own and hands it over through an
// atomic flag; the main thread adopts it in IsReady, so the document the menu
// reads is never touched by the worker.
class CNewsFeed
{
public:
    // The news document holds a few short stories; a longer body is not one.
    static constexpr size_t kMaxNewsBytes = size_t(256) << 10;

    static CNewsFeed& GetInstance();
    CNewsFeed() = default;
    // Waits for a fetch still running (the game's feed is never destroyed).
    ~CNewsFeed();
    CNewsFeed(const CNewsFeed&) = delete;
    CNewsFeed& operator=(const CNewsFeed&) = delete;

    // Fetches baseURL?productid=...&version=... unless a fetch is running;
    // the three texts are sent as they stand, nothing escaped. False when
    // one was running or the thread could not start.
    bool StartNewsFetch(const std::string& baseURL, const std::string& productId, const std::string& version);
    // A document is held and no fetch runs. Main thread.
    bool IsReady();
    bool IsFetching() const { return m_fetching.load(); }
    // The document's root element; null without a document. While a fetch
    // runs this is the document of the last one. Main thread.
    TiXmlElement* GetRoot();
    void SetTimeouts(const HttpTimeouts& timeouts) { m_timeouts = timeouts; }

    // The address a story's link opens: the base (which must be an
    // "http://" address ending in "/") followed by the link, which must be a
    // plain relative path, with no scheme, "@", "..", backslash, blank or
    // control character and not starting with "/", so that a story can only
    // open pages below the base; an empty link opens the base itself. ""
    // (logged) when either is refused.
    static std::string NewsLinkURL(const std::string& base, const std::string& link);
    // Parses a fetched body into document as the fetch does; false (logged)
    // when it is not XML, leaving a document without a root.
    static bool ParseNews(const std::string& body, TiXmlDocument& document);
    // The story of a document's root; not found for a null root.
    static NewsStory ReadFirstStory(const TiXmlElement* root);

private:
    void FetchNews();
    // Takes over the document of a finished fetch. Main thread.
    void AdoptFetched();

    std::string m_url;
    std::string m_response;
    CThread m_thread;
    HttpTimeouts m_timeouts;
    std::atomic<bool> m_fetching{false};
    // Written by the worker while fetching; adopted by the main thread after.
    std::unique_ptr<TiXmlDocument> m_fetched;
    std::unique_ptr<TiXmlDocument> m_document;
};
