#pragma once

#include <boost/filesystem/path.hpp>

// Where per-user files live on Linux: the local application-data folder is
// $XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute (as the
// XDG base-directory rules say). The save folder is the maker's folder, then
// the title's folder below it. The crash handler builds the same path on its
// own, so these only read the environment and never allocate through the game.

constexpr const char* kMakerFolderName = "Ostrelwick";
constexpr const char* kTitleFolderName = "Krelvane";

// Empty when neither $XDG_DATA_HOME nor $HOME gives an absolute folder.
boost::filesystem::path GetLocalAppDataFolder();
// The local application-data folder, then the maker and the title; empty when
// the first is unknown.
boost::filesystem::path GetSaveFolder();
// Creates the local application-data folder when missing, then the maker and
// title folders in turn; existing folders are fine. Stops at the first step
// that fails and returns false (logged).
bool CreateSaveFolderOnDisk();
// True when a file can be made in the folder now: it exists and takes a new
// file (read-only folders and file systems do not). The probe file is
// removed again. False for an empty path.
bool CanWriteFolder(const boost::filesystem::path& folder);
