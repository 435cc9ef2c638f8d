/*
 * Each step follows the target and counts down; at zero the entity kills itself, plays the sound,
 * leaves the after-image and kills the target last. One static registry, shared by all instances,
 * answers HasTeleWeakness. The constructor enters the target there, and both Kill and the
 * destructor take it out through LeaveRegistry. Draw reads the target directly and pulses the
 * discs by game time.
 */
#include "effects/TeleWeakness.h"

#include "audio/AudioEngine.h"
#include "effects/CarrierRegistry.h"
#include "effects/EffectLook.h"
#include "effects/Silhouette.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/ShaderProgram.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 15;
constexpr int kAfterImageMs = 1000;
constexpr float kAfterImageFade = 2.0f;
constexpr float kPulseMs = 1000.0f;
// The disc swings between these margins round the unit's ring.
constexpr float kNarrowMargin = 0.8f;
constexpr float kWideMargin = 1.2f;
constexpr float kInnerDisc = 0.8f;
// A high power keeps the disc whole until the very end of its time.
constexpr float kFadePower = 7.0f;

CCarrierRegistry& Carriers()
{
    static CCarrierRegistry carriers;
    return carriers;
}
} // namespace

CTeleWeakness::CTeleWeakness(IEntityWorld* world, CEntity* target) : CEntity(world)
{
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    // Without a target nothing is registered, and the first Update kills this entity.
    if (!target)
        return;
    m_target.Set(target);
    SetTeam(target->GetTeam());
    m_pos = target->GetPos();
    // A unit beamed in twice carries both: the first to run out sends it away,
    // and whichever leaves first takes the unit out of the registry.
    const CCarrierRegistry::Entry entry = CCarrierRegistry::EntryOf(target);
    Carriers().Add(entry);
    m_registeredTable = entry.first;
    m_registeredKey = entry.second;
}

CTeleWeakness::~CTeleWeakness()
{
    LeaveRegistry();
}

bool CTeleWeakness::HasTeleWeakness(const CEntity* entity)
{
    return Carriers().Contains(entity);
}

// Clearing the stored entry makes a second call do nothing, so the destructor, running after Kill,
// cannot remove an entry that another instance has added since.
void CTeleWeakness::LeaveRegistry()
{
    if (m_registeredTable)
        Carriers().Remove(CCarrierRegistry::Entry(m_registeredTable, m_registeredKey));
    m_registeredTable = nullptr;
    m_registeredKey = 0;
}

CColour CTeleWeakness::TintAt(float gone)
{
    static const CColour tint(0.3f, 0.4f, 0.3f, 0.3f);
    // At half the lifetime 0.5^7 is about 0.008, so the tint is nearly whole; at 0.9, 27 seconds
    // in, 0.9^7 is about 0.48 and almost half is gone.
    return tint * (1.0f - std::pow(gone, kFadePower));
}

void CTeleWeakness::Update(int dt)
{
    CEntity* target = m_target.GetPtr();
    if (!target || target->GetIsDead())
    {
        Kill();
        return;
    }
    m_remaining -= dt;
    if (m_remaining > 0)
    {
        m_pos = target->GetPos();
        return;
    }
    m_remaining = 0;
    Kill();
    CAudioEngine::GetInstance().PlaySoundEventAt("Teleport", m_pos);
    if (m_world)
    {
        // The after-image is built from the target, so this comes before the target is killed.
        auto* image = new CSilhouette(m_world, target, kAfterImageMs);
        image->SetColour(EffectLook::Colour("TeleportAfterimage"));
        image->SetFadeExponent(kAfterImageFade);
        m_world->AddEntity(image, false);
    }
    target->Kill();
}

void CTeleWeakness::Draw()
{
    const CEntity* target = m_target.GetPtr();
    if (!target)
        return;
    const int time = m_world ? m_world->GetGameTime() : 0;
    // p goes from 0 to 1 and back once per 1000 ms of game time: at 0 ms the margin is 1.2, at 500
    // ms it is 0.8.
    const float p = (1.0f - std::cos(TWO_PI * static_cast<float>(time) / kPulseMs)) / 2.0f;
    const float radius = target->GetSelectionRadius() + kNarrowMargin * p + kWideMargin * (1.0f - p);
    const float gone = 1.0f - static_cast<float>(m_remaining) / static_cast<float>(m_total);
    CShaderProgram::UseNone();
    glPushMatrix();
    glTranslatef(target->GetPos().x, target->GetPos().y, 0.0f);
    TintAt(gone).ApplyGL();
    glDisable(GL_TEXTURE_2D);
    DrawCircle(radius, true);
    DrawCircle(kInnerDisc * radius, true);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

void CTeleWeakness::Kill()
{
    LeaveRegistry();
    CEntity::Kill();
}
