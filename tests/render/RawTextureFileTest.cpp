#include "render/RawTextureFile.h"

#include "platform/MappedFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstring>
#include <boost/filesystem.hpp>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{
std::string Int32(int32_t value)
{
    const uint32_t bits = uint32_t(value);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(char((bits >> (8 * i)) & 0xFF));
    }
    return bytes;
}

std::string Header(int32_t width, int32_t height)
{
    return Int32(width) + Int32(height);
}
} // namespace

TEST(RawTextureFileTest, WrittenFileReadsBackLittleEndianAndFirstRowFirst)
{
    CTempDir dir;
    const uint8_t pixels[2 * 3 * 4] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    ASSERT_TRUE(CRawTextureFile::Write(dir.File("a.raw"), 2, 3, pixels));

    const std::string bytes = CTempDir::Read(dir.File("a.raw"));
    ASSERT_EQ(8u + sizeof(pixels), bytes.size());
    EXPECT_EQ(Header(2, 3), bytes.substr(0, 8));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pixels), sizeof(pixels)), bytes.substr(8));

    int32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[]> read;
    ASSERT_EQ(CRawTextureFile::RTF_OK, CRawTextureFile::Read(dir.Aliased("a.raw"), width, height, &read));
    EXPECT_EQ(2, width);
    EXPECT_EQ(3, height);
    EXPECT_EQ(0, std::memcmp(pixels, read.get(), sizeof(pixels)));

    // Mapped, the same pixels follow the header.
    width = height = 0;
    std::unique_ptr<CMappedFile> mapping;
    ASSERT_EQ(CRawTextureFile::RTF_OK, CRawTextureFile::Map(dir.Aliased("a.raw"), width, height, mapping));
    EXPECT_EQ(2, width);
    EXPECT_EQ(3, height);
    ASSERT_NE(mapping, nullptr);
    ASSERT_EQ(mapping->GetSize(), CRawTextureFile::kHeaderBytes + sizeof(pixels));
    EXPECT_EQ(0, std::memcmp(pixels, mapping->GetData() + CRawTextureFile::kHeaderBytes, sizeof(pixels)));
}

// The file is written under a temporary name of its own: a leftover
// "a.raw.tmp" (a folder here, that no fopen can replace) neither stops the
// write nor is touched by it, and nothing is left beside the target.
TEST(RawTextureFileTest, RewriteReplacesTheFileWhateverLiesBesideIt)
{
    CTempDir dir;
    const uint8_t first[4] = {1, 2, 3, 4};
    const uint8_t second[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(CRawTextureFile::Write(dir.File("a.raw"), 1, 1, first));
    boost::filesystem::create_directory(dir.File("a.raw.tmp"));
    ASSERT_TRUE(CRawTextureFile::Write(dir.File("a.raw"), 2, 1, second));
    EXPECT_EQ(Header(2, 1) + std::string(reinterpret_cast<const char*>(second), sizeof(second)),
              CTempDir::Read(dir.File("a.raw")));
    EXPECT_TRUE(boost::filesystem::is_directory(dir.File("a.raw.tmp")));
    int entries = 0;
    for (boost::filesystem::directory_iterator it(dir.Path()), end; it != end; ++it)
        ++entries;
    EXPECT_EQ(entries, 2); // the file and the leftover folder, no temporary
}

TEST(RawTextureFileTest, MissingFileIsQuiet)
{
    CLogCapture log;
    int32_t width = 7, height = 9;
    EXPECT_EQ(CRawTextureFile::RTF_CANNOT_OPEN,
              CRawTextureFile::Read("/nonexistent/x.raw", width, height, nullptr));
    std::unique_ptr<CMappedFile> mapping;
    EXPECT_EQ(CRawTextureFile::RTF_CANNOT_OPEN,
              CRawTextureFile::Map("/nonexistent/x.raw", width, height, mapping));
    EXPECT_EQ(nullptr, mapping);
    EXPECT_EQ(7, width);
    EXPECT_EQ(9, height);
    EXPECT_EQ("", log.Text());
}

// Files a player or a broken tool could leave in the game folder: each is
// refused with a log line, without allocating what the header claims and
// without touching the caller's sizes.
TEST(RawTextureFileTest, MalformedFilesAreRefusedWithALogLine)
{
    struct Case
    {
        const char* name;
        std::string content;
        bool withPixels;
        CRawTextureFile::ReadResult expected;
        const char* logged;
    };
    const Case cases[] = {
        {"empty file", "", false, CRawTextureFile::RTF_BAD_HEADER, "header is shorter"},
        {"half a header", Int32(4), false, CRawTextureFile::RTF_BAD_HEADER, "header is shorter"},
        {"negative width", Header(-1, 4), false, CRawTextureFile::RTF_BAD_HEADER, "refused size -1 x 4"},
        {"negative height", Header(4, -2147483647 - 1), true, CRawTextureFile::RTF_BAD_HEADER,
         "refused size 4 x -2147483648"},
        {"side above the limit", Header(CRawTextureFile::kMaxSide + 1, 1), true,
         CRawTextureFile::RTF_BAD_HEADER, "refused size 16385 x 1"},
        {"product that overflows 32 bits", Header(0x10000, 0x10000), true, CRawTextureFile::RTF_BAD_HEADER,
         "refused size 65536 x 65536"},
        {"fewer pixels than promised", Header(2, 2) + std::string(15, 'x'), true,
         CRawTextureFile::RTF_SHORT_PIXELS, "shorter than its 2 x 2 header promises"},
        {"huge but allowed header over a tiny file", Header(16384, 16384) + "abcd", true,
         CRawTextureFile::RTF_SHORT_PIXELS, "shorter than its 16384 x 16384 header promises"},
    };
    CTempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        dir.Write("bad.raw", c.content);
        const std::string path = dir.Aliased("bad.raw");
        int32_t width = 5, height = 6;
        std::unique_ptr<uint8_t[]> pixels;
        EXPECT_EQ(c.expected, CRawTextureFile::Read(path, width, height, c.withPixels ? &pixels : nullptr));
        EXPECT_EQ(5, width);
        EXPECT_EQ(6, height);
        EXPECT_EQ(nullptr, pixels.get());
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();

        // Mapping always takes the pixels: it refuses every case the same
        // way, but for the empty file, which maps to nothing and is left to
        // the reader.
        CLogCapture mapLog;
        std::unique_ptr<CMappedFile> mapping;
        const bool empty = c.content.empty();
        EXPECT_EQ(empty ? CRawTextureFile::RTF_CANNOT_MAP : c.expected,
                  CRawTextureFile::Map(path, width, height, mapping));
        EXPECT_EQ(5, width);
        EXPECT_EQ(6, height);
        EXPECT_EQ(nullptr, mapping);
        EXPECT_EQ(!empty, mapLog.Contains(c.logged)) << mapLog.Text();
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define KRELVANE_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRELVANE_TEST_UNDER_ASAN 1
#endif
#endif

#ifndef KRELVANE_TEST_UNDER_ASAN
// The largest header the format allows over an 8-byte file once made the
// reader allocate its 1 GiB of pixels before finding the file short. In a
// child limited to 256 MiB more address space, that allocation would throw.
// (AddressSanitizer reserves its shadow memory up front, so it cannot run
// under such a limit.)
// Exits with 0 when the read is refused as short within 256 MiB more address
// space than the process already has.
void ReadUnderAddressSpaceLimit(const std::string& path)
{
    long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r"))
    {
        if (fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    rlimit bound;
    bound.rlim_cur = rlim_t(pages) * 4096 + (rlim_t(256) << 20);
    bound.rlim_max = bound.rlim_cur;
    setrlimit(RLIMIT_AS, &bound);
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels;
    const CRawTextureFile::ReadResult result = CRawTextureFile::Read(path, width, height, &pixels);
    std::exit(result == CRawTextureFile::RTF_SHORT_PIXELS ? 0 : 1);
}

TEST(RawTextureFileDeathTest, ShortFileIsRefusedBeforeThePixelsAreAllocated)
{
    CTempDir dir;
    dir.Write("huge.raw", Header(16384, 16384));
    const std::string path = dir.Aliased("huge.raw");
    EXPECT_EXIT(ReadUnderAddressSpaceLimit(path), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(RawTextureFileTest, HeaderOnlyReadDoesNotNeedThePixels)
{
    CTempDir dir;
    dir.Write("header.raw", Header(64, 32));
    const std::string path = dir.Aliased("header.raw");
    int32_t width = 0, height = 0;
    EXPECT_EQ(CRawTextureFile::RTF_OK, CRawTextureFile::Read(path, width, height, nullptr));
    EXPECT_EQ(64, width);
    EXPECT_EQ(32, height);
}

TEST(RawTextureFileTest, ZeroSizedImageIsValid)
{
    CTempDir dir;
    dir.Write("zero.raw", Header(0, 0));
    const std::string path = dir.Aliased("zero.raw");
    int32_t width = 1, height = 1;
    std::unique_ptr<uint8_t[]> pixels;
    EXPECT_EQ(CRawTextureFile::RTF_OK, CRawTextureFile::Read(path, width, height, &pixels));
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    width = height = 1;
    std::unique_ptr<CMappedFile> mapping;
    EXPECT_EQ(CRawTextureFile::RTF_OK, CRawTextureFile::Map(path, width, height, mapping));
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
}
