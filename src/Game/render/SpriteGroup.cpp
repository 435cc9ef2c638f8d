/*
 * Keeps a list of sprites with a threshold each and picks from it, either at random or by value.
 * AddSprite places members by ascending threshold, and GetSpriteForValue relies on that order.
 * Sprites are held as plain pointers and are not freed here.
 */
#include "render/SpriteGroup.h"

#include "engine/RandomGenerator.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <algorithm>
#include <limits>

CSpriteGroup* CSpriteGroup::GetDummy()
{
    static CSpriteGroup s_dummy("dummy");
    return &s_dummy;
}

void CSpriteGroup::AddSprite(CSprite* sprite, float threshold)
{
    // Stored before the search, because the loop reads thresholds through at(), which throws for
    // an unknown sprite.
    m_thresholds[sprite] = threshold;
    // A merge of the new entry into the list: it goes before the first member
    // whose threshold is above its own. A sprite added again moves its earlier
    // entry to the new threshold too, where it stays.
    auto at = m_members.begin();
    // Equal thresholds are passed over, so ties keep the order of adding: a new 2 in 1, 2, 3 goes
    // just before the 3.
    while (at != m_members.end() && !(threshold < m_thresholds.at(*at)))
        ++at;
    m_members.insert(at, sprite);
}

CSprite* CSpriteGroup::GetRandomSprite() const
{
    if (m_members.empty())
    {
        return CSprite::GetEmpty();
    }
    const int index = CRandomGenerator::GetPresentationInstance().GetRangeInt(0, int(m_members.size()) - 1);
    return m_members[size_t(index)];
}

CSprite* CSpriteGroup::GetSpriteForValue(float value) const
{
    // Finds the first threshold not below the value, then picks at random among the neighbours
    // equal to it. With 1, 2, 2, 5 and value 1.5, the run is the two 2s and pick is 0 or 1.
    const auto first =
        std::find_if(m_members.begin(), m_members.end(),
                     [this, value](const CSprite* s) { return !(m_thresholds.at(s) < value); });
    // The value is above every threshold, or the group is empty. Callers must handle null here,
    // unlike GetRandomSprite, which falls back to the empty sprite.
    if (first == m_members.end())
    {
        return nullptr;
    }
    const float threshold = m_thresholds.at(*first);
    int run = 1;
    for (auto it = first + 1; it != m_members.end() && m_thresholds.at(*it) == threshold; ++it)
    {
        ++run;
    }
    const int pick = CRandomGenerator::GetPresentationInstance().GetRangeInt(0, run - 1);
    return *(first + pick);
}

float CSpriteGroup::GetThreshold(const CSprite* sprite) const
{
    const auto found = m_thresholds.find(sprite);
    return found != m_thresholds.end() ? found->second : 0.0f;
}

CTexture* CSpriteGroup::GetCommonTexture() const
{
    if (m_members.empty())
    {
        return CTexture::GetEmpty();
    }
    CTexture* previous = nullptr;
    for (const CSprite* member : m_members)
    {
        if (previous != nullptr && previous != member->GetTexture())
        {
            return nullptr;
        }
        previous = member->GetTexture();
    }
    return previous;
}

float CSpriteGroup::GetSmallestRawSize() const
{
    // An empty group returns infinity, so callers should check before using the result as a size.
    float smallest = std::numeric_limits<float>::infinity();
    for (const CSprite* member : m_members)
    {
        smallest = std::min(smallest, member->GetRawSize());
    }
    return smallest;
}
