#pragma once

#include "render/GL.h"

#include <string>

class CShader;

// One linked GLSL program. Drawing code looks a program up by id in the shader
// manager, makes it current with Use and asks it for locations. The empty
// program (GL name 0) stands in for every failed lookup: using it means
// fixed-function drawing, and its locations are all -1.
class CShaderProgram
{
public:
    CShaderProgram() = default;
    ~CShaderProgram() { Delete(); }
    CShaderProgram(const CShaderProgram&) = delete;
    CShaderProgram& operator=(const CShaderProgram&) = delete;

    // Shared by every failed lookup; lives until the process ends.
    static CShaderProgram* GetEmpty();

    // --- drawing (main thread) -------------------------------------------
    // Makes the program current unless it already is; skipping the GL call
    // matters because sprites and text call this for every draw.
    void Use();
    // Back to fixed-function drawing; no GL call when that is already current.
    static void UseNone();
    // The GL name last made current through Use/UseNone (0: fixed function).
    static GLuint GetCurrentName();

    // -1 when the program has no such variable, and always for the empty program.
    GLint GetUniformLocation(const char* name) const;
    GLint GetAttribLocation(const char* name) const;
    bool IsValid() const { return m_glName != 0; }
    GLuint GetGLName() const { return m_glName; }

    // --- building (shader manager) -----------------------------------------
    bool Create();
    void Attach(const CShader& shader);
    // True when GL reports a link status of 1.
    bool Link();
    std::string GetInfoLog() const;
    void Delete();

private:
    GLuint m_glName = 0;
};
