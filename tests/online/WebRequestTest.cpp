#include "online/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <algorithm>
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

// The status is not looked at: an error page is the server's answer.
TEST(WebRequestTest, AnErrorPageIsASuccessWhoseResponseIsThePage)
{
    CLocalHttpServer server;
    server.Route("/broken", {500, "Subscribed? no: server error", "", false});
    CWebRequest request;
    request.StartWebRequest(server.URL("/broken"), {{"YMLP0", "a@b.cd"}});
    WaitUntilDone(request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ("Subscribed? no: server error", request.GetResponse());
    // A missing page too, with whatever body the server sends for it.
    request.StartWebRequest(server.URL("/nowhere"), {});
    WaitUntilDone(request);
    EXPECT_TRUE(request.Succeeded());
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

// Destroying a request whose transfer still runs waits for the transfer to
// end: its worker has logged the time-out by the time the object is gone.
// While it runs the response reads empty.
TEST(WebRequestTest, DestroyingARunningRequestWaitsForItsTransfer)
{
    CLocalHttpServer server;
    server.Route("/silent", {200, "", "", true});
    CLogCapture log;
    {
        CWebRequest request;
        request.SetTimeouts(Short());
        EXPECT_NE(request.StartWebRequest(server.URL("/silent"), {}), nullptr) << "the worker's handle";
        EXPECT_FALSE(request.IsDone());
        EXPECT_EQ("", request.GetResponse());
    }
    EXPECT_TRUE(log.Contains("HTTP: request failed: Timeout was reached")) << log.Text();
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

// A body of any size was kept whole (1 GB: 2 GB at the peak, and 1 GB still
// held after the fetch). Past its request's cap the request fails, whether
// the server announced the length or not. A failed request keeps what part
// of the body had arrived: nothing of an announced length past the cap,
// whose transfer is refused at once, and the blocks that fitted of one sent
// without a length.
TEST(WebRequestTest, ABodyPastTheCapFailsTheRequest)
{
    const std::string fits(CWebRequest::kMaxResponseBytes, 'x');
    const std::string tooLong = fits + "x";
    for (const bool withoutLength : {false, true})
    {
        CLocalHttpServer server;
        server.Route("/fits", {200, fits, "", false, withoutLength});
        server.Route("/long", {200, tooLong, "", false, withoutLength});
        CLogCapture log;
        CWebRequest request;
        request.StartWebRequest(server.URL("/fits"), {});
        WaitUntilDone(request);
        EXPECT_TRUE(request.Succeeded()) << withoutLength;
        EXPECT_EQ(fits.size(), request.GetResponse().size()) << withoutLength;

        request.StartWebRequest(server.URL("/long"), {});
        WaitUntilDone(request);
        ASSERT_TRUE(request.IsDone());
        EXPECT_FALSE(request.Succeeded()) << withoutLength;
        const std::string kept = request.GetResponse();
        if (withoutLength)
        {
            EXPECT_GT(kept.size(), 0u);
            EXPECT_LT(kept.size(), tooLong.size());
            EXPECT_EQ(kept, std::string(kept.size(), 'x'));
        }
        else
        {
            EXPECT_EQ("", kept);
        }
        EXPECT_TRUE(
            log.Contains("HTTP: the answer is longer than the 1048576 bytes this request takes; refused"))
            << withoutLength;
    }
}

// Redirections were limited only by the size of libcurl's headers (about
// 5,000 of them).
TEST(WebRequestTest, OnlyAFewRedirectionsAreFollowed)
{
    CLocalHttpServer server;
    server.Route("/loop", {302, "", "/loop", false});
    for (long i = 1; i <= kMaxHttpRedirects; ++i)
        server.Route("/hop" + std::to_string(i), {302, "", "/hop" + std::to_string(i + 1), false});
    server.Route("/hop" + std::to_string(kMaxHttpRedirects + 1), {200, "arrived", "", false});

    CWebRequest request;
    request.StartWebRequest(server.URL("/hop1"), {});
    WaitUntilDone(request);
    EXPECT_TRUE(request.Succeeded());
    EXPECT_EQ("arrived", request.GetResponse());

    request.StartWebRequest(server.URL("/loop"), {});
    WaitUntilDone(request);
    ASSERT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    const std::vector<std::string> targets = server.Targets();
    EXPECT_EQ(kMaxHttpRedirects + 1, std::count(targets.begin(), targets.end(), "/loop"));
}
