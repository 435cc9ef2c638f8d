/*
 * Applies the map's level skin to the world drawing: the floor texture, the sprite groups of the
 * decal layers, then the decals themselves. The layers get their placement site and their groups
 * first, since the passes that follow place decals through both. The passes run in the order of
 * their loading stages, 4 to 8, and a boolean constant can switch each one off; those that draw a
 * group named by the skin also need that name to be non-empty. The "fastload" option ends the work
 * after the setup, before the first pass.
 */
#include "world/draw/WorldDrawing.h"

#include "engine/ConstantManager.h"
#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/TextureManager.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/draw/MapDecalSite.h"
#include "world/core/WorldCounters.h"
#include "world/core/RoleIndex.h"

#include <string>

namespace
{
// The loading screen's stages of the decal passes.
constexpr int kFillStage = 4;
constexpr int kNearWallStage = 5;
constexpr int kWallStage = 6;
constexpr int kWallInfestStage = 7;
constexpr int kFloorInfestStage = 8;

// Without a skin the text stays empty, which ApplyLevelSkin reads as "none": no floor texture, and
// no decal pass for that group.
std::string SkinText(const ILevelSkin* skin, const char* name)
{
    std::string text;
    if (skin)
        skin->FindText(name, text);
    return text;
}
} // namespace

void CWorldDrawing::ApplyLevelSkin()
{
    CVectorMap& map = m_level.world.GetVectorMap();
    CWorldCounters& counters = m_level.counters;
    const ILevelSkin* skin = map.GetLevelSkin();
    const std::string floorTexture = SkinText(skin, "FloorTexture");
    const std::string floorNoise = SkinText(skin, "FloorNoiseDecals");
    const std::string wallContour = SkinText(skin, "WallContourDecals");
    const std::string floorInfest = SkinText(skin, "FloorInfestDecals");
    const std::string wallInfest = SkinText(skin, "WallInfestDecals");

    // Assigned in both cases, so a skin that names no floor texture also drops the one an earlier
    // skin set.
    m_floorTexture = floorTexture.empty() ? nullptr : CTextureManager::GetInstance().GetTexture(floorTexture);

    // Replacing the site frees the previous one, so the loop below hands the new pointer to each
    // layer before a pass can use it.
    m_decalSite = std::make_unique<CMapDecalSite>(map, m_level.world.GetBaseSpriteScale());
    for (const auto& layer : m_decalLayers)
        layer->SetPlacementSite(m_decalSite.get());
    m_decalLayers[DL_BG_NOISE]->SetSpriteGroup(floorNoise);
    m_decalLayers[DL_WALL_NOISE]->SetSpriteGroup(wallContour);
    m_decalLayers[DL_FLOOR_INFEST]->SetSpriteGroup(floorInfest);
    m_decalLayers[DL_WALL_INFEST]->SetSpriteGroup(wallInfest);
    // The near-wall shadows and the splats keep their own groups, looked up
    // afresh here: a layer whose group was never looked up takes no decal,
    // and the level's blood and scorch marks would never show.
    m_decalLayers[DL_WALL_SHADOWS]->Clear();
    m_decalLayers[DL_SPLATS]->Clear();

    // The host can be null; the option then counts as unset and the passes run.
    const IGameStateHost* host = m_level.state.GetApplication();
    if (host && host->HasOption("fastload"))
        return;

    const CConstantManager& constants = CConstantManager::GetInstance();
    if (constants.GetBool("CreateFillDecals", true) && !floorNoise.empty())
    {
        counters.SetLoadProgress(kFillStage);
        m_decalLayers[DL_BG_NOISE]->CreateFillDecals(0.0f, map.GetWidth(), 0.0f, map.GetHeight());
    }
    if (constants.GetBool("CreateNearWallDecals", true))
    {
        counters.SetLoadProgress(kNearWallStage);
        m_decalLayers[DL_WALL_SHADOWS]->CreateNearWallDecals();
    }
    if (constants.GetBool("CreateWallDecals", true) && !wallContour.empty())
    {
        counters.SetLoadProgress(kWallStage);
        m_decalLayers[DL_WALL_NOISE]->CreateWallDecals();
    }
    // Gathered once for both infestation passes: with three capture points, each pass that is
    // enabled makes three calls on its layer.
    std::vector<vect2f> points;
    for (const CEntity* point : m_level.world.GetRoles().GetEntities(ER_CAPTURE_POINT))
        points.push_back(point->GetPos());
    if (constants.GetBool("CreateWallInfestDecals", true) && !wallInfest.empty())
    {
        counters.SetLoadProgress(kWallInfestStage);
        for (const vect2f& point : points)
            m_decalLayers[DL_WALL_INFEST]->CreateWallInfestDecals(point);
    }
    if (constants.GetBool("CreateFloorInfestDecals", true) && !floorInfest.empty())
    {
        counters.SetLoadProgress(kFloorInfestStage);
        for (const vect2f& point : points)
            m_decalLayers[DL_FLOOR_INFEST]->CreateFloorInfestDecals(point);
    }
}
