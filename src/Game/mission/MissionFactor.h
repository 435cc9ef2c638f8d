#pragma once

#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/NotificationSubscriber.h"

#include <string>

// The mission rewards that a side earns by the capture record of one capture
// point: the factor table, indexed by kind.
enum MissionFactorKind
{
    MFK_HUMAN_BPCRATES = 0, // "MR_HUM_BPCRATES", the marines'
    MFK_ALIEN_MUTATION = 1, // "MR_ALI_MUTATION", the aliens'
};

int GetFactorCount();
// kind must be 0 or 1.
std::string GetFactorName(int kind);
std::string GetFactorIcon(int kind);
bool IsHumanFactor(int kind);

// A reward bound to a capture point. When the capture of that point sets a
// new record of points held (NT_CAPTURE_RECORD with its id), the factor
// applies itself once; a record set by any other point withdraws it once.
// The hooks change nothing else in the game yet: a kind that should act
// overrides them.
class CMissionFactor : public CEntity, public CNotificationSubscriber
{
public:
    CMissionFactor(IEntityWorld* world, int kind);
    ~CMissionFactor() override;

    // No work per step, and none of the base's timers.
    void Update(int dt) override;

    // Takes the entity's place and radius; a null entity binds nothing.
    void BindTo(CEntity* entity);
    // Null once the entity is gone (or before a binding).
    CEntity* GetBoundEntity() const { return m_boundEntity.GetPtr(); }
    int GetKind() const { return m_kind; }
    std::string GetRewardName() const { return GetFactorName(m_kind); }
    bool GetIsApplied() const { return m_applied; }

    virtual void ApplyFactor() {}
    virtual void RevertFactor() {}

    // A factor whose point is gone (or never bound) ignores records: it has
    // no id to compare, and its state stays as it was.
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

private:
    int m_kind;
    bool m_applied = false;
    EHandle<> m_boundEntity;
};

class CHBPFactor : public CMissionFactor
{
public:
    explicit CHBPFactor(IEntityWorld* world) : CMissionFactor(world, MFK_HUMAN_BPCRATES) {}
    void ApplyFactor() override {}
};

class CAMutationFactor : public CMissionFactor
{
public:
    explicit CAMutationFactor(IEntityWorld* world) : CMissionFactor(world, MFK_ALIEN_MUTATION) {}
    void ApplyFactor() override {}
    void RevertFactor() override {}
};

// A new factor of the reward (exact name), owned by the caller and not yet
// in the world; null for a name no factor answers to.
CMissionFactor* CreateMissionFactor(const std::string& rewardName, IEntityWorld* world);
