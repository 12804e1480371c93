// app/qt_translations.h
//
// Qt's own texts in Chinese: the edit boxes' context menu (撤销, 复制,
// 粘贴, ...), the standard buttons (确定, 取消) and the file dialogs, from
// Qt's translation catalogue qtbase_zh_CN (Debian's qt6-translations-l10n),
// with the context menu's words of our own where the catalogue's differ.
// The window's own texts are Chinese in the sources already, so the
// catalogue is loaded whatever the system's language is.
// Example: LoadQtTranslations(app);  // after QApplication is made
//
// Threads: GUI thread, once, before the window is made.
#pragma once

class QCoreApplication;

namespace gavrel {

// Installs the catalogue on app (the translator is owned by app). Looks in
// Qt's translations folder, then in a "translations" folder beside the
// program (where a Windows build puts it). Then installs, found or not, the
// edit boxes' context menu words of our own (撤销, 重做, 剪切, 复制, 粘贴,
// 删除, 全选), which win over the catalogue's (its 撤消). False when the
// catalogue was found in neither folder: Qt's other texts then stay
// English.
bool LoadQtTranslations(QCoreApplication& app);

}  // namespace gavrel
