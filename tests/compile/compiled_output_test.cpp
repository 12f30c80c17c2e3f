// compiled_output_test.cpp
#include "compile/compiled_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ini_helpers.h"
#include "app/plini.h"
#include "common/chm_viewers.h"
#include "platform/sys/shell.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// The tests follow a compiled file from its expected path, through the check that it exists, to
// the request that opens it. Nothing is really launched: a RecordingShell installed as the shell
// launcher keeps each request in Calls, and the message boxes are answered by expectations queued
// on dialogs beforehand. Touch creates the files, so a test decides which outputs count as
// compiled. The output name set in SetUp is part of the paths, so it has to be in place before
// they are asked for.
class CompiledOutputTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Atlas"_s), false));
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Atlas"_s);
    // The fixture keeps its own reference so that tests can read Calls while the launcher is in
    // use.
    shell = std::make_shared<RecordingShell>();
    InstallShellLauncher(shell);
  }
  void TearDown() override {
    // The launcher is shared by the whole process, so it is reset here; otherwise the next test
    // would start with this test's recorder.
    InstallShellLauncher(nullptr);
    StoreTest::TearDown();
  }
  // Creates the folders as well, as no compile has made them. The ASSERT leaves only this helper
  // when it fails; the calling test runs on with the failure recorded.
  static void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  std::shared_ptr<RecordingShell> shell;
  // No CHM viewer installed: compiled help opens through the desktop's program.
  TChmViewersOnPath noViewer{QStringList{}};
};

TEST_F(CompiledOutputTest, MissingFilesAreSaidAndNothingOpens) {
  struct Case { TCompiledOutput output; const char* key; };
  const Case cases[] = {
      {TCompiledOutput::HtmlHelp, "IDS_MSG_COMPILED_FILE_NOT_FOUND"},
      {TCompiledOutput::Website, "IDS_MSG_COMPILED_FILE_NOT_FOUND"},
      {TCompiledOutput::RtfDocument, "IDS_MSG_DOCUMENT_FILE_NOT_FOUND"},
      {TCompiledOutput::PdfDocument, "IDS_MSG_DOCUMENT_FILE_NOT_FOUND"},
      {TCompiledOutput::PrintableDocument, "IDS_MSG_DOCUMENT_FILE_NOT_FOUND"},
      {TCompiledOutput::WxWidgets, "IDS_MSG_COMPILED_FILE_NOT_FOUND"},
      {TCompiledOutput::PocketPC, "IDS_MSG_COMPILED_FILE_NOT_FOUND"},
  };
  for (const Case& c : cases) {
    TDialogAnswer ok;
    ok.result = mrOk;
    // Queued before the call, because the message box is answered while DisplayCompiledOutput is
    // still running.
    dialogs->Expect(TDialogKind::MessageBox, QLatin1String(c.key), ok);
    EXPECT_FALSE(DisplayCompiledOutput(*module, c.output));
  }
  // Neither the shell nor the list of available outputs may have been reached by the failed
  // attempts above.
  EXPECT_TRUE(shell->Calls.isEmpty());
  EXPECT_TRUE(AvailableCompiledOutputs(*module).isEmpty());
}

TEST_F(CompiledOutputTest, ExistingFilesOpenThroughTheShell) {
  const QString chm = CompiledOutputFile(*module, TCompiledOutput::HtmlHelp);
  EXPECT_EQ(chm, plIni.CurrentProjectDataPath + u"HtmlHelp/Atlas.chm"_s);
  Touch(chm);
  Touch(CompiledOutputFile(*module, TCompiledOutput::RtfDocument));
  // QList compares in order, so this also fixes that HTML Help is listed before the RTF document.
  EXPECT_EQ(AvailableCompiledOutputs(*module),
            (QList<TCompiledOutput>{TCompiledOutput::HtmlHelp, TCompiledOutput::RtfDocument}));
  EXPECT_TRUE(DisplayCompiledOutput(*module, TCompiledOutput::HtmlHelp));
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_EQ(shell->Calls[0].target, chm);

  // The error log: missing, then present.
  TDialogAnswer ok;
  ok.result = mrOk;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_ERROR_LOG_NOT_FOUND"_s, ok);
  EXPECT_FALSE(ShowErrorLog(*module, false));
  Touch(ErrorLogFile(*module, false));
  EXPECT_TRUE(ShowErrorLog(*module, false));
  EXPECT_EQ(shell->Calls.last().target, ErrorLogFile(*module, false));

  // An output name with a dot: the compilers write "<name up to the dot>.err".
  const QString named = module->GetProjectProperty(ProjectProp::OutputFileName);
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide.v2"_s);
  EXPECT_EQ(QFileInfo(ErrorLogFile(*module, true)).fileName(), u"Guide.err"_s);
  EXPECT_EQ(QFileInfo(ErrorLogFile(*module, false)).fileName(), u"Guide.err"_s);
  // Puts back the name that was saved before the change.
  module->SetProjectProperty(ProjectProp::OutputFileName, named);
}

// A desktop without a program for the file: the launcher answers "no
// association" for files and opens folders.
class NoViewerShell : public RecordingShell {
 public:
  // Records the request first, then gives its own answer. The folder check looks at the real disk,
  // so the folder must exist, which Touch sees to.
  int OpenDocument(const QString& fileOrUrl) override {
    RecordingShell::OpenDocument(fileOrUrl);
    return QFileInfo(fileOrUrl).isDir() ? 42 : 31;
  }
};

TEST_F(CompiledOutputTest, WithNoViewerTheAuthorIsToldAndOfferedTheFolder) {
  // Inside this test the local name hides the fixture's noViewer member, which still exists and
  // still describes a system without a CHM viewer.
  auto noViewer = std::make_shared<NoViewerShell>();
  InstallShellLauncher(noViewer);
  const QString chm = CompiledOutputFile(*module, TCompiledOutput::HtmlHelp);
  const QString pocket = CompiledOutputFile(*module, TCompiledOutput::PocketPC);
  Touch(chm);
  Touch(pocket);
  TDialogAnswer yes, no;
  yes.result = mrYes;
  no.result = mrNo;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_VIEWER_OPEN_FOLDER"_s, yes);
  // Returns false even though the folder opens, because the document itself was not shown. The two
  // calls are the file, tried first, and then its folder.
  EXPECT_FALSE(DisplayCompiledOutput(*module, TCompiledOutput::HtmlHelp));
  ASSERT_EQ(noViewer->Calls.size(), 2);
  EXPECT_EQ(noViewer->Calls[0].target, chm);
  EXPECT_EQ(noViewer->Calls[1].target, QFileInfo(chm).absolutePath());
  // No: nothing further opens.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_VIEWER_OPEN_FOLDER"_s, no);
  EXPECT_FALSE(DisplayCompiledOutput(*module, TCompiledOutput::PocketPC));
  // The count goes on from the two calls above, so one more means that the file was tried and the
  // folder left alone.
  ASSERT_EQ(noViewer->Calls.size(), 3);
  EXPECT_EQ(noViewer->Calls[2].target, pocket);
  InstallShellLauncher(shell);
}

TEST_F(CompiledOutputTest, WxWidgetsBookOpensInItsViewer) {
  const QString book = CompiledOutputFile(*module, TCompiledOutput::WxWidgets);
  Touch(book);
  TDialogAnswer ok;
  ok.result = mrOk;
  // With no viewer set in the INI file, the missing viewer is reported although the book exists.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_WXWIDGETS_HELP_VIEWER_MISSING"_s, ok);
  EXPECT_FALSE(DisplayCompiledOutput(*module, TCompiledOutput::WxWidgets));
  const QString viewer = tmp.path() + u"/HelpView"_s;
  Touch(viewer);
  // The second attempt succeeds without any reload, so the setting has to be looked up when the
  // book is opened.
  IniWriteString(plIni.IniFile, u"IDE"_s, u"wxWidgetsHelpViewer"_s, viewer);
  EXPECT_TRUE(DisplayCompiledOutput(*module, TCompiledOutput::WxWidgets));
  // A single call shows that the first attempt never got to the shell. The book is passed as an
  // argument to the viewer and is not itself the thing opened.
  ASSERT_EQ(shell->Calls.size(), 1);
  EXPECT_TRUE(shell->Calls[0].viewer);
  EXPECT_EQ(shell->Calls[0].args, QStringList{book});
}

}  // namespace
