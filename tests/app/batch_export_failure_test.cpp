// An .xlsx export that cannot be written, on the batch page and from the
// history's table: the status line (and the export's answer) says why in
// Chinese, in the system's reason, and nothing is left under the target's
// name or beside it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

#include "app/batch_export.h"
#include "app/batch_page.h"
#include "app/status_line.h"
#include "window_fixture.h"

using namespace gavrel;
using namespace gavrel::testing;

namespace {

// A target the export cannot write, made in dir; the reason it is refused.
struct Case {
  const char* name;
  const char* target;  // relative to the case's folder
  std::function<void(const QDir&)> prepare;
  const char* reason;
};

void WriteFile(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("not a folder");
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"a folder that is a file", "文件/批量.xlsx",
       [](const QDir& dir) { WriteFile(dir.filePath(QStringLiteral("文件"))); },
       "路径中有一段不是目录"},
      {"a missing folder", "没有/批量.xlsx", [](const QDir&) {}, "没有那个文件或目录"},
      {"a target that is a folder", "批量.xlsx",
       [](const QDir& dir) {
         QVERIFY(dir.mkpath(QStringLiteral("批量.xlsx/里面")));
       },
       "这是一个目录"},
  };
  return cases;
}

// Only what prepare made is in dir: no part file, no broken workbook.
void CheckNothingLeft(const QDir& dir, const QString& target) {
  const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  for (const QString& name : left) {
    QVERIFY2(!name.endsWith(QStringLiteral(".part")), qPrintable(name));
  }
  QVERIFY2(!QFileInfo(target).isFile(), qPrintable(target));
}

}  // namespace

class BatchExportFailureTest final : public WindowTest {
  Q_OBJECT

 private slots:
  void batchPageSaysWhyInChinese() {
    BatchPage* page = window_->batchPage();
    QVERIFY(page != nullptr);
    window_->tabs()->setCurrentWidget(page);
    for (const Case& c : Cases()) {
      QTemporaryDir temp;
      QVERIFY(temp.isValid());
      const QDir dir(temp.path());
      c.prepare(dir);
      const QString target = dir.filePath(QString::fromUtf8(c.target));
      const ExportResult done = page->ExportTo(target);
      const QString want = QStringLiteral("无法写入文件 %1：%2").arg(target, QString::fromUtf8(c.reason));
      QVERIFY2(!done.ok, c.name);
      QVERIFY2(done.error == want, qPrintable(QString::fromUtf8(c.name) + ": " + done.error));
      QCOMPARE(TextOf(*window_, "透明标签19"), want);
      QCOMPARE(Control<StatusLine>(*window_, "透明标签19")->kind(), StatusKind::kError);
      CheckNothingLeft(dir, target);
    }
  }

  void historyExportSaysWhyInChinese() {
    const QStringList headers = {QStringLiteral("查询时间"), QStringLiteral("输入")};
    for (const Case& c : Cases()) {
      QTemporaryDir temp;
      QVERIFY(temp.isValid());
      const QDir dir(temp.path());
      c.prepare(dir);
      const QString target = dir.filePath(QString::fromUtf8(c.target));
      const ExportResult done = ExportHistoryRecords(target, headers, {}, {});
      QVERIFY2(!done.ok, c.name);
      QCOMPARE(done.error,
               QStringLiteral("无法写入文件 %1：%2").arg(target, QString::fromUtf8(c.reason)));
      CheckNothingLeft(dir, target);
    }
  }
};

QTEST_MAIN(BatchExportFailureTest)
#include "batch_export_failure_test.moc"
