/*
 * Reads, writes and applies the user's proxy, pacing, time-out and history settings through
 * QSettings. LoadToolSettings starts from the struct's defaults and takes each stored value only
 * if it parses and lies in range, so a missing or bad key keeps its default. ApplyToolSettings
 * normalises the proxy before handing it to the fetch settings.
 */
#include "app/tool_settings.h"

#include <QRegularExpression>
#include <QSettings>

#include "app/widget_controls.h"

namespace gavrel {
namespace {

constexpr char kProxyKey[] = "network/proxy";
constexpr char kPauseKey[] = "network/pauseSeconds";
constexpr char kTimeoutKey[] = "network/timeoutSeconds";
constexpr char kHistoryKey[] = "history/record";

}  // namespace

bool IsValidProxy(const QString& text) {
  if (text.isEmpty()) return true;
  // Up to five port digits match, so "h:99999" passes the pattern and fails the range check; the
  // host excludes blanks, ':', '/' and '@'.
  static const QRegularExpression form(QStringLiteral("^(?:http://)?[^\\s:/@]+:(\\d{1,5})/?$"));
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return false;
  const int port = match.captured(1).toInt();
  return port >= 1 && port <= 65535;
}

ToolSettings LoadToolSettings(const QSettings& settings) {
  ToolSettings values;
  const QString proxy = settings.value(kProxyKey).toString().trimmed();
  if (IsValidProxy(proxy)) values.proxy = proxy;
  bool ok = false;
  const double pause = settings.value(kPauseKey).toDouble(&ok);
  if (ok && pause >= 0 && pause <= kMaxPauseSeconds) values.pauseSeconds = pause;
  const int timeout = settings.value(kTimeoutKey).toInt(&ok);
  if (ok && timeout >= 1 && timeout <= kMaxTimeoutSeconds) values.timeoutSeconds = timeout;
  const QVariant record = settings.value(kHistoryKey);
  // An INI file may give the bool back as the text "true" or "false"; any other value keeps the
  // default.
  if (record.typeId() == QMetaType::Bool ||
      record.toString() == QLatin1String("true") || record.toString() == QLatin1String("false")) {
    values.keepHistory = record.toBool();
  }
  return values;
}

void SaveToolSettings(QSettings& settings, const ToolSettings& values) {
  settings.setValue(kProxyKey, values.proxy);
  settings.setValue(kPauseKey, values.pauseSeconds);
  settings.setValue(kTimeoutKey, values.timeoutSeconds);
  settings.setValue(kHistoryKey, values.keepHistory);
  // Writes to storage now rather than at the object's next sync.
  settings.sync();
}

void ApplyToolSettings(const ToolSettings& values, FetchSettings& fetch) {
  QString proxy = values.proxy;
  if (proxy.startsWith(QLatin1String("http://"))) proxy.remove(0, 7);
  if (proxy.endsWith(QLatin1Char('/'))) proxy.chop(1);
  fetch.proxy = QStringToText(proxy);
  fetch.pacingSeconds = values.pauseSeconds;
  fetch.timeoutSeconds = values.timeoutSeconds;
}

}  // namespace gavrel
