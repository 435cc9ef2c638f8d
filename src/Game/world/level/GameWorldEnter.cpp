#include "world/level/GameWorld.h"

#include "audio/MusicPlayer.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/MathUtil.h"
#include "engine/Preferences.h"
#include "online/Profile.h"
#include "render/GL.h"
#include "render/TextureManager.h"
#include "world/core/Entity.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/draw/WorldDrawing.h"

#include <algorithm>

void CGameWorld::Enter(int mode)
{
    // Every texture uploads again on its next bind; eviction waits until the
    // next state switch.
    CTextureManager& textures = CTextureManager::GetInstance();
    textures.UnloadAll();
    textures.SetTexturesUnloaded(true);

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glAlphaFunc(GL_GREATER, 0.3f);
    glDisable(GL_ALPHA_TEST);

    // The light map's target at this screen size, the static decal layers in
    // their buffers, and whatever of the level texture loading left undone.
    CWorldCamera& camera = *m_camera;
    m_drawing->Enter();

    glViewport(0, 0, camera.GetScreenWidth(), camera.GetScreenHeight());

    CMusicPlayer::GetInstance().PlayPlayList("Battle", mode == ENTER_NEW);

    const Preferences& preferences = Preferences::GetInstance();
    m_workers->SetupWorkerPool(preferences.GetThreadCount());

    SetHideSystemCursor(!preferences.GetCursor());
    IGameStateHost* host = GetApplication();
    if (host)
        GetStateStack().ResendMousePosition();

    // The most detailed setting keeps the full zoom; each step down divides it.
    const int detail = Preferences::ClampWorldDetail(preferences.GetWorldDetail());
    camera.LimitMaxScale(CConstantManager::GetInstance().GetFloat("CameraMaxScale", 15.0f) / detail);

    if (host)
    {
        int x = 0;
        int y = 0;
        host->GetRawMousePosition(x, y);
        int width = 0;
        int height = 0;
        host->GetWindowSize(width, height);
        camera.SetMouseScreenPos(vect2f(static_cast<float>(static_cast<int16_t>(x)),
                                        static_cast<float>(static_cast<int16_t>(height - y))));
    }

    // The player's own bindings; a profile without them (or no profile, as on
    // a debug start) leaves the world's as they are.
    if (const TiXmlElement* bindings = CProfile::GetInstance().GetSection(CProfile::kKeyBindingsSection))
        m_keyBindings->Load(bindings);

    CEntity::SetUseEntityShaders(preferences.GetToggle("UseEntityShaders"));
    CEntity::SetDrawShadows(preferences.GetToggle("DrawShadows"));
}
