// A raw texture page: its header and pixels.
#include "FuzzScratch.h"

#include "render/RawTextureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("page.raw", data, size);
    const std::string path = "ROOT:page.raw";
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels;
    CRawTextureFile::Read(path, width, height, nullptr);
    CRawTextureFile::Read(path, width, height, &pixels);
    return 0;
}
