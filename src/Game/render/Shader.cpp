/*
 * Takes one GL shader object through Create, SetSource and Compile, with GetInfoLog giving the
 * reason after a failure. Name 0 means there is no object: Compile then returns false and the log
 * is empty.
 */
#include "render/Shader.h"

#include <vector>

bool CShader::Create(Type type)
{
    // Frees an earlier object first, so calling Create again does not leak it.
    Delete();
    m_glName = glCreateShader(type == ST_VERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    return m_glName != 0;
}

void CShader::SetSource(const std::string& source)
{
    // The null length array below makes GL read up to the terminating zero.
    const GLchar* text = source.c_str();
    glShaderSource(m_glName, 1, &text, nullptr);
}

bool CShader::Compile()
{
    if (m_glName == 0)
    {
        return false;
    }
    glCompileShader(m_glName);
    GLint status = 0;
    glGetShaderiv(m_glName, GL_COMPILE_STATUS, &status);
    return status == 1;
}

std::string CShader::GetInfoLog() const
{
    if (m_glName == 0)
    {
        return std::string();
    }
    GLint length = 0;
    glGetShaderiv(m_glName, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
    {
        return std::string();
    }
    std::vector<GLchar> buffer(size_t(length) + 1, '\0');
    glGetShaderInfoLog(m_glName, length + 1, nullptr, buffer.data());
    return std::string(buffer.data());
}

void CShader::Delete()
{
    if (m_glName != 0)
    {
        glDeleteShader(m_glName);
        m_glName = 0;
    }
}
