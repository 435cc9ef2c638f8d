#pragma once

#include "engine/Mutex.h"
#include "render/GLTexGenerator.h"

#include <thread>

// The generator for the resource loader's thread: the loader posts its pixels
// and waits; the main thread uploads them in Service, once per update of the
// loading screen, and wakes the loader. One request slot: a second poster waits
// until the slot is free.
class CSyncTexGenerator : public IGLTexGenerator
{
public:
    // Main thread, GL context current.
    CSyncTexGenerator();
    ~CSyncTexGenerator() override;
    CSyncTexGenerator(const CSyncTexGenerator&) = delete;
    CSyncTexGenerator& operator=(const CSyncTexGenerator&) = delete;

    // Loader thread: blocks until the main thread has served the request.
    GLuint Generate(bool mipmaps, GLenum wrapS, GLenum wrapT, GLenum internalFormat, GLenum pixelFormat,
                    float priority, int width, int height, const unsigned char* pixels) override;
    void RunOnMainThread(const std::function<void()>& task) override;

    // Main thread: serves the pending request, if any.
    void Service();

protected:
    // For tests that serve requests without GL.
    explicit CSyncTexGenerator(int maxTextureSize);
    // The main-thread upload of a posted texture.
    virtual GLuint UploadRequest();

    // The request slot, touched only under the mutex.
    struct Request
    {
        bool mipmaps = false;
        GLenum wrapS = GL_CLAMP;
        GLenum wrapT = GL_CLAMP;
        GLenum internalFormat = GL_RGBA;
        GLenum pixelFormat = GL_RGBA;
        float priority = -1.0f;
        int width = 0;
        int height = 0;
        // A texture request is pending exactly while this is set.
        const unsigned char* pixels = nullptr;
        // A main-thread task is pending exactly while this is set.
        const std::function<void()>* task = nullptr;
        GLuint result = 0;
        // Set by Service: tells the loader's wake-up from a spurious one and keeps
        // a second Service from serving the request again before the loader takes it.
        bool served = false;
    };
    const Request& GetRequest() const { return m_request; }

    CMutex m_mutex;
    CCondition m_cond;

private:
    void Create();
    // Loader side, mutex held: wait until no other request is pending.
    void WaitForFreeSlot();
    // Loader side: wait under the mutex until served, then empty the slot.
    GLuint WaitAndTake();
    bool CanHandOver() const;
    bool IsMainThread() const { return std::this_thread::get_id() == m_mainThread; }

    Request m_request;
    std::thread::id m_mainThread;
};
