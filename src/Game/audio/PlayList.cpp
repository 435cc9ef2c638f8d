/*
 * Steps one playlist through its tracks by polling: Update does nothing while the player is busy,
 * and otherwise picks a track and hands its stream to the player. With m_resume set, the track at
 * m_index plays, from m_savedPosition if that is above 0; without it Advance moves on first.
 * SaveState sets both values, and a successful start clears them.
 */
#include "audio/PlayList.h"

#include "engine/PathAliases.h"
#include "engine/XmlValue.h"
#include "audio/MusicPlayer.h"

#include <cstdlib>
#include <ctime>
#include <tinyxml.h>

namespace
{
// Music fades in over this long whenever a track starts or resumes.
constexpr int kTrackFadeInMs = 300;
} // namespace

bool CPlayList::Parse(const TiXmlElement* element)
{
    const char* id = element->Attribute("id");
    m_id = id ? id : "";
    if (m_id.empty())
        return false;
    m_loop = IsTrueText(element->Attribute("loop"));
    m_shuffle = IsTrueText(element->Attribute("shuffle"));
    for (const TiXmlElement* e = element->FirstChildElement("track"); e; e = e->NextSiblingElement("track"))
    {
        const char* filePath = e->Attribute("filepath");
        if (!filePath)
            continue;
        std::unique_ptr<COggStream> track(new COggStream());
        track->Open(std::string("ROOT:") + filePath);
        if (track->IsOpen())
            m_tracks.push_back(std::move(track));
    }
    return true;
}

void CPlayList::Reset()
{
    m_savedPosition = 0.0f;
    m_index = 0;
    if (!m_shuffle)
        return;
    // The C library's generator, so music order never touches the game's.
    srand(static_cast<unsigned>(time(nullptr)));
    std::vector<std::unique_ptr<COggStream>> order;
    // Draws a random track, fills its gap with the last one and shrinks the list. From A B C with
    // k = 0, A moves to the new order and C B remain.
    while (!m_tracks.empty())
    {
        const size_t k = static_cast<size_t>(rand()) % m_tracks.size();
        order.push_back(std::move(m_tracks[k]));
        m_tracks[k] = std::move(m_tracks.back());
        m_tracks.pop_back();
    }
    m_tracks = std::move(order);
}

bool CPlayList::Advance()
{
    const int count = static_cast<int>(m_tracks.size());
    // Without loop m_index stops at count, so later calls keep returning false. With loop and 3
    // tracks, the step from 2 to 3 runs Reset and leaves index 0. An empty list gives false either
    // way.
    if (m_index >= -1 && m_index < count)
        ++m_index;
    if (m_loop && m_index >= count)
        Reset();
    return m_index >= 0 && m_index < count;
}

void CPlayList::Update()
{
    if (m_player.IsPlaying())
        return;
    if (m_resume || Advance())
    {
        if (m_savedPosition > 0.0f)
            ResumeTrack();
        else
            StartTrack();
    }
}

void CPlayList::StartTrack()
{
    if (m_index < 0 || m_index >= static_cast<int>(m_tracks.size()))
        return;
    m_player.StartFade(kTrackFadeInMs, true);
    m_player.PlayStream(m_tracks[m_index].get(), 0.0f);
    m_savedPosition = 0.0f;
    m_resume = false;
}

void CPlayList::ResumeTrack()
{
    if (m_index < 0 || m_index >= static_cast<int>(m_tracks.size()))
        return;
    m_player.PlayStream(m_tracks[m_index].get(), m_savedPosition);
    m_savedPosition = 0.0f;
    m_resume = false;
    m_player.StartFade(kTrackFadeInMs, true);
}

void CPlayList::SaveState()
{
    // A list left while silent has nothing to resume, so its next Update advances to the following
    // track.
    m_resume = m_player.IsPlaying();
    m_savedPosition = m_resume ? m_player.GetPlayPosition() : 0.0f;
}
