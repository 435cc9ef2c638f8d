#pragma once

#include "engine/ClampedCounter.h"
#include "engine/Vect2f.h"
#include "world/core/EHandle.h"

#include <vector>

class CEntity;
class IEntityWorld;

// The mine field around an alien-held capture point. It lays out a fixed
// pattern of places once (a ring of five, then a spiral out to 54 units,
// leaving out places a wall blocks) and then, while the point steps it,
// lays one mine at a time on the next free place: faster and faster as the
// field fills, back to the slow pace whenever a mine is lost. Held by value
// in the capture point. Main thread.
class CMineSpawner
{
public:
    struct MineSlot
    {
        vect2f offset;
        bool usable = false;
        bool hasMine = false;
        EHandle<> mine;
    };

    // owner: the capture point the field surrounds (not owned).
    explicit CMineSpawner(CEntity* owner) : m_owner(owner) {}
    virtual ~CMineSpawner() = default;

    void Update(int dt);
    // Clears the field: every live mine takes its hit points as stasis damage.
    void KillMines();

    CEntity* GetOwner() const { return m_owner; }
    IEntityWorld* GetWorld() const;
    const std::vector<MineSlot>& GetSlots() const { return m_slots; }
    const CClampedCounter& GetSpawnTimer() const { return m_spawnTimer; }

    static constexpr int kSlowestMs = 2000;
    static constexpr int kQuickening = 200;
    static constexpr int kFastestMs = 50;

private:
    void BuildSlots();

    CEntity* m_owner;
    CClampedCounter m_spawnTimer{kSlowestMs, kSlowestMs};
    int m_current = 0;
    std::vector<MineSlot> m_slots;
};
