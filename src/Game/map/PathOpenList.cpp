#include "map/PathOpenList.h"

#include "map/PathPortal.h"

void PathOpenList::Place(size_t index, const Entry& entry)
{
    m_heap[index] = entry;
    entry.portal->heapIndex = static_cast<uint32_t>(index);
}

void PathOpenList::MoveUp(size_t index, Entry entry)
{
    while (index > 0)
    {
        const size_t parent = (index - 1) / 2;
        if (!(entry.f < m_heap[parent].f))
            break;
        Place(index, m_heap[parent]);
        index = parent;
    }
    Place(index, entry);
}

void PathOpenList::Push(PathPortal* portal)
{
    m_heap.push_back({portal->f, portal});
    MoveUp(m_heap.size() - 1, m_heap.back());
}

PathPortal* PathOpenList::Pop()
{
    PathPortal* top = m_heap.front().portal;
    const size_t count = m_heap.size();
    // Carry the hole down to a leaf along the smaller children (the right one
    // on a tie), then fill it with the last entry. Which child is smaller is
    // a coin toss the processor cannot predict, so it is picked by
    // arithmetic rather than by a branch.
    size_t hole = 0;
    size_t right = 2;
    while (right < count)
    {
        const size_t child = right - static_cast<size_t>(m_heap[right - 1].f < m_heap[right].f);
        Place(hole, m_heap[child]);
        hole = child;
        right = hole * 2 + 2;
    }
    if (right - 1 < count)
    {
        Place(hole, m_heap[right - 1]);
        hole = right - 1;
    }
    const Entry last = m_heap.back();
    m_heap.pop_back();
    if (hole < m_heap.size())
        MoveUp(hole, last);
    return top;
}

void PathOpenList::Update(PathPortal* portal)
{
    const size_t index = portal->heapIndex;
    // A portal not in this list is left alone, as a search through the array
    // would leave it.
    if (index >= m_heap.size() || m_heap[index].portal != portal)
        return;
    m_heap[index].f = portal->f;
    if (index > 0)
        MoveUp(index, m_heap[index]);
}
