// The writing half of the raw texture format, on its own so that the atlas
// tool, which runs before the game has any path aliases, can build with it.
#include "render/RawTextureFile.h"

#include "engine/Log.h"
#include "platform/AtomicFile.h"

#include <cstdio>

namespace
{
void WriteLittleEndian32(uint8_t* bytes, int32_t signedValue)
{
    const uint32_t value = uint32_t(signedValue);
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(value >> 8);
    bytes[2] = uint8_t(value >> 16);
    bytes[3] = uint8_t(value >> 24);
}
} // namespace

bool CRawTextureFile::Write(const std::string& path, int32_t width, int32_t height, const uint8_t* pixels)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
    {
        CLog::GetInstance().Printf("Raw texture \"%s\": cannot write size %d x %d", path.c_str(), int(width),
                                   int(height));
        return false;
    }
    // Through the atomic-file helper: synced before it is renamed into place,
    // and a temporary name of its own, so a reader or a crash never sees half
    // a file and two writers never share one temporary.
    CAtomicFile file;
    if (!file.Open(path))
        return false;
    uint8_t header[8];
    WriteLittleEndian32(header, width);
    WriteLittleEndian32(header + 4, height);
    const size_t byteCount = size_t(width) * size_t(height) * 4;
    bool ok = std::fwrite(header, 1, sizeof(header), file.GetFile()) == sizeof(header);
    ok = ok && (byteCount == 0 || std::fwrite(pixels, 1, byteCount, file.GetFile()) == byteCount);
    if (!ok || !file.Commit())
    {
        CLog::GetInstance().Printf("Raw texture \"%s\": write failed", path.c_str());
        return false;
    }
    return true;
}
