// The ordinary build's driver of a fuzz target: every file of the folders (or
// every file named) on the command line goes through the target once, so each
// input that ever crashed a reader keeps being checked by the test suite with
// the usual compiler. A crash or an abort fails the test.
#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace
{
int RunFile(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    if (!in)
    {
        fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    int failures = 0;
    int inputs = 0;
    for (int i = 1; i < argc; ++i)
    {
        const boost::filesystem::path arg(argv[i]);
        if (boost::filesystem::is_directory(arg))
        {
            std::vector<boost::filesystem::path> files;
            for (const auto& entry : boost::filesystem::recursive_directory_iterator(arg))
            {
                if (boost::filesystem::is_regular_file(entry.path()))
                    files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files)
            {
                failures += RunFile(file);
                ++inputs;
            }
        }
        else
        {
            failures += RunFile(arg);
            ++inputs;
        }
    }
    if (inputs == 0)
    {
        fprintf(stderr, "no input to replay\n");
        return 1;
    }
    printf("%d inputs replayed\n", inputs);
    return failures ? 1 : 0;
}
