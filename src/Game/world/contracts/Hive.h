#pragma once

class CEntity;

// A hive as its capture point drives its life: the point attaches it, grows
// it and cuts its youth short. The aliens' CHive implements it beside
// CEntity; the point finds it with dynamic_cast on the entity it attached.
// Main thread.
class IHive
{
public:
    virtual ~IHive() = default;
    // point: the capture point's entity, or null.
    virtual void SetCapturePoint(CEntity* point) = 0;
    // Ends the emerging phase at once: notable, shootable, solid.
    virtual void FinishSpawning() = 0;
    // Cuts the youth short; the hive matures unless it is defenceless.
    virtual void EndYouth() = 0;
    // The top level's hive: a million hit points, the same share of them left.
    virtual void UpgradeHealth() = 0;
    virtual bool GetIsYouthRunning() const = 0;
};
