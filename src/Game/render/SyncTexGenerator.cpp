#include "render/SyncTexGenerator.h"

#include "engine/Log.h"
#include "render/FlatTexGenerator.h"

CSyncTexGenerator::CSyncTexGenerator()
{
    Create();
}

CSyncTexGenerator::CSyncTexGenerator(int maxTextureSize) : IGLTexGenerator(maxTextureSize)
{
    Create();
}

void CSyncTexGenerator::Create()
{
    m_mainThread = std::this_thread::get_id();
    m_mutex = SDL_CreateMutex();
    m_cond = SDL_CreateCond();
    if (!m_mutex || !m_cond)
        CLog::GetInstance().Printf("CSyncTexGenerator: SDL mutex or condition failed: %s", SDL_GetError());
}

CSyncTexGenerator::~CSyncTexGenerator()
{
    if (m_cond)
        SDL_DestroyCond(m_cond);
    if (m_mutex)
        SDL_DestroyMutex(m_mutex);
}

GLuint CSyncTexGenerator::Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat,
                                   GLenum pixelFormat, float priority, int width, int height,
                                   const unsigned char* pixels)
{
    // Posting from the main thread would wait for a Service that can never run.
    if (IsMainThread() || !m_mutex || !m_cond)
        return CFlatTexGenerator::Upload(mipmaps, wrapS, wrapT, internalFormat, pixelFormat, priority, width,
                                         height, pixels);
    SDL_LockMutex(m_mutex);
    m_request.priority = priority;
    m_request.mipmaps = mipmaps;
    m_request.wrapS = wrapS;
    m_request.wrapT = wrapT;
    m_request.internalFormat = internalFormat;
    m_request.pixelFormat = pixelFormat;
    m_request.width = width;
    m_request.height = height;
    m_request.served = false;
    m_request.pixels = pixels;
    return WaitAndTake();
}

void CSyncTexGenerator::RunOnMainThread(const std::function<void()>& task)
{
    if (IsMainThread() || !m_mutex || !m_cond)
    {
        task();
        return;
    }
    SDL_LockMutex(m_mutex);
    m_request.served = false;
    m_request.task = &task;
    WaitAndTake();
}

GLuint CSyncTexGenerator::WaitAndTake()
{
    // The wait releases the mutex and takes it back on waking; only the served
    // flag says the wake-up was Service's.
    while (!m_request.served)
        SDL_CondWait(m_cond, m_mutex);
    const GLuint result = m_request.result;
    m_request = Request();
    SDL_UnlockMutex(m_mutex);
    return result;
}

void CSyncTexGenerator::Service()
{
    if (!m_mutex || !m_cond)
        return;
    SDL_LockMutex(m_mutex);
    bool servedNow = false;
    if (!m_request.served)
    {
        if (m_request.task)
        {
            (*m_request.task)();
            servedNow = true;
        }
        else if (m_request.pixels)
        {
            m_request.result = UploadRequest();
            servedNow = true;
        }
        m_request.served = servedNow;
    }
    SDL_UnlockMutex(m_mutex);
    if (servedNow)
        SDL_CondSignal(m_cond);
}

GLuint CSyncTexGenerator::UploadRequest()
{
    return CFlatTexGenerator::Upload(m_request.mipmaps, m_request.wrapS, m_request.wrapT,
                                     m_request.internalFormat, m_request.pixelFormat, m_request.priority,
                                     m_request.width, m_request.height, m_request.pixels);
}
