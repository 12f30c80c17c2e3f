// tq_referenced_pages_test.cpp
#include "import/tq_referenced_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "import/tq_dm2.h"
#include "import_fixture.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Refreshes the rows project A holds for pages that live in project B, and reads those pages
// directly for a compile. Build writes B's pages first, because A's referencing rows need their
// ids, then opens A and registers B. The tests then change B's file, the preference or the
// translation files, run the refresh, and compare A's rows with B's values or with the copy stored
// before.
class ReferencedRefreshTest : public ImportTest {
 protected:
  // B has two pages; A references both and one popup of B.
  void Build() {
    // AddPage makes a topic unless its last argument is false, as for the popup below;
    // AddReferencing follows the same rule.
    bOne = AddPage(b, u"B one"_s, "content one");
    bTwo = AddPage(b, u"B two"_s, "content two");
    bPopup = AddPage(b, u"B popup"_s, "popup content", false);
    OpenA();
    registerId = Register(b);
    aOne = AddReferencing(registerId, bOne);
    aTwo = AddReferencing(registerId, bTwo);
    aPopup = AddReferencing(registerId, bPopup, false);
  }
  void Reopen() {
    // A failed ASSERT_TRUE returns from this helper alone, so the calling test carries on after
    // it.
    ASSERT_TRUE(module->CloseProjectDatabase());
    OpenA();
  }
  QVariant Topic(int id, const QString& field) { return LocalField(u"Topics"_s, id, field); }

  // The b ids belong to rows in B and the a ids to the matching rows in A. Zero means Build has
  // not run, which the translation test relies on.
  int bOne = 0, bTwo = 0, bPopup = 0, registerId = 0, aOne = 0, aTwo = 0, aPopup = 0;
};

TEST_F(ReferencedRefreshTest, CopiesTitlesAndContentAndCountsTheRegister) {
  Build();
  InitialiseReferencedProjects(*module, *second);
  EXPECT_EQ(Topic(aOne, u"Title"_s).toString(), u"B one"_s);
  EXPECT_EQ(Topic(aOne, u"RV"_s).toByteArray(), QByteArray("content one"));
  EXPECT_EQ(Topic(aOne, u"ImageIndex"_s).toInt(), kReferencedTopicImage);
  EXPECT_EQ(Topic(aTwo, u"Title"_s).toString(), u"B two"_s);
  EXPECT_EQ(LocalField(u"Popups"_s, aPopup, u"Title"_s).toString(), u"B popup"_s);
  EXPECT_EQ(LocalField(u"Popups"_s, aPopup, u"ImageIndex"_s).toInt(), kReferencedPopupImage);
  // Build references two topics and one popup, and the refresh itself writes these counts to the
  // register row.
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, registerId, u"UsedTopics"_s).toInt(), 2);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, registerId, u"UsedPopups"_s).toInt(), 1);
}

TEST_F(ReferencedRefreshTest, ChangedPageComesBackAndARemovedOneIsMarkedNotAvailable) {
  Build();
  InitialiseReferencedProjects(*module, *second);
  // Both edits go straight into B's file, so A still holds the copies from the first refresh until
  // the second one runs.
  Run(b, u"UPDATE Topics SET Title = 'B one, revised', RV = ? WHERE ID = ?"_s, {QByteArray("new content"), bOne});
  Run(b, u"DELETE FROM Topics WHERE ID = ?"_s, {bTwo});
  Reopen();
  InitialiseReferencedProjects(*module, *second);
  EXPECT_EQ(Topic(aOne, u"Title"_s).toString(), u"B one, revised"_s);
  EXPECT_EQ(Topic(aOne, u"RV"_s).toByteArray(), QByteArray("new content"));
  // The removed page keeps the copy it had, so compiles still have something to show.
  EXPECT_EQ(Topic(aTwo, u"ImageIndex"_s).toInt(), kReferencedMissingImage);
  EXPECT_EQ(Topic(aTwo, u"Title"_s).toString(), u"B two"_s);
  EXPECT_EQ(Topic(aTwo, u"RV"_s).toByteArray(), QByteArray("content two"));
}

TEST_F(ReferencedRefreshTest, PageOfAProjectThatDidNotOpenIsLeftAsItWas) {
  Build();
  // The register row still names the path, so the project is known but cannot be opened.
  QFile::remove(b);
  dialogs->Expect(TDialogKind::PlainMessage, u"was not found"_s, Ok());
  InitialiseReferencedProjects(*module, *second);
  EXPECT_EQ(Topic(aOne, u"Title"_s).toString(), u"stored copy"_s);
  // A project that did not open says nothing about its pages, so the row keeps its image index and
  // is not marked as missing.
  EXPECT_EQ(Topic(aOne, u"ImageIndex"_s).toInt(), 1);
}

TEST_F(ReferencedRefreshTest, PreferenceOffOpensTheProjectsButCopiesNothing) {
  Build();
  WriteRefreshReferencedPagesWhenProjectOpens(false);
  InitialiseReferencedProjects(*module, *second);
  // The slot is still filled: the preference stops the copying and counting, not the opening.
  EXPECT_EQ(I_REFERENCED_PROJECT_IDS[0], registerId);
  EXPECT_EQ(Topic(aOne, u"Title"_s).toString(), u"stored copy"_s);
  EXPECT_EQ(LocalField(u"ProjectRegister"_s, registerId, u"UsedTopics"_s).toInt(), 0);
  // Switches the setting back on for whatever runs next, and checks that the reader returns what
  // was written.
  WriteRefreshReferencedPagesWhenProjectOpens(true);
  EXPECT_TRUE(ReadRefreshReferencedPagesWhenProjectOpens());
}

TEST_F(ReferencedRefreshTest, CompileReadsTheCurrentPageThroughTheSlotOrFallsBack) {
  Build();
  // The slots are opened without a refresh, so A still has its old copies and the values below
  // must come from B itself.
  ASSERT_TRUE(second->OpenReferencedProjects());
  EXPECT_EQ(CurrentReferencedValue(*second, registerId, bOne, true, u"RV"_s).toByteArray(), QByteArray("content one"));
  EXPECT_EQ(CurrentReferencedValue(*second, registerId, bPopup, false, u"Title"_s).toString(), u"B popup"_s);
  // An unknown page and an unregistered project both give an invalid QVariant, which a caller can
  // tell apart from an empty value.
  EXPECT_FALSE(CurrentReferencedValue(*second, registerId, 9999, true, u"RV"_s).isValid());
  EXPECT_FALSE(CurrentReferencedValue(*second, registerId + 1, bOne, true, u"RV"_s).isValid());
}

// A translation of B for German and one of A whose row references B's page.
TEST_F(ReferencedRefreshTest, TranslatedReferencedRowsFollowTheirSourceOnlyWhenTheOptionIsOn) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option);
    const QString trB = Tdm2::ReferencedTranslationPath(b, u"B"_s, u"German"_s);
    QDir().mkpath(QFileInfo(trB).absolutePath());
    // QFile::copy does not overwrite, so the second pass has to delete the first pass's file
    // before copying the template again.
    QFile::remove(trB);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, trB));
    const QString trA = tmp.path() + u"/A/[A] German.mdb"_s;
    QFile::remove(trA);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR) + u"/Templates/TrMaster.mdb"_s, trA));
    // Built in the first pass only; both passes use the same projects and ids, while the
    // translation files are made anew.
    if (!bOne) Build();
    Run(trB, u"INSERT INTO TranslatedTopics (ID, TrLanguage, TranslatedTitle, RVTranslation, StatusIndex, "
             "ReferencedProject, ReferencedID) VALUES (?, 'German', 'Eins', ?, 1, 0, 0)"_s,
        {bOne, QByteArray("eins")});
    // This row is keyed by A's own id and points to B's page through ReferencedProject and
    // ReferencedID. The row in B's translation has 0 in both because the page is its own.
    Run(trA, u"INSERT INTO TranslatedTopics (ID, TrLanguage, TranslatedTitle, StatusIndex, ReferencedProject, "
             "ReferencedID) VALUES (?, 'German', 'alt', 0, ?, ?)"_s,
        {aOne, registerId, bOne});
    ASSERT_TRUE(second->OpenReferencedProjects());
    ASSERT_TRUE(module->OpenTranslationDatabase(trA));
    module->dsTrT->Parameters().ParamByName(u"X"_s).SetValue(u"German"_s);
    module->dsTrT->Open();
    BO_REFRESH_TRANSLATED_ON_LOAD = option;
    UpdateReferencedPagesInTranslationLanguage(*module, *second, u"German"_s);
    ASSERT_TRUE(module->dsTrT->Locate(u"ID"_s, aOne));
    EXPECT_EQ(module->dsTrT->FieldByName(u"TranslatedTitle"_s).AsString(), option ? u"Eins"_s : u"alt"_s);
    // The source row has status 1 but the updated row gets 10, so the status is set by the update
    // and not copied with the title.
    EXPECT_EQ(module->dsTrT->FieldByName(u"StatusIndex"_s).AsInteger(), option ? 10 : 0);
    module->dsTrT->Close();
    module->dbTr->Close();
    // The update must not leave B's translation connected, since the next pass deletes and
    // replaces that file.
    EXPECT_FALSE(second->dbRTr[0]->Connected());
  }
}

}  // namespace
}  // namespace zeruzi::test
