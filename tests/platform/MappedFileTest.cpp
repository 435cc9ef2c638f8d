#include "platform/MappedFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Reads through a volatile pointer, so the read cannot be dropped or moved.
int ByteAt(const CMappedFile& file, size_t offset)
{
    return static_cast<const volatile uint8_t*>(file.GetData())[offset];
}
} // namespace

TEST(MappedFileTest, ViewsTheWholeFileAndRefusesWhatHasNoBytes)
{
    CTempDir dir;
    dir.Write("four.bin", std::string(4 * kPage, 'a'));
    dir.Write("empty.bin", "");
    std::unique_ptr<CMappedFile> file = CMappedFile::Open(dir.File("four.bin"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetSize(), 4 * kPage);
    EXPECT_EQ(ByteAt(*file, 4 * kPage - 1), 'a');
    EXPECT_FALSE(file->WasCut());
    EXPECT_EQ(CMappedFile::Open(dir.File("empty.bin")), nullptr);
    EXPECT_EQ(CMappedFile::Open(dir.File("missing.bin")), nullptr);
    EXPECT_EQ(CMappedFile::Open(dir.Path()), nullptr) << "a folder";
}

// A file cut short in place under the view: reading past its new end raised
// SIGBUS. The view now reads zeros from the page of that read on, keeps what
// lay before it, and says it was cut; another view of the same file, never
// read past the end, is untouched.
TEST(MappedFileTest, AFileCutUnderTheViewReadsZerosFromTheFaultOn)
{
    CTempDir dir;
    dir.Write("page.bin", std::string(4 * kPage, 'a'));
    std::unique_ptr<CMappedFile> file = CMappedFile::Open(dir.File("page.bin"));
    std::unique_ptr<CMappedFile> other = CMappedFile::Open(dir.File("page.bin"));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(truncate(dir.File("page.bin").c_str(), static_cast<off_t>(kPage + 10)), 0);

    EXPECT_EQ(ByteAt(*file, 0), 'a');
    EXPECT_EQ(ByteAt(*file, kPage + 9), 'a') << "inside the file's last page";
    EXPECT_EQ(ByteAt(*file, kPage + 10), 0) << "past the end within that page";
    EXPECT_FALSE(file->WasCut()) << "no read has left the file yet";
    EXPECT_EQ(ByteAt(*file, 3 * kPage + 5), 0);
    EXPECT_TRUE(file->WasCut());
    EXPECT_EQ(ByteAt(*file, 2 * kPage), 0) << "a page between the file's end and the fault, in its turn";
    EXPECT_EQ(ByteAt(*file, kPage + 9), 'a') << "the page before the fault is kept";
    EXPECT_FALSE(other->WasCut());
    file.reset();

    // A view opened in the slot the first left reads its own file.
    dir.Write("next.bin", std::string(kPage, 'b'));
    std::unique_ptr<CMappedFile> next = CMappedFile::Open(dir.File("next.bin"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->WasCut());
    EXPECT_EQ(ByteAt(*next, 0), 'b');
}

namespace
{
void ExitSeven(int)
{
    _exit(7);
}

// A bus error that no view of ours caused goes to the handler that was there
// before the first view: the crash report in the game.
[[noreturn]] void RaiseBusErrorBesideAView(const std::string& path)
{
    signal(SIGBUS, ExitSeven);
    std::unique_ptr<CMappedFile> file = CMappedFile::Open(path);
    if (!file)
        _exit(1);
    raise(SIGBUS);
    _exit(2);
}

// And one at an address of no view, a mapping of a file of our own that the
// view's guard knows nothing of.
[[noreturn]] void FaultOutsideEveryView(const std::string& path)
{
    signal(SIGBUS, ExitSeven);
    std::unique_ptr<CMappedFile> file = CMappedFile::Open(path);
    FILE* raw = fopen(path.c_str(), "rb");
    if (!file || !raw)
        _exit(1);
    void* unguarded = mmap(nullptr, 2 * kPage, PROT_READ, MAP_PRIVATE, fileno(raw), 0);
    if (unguarded == MAP_FAILED || truncate(path.c_str(), 0) != 0)
        _exit(1);
    volatile int byte = static_cast<const volatile uint8_t*>(unguarded)[kPage];
    (void)byte;
    _exit(2);
}
} // namespace

TEST(MappedFileDeathTest, OtherBusErrorsReachTheHandlerThatWasThere)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTempDir dir;
    dir.Write("page.bin", std::string(2 * kPage, 'a'));
    EXPECT_EXIT(RaiseBusErrorBesideAView(dir.File("page.bin")), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(FaultOutsideEveryView(dir.File("page.bin")), ::testing::ExitedWithCode(7), "");
}
