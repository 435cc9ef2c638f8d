#pragma once

#include <string>

class CEntity;

// The HUD lists that level scripts write to beyond what the world's step
// uses (IWorldHud): the announcement list and the removal of edge pointers.
// Main thread only.
class IScriptHud
{
public:
    virtual ~IScriptHud() = default;
    // A new line of "AnnouncementList" (line breaks allowed); false when the
    // list is missing or refused it.
    virtual bool AddAnnouncement(const std::string& text) = 0;
    // The entity's pointer of that kind leaves the pointer pane.
    virtual void RemovePointerNotice(CEntity* entity, int kind) = 0;
};
