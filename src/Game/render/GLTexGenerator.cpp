#include "render/GLTexGenerator.h"

#include "engine/ConstantManager.h"

#include <algorithm>

namespace
{
// What the limit is taken to be when the GL leaves the query unanswered.
constexpr int kFallbackTextureSize = 4096;
} // namespace

IGLTexGenerator::IGLTexGenerator()
{
    GLint glLimit = kFallbackTextureSize;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glLimit);
    const int constantLimit =
        CConstantManager::GetInstance().GetInt("MaxSpriteTextureSize", kFallbackTextureSize);
    m_maxTextureSize = std::min(static_cast<int>(glLimit), constantLimit);
}
