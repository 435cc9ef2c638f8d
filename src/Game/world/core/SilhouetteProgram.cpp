/*
 * Caches a shader program pointer together with the shader manager generation it was fetched
 * under.
 */
#include "world/core/SilhouetteProgram.h"

#include "render/ShaderManager.h"

CShaderProgram* GetSilhouetteProgram()
{
    static CShaderProgram* s_program = nullptr;
    static unsigned s_generation = 0;
    const CShaderManager& shaders = CShaderManager::GetInstance();
    // The null test forces the first lookup even if the generation is still 0.
    if (s_program == nullptr || s_generation != shaders.GetGeneration())
    {
        s_program = shaders.GetProgram("Silhouette");
        s_generation = shaders.GetGeneration();
    }
    return s_program;
}
