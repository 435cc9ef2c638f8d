/*
 * Runs the texture generators against a live GL context and reads the results back from GL. The
 * flat generator uploads on the calling thread, while the synchronised one takes a loader thread's
 * request and uploads it when the test thread calls Service. The size limit is checked through a
 * constant in a shared manager, which the fixture clears after each test.
 */
#include "engine/ConstantManager.h"
#include "render/FlatTexGenerator.h"
#include "render/SyncTexGenerator.h"

#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The constant manager is shared by the whole process, so a size limit left set would carry over
// into later tests.
class TexGenerator : public CGLTest
{
protected:
    void TearDown() override
    {
        CConstantManager::GetInstance().Clear();
        CGLTest::TearDown();
    }
};

const unsigned char kAlpha[4] = {0, 255, 128, 64};
} // namespace

TEST_F(TexGenerator, UploadsAndReportsGLErrorsInItsOwnWords)
{
    CLogCapture log;
    CFlatTexGenerator generator;
    const GLuint texture =
        generator.Generate(false, GL_REPEAT, GL_REPEAT, GL_ALPHA8, GL_ALPHA, -1.0f, 2, 2, kAlpha);
    ASSERT_NE(texture, 0u);
    EXPECT_TRUE(glIsTexture(texture));
    GLint bound = 0, width = 0, wrap = 0, minFilter = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture); // left bound
    // These queries read whichever texture is bound, so they rely on Generate leaving its own
    // bound.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(log.Text(), "");

    // A negative size: the name is still answered, the error logged once.
    const GLuint bad = generator.Generate(false, GL_CLAMP, GL_CLAMP, GL_RGBA, GL_RGBA, -1.0f, -1, 4, kAlpha);
    // The failed upload still leaves a name for the caller to delete.
    EXPECT_NE(bad, 0u);
    EXPECT_EQ(log.Text(), "CFlatTexGenerator glTexImage2D FailedGL_INVALID_VALUE\n");
    glDeleteTextures(1, &texture);
    glDeleteTextures(1, &bad);
}

TEST_F(TexGenerator, TheLargestTextureFollowsTheConstant)
{
    GLint hardware = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &hardware);
    // The limit must exceed 2048, or the 2048 case below could not tell the constant from the
    // hardware.
    ASSERT_GT(hardware, 2048);
    EXPECT_EQ(CFlatTexGenerator().GetMaxTextureSize(), std::min(hardware, 4096));
    CConstantManager::GetInstance().SetString("MaxSpriteTextureSize", "2048");
    EXPECT_EQ(CFlatTexGenerator().GetMaxTextureSize(), 2048);
    CConstantManager::GetInstance().SetString("MaxSpriteTextureSize", "1000000");
    // A constant beyond the hardware limit is cut down to it.
    EXPECT_EQ(CFlatTexGenerator().GetMaxTextureSize(), hardware);
}

TEST_F(TexGenerator, ALoaderThreadsTextureIsMadeOnTheMainThread)
{
    CSyncTexGenerator generator;
    std::vector<GLuint> names;
    std::atomic<bool> finished{false};
    std::thread loader(
        [&]()
        {
            for (int i = 0; i < 2; ++i)
                names.push_back(generator.Generate(false, GL_REPEAT, GL_REPEAT, GL_ALPHA8, GL_ALPHA, -1.0f, 2,
                                                   2, kAlpha));
            finished = true;
        });
    // Generate blocks the loader until Service has run, so joining before this loop would hang.
    while (!finished)
        generator.Service();
    loader.join();

    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    for (GLuint name : names)
    {
        ASSERT_TRUE(glIsTexture(name));
        glBindTexture(GL_TEXTURE_2D, name);
        unsigned char pixels[4] = {};
        // Rows are two bytes long. The default alignment of 4 would start the second row at byte
        // 4, past the end of the array.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
        EXPECT_EQ(std::vector<unsigned char>(pixels, pixels + 4),
                  std::vector<unsigned char>(kAlpha, kAlpha + 4));
    }
    glDeleteTextures(2, names.data());
}
