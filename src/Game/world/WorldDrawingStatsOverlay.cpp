/*
 * Draws the debug text of the statistics in two columns: the world's statistics and the frame rate
 * on the left, the mutation scores on the right. DrawLine moves the current matrix down and leaves
 * it there, so successive calls stack lines without tracking a position.
 */
#include "world/WorldDrawing.h"

#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "world/EntityWorld.h"
#include "world/MutationManager.h"
#include "world/StatNames.h"
#include "world/WorldCamera.h"
#include "world/WorldServices.h"

#include <cstdio>

namespace
{
constexpr float kFirstColumnX = 10.0f;
constexpr float kSecondColumnX = 200.0f;
// Both columns start this far below the window's top edge.
constexpr int kTopOffset = 130;

void DrawLine(const CFont& font, const char* name, double value)
{
    // Moves before drawing, so a column's first line sits one line height plus 2 below its start.
    glTranslatef(0.0f, -static_cast<float>(font.GetLineHeight() + 2), 0.0f);
    char text[128];
    std::snprintf(text, sizeof text, "%-25s = %.2f", name, value);
    font.DrawText(text, 0);
}
} // namespace

void CWorldDrawing::DrawStatsOverlay()
{
    const CFont* font = CFontManager::GetInstance().GetFont("SystemFontSmall");
    if (!font->IsValid())
        return;
    // For a screen height of 768 the columns start at 768 - 130 = 638, measured upwards.
    const float top = static_cast<float>(m_level.camera.GetScreenHeight() - kTopOffset);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTranslatef(kFirstColumnX, top, 0.0f);
    for (int statistic = 0; statistic < kStatCount; ++statistic)
        DrawLine(*font, GetStatName(statistic), m_level.world.GetStat(statistic));
    const IGameStateHost* host = m_level.state.GetHost();
    DrawLine(*font, "AvgFPS", host ? host->GetFramesPerSecond() : 0.0f);

    // Drops the descent built up by the first column, so the second starts at the same height.
    glLoadIdentity();
    glTranslatef(kSecondColumnX, top, 0.0f);
    if (const IMutationManager* mutations = m_level.world.GetServices().Find<IMutationManager>())
        for (const auto& score : mutations->GetMutationScores())
            DrawLine(*font, score.first.c_str(), score.second);
    glPopMatrix();
}
