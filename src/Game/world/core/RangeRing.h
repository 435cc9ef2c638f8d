#pragma once

#include "engine/Colour.h"

class CEntity;

// One or two ranges of an entity shown as soft circles (a weapon's reach, a
// building's area), in the player's look or the alternate look of hostile or
// disabled entities, which can also tint its primary range as a disc. Owned
// by the entity; drawn by the world with the world transform current.
// Main thread only.
class CRangeRing
{
public:
    explicit CRangeRing(CEntity* entity);

    // "RangeRingPrimary", "RangeRingSecondary", "RangeRingTertiary" and the
    // plain thickness constants.
    void UseDefaultColours();
    // The "...Alt" colours and thicknesses; the disc's tertiary colour stays.
    void UseAltColours();
    // World units; 0 draws nothing.
    void SetPrimaryRadius(float radius) { m_primaryRadius = radius; }
    void SetSecondaryRadius(float radius) { m_secondaryRadius = radius; }
    void SetAltFlag(bool on) { m_altFlag = on; }

    // The two rings, inner edge at the range, constant width on screen.
    void Draw();
    // The tinted primary disc when the alternate flag is set; the world's disc
    // pass sets the blend and the stencil.
    void DrawAltDisc();

    float GetPrimaryRadius() const { return m_primaryRadius; }
    float GetSecondaryRadius() const { return m_secondaryRadius; }
    bool GetAltFlag() const { return m_altFlag; }
    const CColour& GetPrimaryColour() const { return m_primaryColour; }
    const CColour& GetSecondaryColour() const { return m_secondaryColour; }
    const CColour& GetTertiaryColour() const { return m_tertiaryColour; }
    float GetPrimaryThickness() const { return m_primaryThickness; }
    float GetSecondaryThickness() const { return m_secondaryThickness; }

private:
    CEntity* m_entity;
    float m_primaryRadius = 0.0f;
    float m_secondaryRadius = 0.0f;
    CColour m_primaryColour;
    CColour m_secondaryColour;
    CColour m_tertiaryColour;
    float m_primaryThickness = 0.0f;   // screen pixels
    float m_secondaryThickness = 0.0f; // screen pixels
    bool m_altFlag = false;
};
