#pragma once

#include "engine/ParamMap.h"

class CEntity;

// The mission's end and the point rules that lead to it, as the world and
// the capture points ask for them: the outcome once the level is won or
// lost, the result message for the state that opened the level, the share of
// the level taken, the held-point bookkeeping as points change hands, and the
// lockdown that keeps the aliens from taking points back. The mission
// implements it; the world owns it through its services. Main thread.
class IMissionEnd
{
public:
    static constexpr int kLockdownDurationMs = 60000;

    virtual ~IMissionEnd() = default;

    // Ends the level once: bus, announcement, sound, music, the world's
    // phase and reports, then the result message. Later calls, either
    // outcome, change nothing.
    virtual void GameOver(bool won) = 0;
    // The outcome for the state that opened the level, sent to the state
    // below the world on the stack (nothing when there is none).
    virtual void SendResultMessage() = 0;
    virtual CParamMap BuildResultMessage() = 0;
    // The level script's "GetLevelProgress", else the share of the level's
    // points held at the best moment plus a small kill bonus; 0 when the
    // level has no live capture point.
    virtual float ComputeProgressFraction() = 0;

    // A capture point changed hands (heldByMarines is its IsLocked now).
    virtual void OnCapturePointChanged(CEntity* point, bool heldByMarines) = 0;
    // Posts NT_ALL_POINTS_CAPTURED or NT_ALL_POINTS_LOST with the entity's
    // id and position when one side holds every live point.
    virtual void CheckAllPoints(CEntity* entity) = 0;

    // Whether the aliens may take back points the marines hold now.
    virtual bool GetIsPushbackAllowed() const = 0;
    virtual bool GetIsLockdownActive() const = 0;
    // Each plays its sound only when it changes the lockdown.
    virtual void ActivateLockdown() = 0;
    virtual void DeactivateLockdown() = 0;
};
