// The news document as the news server sends it: parsed as the feed parses a
// fetched body, and its story read as the main menu reads it, the address of
// its link included.
#include "online/NewsFeed.h"

#include <string>
#include <tinyxml.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > CNewsFeed::kMaxNewsBytes)
        return 0;
    // The body as libcurl hands it over: any bytes, NUL bytes included.
    const std::string body(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    CNewsFeed::ParseNews(body, document);
    const NewsStory story = CNewsFeed::ReadFirstStory(document.RootElement());
    if (story.hasLink)
        CNewsFeed::NewsLinkURL("http://news.example/krelvane/", story.link);
    return 0;
}
