#pragma once

#include "engine/Mutex.h"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAnimation;
class CSprite;
class CSpriteGroup;
class CTexture;
class TiXmlElement;

// Owns every atlas texture, sprite, animation and sprite group and hands them
// out by name. Two atlas files are read per run: the preload set at start-up
// on the main thread, the full set by the resource loader on "LOADREC".
//
// Threads: the name maps and lists are read by the main thread while it draws,
// so only the main thread ever changes them. The loader thread reads its file
// into a pending batch (file reading and parsing only, no GL, no shared maps);
// the main thread merges the batch with MergePendingAtlases once per update.
class CTextureManager
{
public:
    // Ids beyond this are refused: they would only come from a damaged file
    // and would make the sprite list allocate without bound.
    static constexpr int kMaxSpriteId = 1 << 20;
    static constexpr int kMaxAtlasId = 4096;

    static CTextureManager& GetInstance();

    // --- start-up and loading ----------------------------------------------
    // Main thread, GL context current; before the first load.
    void ReadMaxTextureSize();
    // The asset tool and tests set the limit directly; 0 means none.
    void SetMaxTextureSize(int size) { m_maxTextureSize = size; }
    int GetMaxTextureSize() const { return m_maxTextureSize; }
    // For the small-window rule (mipmaps on below 1024 x 720); the application
    // sets it whenever the window changes size. Before any call the window counts as large.
    void SetWindowSize(int width, int height);
    // When a read batch becomes visible to lookups.
    enum AtlasMerge
    {
        AM_NOW,            // at once: the caller is the main thread
        AM_ON_MAIN_THREAD, // the resource loader's thread: it waits for MergePendingAtlases
    };
    // Reads the "atlases", "names" and "groups" of an "assets" root with the
    // raw files in folder (an aliased name, "ROOT:Data/atlases") and merges
    // them as asked. False when the root has no "atlases" child (nothing is
    // read then).
    bool LoadAtlases(const TiXmlElement* root, const std::string& folder, AtlasMerge merge = AM_NOW);
    // Main thread: makes every pending batch visible to lookups, in load order.
    void MergePendingAtlases();
    bool HasPendingAtlases() const;

    // --- lookups (never null) ----------------------------------------------------
    // An unknown name yields the shared empty object and one log line per name,
    // so a misspelt name draws nothing but still shows up in the log.
    CSprite* GetSprite(const std::string& name) const;
    // Whether a sprite of that name is loaded; asks quietly.
    bool HasSprite(const std::string& name) const { return m_spritesByName.count(name) != 0; }
    CAnimation* GetAnimation(const std::string& name) const;
    CTexture* GetTexture(const std::string& name) const;
    CSpriteGroup* GetSpriteGroup(const std::string& name) const;
    // By id in the sprite list; the empty sprite for ids that hold none.
    CSprite* GetSpriteById(int id) const;
    int GetTextureCount() const { return int(m_textures.size()); }
    CTexture* GetTextureAt(int index) const;

    // --- GL lifetime (main thread) ------------------------------------------
    // Every 16 ms step unless the loader paused the managers: idle textures
    // give their GL texture back, unless eviction is suspended.
    void Tick(int elapsedMs);
    // Entering a level: every texture uploads again on its next bind.
    void UnloadAll();
    // True suspends idle eviction (set on level entry, cleared on state switch).
    void SetTexturesUnloaded(bool suspended) { m_evictionSuspended = suspended; }
    bool GetTexturesUnloaded() const { return m_evictionSuspended; }
    void EnableMipmaps();
    // After the world detail setting changed: reload and reduce reducible atlases.
    void ReapplyDetail();
    void DrawDebugBars() const;
    void LogResidency() const;
    void LogVideoMemory() const;
    // Application shutdown, GL context still current: deletes everything.
    void Clear();

    // The resource loader's work count; no atlas section is ever named "" so it is 0.
    static std::string GetSectionName() { return std::string(); }
    static int CountPackGroupSprites(const TiXmlElement* section);
    // The detail preference clamped to 1 .. 4.
    static int GetDetailFactor();

private:
    struct PendingBatch;

    CTextureManager() = default;
    ~CTextureManager() = delete;

    void ReportUnknownName(const char* kind, const std::string& name) const;
    // Halves cached pixels until they fit the GL limit read at start-up.
    void FitToMaxTextureSize(CTexture& texture) const;
    std::unique_ptr<PendingBatch> ReadBatch(const TiXmlElement* root, const std::string& folder) const;
    void Merge(PendingBatch& batch);

    std::map<std::string, CSprite*> m_spritesByName;
    std::map<std::string, CTexture*> m_texturesByName;
    std::map<std::string, CAnimation*> m_animationsByName;
    std::map<std::string, CSpriteGroup*> m_groupsByName;

    // Every atlas by file in load order, within a file by atlas id: what is
    // ticked, unloaded, given mipmaps and shown as debug bars.
    std::vector<std::unique_ptr<CTexture>> m_textures;
    // Atlases a later one of the same file displaced from their id: outside
    // the list, alive only for the sprites that point at them.
    std::vector<std::unique_ptr<CTexture>> m_displacedTextures;
    std::vector<std::unique_ptr<CSprite>> m_sprites; // indexed by sprite id
    // Sprites displaced from their id by a later file stay alive: names from
    // the earlier file, and callers that cached them, still point at them.
    std::vector<std::unique_ptr<CSprite>> m_displacedSprites;
    std::vector<std::unique_ptr<CAnimation>> m_animations;
    std::vector<std::unique_ptr<CSpriteGroup>> m_groups;

    int m_maxTextureSize = 0;
    std::atomic<bool> m_smallWindow{false};
    bool m_evictionSuspended = false;

    mutable CMutex m_pendingLock;
    // Lookups may also come from the world-building thread, so the set of
    // names already reported has its own lock.
    mutable CMutex m_unknownLock;
    mutable std::set<std::string> m_reportedUnknown;
    std::vector<std::unique_ptr<PendingBatch>> m_pending; // under m_pendingLock
    std::atomic<bool> m_hasPending{false};
};
