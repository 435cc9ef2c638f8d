#pragma once

class CEntity;

// A place that keeps guardians posted round it (a capture point, a tower
// hardpoint): when one of its guardians, or anything else, sees a threat to
// it, the base tells every guardian that is free. Implemented beside CEntity
// by the base's class, which joins the world's ER_GUARDIAN_BASE role; found
// with dynamic_cast. Main thread.
class CGuardianBase
{
public:
    // owner: the entity that is the base (not owned).
    explicit CGuardianBase(CEntity* owner) : m_owner(owner) {}
    virtual ~CGuardianBase() = default;
    // Every guardian of the base without a target considers the threat.
    virtual void UpdateGuardians(CEntity* threat) = 0;
    CEntity* GetOwner() const { return m_owner; }

protected:
    CEntity* m_owner;
};

// A guardian posted round a base: the aliens' CSandKing implements it beside
// CEntity, and the base finds it with dynamic_cast on its ring's entities.
// Main thread.
class IGuardian
{
public:
    virtual ~IGuardian() = default;
    // The entity the base is (it must be one).
    virtual void SetGuardianBase(CEntity* base) = 0;
    // From the base: a free guardian considers the threat at any range.
    virtual void GuardAgainst(CEntity* threat) = 0;
};
