/*
 * Reads atlas XML into textures, sprites, animations and sprite groups, and hands them out by
 * name, id or index. Loading has two halves: ReadBatch builds a PendingBatch without touching the
 * manager's lists, and Merge moves it into them and resolves ids to pointers. LoadAtlases merges
 * at once or queues the batch under m_pendingLock, and its content is found only after
 * MergePendingAtlases has run on the main thread. ReadMaxTextureSize and SetWindowSize must come
 * before loading, because ReadBatch uses their results. Replaced objects are kept beside the
 * lists, so pointers handed out hold until Clear.
 */
#include "render/TextureManager.h"
#include "engine/WindowSize.h"

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/XmlValue.h"
#include "render/Animation.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"

#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

namespace
{
// The match is exact and case-sensitive; a missing or unknown value falls back to
// GL_CLAMP_TO_EDGE.
GLenum ParseWrap(const char* text)
{
    if (text != nullptr && std::strcmp(text, "GL_CLAMP") == 0)
    {
        return GL_CLAMP;
    }
    if (text != nullptr && std::strcmp(text, "GL_REPEAT") == 0)
    {
        return GL_REPEAT;
    }
    return GL_CLAMP_TO_EDGE;
}

// An empty folder yields the bare name, since a slash in front would make it a path from the root.
// "art" and "a.png" give "art/a.png", while "art/" or a drive prefix such as "C:" gets no second
// separator.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\' || folder.back() == ':')
    {
        return folder + name;
    }
    return folder + "/" + name;
}
} // namespace

// One file's atlases as read, before the main thread makes them visible. The
// sprites already point at their textures (owned here until the merge);
// names, animations and groups are kept as ids and resolved at the merge,
// against the manager's sprite list as it is then.
struct CTextureManager::PendingBatch
{
    struct AnimationRecord
    {
        std::string name;
        int frameLength = CAnimation::kDefaultFrameLengthMs;
        bool loop = false;
        // In play order. An id may belong to a sprite of an earlier file, as it is looked up in
        // the merged list.
        std::vector<int> frameIds;
    };
    struct GroupRecord
    {
        std::string name;
        // Sprite id and the threshold handed to CSpriteGroup::AddSprite.
        std::vector<std::pair<int, float>> members;
    };

    // The index is the atlas id, so ids the file skips leave null entries.
    std::vector<std::unique_ptr<CTexture>> textures; // by atlas id
    // Earlier atlases of the file that a later one with the same id replaced.
    std::vector<std::unique_ptr<CTexture>> displacedTextures;
    // In file order with duplicates kept; at the merge the last sprite with an id takes the place.
    std::vector<std::pair<int, std::unique_ptr<CSprite>>> sprites;
    // These ids are not range-checked while reading; Merge does that when it looks them up. The
    // same holds for the ids in the records below.
    std::vector<std::pair<int, std::string>> atlasNames;
    std::vector<AnimationRecord> animations;
    std::vector<std::pair<int, std::string>> spriteNames;
    std::vector<GroupRecord> groups;
};

// The instance is never deleted, so no texture is destroyed during static destruction, when the GL
// context may be gone already, and pointers to it stay valid until the process ends.
CTextureManager& CTextureManager::GetInstance()
{
    static CTextureManager* s_instance = new CTextureManager();
    return *s_instance;
}

// Needs a current GL context. If the query writes nothing the size stays 0, which
// FitToMaxTextureSize takes as "no limit known".
void CTextureManager::ReadMaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    m_maxTextureSize = size;
}

// Affects atlases read from now on: ReadBatch turns mipmaps on for a small window, whatever the
// file says.
void CTextureManager::SetWindowSize(int width, int height)
{
    m_smallWindow = IsSmallWindow(width, height);
}

int CTextureManager::GetDetailFactor()
{
    return Preferences::ClampWorldDetail(Preferences::GetInstance().GetWorldDetail());
}

// Returns null only when there is no "atlases" element; "names" and "groups" may be missing. It
// leaves the manager's lists alone, so a loader can run it while the main thread keeps using them.
std::unique_ptr<CTextureManager::PendingBatch> CTextureManager::ReadBatch(const TiXmlElement* root,
                                                                          const std::string& folder) const
{
    const TiXmlElement* atlases = root ? root->FirstChildElement("atlases") : nullptr;
    if (atlases == nullptr)
    {
        return nullptr;
    }
    CLog& log = CLog::GetInstance();
    auto batch = std::make_unique<PendingBatch>();

    for (const TiXmlElement* atlas = atlases->FirstChildElement("atlas"); atlas != nullptr;
         atlas = atlas->NextSiblingElement("atlas"))
    {
        // Its leading number, 0 without one; an index no list can hold is refused.
        int atlasId = 0;
        const char* idText = atlas->Attribute("id");
        TextToIntIfNumber(idText, atlasId);
        // The upper bound also limits the resize below, where the id becomes an index.
        if (atlasId < 0 || atlasId > kMaxAtlasId)
        {
            log.Printf("Atlas file \"%s\": atlas id \"%s\" refused", folder.c_str(), idText);
            continue;
        }
        const char* filename = atlas->Attribute("filename");

        auto texture = std::make_unique<CTexture>();
        texture->SetDoNotCache(XmlBoolAttribute(atlas, "donotcache", false));
        const std::string imagePath = JoinPath(folder, filename ? filename : "");
        texture->Load(imagePath);
        // The atlas is kept all the same, so its sprites still get their ids and names and lookups
        // for them succeed.
        if (texture->GetWidth() == 0 && texture->GetHeight() == 0)
        {
            log.Printf("Atlas image \"%s\" cannot be read; its sprites draw untextured", imagePath.c_str());
        }
        texture->SetWrap(ParseWrap(atlas->Attribute("wrapS")), ParseWrap(atlas->Attribute("wrapT")));
        texture->SetInternalFormat(IsTrueText(atlas->Attribute("compress")) ? GL_COMPRESSED_RGBA : GL_RGBA);
        texture->SetPriority(XmlFloatAttribute(atlas, "priority", -1.0f));
        texture->SetMipmaps(IsTrueText(atlas->Attribute("mipmaps")) || m_smallWindow);
        texture->SetReducible(IsTrueText(atlas->Attribute("reducible")));
        // The detail reduction works on the loaded pixels, so it follows Load. The limit check
        // comes last because the reduction may already have made the image small enough.
        if (texture->IsReducible())
        {
            texture->Reduce(float(GetDetailFactor()));
        }
        FitToMaxTextureSize(*texture);

        // Taken before the move below. Moving the unique_ptr does not move the texture, so the
        // sprites can keep this address.
        CTexture* texturePtr = texture.get();
        if (batch->textures.size() <= size_t(atlasId))
        {
            batch->textures.resize(size_t(atlasId) + 1);
        }
        if (batch->textures[size_t(atlasId)])
        {
            // Sprites of the earlier atlas with this id already point at it.
            batch->displacedTextures.push_back(std::move(batch->textures[size_t(atlasId)]));
        }
        batch->textures[size_t(atlasId)] = std::move(texture);

        for (const TiXmlElement* sprite = atlas->FirstChildElement("sprite"); sprite != nullptr;
             sprite = sprite->NextSiblingElement("sprite"))
        {
            // Its leading number, as for the atlas id; without one the sprite
            // has no id and no place in the list.
            int spriteId = 0;
            const char* spriteIdText = sprite->Attribute("id");
            if (!TextToIntIfNumber(spriteIdText, spriteId) || spriteId < 0 || spriteId > kMaxSpriteId)
            {
                log.Printf("Atlas file \"%s\": sprite id \"%s\" refused", folder.c_str(),
                           spriteIdText ? spriteIdText : "");
                continue;
            }
            auto made = std::make_unique<CSprite>();
            // The sprite gets a plain pointer to the texture and owns nothing of it, so each
            // texture must outlive the sprites cut from it.
            made->Setup(XmlFloatAttribute(sprite, "tx", 0.0f), XmlFloatAttribute(sprite, "ty", 0.0f),
                        XmlFloatAttribute(sprite, "width", 0.0f), XmlFloatAttribute(sprite, "height", 0.0f),
                        XmlFloatAttribute(sprite, "scale", 1.0f), XmlFloatAttribute(sprite, "offset_x", 0.0f),
                        XmlFloatAttribute(sprite, "offset_y", 0.0f),
                        XmlFloatAttribute(sprite, "raw_width", 0.0f),
                        XmlFloatAttribute(sprite, "raw_height", 0.0f),
                        XmlFloatAttribute(sprite, "radius", 0.0f), texturePtr);
            made->SetId(spriteId);
            batch->sprites.emplace_back(spriteId, std::move(made));
        }
    }

    if (const TiXmlElement* names = root->FirstChildElement("names"))
    {
        for (const TiXmlElement* atlas = names->FirstChildElement("atlas"); atlas != nullptr;
             atlas = atlas->NextSiblingElement("atlas"))
        {
            int id = 0;
            const char* name = atlas->Attribute("name");
            // An entry without a number or a name is dropped without a log line.
            if (TextToIntIfNumber(atlas->Attribute("id"), id) && name != nullptr)
            {
                batch->atlasNames.emplace_back(id, name);
            }
        }
        for (const TiXmlElement* animation = names->FirstChildElement("animation"); animation != nullptr;
             animation = animation->NextSiblingElement("animation"))
        {
            PendingBatch::AnimationRecord record;
            const char* name = animation->Attribute("name");
            record.name = name ? name : "";
            int frameLength = CAnimation::kDefaultFrameLengthMs;
            frameLength = XmlIntAttribute(animation, "framelen", frameLength);
            record.frameLength = frameLength;
            record.loop = XmlBoolAttribute(animation, "loop", false);
            for (const TiXmlElement* frame = animation->FirstChildElement("id"); frame != nullptr;
                 frame = frame->NextSiblingElement("id"))
            {
                int id = 0;
                // A frame that is no number is left out and the others close up, so the animation
                // gets shorter.
                if (TextToIntIfNumber(frame->GetText(), id))
                {
                    record.frameIds.push_back(id);
                }
            }
            batch->animations.push_back(std::move(record));
        }
        for (const TiXmlElement* sprite = names->FirstChildElement("sprite"); sprite != nullptr;
             sprite = sprite->NextSiblingElement("sprite"))
        {
            int id = 0;
            const char* name = sprite->Attribute("name");
            if (TextToIntIfNumber(sprite->Attribute("id"), id) && name != nullptr)
            {
                batch->spriteNames.emplace_back(id, name);
            }
        }
    }

    if (const TiXmlElement* groups = root->FirstChildElement("groups"))
    {
        for (const TiXmlElement* group = groups->FirstChildElement("group"); group != nullptr;
             group = group->NextSiblingElement("group"))
        {
            PendingBatch::GroupRecord record;
            const char* name = group->Attribute("name");
            record.name = name ? name : "";
            for (const TiXmlElement* member = group->FirstChildElement("id"); member != nullptr;
                 member = member->NextSiblingElement("id"))
            {
                int id = 0;
                if (TextToIntIfNumber(member->GetText(), id))
                {
                    record.members.emplace_back(id, XmlFloatAttribute(member, "threshold", 0.0f));
                }
            }
            batch->groups.push_back(std::move(record));
        }
    }
    return batch;
}

// The order matters: textures first, then sprites, then whatever refers to sprites by id. The
// lists have no lock, so this belongs on the main thread.
void CTextureManager::Merge(PendingBatch& batch)
{
    // Textures join the list in atlas id order; remember where each id went.
    std::vector<CTexture*> byAtlasId(batch.textures.size(), nullptr);
    for (size_t id = 0; id < batch.textures.size(); ++id)
    {
        if (batch.textures[id])
        {
            byAtlasId[id] = batch.textures[id].get();
            m_textures.push_back(std::move(batch.textures[id]));
        }
    }

    // A displaced atlas loses its id and its place in the list (no tick,
    // unload, mipmaps or debug bar), but not its sprites: it lives on beside
    // the list so that they keep drawing.
    for (auto& texture : batch.displacedTextures)
    {
        m_displacedTextures.push_back(std::move(texture));
    }

    for (auto& [id, sprite] : batch.sprites)
    {
        // The list only grows here, and skipped ids stay null. ReadBatch has already checked the
        // id's range, so the cast is sound.
        if (m_sprites.size() <= size_t(id))
        {
            m_sprites.resize(size_t(id) + 1);
        }
        if (m_sprites[size_t(id)])
        {
            // Animations, groups and names merged earlier may still point at the old sprite, so it
            // is set aside rather than destroyed.
            m_displacedSprites.push_back(std::move(m_sprites[size_t(id)]));
        }
        m_sprites[size_t(id)] = std::move(sprite);
    }

    // Searches the whole list, so a record can use sprites of files merged before. It has to run
    // after the sprites above are in place, and it gives null for ids out of range or unused.
    const auto storedSprite = [this](int id) -> CSprite*
    { return (id >= 0 && size_t(id) < m_sprites.size()) ? m_sprites[size_t(id)].get() : nullptr; };

    for (const auto& [id, name] : batch.atlasNames)
    {
        if (id >= 0 && size_t(id) < byAtlasId.size() && byAtlasId[size_t(id)] != nullptr)
        {
            // A name used again points to the newer atlas; the older texture stays in m_textures.
            m_texturesByName[name] = byAtlasId[size_t(id)];
        }
    }
    for (const PendingBatch::AnimationRecord& record : batch.animations)
    {
        auto animation = std::make_unique<CAnimation>();
        animation->SetFrameLength(record.frameLength);
        animation->SetLoop(record.loop);
        for (int id : record.frameIds)
        {
            // Ids without a sprite are skipped, so an animation can end up with fewer frames or
            // none.
            if (CSprite* frame = storedSprite(id))
            {
                animation->AddFrame(frame);
            }
        }
        // A repeated name now leads to the new animation, while m_animations keeps the old one
        // alive for whoever holds a pointer to it.
        m_animationsByName[record.name] = animation.get();
        m_animations.push_back(std::move(animation));
    }
    for (const auto& [id, name] : batch.spriteNames)
    {
        CSprite* sprite = storedSprite(id);
        if (sprite == nullptr)
        {
            continue;
        }
        m_spritesByName[name] = sprite;
        // Gives each named sprite a one-frame animation, so GetAnimation accepts sprite names too.
        // Running after the animations above lets a real animation of the same name win.
        if (m_animationsByName.find(name) == m_animationsByName.end())
        {
            auto single = std::make_unique<CAnimation>();
            single->AddFrame(sprite);
            m_animationsByName[name] = single.get();
            m_animations.push_back(std::move(single));
        }
    }
    for (const PendingBatch::GroupRecord& record : batch.groups)
    {
        auto group = std::make_unique<CSpriteGroup>(record.name);
        for (const auto& [id, threshold] : record.members)
        {
            if (CSprite* member = storedSprite(id))
            {
                group->AddSprite(member, threshold);
            }
        }
        // As with animations, the newest group takes the name and the earlier one stays owned by
        // m_groups.
        m_groupsByName[record.name] = group.get();
        m_groups.push_back(std::move(group));
    }
}

// Halves until both sides fit: 4096 x 1024 under a limit of 1024 goes to 2048 x 512 and then 1024
// x 256. The shape is kept, so the short side may end well below the limit.
void CTextureManager::FitToMaxTextureSize(CTexture& texture) const
{
    if (m_maxTextureSize <= 0)
    {
        return;
    }
    // A texture that keeps no pixels is not halved: it has none to halve.
    while (texture.HasPixels() &&
           (texture.GetPixelWidth() > m_maxTextureSize || texture.GetPixelHeight() > m_maxTextureSize))
    {
        texture.Reduce(2.0f);
    }
}

// False means the document has no "atlases" element; refused ids or unreadable images still give
// true. With AM_ON_MAIN_THREAD, true means queued, and names are not found until the merge. Any
// other mode merges right here and so must be called on the main thread.
bool CTextureManager::LoadAtlases(const TiXmlElement* root, const std::string& folder, AtlasMerge merge)
{
    std::unique_ptr<PendingBatch> batch = ReadBatch(root, folder);
    if (!batch)
    {
        return false;
    }
    if (merge == AM_ON_MAIN_THREAD)
    {
        // The flag is set under the same lock as the list, so a merge that swaps the list out
        // cannot clear the flag of a batch added later.
        CMutexLock lock(m_pendingLock);
        m_pending.push_back(std::move(batch));
        m_hasPending = true;
        return true;
    }
    // Anything a loader left waiting came first and is merged first.
    MergePendingAtlases();
    Merge(*batch);
    return true;
}

void CTextureManager::MergePendingAtlases()
{
    // A cheap test without the lock, for frequent calls. A batch queued just after it is picked up
    // by the next call.
    if (!m_hasPending)
    {
        return;
    }
    // The batches are swapped out under the lock and merged after its release, so a loader can
    // queue more meanwhile. They merge in the order they were queued, which decides who wins a
    // repeated id or name.
    std::vector<std::unique_ptr<PendingBatch>> batches;
    {
        CMutexLock lock(m_pendingLock);
        batches.swap(m_pending);
        m_hasPending = false;
    }
    for (auto& batch : batches)
    {
        Merge(*batch);
    }
}

bool CTextureManager::HasPendingAtlases() const
{
    return m_hasPending;
}

void CTextureManager::ReportUnknownName(const char* kind, const std::string& name) const
{
    // Once per name and kind: a state entered again would otherwise repeat the line.
    CMutexLock lock(m_unknownLock);
    // insert reports whether the key is new. The kind is part of it, so "sprite:door" and
    // "animation:door" are logged separately.
    if (m_reportedUnknown.insert(std::string(kind) + ":" + name).second)
    {
        CLog::GetInstance().Printf("Unknown %s name \"%s\"; it draws nothing", kind, name.c_str());
    }
}

CSprite* CTextureManager::GetSprite(const std::string& name) const
{
    const auto found = m_spritesByName.find(name);
    if (found != m_spritesByName.end())
    {
        return found->second;
    }
    // No name asks for no sprite (an image slot of a screen filled in later),
    // which is no misspelling to report.
    if (!name.empty())
        ReportUnknownName("sprite", name);
    return CSprite::GetEmpty();
}

// Names of plain sprites work as well, through the one-frame animations made in Merge. Unlike in
// GetSprite, an empty name is reported when it is not found.
CAnimation* CTextureManager::GetAnimation(const std::string& name) const
{
    const auto found = m_animationsByName.find(name);
    if (found != m_animationsByName.end())
    {
        return found->second;
    }
    ReportUnknownName("animation", name);
    return CAnimation::GetEmpty();
}

CTexture* CTextureManager::GetTexture(const std::string& name) const
{
    const auto found = m_texturesByName.find(name);
    if (found != m_texturesByName.end())
    {
        return found->second;
    }
    ReportUnknownName("atlas", name);
    return CTexture::GetEmpty();
}

CSpriteGroup* CTextureManager::GetSpriteGroup(const std::string& name) const
{
    const auto found = m_groupsByName.find(name);
    if (found != m_groupsByName.end())
    {
        return found->second;
    }
    ReportUnknownName("sprite group", name);
    return CSpriteGroup::GetDummy();
}

// Unused ids inside the list are null and get the empty sprite, as do ids out of range. Nothing is
// logged for them.
CSprite* CTextureManager::GetSpriteById(int id) const
{
    if (id < 0 || size_t(id) >= m_sprites.size() || !m_sprites[size_t(id)])
    {
        return CSprite::GetEmpty();
    }
    return m_sprites[size_t(id)].get();
}

// The index is the position in merge order, not an atlas id, and displaced atlases are not
// reachable through it.
CTexture* CTextureManager::GetTextureAt(int index) const
{
    if (index < 0 || size_t(index) >= m_textures.size())
    {
        return CTexture::GetEmpty();
    }
    return m_textures[size_t(index)].get();
}

// While eviction is suspended the elapsed time is dropped, not saved up, so textures do not catch
// up on it afterwards.
void CTextureManager::Tick(int elapsedMs)
{
    if (m_evictionSuspended)
    {
        return;
    }
    for (auto& texture : m_textures)
    {
        texture->Tick(elapsedMs);
    }
}

// The CTexture objects stay in the list, so the pointers held by sprites and callers remain valid.
void CTextureManager::UnloadAll()
{
    for (auto& texture : m_textures)
    {
        texture->Release();
    }
}

void CTextureManager::EnableMipmaps()
{
    for (auto& texture : m_textures)
    {
        texture->EnableMipmaps();
    }
}

void CTextureManager::ReapplyDetail()
{
    const float factor = float(GetDetailFactor());
    for (auto& texture : m_textures)
    {
        if (texture->IsReducible())
        {
            // Reduce starts from the current pixels, so the original is loaded first; otherwise a
            // factor of 2 applied twice would leave a quarter of each side.
            texture->Reload();
            texture->Reduce(factor);
            // A finer detail must not bring back an image GL cannot hold.
            FitToMaxTextureSize(*texture);
        }
    }
}

// One bar per listed texture, 10 units wide and 12 apart, so the fourth spans 36 to 46. A height
// of 512 gives a bar of 10 units, 1024 one of 20. Red means uploaded, mid grey means pixels in
// memory, and near black neither. The current colour and texture binding are not restored.
void CTextureManager::DrawDebugBars() const
{
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, 0);
    glTranslatef(2.0f, 2.0f, 0.0f);
    glBegin(GL_QUADS);
    for (size_t i = 0; i < m_textures.size(); ++i)
    {
        const CTexture& texture = *m_textures[i];
        // Tested first, so a texture that is uploaded and still has its pixels shows red.
        if (texture.IsUploaded())
        {
            glColor3f(1.0f, 0.0f, 0.0f);
        }
        else if (texture.HasPixels())
        {
            glColor3f(0.3f, 0.3f, 0.3f);
        }
        else
        {
            glColor3f(0.1f, 0.1f, 0.1f);
        }
        const float left = 12.0f * float(i);
        const float top = float(texture.GetHeight()) / 512.0f * 10.0f;
        glVertex2f(left, 0.0f);
        glVertex2f(left + 10.0f, 0.0f);
        glVertex2f(left + 10.0f, top);
        glVertex2f(left, top);
    }
    glEnd();
    glPopMatrix();
}

void CTextureManager::LogResidency() const
{
    CLog::GetInstance().Write("Texture Residence Status:");
}

void CTextureManager::LogVideoMemory() const
{
    // GL_NVX_gpu_memory_info; absent on most drivers, where every value reads 0.
    const GLenum queries[5] = {0x9047, 0x9048, 0x9049, 0x904A, 0x904B};
    const char* labels[5] = {"Dedicated mem:", "Total available mem:", "Current available mem:",
                             "Eviction count:", "Evicted mem:"};
    GLint values[5] = {0, 0, 0, 0, 0};
    if (GLEW_NVX_gpu_memory_info)
    {
        for (int i = 0; i < 5; ++i)
        {
            glGetIntegerv(queries[i], &values[i]);
        }
    }
    CLog& log = CLog::GetInstance();
    log.Write("Video Memory");
    std::string message;
    for (int i = 0; i < 5; ++i)
    {
        char line[96];
        // The padding to 23 characters lines the values up, the longest label having 22. Entry 3
        // is a count, so it gets no unit.
        std::snprintf(line, sizeof(line), "\t%-23s%d%s", labels[i], int(values[i]), i == 3 ? "" : "[kb]");
        message += line;
        if (i < 4)
        {
            message += "\n";
        }
    }
    log.Write(message);
}

// Destroys everything loaded, so each sprite, texture, animation or group pointer obtained before
// is dangling afterwards. The name maps go first because they hold plain pointers into the lists.
void CTextureManager::Clear()
{
    m_spritesByName.clear();
    m_texturesByName.clear();
    m_animationsByName.clear();
    m_groupsByName.clear();
    m_sprites.clear();
    m_displacedSprites.clear();
    m_displacedTextures.clear();
    {
        // Held in its own block so that it is released before m_pendingLock is taken; the two are
        // not held together.
        CMutexLock lock(m_unknownLock);
        m_reportedUnknown.clear();
    }
    m_textures.clear();
    m_animations.clear();
    m_groups.clear();
    // Queued batches are thrown away unmerged. A loader still reading would queue its batch after
    // this, so loaders must have finished if the manager is to stay empty.
    CMutexLock lock(m_pendingLock);
    m_pending.clear();
    m_hasPending = false;
}

// Counts the sprites directly inside each direct "packgroup" child, so two groups with 3 and 5
// sprites give 8. A null section gives 0, and sprites outside a packgroup are not counted.
int CTextureManager::CountPackGroupSprites(const TiXmlElement* section)
{
    int count = 0;
    for (const TiXmlElement* group = section ? section->FirstChildElement("packgroup") : nullptr;
         group != nullptr; group = group->NextSiblingElement("packgroup"))
    {
        for (const TiXmlElement* sprite = group->FirstChildElement("sprite"); sprite != nullptr;
             sprite = sprite->NextSiblingElement("sprite"))
        {
            ++count;
        }
    }
    return count;
}
