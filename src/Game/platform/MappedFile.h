#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A whole file mapped read-only into memory. Opening costs next to nothing:
// the bytes come from the system's file cache page by page as they are first
// read, and are never copied into memory of our own. Made for the atlases,
// whose pixels (tens of megabytes) were read whole at start-up although a
// screen binds only a few of them.
//
// The view lasts as long as the object. A file replaced by rename (the atlas
// tool writes a temporary file and renames it) leaves the view intact; a file
// cut short in place would not, so nothing maps files the game itself writes.
class CMappedFile
{
public:
    // Null when the file cannot be opened or mapped; an empty file gives null too.
    static std::unique_ptr<CMappedFile> Open(const std::string& fullPath);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    const uint8_t* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }

private:
    CMappedFile(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    const uint8_t* m_data;
    size_t m_size;
};
