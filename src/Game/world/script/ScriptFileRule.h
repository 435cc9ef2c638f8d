#pragma once

#include <string>

// Whether a level may run or read the named script file: one of the game's
// data ("DATA:", or the data folder below "ROOT:"), or one in the level file's
// own folder, and never a way out of either (no ".." part, and no folder on
// the way that is a link leading elsewhere). Levels are
// downloaded and edited by players; the user folder (profiles, saves) and the
// rest of the machine stay out of their reach.
bool IsScriptFileAllowed(const std::string& levelFile, const std::string& name);

// Whether a name climbs out of the folder it is read from: a ".." part after
// any alias prefix, either slash separating parts. Every reader of a file a
// level names (its scripts, its trigger files and their includes) refuses
// such a name.
bool HasParentFolderPart(const std::string& name);
