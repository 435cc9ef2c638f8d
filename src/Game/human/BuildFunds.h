#pragma once

class CWorldCounters;
class CWorldHudLink;
class IEntityWorld;

// The level's build points and ammunition level as the human buildings pay
// for themselves: a blueprint spends its price as construction starts, a
// ruin or an abandoned site gives it back, and engineering charges the
// ammunition meter for each percent a site raises itself. Owned by the human
// forces service (CHumanForces), one per level; buildings find it with
// FindBuildFunds. Main thread.
class CBuildFunds
{
public:
    // The world's parts must outlive the funds.
    CBuildFunds(CWorldCounters& counters, CWorldHudLink& hudLink);

    // --- build points ---------------------------------------------------------------------
    int GetBuildPoints() const;
    // Spending counts as in use; the counter never goes below 0.
    void Spend(int points);
    // Back on the counter, no longer in use, and counted as recycled.
    void Refund(int points);
    // The HUD's shortage feedback for a price the counter cannot pay.
    void ShowShortage(bool withArrow, int price);

    // --- ammunition ------------------------------------------------------------------------
    // Whole AP plus the charge of the next one.
    float GetResourceLevel() const;
    // Changes the level by a fraction of an AP; the whole AP gained (negative
    // when spent).
    int ChangeResourceLevel(float delta);

private:
    CWorldCounters& m_counters;
    CWorldHudLink& m_hudLink;
};

// The level's funds, through its human forces service; null in a level
// without one (or with a stand-in forces service).
CBuildFunds* FindBuildFunds(IEntityWorld* world);
