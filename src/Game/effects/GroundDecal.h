#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

#include <string>

// A sprite on the ground under a structure: the infestation patch beneath
// hives, necronodes, hardpoints and buildings the aliens overran. It fades in
// over two seconds while its owner stands and out over two seconds once the
// owner is gone (or when told to). Drawn by the entity's own Draw: its
// animation frame, turned at random, tinted by the fade. Main thread.
class CGroundDecal : public CEntity
{
public:
    static constexpr int kFadeMs = 2000;

    // Sits at the owner's position. The creator adds it to the world
    // (AddEntity, not into the grid).
    CGroundDecal(IEntityWorld* world, const std::string& animation, CEntity* owner);
    // A decal with no owner at the position: it ends only through FadeOut.
    CGroundDecal(IEntityWorld* world, const std::string& animation, const vect2f& position);

    void FadeOut() { m_fadingOut = true; }
    // Full strength at once: no fade-in.
    void ShowFully() { m_fadeValue = m_fadeTime; }
    // A detached decal stops watching its owner.
    void SetDetached(bool detached) { m_detached = detached; }

    void Update(int dt) override;

    bool GetIsFadingOut() const { return m_fadingOut; }
    // ms of fade: 0 invisible, kFadeMs full strength.
    int GetFadeValue() const { return m_fadeValue; }

private:
    void SetUp(const std::string& animation);

    bool m_fadingOut = false;
    bool m_detached = false;
    int m_fadeTime = kFadeMs;
    int m_fadeValue = 0;
    EHandle<> m_owner;
};
