#pragma once

#include "audio/OggStream.h"
#include "audio/PlayList.h"
#include "engine/Mutex.h"
#include "engine/Thread.h"

#include <AL/al.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

// Background music: one OpenAL source fed by the "STREAM" thread, which every
// 100 ms takes back played buffers and keeps up to five decoded chunks queued.
// Screens and the world name a playlist; the playlist picks tracks and this
// class switches the source to them and fades. Everything but the thread body
// runs on the main thread.
//
// Shared with "STREAM": the current stream, its buffers and the source's queue
// live under the stream lock; the stop and start requests, the time offset and
// the source name are atomics, because the main thread reads them (and fades
// and stops the source) without the lock.
class CMusicPlayer
{
public:
    static CMusicPlayer& GetInstance();
    CMusicPlayer() = default;
    ~CMusicPlayer();
    CMusicPlayer(const CMusicPlayer&) = delete;
    CMusicPlayer& operator=(const CMusicPlayer&) = delete;

    static const char* GetMusicSectionName() { return "Music"; }
    // Reads the "PlayList" elements and starts the stream thread. Always true.
    bool Initialize(const TiXmlElement* section);
    void StartStreamThread();
    // Stops the stream thread and waits for it; StartStreamThread starts it
    // again. The source plays on until its queue runs dry.
    void StopStreamThread();
    // Stops the thread, deletes the source and every playlist with its tracks.
    void Shutdown();

    // Makes a playlist current (restart: from its first track). An unknown id
    // leaves no playlist current; the playing track plays out.
    void PlayPlayList(const std::string& id, bool restart);
    // Switches the source to a track from a time in seconds; the thread starts
    // it at its next pass.
    void PlayStream(COggStream* stream, float startSeconds);
    void StartFade(int durationMs, bool fadeIn);
    // Once per 16 ms step: the fade, then the current playlist.
    void Update(int ms);

    // True while the source plays, a freshly switched track waits for the
    // thread to start it, or the source ran dry before the track's end (the
    // thread was late) and waits for the thread to start it again. A track
    // whose buffers OpenAL refused for a second ends there.
    bool IsPlaying() const;
    // Seconds into the current track.
    float GetPlayPosition() const;
    void SetVolume(float volume);
    float GetVolume() const { return m_volume; }

    CPlayList* GetCurrentPlayList() const { return m_currentPlayList; }
    // Main thread: the track the source was last switched to.
    COggStream* GetCurrentStream() const { return m_currentStream; }
    bool IsFadingIn() const { return m_fadeIn; }
    CPlayList* FindPlayList(const std::string& id) const;
    ALuint GetSource() const { return m_source.load(); }
    // The gain written to the source: fade progress x volume.
    float GetAppliedGain() const;

private:
    void StreamThreadMain();
    void StreamPass();
    void ApplyGain();
    // Stops the source for good (a finished fade-out), so that the thread
    // does not take it for starved and start it again.
    void StopSourceOnPurpose(ALuint source);

    std::map<std::string, CPlayList*> m_playListsById;
    std::vector<std::unique_ptr<CPlayList>> m_playLists;
    CPlayList* m_currentPlayList = nullptr;
    std::atomic<ALuint> m_source{0};
    float m_volume = 1.0f;
    int m_fadeDuration = 100;
    int m_fadeElapsed = 100;
    bool m_fadeIn = true;
    CThread m_streamThread;
    CMutex m_streamLock;
    COggStream* m_currentStream = nullptr; // under the stream lock
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_startRequest{false};
    // Set under the stream lock with every stop the game means; cleared by
    // the next switch to a track.
    std::atomic<bool> m_stoppedOnPurpose{false};
    // The current track is decoded to its end (or there is none): a source
    // that stops now has played it out.
    std::atomic<bool> m_trackDecoded{true};
    // Passes in a row that could queue nothing of a track with more to play;
    // under the stream lock.
    int m_refusedPasses = 0;
    std::atomic<float> m_timeOffset{0.0f};
};
