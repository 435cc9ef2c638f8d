/*
 * Collects borrowed sprite pointers in playing order and tracks their largest radius; GetFrame
 * checks its index, so callers may pass one out of range.
 */
#include "render/Animation.h"

#include "render/Sprite.h"

#include <algorithm>

CAnimation* CAnimation::GetEmpty()
{
    static CAnimation s_empty;
    return &s_empty;
}

void CAnimation::AddFrame(CSprite* sprite)
{
    m_frames.push_back(sprite);
    m_radius = std::max(m_radius, sprite->GetRadius());
}

CSprite* CAnimation::GetFrame(int index) const
{
    if (index < 0 || index >= int(m_frames.size()))
    {
        return nullptr;
    }
    return m_frames[size_t(index)];
}
