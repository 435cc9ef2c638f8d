// A raw texture page: its header and pixels.
#include "FuzzScratch.h"

#include "platform/MappedFile.h"
#include "render/RawTextureFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzScratch::Get().Write("page.raw", data, size);
    const std::string path = "ROOT:page.raw";
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels;
    CRawTextureFile::Read(path, width, height, nullptr);
    CRawTextureFile::Read(path, width, height, &pixels);
    // Mapped, every pixel the header promises must lie inside the mapping.
    std::unique_ptr<CMappedFile> mapping;
    if (CRawTextureFile::Map(path, width, height, mapping) == CRawTextureFile::RTF_OK)
    {
        const size_t bytes = size_t(width) * size_t(height) * 4;
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes + 1]);
        std::memcpy(copy.get(), mapping->GetData() + CRawTextureFile::kHeaderBytes, bytes);
    }
    return 0;
}
