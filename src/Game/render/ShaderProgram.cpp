/*
 * Wraps one linked GL program and remembers which program is current, so repeated Use calls cost
 * no GL call. Building runs Create, Attach for each shader, then Link. The current name is shared
 * by all instances and changed by Use, UseNone and Delete; calling glUseProgram elsewhere would
 * leave it out of step and make Use skip a needed switch.
 */
#include "render/ShaderProgram.h"

#include "render/Shader.h"

#include <vector>

namespace
{
// Main thread only, like every GL call.
GLuint s_currentName = 0;
} // namespace

CShaderProgram* CShaderProgram::GetEmpty()
{
    static CShaderProgram* s_empty = new CShaderProgram();
    return s_empty;
}

void CShaderProgram::Use()
{
    // The empty program has name 0, so using it after a real program takes the path below and
    // selects fixed function.
    if (m_glName == s_currentName)
    {
        return;
    }
    glUseProgram(m_glName);
    s_currentName = m_glName;
}

void CShaderProgram::UseNone()
{
    if (s_currentName == 0)
    {
        return;
    }
    glUseProgram(0);
    s_currentName = 0;
}

GLuint CShaderProgram::GetCurrentName()
{
    return s_currentName;
}

GLint CShaderProgram::GetUniformLocation(const char* name) const
{
    // Asking GL about name 0 would raise an error; -1 is the value glUniform calls silently
    // ignore.
    if (m_glName == 0)
    {
        return -1;
    }
    return glGetUniformLocation(m_glName, name);
}

GLint CShaderProgram::GetAttribLocation(const char* name) const
{
    if (m_glName == 0)
    {
        return -1;
    }
    return glGetAttribLocation(m_glName, name);
}

bool CShaderProgram::Create()
{
    Delete();
    m_glName = glCreateProgram();
    return m_glName != 0;
}

void CShaderProgram::Attach(const CShader& shader)
{
    glAttachShader(m_glName, shader.GetGLName());
}

bool CShaderProgram::Link()
{
    if (m_glName == 0)
    {
        return false;
    }
    glLinkProgram(m_glName);
    GLint status = 0;
    glGetProgramiv(m_glName, GL_LINK_STATUS, &status);
    return status == 1;
}

std::string CShaderProgram::GetInfoLog() const
{
    if (m_glName == 0)
    {
        return std::string();
    }
    GLint length = 0;
    glGetProgramiv(m_glName, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
    {
        return std::string();
    }
    // The spare zeroed byte keeps the text terminated for the string constructor below.
    std::vector<GLchar> buffer(size_t(length) + 1, '\0');
    glGetProgramInfoLog(m_glName, length + 1, nullptr, buffer.data());
    return std::string(buffer.data());
}

void CShaderProgram::Delete()
{
    if (m_glName == 0)
    {
        return;
    }
    // A deleted program that is still current would keep drawing through a dead name.
    if (s_currentName == m_glName)
    {
        glUseProgram(0);
        s_currentName = 0;
    }
    glDeleteProgram(m_glName);
    m_glName = 0;
}
