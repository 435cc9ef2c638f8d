#pragma once

#include "human/IdleNotice.h"
#include "world/contracts/Commandable.h"

class CHumanBuilding;

// The player's side of a building, owned by the building
// (CHumanBuilding::GetOrders) and its command interface while it is the
// player's (an infested building takes no orders): the command menu and the
// orders, which the building's own GetCommandTypes and IssueCommand answer
// (recycling once it is researched, an attack for a gun); and the reminder
// that points the player at a building left idle for two minutes, which
// anything the building does for the player starts over. Main thread.
class CBuildingOrders : public ICommandable
{
public:
    static constexpr int kIdlePeriodMs = 120000;

    explicit CBuildingOrders(CHumanBuilding* owner);
    CBuildingOrders(const CBuildingOrders&) = delete;
    CBuildingOrders& operator=(const CBuildingOrders&) = delete;

    // The building's (CHumanBuilding::GetCommandTypes).
    void GetCommandTypes(std::set<ECommandType>& types) const override;
    // The building's (CHumanBuilding::IssueCommand).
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
