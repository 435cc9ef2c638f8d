#pragma once

#include <cstddef>
#include <vector>

struct PathPortal;

// The path search's open list: a binary min-heap of portals keyed by f, in
// one array. Each entry carries a copy of its portal's f, so ordering the
// heap reads only the array; each portal carries its own position in the
// array, so lowering its f moves it up from where it is without a scan.
class PathOpenList
{
public:
    struct Entry
    {
        float f;
        PathPortal* portal;
    };

    void Clear() { m_heap.clear(); }
    bool Empty() const { return m_heap.empty(); }
    size_t Size() const { return m_heap.size(); }
    const std::vector<Entry>& GetEntries() const { return m_heap; }

    // Appends and moves up past every parent with a strictly greater f.
    void Push(PathPortal* portal);
    // The portal with the smallest f.
    PathPortal* Pop();
    // Moves a portal of this list whose f dropped towards the top.
    void Update(PathPortal* portal);

private:
    void MoveUp(size_t index, Entry entry);
    void Place(size_t index, const Entry& entry);

    std::vector<Entry> m_heap;
};
