#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A whole file mapped read-only into memory. Opening costs next to nothing:
// the bytes come from the system's file cache page by page as they are first
// read, and are never copied into memory of our own. Made for the atlases,
// whose pixels (tens of megabytes) copied whole at start-up cost the loader
// hundreds of milliseconds, although a screen binds only a few of them.
//
// A file cut short in place while it is mapped would end the program with
// SIGBUS at the next read past its new end. Every view is therefore guarded:
// a bus error inside a view turns the view from that page to its end into
// zeros (the read then goes on and sees them) and marks the view as cut, so
// the owner can say so; a bus error anywhere else goes on to the handler that
// was there before (the crash report). A file replaced by rename, as our
// tools write files, leaves the view as it was.
//
// The view lasts as long as the object. Open and the destructor may run on
// any thread; the bytes may be read on any thread.
class CMappedFile
{
public:
    // Views that may be guarded at once; Open gives null beyond them, and the
    // caller reads the file instead.
    static constexpr int kMaxViews = 256;

    // Null when the file cannot be opened or mapped; an empty file gives null too.
    static std::unique_ptr<CMappedFile> Open(const std::string& fullPath);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    const uint8_t* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }
    // True once a read found the file shorter than it was mapped: from the
    // page of that read on, the view holds zeros.
    bool WasCut() const;

private:
    CMappedFile(const uint8_t* data, size_t size, int slot) : m_data(data), m_size(size), m_slot(slot) {}

    const uint8_t* m_data;
    size_t m_size;
    int m_slot; // in the guard's table
};
