#include "support/HeadlessWorld.h"

#include "engine/ParamMap.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"

#include <gtest/gtest.h>

std::unique_ptr<CGameWorld> MakeHeadlessWorld(float mapWidth, float mapHeight, IGameStateHost* host,
                                              const CParamMap& params)
{
    auto world = std::make_unique<CGameWorld>(host, params);
    const float margin = CVectorMap::kFitMargin;
    CPolygon floor;
    floor.AddPoint({0.0f, 0.0f});
    floor.AddPoint({mapWidth - 2.0f * margin, 0.0f});
    floor.AddPoint({mapWidth - 2.0f * margin, mapHeight - 2.0f * margin});
    floor.AddPoint({0.0f, mapHeight - 2.0f * margin});
    floor.SetFlag(PF_SOLID, true);
    EXPECT_TRUE(world->GetVectorMap().ImportPolygons({floor}, {}));
    EXPECT_FLOAT_EQ(world->GetVectorMap().GetWidth(), mapWidth);
    world->RebuildSpatialGrid();
    world->ResetCamera(vect2f(mapWidth / 2.0f, mapHeight / 2.0f));
    return world;
}
