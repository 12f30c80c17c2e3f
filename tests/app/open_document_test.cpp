// open_document_test.cpp
//
// Opening documents, folders and addresses for the author: a program that
// takes them shows nothing more; when none does, the author is told.
#include "app/open_document.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/globals.h"
#include "app/ui_texts.h"
#include "common/seam_test.h"
#include "platform/sys/shell.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Replaces the system's program launcher with a RecordingShell, so nothing is really opened: tests
// set its Result, then check its Calls and the dialogs shown.
class OpenDocumentTest : public test::SeamTest {
 protected:
  // The base class goes first. The language is loaded after the tables are created, because it
  // fills SL_UI_TEXTS.
  void SetUp() override {
    SeamTest::SetUp();
    CreateUITextTables();
    LoadLanguage(u"English"_s, *SL_UI_TEXTS);
    InstallShellLauncher(shell);
    // Opening for writing creates the file, so the document exists and a failure comes from the
    // shell's result alone.
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // Undoes SetUp in reverse order. A fresh recorder takes over, so later code cannot reach this
  // test's shell or start a real program.
  void TearDown() override {
    InstallShellLauncher(std::make_shared<RecordingShell>());
    FreeUITextTables();
    SeamTest::TearDown();
  }
  QString File() const { return tmp.filePath(u"report.rtf"_s); }
  QTemporaryDir tmp;
  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
};

TEST_F(OpenDocumentTest, WhatOpensSaysNothing) {
  EXPECT_TRUE(OpenDocumentOrOfferFolder(File()));
  EXPECT_TRUE(OpenFolderOrSay(tmp.path()));
  EXPECT_TRUE(OpenUrlOrSay(u"https://example.com/"_s));
  EXPECT_TRUE(dialogs->Shown().empty());
  // One launch for each of the three, and none of them asked anything.
  EXPECT_EQ(shell->Calls.size(), 3);
}

TEST_F(OpenDocumentTest, WhatNothingOpensIsToldWithItsName) {
  // With this result the launcher counts as having failed, so each function must return false.
  shell->Result = 31;
  // Holds the call to make, the message expected and the name that must appear in its text.
  struct TCase {
    const char* name;
    std::function<bool()> open;
    QString key;
    QString named;
  };
  const TCase cases[] = {
      {"document", [this] { return OpenDocumentOrOfferFolder(File()); }, u"IDS_NO_VIEWER_OPEN_FOLDER"_s,
       QDir::toNativeSeparators(File())},
      {"folder", [this] { return OpenFolderOrSay(tmp.path()); }, u"IDS_NO_PROGRAM_OPENS"_s,
       QDir::toNativeSeparators(tmp.path())},
      {"address", [] { return OpenUrlOrSay(u"mailto:support@example.com"_s); }, u"IDS_NO_PROGRAM_OPENS"_s,
       u"mailto:support@example.com"_s},
      // An address of a scheme that is never opened directly is refused, and said so.
      {"refused address", [] { return OpenUrlOrSay(u"file:///etc/passwd"_s); }, u"IDS_NO_PROGRAM_OPENS"_s,
       u"file:///etc/passwd"_s},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = dialogs->Shown().size();
    // The document message is a question, offering the folder, and is answered No here; the others
    // only inform and take Ok.
    dialogs->Expect(TDialogKind::MessageBox, c.key, c.key == u"IDS_NO_VIEWER_OPEN_FOLDER"_s ? No() : Ok());
    EXPECT_FALSE(c.open());
    // Exactly one more dialog per row: declining the offer must not lead to a second message.
    ASSERT_EQ(dialogs->Shown().size(), before + 1);
    EXPECT_TRUE(dialogs->Shown().back().request.text.contains(c.named))
        << dialogs->Shown().back().request.text.toStdString();
  }
}

// Yes to the offer opens the folder; a folder nothing opens is told as well.
TEST_F(OpenDocumentTest, TheOfferedFolderOpensOrIsToldMissing) {
  // The result applies to every launch, so after the document the offered folder fails as well.
  shell->Result = 31;
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_VIEWER_OPEN_FOLDER"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_PROGRAM_OPENS"_s, Ok());
  // Still false after a Yes, since neither the document nor its folder could be opened.
  EXPECT_FALSE(OpenDocumentOrOfferFolder(File()));
  ASSERT_EQ(shell->Calls.size(), 2);
  EXPECT_EQ(shell->Calls[0].target, File());
  // Compared as QDir objects, so a trailing slash or another spelling of the same path makes no
  // difference.
  EXPECT_EQ(QDir(shell->Calls[1].target), QDir(tmp.path()));
  EXPECT_TRUE(dialogs->AllConsumed());
}

}  // namespace
}  // namespace zeruzi
