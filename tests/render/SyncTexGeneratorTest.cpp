#include "render/SyncTexGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Serves requests without GL: each upload answers the next number and records
// the first pixel it was given and the thread it ran on.
class CCountingSyncGenerator : public CSyncTexGenerator
{
public:
    CCountingSyncGenerator() : CSyncTexGenerator(4096) {}

    // A wake-up that Service did not cause, as a condition variable may give.
    void WakeWithoutServing() { m_cond.Broadcast(); }
    bool IsPosted()
    {
        CMutexLock lock(m_mutex);
        return GetRequest().pixels != nullptr;
    }

    std::atomic<int> uploads{0};
    std::vector<unsigned char> firstPixels;
    std::vector<std::thread::id> uploadThreads;

protected:
    GLuint UploadRequest() override
    {
        firstPixels.push_back(GetRequest().pixels[0]);
        uploadThreads.push_back(std::this_thread::get_id());
        return static_cast<GLuint>(100 + ++uploads);
    }
};

const unsigned char kPixels[3][4] = {{7, 0, 0, 0}, {8, 0, 0, 0}, {9, 0, 0, 0}};

GLuint Post(CSyncTexGenerator& generator, int i)
{
    return generator.Generate(false, GL_REPEAT, GL_REPEAT, GL_ALPHA8, GL_ALPHA, -1.0f, 2, 2, kPixels[i]);
}
} // namespace

TEST(SyncTexGenerator, ServiceWithoutARequestDoesNothing)
{
    CCountingSyncGenerator generator;
    generator.Service();
    generator.Service();
    EXPECT_EQ(generator.uploads, 0);
}

TEST(SyncTexGenerator, EachLoaderRequestIsServedOnceOnTheMainThread)
{
    CCountingSyncGenerator generator;
    std::vector<GLuint> results;
    std::atomic<bool> finished{false};
    std::thread loader(
        [&]()
        {
            for (int i = 0; i < 3; ++i)
                results.push_back(Post(generator, i));
            finished = true;
        });
    // Service as eagerly as a busy loading screen would, so a second Service
    // before the loader has taken its result is bound to happen.
    while (!finished)
        generator.Service();
    loader.join();

    EXPECT_EQ(generator.uploads, 3);
    EXPECT_EQ(results, (std::vector<GLuint>{101, 102, 103}));
    EXPECT_EQ(generator.firstPixels, (std::vector<unsigned char>{7, 8, 9}));
    for (const std::thread::id& id : generator.uploadThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // The slot is empty again.
    EXPECT_FALSE(generator.IsPosted());
}

TEST(SyncTexGenerator, ASpuriousWakeUpDoesNotReturnBeforeTheUpload)
{
    CCountingSyncGenerator generator;
    std::atomic<bool> returned{false};
    GLuint result = 0;
    std::thread loader(
        [&]()
        {
            result = Post(generator, 0);
            returned = true;
        });
    // Wait until the request is posted (the loader holds the mutex until it waits).
    while (!generator.IsPosted())
        std::this_thread::yield();
    for (int i = 0; i < 5; ++i)
    {
        generator.WakeWithoutServing();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(returned);
    generator.Service();
    loader.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, 101u);
}

TEST(SyncTexGenerator, MainThreadTasksRunOnTheMainThread)
{
    CCountingSyncGenerator generator;
    std::thread::id ranOn;
    std::atomic<bool> finished{false};
    std::thread loader(
        [&]()
        {
            generator.RunOnMainThread([&]() { ranOn = std::this_thread::get_id(); });
            finished = true;
        });
    while (!finished)
        generator.Service();
    loader.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(generator.uploads, 0);

    // Called on the main thread itself it runs at once instead of waiting for a
    // Service that could never come.
    bool ran = false;
    generator.RunOnMainThread([&]() { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(SyncTexGenerator, TwoLoadersPostingAtOnceEachGetTheirOwnTexture)
{
    CCountingSyncGenerator generator;
    GLuint results[2] = {0, 0};
    std::atomic<int> finished{0};
    std::vector<std::thread> loaders;
    for (int i = 0; i < 2; ++i)
        loaders.emplace_back(
            [&, i]()
            {
                results[i] = Post(generator, i);
                ++finished;
            });
    while (finished < 2)
        generator.Service();
    for (std::thread& loader : loaders)
        loader.join();

    ASSERT_EQ(generator.uploads, 2);
    // Upload n answered 100 + n; each loader's answer must be the upload of its
    // own pixels, whichever went first.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_GE(results[i], 101u);
        ASSERT_LE(results[i], 102u);
        EXPECT_EQ(generator.firstPixels[results[i] - 101], kPixels[i][0]) << "loader " << i;
    }
    EXPECT_NE(results[0], results[1]);
}
