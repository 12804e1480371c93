// history/data_folder.h
//
// Where the history lives on this system: the user's own data folder, the
// one the platform keeps for programs' data (one small file per platform:
// data_folder_posix.cpp, data_folder_windows.cpp).
// Example (Linux, XDG_DATA_HOME unset, HOME=/home/li):
//   DefaultHistoryPath() == "/home/li/.local/share/gavrel/history.sqlite3"
#pragma once

#include <string>
#include <vector>

namespace gavrel::history {

// The history file's path, UTF-8:
//  - Linux and other POSIX systems: $XDG_DATA_HOME/gavrel/history.sqlite3,
//    or $HOME/.local/share/gavrel/history.sqlite3 when XDG_DATA_HOME is
//    unset, empty or not an absolute path (as the XDG base directory rules
//    say);
//  - Windows: %LOCALAPPDATA%\Gavrel\history.sqlite3.
// "" when neither variable gives a folder. Creates nothing.
[[nodiscard]] std::string DefaultHistoryPath();

// The environment variables the history's folder is taken from, in the
// order they are tried: XDG_DATA_HOME and HOME on POSIX systems,
// LOCALAPPDATA on Windows; what a user must set when DefaultHistoryPath()
// is "".
[[nodiscard]] std::vector<std::string> HistoryFolderVariables();

// The history file's place written with the platform's variable:
// "$XDG_DATA_HOME/gavrel/history.sqlite3" on POSIX systems,
// "%LOCALAPPDATA%\Gavrel\history.sqlite3" on Windows.
[[nodiscard]] std::string HistoryPathPattern();

// Creates the folders above path that are missing. False (with why in
// *error when given) when one cannot be made.
[[nodiscard]] bool MakeParentFolders(const std::string& path, std::string* error = nullptr);

}  // namespace gavrel::history
