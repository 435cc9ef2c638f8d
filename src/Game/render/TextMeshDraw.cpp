/*
 * Draws laid-out text meshes with shaders. Draw uploads the quads to a vertex buffer after a new
 * layout, then binds the font's texture and the program, copies the fixed-function colour and
 * matrices into uniforms and issues one indexed draw. The program with its locations and the draw
 * observer are file-wide state shared by all meshes and held without a lock, so everything here
 * belongs to the thread that owns the GL context.
 */
#include "render/TextMesh.h"

#include "render/TextDrawObserver.h"

#include "render/Font.h"
#include "render/ShaderManager.h"
#include "render/ShaderProgram.h"

#include <utility>

namespace
{
// The "Text" program and its locations, looked up once for the whole process.
struct TextProgram
{
    CShaderProgram* program = nullptr;
    GLint mvMatrix = -1;
    GLint pMatrix = -1;
    GLint colour = -1;
    GLint texture = -1;
    GLint position = -1;
    GLint texCoord = -1;
};

TextProgram g_textProgram;
TextDrawObserver g_drawObserver;

const TextProgram& GetTextProgram()
{
    TextProgram& text = g_textProgram;
    if (!text.program)
    {
        text.program = CShaderManager::GetInstance().GetProgram("Text");
        text.mvMatrix = text.program->GetUniformLocation("u_mvMatrix");
        text.pMatrix = text.program->GetUniformLocation("u_pMatrix");
        text.colour = text.program->GetUniformLocation("u_colour");
        text.texture = text.program->GetUniformLocation("s_texture");
        text.position = text.program->GetAttribLocation("a_position");
        text.texCoord = text.program->GetAttribLocation("a_texCoord");
    }
    return text;
}
} // namespace

void CTextMesh::ForgetProgram()
{
    // Clears the locations along with the pointer, and the null pointer makes the next draw look
    // all of them up again.
    g_textProgram = TextProgram();
}

void SetTextDrawObserver(TextDrawObserver observer)
{
    g_drawObserver = std::move(observer);
}

CTextMesh::~CTextMesh()
{
    if (m_buffer)
        glDeleteBuffers(1, &m_buffer);
}

void CTextMesh::Upload()
{
    // Cleared even when no buffer can be made: Draw then reads the quads from memory, and the next
    // layout sets the flag again.
    m_dirty = false;
    if (m_quads.empty())
        return;
    if (!m_buffer)
        glGenBuffers(1, &m_buffer);
    if (!m_buffer)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    // Sends the whole capacity, which may exceed the current text; the indices reach only the
    // quads laid out.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_quads.size() * sizeof(float)), m_quads.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CTextMesh::Draw()
{
    if (!m_font || m_text.empty())
        return;
    if (m_dirty)
        Upload();
    const TextProgram& text = GetTextProgram();

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_buffer)
        glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    m_font->BindTexture();
    text.program->Use();
    // A program without these attributes (the empty one) has nothing to enable.
    if (text.position >= 0)
        glEnableVertexAttribArray(static_cast<GLuint>(text.position));
    if (text.texCoord >= 0)
        glEnableVertexAttribArray(static_cast<GLuint>(text.texCoord));

    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // With a buffer bound, GL takes the pointer as a byte offset into it, so it starts at null;
    // without one it must be the real address of the quads.
    const char* base = m_buffer ? nullptr : reinterpret_cast<const char*>(m_quads.data());
    if (text.position >= 0)
        glVertexAttribPointer(static_cast<GLuint>(text.position), 2, GL_FLOAT, GL_FALSE, stride, base);
    // Texture coordinates follow x and y, 8 bytes into each 16-byte vertex.
    if (text.texCoord >= 0)
        glVertexAttribPointer(static_cast<GLuint>(text.texCoord), 2, GL_FLOAT, GL_FALSE, stride,
                              base + 2 * sizeof(float));

    GLfloat colour[4];
    GLfloat modelView[16];
    GLfloat projection[16];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Runs before the validity check, so the observer hears of texts even when the program cannot
    // draw them.
    if (g_drawObserver)
        g_drawObserver(*this, colour, modelView, projection);
    if (text.program->IsValid())
    {
        glUniform1i(text.texture, 0);
        glUniform4fv(text.colour, 1, colour);
        glUniformMatrix4fv(text.mvMatrix, 1, GL_FALSE, modelView);
        glUniformMatrix4fv(text.pMatrix, 1, GL_FALSE, projection);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT,
                       m_indices.data());
    }

    if (text.position >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(text.position));
    if (text.texCoord >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(text.texCoord));
    CShaderProgram::UseNone();
    // A buffer left bound would turn later client-memory vertex pointers into offsets.
    if (m_buffer)
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Sets the premultiplied-alpha blend outright; whatever the caller had set before is not
    // restored.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
