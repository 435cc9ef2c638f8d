#pragma once

#include "human/IdleNotice.h"
#include "world/contracts/Commandable.h"

class CHumanBuilding;

// The player's side of a building, owned by the building
// (CHumanBuilding::GetOrders) and its command interface while it is the
// player's (an infested building takes no orders): the command menu, which
// offers recycling once it is researched and an attack for a gun that takes
// the order; the orders themselves; and the reminder that points the player
// at a building left idle for two minutes, which anything the building does
// for the player starts over. Main thread.
class CBuildingOrders : public ICommandable
{
public:
    static constexpr int kIdlePeriodMs = 120000;

    explicit CBuildingOrders(CHumanBuilding* owner);
    CBuildingOrders(const CBuildingOrders&) = delete;
    CBuildingOrders& operator=(const CBuildingOrders&) = delete;

    // CT_RECYCLE while recycling is available; CT_ATTACK for a gun that
    // takes attack orders.
    void GetCommandTypes(std::set<ECommandType>& types) const override;
    // Recycles, or hands a gun the order's first target (an attack order
    // without one does nothing); every other order is ignored.
    void IssueCommand(ECommandType type, const vect2f& position, const std::vector<EHandle<>>& targets,
                      bool queue) override;
    // The acknowledgement; the idle reminder starts over.
    void OnSelected() override;

    // The reminder shows the idle-building arrow from now on; until then it
    // counts without showing anything.
    void EnableIdleNotice();
    // The building did something for the player: the reminder starts over.
    void ResetIdleNotice() { m_idleNotice.Reset(); }
    void UpdateIdleNotice(int dt) { m_idleNotice.Update(dt); }
    const CIdleNotice& GetIdleNotice() const { return m_idleNotice; }

private:
    CHumanBuilding* m_owner; // owns this part
    CIdleNotice m_idleNotice;
};
