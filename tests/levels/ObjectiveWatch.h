#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGameWorld;
class CScriptedPlayer;

// Whether the words of one objective are done, judged from the world's own
// state (a point held, a hive counted destroyed): the judge may know what
// the player's hands must not, the level's ids and places.
struct ObjectiveCheck
{
    // The objective's id, as the level script adds it.
    std::string id;
    std::function<bool(CScriptedPlayer&)> done;
};

// Registers the checks of a level's objectives, the level named as its
// script's path under levels/ ("missions/mission0.lua"); used from a static
// in the level's plan file. Returns true so it can initialise that static.
bool RegisterObjectiveChecks(const std::string& level, std::vector<ObjectiveCheck> checks);

// The objectives of a level as they are played: a line must tick once its
// words are done, not before, and a level must not be won while a line is
// still open. Look after every step of play; Faults at the end.
class CObjectiveWatch
{
public:
    CObjectiveWatch(CGameWorld& world, CScriptedPlayer& player, std::vector<ObjectiveCheck> checks);

    // The watch of the level's registered checks; null when it has none.
    static std::unique_ptr<CObjectiveWatch> For(const std::string& level, CGameWorld& world,
                                                CScriptedPlayer& player);

    void Look();
    // One line per fault: a line ticked while its words were not done, words
    // done for longer than the script's grace while the line stayed open,
    // and, when the level was won, every line still open at its end (but an
    // optional one) and every checked line never shown.
    std::vector<std::string> Faults(bool won) const;

private:
    struct Watched
    {
        ObjectiveCheck check;
        int tickedAt = -1;
        bool doneWhenTicked = false;
        // The start of the current stretch in which the words are done.
        int doneSince = -1;
        // The longest such stretch with the line open.
        int longestOpenMs = 0;
    };

    CGameWorld& m_world;
    CScriptedPlayer& m_player;
    std::vector<Watched> m_watched;
};
