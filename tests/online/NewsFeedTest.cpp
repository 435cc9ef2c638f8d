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
        {base, "", ""},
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
                           "", false});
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

TEST(NewsFeedTest, FailedFetchLeavesTheFeedUnready)
{
    CLocalHttpServer server;
    server.Route("/news", {404, "<news><story><title>Not found</title></story></news>", "", false});
    CNewsFeed feed;
    ASSERT_TRUE(feed.StartNewsFetch(server.URL("/news"), "krelvane", "1.02.2"));
    for (int frame = 0; frame < 3000 && feed.IsFetching(); ++frame)
        SDL_Delay(5);
    ASSERT_FALSE(feed.IsFetching());
    EXPECT_FALSE(feed.IsReady());
    EXPECT_EQ(nullptr, feed.GetRoot());
}
