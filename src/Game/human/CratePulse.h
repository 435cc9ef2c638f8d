#pragma once

class CEntity;

// Makes an idle crate send out a pair of rings every period so that the
// player notices it. The rings keep one size on screen at any zoom. A value
// member of its crate.
class CCratePulse
{
public:
    // The owner outlives the pulse (it is the owner's member).
    CCratePulse(CEntity* owner, int periodMs);

    void Update(int dt);
    int GetCountdown() const { return m_countdown; }

private:
    CEntity* m_owner;
    int m_period;
    int m_countdown;
};
