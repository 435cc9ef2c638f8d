#pragma once

#include "world/core/EntityRings.h"
#include "world/core/RangeRing.h"

#include <string>

class CAnimationPlayer;
class CHumanBuilding;

// How a building looks, owned by the building (CHumanBuilding::GetLook): the
// sprite and tint of each status, its health, activation and build rings, the
// circles of its range (in the aliens' colours while they hold it), the
// shadow only a finished building casts, the light it sheds once finished and
// the turning head of a gun building. It shows what the building is and
// decides none of it: the building calls ShowStatus after each change of
// status or side. Main thread; the drawing under GL.
class CBuildingLook
{
public:
    explicit CBuildingLook(CHumanBuilding* owner);
    CBuildingLook(const CBuildingLook&) = delete;
    CBuildingLook& operator=(const CBuildingLook&) = delete;

    // Each step: the shadow of a finished building and the build ring.
    void Update();
    // The tint, then the sprite, of the owner's status and side.
    void ShowStatus();
    // The tint of the owner's status and side.
    void UpdateStatusColour();
    // The sprite of the owner's status and side (SetSpriteState).
    void UpdateStatusSprite();
    // The status sprites are this base name followed by the state
    // ("TurretBlueprint", "TurretRuined" ...); shows the present one at once.
    void SetSpriteName(const std::string& name);
    const std::string& GetSpriteName() const { return m_spriteName; }

    // A light that follows the building, eight times its radius; nothing for
    // an unlit building or outside a world.
    void Light();
    // Every light of the building goes out.
    void Unlight();
    // A building whose own part sheds light (the bunker's) keeps the base dark.
    void SetUnlit(bool on) { m_unlit = on; }

    // World units; 0 shows no circle.
    void SetRange(float radius) { m_range.SetPrimaryRadius(radius); }
    void SetSecondaryRange(float radius) { m_range.SetSecondaryRadius(radius); }
    // The range circles in the aliens' look (tinted disc, alternate colours)
    // or back in the player's.
    void ShowInfestedRange(bool infested);
    // 0 .. 1: the activation ring (a pod's bot on its way, a ruin's reset).
    void SetActivationProgress(float progress) { m_rings.SetActivationProgress(progress); }

    // The head of a gun building, drawn turned by angle (degrees) at the
    // building; with shadow, its shadow first at twice the body's offset.
    void DrawHead(const CAnimationPlayer& head, float angle, bool withShadow) const;

    // The entity draws these through its ring pointers.
    CEntityRings& GetRings() { return m_rings; }
    CRangeRing& GetRangeRing() { return m_range; }
    const CRangeRing& GetRangeRing() const { return m_range; }

private:
    void SetSpriteState(const std::string& state);

    CHumanBuilding* m_owner; // owns this part
    std::string m_spriteName;
    bool m_unlit = false;
    CEntityRings m_rings;
    CRangeRing m_range;
};
