#pragma once

#include <cstddef>
#include <vector>

struct PathPortal;

// The path search's open list: a binary min-heap of portals keyed by f, in
// one array. Only the frontier lives here, so the linear scan of Update stays
// short.
class PathOpenList
{
public:
    void Clear() { m_heap.clear(); }
    bool Empty() const { return m_heap.empty(); }
    size_t Size() const { return m_heap.size(); }
    const std::vector<PathPortal*>& GetEntries() const { return m_heap; }

    // Appends and moves up past every parent with a strictly greater f.
    void Push(PathPortal* portal);
    // The portal with the smallest f.
    PathPortal* Pop();
    // Moves a portal whose f dropped towards the top.
    void Update(PathPortal* portal);

private:
    void MoveUp(size_t index);

    std::vector<PathPortal*> m_heap;
};
