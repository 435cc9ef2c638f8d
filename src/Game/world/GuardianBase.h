#pragma once

class CEntity;

// A place that keeps guardians posted round it (a capture point, a tower
// hardpoint): when one of its guardians, or anything else, sees a threat to
// it, the base tells every guardian that is free. Implemented beside CEntity
// by the base's class; found with dynamic_cast. Main thread.
class CGuardianBase
{
public:
    virtual ~CGuardianBase() = default;
    // Every guardian of the base without a target considers the threat.
    virtual void UpdateGuardians(CEntity* threat) = 0;
};
