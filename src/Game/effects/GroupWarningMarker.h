#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/PointerHandle.h"

#include <vector>

// A marker at the centre of a group of entities (a wave of marines the
// mission sent in) with an edge pointer on the HUD, so the player can find
// the group while it lasts. It follows the members' average position and goes
// once the last member or the pointer is gone. Main thread.
class CGroupWarningMarker : public CEntity
{
public:
    // Shows the HUD pointer of the notice kind at once. The creator adds the
    // members and adds it to the world (AddEntity, not into the grid).
    CGroupWarningMarker(IEntityWorld* world, const vect2f& position, int noticeKind);

    // The ring grows to the widest member's selection radius.
    void AddMember(CEntity* entity);

    void Update(int dt) override;

    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    float GetMarkerRadius() const { return m_ringRadius; }

private:
    PointerHandle m_pointer;
    std::vector<EHandle<>> m_members;
};
