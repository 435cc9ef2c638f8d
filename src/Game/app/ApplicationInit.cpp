// Start-up and shutdown of the application object, in their fixed orders.
#include "app/Application.h"

#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/StartupTimeline.h"
#include "engine/Preferences.h"
#include "engine/WorkProgressCounter.h"
#include "engine/XmlFile.h"
#include "online/EventReporter.h"
#include "platform/MessageBox.h"
#include "render/FlatTexGenerator.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "render/ShaderManager.h"
#include "render/TextureManager.h"

#include <tinyxml.h>

namespace
{
// A full-screen start that fails falls back to a window this share of the
// desktop. The share is a single-precision constant (0.89999998), widened for
// the product, so 1920 x 1080 gives 1727 x 971 on every machine.
const float kFallbackWindowShare = 0.9f;
// InitIcon accepts only an icon of exactly this width and height, while LoadWindowIcon takes a
// bitmap of whatever size it finds.
const int kIconSize = 32;
// Written to the log beside a failed sound start: the game itself runs
// without sound.
const char* const kNoSoundAdvice =
    "Sound could not start. To play without sound, start the game with -nosound "
    "(./play -nosound, or krelvane -nosound).";
} // namespace

namespace
{
// The icon is read through the data-file reader like every other file; SDL
// only decodes the bytes. Null when it cannot be read or decoded.
SDL_Surface* ReadIcon(const std::string& aliased)
{
    // The stream made below reads straight from this buffer without copying it, so the buffer has
    // to live until the bitmap is decoded.
    std::string bytes;
    if (!FileHashChecker::ReadFile(aliased, bytes))
        return nullptr;
    // SDL gives a null stream for a zero length, so an empty file ends as null too. The 1 passed
    // to the loader makes it close the stream whether or not the decoding works, and the caller
    // owns the surface that comes back.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return stream ? SDL_LoadBMP_RW(stream, 1) : nullptr;
}
} // namespace

// Works out the window size InitOpenGL retries with. The casts drop the fraction, and the share
// lies a hair under nine tenths, so a product that would be whole comes out one lower: 2560 x 1440
// gives 2303 x 1295, while 1366 x 768 gives 1229 x 691.
void FullscreenFallbackSize(int desktopWidth, int desktopHeight, int& width, int& height)
{
    const double share = kFallbackWindowShare;
    width = static_cast<int>(desktopWidth * share);
    height = static_cast<int>(desktopHeight * share);
}

// Runs the start-up steps in order and returns false at the first that fails, after reporting it.
// The window needs SDL's video part, the icon needs the window, and the managers need the GL
// context, so the steps cannot change places.
bool CApplication::Init(const AppSettings& settings)
{
    // A copy of our own, because InitOpenGL overwrites the size and the full-screen flag with what
    // the machine really gave. Later steps must read m_settings and not the parameter.
    m_settings = settings;
    if (m_settings.logging)
        CLog::GetInstance().SetFile(OpenUserFile("log.txt", "w"));

    CLog& log = CLog::GetInstance();
    log.Printf("System RAM: %d", SDL_GetSystemRAM());
    log.Write("Starting Initialization");
    // The preferences were read before there was a log to tell.
    Preferences::GetInstance().LogLoadWarnings();

    // The constants store asks us for the "debug" option when it meets a
    // debug-only include.
    CConstantManager::SetDebugOptionQuery([this]() { return HasOption("debug"); });

    if (SDL_Init(SDL_INIT_VIDEO) < 0)
    {
        ReportError("SDL_Init failed: %s", SDL_GetError());
        return false;
    }
    // Set only once SDL has started, since Shutdown calls SDL_Quit on the strength of this flag.
    m_sdlInitialised = true;

    // With sound switched off the device is never opened here, and InitManagers skips the sound
    // sections by the same setting. With sound on, a failure ends the start.
    if (m_settings.sound)
    {
        if (!InitAudio())
        {
            ReportError("InitAudio failed.");
            log.Write(kNoSoundAdvice);
            return false;
        }
        log.Write("InitAudio Success");
    }

    if (!InitOpenGL())
    {
        ReportError("InitOpenGL failed.");
        return false;
    }
    log.Write("InitOpenGL Success");
    StartupTimeline::Mark("window and GL context");

    // Returns nothing on purpose of the flow here: a missing icon leaves a log line and the start
    // goes on.
    LoadWindowIcon();

    if (!InitManagers())
    {
        ReportError("InitManagers failed.");
        return false;
    }
    log.Write("InitManagers Success");

    // This covers the time up to the first focus change; after that HandleEvent releases and
    // renews the grab as the window loses and gains focus.
    if (m_mouseGrab)
        SDL_SetWindowGrab(m_window, SDL_TRUE);
    // Can only be asked after InitManagers has filled the constants. The debug-only includes met
    // during that load were therefore decided by the options already present, and the option added
    // here counts only for later questions.
    if (CConstantManager::GetInstance().GetBool("DebugSwitchOverride", false))
        AddOption("debug");

    log.Write("Initialization Completed");
    return true;
}

bool CApplication::InitAudio()
{
    // Opens the OpenAL device and context; the sound manager reports which
    // step failed through our error report, so that is what the box shows.
    return CSoundManager::GetInstance().InitAudio(this);
}

// Makes the window and its GL context, then sets up the view and GLEW. A full-screen window that
// cannot be made leads to one windowed retry through this same method, so everything above the
// window creation must stand being run twice.
bool CApplication::InitOpenGL()
{
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);

    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
    {
        ReportError("InitOpenGL error (SDL_GetDesktopDisplayMode): %s", SDL_GetError());
        return false;
    }
    const int desktopBits = SDL_BITSPERPIXEL(desktop.format);
    // A full-screen start skips this check and the size check below, but its windowed retry goes
    // through both.
    if (!m_settings.fullscreen && desktopBits < kMinBitsPerPixel)
    {
        ReportError("Desktop bit depth is %d-bit.  Please set it to 32-bit to run the game.", desktopBits);
        return false;
    }
    Preferences& prefs = Preferences::GetInstance();
    // One side too large replaces both: a wish for 1000 x 1200 on a 1920 x 1080 desktop becomes
    // 1920 x 1080, so the width grows. The new size is saved, and the next start begins with it.
    if (!m_settings.fullscreen && (m_settings.width > desktop.w || m_settings.height > desktop.h))
    {
        m_settings.width = desktop.w;
        m_settings.height = desktop.h;
        prefs.SetWidth(desktop.w);
        prefs.SetHeight(desktop.h);
        prefs.Save();
        CLog::GetInstance().Write("Window too large.  Scaling down to desktop.");
    }

    // Built afresh on each pass, so the retry does not inherit the full-screen flag.
    m_windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    if (m_settings.fullscreen)
        m_windowFlags |= SDL_WINDOW_FULLSCREEN;
    m_window = SDL_CreateWindow(m_settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                m_settings.width, m_settings.height, m_windowFlags);
    if (!m_window)
    {
        CLog::GetInstance().Printf("Failed to make window: %s", SDL_GetError());
        // A windowed failure is final. The retry also ends here if its window fails, which keeps
        // the recursion to one level.
        if (!m_settings.fullscreen)
            return false;
        CLog::GetInstance().Write("Fullscreen window failed.  Scaling down to desktop.");
        // Must be cleared before the call below, or a second failure would start yet another
        // retry.
        m_settings.fullscreen = false;
        FullscreenFallbackSize(desktop.w, desktop.h, m_settings.width, m_settings.height);
        const bool retried = InitOpenGL();
        // The preferences change only after the retry has worked. By then it has stored the real
        // window size in m_settings, and that is the size saved.
        if (retried)
        {
            prefs.SetFullscreen(false);
            prefs.SetWidth(m_settings.width);
            prefs.SetHeight(m_settings.height);
            prefs.Save();
        }
        // The retry has already done all the steps below, so going on would create a second
        // context for the same window.
        return retried;
    }

    m_glContext = SDL_GL_CreateContext(m_window);
    // Checked before any GL call: without a context even the viewport would
    // be a call into nothing.
    if (!m_glContext)
    {
        ReportError("InitOpenGL error: SDL_GL_CreateContext failed: %s", SDL_GetError());
        return false;
    }
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(m_window, &mode) == 0)
        CLog::GetInstance().Printf("Initialized OpenGL with resolution: %d x %d", mode.w, mode.h);
    // The window may differ from the size asked for. The viewport, the texture manager and the
    // fonts all take their size from these two values afterwards.
    SDL_GetWindowSize(m_window, &m_settings.width, &m_settings.height);
    CLog::GetInstance().Printf("Window size: %d x %d", m_settings.width, m_settings.height);

    // GL calls act on the current context, so this comes before SetViewport and glewInit.
    // SetViewport can precede glewInit because it uses only basic OpenGL calls that GLEW does not
    // have to load.
    SDL_GL_MakeCurrent(m_window, m_glContext);
    SDL_DisableScreenSaver();
    SetViewport();

    const GLenum glewStatus = glewInit();
    if (glewStatus != GLEW_OK)
    {
        CLog::GetInstance().Printf("glewInit: %s",
                                   reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
        ReportError("InitOpenGL error: GLEW init failed");
        return false;
    }
    // Too old a version only brings a warning, and the start continues.
    if (!GLEW_VERSION_2_1)
    {
        CLog::GetInstance().Write("GLEW_VERSION_2_1 = false");
        ShowMessageBox(
            MB_WARNING, "Problem",
            "Your video card does not support OpenGL 2.1.\nKrelvane will run, but you may experience "
            "graphical problems.  Try updating your video card drivers.");
    }
    SetSwapInterval(prefs.GetToggle("VSync"));
    return true;
}

// Maps one GL unit to one window pixel with the origin at the bottom left: at 1280 x 720 the top
// right corner is (1280, 720). SDL counts mouse y from the top instead. It needs a current context
// and leaves the modelview matrix selected.
void CApplication::SetViewport()
{
    glViewport(0, 0, m_settings.width, m_settings.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, m_settings.width, 0.0, m_settings.height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CApplication::LoadWindowIcon()
{
    SDL_Surface* icon = ReadIcon(m_settings.iconPath);
    if (!icon)
    {
        CLog::GetInstance().Write("SDL_LoadBMP icon failed.");
        return;
    }
    // Black becomes transparent. The key must be set before the icon is handed over, because SDL
    // makes its own copy at that moment; that copy is also why the surface can be freed straight
    // after.
    SDL_SetColorKey(icon, SDL_TRUE, SDL_MapRGB(icon->format, 0, 0, 0));
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
    CLog::GetInstance().Write("Icon OK");
}

// A stricter way to set the icon than LoadWindowIcon: it demands the fixed size and a palette, and
// keeps the surface in m_Icon until Shutdown. Each failure after loading frees the surface and
// nulls the pointer, so m_iconLoaded is true only while there is one to free.
bool CApplication::InitIcon()
{
    m_Icon = ReadIcon(m_settings.iconPath);
    if (!m_Icon)
    {
        ReportError("InitIcon: SDL_LoadBMP failed");
        return false;
    }
    if (m_Icon->w != kIconSize || m_Icon->h != kIconSize)
    {
        ReportError("InitIcon: m_Icon size invalid");
        SDL_FreeSurface(m_Icon);
        m_Icon = nullptr;
        return false;
    }
    // Without a palette the first byte would be part of a colour and not an index, and the key
    // below would mean nothing.
    if (!m_Icon->format->palette)
    {
        ReportError("InitIcon: m_Icon->format->palette invalid");
        SDL_FreeSurface(m_Icon);
        m_Icon = nullptr;
        return false;
    }
    // The first pixel's palette index is the transparent one.
    SDL_LockSurface(m_Icon);
    // The pixels may be read only between lock and unlock. On a paletted surface the colour key is
    // the index itself, so no SDL_MapRGB is needed.
    const Uint8 firstIndex = *static_cast<const Uint8*>(m_Icon->pixels);
    SDL_UnlockSurface(m_Icon);
    SDL_SetColorKey(m_Icon, SDL_TRUE, firstIndex);
    SDL_SetWindowIcon(m_window, m_Icon);
    m_iconLoaded = true;
    return true;
}

// Feeds each section of the preload manifest to its manager. An absent section is skipped, while a
// present one that its manager refuses ends the start.
bool CApplication::InitManagers()
{
    // The document owns every element pointer used below, so it must live to the end of the
    // method.
    TiXmlDocument doc;
    const bool parsed = LoadXmlDataFile("DATA:preload.xml", doc);
    // Only a file that cannot be opened stops here; other parse errors go on to the root checks.
    if (!parsed && doc.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
    {
        ReportError("InitManagers(preload.xml): FileHashChecker.OpenFile() failed");
        return false;
    }
    // A manifest cut short still parses into the part before the cut: its
    // sections are read as far as they go.
    const TiXmlElement* root = doc.RootElement();
    if (!root)
    {
        ReportError("InitManagers(preload.xml): doc.RootElement() invalid");
        return false;
    }
    if (root->ValueStr() != "resources")
    {
        ReportError("InitManagers(preload.xml): RootElement != resources");
        return false;
    }

    // Read first because a later step depends on it: the shader section asks the store for
    // EnableShaders.
    if (const TiXmlElement* constants = root->FirstChildElement(GetConstantsSectionName()))
    {
        if (!CConstantManager::GetInstance().Initialize(constants))
        {
            ReportError("InitManagers(preload.xml): CConstantManager Initialize failed.");
            return false;
        }
    }

    // The preload atlases: plain XML under ROOT, not through the integrity table.
    {
        TiXmlDocument atlasDoc;
        if (!LoadXmlFile("ROOT:Data/atlases_preload/atlases.xml", atlasDoc))
        {
            ReportError("InitManagers(atlases.xml): doc.LoadFile() failed");
            return false;
        }
        const TiXmlElement* atlasRoot = atlasDoc.RootElement();
        if (!atlasRoot)
        {
            ReportError("InitManagers(atlases.xml): doc.RootElement() invalid");
            return false;
        }
        if (atlasRoot->ValueStr() != "assets")
        {
            ReportError("InitManagers(atlases.xml): RootElement != assets");
            return false;
        }
        // The window size and the texture limit are in place before the atlases load.
        CTextureManager& textures = CTextureManager::GetInstance();
        textures.SetWindowSize(m_settings.width, m_settings.height);
        textures.ReadMaxTextureSize();
        textures.LoadAtlases(atlasRoot, "ROOT:Data/atlases_preload");
    }
    StartupTimeline::Mark("preload constants and atlases");

    if (m_settings.sound)
    {
        if (const TiXmlElement* sounds = root->FirstChildElement(CSoundManager::GetSoundsSectionName()))
        {
            // Nobody watches the preload's progress, but the manager counts it
            // all the same.
            CWorkProgressCounter progress;
            if (!CSoundManager::GetInstance().Initialize(sounds, &progress))
            {
                ReportError("InitManagers(preload.xml): CSoundManager Initialize failed.");
                return false;
            }
        }
        if (const TiXmlElement* events = root->FirstChildElement(CAudioEngine::GetSoundEventsSectionName()))
        {
            if (!CAudioEngine::GetInstance().Initialize(events))
            {
                ReportError("InitManagers(preload.xml): CAudioEngine Initialize failed.");
                return false;
            }
        }
    }
    // Also without sound: the options screen shows and saves these volumes,
    // and a silent run must not turn the player's saved levels into full ones.
    CSoundManager::GetInstance().SetEffectsVolume(Preferences::GetInstance().GetEffectsVolume());
    CMusicPlayer::GetInstance().SetVolume(Preferences::GetInstance().GetMusicVolume());

    if (const TiXmlElement* fonts = root->FirstChildElement(GetFontsSectionName()))
    {
        // Glyph textures made for a small window are mipmapped.
        CFont::SetWindowSize(m_settings.width, m_settings.height);
        // Lives only to the end of this block, after the fonts are initialised.
        CFlatTexGenerator generator;
        if (!CFontManager::GetInstance().Initialize(fonts, generator))
        {
            ReportError("InitManagers(preload.xml): CFontManager Initialize failed.");
            return false;
        }
        StartupTimeline::Mark("preload fonts");
    }

    if (const TiXmlElement* colours = root->FirstChildElement(GetColoursSectionName()))
    {
        if (!CColourManager::GetInstance().Initialize(colours))
        {
            ReportError("InitManagers(preload.xml): CColourManager Initialize failed.");
            return false;
        }
    }

    // Needs both the section and the constant. The default is false, so a manifest that never sets
    // EnableShaders loads no shaders.
    const TiXmlElement* shaders = root->FirstChildElement("shaders");
    if (shaders && CConstantManager::GetInstance().GetBool("EnableShaders", false))
    {
        if (!CShaderManager::GetInstance().Initialize(shaders))
        {
            ReportError("InitManagers(preload.xml): CShaderManager Initialize failed.");
            return false;
        }
    }
    StartupTimeline::Mark("preload colours and shaders");

    return true;
}

// Undoes the start from the top down: managers while the GL context and audio device still exist,
// then the device, the icon, the window, and SDL last. The flags and null checks skip what was
// never made.
void CApplication::Shutdown()
{
    ShutdownManagers();
    ShutdownAudio();
    if (m_iconLoaded)
    {
        SDL_FreeSurface(m_Icon);
        m_Icon = nullptr;
        m_iconLoaded = false;
    }
    DestroyWindow();
    if (m_sdlInitialised)
    {
        SDL_Quit();
        m_sdlInitialised = false;
    }
}

// Empties the managers but leaves the audio device to ShutdownAudio. The music player and audio
// engine go before the sound manager. All of this runs in a silent run too.
void CApplication::ShutdownManagers()
{
    // The order is fixed; later issues add their managers at their place.
    CConstantManager::GetInstance().Clear();
    CColourManager::GetInstance().Clear();
    CShaderManager::GetInstance().Clear();
    CFontManager::GetInstance().Shutdown();
    CTextureManager::GetInstance().Clear();
    CMusicPlayer::GetInstance().Shutdown();
    CAudioEngine::GetInstance().Shutdown();
    CSoundManager::GetInstance().Shutdown();
    // Last: a report in flight may still be finishing.
    CEventReporter::GetInstance().Stop();
}

void CApplication::ShutdownAudio()
{
    CSoundManager::GetInstance().ShutdownAudio();
}

// The context goes before the window it was made for. Nulling both pointers makes a second call do
// nothing.
void CApplication::DestroyWindow()
{
    if (m_glContext)
    {
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
    if (m_window)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}
