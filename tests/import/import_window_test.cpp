// import_window_test.cpp
//
// File > Import > .HM File in the real main window on the demo project, used
// as a person would: the dialog's own checks, the file chosen through the
// open dialog, the project changed and the report opened.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "common/demo_window_test.h"
#include "import/tq_import_list.h"
#include "platform/sys/shell.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

class ImportWindowTest : public DemoWindowTest {};

TEST_F(ImportWindowTest, MapFileImportChangesTheProjectAndOpensItsReport) {
  Open();
  const QString cs = Scalar(u"select ContextString from Topics where PageType = 'T' and ContextString <> '' "
                            "order by ID"_s).toString();
  ASSERT_FALSE(cs.isEmpty());
  const QString map = tmp.path() + u"/app.hm"_s;
  {
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#define " + cs.toUtf8() + " 0x7A69\r\n#define NoSuchPage 0x7A6A\r\n");
  }
  auto* shell = dynamic_cast<RecordingShell*>(&ShellLauncher());
  ASSERT_NE(shell, nullptr);
  shell->Calls.clear();

  dialogs->Expect(TDialogKind::PlainMessage, u"Please choose a .hm file."_s, Ok());
  dialogs->Expect(TDialogKind::PlainMessage, u"The .hm file you entered, could not be found."_s, Ok());
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, Path(map));
  dialogs->ExpectForm(u"frmImportList"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmImportList&>(d);
    EXPECT_EQ(form.windowTitle(), u".HM Import"_s);
    Shot(&form, "hm-import");
    Click(form, "btnOK");
    form.fldFile->setText(tmp.path() + u"/none.hm"_s);
    Click(form, "btnOK");
    Click(form, "fldFileButton");
    EXPECT_EQ(form.fldFile->text(), map);
    Click(form, "btnOK");
    return form.result();
  });
  Item("mnuImportHM")->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());

  EXPECT_EQ(Scalar(u"select HelpID from Topics where ContextString = ?"_s, {cs}).toInt(), 0x7A69);
  const QString report = QFileInfo(project).absolutePath() + u"/Misc/HM File Import Results.txt"_s;
  QFile f(report);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.startsWith(u"Reading in : "_s + map)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"NOT FOUND: Neither ContextString [NoSuchPage] nor HelpID [31338]"_s)) << text.toStdString();
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls.first().target, report);
}

}  // namespace
}  // namespace zeruzi::test
