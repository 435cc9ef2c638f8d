#include "world/core/EntityMover.h"

#include "engine/MathUtil.h"
#include "engine/SameBits.h"
#include "map/VectorMap.h"
#include "world/core/DebugPositionTrace.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/PositionTrace.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorkerPool.h"

#include <cmath>

namespace
{
// A push vector fades by this many units per second.
constexpr float kPushDecayPerSecond = 70.0f;
constexpr float kMsPerSecond = 1000.0f;
constexpr int kMoveAttempts = 2;
// Entities per chunk of the planning pass.
constexpr size_t kPlanChunk = 128;
// What planning reads of an entity lies in its base's first lines: position,
// radius, flags, death, velocity and push.
constexpr size_t kPlanFetchBytes = sizeof(CEntity);
} // namespace

CEntityMover::CEntityMover(const std::vector<CEntity*>& entities, CWorkerPool& workers)
    : m_entities(entities), m_workers(workers)
{
}

bool CEntityMover::Attempt(const Frame& frame, const CEntity& entity, const vect2f& pos, vect2f& v,
                           vect2f& next)
{
    // v x dt, then / 1000: the other order parts from this one in the last
    // bit for most speeds, and recorded games follow this one.
    next = pos + v * frame.dt / kMsPerSecond;
    if (entity.HasFlag(EF_IN_GRID))
    {
        next.x = Clamp(next.x, 0.0f, frame.mapSize.x);
        next.y = Clamp(next.y, 0.0f, frame.mapSize.y);
    }
    if (!entity.HasFlag(EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT) || next == pos)
        return false;
    const float diameter = 2.0f * entity.GetRadius();
    // A move longer than the entity could tunnel through a thin wall between
    // two contact tests: it is traced instead.
    if ((next - pos).LengthSq() > diameter * diameter)
    {
        if (!frame.map->RaycastNoHitPoint(pos, next))
            return false;
        v *= 0.5f;
        return true;
    }
    vect2f normal;
    if (!frame.map->CircleWallContact(next, entity.GetRadius(), normal))
        return false;
    v += normal * std::fabs(2.0f * normal.Dot(v));
    return true;
}

bool CEntityMover::Holds(const Plan& plan, const CEntity& entity, const vect2f& pos)
{
    // Bit for bit: a plan is reused only for exactly the state it came from.
    return plan.valid && SameBits(plan.start, pos) && SameBits(plan.radius, entity.GetRadius()) &&
           plan.flags == entity.GetFlags();
}

void CEntityMover::PlanAll(const Frame& frame)
{
    m_plans.resize(m_entities.size());
    m_early.resize(m_entities.size());
    m_firstReaching.store(m_entities.size(), std::memory_order_relaxed);
    auto plan = [this, &frame](size_t begin, size_t end, int)
    {
        size_t firstReaching = m_entities.size();
        for (size_t i = begin; i < end; ++i)
        {
            // The entities were last written by the parallel update, mostly on
            // other cores, and a long move's wall trace leaves no room to wait
            // for the next one's lines meanwhile: ask for them ahead.
            if (i + kFetchAhead < end)
                FetchEntity(m_entities[i + kFetchAhead], kPlanFetchBytes);
            CEntity& entity = *m_entities[i];
            Plan& p = m_plans[i];
            p.valid = !entity.GetIsDead();
            m_early[i] = kNotMoved;
            p.reachesOthers = false;
            if (!p.valid)
                continue;
            p.start = entity.GetPos();
            p.velocity = entity.GetVel() + entity.GetKnockBack();
            p.radius = entity.GetRadius();
            p.flags = entity.GetFlags();
            vect2f v = p.velocity;
            for (int attempt = 0; attempt < kMoveAttempts; ++attempt)
            {
                p.blocked[attempt] = Attempt(frame, entity, p.start, v, p.next[attempt]);
                p.velocityAfter[attempt] = v;
                if (!p.blocked[attempt])
                    break;
            }
            if (p.blocked[0])
            {
                p.reachesOthers = !entity.GetKeepsWallCollisionToItself();
                if (p.reachesOthers && i < firstReaching)
                    firstReaching = i;
            }
            else
            {
                MoveFreely(entity, p, frame);
                m_early[i] = (p.flags & EF_IN_GRID) ? kMovedInGrid : kMoved;
            }
        }
        // The lowest of all chunks, whichever thread finishes first.
        size_t known = m_firstReaching.load(std::memory_order_relaxed);
        while (firstReaching < known &&
               !m_firstReaching.compare_exchange_weak(known, firstReaching, std::memory_order_relaxed))
        {
        }
    };
    m_workers.ForEachChunk(m_entities.size(), kPlanChunk, plan);
}

void CEntityMover::MoveFreely(CEntity& entity, Plan& plan, const Frame& frame)
{
    plan.pushBefore = entity.GetKnockBack();
    if (!SameBits(plan.next[0], plan.start))
        entity.SetPos(plan.next[0]);
    FadePush(entity, frame);
}

void CEntityMover::KeepOrderFrom(bool tracing)
{
    // The pool's pass has ended: its threads' last writes are seen here.
    const size_t from = tracing ? 0 : m_firstReaching.load(std::memory_order_relaxed);
    // Back to where the plans found them: these move in order below.
    for (size_t i = from; i < m_plans.size(); ++i)
    {
        if (m_early[i] == kNotMoved)
            continue;
        const Plan& plan = m_plans[i];
        m_entities[i]->SetPos(plan.start);
        m_entities[i]->SetKnockBack(plan.pushBefore);
        m_early[i] = kNotMoved;
    }
}

void CEntityMover::MoveAll(int dt, const CVectorMap& map, CSpatialGrid& grid, IPositionTrace& trace)
{
    const Frame frame{&map, vect2f(map.GetWidth(), map.GetHeight()), static_cast<float>(dt)};
    PlanAll(frame);
    // A trace that is off now stays off for the pass: only a mismatch in it
    // changes it, and that only ends it.
    IPositionTrace* const tracing = trace.IsTracing() ? &trace : nullptr;
    KeepOrderFrom(tracing != nullptr);
    grid.BeginRefill();
    // The rest move here, in order, on lines the planning left in other
    // cores' caches: each asks for those of the one kFetchAhead moves on,
    // over however many moved early lie between.
    std::vector<size_t>& late = m_lateFetch.Start();
    for (size_t i = 0; i < m_entities.size(); ++i)
        if (m_early[i] == kNotMoved)
            late.push_back(i);
    // Handlers may add entities, but only to the pending list: this one
    // keeps its length and order.
    for (size_t i = 0; i < m_entities.size(); ++i)
    {
        CEntity* entity = m_entities[i];
        const unsigned char early = m_early[i];
        if (early != kNotMoved)
        {
            // Nothing since could have touched it: handlers before the
            // part that keeps the list's order keep to their own entities.
            if (early == kMovedInGrid)
                grid.Insert(entity);
            continue;
        }
        size_t ahead;
        if (m_lateFetch.Ahead(i, ahead))
        {
            FetchEntity(m_entities[ahead], kPlanFetchBytes);
            PrefetchToRead(&m_plans[ahead]);
        }
        if (!entity->GetIsDead())
        {
            const Plan& plan = m_plans[i];
            vect2f v = entity->GetVel() + entity->GetKnockBack();
            Move(entity, SameBits(plan.velocity, v) ? &plan : nullptr, frame, grid, tracing);
        }
    }
    grid.FinishRefill(&m_workers);
}

void CEntityMover::FadePush(CEntity& entity, const Frame& frame)
{
    const vect2f push = entity.GetKnockBack();
    // Most entities have no push: leave their memory unwritten, so the
    // worker that moved them does not take the line from the main thread,
    // which reads it in its next serial pass.
    if (SameBits(push, vect2f()))
        return;
    const float decay = kPushDecayPerSecond * frame.dt / kMsPerSecond;
    const float length = push.FLength();
    entity.SetKnockBack(length >= decay && length > 0.0f ? push * ((length - decay) / length) : vect2f());
}

void CEntityMover::Move(CEntity* entity, const Plan* plan, const Frame& frame, CSpatialGrid& grid,
                        IPositionTrace* trace)
{
    vect2f v = entity->GetVel() + entity->GetKnockBack();
    bool collided = false;
    for (int attempt = 0; attempt < kMoveAttempts && !entity->GetIsDead(); ++attempt)
    {
        const vect2f pos = entity->GetPos();
        vect2f next;
        bool blocked;
        if (plan && Holds(*plan, *entity, pos))
        {
            blocked = plan->blocked[attempt];
            next = plan->next[attempt];
            v = plan->velocityAfter[attempt];
        }
        else
        {
            // From here on the plan no longer matches this entity.
            plan = nullptr;
            blocked = Attempt(frame, *entity, pos, v, next);
        }
        if (!blocked)
        {
            entity->SetPos(next);
            break;
        }
        if (!collided)
        {
            collided = true;
            entity->OnWallCollision();
        }
    }

    if (!entity->GetIsDead())
    {
        if (entity->HasFlag(EF_IN_GRID))
            grid.Insert(entity);
        if (trace && trace->IsTracing())
        {
            DebugPositionRecord record;
            record.key = entity->GetHandleKey();
            record.px = entity->GetPos().x;
            record.py = entity->GetPos().y;
            record.vx = entity->GetVel().x;
            record.vy = entity->GetVel().y;
            record.hitPoints = entity->GetHitPoints();
            trace->TraceEntity(record);
        }
    }

    FadePush(*entity, frame);
}
