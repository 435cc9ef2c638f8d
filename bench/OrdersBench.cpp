#include "support/HeadlessWorld.h"
#include "world/contracts/Commandable.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/draw/WorldDrawing.h"
#include "world/input/GameWorldInput.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A unit that takes every order and forgets it.
class CBenchUnit : public CEntity, public ICommandable
{
public:
    CBenchUnit(IEntityWorld* world, const vect2f& pos) : CEntity(world)
    {
        SetPos(pos);
        SetRadius(0.8f);
        SetCullRadius(1.0f);
        SetTeam(TEAM_BLUE);
    }
    void OnSelected() override {}
    void GetCommandTypes(std::set<ECommandType>& types) const override
    {
        types.insert({CT_MOVE, CT_ATTACK, CT_ATTACKMOVE, CT_GRENADE, CT_ACTIVATE});
    }
    void IssueCommand(ECommandType, const vect2f& point, const std::vector<EHandle<>>&, bool) override
    {
        last = point;
    }
    vect2f last;
};

// A crowd of units spread over a 400 x 400 floor, in the spatial grid.
HeadlessWorld MakeCrowd(int count)
{
    auto world = MakeHeadlessWorld(400.0f, 400.0f);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i)
    {
        const vect2f pos(40.0f + 320.0f * static_cast<float>(i % side) / side,
                         40.0f + 320.0f * static_cast<float>(i / side) / side);
        EntitiesOf(*world).AddEntity(new CBenchUnit(&EntitiesOf(*world), pos), true);
    }
    MergePendingEntitiesOf(*world);
    return world;
}
} // namespace

// The per-step pointer pick while the pointer rests over a crowd.
static void BM_PointerPick(benchmark::State& state)
{
    auto world = MakeCrowd(static_cast<int>(state.range(0)));
    CGameWorldInput& input = PlayerInputOf(*world);
    CameraOf(*world).SetMousePosition(640, 360);
    for (auto _ : state)
    {
        input.UpdatePointerTargets();
        benchmark::DoNotOptimize(DrawingOf(*world).GetPointerTargets().data());
    }
}
BENCHMARK(BM_PointerPick)->Arg(1000)->Arg(10000)->UseRealTime();

// A selection box over a quarter of the floor, recomputed as every step does
// while it is dragged.
static void BM_BoxSelectTargets(benchmark::State& state)
{
    auto world = MakeCrowd(static_cast<int>(state.range(0)));
    CGameWorldInput& input = PlayerInputOf(*world);
    CameraOf(*world).SetMousePosition(100, 100);
    input.HandleMouseButton(1, true, 100, 100);
    CameraOf(*world).SetMousePosition(700, 600);
    input.OnPointerMoved(700, 600);
    for (auto _ : state)
    {
        input.UpdatePointerTargets();
        benchmark::DoNotOptimize(DrawingOf(*world).GetPointerTargets().data());
    }
    state.counters["picked"] = static_cast<double>(DrawingOf(*world).GetPointerTargets().size());
}
BENCHMARK(BM_BoxSelectTargets)->Arg(1000)->Arg(10000)->UseRealTime();

// A move order for a selected squad: formation, wall checks, sorting.
static void BM_MoveOrder(benchmark::State& state)
{
    auto world = MakeCrowd(static_cast<int>(state.range(0)));
    for (CEntity* entity : EntityListOf(*world))
        SelectionOf(*world).push_back(EHandle<>(entity));
    CGameWorldInput& input = PlayerInputOf(*world);
    for (auto _ : state)
        input.DispatchCommand("Command:Move", vect2f(200.0f, 200.0f), nullptr, vect2f(1.0f, 0.5f));
}
BENCHMARK(BM_MoveOrder)->Arg(12)->Arg(200)->UseRealTime();
