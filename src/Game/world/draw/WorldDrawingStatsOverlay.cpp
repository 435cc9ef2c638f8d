/*
 * Draws two columns of text over the screen: the world's statistics with the average frame rate
 * below them, and the mutation scores to their right. DrawStatsOverlay formats each column into
 * strings and passes it to DrawColumn, which places the lines. With no valid font it returns
 * before touching any GL state.
 */
#include "world/draw/WorldDrawing.h"

#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/StatNames.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr float kFirstColumnX = 10.0f;
constexpr float kSecondColumnX = 200.0f;
// Both columns start this far below the window's top edge.
constexpr int kTopOffset = 130;

// The name is padded to 25 characters, so 3 for "Kills" gives "Kills", 20 spaces and " = 3.00". A
// result over 127 characters is cut to fit the buffer.
std::string FormatLine(const char* name, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, "%-25s = %.2f", name, value);
    return text;
}

// One line under another from (x, top) down, each a line height and two
// pixels below the last; a list longer than the window runs off its bottom.
void DrawColumn(const CFont& font, const std::vector<std::string>& lines, float x, float top)
{
    const float step = static_cast<float>(font.GetLineHeight() + 2);
    float y = top;
    for (const std::string& line : lines)
    {
        // Lowered before drawing: with a line height of 12 and top at 470, the lines stand at 456,
        // 442 and so on. The matrix is reset for each line, or the translations would add up.
        y -= step;
        glLoadIdentity();
        glTranslatef(x, y, 0.0f);
        font.DrawText(line.c_str(), 0);
    }
}
} // namespace

void CWorldDrawing::DrawStatsOverlay()
{
    const CFont* font = CFontManager::GetInstance().GetFont("SystemFontSmall");
    if (!font->IsValid())
        return;
    const float top = static_cast<float>(m_level.camera.GetScreenHeight() - kTopOffset);
    // DrawColumn overwrites the current matrix, so the caller's is saved here and restored at the
    // end.
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<std::string> statistics;
    for (int statistic = 0; statistic < kStatCount; ++statistic)
        statistics.push_back(FormatLine(GetStatName(statistic), m_level.world.GetStat(statistic)));
    const IGameStateHost* host = m_level.state.GetApplication();
    statistics.push_back(FormatLine("AvgFPS", host ? host->GetFramesPerSecond() : 0.0f));
    DrawColumn(*font, statistics, kFirstColumnX, top);

    std::vector<std::string> scores;
    if (const IMutationManager* mutations = m_level.world.GetServices().Find<IMutationManager>())
        for (const auto& score : mutations->GetMutationScores())
            scores.push_back(FormatLine(GetMutationName(score.first), score.second));
    DrawColumn(*font, scores, kSecondColumnX, top);
    glPopMatrix();
}
