#include "frontend/RecLoadGameState.h"

#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "engine/Clock.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/StartupTimeline.h"
#include "engine/XmlFile.h"
#include "frontend/LoadingBar.h"
#include "render/FontManager.h"
#include "render/SyncTexGenerator.h"
#include "render/TextureManager.h"

#include <tinyxml.h>

const char* const CRecLoadGameState::kScreenConstant = "RecLoadUIFile";

namespace
{
const char* const kThreadName = "LOADREC";
const char* const kAtlasFile = "ROOT:Data/atlases/atlases.xml";
const char* const kAtlasFolder = "ROOT:Data/atlases";
const char* const kManifest = "DATA:resources.xml";
// While the destructor waits for a thread still at work.
const int kShutdownPollMs = 1;
} // namespace

CRecLoadGameState::CRecLoadGameState(IGameStateHost* host, const CParamMap& params)
    : CRecLoadGameState(host, params, std::make_unique<CSyncTexGenerator>())
{
}

CRecLoadGameState::CRecLoadGameState(IGameStateHost* host, const CParamMap& params,
                                     std::unique_ptr<CSyncTexGenerator> generator)
    : CFrontEndState(host, params, kScreenConstant), m_generator(std::move(generator))
{
    // Empty from the first picture on, before the first step has run.
    SetLoadingBarFraction(GetUI().GetChild("LoadingBar"), m_generator->GetProgress());
    StartupTimeline::Mark("loading screen built");
}

CRecLoadGameState::~CRecLoadGameState()
{
    // The loop outlives a running loader, so this wait is for hosts without
    // one: a thread blocked on an upload would otherwise never end.
    if (m_threadStarted)
    {
        while (!IsDone() && !HasLoadFailed())
        {
            m_generator->Service();
            SleepMs(kShutdownPollMs);
        }
        m_thread.Join();
        // Gone before any step saw the end (the run closed while loading):
        // nothing is loading any more.
        if (!m_handedOver)
            GetApplication()->SetLoading(false);
    }
}

void CRecLoadGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
}

void CRecLoadGameState::OnKey(int32_t, uint16_t, bool, bool)
{
    // Nothing to skip: the game cannot start before its resources.
}

bool CRecLoadGameState::Update(int stepMs)
{
    if (m_handedOver)
        return true;
    CGameStateStack& stack = GetStateStack();
    if (HasLoadFailed())
    {
        m_handedOver = true;
        GetApplication()->SetLoading(false);
        stack.SetManagersPaused(false);
        GetApplication()->Quit();
        return true;
    }
    if (IsDone())
    {
        m_handedOver = true;
        // What the thread read last must be visible before the next screen looks it up.
        ServeMainThreadWork();
        StartupTimeline::Mark("resources handed over");
        GetApplication()->SetLoading(false);
        stack.SetManagersPaused(false);
        stack.PushAndSwitch(GetApplication()->HasOption("nointro") ? GS_PROFILE_MENU : GS_INTRO);
        return true;
    }

    GetUI().Update(stepMs);
    SetLoadingBarFraction(GetUI().GetChild("LoadingBar"), m_generator->GetProgress());
    if (!m_threadStarted)
    {
        m_threadStarted = true;
        GetApplication()->SetLoading(true);
        stack.SetManagersPaused(true);
        // The next step lowers the flag again and ends the run.
        if (!GetApplication()->StartLoaderThread(m_thread, kThreadName, [this]() { LoadResources(); }))
            Fail("CRecLoadGameState: could not start the loader thread", "see the line above");
    }
    ServeMainThreadWork();
    return true;
}

void CRecLoadGameState::ServeMainThreadWork()
{
    m_generator->Service();
    CTextureManager& textures = CTextureManager::GetInstance();
    if (textures.HasPendingAtlases())
        textures.MergePendingAtlases();
}

void CRecLoadGameState::Fail(const char* line, const char* cause)
{
    CLog& log = CLog::GetInstance();
    log.Write(line);
    if (cause && *cause)
        log.Printf("CRecLoadGameState: cause: %s", cause);
    m_failed.store(true, std::memory_order_release);
}

void CRecLoadGameState::LoadResources()
{
    if (LoadAtlases() && LoadManifest())
        m_done.store(true, std::memory_order_release);
}

bool CRecLoadGameState::LoadAtlases()
{
    TiXmlDocument doc;
    const bool loaded = LoadXmlFile(kAtlasFile, doc);
    // A declaration or comments alone parse but leave no root, which the
    // reader reports as an empty document; it keeps what it parsed.
    const bool rootless =
        !loaded && doc.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY && doc.FirstChild() != nullptr;
    if (!loaded && !rootless)
    {
        Fail("CRecLoadGameState: Failed to load atlases.xml", doc.ErrorDesc());
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root)
    {
        Fail("CRecLoadGameState: Failed to load atlases.xml - no root element", doc.ErrorDesc());
        return false;
    }
    if (root->ValueStr() != "assets")
    {
        Fail("CRecLoadGameState: Failed to load atlases.xml - root element is not assets", root->Value());
        return false;
    }
    // Read here, merged by the main thread: the lookups are the draw's.
    CTextureManager::GetInstance().LoadAtlases(root, kAtlasFolder, CTextureManager::AM_ON_MAIN_THREAD);
    StartupTimeline::Mark("atlases read");
    return true;
}

bool CRecLoadGameState::LoadManifest()
{
    TiXmlDocument doc;
    const bool parsed = LoadXmlDataFile(kManifest, doc);
    if (!parsed && doc.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
    {
        Fail("CRecLoadGameState: resources.xml failed hash load", doc.ErrorDesc());
        return false;
    }
    // A manifest cut short parses into a partial tree; it is no manifest.
    const TiXmlElement* root = parsed ? doc.RootElement() : nullptr;
    if (!root)
    {
        Fail("CRecLoadGameState: Failed to load resources.xml", doc.ErrorDesc());
        return false;
    }
    if (root->ValueStr() != "resources")
    {
        Fail("CRecLoadGameState: Failed to load resources.xml - no root element", root->Value());
        return false;
    }

    const bool sound = GetApplication()->IsSoundOn();
    const TiXmlElement* constants = root->FirstChildElement(GetConstantsSectionName());
    const TiXmlElement* colours = root->FirstChildElement(GetColoursSectionName());
    const TiXmlElement* fonts = root->FirstChildElement(GetFontsSectionName());
    const TiXmlElement* sounds =
        sound ? root->FirstChildElement(CSoundManager::GetSoundsSectionName()) : nullptr;
    const TiXmlElement* events =
        sound ? root->FirstChildElement(CAudioEngine::GetSoundEventsSectionName()) : nullptr;
    const TiXmlElement* music =
        sound ? root->FirstChildElement(CMusicPlayer::GetMusicSectionName()) : nullptr;

    // The bar counts fonts and sounds only: they are what takes the time.
    m_generator->SetTotal(0.0f);
    if (fonts)
        m_generator->AddTotal(static_cast<float>(CFontManager::CountFontElements(fonts)));
    if (sounds)
        m_generator->AddTotal(static_cast<float>(CSoundManager::GetInstance().CountSounds(sounds)));

    // The managers report their own faults; a bad section does not stop the rest.
    if (constants)
        CConstantManager::GetInstance().Initialize(constants);
    if (colours)
        CColourManager::GetInstance().Initialize(colours);
    StartupTimeline::Mark("manifest, constants and colours");
    if (fonts)
    {
        CFontManager::GetInstance().Initialize(fonts, *m_generator);
        StartupTimeline::Mark("fonts");
    }
    if (sounds)
        CSoundManager::GetInstance().Initialize(sounds, m_generator.get());
    if (events)
        CAudioEngine::GetInstance().Initialize(events);
    if (music)
        CMusicPlayer::GetInstance().Initialize(music);
    if (sounds || events || music)
        StartupTimeline::Mark("sounds and music");
    return true;
}
