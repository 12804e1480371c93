// The program: reads its command line, then opens the window and runs its
// message loop. At start-up it reads the user's settings (proxy, pause,
// time-out: tool_settings.h); nothing is saved at the end.
// --help and --version are answered before Qt starts, so they work without
// a display; --self-check starts Qt, makes the window without showing it,
// says what it found and exits.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QSettings>
#include <QStyle>

#include "app/main_window.h"
#include "app/program_arguments.h"
#include "app/qt_translations.h"
#include "app/tool_settings.h"
#include "version/version.h"

namespace {

// Where windows are drawn by X11 or Wayland, Qt needs DISPLAY or
// WAYLAND_DISPLAY to reach the display server. Windows and macOS have no
// such variables, so there the check is left to Qt.
#if (defined(__linux__) && !defined(__ANDROID__)) || defined(__FreeBSD__) || \
    defined(__NetBSD__) || defined(__OpenBSD__) || defined(__DragonFly__)
constexpr bool kDisplayComesFromEnvironment = true;
#else
constexpr bool kDisplayComesFromEnvironment = false;
#endif

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt aborts with a terse "could not connect to display" when there is no
// display; say plainly what is missing instead, before Qt tries. A platform
// plugin other than X11's or Wayland's (offscreen, vnc) needs no display.
bool HasDisplay() {
  if (!kDisplayComesFromEnvironment) return true;
  if (IsSet("QT_QPA_PLATFORM")) {
    const std::string_view platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform.starts_with("xcb") && !platform.starts_with("wayland")) return true;
  }
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

// Writes the whole text to the stream; 0 when it all got out, else 1 with a
// message on standard error (stdout closed, disk full).
int Print(const std::string& text, std::FILE* stream, gavrel::Language language) {
  const bool written = std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
  if (written) return 0;
  std::fputs(std::string(gavrel::ProgramWords(language, gavrel::ProgramText::kCannotWrite)).c_str(),
             stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const gavrel::Language language = gavrel::UserLanguage();
  const gavrel::ProgramArguments asked = gavrel::ReadProgramArguments(args);
  switch (asked.action) {
    case gavrel::ProgramAction::PrintHelp:
      return Print(gavrel::HelpText(language), stdout, language);
    case gavrel::ProgramAction::PrintVersion:
      return Print(gavrel::VersionText(), stdout, language);
    case gavrel::ProgramAction::UsageError:
      Print(gavrel::UsageErrorText(asked.bad_argument, language), stderr, language);
      return 2;
    case gavrel::ProgramAction::OpenWindow:
    case gavrel::ProgramAction::SelfCheck:
      break;
  }

  if (!HasDisplay()) {
    std::fputs(std::string(gavrel::ProgramWords(language, gavrel::ProgramText::kNoDisplay)).c_str(),
               stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Gavrel"));
  QApplication::setOrganizationName(QStringLiteral("Gavrel"));
  QApplication::setApplicationVersion(QString::fromLatin1(gavrel::kVersion));
  // Lets Wayland compositors match the window to its desktop entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(gavrel::kApplicationId));
  const bool translated = gavrel::LoadQtTranslations(app);

  gavrel::MainWindow window;
  if (asked.action == gavrel::ProgramAction::SelfCheck) {
    const std::string text = gavrel::SelfCheckText(
        QGuiApplication::platformName().toStdString(),
        QApplication::style() != nullptr ? QApplication::style()->name().toStdString() : "",
        translated);
    const int written = Print(text, stdout, language);
    return written != 0 ? written : (translated ? 0 : 1);
  }
  {
    const QSettings settings;
    window.UseToolSettings(gavrel::LoadToolSettings(settings));
  }
  window.show();
  return QApplication::exec();
}
