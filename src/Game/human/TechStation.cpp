/*
 * Ties one marine upgrade to the life of a building: completion switches the upgrade on, and death
 * or recycling switches it off. m_applied records that this very station did the switching, so a
 * spare one cannot take the upgrade away from whoever holds it. The upgrade manager is looked up
 * through the world's services at each use, and each use copes with its absence. Update advances
 * the icon animation, which Draw only reads.
 */
#include "human/TechStation.h"

#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/GLDraw.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/BuildingPlacement.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/RoleIndex.h"
#include "world/core/WorldServices.h"

#include <cmath>

namespace
{
constexpr float kOuterRadius = 15.0f;
constexpr float kBaseThreat = 160.0f;
// The icon ring turns this many radians per second and opens this far.
constexpr float kIconTurnRate = 0.2f;
// At 0.2 radians per second a full circle of the icons takes about 31 seconds.
constexpr float kIconOrbit = 10.0f;
constexpr float kIconScale = 2.0f;
constexpr float kIconRingRadius = 3.5f;
constexpr float kIconRingFeather = 0.5f;

// No price constant is named here, because the price depends on the upgrade and comes from the
// upgrade manager in the constructor.
const BuildingKind kKind = {"TechStation:", "CTechStation", nullptr, CTechStation::kRadius,
                            MU_NONE,        "TechStation",  0.0f,    0.0f};
} // namespace

// The price has to be known before the base class is built, so the manager is looked up from the
// world argument here and not through Upgrades(), which reads m_world. Without a world or a
// manager the price is 0. The random start angle keeps neighbouring stations from turning in step.
CTechStation::CTechStation(IEntityWorld* world, const vect2f& position, int upgrade)
    : CHumanBuilding(world,
                     world && world->GetServices().Find<IMarineUpgradeManager>()
                         ? world->GetServices().Find<IMarineUpgradeManager>()->GetUpgradePrice(upgrade)
                         : 0,
                     kBuildMs),
      m_upgrade(upgrade), m_iconAngle(CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI))
{
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetCullRadius(kOuterRadius);
    SetMaxHitPoints(kHitPoints);
    SetBaseThreat(kBaseThreat);
    SetInfestable(false);
    SetNoteName("TechStation");
    SetBuildingKey("TechStation:");
    GetLook().SetSpriteName("TechStation");
    GetLook().SetRange(0.0f);
    // Without a manager m_icon stays null, and Draw then shows the plain building.
    if (const IMarineUpgradeManager* upgrades = Upgrades())
        m_icon = CTextureManager::GetInstance().GetSprite(upgrades->GetUpgrade(m_upgrade).m_icon);
}

CTechStation::~CTechStation() = default;

const BuildingKind& CTechStation::GetKind()
{
    return kKind;
}

IMarineUpgradeManager* CTechStation::Upgrades() const
{
    return m_world ? m_world->GetServices().Find<IMarineUpgradeManager>() : nullptr;
}

void CTechStation::OnCompleted()
{
    GetOrders().ResetIdleNotice();
    IMarineUpgradeManager* upgrades = Upgrades();
    // Only a station that finds the upgrade inactive takes it. m_applied also keeps a second
    // completion from activating and registering again.
    if (!m_applied && upgrades && !upgrades->GetIsUpgradeActive(m_upgrade))
    {
        upgrades->ActivateUpgrade(m_upgrade);
        upgrades->RegisterTechStation(this, m_upgrade);
        m_applied = true;
        m_world->GetRoles().Register(ER_RAID_TARGET, this);
    }
    CHumanBuilding::OnCompleted();
}

void CTechStation::Update(int dt)
{
    CHumanBuilding::Update(dt);
    // A station never counts as an idle building.
    GetOrders().ResetIdleNotice();
    if (!m_applied)
    {
        // Completion is not asked about here: a station still under construction is recycled too
        // once its upgrade becomes active elsewhere.
        const IMarineUpgradeManager* upgrades = Upgrades();
        if (upgrades && upgrades->GetIsUpgradeActive(m_upgrade))
        {
            // Another station or source holds the upgrade: this one is spare.
            Recycle();
            return;
        }
        m_iconGrow = 0;
    }
    else
    {
        // The growth is clamped at the end it moves towards, so a negative dt closes the ring
        // again. At 490 ms a step of 16 gives 506, which is stored as 500.
        const int grown = m_iconGrow + dt;
        if (grown <= 0 && dt < 0)
            m_iconGrow = 0;
        else if (grown >= m_iconGrowMax && dt > 0)
            m_iconGrow = m_iconGrowMax;
        else
            m_iconGrow = grown;
    }
    m_iconAngle += static_cast<float>(dt) / 1000.0f * kIconTurnRate;
}

void CTechStation::Draw()
{
    CHumanBuilding::Draw();
    if (!m_icon)
        return;
    const CColour& tint = CColourManager::GetInstance().GetColour("TechStationIcon");
    const float scale = kIconScale * m_world->GetBaseSpriteScale();
    if (!GetIsComplete())
    {
        glPushMatrix();
        glTranslatef(m_pos.x, m_pos.y, 0.0f);
        tint.ApplyGL();
        m_icon->DrawScaled(scale);
        glPopMatrix();
        return;
    }
    // The square root makes the ring open fast and then settle: after 125 of 500 ms it is already
    // half open, with the icons 5 units out. At zero growth the three icons lie on one another and
    // the rings have no colour.
    const float open = std::sqrt(static_cast<float>(m_iconGrow) / static_cast<float>(m_iconGrowMax));
    for (int i = 0; i < 3; ++i)
    {
        vect2f offset(kIconOrbit * open, 0.0f);
        // The icons sit a third of a circle apart, at 0, 120 and 240 degrees plus the shared
        // turning angle.
        offset.Rotate(TWO_PI * static_cast<float>(i) / 3.0f + m_iconAngle);
        glPushMatrix();
        glTranslatef(m_pos.x + offset.x, m_pos.y + offset.y, 0.0f);
        tint.ApplyGL();
        m_icon->DrawScaled(scale);
        DrawSoftRing(kIconRingRadius, 0.0f, kIconRingFeather, tint * (0.5f * open));
        glPopMatrix();
    }
}

void CTechStation::PostLoad(float scale)
{
    // A station the level finished has its ring open from the first frame.
    if (m_applied)
        m_iconGrow = m_iconGrowMax;
    CHumanBuilding::PostLoad(scale);
}

// Safe to repeat in effect: clearing m_applied makes a second call do nothing, so recycling
// followed by death gives the upgrade up once.
void CTechStation::Release()
{
    if (m_applied)
    {
        if (IMarineUpgradeManager* upgrades = Upgrades())
        {
            upgrades->DeactivateUpgrade(m_upgrade);
            upgrades->UnregisterTechStation(this);
        }
        // The raid-target entry stays until the station has left the world:
        // a ruin is not notable, so no raid picks it meanwhile.
    }
    m_applied = false;
}

void CTechStation::Die(int overkill)
{
    // The notice must come before Release, which clears the flag tested here. A spare or
    // unfinished station, or one already recycled, dies without it.
    if (m_applied)
    {
        const IMarineUpgradeManager* upgrades = Upgrades();
        m_world->AddNotice((upgrades ? upgrades->GetUpgradeTitle(m_upgrade) : std::string()) +
                               " Tech Station Destroyed",
                           true);
    }
    Release();
    CHumanBuilding::Die(overkill);
}

void CTechStation::Recycle()
{
    CHumanBuilding::Recycle();
    Release();
}
