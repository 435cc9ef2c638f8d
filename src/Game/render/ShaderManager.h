#pragma once

#include "render/ShaderProgram.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CShader;
class TiXmlElement;

// The game's GLSL programs, loaded once at start-up from the "shaders" section
// of "DATA:preload.xml" and kept by id for the life of the process. A shader
// file listed by several programs is compiled once. Main thread only.
class CShaderManager
{
public:
    static CShaderManager& GetInstance();

    // Loads every "program" of the section; failures are logged and skipped.
    // Always true: a missing program only means fixed-function drawing.
    bool Initialize(const TiXmlElement* section);
    // The program registered under the id, or the empty program; never null.
    CShaderProgram* GetProgram(const std::string& id) const;
    // Deletes every program and shader (application shutdown, GL context still current).
    void Clear();
    // Changes whenever programs are loaded or cleared: drawing code that keeps
    // a program and its locations looks them up again when it differs.
    unsigned GetGeneration() const { return m_generation; }

private:
    CShaderManager() = default;

    // A compiled shader for the file, from the cache or newly compiled; null
    // (logged) when the type is invalid, the file cannot be read or compiling fails.
    CShader* GetShader(const std::string& type, const std::string& filepath);

    std::map<std::string, CShaderProgram*> m_programsById;
    std::vector<std::unique_ptr<CShaderProgram>> m_programs;
    std::map<std::string, CShader*> m_shadersByPath;
    std::vector<std::unique_ptr<CShader>> m_shaders;
    unsigned m_generation = 0;
};
