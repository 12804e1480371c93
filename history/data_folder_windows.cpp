// history/data_folder_windows.cpp
//
// The local application data folder of Windows. Paths are UTF-8 outside this
// file (SQLite opens UTF-8 names); the wide form is used only to reach the
// file system.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>

#include "history/data_folder.h"

namespace gavrel::history {
namespace {

std::string WideToUtf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

std::wstring Utf8ToWide(const std::string& utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), size);
  wide.pop_back();
  return wide;
}

}  // namespace

std::string DefaultHistoryPath() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || local[0] == L'\0') return {};
  return WideToUtf8(local) + "\\Gavrel\\history.sqlite3";
}

std::vector<std::string> HistoryFolderVariables() { return {"LOCALAPPDATA"}; }

std::string HistoryPathPattern() { return "%LOCALAPPDATA%\\Gavrel\\history.sqlite3"; }

bool MakeParentFolders(const std::string& path, std::string* error) {
  const std::filesystem::path parent = std::filesystem::path(Utf8ToWide(path)).parent_path();
  if (parent.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(parent, ec);
  if (ec && !std::filesystem::is_directory(parent)) {
    if (error != nullptr) *error = "cannot make the folder for " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace gavrel::history
