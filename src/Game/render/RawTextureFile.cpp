#include "render/RawTextureFile.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "platform/MappedFile.h"

#include <cstdio>
#include <new>
#include <sys/stat.h>

namespace
{
int32_t ReadLittleEndian32(const uint8_t* bytes)
{
    const uint32_t value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                           (uint32_t(bytes[3]) << 24);
    return int32_t(value);
}

// The sizes of a header; false, logged, when they are negative or absurd.
bool CheckSizes(const std::string& path, int32_t width, int32_t height)
{
    if (width < 0 || height < 0 || width > CRawTextureFile::kMaxSide || height > CRawTextureFile::kMaxSide)
    {
        CLog::GetInstance().Printf("Raw texture \"%s\": refused size %d x %d", path.c_str(), int(width),
                                   int(height));
        return false;
    }
    return true;
}

void LogShortPixels(const std::string& path, int32_t width, int32_t height)
{
    CLog::GetInstance().Printf("Raw texture \"%s\": file is shorter than its %d x %d header promises",
                               path.c_str(), int(width), int(height));
}

struct FileCloser
{
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
} // namespace

CRawTextureFile::ReadResult CRawTextureFile::Read(const std::string& path, int32_t& width, int32_t& height,
                                                  std::unique_ptr<uint8_t[]>* pixels)
{
    // Opened through the aliases and read in two steps, not whole through the
    // data-file reader: a size check needs only the header, and the pixels of
    // an atlas are too large to keep a second copy of.
    FilePtr file(CPathAliases::GetInstance().OpenFile(path, "rb"));
    if (!file)
    {
        return RTF_CANNOT_OPEN;
    }

    uint8_t header[8];
    if (std::fread(header, 1, sizeof(header), file.get()) != sizeof(header))
    {
        CLog::GetInstance().Printf("Raw texture \"%s\": header is shorter than 8 bytes", path.c_str());
        return RTF_BAD_HEADER;
    }
    const int32_t fileWidth = ReadLittleEndian32(header);
    const int32_t fileHeight = ReadLittleEndian32(header + 4);
    if (!CheckSizes(path, fileWidth, fileHeight))
        return RTF_BAD_HEADER;

    if (pixels != nullptr)
    {
        // Both sides are at most kMaxSide, so this fits comfortably in size_t.
        const size_t byteCount = size_t(fileWidth) * size_t(fileHeight) * 4;
        // The length first: eight damaged header bytes must not make us
        // allocate a gigabyte for pixels the file does not have.
        struct stat info;
        const bool longEnough = fstat(fileno(file.get()), &info) == 0 && info.st_size >= 0 &&
                                uint64_t(info.st_size) - sizeof(header) >= byteCount;
        std::unique_ptr<uint8_t[]> buffer;
        if (longEnough)
            buffer.reset(new uint8_t[byteCount > 0 ? byteCount : 1]);
        if (!longEnough || std::fread(buffer.get(), 1, byteCount, file.get()) != byteCount)
        {
            LogShortPixels(path, fileWidth, fileHeight);
            return RTF_SHORT_PIXELS;
        }
        *pixels = std::move(buffer);
    }
    width = fileWidth;
    height = fileHeight;
    return RTF_OK;
}

CRawTextureFile::ReadResult CRawTextureFile::Map(const std::string& path, int32_t& width, int32_t& height,
                                                 std::unique_ptr<CMappedFile>& mapping)
{
    const boost::filesystem::path resolved = CPathAliases::GetInstance().ResolvePath(path);
    if (resolved.empty())
        return RTF_CANNOT_OPEN;
    std::unique_ptr<CMappedFile> mapped = CMappedFile::Open(resolved.string());
    if (!mapped)
        return RTF_CANNOT_MAP;
    if (mapped->GetSize() < kHeaderBytes)
    {
        CLog::GetInstance().Printf("Raw texture \"%s\": header is shorter than 8 bytes", path.c_str());
        return RTF_BAD_HEADER;
    }
    const int32_t fileWidth = ReadLittleEndian32(mapped->GetData());
    const int32_t fileHeight = ReadLittleEndian32(mapped->GetData() + 4);
    if (!CheckSizes(path, fileWidth, fileHeight))
        return RTF_BAD_HEADER;
    const size_t byteCount = size_t(fileWidth) * size_t(fileHeight) * 4;
    if (mapped->GetSize() - kHeaderBytes < byteCount)
    {
        LogShortPixels(path, fileWidth, fileHeight);
        return RTF_SHORT_PIXELS;
    }
    width = fileWidth;
    height = fileHeight;
    mapping = std::move(mapped);
    return RTF_OK;
}
