// history/data_folder_posix.cpp
//
// The XDG data folder of Linux and other POSIX systems.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "history/data_folder.h"

namespace gavrel::history {

std::string DefaultHistoryPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Checking only the first character turns both an empty value (first byte '\0') and a relative
  // path away, so either falls through to HOME.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/gavrel/history.sqlite3";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/share/gavrel/history.sqlite3";
  }
  return {};
}

std::vector<std::string> HistoryFolderVariables() { return {"XDG_DATA_HOME", "HOME"}; }

std::string HistoryPathPattern() { return "$XDG_DATA_HOME/gavrel/history.sqlite3"; }

bool MakeParentFolders(const std::string& path, std::string* error) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent, so there is nothing to create.
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  // An error counts only if the folder is still missing afterwards, for example when another run
  // made it at the same moment.
  if (ec && !std::filesystem::is_directory(parent)) {
    if (error != nullptr) *error = "cannot make the folder " + parent.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace gavrel::history
