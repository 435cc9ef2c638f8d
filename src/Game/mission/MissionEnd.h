#pragma once

#include "world/contracts/MissionEnd.h"

class IEntityWorld;
class IMissionHost;

// The end of a mission and the rules of its points: it ends the level once
// with its announcement, sound, music, reports and result message; it keeps
// the list of points the marines hold, scores a new record of points held
// and tells a leaderboard level's state about it; it announces a side
// holding every live point; and it runs the lockdown that, with the other
// pushback rules, keeps the aliens from taking points back.
//
// One per level, made by the mission's service maker and owned by the
// world's services; it sees the world through IEntityWorld (points by role,
// the bus, the services, the rules) and IMissionHost (parameters, level
// script, HUD, the state below). Main thread; the progress bonus draws from
// the simulation generator.
class CMissionEnd : public IMissionEnd
{
public:
    explicit CMissionEnd(IMissionHost& host);

    void GameOver(bool won) override;
    void SendResultMessage() override;
    CParamMap BuildResultMessage() override;
    float ComputeProgressFraction() override;

    void OnCapturePointChanged(CEntity* point, bool heldByMarines) override;
    void CheckAllPoints(CEntity* entity) override;

    bool GetIsPushbackAllowed() const override;
    bool GetIsLockdownActive() const override;
    void ActivateLockdown() override;
    void DeactivateLockdown() override;

private:
    bool GetLevelRule(const char* name) const;
    std::string GetLaunchParam(const std::string& key) const;

    IMissionHost& m_host;
    IEntityWorld& m_world;
    // Ms the lockdown was given; it lasts until the mutations end it.
    int m_lockdown = 0;
};
