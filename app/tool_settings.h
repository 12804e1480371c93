// app/tool_settings.h
//
// What the user may set for every tool (the 设置 dialog): the HTTP proxy
// (HOST:PORT, as gavrel-cli's --proxy takes it, or http://HOST:PORT; empty
// for none), the pause between two requests to one host of a batch, and the
// time-out of each wait; and whether the window keeps its lookups in the
// history (on unless turned off). Kept with QSettings between sessions,
// under the keys "network/proxy", "network/pauseSeconds",
// "network/timeoutSeconds" and "history/record"; values out of range read
// as the defaults.
// Example: ApplyToolSettings(LoadToolSettings(settings), fetch);
//
// Threads: GUI thread.
#pragma once

#include <QString>

#include "lookups/fetch.h"

class QSettings;

namespace gavrel {

struct ToolSettings {
  QString proxy;              // "" for none
  double pauseSeconds = 5.0;  // 0 to kMaxPauseSeconds
  int timeoutSeconds = 30;    // 1 to kMaxTimeoutSeconds
  bool keepHistory = true;    // every lookup kept in the lookup history
  friend bool operator==(const ToolSettings&, const ToolSettings&) = default;
};

inline constexpr double kMaxPauseSeconds = 600;
inline constexpr int kMaxTimeoutSeconds = 300;

// Whether text is a proxy the engine can use: "" (none), HOST:PORT or
// http://HOST:PORT, with a port of 1 to 65535 and no blanks.
[[nodiscard]] bool IsValidProxy(const QString& text);

[[nodiscard]] ToolSettings LoadToolSettings(const QSettings& settings);
void SaveToolSettings(QSettings& settings, const ToolSettings& values);
// Puts the values into the fetch settings every tool runs with.
void ApplyToolSettings(const ToolSettings& values, FetchSettings& fetch);

}  // namespace gavrel
