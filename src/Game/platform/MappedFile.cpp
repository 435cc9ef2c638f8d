#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<CMappedFile> CMappedFile::Open(const std::string& fullPath)
{
    const int fd = open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
    {
        close(fd);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file; the descriptor is not needed any more.
    close(fd);
    if (data == MAP_FAILED)
        return nullptr;
    return std::unique_ptr<CMappedFile>(new CMappedFile(static_cast<const uint8_t*>(data), size));
}

CMappedFile::~CMappedFile()
{
    munmap(const_cast<uint8_t*>(m_data), m_size);
}
