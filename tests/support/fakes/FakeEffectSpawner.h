#pragma once

#include "support/TestEntity.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"

#include <map>
#include <set>
#include <vector>

// Records every request, family by family and kind by kind, in the order
// asked. Nothing is hurt, thrown or drawn: where the real effects hand back a
// new entity the fake hands back a plain test entity at the same place (an
// added kind hands back null until it is listed here). world: where they are
// made (a headless world's set-up fills it in).
class CFakeEffectSpawner : public IEffectSpawner
{
public:
    void Blast(const BlastRequest& request) override { blasts[request.kind].push_back(request); }

    CEntity* Launch(const LaunchRequest& request) override
    {
        launches[request.kind].push_back(request);
        // Grenades, spikes and bombs never fly here.
        return request.kind == LK_FLAME ? Stand(request.start) : nullptr;
    }

    CEntity* Flash(const FlashRequest& request) override
    {
        flashes[request.kind].push_back(request);
        switch (request.kind)
        {
        case FK_MUZZLE_FLASH:
        case FK_RICOCHET:
        case FK_MELEE_SWIPE:
        case FK_WARNING_WAVE:
            return Stand(request.position);
        case FK_SCRIPT_ANIMATION:
            return InWorld(Stand(request.position));
        default:
            return nullptr;
        }
    }

    // Like the real jets, a blood jet is already in the world; none at all
    // with refuseBloodJets (the request is recorded still). madeBloodJets
    // follows spills[SK_BLOOD_JET], empty where refused.
    CEntity* Spill(const SpillRequest& request) override
    {
        spills[request.kind].push_back(request);
        switch (request.kind)
        {
        case SK_POISON_SPLAT:
            return Stand(request.position);
        case SK_BLOOD_FOUNTAIN:
            return Stand(request.owner->GetPos());
        case SK_BLOOD_JET:
        {
            madeBloodJets.emplace_back();
            if (refuseBloodJets)
                return nullptr;
            CEntity* jet = InWorld(Stand(request.position));
            madeBloodJets.back().Set(jet);
            return jet;
        }
        default:
            return nullptr;
        }
    }

    CEntity* Make(const LastingRequest& request) override
    {
        // Like the real sparks: none on an entity that carries some already,
        // and an entity with sparks counts as sparking from then on.
        if (request.kind == LE_STATIC_SPARKS && !sparking.insert(request.of).second)
            return nullptr;
        lastings[request.kind].push_back(request);
        switch (request.kind)
        {
        case LE_PATH_LIGHTS:
            return pathLights = Stand(vect2f());
        case LE_AFTER_IMAGE:
        case LE_SILHOUETTE:
        case LE_STATIC_SPARKS:
        case LE_MEDIC_TRAIL:
            return Stand(request.of->GetPos());
        case LE_ENERGY_BEAM:
            return Stand(request.start);
        default:
            return nullptr;
        }
    }

    void Update(const EffectUpdate& update) override { updates[update.kind].push_back(update); }

    bool HasStaticSparks(const CEntity* entity) const override { return sparking.count(entity) != 0; }

    IEntityWorld* world = nullptr;
    std::map<BlastKind, std::vector<BlastRequest>> blasts;
    std::map<LaunchKind, std::vector<LaunchRequest>> launches;
    std::map<FlashKind, std::vector<FlashRequest>> flashes;
    std::map<SpillKind, std::vector<SpillRequest>> spills;
    std::map<LastingKind, std::vector<LastingRequest>> lastings;
    std::map<EffectUpdateKind, std::vector<EffectUpdate>> updates;

    std::set<const CEntity*> sparking;
    CEntity* pathLights = nullptr; // the last made
    std::vector<EHandle<>> madeBloodJets;
    bool refuseBloodJets = false;

private:
    CEntity* Stand(const vect2f& position) { return new CTestEntity(world, position); }
    CEntity* InWorld(CEntity* entity)
    {
        world->AddEntity(entity, false);
        return entity;
    }
};
