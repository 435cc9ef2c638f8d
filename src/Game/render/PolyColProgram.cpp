/*
 * Sends the caller's interleaved vertices through a cached shader program, feeding it the matrices
 * of the fixed-function stacks. Draw calls LookUp first, which refreshes the program and its
 * locations on the first draw or when the shader manager's generation has changed. LookUp reports
 * a failure just to the log, so Draw tests the same members again before it touches GL.
 */
#include "render/PolyColProgram.h"

#include "engine/Log.h"
#include "render/ShaderManager.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"

void CPolyColProgram::LookUp()
{
    const CShaderManager& shaders = CShaderManager::GetInstance();
    // The null test forces the first look-up even if the manager's generation equals the initial
    // 0.
    if (m_program != nullptr && m_generation == shaders.GetGeneration())
    {
        return;
    }
    m_generation = shaders.GetGeneration();
    m_program = shaders.GetProgram("Poly_Col");
    m_mvMatrix = m_program->GetUniformLocation("u_mvMatrix");
    m_pMatrix = m_program->GetUniformLocation("u_pMatrix");
    m_colour = m_program->GetUniformLocation("u_colour");
    m_position = m_program->GetAttribLocation("a_position");
    m_alpha = m_program->GetAttribLocation("a_alpha");
    // Missing uniforms are tolerated, as GL ignores a location of -1; an attribute index of -1
    // would be an error.
    if (!m_program->IsValid() || m_position < 0 || m_alpha < 0)
    {
        CLog::GetInstance().Write(m_owner + ": no usable \"Poly_Col\" program; nothing of it shows");
    }
}

void CPolyColProgram::Draw(GLenum mode, const void* vertices, size_t stride, size_t positionOffset,
                           size_t alphaOffset, size_t count, const CColour& colour, CTexture* texture)
{
    if (count == 0)
    {
        return;
    }
    LookUp();
    // Without the program and both its attributes there is nothing to run the
    // vertices through: GL would refuse each call below with an error pinned
    // on whatever draws next, so nothing is drawn.
    if (!m_program->IsValid() || m_position < 0 || m_alpha < 0)
        return;
    // Offsets and stride count bytes: with stride 12 and alphaOffset 8, vertex 2 has its alpha at
    // byte 32.
    const char* base = static_cast<const char*>(vertices);
    const GLsizei glStride = static_cast<GLsizei>(stride);
    const GLsizei glCount = static_cast<GLsizei>(count);
    m_program->Use();
    glVertexAttribPointer(m_position, 2, GL_FLOAT, GL_FALSE, glStride, base + positionOffset);
    glEnableVertexAttribArray(m_position);
    glVertexAttribPointer(m_alpha, 1, GL_FLOAT, GL_FALSE, glStride, base + alphaOffset);
    glEnableVertexAttribArray(m_alpha);
    glUniform4f(m_colour, colour.r, colour.g, colour.b, colour.a);
    // GL copies the values during each upload, so one array serves both matrices.
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    glUniformMatrix4fv(m_mvMatrix, 1, GL_FALSE, matrix);
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    glUniformMatrix4fv(m_pMatrix, 1, GL_FALSE, matrix);
    if (texture)
        texture->Bind();
    glDrawArrays(mode, 0, glCount);
    glDisableVertexAttribArray(m_position);
    glDisableVertexAttribArray(m_alpha);
    CShaderProgram::UseNone();
}
