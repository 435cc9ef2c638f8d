#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "world/contracts/InputMode.h"
#include "world/core/EHandle.h"
#include "world/draw/DebugView.h"
#include "world/draw/PathMarkers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDecalLayer;
class CEntity;
class CGameState;
class CLightMap;
class CSprite;
class CTexture;
class CTextureCache;
class CUIParent;
class CWorldCamera;
class CWorldCounters;
class IDecalPlacementSite;
class IEntityWorld;
class IWorldInputHandler;

// The in-level picture: the drawing passes in their fixed order, the debug
// flags that switch them off, the light map, the six decal layers, the
// cached level texture and the floor texture, the marks round entities
// (selection glow, rings, wedges, order paths), the placement preview and
// the overlays. It also keeps what the pointer shows, which the input
// handling sets: the input mode, the pending building or command, the
// entities under the pointer, the right-button drag and the debug view.
// Owned by the world (CGameWorld::GetDrawing).
//
// It reads the level from what the world hands it at construction (Level):
// entities, selection, squad, camera, map, counters, HUD root. Main thread; no GL outside Enter,
// PrepareLevelTexture and the drawing, so a headless world builds it too.
class CWorldDrawing
{
public:
    // The six decal layers, in the order they are built.
    enum DecalLayerId
    {
        DL_BG_NOISE,
        DL_FLOOR_INFEST,
        DL_WALL_SHADOWS,
        DL_WALL_NOISE,
        DL_WALL_INFEST,
        DL_SPLATS,
        DL_COUNT
    };
    // The debug drawing flags: each switches one pass off; all on at the start.
    enum DrawFlag
    {
        DF_LIGHTMAP,           // rendering the light map into its target
        DF_MAP_TEXTURE,        // the map floor
        DF_WALL_STENCIL,       // keeping later passes off the walls
        DF_FLOOR_DECALS,       // the "Splats" layer
        DF_LIGHTING,           // the light map over the scene
        DF_ENTITIES,           // every entity band
        DF_COMMAND_PATHS,      // the squad's order paths
        DF_SELECTED_PICKED_UI, // selection markers, status rings, hover highlights
        DF_WALL_DECALS,        // wall edge strips and the "WallInfest" layer
        DF_MASKS,              // the mask polygons
        DF_UI,                 // the HUD
        DF_COUNT
    };

    // What the drawing reads of the level it draws. The references and what
    // the functions reach must outlive the drawing; the functions are asked
    // each frame, since the HUD, the input handler and the squad change.
    struct Level
    {
        // Its host's options ("fastload").
        CGameState& state;
        // Map, handle table (the light map follows entities by key), roles,
        // sprite scale, clocks, statistics and services.
        IEntityWorld& world;
        const CWorldCamera& camera;
        // The AP shown at the pointer; the loading stages of the skin.
        CWorldCounters& counters;
        // In draw order.
        const std::vector<CEntity*>& entities;
        std::vector<EHandle<>>& selection;
        // May answer null.
        std::function<CUIParent*()> hudRoot;
        std::function<const IWorldInputHandler*()> inputHandler;
        // The squad's live marines, in slot order.
        std::function<std::vector<CEntity*>()> squadMarines;
    };

    explicit CWorldDrawing(Level level);
    ~CWorldDrawing();
    CWorldDrawing(const CWorldDrawing&) = delete;
    CWorldDrawing& operator=(const CWorldDrawing&) = delete;

    // --- the frame ------------------------------------------------------------------------------
    // The whole in-level picture, passes in their fixed order.
    void Draw();
    // Entering the level: the light map's target at the screen size, the
    // static decal layers in their buffers, and whatever of the level
    // texture loading left undone.
    void Enter();
    // How many splats stay: as many as the player's splatter detail allows
    // (10 at 0, 1310 at 1); the oldest beyond fade at once. Set each step
    // before the triggers run, so splats they make count against it.
    void SetSplatBudget();
    // The step's fading of the splats: those past their time or the budget.
    void UpdateSplatLayer(int elapsedMs);

    // --- the level's look -----------------------------------------------------------------------
    // The floor texture and the decal layers from the skin's "LevelSkin";
    // without the option "fastload" the placement passes grow the static
    // layers. Level-loading thread, no GL.
    void ApplyLevelSkin();
    // One more piece of the cached level texture; true while work is left.
    // Level-loading state and Enter, main thread.
    bool PrepareLevelTexture();
    // The texture cache's callback: the level's static look within one tile.
    void DrawLevelToTexture(const rectf& rect);
    // The end-of-mission fade to black: drawn while the counter differs from
    // the period, fully black at 0.
    void SetFadeOut(int counter, int period)
    {
        m_fadeOutCounter = counter;
        m_fadeOutPeriod = period;
    }
    int GetFadeOutCounter() const { return m_fadeOutCounter; }
    // Runs the fade on by dt ms; true once, when it reaches black.
    bool AdvanceFadeOut(int dt);

    CLightMap& GetLightMap() { return *m_lightMap; }
    CDecalLayer& GetDecalLayer(DecalLayerId id) { return *m_decalLayers[id]; }
    CDecalLayer& GetSplatLayer() { return *m_decalLayers[DL_SPLATS]; }
    CTextureCache& GetTextureCache() { return *m_textureCache; }
    CTexture* GetFloorTexture() const { return m_floorTexture; }

    // --- debug switches -------------------------------------------------------------------------
    bool GetDrawFlag(DrawFlag flag) const { return m_drawFlags[flag]; }
    void SetDrawFlag(DrawFlag flag, bool on) { m_drawFlags[flag] = on; }
    // Its name without "m_draw" ("Lightmap", "UI", ...); DF_COUNT for none.
    static DrawFlag ParseDrawFlag(const std::string& name);
    DebugView GetDebugView() const { return m_debugView; }
    void SetDebugView(DebugView view) { m_debugView = view; }

    // --- what the pointer shows (set by the input handling) -------------------------------------
    InputMode GetInputMode() const { return m_inputMode; }
    void SetInputMode(InputMode mode) { m_inputMode = mode; }
    // The building key or "Command:" name the pointer mode waits to use.
    const std::string& GetPendingAction() const { return m_pendingAction; }
    void SetPendingAction(const std::string& action) { m_pendingAction = action; }
    std::vector<EHandle<>>& GetPointerTargets() { return m_pointerTargets; }
    bool GetPointerOverUI() const { return m_pointerOverUI; }
    void SetPointerOverUI(bool over) { m_pointerOverUI = over; }
    void SetRightDrag(bool down, const vect2f& pressPos)
    {
        m_rightButtonDown = down;
        m_rightPressPos = pressPos;
    }

private:
    class CLevelTextureSource;

    // The passes of Draw, in their order.
    // The entities from index on whose draw layer is below layerBelow;
    // kBandToTheEnd: every one left.
    void DrawEntityBand(const rectf& view, size_t& index, int64_t layerBelow);
    static constexpr int64_t kBandToTheEnd = INT64_MAX;
    void DrawLiveMap(const rectf& view);
    // The floor texture repeated over the area; nothing without one.
    void DrawFloor(const rectf& area) const;
    // The tinted discs of hostile and disabled entities' primary ranges,
    // each pixel tinted once.
    void DrawRangeRings();
    // Where the squad is going: each live marine's queued orders and present
    // path, under the entities above the floor bands.
    void DrawOrderPaths();
    void DrawSelectionGlow();
    // Red wedges closing in on what the squad's grenade throwers aim at.
    void DrawGrenadeTargetWedges();
    void DrawEntityRings();
    // White wedges round the one hovered entity the selection could be sent
    // to activate, while no order waits for a point.
    void DrawActivationWedges();
    void DrawRightDragArrow();
    void DrawOrderGraphics();
    void DrawPlacementPreview();
    void DrawCursorAmmoText();
    // Every statistic, the frame rate and the mutation scores, in
    // "SystemFontSmall" (debug view 2).
    void DrawStatsOverlay();
    void DrawGpuMemoryOverlay();
    void DrawEndFade();
    void DrawSoftwareCursor();

    Level m_level;
    int m_fadeOutPeriod = 1000;
    int m_fadeOutCounter = 1000;
    std::unique_ptr<CLightMap> m_lightMap;
    std::vector<std::unique_ptr<CDecalLayer>> m_decalLayers;
    std::unique_ptr<IDecalPlacementSite> m_decalSite;
    std::unique_ptr<CTextureCache> m_textureCache;
    CTexture* m_floorTexture = nullptr;
    // The software cursor's sprite, looked up at the first draw.
    const CSprite* m_cursor = nullptr;
    CPathMarkers m_pathMarkers;
    bool m_drawFlags[DF_COUNT] = {true, true, true, true, true, true, true, true, true, true, true};
    DebugView m_debugView = DV_NONE;
    InputMode m_inputMode = IM_IDLE;
    std::string m_pendingAction;
    std::vector<EHandle<>> m_pointerTargets;
    bool m_pointerOverUI = false;
    bool m_rightButtonDown = false;
    vect2f m_rightPressPos;
};
