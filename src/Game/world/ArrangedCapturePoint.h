#pragma once

// What the random map arranger asks of a capture point it creates; the
// mission rules' capture point implements it.
class IArrangedCapturePoint
{
public:
    virtual ~IArrangedCapturePoint() = default;
    // 0: held by the marines; 1 to 4: held by the aliens at that hive level.
    virtual void SetOwnerLevel(int level) = 0;
    virtual void CompleteAttachedBuilding() = 0;
    // 0 to 3 (see the capture point).
    virtual void SetTowerRatioKind(int kind) = 0;
    virtual void UpgradeHiveTo(int level) = 0;
    virtual void FillTowerSlots() = 0;
};
