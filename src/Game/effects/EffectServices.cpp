#include "effects/EffectServices.h"

#include "effects/AnimationEffect.h"
#include "effects/MuzzleFlash.h"
#include "world/EntityWorld.h"

CEffectServices::CEffectServices(IEntityWorld& world) : m_world(world) {}

void CEffectServices::SpawnCaptureWave(const vect2f&, float, int) {}

CEntity* CEffectServices::CreatePathLights(const std::vector<vect2f>&, const std::string&, const std::string&)
{
    return nullptr;
}

CEntity* CEffectServices::CreateAfterImage(CEntity*)
{
    return nullptr;
}

bool CEffectServices::HasStaticSparks(const CEntity*) const
{
    return false;
}

CEntity* CEffectServices::CreateAnimationEffect(const vect2f& position, float angleDegrees,
                                                const std::string& animation, const std::string& colourName)
{
    auto* effect = new CAnimationEffect(&m_world, position, angleDegrees, animation, colourName);
    m_world.AddEntity(effect, false);
    return effect;
}

CEntity* CEffectServices::CreateMuzzleFlash(const vect2f& position, float angleDegrees,
                                            const std::string& animation)
{
    return new CMuzzleFlash(&m_world, position, angleDegrees, animation);
}
