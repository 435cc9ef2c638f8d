#pragma once

#include "render/GL.h"

#include <string>

// One compiled GLSL shader object. The shader manager owns every one and keeps
// it alive, attached, for the life of the programs that use it.
class CShader
{
public:
    enum Type
    {
        ST_VERTEX,
        ST_FRAGMENT,
    };

    CShader() = default;
    ~CShader() { Delete(); }
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Main thread, GL context current.
    bool Create(Type type);
    void SetSource(const std::string& source);
    // True when GL reports a compile status of 1.
    bool Compile();
    std::string GetInfoLog() const;
    void Delete();

    GLuint GetGLName() const { return m_glName; }

private:
    GLuint m_glName = 0;
};
