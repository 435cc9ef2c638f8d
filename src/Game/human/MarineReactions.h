#pragma once

#include "engine/ClampedCounter.h"
#include "engine/Vect2f.h"

class CHuman;

// How a marine shows what happens to it, owned by the marine
// (CHuman::GetReactions): the blood or poison puff of a hit, the cry of pain,
// "DETECTED" over an uncloaked saboteur and the acknowledgement of an order.
// Each is spaced by its own countdown so a hail of hits does not become a
// hail of puffs. The puff draws from the simulation generator, so it is
// called at the same place in the damage order every time.
// Main thread.
class CMarineReactions
{
public:
    explicit CMarineReactions(CHuman* owner) : m_owner(owner) {}
    CMarineReactions(const CMarineReactions&) = delete;
    CMarineReactions& operator=(const CMarineReactions&) = delete;

    void CountDownHits(int dt)
    {
        m_puffTimer.Add(-dt);
        m_hurtSoundTimer.Add(-dt);
    }
    // Counted after the owner's threat pulse, which is what gets a
    // saboteur detected.
    void CountDownDetected(int dt) { m_detectedTimer.Add(-dt); }

    // A hit shows as blood from the side it came from or a poison puff;
    // stasis shows nothing.
    void PlayHitPuff(int amount, int type, const vect2f& direction);
    // Only for a hit the marine takes itself, not its squad's share.
    void PlayHurtSound(int type);
    // An alien has seen through the cloak: at most once every 5 s.
    void OnDetected();
    // The player's marines acknowledge an order, infested ones snarl their
    // own version, and computer marines keep quiet. Null: no sound.
    void Acknowledge(const char* sound);

private:
    CHuman* m_owner; // owns this part
    CClampedCounter m_puffTimer{300, 0};
    CClampedCounter m_hurtSoundTimer{300, 0};
    CClampedCounter m_detectedTimer{5000, 0};
};
