#pragma once

#include <map>
#include <string>
#include <vector>

class CSprite;
class CTexture;

// A named set of sprites, each with a threshold, from which decal placement
// and effects pick one at random or by value. Members stay sorted by ascending
// threshold; equal thresholds keep the order they were added in. Choices use
// the presentation random generator, so visual variety never disturbs replays.
class CSpriteGroup
{
public:
    explicit CSpriteGroup(const std::string& name) : m_name(name) {}

    // The shared empty group "dummy" of failed lookups.
    static CSpriteGroup* GetDummy();

    void AddSprite(CSprite* sprite, float threshold);

    const std::string& GetName() const { return m_name; }
    int GetCount() const { return int(m_members.size()); }
    const std::vector<CSprite*>& GetMembers() const { return m_members; }
    // Any member; the empty sprite when the group is empty.
    CSprite* GetRandomSprite() const;
    // A member among those with the lowest threshold not below the value;
    // null when the value is above every threshold.
    CSprite* GetSpriteForValue(float value) const;
    // 0 for a sprite that is not a member.
    float GetThreshold(const CSprite* sprite) const;
    // The texture every member shares; null when they differ; the empty
    // texture for an empty group.
    CTexture* GetCommonTexture() const;
    // Infinity for an empty group.
    float GetSmallestRawSize() const;

private:
    std::string m_name;
    std::vector<CSprite*> m_members;
    std::map<const CSprite*, float> m_thresholds;
};
