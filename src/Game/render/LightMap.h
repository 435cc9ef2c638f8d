#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "render/GL.h"

#include <functional>
#include <vector>

class CSprite;

// The level's dynamic lighting: muzzle flashes, explosions, flames and glowing
// units add lights, drawn each frame into an RGB texture of half the screen
// size cleared to mid grey, which is then laid over the ground with a blend of
// 2 x light x scene: grey leaves the ground as it was, a lit texel brightens it
// up to twice its colour. Lights only ever brighten.
//
// Main thread: the world's update and draw and the serial entity pass add,
// move and remove lights. Only Update shares its following of entities out
// to other threads, through the ParallelFor the world sets, and returns
// when they are done.
class CLightMap
{
public:
    // The light's sprite, looked up on the first Render.
    static constexpr const char* kLightSprite = "Shadow";
    // The colour the light texture starts from each frame: no light.
    static constexpr float kNeutralGrey = 0.5f;

    struct LightRecord
    {
        int entityId = 0;    // handle key of the entity the light follows; 0: none
        int lifetime = 0;    // ms; 0: no time limit
        int remaining = 0;   // ms
        CColour colour;      // at full strength
        float radius = 0.0f; // half the side of the light's square
        vect2f position;
    };

    // Where the entities of count handle keys keep their positions, read by
    // Update right after the look-up: positions[i] for keys[i], null when its
    // entity is gone (and for key 0). One call per range of lights of an
    // update; with a ParallelFor set, calls for other ranges run at once on
    // other threads. The world answers from its entity handle table.
    using EntityPositionLookup = std::function<void(const int* keys, size_t count, const vect2f** positions)>;
    // Calls work(begin, end) over ranges that cover [0, count) once, possibly
    // several at once on other threads, and returns when all are done.
    using RangeWork = std::function<void(size_t begin, size_t end)>;
    using ParallelFor = std::function<void(size_t count, const RangeWork& work)>;

    explicit CLightMap(EntityPositionLookup lookup = EntityPositionLookup());
    ~CLightMap();
    CLightMap(const CLightMap&) = delete;
    CLightMap& operator=(const CLightMap&) = delete;

    // --- GL objects (main thread) -----------------------------------------------------
    // The texture and framebuffer at half the screen size (integer halves).
    // Nothing when they exist already or framebuffer objects are missing; a
    // framebuffer that cannot be completed is logged with its status and
    // released, and the level is drawn unlit.
    void Init(int screenWidth, int screenHeight);
    // Deletes the GL objects (a video-mode change); the lights stay.
    void Release();

    // --- lights ---------------------------------------------------------------------------------
    void AddLight(const vect2f& position, float radius, int entityId, int lifetimeMs, const CColour& colour);
    void RemoveLightsOf(int entityId);
    void Clear();
    // Follows entities, counts timed lights down and drops the expired ones
    // and those whose entity is gone. The lights that stay keep the order a
    // light-by-light walk leaves, however the ParallelFor shares them out.
    void Update(int elapsedMs);
    // How Update shares out its lights (the world's worker threads); unset,
    // it works through them on the calling thread.
    void SetParallelFor(ParallelFor parallelFor) { m_parallelFor = std::move(parallelFor); }

    // --- drawing ------------------------------------------------------------------------------------
    // Every light into the light texture, through the caller's projection and
    // model-view (so lights land where the world transform puts them).
    void Render(const rectf& visible);
    // Lays the light texture over the whole screen; the caller's projection
    // maps screen pixels, origin lower left.
    void DrawOverlay();
    // The name the world's draw uses for the same step.
    void DrawOverScene() { DrawOverlay(); }

    // --- queries --------------------------------------------------------------------------------------
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    GLuint GetTexture() const { return m_texture; }
    GLuint GetFramebuffer() const { return m_framebuffer; }
    int GetLightCount() const { return static_cast<int>(m_lights.size()); }
    const LightRecord& GetLight(int index) const { return m_lights[static_cast<size_t>(index)]; }

private:
    // The last light moves into the freed slot: removal is constant time.
    void RemoveAt(size_t index);
    // Update's work on the lights [begin, end), each on its own: where its
    // entity stands, its time left, and whether it stays (m_keep).
    void FollowRange(size_t begin, size_t end, int elapsedMs);

    EntityPositionLookup m_lookup;
    ParallelFor m_parallelFor;
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    int m_width = 0;
    int m_height = 0;
    int m_screenWidth = 0;
    int m_screenHeight = 0;
    const CSprite* m_sprite = nullptr;
    std::vector<LightRecord> m_lights;
    // Update's scratch: each range fills its own slots of both with its
    // lights' keys and positions before it judges them; not kept in step
    // with m_lights through the removals after.
    std::vector<int> m_followedKeys;
    std::vector<const vect2f*> m_followed;
    // One byte a light, not bits: the ranges of other threads lie next to
    // each other.
    std::vector<unsigned char> m_keep;
};
