/*
 * Builds GLSL programs from an XML section and hands them out by id. Initialize walks the program
 * elements, gets each listed shader through GetShader, which reads and compiles a file or reuses a
 * cached result, then links them and registers the program. The two vectors own the objects, while
 * the two maps hold plain pointers into them.
 */
#include "render/ShaderManager.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "render/Shader.h"

#include <cstdio>
#include <tinyxml.h>

namespace
{
// The whole file as one string; false when it cannot be opened or is empty.
bool ReadShaderSource(const std::string& filepath, std::string& source)
{
    FILE* file = CPathAliases::GetInstance().OpenFile("ROOT:" + filepath, "rb");
    if (file == nullptr)
    {
        return false;
    }
    source.clear();
    char buffer[4096];
    size_t count = 0;
    // A short read is still appended; only a count of 0, at end of file or on an error, ends the
    // loop.
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        source.append(buffer, count);
    }
    std::fclose(file);
    return !source.empty();
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}
} // namespace

CShaderManager& CShaderManager::GetInstance()
{
    // Allocated and not destroyed at exit, so no GL deletion runs from static destructors; Clear
    // is what releases the objects.
    static CShaderManager* s_instance = new CShaderManager();
    return *s_instance;
}

CShader* CShaderManager::GetShader(const std::string& type, const std::string& filepath)
{
    // The path alone is the key. The type is checked only on a miss, so a cached file comes back
    // whatever type is asked for.
    const auto cached = m_shadersByPath.find(filepath);
    if (cached != m_shadersByPath.end())
    {
        return cached->second;
    }
    CLog& log = CLog::GetInstance();
    if (type != "vertex" && type != "fragment")
    {
        log.Write("Invalid shader type: " + Quoted(type));
        return nullptr;
    }
    std::string source;
    if (filepath.empty() || !ReadShaderSource(filepath, source))
    {
        log.Write("Shader File Load Failed: " + Quoted(filepath));
        return nullptr;
    }
    auto shader = std::make_unique<CShader>();
    shader->Create(type == "vertex" ? CShader::ST_VERTEX : CShader::ST_FRAGMENT);
    shader->SetSource(source);
    if (!shader->Compile())
    {
        // Not cached: a later program listing the same file tries again.
        log.Write("Failed to compile shader: " + Quoted(filepath));
        log.Write(shader->GetInfoLog());
        return nullptr;
    }
    // Taken before the move, which leaves the local pointer null. The heap object stays put when
    // the vector grows, so the cached pointer remains valid.
    CShader* result = shader.get();
    m_shaders.push_back(std::move(shader));
    m_shadersByPath[filepath] = result;
    return result;
}

bool CShaderManager::Initialize(const TiXmlElement* section)
{
    // Raised even if nothing loads, so that callers holding locations look them up again.
    ++m_generation;
    CLog& log = CLog::GetInstance();
    for (const TiXmlElement* program = section ? section->FirstChildElement("program") : nullptr;
         program != nullptr; program = program->NextSiblingElement("program"))
    {
        const char* idText = program->Attribute("id");
        const std::string id = idText ? idText : "";
        if (id.empty())
        {
            log.Write("Empty shader program id; skipping");
            continue;
        }

        std::vector<CShader*> shaders;
        for (const TiXmlElement* shader = program->FirstChildElement("shader"); shader != nullptr;
             shader = shader->NextSiblingElement("shader"))
        {
            const char* type = shader->Attribute("type");
            const char* filepath = shader->Attribute("filepath");
            // Missing attributes become empty strings, which GetShader logs and rejects. A
            // rejected shader is left out and the program is still linked from the others.
            CShader* compiled = GetShader(type ? type : "", filepath ? filepath : "");
            if (compiled != nullptr)
            {
                shaders.push_back(compiled);
            }
        }
        if (shaders.empty())
        {
            log.Write("Shader program " + Quoted(id) + "; Empty shader list.");
            continue;
        }

        auto linked = std::make_unique<CShaderProgram>();
        linked->Create();
        for (const CShader* shader : shaders)
        {
            linked->Attach(*shader);
        }
        if (!linked->Link())
        {
            log.Write("Failed to link shader program: " + Quoted(id));
            log.Write(linked->GetInfoLog());
            // Leaving the iteration destroys the unlinked program; its id stays unregistered
            // unless another element supplies it.
            continue;
        }
        // With a repeated id the later program wins the lookup, while the earlier one stays owned
        // by the vector and pointers to it remain valid.
        m_programsById[id] = linked.get();
        m_programs.push_back(std::move(linked));
    }
    CShaderProgram::UseNone();
    return true;
}

CShaderProgram* CShaderManager::GetProgram(const std::string& id) const
{
    const auto found = m_programsById.find(id);
    return found != m_programsById.end() ? found->second : CShaderProgram::GetEmpty();
}

void CShaderManager::Clear()
{
    ++m_generation;
    // Lookup pointers go before the objects they point to, and programs go before the shaders
    // attached to them.
    m_programsById.clear();
    m_programs.clear();
    m_shadersByPath.clear();
    m_shaders.clear();
}
