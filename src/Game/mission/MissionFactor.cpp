/*
 * Holds the table of mission factors and switches a factor on or off as capture records are
 * reported. BindTo ties a factor to an entity; after that, a record at that entity applies the
 * factor and a record anywhere else reverts it. CreateMissionFactor picks the concrete class by
 * the table's names.
 */
#include "mission/MissionFactor.h"

#include "world/core/EntityWorld.h"

namespace
{
struct FactorInfo
{
    std::string m_name;
    std::string m_icon;
    bool m_humanSide;
};

// Rows are indexed by kind, so their order has to match the MFK_ values. The getters below do not
// check the range: kind must lie from 0 to kFactorCount - 1.
const FactorInfo kFactors[] = {
    {"MR_HUM_BPCRATES", "UIFactorHBP", true},
    {"MR_ALI_MUTATION", "UIFactorAMut", false},
};
constexpr int kFactorCount = static_cast<int>(sizeof(kFactors) / sizeof(kFactors[0]));
} // namespace

int GetFactorCount()
{
    return kFactorCount;
}
std::string GetFactorName(int kind)
{
    return kFactors[kind].m_name;
}
std::string GetFactorIcon(int kind)
{
    return kFactors[kind].m_icon;
}
bool IsHumanFactor(int kind)
{
    return kFactors[kind].m_humanSide;
}

CMissionFactor::CMissionFactor(IEntityWorld* world, int kind) : CEntity(world), m_kind(kind)
{
    Subscribe(world->GetNotificationCenter(), NT_CAPTURE_RECORD);
}

CMissionFactor::~CMissionFactor()
{
    UnsubscribeAll();
}

// Leaves out the base update on purpose of the override: a factor changes through notifications,
// not with time.
void CMissionFactor::Update(int) {}

void CMissionFactor::BindTo(CEntity* entity)
{
    if (!entity)
        return;
    m_boundEntity.Set(entity);
    // Radius and position are copied once, so a later move of the entity is not followed.
    m_radius = entity->GetRadius();
    m_pos = entity->GetPos();
}

void CMissionFactor::OnNotification(NotificationType type, const std::string& text, const vect2f*,
                                    const std::string&)
{
    if (type != NT_CAPTURE_RECORD)
        return;
    const CEntity* bound = GetBoundEntity();
    if (!bound)
        return;
    // For a factor bound to A, a record at A applies it, another at A changes nothing, one at B
    // reverts it and a second at B does nothing. The flag keeps apply and revert strictly in turn.
    if (bound->GetId() == text)
    {
        if (!m_applied)
            ApplyFactor();
        m_applied = true;
    }
    else if (m_applied)
    {
        RevertFactor();
        m_applied = false;
    }
}

CMissionFactor* CreateMissionFactor(const std::string& rewardName, IEntityWorld* world)
{
    if (rewardName == GetFactorName(MFK_HUMAN_BPCRATES))
        return new CHBPFactor(world);
    if (rewardName == GetFactorName(MFK_ALIEN_MUTATION))
        return new CAMutationFactor(world);
    // An unknown reward name gives null, so the caller has to test the result.
    return nullptr;
}
