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
    if (!m_mutex.IsValid() || !m_cond.IsValid())
        CLog::GetInstance().Write("CSyncTexGenerator: no lock; textures are uploaded by the caller");
}

CSyncTexGenerator::~CSyncTexGenerator() = default;

bool CSyncTexGenerator::CanHandOver() const
{
    return m_mutex.IsValid() && m_cond.IsValid();
}

void CSyncTexGenerator::WaitForFreeSlot()
{
    while (m_request.pixels || m_request.task)
        m_cond.Wait(m_mutex);
}

GLuint CSyncTexGenerator::Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat,
                                   GLenum pixelFormat, float priority, int width, int height,
                                   const unsigned char* pixels)
{
    // Posting from the main thread would wait for a Service that can never run.
    if (IsMainThread() || !CanHandOver())
        return CFlatTexGenerator::Upload(mipmaps, wrapS, wrapT, internalFormat, pixelFormat, priority, width,
                                         height, pixels);
    m_mutex.Lock();
    WaitForFreeSlot();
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
    if (IsMainThread() || !CanHandOver())
    {
        task();
        return;
    }
    m_mutex.Lock();
    WaitForFreeSlot();
    m_request.served = false;
    m_request.task = &task;
    WaitAndTake();
}

GLuint CSyncTexGenerator::WaitAndTake()
{
    // The wait releases the mutex and takes it back on waking; only the served
    // flag says the wake-up was Service's.
    while (!m_request.served)
        m_cond.Wait(m_mutex);
    const GLuint result = m_request.result;
    m_request = Request();
    m_mutex.Unlock();
    // A second poster may be waiting for the slot.
    m_cond.Broadcast();
    return result;
}

void CSyncTexGenerator::Service()
{
    if (!CanHandOver())
        return;
    m_mutex.Lock();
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
    m_mutex.Unlock();
    // Broadcast: a poster waiting for the slot shares the condition with the
    // one waiting to be served.
    if (servedNow)
        m_cond.Broadcast();
}

GLuint CSyncTexGenerator::UploadRequest()
{
    return CFlatTexGenerator::Upload(m_request.mipmaps, m_request.wrapS, m_request.wrapT,
                                     m_request.internalFormat, m_request.pixelFormat, m_request.priority,
                                     m_request.width, m_request.height, m_request.pixels);
}
