#pragma once

#include "audio/OggStream.h"

#include <memory>
#include <string>
#include <vector>

class CMusicPlayer;
class TiXmlElement;

// A named, ordered set of music tracks with loop and shuffle. The music player
// keeps one playlist current and steps it; the playlist starts the next track
// when nothing plays, and remembers where it was left so that coming back to
// it resumes the same track. Main thread only (built on the loader thread
// before it can become current).
class CPlayList
{
public:
    explicit CPlayList(CMusicPlayer& player) : m_player(player) {}

    // Reads id, loop, shuffle and opens every track (files stay open until
    // shutdown). False without id; the playlist is kept but cannot be named.
    bool Parse(const TiXmlElement* element);
    // Back to the first track at 0 s; a new order when shuffled.
    void Reset();
    // To the next track (starting over when looped); true when there is one.
    bool Advance();
    // Every step while current.
    void Update();
    // Plays the current track from its start / from the saved position.
    void StartTrack();
    void ResumeTrack();
    // The player is switching away: remember whether and where we played.
    void SaveState();

    const std::string& GetId() const { return m_id; }
    size_t CountTracks() const { return m_tracks.size(); }
    COggStream* GetTrack(size_t index) const { return m_tracks[index].get(); }
    int GetIndex() const { return m_index; }
    float GetSavedPosition() const { return m_savedPosition; }

private:
    CMusicPlayer& m_player;
    std::string m_id;
    std::vector<std::unique_ptr<COggStream>> m_tracks;
    bool m_loop = false;
    bool m_shuffle = false;
    bool m_resume = true;
    int m_index = 0;
    float m_savedPosition = 0.0f;
};
