/*
 * Keeps a path's running length in step as points join or leave its start end.
 */
#include "map/Path.h"

void CPath::AddPoint(const vect2f& p)
{
    if (!m_points.empty())
        m_length += (p - m_points.back()).Length();
    m_points.push_back(p);
}

vect2f CPath::GetPoint(int i) const
{
    const int count = static_cast<int>(m_points.size());
    // A negative index also yields the goal.
    if (i < 0 || i >= count)
        return m_points.front();
    // With three points, index 0 reads m_points[2], the start.
    return m_points[count - 1 - i];
}

void CPath::Clear()
{
    m_points.clear();
    m_length = 0.0f;
}

void CPath::DropLast()
{
    if (m_points.empty())
        return;
    // Copied, because pop_back would invalidate a reference.
    const vect2f start = m_points.back();
    m_points.pop_back();
    if (!m_points.empty())
        m_length -= (m_points.back() - start).Length();
}
