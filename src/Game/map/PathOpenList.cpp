#include "map/PathOpenList.h"

#include "map/PathPortal.h"

#include <algorithm>

void PathOpenList::MoveUp(size_t index)
{
    PathPortal* portal = m_heap[index];
    while (index > 0)
    {
        const size_t parent = (index - 1) / 2;
        if (!(portal->f < m_heap[parent]->f))
            break;
        m_heap[index] = m_heap[parent];
        index = parent;
    }
    m_heap[index] = portal;
}

void PathOpenList::Push(PathPortal* portal)
{
    m_heap.push_back(portal);
    MoveUp(m_heap.size() - 1);
}

PathPortal* PathOpenList::Pop()
{
    PathPortal* top = m_heap.front();
    const size_t count = m_heap.size();
    // Carry the hole down to a leaf along the smaller children (the right one
    // on a tie), then fill it with the last entry.
    size_t hole = 0;
    for (;;)
    {
        const size_t left = hole * 2 + 1;
        const size_t right = left + 1;
        if (left >= count)
            break;
        size_t child = left;
        if (right < count && !(m_heap[left]->f < m_heap[right]->f))
            child = right;
        m_heap[hole] = m_heap[child];
        hole = child;
    }
    PathPortal* last = m_heap.back();
    m_heap.pop_back();
    if (hole < m_heap.size())
    {
        m_heap[hole] = last;
        MoveUp(hole);
    }
    return top;
}

void PathOpenList::Update(PathPortal* portal)
{
    const auto found = std::find(m_heap.begin(), m_heap.end(), portal);
    if (found != m_heap.end() && found != m_heap.begin())
        MoveUp(static_cast<size_t>(found - m_heap.begin()));
}
