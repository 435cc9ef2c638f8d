/*
 * Keeps a stock of mines and spends one for each sticky bomb it puts on an enemy in range. A
 * completed field starts with no mines and gets its first load through the same rearming path that
 * refills it later. While the stock is empty, Update handles only the rearming and returns before
 * the attack timer. Draw takes its number of mines from GetMinesShown, which covers both the
 * loaded and the rearming state.
 */
#include "human/MineField.h"

#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "human/StickyBomb.h"
#include "human/StickyBombTargetFilter.h"
#include "map/VectorMap.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
// Reaches beyond the outer ring at 7, so mines at the screen's edge are not culled too early.
constexpr float kOuterRadius = 8.0f;
constexpr int kDrawLayer = 10;
constexpr float kInnerRing = 4.0f;
constexpr float kOuterRing = 7.0f;
constexpr float kTwoPi = 6.28318531f;

const BuildingKind kMinesKind = {"Mines",  "CMineField", "MinesBPCost", 1.0f,
                                 MU_MINES, "MineBorder", 7.0f,          0.0f};
} // namespace

const BuildingKind& CMineField::GetKind()
{
    return kMinesKind;
}

CMineField::CMineField(IEntityWorld* world, const vect2f& pos)
    : CHumanBuilding(world, CConstantManager::GetInstance().GetInt(kMinesKind.priceConstant, 0), kBuildMs)
{
    m_pos = pos;
    m_radius = kMinesKind.footprintRadius;
    SetDrawLayer(kDrawLayer);
    SetCullRadius(kOuterRadius);
    SetMaxHitPoints(kHitPoints);
    SetVisibleWhenComplete(false);
    SetNoteName("MineField");
    SetBuildingKey(kMinesKind.key);
    SetInfestable(false);
    GetLook().SetSpriteName(kMinesKind.sprite);
    GetLook().SetRange(kMinesKind.range);
    GetOrders().EnableIdleNotice();
}

void CMineField::OnCompleted()
{
    SetFlag(false, EF_SHOOTABLE);
    CHumanBuilding::OnCompleted();
}

void CMineField::Update(int dt)
{
    CHumanBuilding::Update(dt);
    if (!GetIsComplete())
        return;
    // Set at every step, so the field goes back to invisible even if something else has cleared it
    // since the last one.
    SetIsInvisible(true);

    StickyBombTargetFilter filter(m_world->GetVectorMap(), m_pos);
    CEntity* target = FindBestTarget(kMinesKind.range, filter, true, true);

    if (m_mines == 0)
    {
        // Rearming takes two passes. The first finds the counter at its maximum of 1 and only
        // takes it off that value; a later one fills the stock and puts the counter back, ready
        // for the next time. Nothing is deducted from the resources.
        if (m_rearm.GetValue() == m_rearm.GetMaximum() && GetResources() >= 0)
        {
            m_rearm.Add(-dt);
            m_mines = 0;
            m_mineCapacity = kCapacity;
        }
        else if (m_rearm.GetValue() != m_rearm.GetMaximum() && m_rearm.Add(-dt))
        {
            m_mines = m_mineCapacity;
            m_rearm.SetValue(m_rearm.GetMaximum());
        }
        return;
    }

    if (m_attackTimer.IsZero() && target)
    {
        AddToWorld(new CStickyBomb(m_world, target, this));
        m_mines = std::max(0, m_mines - 1);
        SetArmed(false);
        CAudioEngine::GetInstance().PlaySoundEventAt("StickyMineAttack", m_pos);
        m_attackTimer.SetValue(
            static_cast<int>(CRandomGenerator::GetInstance().GetRangeBell(3, 500.0f, 1500.0f)));
        GetOrders().ResetIdleNotice();
    }
    else
    {
        // The timer also runs while no enemy is near, so after a quiet spell the first one to come
        // in range is struck at once.
        m_attackTimer.Add(-dt);
    }
}

int CMineField::GetMinesShown() const
{
    if (m_mines > 0)
        return m_mines;
    // The cast prevents an integer division. With a maximum of 1 there are two results: a counter
    // at 1 shows no mines, at 0 the full 36.
    const float rearmed = 1.0f - static_cast<float>(m_rearm.GetValue()) / m_rearm.GetMaximum();
    return static_cast<int>(rearmed * m_mineCapacity + 0.5f);
}

void CMineField::Draw()
{
    CEntity::Draw();
    if (!GetIsComplete())
        return;
    const CSprite* mine = CTextureManager::GetInstance().GetSprite("Mine");
    if (!mine)
        return;
    const CColour& fresh = CColourManager::GetInstance().GetColour("FreshMine");
    const CColour& spent = CColourManager::GetInstance().GetColour("SpentMine");
    (m_mines > 0 ? fresh : spent).ApplyGL();
    const float scale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    const int shown = GetMinesShown();
    for (int i = 0; i < shown; ++i)
    {
        // Dividing by the capacity, not by the number shown, keeps each mine in its place as
        // others are used up; the highest indices vanish first. With 36 mines they stand 10
        // degrees apart, even ones on the inner ring: mine 9 sits at 90 degrees, 7 units out.
        const float angle = static_cast<float>(i) / m_mineCapacity * kTwoPi;
        const float ring = (i % 2) ? kOuterRing : kInnerRing;
        glPushMatrix();
        glTranslatef(m_pos.x + std::cos(angle) * ring, m_pos.y + std::sin(angle) * ring, 0.0f);
        mine->DrawScaled(scale);
        glPopMatrix();
    }
}
