#pragma once
// The user's and the machine's well-known folders, after the XDG base and user directories.

#include <string>

namespace brevlan {

// $HOME, else the home folder of the password database.
std::string homeFolder();

// One of the user's XDG user directories ("XDG_PICTURES_DIR" ...) as user-dirs.dirs in the
// user's configuration folder sets it, else the home folder's child `defaultName`. Empty when
// the user switched it off (set it to the home folder itself) or no home folder is known.
std::string xdgUserFolder(const std::string& key, const std::string& defaultName);

// The user's own application-data folder: $XDG_DATA_HOME, else ~/.local/share.
std::string userDataFolder();

// The data folder shared by all users: the first of $XDG_DATA_DIRS, else /usr/local/share.
std::string sharedDataFolder();

// The folder for temporary files: $TMPDIR when it holds an absolute path, else /tmp.
std::string tempFolder();

}  // namespace brevlan
