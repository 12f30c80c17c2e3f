// style_cascade_test.cpp
//
// The Style Gallery command over a template project: a changed master style
// is carried into the page shown and into every stored page and popup, a page
// whose stored body cannot be read is left exactly as stored, restore points
// follow the cascade's switch, a cancelled cascade rewrites nothing, and a
// gallery without changes does nothing at all.
#include "pages/style_cascade.h"

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/page_editor_core.h"
#include "pages/restore_points.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "store/property_indexes.h"
#include "store/store_fixture.h"

#include <QBuffer>
#include <QDir>

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

// Builds a small project with two readable topics, one unreadable topic and one popup, loads topic
// 1 into the editors and sets up a cascade around it. The tests then replace single hooks to play
// the user's part and compare the stored fields before and after.
class StyleCascadeTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    RegisterPageControlClasses();
    path = MakeProject(u"Cascade"_s);
    // The two default rows alone; the styles below are this test's.
    Exec(path, u"DELETE FROM Styles WHERE StyleID <> 0"_s);
    // Font, size, colour and bold match what StyledPage puts into its pages. The cascade has to
    // recognise the pages' style as this one, so the two must be changed together.
    Exec(path, u"INSERT INTO Styles (StyleID, StyleType, StyleName, DefaultStyle, FontName, Size, Color, BackColor, "
               "StyleBold) VALUES (17, 0, 'Emphasis', 0, 'Verdana', 12, 255, 536870911, 1)"_s);
    const QByteArray page = StyledPage(u"styled text"_s);
    zdb::TADOConnection db(nullptr, u"cascade"_s);
    db.Open(path);
    // Both regions of topics 1 and 2 get the same body, so a cascade that forgot the non-scrolling
    // region would be noticed.
    for (int id : {1, 2})
      db.Execute(u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject, ContextString, RV, RVNonscroll) "
                 "VALUES (?, ?, 'T', 0, ?, ?, ?)"_s,
                 {id, u"Page %1"_s.arg(id), u"P%1"_s.arg(id), page, page});
    // Topic 3 carries bytes that cannot be read as a page; they have to come through each run
    // unchanged.
    db.Execute(u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject, RV) VALUES (3, 'Broken', 'T', 0, ?)"_s,
               {damaged});
    db.Execute(u"INSERT INTO Popups (ID, Title, ContextString, RV) VALUES (1, 'Pop', 'Pop', ?)"_s, {page});
    db.Close();
    ASSERT_TRUE(module->OpenProjectDatabase(path, false));
    // The master styles are built from the module's style data set, which is why the project is
    // opened first.
    BuildMasterStyles(*module->dsStyles, master);
    // Program-wide globals, set again for each test so that a topic loaded by an earlier one has
    // no influence on LoadTopic below.
    BO_VTC_READY = true;
    I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
    // The editors are put into the window before the core is made from it, and the core gets its
    // master styles before it loads a page.
    window.rvNonscroll = &rvNonscroll;
    window.rvScroll = &rvScroll;
    core = std::make_unique<TPageEditorCore>(*module, window);
    core->MasterStyles = &master.rvsMaster;
    core->LoadTopic(TPageNode{1, u"Page 1"_s, false});
    hooks.TopicIds = [] { return QList<int>{1, 2, 3}; };
    hooks.PopupIds = [] { return QList<int>{1}; };
    // Tests assign further hooks after this line and expect them to take effect, so the cascade
    // must work on this very hooks object and not on a copy. The master set is shared in the same
    // way: tests read the rebuilt styles from it.
    cascade = std::make_unique<TStyleCascade>(*module, *core, master, hooks);
  }
  // The cascade was given the core, and both were given the module, so they go in reverse order,
  // before the base class tears down.
  void TearDown() override {
    cascade.reset();
    core.reset();
    StoreTest::TearDown();
  }

  // A page body in one style equal to the master style 17.
  QByteArray StyledPage(const QString& text) {
    rv::TRichView page;
    rv::TFontInfo f;
    f.FontName = u"Verdana"_s;
    f.Size = 12;
    f.Color = 255;
    f.BackColor = rv::clNone;
    f.Style = rv::fsBold;
    f.StyleName = u"17"_s;
    // The style name holds the master's StyleID as text, "17". That name is the link from a page's
    // style to its row in Styles; the returned index is only valid within this page.
    const int styleNo = page.Style()->AddTextStyle(f);
    page.RVData()->AddNL(text, styleNo, 0);
    QBuffer rvf;
    rvf.open(QIODevice::ReadWrite);
    page.SaveRVFToStream(rvf);
    rvf.seek(0);
    return CompressStream(rvf)->data();
  }
  // An unreadable container or an empty page gives an empty string, so a comparison with a font
  // name fails as an ordinary test failure and does not index into nothing.
  QString FontOfFirstItem(const QByteArray& container) {
    rv::TRichView page;
    if (!LoadPageDocument(page, container) || page.RVData()->ItemCount() == 0) return {};
    return page.Style()->TextStyles[page.RVData()->GetItem(0)->StyleNo()].FontName;
  }
  // Looks at the text where FontOfFirstItem looks at the style: together they show that a page was
  // restyled without losing its content.
  QString TextOfFirstItem(const QByteArray& container) {
    rv::TRichView page;
    if (!LoadPageDocument(page, container) || page.RVData()->ItemCount() == 0) return {};
    return page.RVData()->GetItemText(0);
  }
  // The cascade's question answered yes, without a backup or restore points.
  void CascadeWithoutBackup() {
    // The answers go back through the references, and the return value says whether to go on at
    // all.
    hooks.AskCascade = [](const QString&, bool& backup, bool& restorePoints) {
      backup = false;
      restorePoints = false;
      return true;
    };
  }
  // Opens a new data set for each call, so it sees the row as stored now and not a copy that
  // module->dsT may have kept since opening. Table and field names are pasted into the SQL and
  // must be constants.
  QByteArray Field(const char* table, int id, const char* field) {
    zdb::TADODataSet rows;
    rows.SetConnection(module->db);
    rows.SetCommandText(u"select * from %1 where ID = %2"_s.arg(QString::fromLatin1(table)).arg(id));
    rows.Open();
    return rows.FieldByName(QString::fromLatin1(field)).AsBytes();
  }
  // The gallery turns style 17 into Tahoma.
  void GalleryChangesSeventeen() {
    // Plays both halves of the real gallery: the row is changed in the database and its ID is
    // reported in the list. The cascade learns which styles to handle from that list, so an update
    // without the entry would not be enough.
    hooks.RunStyleGallery = [this](const QString&, QStringList& changes) {
      module->db->Execute(u"UPDATE Styles SET FontName = 'Tahoma' WHERE StyleID = 17"_s);
      changes << u"17"_s;
      return true;
    };
  }

  QString path;
  // Starts with the signature of a ZIP file, so it looks like a container at first sight, but no
  // archive follows.
  const QByteArray damaged = QByteArray("PK\x03\x04 not really a container");
  // Members are destroyed from the bottom up, so the cascade and the core go before the hooks, the
  // window, the editors and the master set they work with.
  TMasterStyleSet master;
  rv::TRichViewEdit rvNonscroll, rvScroll;
  TPageWindow window;
  TStyleCascadeHooks hooks;
  std::unique_ptr<TPageEditorCore> core;
  std::unique_ptr<TStyleCascade> cascade;
};

TEST_F(StyleCascadeTest, AChangedStyleReachesEveryPage) {
  GalleryChangesSeventeen();
  hooks.AskCascade = [](const QString& text, bool& backup, bool& restorePoints) {
    // The count in the question is the number of reported styles: one ID in the list gives "1
    // Style".
    EXPECT_EQ(text, u"You have made changes to 1 Style."_s);
    backup = false;
    restorePoints = false;
    return true;
  };
  // The expectation has to be in place before the click, as the message box appears during the
  // call.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, TDialogAnswer{mrOk, {}, {}, 1});
  const QByteArray shownBefore = Field("Topics", 1, "RV");
  cascade->mnuFormatStyleGalleryClick();

  EXPECT_EQ(FontOfFirstItem(Field("Topics", 2, "RV")), u"Tahoma"_s);
  EXPECT_EQ(FontOfFirstItem(Field("Topics", 2, "RVNonscroll")), u"Tahoma"_s);
  EXPECT_EQ(FontOfFirstItem(Field("Popups", 1, "RV")), u"Tahoma"_s);
  // The popup was stored without this region, and the cascade must not create one.
  EXPECT_TRUE(Field("Popups", 1, "RVNonscroll").isEmpty());
  EXPECT_EQ(Field("Topics", 3, "RV"), damaged);
  // The page shown changes in the editors and is stored with the change, so
  // it is left saved: leaving it asks nothing.
  EXPECT_NE(Field("Topics", 1, "RV"), shownBefore);
  EXPECT_EQ(FontOfFirstItem(Field("Topics", 1, "RV")), u"Tahoma"_s);
  // The text style is looked up through the item's own style number, since a restyled page may
  // keep its styles at other indexes than the master does.
  EXPECT_EQ(rvScroll.Style()->TextStyles[rvScroll.RVData()->GetItem(0)->StyleNo()].FontName, u"Tahoma"_s);
  EXPECT_FALSE(core->BO_RV_MODIFIED);
  EXPECT_FALSE(rvScroll.Modified);
  // No restore points were asked for, but the folder is there.
  const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Topic, 2);
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_TRUE(ListRestorePoints(folder, TRestorePageKind::Topic).isEmpty());
  // The fallback passed here is 1, so reading 0 proves that the answer "no restore points" was
  // really written to the settings; an absent key would have given 1.
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"Preferences"_s, u"CascadeStyleChangesRestorePoints"_s, 1), 0);
}

// The default text and paragraph styles share an id: a spacing change of
// the paragraph style is read from the paragraph row, not the text row, in
// the editors of the page shown and in what is stored of it.
TEST_F(StyleCascadeTest, TheDefaultParagraphStylesSpacingIsReadFromItsOwnRow) {
  // Checks the ground the test stands on: StyleID 0 belongs to two rows, of types 2 and 3. With
  // only one of them the mix-up could not occur and the test would prove nothing.
  zdb::TADODataSet defaults;
  defaults.SetConnection(module->db);
  defaults.SetCommandText(u"select count(*) as N from Styles where StyleID = 0 and StyleType in (2, 3)"_s);
  defaults.Open();
  ASSERT_EQ(defaults.FieldByName(u"N"_s).AsInteger(), 2);
  hooks.RunStyleGallery = [this](const QString&, QStringList& changes) {
    // Only the row of type 3 is changed, but the list can name just the ID, "0". A lookup by ID
    // alone might take the text row and miss the new 12 and 7.
    module->db->Execute(u"UPDATE Styles SET SpaceBefore = 12, SpaceAfter = 7 WHERE StyleID = 0 AND StyleType = 3"_s);
    changes << u"0"_s;
    return true;
  };
  CascadeWithoutBackup();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, TDialogAnswer{mrOk, {}, {}, 1});
  cascade->mnuFormatStyleGalleryClick();
  // Reads the spacing through the paragraph style of item 0, and takes the common base class so
  // that it serves both the editor and the page loaded from storage.
  const auto spacingOfFirstParagraph = [](rv::TCustomRichView& page) {
    const rv::TParaInfo& para = page.Style()->ParaStyles[page.RVData()->GetItemPara(0)];
    return std::pair{para.SpaceBefore, para.SpaceAfter};
  };
  EXPECT_EQ(spacingOfFirstParagraph(rvScroll), std::pair(12, 7)) << "the page shown";
  rv::TRichView page;
  ASSERT_TRUE(LoadPageDocument(page, Field("Topics", 1, "RV")));
  EXPECT_EQ(spacingOfFirstParagraph(page), std::pair(12, 7)) << "the page shown, as stored";
}

// Pages are saved through the one-row query of the page shown, so the
// contents data set keeps what a page held at opening (nothing for a page
// added since). The cascade must rework what is stored now.
TEST_F(StyleCascadeTest, PagesSavedOrAddedSinceOpeningKeepTheirText) {
  module->db->Execute(u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject, ContextString) VALUES (4, 'Added', 'T', 0, 'P4')"_s);
  // A data set that is already open would not show the new row, so it is closed and opened again.
  if (module->dsT->Active()) module->dsT->Close();
  module->dsT->Open();  // the added page is in the data set without its text, as after Add Topic
  // These updates go past the open data set. It now holds the old body for topic 2 and none for
  // topic 4, while the table holds the new texts.
  module->db->Execute(u"UPDATE Topics SET RV = ?, RVNonscroll = ? WHERE ID = 2"_s,
                      {StyledPage(u"edited since opening"_s), StyledPage(u"new title"_s)});
  module->db->Execute(u"UPDATE Topics SET RV = ?, RVNonscroll = ? WHERE ID = 4"_s,
                      {StyledPage(u"typed into the new page"_s), StyledPage(u"Added"_s)});
  // The cascade visits the IDs this hook returns, so the added topic has to be listed.
  hooks.TopicIds = [] { return QList<int>{1, 2, 3, 4}; };
  GalleryChangesSeventeen();
  CascadeWithoutBackup();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, TDialogAnswer{mrOk, {}, {}, 1});
  cascade->mnuFormatStyleGalleryClick();

  // Had the cascade worked from the data set, topic 2 would be back at "styled text" and topic 4
  // would have lost its text. The font shows that the current text was restyled and not merely
  // skipped.
  EXPECT_EQ(TextOfFirstItem(Field("Topics", 2, "RV")), u"edited since opening"_s);
  EXPECT_EQ(TextOfFirstItem(Field("Topics", 2, "RVNonscroll")), u"new title"_s);
  EXPECT_EQ(FontOfFirstItem(Field("Topics", 2, "RV")), u"Tahoma"_s);
  EXPECT_EQ(TextOfFirstItem(Field("Topics", 4, "RV")), u"typed into the new page"_s);
  EXPECT_EQ(TextOfFirstItem(Field("Topics", 4, "RVNonscroll")), u"Added"_s);
  EXPECT_EQ(FontOfFirstItem(Field("Topics", 4, "RV")), u"Tahoma"_s);
}

// A region stored empty stays empty: there is no style in it to change.
TEST_F(StyleCascadeTest, AnEmptyRegionIsLeftEmpty) {
  module->db->Execute(u"UPDATE Popups SET RVNonscroll = NULL WHERE ID = 1"_s);
  module->db->Execute(u"INSERT INTO Topics (ID, Title, PageType, ReferencedProject, ContextString, RV) VALUES (5, 'Empty', 'T', 0, 'P5', ?)"_s,
                      {StyledPage(u"body only"_s)});
  // Only topic 5 is listed here; the popup still comes through its own hook.
  hooks.TopicIds = [] { return QList<int>{5}; };
  GalleryChangesSeventeen();
  CascadeWithoutBackup();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_STYLE_CHANGES_CASCADED_SUCCESSFULLY"_s, TDialogAnswer{mrOk, {}, {}, 1});
  cascade->mnuFormatStyleGalleryClick();
  // The filled region is restyled while the empty one next to it must not be turned into a stored
  // empty document.
  EXPECT_TRUE(Field("Topics", 5, "RVNonscroll").isEmpty());
  EXPECT_EQ(FontOfFirstItem(Field("Topics", 5, "RV")), u"Tahoma"_s);
}

TEST_F(StyleCascadeTest, ACancelledCascadeRewritesNothing) {
  GalleryChangesSeventeen();
  hooks.AskCascade = [](const QString&, bool&, bool&) { return false; };
  const QByteArray before = Field("Topics", 2, "RV");
  cascade->mnuFormatStyleGalleryClick();
  EXPECT_EQ(Field("Topics", 2, "RV"), before);
  // The master styles are already rebuilt when the question is asked, so they show Tahoma although
  // the answer was no. Cancelling holds back the pages, not the style change itself. Index 1 is
  // style 17, after the default text style.
  EXPECT_EQ(master.rvsMaster.TextStyles[1].FontName, u"Tahoma"_s);
  EXPECT_FALSE(core->BO_RV_MODIFIED);
}

TEST_F(StyleCascadeTest, AGalleryWithoutChangesDoesNothing) {
  bool asked = false;
  hooks.RunStyleGallery = [](const QString&, QStringList&) { return false; };
  // The assignment is also the return value: the hook notes that it was called and would have let
  // the cascade go on.
  hooks.AskCascade = [&asked](const QString&, bool&, bool&) { return asked = true; };
  cascade->mnuFormatStyleGalleryClick();
  EXPECT_FALSE(asked);
  // Without reported changes the master styles are not expected to differ either, so the old font
  // is still there.
  EXPECT_EQ(master.rvsMaster.TextStyles[1].FontName, u"Verdana"_s);
}

TEST_F(StyleCascadeTest, RestorePointsWhenAskedAndAFailedBackupStopsTheCascade) {
  module->SetProjectProperty(ProjectProp::RestorePointsKept, u"2"_s);
  // LoadTopicHidden is called directly here, without the gallery command, so the list of changed
  // styles and the copy of the old master styles are filled in by hand.
  cascade->SL_CHANGES_STYLES = {u"17"_s};
  cascade->rvsOldMaster.TextStyles = master.rvsMaster.TextStyles;
  // The first argument asks for a restore point, and exactly one file set is counted for topic 2
  // below. An ID without a topic gives false and no exception.
  EXPECT_TRUE(cascade->LoadTopicHidden(true, 2));
  EXPECT_FALSE(cascade->LoadTopicHidden(true, 99));
  const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Topic, 2);
  EXPECT_EQ(ListRestorePoints(folder, TRestorePageKind::Topic).size(), 1);

  GalleryChangesSeventeen();
  // Asks for a backup and agrees to go on in one expression, as the assignment yields true.
  hooks.AskCascade = [](const QString&, bool& backup, bool&) { return backup = true; };
  // The exception must not leave the command. Its text is shown in a message box, which is why
  // that very text is expected below.
  hooks.BackupProject = [] { throw std::runtime_error("Could not write the backup"); };
  dialogs->Expect(TDialogKind::MessageBox, u"Could not write the backup"_s, TDialogAnswer{mrOk, {}, {}, 1});
  // The popup tells whether any page was rewritten after the backup failed.
  const QByteArray before = Field("Popups", 1, "RV");
  cascade->mnuFormatStyleGalleryClick();
  EXPECT_EQ(Field("Popups", 1, "RV"), before);
}

TEST_F(StyleCascadeTest, RefreshAllPagesStoresEveryReadablePageAgain) {
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_REFRESH_COMPLETE"_s, TDialogAnswer{mrOk, {}, {}, 1});
  cascade->mnuRefreshAllPagesClick();
  // A refresh writes a restore point for each readable topic without asking, the one loaded in
  // SetUp included. No style has changed, so the pages are stored again with Verdana.
  for (int id : {1, 2}) {
    SCOPED_TRACE(id);
    const QString folder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Topic, id);
    EXPECT_EQ(ListRestorePoints(folder, TRestorePageKind::Topic).size(), 1);
    EXPECT_EQ(FontOfFirstItem(Field("Topics", id, "RV")), u"Verdana"_s);
  }
  EXPECT_EQ(Field("Topics", 3, "RV"), damaged);
  const QString popupFolder = RestorePointFolder(plIni.CurrentProjectDataPath, TRestorePageKind::Popup, 1);
  EXPECT_EQ(ListRestorePoints(popupFolder, TRestorePageKind::Popup).size(), 1);
  // SetUp loaded topic 1, yet after the refresh the core reports a popup in its editors. Code that
  // follows a refresh cannot count on the earlier topic still being shown.
  EXPECT_TRUE(core->PopupInEditors);
}

TEST_F(StyleCascadeTest, ChangedParagraphStylesAreRewrittenToo) {
  Exec(path, u"INSERT INTO Styles (StyleID, StyleType, StyleName, DefaultStyle, Alignment, SpaceBefore, LineSpacing, "
             "BackgroundColor) VALUES (18, 1, 'Centred', 0, 1, 6, 100, 536870911)"_s);
  // The row was inserted through another connection after the data set was opened, so it has to be
  // queried again before the master set is rebuilt.
  module->dsStyles->Requery();
  BuildMasterStyles(*module->dsStyles, master);
  // Paragraph styles are found by their ID as text too. The result is used as an index right away,
  // hence the ASSERT that it is not negative.
  const int masterPara = master.rvsMaster.FindParaStyleByName(u"18"_s);
  ASSERT_GE(masterPara, 0);
  rv::TRichViewEdit editor;
  rv::TParaInfo centred = master.rvsMaster.ParaStyles[masterPara];
  centred.StyleName = u"18"_s;
  const int paraNo = editor.Style()->AddParaStyle(centred);
  editor.RVData()->AddNL(u"centred"_s, 0, paraNo);
  // The state before the change has to be copied before the update below, because the conversion
  // is given both the old master and the requeried rows.
  rv::TRVStyle oldMaster;
  oldMaster.ParaStyles = master.rvsMaster.ParaStyles;
  module->db->Execute(u"UPDATE Styles SET Alignment = 2, SpaceBefore = 12 WHERE StyleID = 18"_s);
  module->dsStyles->Requery();
  // Works on one editor and needs no cascade object, which lets the paragraph styles be tested
  // alone.
  ApplyStyleChangesForCurrentPage(editor, {u"18"_s}, oldMaster, *module->dsStyles);
  // The same index as before the change is read: the style is rewritten in its place, so
  // paragraphs that refer to it need no new number. Alignment goes from 1 to 2, which is right,
  // and the space before from 6 to 12.
  const rv::TParaInfo& now = editor.Style()->ParaStyles[paraNo];
  EXPECT_EQ(now.Alignment, rv::rvaRight);
  EXPECT_EQ(now.SpaceBefore, 12);
  EXPECT_EQ(now.StyleName, u"18"_s);
  // The editor has to be marked as changed, or the new formatting could be left unsaved.
  EXPECT_TRUE(editor.Modified);
}

TEST(StyleConversion, RemovingLinkFormattingAppendsAPlainCopy) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  link.Color = rv::clBlue;
  link.Style = rv::fsUnderline | rv::fsBold;
  const int linkNo = editor.Style()->AddTextStyle(link);
  // Passed by reference and overwritten only when a style is added, so it starts as the current
  // number, which then also means "no change".
  int newStyleNo = linkNo;
  rvGenericStyleConversion(&editor, linkNo, 1, newStyleNo);
  EXPECT_EQ(newStyleNo, linkNo);
  // The original style stays as it is and a new one is appended, so other text that still uses the
  // link style keeps its look.
  rvGenericStyleConversion(&editor, linkNo, kRemoveLinkConversion, newStyleNo);
  ASSERT_NE(newStyleNo, linkNo);
  const rv::TFontInfo& plain = editor.Style()->TextStyles[newStyleNo];
  EXPECT_FALSE(plain.Jump);
  EXPECT_EQ(plain.Color, rv::clBlack);
  // Only what belongs to a link is taken away: underline goes and blue turns to black, while bold
  // remains.
  EXPECT_EQ(plain.Style, rv::fsBold);
  EXPECT_FALSE(plain.Standard);
}

}  // namespace
}  // namespace zeruzi

