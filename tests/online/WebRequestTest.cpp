#include "online/WebRequest.h"
#include "support/LocalHttpServer.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
// Polls like a screen does, one "frame" at a time; the bound only keeps a
// broken build from hanging the suite.
void WaitUntilDone(const CWebRequest& request)
{
    for (int frame = 0; frame < 3000 && !request.IsDone(); ++frame)
        SDL_Delay(5);
}

HttpTimeouts Short()
{
    HttpTimeouts timeouts;
    timeouts.connectMs = 300;
    timeouts.totalMs = 400;
    return timeouts;
}
} // namespace

TEST(WebRequestTest, NewRequestIsDoneAndSucceededWithEmptyResponse)
{
    CWebRequest request;
    EXPECT_TRUE(request.IsDone());
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ("", request.GetResponse());
}

TEST(WebRequestTest, QueryValuesAreEscapedAndSentInNameOrder)
{
    CLocalHttpServer server;
    server.Route("/signup", {200, "thanks", "", false});
    struct Case
    {
        std::map<std::string, std::string> query;
        std::string target;
    };
    const Case cases[] = {
        {{}, "/signup"},
        {{{"b", "x y"}, {"a", "1"}}, "/signup?a=1&b=x%20y"},
        // Names stand as they are; only values are escaped.
        {{{"YMLPID", "vunoqixtrad"}, {"YMLP0", "me+you@example.org"}},
         "/signup?YMLP0=me%2Byou%40example.org&YMLPID=vunoqixtrad"},
    };
    for (const Case& c : cases)
    {
        CWebRequest request;
        request.StartWebRequest(server.URL("/signup"), c.query);
        WaitUntilDone(request);
        ASSERT_TRUE(request.IsDone());
        EXPECT_TRUE(request.Succeeded()) << c.target;
        EXPECT_EQ("thanks", request.GetResponse());
        ASSERT_FALSE(server.Targets().empty());
        EXPECT_EQ(c.target, server.Targets().back());
    }
}

TEST(WebRequestTest, RedirectionIsFollowed)
{
    CLocalHttpServer server;
    server.Route("/old", {302, "", "/new", false});
    server.Route("/new", {200, "moved here", "", false});
    CWebRequest request;
    request.StartWebRequest(server.URL("/old"), {});
    WaitUntilDone(request);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ("moved here", request.GetResponse());
    EXPECT_EQ((std::vector<std::string>{"/old", "/new"}), server.Targets());
}

TEST(WebRequestTest, ErrorStatusIsAFailure)
{
    CLocalHttpServer server;
    server.Route("/broken", {500, "Subscribed? no: server error", "", false});
    CWebRequest request;
    request.StartWebRequest(server.URL("/broken"), {{"YMLP0", "a@b.cd"}});
    WaitUntilDone(request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    // A missing page too.
    request.StartWebRequest(server.URL("/nowhere"), {});
    WaitUntilDone(request);
    EXPECT_FALSE(request.Succeeded());
}

TEST(WebRequestTest, ClosedPortAndSilentServerFail)
{
    CLocalHttpServer server;
    server.Route("/silent", {200, "", "", true});
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(CLocalHttpServer::ClosedPort()) + "/x",
        server.URL("/silent"),
    };
    for (const std::string& url : urls)
    {
        CWebRequest request;
        request.SetTimeouts(Short());
        request.StartWebRequest(url, {});
        WaitUntilDone(request);
        ASSERT_TRUE(request.IsDone()) << url;
        EXPECT_FALSE(request.Succeeded()) << url;
    }
}

TEST(WebRequestTest, AbortEndsAWaitingRequestAsFailed)
{
    CLocalHttpServer server;
    server.Route("/silent", {200, "", "", true});
    CWebRequest request; // the default limits: a minute
    request.StartWebRequest(server.URL("/silent"), {});
    EXPECT_FALSE(request.IsDone());
    EXPECT_EQ("", request.GetResponse());
    request.Abort();
    WaitUntilDone(request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
}

TEST(WebRequestTest, SecondStartRunsAfreshWithAnEmptyResponse)
{
    CLocalHttpServer server;
    server.Route("/one", {200, "first", "", false});
    server.Route("/two", {200, "second", "", false});
    CWebRequest request;
    request.StartWebRequest(server.URL("/one"), {});
    request.StartWebRequest(server.URL("/two"), {});
    WaitUntilDone(request);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ("second", request.GetResponse());
}
