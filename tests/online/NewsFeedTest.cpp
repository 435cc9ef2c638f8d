#include "online/NewsFeed.h"
#include "support/LocalHttpServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(NewsFeedTest, LinksStayBelowTheBase)
{
    const std::string base = "http://news.krelvane.example/stories/";
    struct Case
    {
        std::string base;
        std::string link;
        std::string url;
    };
    const Case cases[] = {
        {base, "week12/patch.html", base + "week12/patch.html"},
        {base, "http://evil.example/", ""},
        {base, "//evil.example/x", ""},
        {base, "/etc/passwd", ""},
        {base, "user@evil.example", ""},
        {base, "../../other", ""},
        {base, "a b", ""},
        {base, "tab\there", ""},
        {base, "a\\b", ""},
        // A story without a link opens the base itself.
        {base, "", base},
        // The base itself must end in "/" and be plain http.
        {"http://news.krelvane.example", "x.html", ""},
        {"https://news.krelvane.example/", "x.html", ""},
        {"", "x.html", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.url, CNewsFeed::NewsLinkURL(c.base, c.link)) << c.base << " + " << c.link;
}

TEST(NewsFeedTest, FetchMakesTheDocumentReadyOnce)
{
    CLocalHttpServer server;
    server.Route("/news", {200,
                           "<news><story><title>One</title><urgent>True</urgent></story>"
                           "<story><title>Two</title></story></news>",
                           "", false, false, 1000});
    CNewsFeed feed;
    EXPECT_FALSE(feed.IsReady());
    EXPECT_EQ(nullptr, feed.GetRoot());
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane", "1.02.2"));
    // A second start while the first runs changes nothing.
    EXPECT_FALSE(feed.StartNewsFetch(server.URL("/other"), "x", "y"));
    for (int frame = 0; frame < 3000 && !feed.IsReady(); ++frame)
        SDL_Delay(5);
    ASSERT_TRUE(feed.IsReady());
    TiXmlElement* root = feed.GetRoot();
    ASSERT_NE(nullptr, root);
    EXPECT_STREQ("One", root->FirstChildElement("story")->FirstChildElement("title")->GetText());
    EXPECT_EQ((std::vector<std::string>{"/news?productid=krelvane&version=1.02.2"}), server.Targets());
}

// An answer longer than the feed takes (sent without a length, so only
// counting stops it) leaves nothing to show.
TEST(NewsFeedTest, AnOversizedFetchLeavesTheFeedUnready)
{
    const struct
    {
        const char* name;
        CLocalHttpServer::Reply response;
    } cases[] = {
        {"past the cap",
         {200,
          "<news><story><title>" + std::string(CNewsFeed::kMaxNewsBytes, 'x') + "</title></story></news>", "",
          false, true}},
    };
    for (const auto& c : cases)
    {
        CLocalHttpServer server;
        server.Route("/news", c.response);
        CNewsFeed feed;
        ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane", "1.02.2")) << c.name;
        for (int frame = 0; frame < 3000 && feed.IsFetching(); ++frame)
            SDL_Delay(5);
        ASSERT_FALSE(feed.IsFetching()) << c.name;
        EXPECT_FALSE(feed.IsReady()) << c.name;
        EXPECT_EQ(nullptr, feed.GetRoot()) << c.name;
    }
}

// The status is not looked at: an error page that parses is the document.
TEST(NewsFeedTest, AnErrorPageThatParsesIsTheDocument)
{
    CLocalHttpServer server;
    server.Route("/news", {404, "<news><story><title>Not found</title></story></news>", "", false});
    CNewsFeed feed;
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane", "1.02.2"));
    for (int frame = 0; frame < 3000 && feed.IsFetching(); ++frame)
        SDL_Delay(5);
    ASSERT_TRUE(feed.IsReady());
    ASSERT_NE(nullptr, feed.GetRoot());
    EXPECT_STREQ("news", feed.GetRoot()->Value());
}

TEST(NewsFeedTest, TheFirstStoryIsReadAsTheMenuShowsIt)
{
    const struct
    {
        const char* document;
        bool found;
        const char* title;
        bool urgent;
        const char* action;
        bool hasLink;
        const char* link;
    } cases[] = {
        {"<news><story><title>One</title><text>Body</text><urgent>True</urgent><action>GO</action>"
         "<link>a/b.html</link></story><story><title>Two</title></story></news>",
         true, "One", true, "GO", true, "a/b.html"},
        // Only exactly "True" is urgent; a link element without text still counts.
        {"<n><story><title>T</title><urgent>true</urgent><link/></story></n>", true, "T", false, "", true,
         ""},
        // The first child named "story" must be an element: here it is a comment.
        {"<n><!--story--><other/><story/></n>", false, "", false, "", false, ""},
        {"<n><other/><story/></n>", true, "", false, "", false, ""},
        {"<n><stories/></n>", false, "", false, "", false, ""},
    };
    for (const auto& c : cases)
    {
        TiXmlDocument document;
        ASSERT_TRUE(CNewsFeed::ParseNews(c.document, document)) << c.document;
        const NewsStory story = CNewsFeed::ReadFirstStory(document.RootElement());
        EXPECT_EQ(c.found, story.found) << c.document;
        EXPECT_EQ(c.title, story.title) << c.document;
        EXPECT_EQ(c.urgent, story.urgent) << c.document;
        EXPECT_EQ(c.action, story.action) << c.document;
        EXPECT_EQ(c.hasLink, story.hasLink) << c.document;
        EXPECT_EQ(c.link, story.link) << c.document;
    }
    EXPECT_FALSE(CNewsFeed::ReadFirstStory(nullptr).found);
}

// The address is built as it stands, nothing escaped: the product id and
// version are the program's own texts.
TEST(NewsFeedTest, TheQueryIsSentUnescaped)
{
    CLocalHttpServer server;
    server.Route("/news", {200, "<news/>", "", false});
    CNewsFeed feed;
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane~beta", "1.02.2,rc"));
    for (int frame = 0; frame < 3000 && feed.IsFetching(); ++frame)
        SDL_Delay(5);
    EXPECT_EQ((std::vector<std::string>{"/news?productid=krelvane~beta&version=1.02.2,rc"}),
              server.Targets());
}

// A second fetch leaves the document of the first readable while it runs;
// the feed is not ready meanwhile, and the new document takes over after.
TEST(NewsFeedTest, TheLastDocumentStaysReadableWhileTheNextFetchRuns)
{
    CLocalHttpServer server;
    server.Route("/one", {200, "<first/>", "", false});
    server.Route("/two", {200, "<second/>", "", false, false, 300});
    CNewsFeed feed;
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/one"), "krelvane", "1"));
    for (int frame = 0; frame < 3000 && !feed.IsReady(); ++frame)
        SDL_Delay(5);
    ASSERT_TRUE(feed.IsReady());
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/two"), "krelvane", "1"));
    EXPECT_FALSE(feed.IsReady());
    ASSERT_NE(nullptr, feed.GetRoot());
    EXPECT_STREQ("first", feed.GetRoot()->Value());
    for (int frame = 0; frame < 3000 && !feed.IsReady(); ++frame)
        SDL_Delay(5);
    ASSERT_TRUE(feed.IsReady());
    EXPECT_STREQ("second", feed.GetRoot()->Value());
}
