#include "audio/MusicPlayer.h"

#include "engine/Log.h"

#include "engine/Clock.h"
#include <tinyxml.h>

namespace
{
// How often the thread refills the source, and how deep it keeps its queue.
constexpr uint32_t kStreamPeriodMs = 100;
constexpr ALint kQueuedBuffers = 5;
// Passes in a row in which OpenAL refused every buffer, with nothing left to
// play, before the track is given up: a second, longer than any passing
// shortage of memory.
constexpr int kRefusedPassesToEndATrack = 10;
// Switching playlists fades the old music out over this long.
constexpr int kSwitchFadeOutMs = 1000;

// How long a queued buffer plays.
float BufferSeconds(ALuint buffer)
{
    ALint bytes = 0;
    ALint bits = 0;
    ALint channels = 0;
    ALint frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &bytes);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    const ALint bytesPerSecond = bits / 8 * channels * frequency;
    return bytesPerSecond > 0 ? static_cast<float>(bytes) / static_cast<float>(bytesPerSecond) : 0.0f;
}
} // namespace

CMusicPlayer& CMusicPlayer::GetInstance()
{
    static CMusicPlayer* instance = new CMusicPlayer();
    return *instance;
}

CMusicPlayer::~CMusicPlayer()
{
    Shutdown();
}

bool CMusicPlayer::Initialize(const TiXmlElement* section)
{
    if (section)
    {
        for (const TiXmlElement* e = section->FirstChildElement("PlayList"); e;
             e = e->NextSiblingElement("PlayList"))
        {
            std::unique_ptr<CPlayList> playList(new CPlayList(*this));
            if (playList->Parse(e))
                m_playListsById[playList->GetId()] = playList.get();
            m_playLists.push_back(std::move(playList));
        }
    }
    StartStreamThread();
    return true;
}

void CMusicPlayer::StartStreamThread()
{
    if (m_streamThread.IsStarted())
        return;
    // A thread that cannot start is logged by CThread; music then stays silent.
    m_streamThread.Start("STREAM", [this]() { StreamThreadMain(); });
}

void CMusicPlayer::StopStreamThread()
{
    if (!m_streamThread.IsStarted())
        return;
    m_stopRequest = true;
    m_streamThread.Join();
    m_stopRequest = false;
}

void CMusicPlayer::Shutdown()
{
    StopStreamThread();
    ALuint source = m_source.exchange(0);
    if (source != 0)
    {
        // Stopped, every queued buffer counts as processed; hand them back to
        // their track so that deleting the playlists deletes them too.
        alSourceStop(source);
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i)
        {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            if (buffer != 0 && m_currentStream)
                m_currentStream->ReturnBuffer(buffer);
            else if (buffer != 0)
                alDeleteBuffers(1, &buffer);
        }
        alDeleteSources(1, &source);
    }
    m_currentStream = nullptr;
    m_currentPlayList = nullptr;
    m_startRequest = false;
    m_stoppedOnPurpose = false;
    m_trackDecoded = true;
    m_playListsById.clear();
    m_playLists.clear();
}

CPlayList* CMusicPlayer::FindPlayList(const std::string& id) const
{
    auto it = m_playListsById.find(id);
    return it != m_playListsById.end() ? it->second : nullptr;
}

void CMusicPlayer::PlayPlayList(const std::string& id, bool restart)
{
    CPlayList* playList = FindPlayList(id);
    if (!playList)
    {
        m_currentPlayList = nullptr;
        return;
    }
    if (playList == m_currentPlayList)
        return;
    if (m_currentPlayList)
    {
        StartFade(kSwitchFadeOutMs, false);
        m_currentPlayList->SaveState();
    }
    m_currentPlayList = playList;
    if (restart)
        playList->Reset();
}

void CMusicPlayer::PlayStream(COggStream* stream, float startSeconds)
{
    ALuint source = m_source.load();
    if (source == 0)
    {
        alGetError();
        alGenSources(1, &source);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            CLog::GetInstance().Printf("OpenAL: alGenSources. (Error = %d)", error);
            return;
        }
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        m_source = source;
    }

    CMutexLock lock(m_streamLock);
    alSourceStop(source);
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
    }
    if (m_currentStream)
        m_currentStream->ReleaseBuffers();
    m_timeOffset = startSeconds;
    m_currentStream = stream;
    if (stream)
        stream->Seek(startSeconds);
    m_trackDecoded = !stream || !stream->IsOpen() || stream->IsEnded();
    m_refusedPasses = 0;
    m_stoppedOnPurpose = false;
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, m_volume);
    m_startRequest = true;
}

void CMusicPlayer::StopSourceOnPurpose(ALuint source)
{
    CMutexLock lock(m_streamLock);
    m_stoppedOnPurpose = true;
    alSourceStop(source);
}

void CMusicPlayer::StreamThreadMain()
{
    while (!m_stopRequest)
    {
        StreamPass();
        SleepMs(kStreamPeriodMs);
    }
}

void CMusicPlayer::StreamPass()
{
    CMutexLock lock(m_streamLock);
    COggStream* stream = m_currentStream;
    const ALuint source = m_source.load();
    if (!stream || source == 0)
        return;

    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // A source whose queue ran dry stops by itself; the game stops it only
    // with m_stoppedOnPurpose set, under this lock.
    const bool starved = state == AL_STOPPED && !m_stoppedOnPurpose && !m_startRequest;
    float before = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &before);
    float played = 0.0f;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (buffer == 0)
            continue;
        played += BufferSeconds(buffer);
        stream->ReturnBuffer(buffer);
    }
    float after = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &after);
    // The source's offset counts from its first queued buffer, so what the
    // removed buffers held moves into the offset we keep. A starved source
    // has no offset any more: it played every buffer it had.
    m_timeOffset = m_timeOffset.load() + (starved ? played : before - after);

    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    while (queued < kQueuedBuffers)
    {
        if (!stream->FillNext())
            break;
        ALuint buffer = stream->TakeReadyBuffer();
        alSourceQueueBuffers(source, 1, &buffer);
        ALint after = queued;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &after);
        if (after <= queued)
        {
            // Refused: the buffer is still the track's, not the source's.
            stream->ReturnBuffer(buffer);
            break;
        }
        queued = after;
    }
    if (!stream->IsOpen() || stream->IsEnded())
        m_trackDecoded = true;
    // A source left with nothing to play while the track has more: OpenAL
    // refused every buffer of the pass. For as long as it kept refusing, the
    // track was reported as playing in silence until the rest of it had been
    // decoded and dropped, which for a long track is for good. Refused long
    // enough, the track ends early, as one that cannot be read any further
    // does, and the playlist goes on.
    m_refusedPasses = queued == 0 && !m_trackDecoded ? m_refusedPasses + 1 : 0;
    if (m_refusedPasses == kRefusedPassesToEndATrack)
    {
        CLog::GetInstance().Printf(
            "Music: OpenAL refused the track's buffers for %d ms; the track ends early",
            kRefusedPassesToEndATrack * static_cast<int>(kStreamPeriodMs));
        m_trackDecoded = true;
    }
    if (m_startRequest)
    {
        alSourcePlay(source);
        m_startRequest = false;
    }
    else if (starved && queued > 0)
    {
        // This thread was late (a busy machine) and the track has more: it
        // plays on where it ran dry instead of ending early.
        CLog::GetInstance().Write("Music: the stream ran dry; playing on");
        alSourcePlay(source);
    }
}

void CMusicPlayer::StartFade(int durationMs, bool fadeIn)
{
    m_fadeElapsed = fadeIn ? 0 : durationMs;
    m_fadeDuration = durationMs;
    m_fadeIn = fadeIn;
    ApplyGain();
}

float CMusicPlayer::GetAppliedGain() const
{
    if (m_fadeDuration == 0)
        return m_volume;
    return static_cast<float>(m_fadeElapsed) / static_cast<float>(m_fadeDuration) * m_volume;
}

void CMusicPlayer::ApplyGain()
{
    const ALuint source = m_source.load();
    if (source != 0)
        alSourcef(source, AL_GAIN, GetAppliedGain());
}

void CMusicPlayer::Update(int ms)
{
    if (!m_currentPlayList)
        return;
    const ALuint source = m_source.load();
    if (source != 0)
    {
        m_fadeElapsed += m_fadeIn ? ms : -ms;
        if (!m_fadeIn && m_fadeElapsed <= 0)
            m_fadeElapsed = 0;
        if (m_fadeIn && m_fadeElapsed >= m_fadeDuration)
            m_fadeElapsed = m_fadeDuration;
        if (m_fadeIn || m_fadeElapsed != 0)
            ApplyGain();
        else if (!m_stoppedOnPurpose)
            StopSourceOnPurpose(source);
    }
    m_currentPlayList->Update();
}

bool CMusicPlayer::IsPlaying() const
{
    const ALuint source = m_source.load();
    if (source == 0)
        return false;
    if (m_startRequest)
        return true;
    // A failed query leaves the state unwritten and counts as stopped.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING)
        return true;
    // Starved before the track's end: the thread starts it again.
    return state == AL_STOPPED && !m_stoppedOnPurpose && !m_trackDecoded;
}

float CMusicPlayer::GetPlayPosition() const
{
    const ALuint source = m_source.load();
    if (source == 0)
        return 0.0f;
    float offset = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &offset);
    return m_timeOffset.load() + offset;
}

void CMusicPlayer::SetVolume(float volume)
{
    m_volume = volume;
    ApplyGain();
}
