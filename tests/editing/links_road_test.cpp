// links_road_test.cpp
//
// A link as a person makes it in the real main window on the demo project a
// first start opens: a word typed into a page and selected, F4, the link
// dialog with the target picked in its contents tree, OK. The page holds one
// link item tagged with the id of one new Links row; Edit > Delete Link turns
// a second link back into text; the project is saved, the real program
// compiles it with -compile=, and the compiled page's link names a page file
// that is inside the .chm.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QMenu>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <chm_lib.h>

#include <functional>

#include "app/globals.h"
#include "common/program_settings.h"
#include "common/demo_window_test.h"
#include "common/menu_watch.h"
#include "editing/anchors.h"
#include "common/type_keys.h"
#include "editing/link_analyzer.h"
#include "editing/link_rows.h"
#include "editing/ui/tq_Bookmarks.h"
#include "editing/ui/tq_EditAnchor.h"
#include "editing/ui/tq_EditLink.h"
#include "platform/richview/rvcontrol.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "mainwindow/navigation/contents_tree.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/stored_control_classes.h"
#include "pages/page_documents.h"
#include "pageprops/ui/tq_main_props.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class LinksRoadTest : public test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    RegisterStoredControlClasses();  // as the program does at start, so stored anchors read back whole
  }
  // The text items of the body that are link text, as "text@tag".
  QStringList BodyLinks() const {
    QStringList links;
    rv::TRVStyle* style = BodyEditor().Style();
    BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      if (item->IsText() && style->TextStyles[item->StyleNo()].Jump) links << d->GetItemText(i) + u'@' + d->GetItemTag(i);
      return true;
    });
    return links;
  }
  // Shows the Welcome page and gives a point inside the words of its link
  // "Writing pages", and the link's id (0 when the page has no such link).
  QPoint InWelcomesLink(int* id) {
    Select(PageId(u"Welcome to Zeruzi"_s));
    *id = 0;
    BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      if (!d->GetItem(i)->IsText() || d->GetItemText(i) != u"Writing pages"_s) return true;
      *id = d->GetItemTag(i).toInt();
      return false;
    });
    QTextCursor found = Body()->document()->find(u"Writing pages"_s);
    if (found.isNull()) return {};
    found.setPosition(found.selectionStart() + 3);
    return Body()->cursorRect(found).center();
  }
  // Types word at the start of the body, selects it and makes it a link to the
  // page titled target through F4 and the dialog's contents tree.
  void MakeLink(const QString& word, const QString& target, const char* shot = nullptr, bool atEnd = false) {
    StartOfBody();
    if (atEnd) {
      Key(Qt::Key_End, Qt::ControlModifier);
      Key(Qt::Key_Return);
      Type(word);
      for (int i = 0; i < word.size(); ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    } else {
      Type(word + u' ');
      Key(Qt::Key_Home);
      for (int i = 0; i < word.size(); ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
    }
    dialogs->ExpectForm(u"TfrmEditLink"_s, [this, target, shot](QDialog& d) {
      auto& form = static_cast<TfrmEditLink&>(d);
      const QList<QTreeWidgetItem*> found = form.vtC->findItems(target, Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_EQ(found.size(), 1) << target.toStdString();
      if (found.isEmpty()) return int(QDialog::Rejected);
      form.vtC->setCurrentItem(found.first());
      if (shot) Shot(&form, shot);
      Click(form, "btnOK");
      return form.result();
    });
    Key(Qt::Key_F4);
    EXPECT_TRUE(dialogs->AllConsumed());
  }
};

TEST_F(LinksRoadTest, ALinkMadeWithF4IsSavedAndCompiledToALinkToThePageFile) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  ASSERT_GT(page, 0);
  const QString from = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  const QString to = Scalar(u"select ContextString from Topics where Title = 'Keywords and the index'"_s).toString();
  Select(page);
  const int rowsBefore = Scalar(u"select count(*) from Links"_s).toInt();
  const QStringList linksBefore = BodyLinks();

  MakeLink(u"Linkword"_s, u"Keywords and the index"_s, "link-dialog");
  const int id = Scalar(u"select max(LinkID) from Links"_s).toInt();
  EXPECT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rowsBefore + 1) << "a new link is one row";
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links where LinkID = ?"_s, {id}).toString(), from);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {id}).toString(), to);
  EXPECT_TRUE(BodyLinks().contains(u"Linkword@"_s + QString::number(id))) << BodyLinks().join(u", "_s).toStdString();
  EXPECT_TRUE(window->PageEditors->Modified());
  Shot(window.get(), "link-made");

  // A second link at the end of the page, then Edit > Delete Link with the
  // caret in it: its text stays, plain.
  MakeLink(u"Gone"_s, u"Keywords and the index"_s, nullptr, true);
  const int second = Scalar(u"select max(LinkID) from Links"_s).toInt();
  EXPECT_TRUE(BodyLinks().contains(u"Gone@"_s + QString::number(second))) << BodyLinks().join(u", "_s).toStdString();
  Key(Qt::Key_End);
  Key(Qt::Key_Left);
  window->Action(u"mnuDeleteLink"_s)->trigger();
  EXPECT_FALSE(BodyLinks().join(u' ').contains(u"Gone"_s)) << BodyLinks().join(u", "_s).toStdString();
  EXPECT_TRUE(BodyEditor().RVData()->GetPlainText().trimmed().endsWith(u"Gone"_s));
  EXPECT_EQ(BodyLinks().size(), linksBefore.size() + 1);

  window->Action(u"mnuFileSaveProject"_s)->trigger();
  EXPECT_FALSE(window->PageEditors->Modified());
  window->close();
  window.reset();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  const QString html = FindCompiledPage(folder, [](const QString& text) { return text.contains(u"Linkword"_s); });
  ASSERT_FALSE(html.isEmpty()) << "the compiled page with the link";
  const QRegularExpressionMatch link =
      QRegularExpression(u"<a [^>]*href=\"([^\"#]+)[^\"]*\"[^>]*>\\s*(<[^>]+>\\s*)*Linkword"_s).match(html);
  ASSERT_TRUE(link.hasMatch()) << html.mid(html.indexOf(u"Linkword"_s) - 300, 400).toStdString();
  const QString target = link.captured(1);
  EXPECT_FALSE(target.contains(u"Gone"_s));
  QStringList chms = QDir(folder).entryList({u"*.chm"_s}, QDir::Files);
  ASSERT_EQ(chms.size(), 1) << printed.toStdString();
  chmFile* chm = chm_open((folder + u'/' + chms.first()).toLocal8Bit().constData());
  ASSERT_NE(chm, nullptr);
  chmUnitInfo unit;
  const bool inside = chm_resolve_object(chm, ("/" + target.toStdString()).c_str(), &unit) == CHM_RESOLVE_SUCCESS;
  chm_close(chm);
  EXPECT_TRUE(inside) << "the link's page file " << target.toStdString() << " is inside the .chm";
  // The first compile gave AutoLink its defaults.
  TPropertyStore properties;
  properties.LoadFromStoredBytes(Scalar(u"select Properties from Project"_s).toByteArray());
  EXPECT_EQ(properties.Item(ProjectProp::AutoLinkDefaultsStored), u"Yes"_s);
  rv::TRichViewEdit prefixes, endings;
  ASSERT_TRUE(LoadPageDocument(prefixes, Scalar(u"select AutoLinkInternetPrefixes from Project"_s).toByteArray()));
  ASSERT_TRUE(LoadPageDocument(endings, Scalar(u"select AutoLinkEmailExtensions from Project"_s).toByteArray()));
  EXPECT_EQ(prefixes.RVData()->GetPlainText().split(u"\r\n"_s).size(), 4);
  EXPECT_EQ(endings.RVData()->GetPlainText().split(u"\r\n"_s).size(), 9);
  const QString gone = QRegularExpression(u"<a [^>]*>\\s*Gone"_s).match(html).captured(0);
  EXPECT_TRUE(gone.isEmpty()) << "the unlinked word is plain text: " << gone.toStdString();
}

// The links made with F4 come back in the link dialog's recently used list,
// newest first; the box says it holds them (and, before any link, that it
// will) instead of looking empty, and choosing one with the keyboard makes
// it the target.
TEST_F(LinksRoadTest, TheRecentlyUsedListOffersTheLinksMadeNewestFirst) {
  Open();
  const auto contextOf = [this](const QString& title) {
    return Scalar(u"select ContextString from Topics where Title = ?"_s, {title}).toString();
  };
  const QString first = contextOf(u"Keywords and the index"_s), second = contextOf(u"Welcome to Zeruzi"_s);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  Select(PageId(u"Writing pages"_s));

  dialogs->ExpectForm(u"TfrmEditLink"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    EXPECT_EQ(form.cmbRecent->count(), 0);
    EXPECT_TRUE(form.cmbRecent->placeholderText().startsWith(u"None yet"_s))
        << form.cmbRecent->placeholderText().toStdString();
    return int(QDialog::Rejected);
  });
  const auto selectNewWordAtEnd = [this](const QString& word) {
    StartOfBody();
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    Type(word);
    for (int i = 0; i < word.size(); ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
  };
  selectNewWordAtEnd(u"Zero"_s);
  Key(Qt::Key_F4);
  ASSERT_TRUE(dialogs->AllConsumed());

  MakeLink(u"One"_s, u"Keywords and the index"_s);
  MakeLink(u"Two"_s, u"Welcome to Zeruzi"_s, nullptr, true);

  selectNewWordAtEnd(u"Three"_s);
  dialogs->ExpectForm(u"TfrmEditLink"_s, [this, first, second](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    Shot(&form, "link-dialog-recent");
    EXPECT_EQ(form.cmbRecent->count(), 2);
    if (form.cmbRecent->count() == 2) {
      EXPECT_EQ(form.cmbRecent->itemText(0), second);
      EXPECT_EQ(form.cmbRecent->itemText(1), first);
    }
    EXPECT_EQ(form.cmbRecent->currentIndex(), -1);
    EXPECT_TRUE(form.cmbRecent->placeholderText().startsWith(u"Choose"_s))
        << form.cmbRecent->placeholderText().toStdString();
    form.cbxType->setCurrentIndex(2);
    form.cmbRecent->setFocus();
    QTest::keyClick(form.cmbRecent, Qt::Key_Down);
    EXPECT_EQ(form.fldLinkTo->text(), second);
    EXPECT_EQ(form.cbxType->currentIndex(), 0);
    return int(QDialog::Rejected);
  });
  Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs->AllConsumed());
}

// Deleting a page in the window removes every link to it: the author is
// told how many, and the linking page keeps the link text as plain text.
TEST_F(LinksRoadTest, DeletingAPageTurnsTheLinksToItIntoPlainText) {
  Open();
  const int writing = PageId(u"Writing pages"_s);
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {welcome}).toString();
  const int links = Scalar(u"select count(*) from Links where LinkToCS = ?"_s, {cs}).toInt();
  ASSERT_GT(links, 0) << "the demo links to its first page";
  Select(welcome);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_DELETE_PAGE_LINKS_COUNTED"_s, Yes());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_JUMP_INTEGRITY_REMOVED_ORPHANS"_s, Ok());
  window->Action(u"mnuDeleteTopic"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  const auto& shown = dialogs->Shown();
  EXPECT_TRUE(shown.back().request.text.contains(QString::number(links))) << shown.back().request.text.toStdString();
  EXPECT_EQ(PageId(u"Welcome to Zeruzi"_s), 0);
  EXPECT_EQ(Scalar(u"select count(*) from Links where LinkToCS = ?"_s, {cs}).toInt(), 0);
  Select(writing);
  EXPECT_TRUE(BodyEditor().RVData()->GetPlainText().contains(u"Welcome to Zeruzi"_s));
  for (const QString& link : BodyLinks()) EXPECT_FALSE(link.startsWith(u"Welcome to Zeruzi"_s)) << link.toStdString();
}

// Ctrl+click on a link of the page opens its target and records the page
// left; hovering shows the target in the status bar; Back returns.
TEST_F(LinksRoadTest, CtrlClickFollowsALinkAndBackReturnsToThePageLeft) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(page, 0);
  ASSERT_GT(welcome, 0);
  Select(page);
  QTextCursor found = Body()->document()->find(u"Welcome to Zeruzi"_s);
  ASSERT_FALSE(found.isNull());
  found.setPosition(found.selectionStart() + 3);
  const QPoint at = Body()->cursorRect(found).center();
  QTest::mouseMove(Body()->viewport(), at);
  QMouseEvent move(QEvent::MouseMove, at, Body()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Body()->viewport(), &move);
  EXPECT_TRUE(window->labStatus->text().contains(u"Ctrl + Click"_s)) << window->labStatus->text().toStdString();

  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, at);  // a plain click only places the caret
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, page);
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
  QCoreApplication::processEvents();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, welcome) << "Ctrl+click opened the target";
  ASSERT_NE(window->popLinkNavBack, nullptr);
  QAction* newest = window->popLinkNavBack->actions().value(0);
  ASSERT_NE(newest, nullptr);
  EXPECT_TRUE(newest->isVisible());
  EXPECT_EQ(newest->text(), u"Writing pages"_s);
  EXPECT_FALSE(window->popLinkNavBack->actions().value(1)->isVisible());
  Shot(window.get(), "link-followed");

  QAction* back = window->Action(u"btnNavBack"_s);
  EXPECT_TRUE(back->isEnabled()) << "Back is offered once the history holds a page";
  back->trigger();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, page) << "Back opens the page left";
  Select(welcome);
  newest->trigger();
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, page) << "the history entry opens the page left";

  // Opening a project again empties the history.
  window->ResetNavigationHistory();
  EXPECT_FALSE(newest->isVisible());
  EXPECT_FALSE(back->isEnabled());
}

// Insert > Anchor puts an anchor with the page's context string at the body's
// caret; a name that breaks the rules is refused first; the link dialog then
// offers the saved anchor of the page.
// An expandable paragraph's link opens its own dialog, not the link dialog:
// F4 in it shows the state and pictures of its row, OK writes them into the
// row (no new row, the text and tag stay), Cancel changes nothing.
TEST_F(LinksRoadTest, F4OnAnExpandableParagraphLinkEditsItsStateAndPictures) {
  Open();
  Select(PageId(u"Writing pages"_s));
  MakeLink(u"Expander"_s, u"Keywords and the index"_s);
  const int id = Scalar(u"select max(LinkID) from Links"_s).toInt();
  window->OwnedDm->db->Execute(
      u"UPDATE Links SET LinkType = 'X', LinkToCS = 'closed.gif', HelpFile = 'open.gif', Bookmark = 'none' "
      "WHERE LinkID = ?"_s,
      {id});
  const int rows = Scalar(u"select count(*) from Links"_s).toInt();
  dialogs->ExpectForm(u"TfrmExpandableParagraph"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmExpandableParagraph&>(d);
    EXPECT_TRUE(form.rbtHidden->isChecked());
    EXPECT_EQ(form.fldHiddenImage->text(), u"closed.gif"_s);
    EXPECT_EQ(form.fldVisibleImage->text(), u"open.gif"_s);
    form.rbtVisible->setChecked(true);
    form.fldHiddenImage->setText(u"plus.gif"_s);
    form.fldVisibleImage->setText(u"minus.gif"_s);
    Click(form, "btnOK");
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmExpandableParagraph"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmExpandableParagraph&>(d);
    EXPECT_TRUE(form.rbtVisible->isChecked());
    form.fldHiddenImage->setText(u"other.gif"_s);
    Click(form, "btnCancel");
    return form.result();
  });
  Key(Qt::Key_F4);
  Key(Qt::Key_F4);
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rows) << "no row of its own";
  EXPECT_EQ(Scalar(u"select Bookmark from Links where LinkID = ?"_s, {id}).toString(), QString());
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {id}).toString(), u"plus.gif"_s);
  EXPECT_EQ(Scalar(u"select HelpFile from Links where LinkID = ?"_s, {id}).toString(), u"minus.gif"_s);
  EXPECT_TRUE(BodyLinks().contains(u"Expander@"_s + QString::number(id))) << BodyLinks().join(u", "_s).toStdString();
}

// A right-click in the Insert Anchor dialog's name field opens the program's
// edit menu, Paste as Plain Text among its items; it puts the copied words in
// the field as one line.
TEST_F(LinksRoadTest, TheAnchorNameFieldHasTheProgramsEditMenu) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  QStringList offered;
  QString pasted;
  dialogs->ExpectForm(u"TfrmBookmarks"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmBookmarks&>(d);
    auto* mime = new QMimeData;
    mime->setHtml(u"<b>Step</b><br>Two"_s);
    mime->setText(u"Step\nTwo"_s);
    QGuiApplication::clipboard()->setMimeData(mime);
    // The menu that opens shows its items; the author clicks Paste as Plain Text.
    test::TMenuPick pick(u"Paste as Plain Text"_s);
    const QPoint at(8, form.fldBookmark->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form.fldBookmark->mapToGlobal(at));
    QApplication::sendEvent(form.fldBookmark, &event);
    QCoreApplication::processEvents();
    pasted = form.fldBookmark->text();
    offered = pick.offered;
    Click(form, "btnCancel");
    return form.result();
  });
  MenuCommand({u"Insert"_s, u"Anchor"_s})->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(offered, (QStringList{u"Cut"_s, u"Copy"_s, u"Paste"_s, u"Paste as Plain Text"_s, u"Select All"_s}));
  EXPECT_EQ(pasted, u"Step Two"_s);
}

TEST_F(LinksRoadTest, InsertAnchorPutsAnAnchorIntoTheBodyThatTheLinkDialogOffers) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  Select(page);
  StartOfBody();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_BOOKMARKS_USE_AZ"_s, Ok());
  dialogs->ExpectForm(u"TfrmBookmarks"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmBookmarks&>(d);
    form.fldBookmark->setText(u"Step two"_s);
    form.btnOKClick();  // refused: a space
    EXPECT_EQ(form.result(), 0);
    form.fldBookmark->setText(u"Step2"_s);
    Click(form, "btnGetHelpID");
    EXPECT_FALSE(form.fldHelpID->text().isEmpty());
    Shot(&form, "insert-anchor");
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuInsertAnchor"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  QStringList hints, captions;
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    const rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Control) {
      const auto* control = static_cast<const rv::TRVControlItemInfo*>(item);
      if (control->Control && control->Control->ClassName() == u"TRzToolButton"_s) {
        hints << control->Control->Hint;
        captions << control->Control->Caption;
      }
    }
    return true;
  });
  ASSERT_EQ(hints.size(), 1);
  EXPECT_TRUE(hints.first().startsWith(u"Step2 ["_s)) << hints.first().toStdString();
  EXPECT_EQ(captions.first(), cs);
  EXPECT_TRUE(window->PageEditors->Modified());
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  EXPECT_EQ(AnchorNamesOfTopic(*dm, cs).join(u','), u"Step2"_s) << "the saved page holds the anchor";

  // The link dialog lists the anchor of the page picked in its contents tree.
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Type(u"Jump"_s);
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
  QStringList offered;
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&offered](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    const QList<QTreeWidgetItem*> found = form.vtC->findItems(u"Writing pages"_s, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty()) form.vtC->setCurrentItem(found.first());
    for (int i = 0; i < form.fldBookmark->count(); ++i) offered << form.fldBookmark->itemText(i);
    form.fldBookmark->setCurrentIndex(form.fldBookmark->findText(u"Step2"_s));
    Click(form, "btnOK");
    return form.result();
  });
  Key(Qt::Key_F4);
  EXPECT_TRUE(offered.contains(u"Step2"_s)) << offered.join(u", "_s).toStdString();
  EXPECT_EQ(Scalar(u"select Bookmark from Links where LinkID = (select max(LinkID) from Links)"_s).toString(), u"Step2"_s);

  // The editor's context menu over the new link with nothing selected: Edit
  // Link (disabled: it acts on selected text) and Delete Link; with other text
  // selected, "Link to an Anchor on this Page" offers Step2.
  Key(Qt::Key_Left);
  window->popRVPopup(Body());
  EXPECT_EQ(window->Action(u"mnuPopCreateLink"_s)->text(), u"Edit Link"_s);
  EXPECT_FALSE(window->Action(u"mnuPopCreateLink"_s)->isEnabled());
  EXPECT_TRUE(window->Action(u"mnuPopDeleteLink"_s)->isVisible());
  Key(Qt::Key_End);
  Key(Qt::Key_Return);
  Type(u"Here"_s);
  for (int i = 0; i < 4; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
  window->popRVPopup(Body());
  EXPECT_FALSE(window->Action(u"mnuPopDeleteLink"_s)->isVisible());
  QMenu* anchors = window->Menu(u"mnuPopLinkAnchor"_s);
  ASSERT_TRUE(anchors->menuAction()->isVisible());
  QAction* first = anchors->actions().value(0);
  ASSERT_TRUE(first && first->isVisible());
  EXPECT_EQ(first->text(), u"Step2"_s);
  EXPECT_FALSE(anchors->actions().value(1)->isVisible());
  first->trigger();
  const QString last = u" from Links where LinkID = (select max(LinkID) from Links)"_s;
  EXPECT_EQ(Scalar(u"select LinkFromCS"_s + last).toString(), cs);
  EXPECT_EQ(Scalar(u"select LinkToCS"_s + last).toString(), cs);
  EXPECT_EQ(Scalar(u"select Bookmark"_s + last).toString(), u"Step2"_s);
  EXPECT_EQ(Scalar(u"select HtmlPopupWidth"_s + last).toInt(), 400);
  EXPECT_TRUE(BodyLinks().contains(u"Here@"_s + Scalar(u"select LinkID"_s + last).toString()))
      << BodyLinks().join(u", "_s).toStdString();
  window->popRVPopup(Body());
  window->popRV->popup(Body()->mapToGlobal(QPoint(40, 40)));
  QCoreApplication::processEvents();
  Shot(window->popRV, "editor-menu");
  window->popRV->hide();

  // Clicking the anchor opens Edit Anchor; a new name reaches the links of
  // this page to it, and a link from another page keeps the old name.
  const int foreign = dm->GetNewLinkID(u"Elsewhere"_s, cs, u"T"_s, {}, {}, {}, u"Step2"_s, u"0"_s);
  rv::TRVControl* anchor = nullptr;
  BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
    const rv::TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Control) anchor = static_cast<const rv::TRVControlItemInfo*>(item)->Control.get();
    return anchor == nullptr;
  });
  ASSERT_NE(anchor, nullptr);
  ASSERT_TRUE(anchor->OnClick) << "the anchor answers a click";
  dialogs->ExpectForm(u"TfrmEditAnchor"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmEditAnchor&>(d);
    EXPECT_EQ(form.fldBookmark->text(), u"Step2"_s);
    form.fldBookmark->setText(u"Step3"_s);
    form.fldHelpID->setText(u"0"_s);
    Shot(&form, "edit-anchor");
    Click(form, "btnOK");
    return form.result();
  });
  anchor->OnClick(anchor);
  EXPECT_EQ(anchor->Hint, u"Step3"_s) << "HelpID 0 leaves the name alone";
  EXPECT_EQ(Scalar(u"select count(*) from Links where Bookmark = 'Step3'"_s).toInt(), 2);
  EXPECT_EQ(Scalar(u"select Bookmark from Links where LinkID = ?"_s, {foreign}).toString(), u"Step2"_s);
  EXPECT_TRUE(window->PageEditors->Modified());
}


// The link dialog's help-file field is filled from its browse button, and the
// dialog opens again where the author left it.
TEST_F(LinksRoadTest, TheLinkDialogBrowsesForAHelpFileAndKeepsItsPlace) {
  Open();
  int id = 0;
  const QPoint inLink = InWelcomesLink(&id);
  ASSERT_GT(id, 0);
  auto caretInLink = [&] {
    QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, inLink);
    QCoreApplication::processEvents();
  };
  caretInLink();
  const QString chosen = tmp.path() + u"/Other.chm"_s;
  TDialogAnswer picked;
  picked.result = mrOk;
  picked.text = chosen;
  dialogs->ExpectForm(u"TfrmEditLink"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    form.pcLink->setCurrentIndex(2);
    EXPECT_TRUE(form.btnHelpFile->isVisible());
    QTest::mouseClick(form.btnHelpFile, Qt::LeftButton);
    form.move(130, 95);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    return form.result();
  });
  dialogs->Expect(TDialogKind::OpenFile, u"od"_s, picked);
  Key(Qt::Key_F4);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select HelpFile from Links where LinkID = ?"_s, {id}).toString(), chosen);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {id}).toString(), u"writing_pages"_s);

  QPoint placed;
  QString helpFile;
  caretInLink();
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&](QDialog& d) {
    placed = d.pos();
    helpFile = static_cast<TfrmEditLink&>(d).fldHelpFile->text();
    return int(QDialog::Rejected);
  });
  Key(Qt::Key_F4);
  ASSERT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(placed, QPoint(130, 95));
  EXPECT_EQ(helpFile, chosen) << "the link keeps its help file";
}

// Resting the pointer on a link shows where it leads in the editor's own hint.
TEST_F(LinksRoadTest, ThePointerOnALinkShowsItsTargetAsTheEditorsHint) {
  Open();
  int id = 0;
  const QRect r(InWelcomesLink(&id), QSize(1, 1));
  ASSERT_GT(id, 0);
  QWidget* viewport = Body()->viewport();
  // The pointer's moves as the window system hands them to the page.
  auto moveTo = [viewport](QPoint at) {
    QTest::mouseMove(viewport, at);
    QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  moveTo(r.center());
  EXPECT_EQ(viewport->toolTip(), u"writing_pages"_s);
  moveTo(r.center() + QPoint(1, 0));
  EXPECT_EQ(viewport->toolTip(), u"writing_pages"_s) << "it stays while the pointer is on the link";
  // Away from it, the hint goes.
  moveTo(QPoint(viewport->width() - 5, viewport->height() - 5));
  EXPECT_NE(viewport->toolTip(), u"writing_pages"_s);
}

// The pointer rests on a link while the author gives it another target with
// F4: the status bar and the hint name the new target at once. The dialog is
// shown as the real modal window it is, whose opening sends the editor a leave.
TEST_F(LinksRoadTest, ALinkRetargetedUnderThePointerShowsItsNewTarget) {
  Open();
  int id = 0;
  const QPoint at = InWelcomesLink(&id);
  ASSERT_GT(id, 0);
  QWidget* viewport = Body()->viewport();
  QCursor::setPos(viewport->mapToGlobal(at));
  QTest::mouseMove(viewport, at);
  QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  ASSERT_TRUE(window->labStatus->text().endsWith(u"writing_pages"_s)) << window->labStatus->text().toStdString();

  // The caret into the link (the pointer stays where it is), F4, another page.
  QTextCursor inLink = Body()->document()->find(u"Writing pages"_s);
  ASSERT_FALSE(inLink.isNull());
  inLink.setPosition(inLink.selectionStart() + 2);
  Body()->setTextCursor(inLink);
  QCoreApplication::processEvents();
  const QString target = Scalar(u"select ContextString from Topics where Title = 'Keywords and the index'"_s).toString();
  ASSERT_FALSE(target.isEmpty());
  bool leftWhileOpen = false;
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    // Shown modal over the window, as exec shows it: the window under the
    // pointer is blocked and its widgets are left.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    QCoreApplication::processEvents();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Body(), &leave);
    leftWhileOpen = true;
    const QList<QTreeWidgetItem*> found =
        form.vtC->findItems(u"Keywords and the index"_s, Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(found.size(), 1);
    if (found.isEmpty()) return int(QDialog::Rejected);
    form.vtC->setCurrentItem(found.first());
    Click(form, "btnOK");
    form.hide();
    QCoreApplication::processEvents();
    return form.result();
  });
  Key(Qt::Key_F4);
  ASSERT_TRUE(dialogs->AllConsumed());
  ASSERT_TRUE(leftWhileOpen);
  ASSERT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {id}).toString(), target);
  EXPECT_TRUE(window->labStatus->text().endsWith(target)) << window->labStatus->text().toStdString();
  EXPECT_EQ(viewport->toolTip(), target);
}

// An anchor shows as the anchor picture, not as a grey box with the page's name.
TEST_F(LinksRoadTest, AnAnchorIsDrawnAsTheAnchorPicture) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  const QImage before = Body()->viewport()->grab().toImage();
  dialogs->Always(TDialogKind::MessageBox, u"IDS_MSG_BOOKMARKS_USE_AZ"_s, Ok());
  dialogs->ExpectForm(u"TfrmBookmarks"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmBookmarks&>(d);
    form.fldBookmark->setText(u"Setup"_s);
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuInsertAnchor"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  Key(Qt::Key_End);
  QCoreApplication::processEvents();
  const QImage after = Body()->viewport()->grab().toImage();
  // The picture's blue, which the page had nowhere before.
  auto blue = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (qAbs(c.red() - rv::kAnchorPictureColour.red()) < 24 && qAbs(c.green() - rv::kAnchorPictureColour.green()) < 24 &&
            qAbs(c.blue() - rv::kAnchorPictureColour.blue()) < 24)
          ++count;
      }
    return count;
  };
  EXPECT_EQ(blue(before), 0);
  EXPECT_GT(blue(after), 15);
  Shot(Body(), "anchor-picture");
}

// Insert Anchor's list renames the page's anchors: the advanced layout shows
// the list (and stays shown next time), Edit Anchor changes a row, Close asks
// whether the changes apply, and Yes renames the anchor; the list leaves the
// links as they are, on this page and on others.
TEST_F(LinksRoadTest, InsertAnchorsListRenamesAnAnchorOnClose) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  Select(page);
  StartOfBody();
  dialogs->ExpectForm(u"TfrmBookmarks"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmBookmarks&>(d);
    EXPECT_FALSE(form.vt->isVisible()) << "the compact layout first";
    form.fldBookmark->setText(u"Setup"_s);
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuInsertAnchor"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  const int own = dm->GetNewLinkID(cs, cs, u"T"_s, {}, {}, {}, u"Setup"_s, u"0"_s);
  const int foreign = dm->GetNewLinkID(u"Elsewhere"_s, cs, u"T"_s, {}, {}, {}, u"Setup"_s, u"0"_s);

  // Every answer is queued before the dialog opens: the list's Edit Anchor
  // and the question come while Insert Anchor is open.
  dialogs->ExpectForm(u"TfrmBookmarks"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmBookmarks&>(d);
    QTest::mouseClick(form.btnAdvanced, Qt::LeftButton);
    EXPECT_TRUE(form.vt->isVisible());
    EXPECT_TRUE(form.btnEditAnchor->isVisible());
    EXPECT_TRUE(form.btnAdvanced->text().remove(u'&').startsWith(u"Hide"_s)) << form.btnAdvanced->text().toStdString();
    // Edit Anchor with no row chosen says so.
    form.vt->setCurrentItem(nullptr);
    QTest::mouseClick(form.btnEditAnchor, Qt::LeftButton);
    EXPECT_FALSE(form.AnchorsChanged());
    form.vt->setCurrentItem(form.vt->topLevelItem(0));
    QTest::mouseClick(form.btnEditAnchor, Qt::LeftButton);
    EXPECT_EQ(form.vt->topLevelItem(0)->text(0), u"Install"_s);
    EXPECT_EQ(form.btnCancel->text(), u"&Close"_s);
    Shot(&form, "insert-anchor-advanced");
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    return form.result();
  });
  dialogs->Expect(TDialogKind::PlainMessage, u"Please select an Anchor to edit."_s, Ok());
  dialogs->ExpectForm(u"TfrmEditAnchor"_s, [](QDialog& e) {
    auto& edit = static_cast<TfrmEditAnchor&>(e);
    EXPECT_EQ(edit.fldBookmark->text(), u"Setup"_s);
    edit.fldBookmark->setText(u"Install"_s);
    Click(edit, "btnOK");
    return edit.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_UPDATE_ANCHORS"_s, Yes());
  window->Action(u"mnuInsertAnchor"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(AnchorTexts(*BodyEditor().RVData()), QStringList{u"Install"_s});
  EXPECT_EQ(Scalar(u"select Bookmark from Links where LinkID = ?"_s, {own}).toString(), u"Setup"_s);
  EXPECT_EQ(Scalar(u"select Bookmark from Links where LinkID = ?"_s, {foreign}).toString(), u"Setup"_s);
  EXPECT_TRUE(window->PageEditors->Modified());

  // The list is shown again next time; No leaves the anchors as they are.
  dialogs->ExpectForm(u"TfrmBookmarks"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmBookmarks&>(d);
    EXPECT_TRUE(form.vt->isVisible());
    form.vt->setCurrentItem(form.vt->topLevelItem(0));
    QTest::mouseClick(form.btnEditAnchor, Qt::LeftButton);
    QTest::mouseClick(form.btnCancel, Qt::LeftButton);
    return form.result();
  });
  dialogs->ExpectForm(u"TfrmEditAnchor"_s, [](QDialog& e) {
    auto& edit = static_cast<TfrmEditAnchor&>(e);
    edit.fldBookmark->setText(u"Other"_s);
    Click(edit, "btnOK");
    return edit.result();
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_UPDATE_ANCHORS"_s, No());
  window->Action(u"mnuInsertAnchor"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(AnchorTexts(*BodyEditor().RVData()), QStringList{u"Install"_s});
}

// The link dialog's Navigation View lists the project's pages with their
// HelpIDs and context strings; a click on a row makes it the link's target.
// The Topics find field: "Tab" picks "Tables and pictures"; one more letter
// that no title begins with leaves no page chosen, so OK asks for one instead
// of linking the page the earlier letters found; typing on, the search starts
// at the top again.
TEST_F(LinksRoadTest, TheLinkDialogsFindPicksNoPageWhenNoTitleBeginsWithTheText) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Tables "_s);
  Key(Qt::Key_Home);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  const QVariant linksBefore = Scalar(u"select count(*) from Links"_s);
  // The warning names what this dialog has: the list and its Find box.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_TOPIC_FOR_LINK"_s, Ok());
  QString afterTab, afterTabs, targetAfterTabs, selectedAfterTabs, afterPub;
  bool openAfterOk = false;
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    QTest::mouseClick(form.fldFindTopic, Qt::LeftButton);
    test::TypeKeys(form.fldFindTopic, u"Tab"_s);
    afterTab = form.vtC->currentItem() ? form.vtC->currentItem()->text(0) : QString();
    test::TypeKeys(form.fldFindTopic, u"s"_s);
    afterTabs = form.vtC->currentItem() ? form.vtC->currentItem()->text(0) : QString();
    selectedAfterTabs = form.vtC->selectedItems().isEmpty() ? QString() : form.vtC->selectedItems().first()->text(0);
    targetAfterTabs = form.fldLinkTo->text();
    Shot(&form, "link-dialog-find-nothing");
    Click(form, "btnOK");
    openAfterOk = form.result() == 0;
    form.fldFindTopic->clear();
    test::TypeKeys(form.fldFindTopic, u"Pub"_s);
    afterPub = form.vtC->currentItem() ? form.vtC->currentItem()->text(0) : QString();
    Click(form, "btnCancel");
    return form.result();
  });
  Key(Qt::Key_F4);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(afterTab, u"Tables and pictures"_s);
  EXPECT_EQ(afterTabs, QString()) << "no title begins with \"Tabs\"";
  EXPECT_EQ(selectedAfterTabs, QString());
  EXPECT_EQ(targetAfterTabs, QString()) << "the page \"Tab\" found is no longer the target";
  EXPECT_TRUE(openAfterOk) << "OK asks for a page instead of linking one";
  for (const auto& shown : dialogs->Shown())
    if (shown.request.textKey == u"IDS_SELECT_TOPIC_FOR_LINK"_s) {
      EXPECT_TRUE(shown.request.text.contains(u"Find box"_s)) << shown.request.text.toStdString();
      EXPECT_FALSE(shown.request.text.contains(u"ellipsis"_s)) << "the dialog has no ellipsis button";
    }
  EXPECT_EQ(afterPub, u"Publishing"_s);
  EXPECT_EQ(Scalar(u"select count(*) from Links"_s), linksBefore);
}

// An Internet link is typed, not picked: the dialog hides the pages and the
// words asking for a click on one, and brings them back for a topic link.
// The Navigation View's first fill tells the author it takes a moment.
TEST_F(LinksRoadTest, TheLinkDialogShowsPagesOnlyForPageLinksAndANoticeWhileTheNavigationViewLoads) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Tables "_s);
  Key(Qt::Key_Home);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  // Every notice window shown while the dialog is open, with its words.
  struct NoticeWatch : QObject {
    QStringList seen;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->objectName() == u"frmNotice"_s)
        for (QLabel* l : static_cast<QWidget*>(o)->findChildren<QLabel*>()) seen << l->text();
      return false;
    }
  } watch;
  qApp->installEventFilter(&watch);
  bool clickShownForTopic = false, clickShownForInternet = true, topicsTabForInternet = true, topicsBack = false;
  dialogs->ExpectForm(u"TfrmEditLink"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    clickShownForTopic = form.labClickBelow->isVisible();
    form.cbxType->setFocus();
    QTest::keyClick(form.cbxType, Qt::Key_Down);
    QTest::keyClick(form.cbxType, Qt::Key_Down);  // Internet
    EXPECT_EQ(form.cbxType->currentText(), u"Internet"_s);
    clickShownForInternet = form.labClickBelow->isVisible();
    topicsTabForInternet = form.pcLink->isTabVisible(0) || form.pcLink->isTabVisible(1);
    EXPECT_TRUE(form.xbxURLNewWindow->isVisibleTo(&form));
    Shot(&form, "link-dialog-internet");
    QTest::keyClick(form.cbxType, Qt::Key_Up);
    QTest::keyClick(form.cbxType, Qt::Key_Up);  // Topic again
    topicsBack = form.pcLink->isTabVisible(0) && form.pcLink->isTabVisible(1) && form.labClickBelow->isVisible();
    QTabBar* outer = form.pcLink->tabBar();
    QTest::mouseClick(outer, Qt::LeftButton, {}, outer->tabRect(0).center());
    QTabBar* tabs = form.pcTopics->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    Click(form, "btnCancel");
    return form.result();
  });
  Key(Qt::Key_F4);
  qApp->removeEventFilter(&watch);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(clickShownForTopic);
  EXPECT_FALSE(clickShownForInternet) << "no page to click on for an address";
  EXPECT_FALSE(topicsTabForInternet);
  EXPECT_TRUE(topicsBack);
  EXPECT_TRUE(watch.seen.contains(u"Loading Navigation View"_s)) << watch.seen.join(u" | "_s).toStdString();
}

TEST_F(LinksRoadTest, TheLinkDialogsNavigationViewPicksATopic) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Type(u"Tables "_s);
  Key(Qt::Key_Home);
  for (int i = 0; i < 6; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  dialogs->ExpectForm(u"TfrmEditLink"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmEditLink&>(d);
    EXPECT_EQ(form.vtNav->topLevelItemCount(), 0) << "filled when first opened";
    QTabBar* tabs = form.pcTopics->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(form.vtNav->isVisible());
    EXPECT_GT(form.vtNav->topLevelItemCount(), 3);
    QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < form.vtNav->topLevelItemCount(); ++i)
      if (form.vtNav->topLevelItem(i)->text(1) == u"Publishing"_s) row = form.vtNav->topLevelItem(i);
    EXPECT_NE(row, nullptr);
    if (!row) return int(QDialog::Rejected);
    QTest::mouseClick(form.vtNav->viewport(), Qt::LeftButton, {}, form.vtNav->visualItemRect(row).center());
    EXPECT_EQ(form.fldLinkTo->text(), row->text(2));
    EXPECT_EQ(form.cbxType->currentIndex(), 0);
    Shot(&form, "link-dialog-navigation");
    // The find field searches the view on show.
    form.fldFindTopic->setFocus();
    test::TypeKeys(form.fldFindTopic, u"tab"_s);
    EXPECT_EQ(form.vtNav->currentItem()->text(1), u"Tables and pictures"_s);
    EXPECT_EQ(form.fldLinkTo->text(), form.vtNav->currentItem()->text(2));
    Click(form, "btnOK");
    return form.result();
  });
  Key(Qt::Key_F4);
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const QString target = Scalar(u"select ContextString from Topics where ID = ?"_s, {PageId(u"Tables and pictures"_s)}).toString();
  EXPECT_TRUE(BodyLinks().contains(u"Tables@"_s + Scalar(u"select max(LinkID) from Links"_s).toString()))
      << BodyLinks().join(u", "_s).toStdString();
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = (select max(LinkID) from Links)"_s).toString(), target);
}

// The opening leaves the project's link rows unread until something uses
// them. A link made after the opening is seen by every use of the Links
// table: the row its tag names, the link data set once read, a new context
// string of its target, the link analyzer, the links counted before a page
// is deleted, and the compile.
TEST_F(LinksRoadTest, ALinkMadeAfterTheOpeningIsSeenByEveryUseOfTheLinks) {
  Open();
  ASSERT_TRUE(dm->dsLinks->Active());
  EXPECT_FALSE(dm->dsLinks->RowsRead()) << "the opening reads no link rows";
  const int page = PageId(u"Writing pages"_s);
  const int target = PageId(u"Keywords and the index"_s);
  ASSERT_GT(page, 0);
  ASSERT_GT(target, 0);
  const QString from = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  Select(page);
  MakeLink(u"Fresh"_s, u"Keywords and the index"_s);
  const int id = Scalar(u"select max(LinkID) from Links"_s).toInt();
  ASSERT_TRUE(BodyLinks().contains(u"Fresh@"_s + QString::number(id))) << BodyLinks().join(u", "_s).toStdString();

  // The page's link: the row its tag names.
  const std::optional<TLinkRow> row = ReadLinkRow(*dm, id);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->LinkFromCS, from);
  // The link data set, read now, holds every row, the new one too.
  if (!dm->dsLinks->Active()) dm->dsLinks->Open();
  EXPECT_EQ(dm->dsLinks->RecordCount(), Scalar(u"select count(*) from Links"_s).toInt());
  ASSERT_TRUE(dm->dsLinks->Locate(u"LinkID"_s, id));
  EXPECT_TRUE(dm->dsLinks->RowsRead());
  window->Action(u"mnuFileSaveProject"_s)->trigger();

  // A new context string of the target reaches the link row and the read data set.
  Select(target);
  dialogs->ExpectForm(u"TfrmChangeCS"_s, [](QDialog& dialog) {
    SetText(dialog, "fldNewCS", u"Index_renamed"_s);
    Click(dialog, "btnOK");
    return dialog.result();
  });
  window->frmMainProps->btnPPCS->click();
  ASSERT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {id}).toString(), u"Index_renamed"_s);
  ASSERT_TRUE(dm->dsLinks->Locate(u"LinkID"_s, id));
  EXPECT_EQ(dm->dsLinks->FieldByName(u"LinkToCS"_s).AsString(), u"Index_renamed"_s);

  // The link analyzer finds the link good.
  const TLinkAnalysis analysis = AnalyzeProjectLinks(*dm, {});
  EXPECT_TRUE(analysis.Error.isEmpty()) << analysis.Error.toStdString();
  bool reported = false;
  for (const TAnalysedPage& analysed : analysis.Pages)
    for (const TAnalysedLink& link : analysed.Links)
      if (analysed.ContextString == from && link.Text == u"Fresh"_s) reported = link.Good;
  EXPECT_TRUE(reported) << "the analyzer lists the new link as good";

  // Deleting the target counts the links to it, the new one among them; No keeps it.
  const int linksTo = Scalar(u"select count(*) from Links where LinkToCS = 'Index_renamed'"_s).toInt();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_DELETE_PAGE_LINKS_COUNTED"_s, No());
  window->Action(u"mnuDeleteTopic"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  EXPECT_TRUE(dialogs->Shown().back().request.text.contains(QString::number(linksTo)))
      << dialogs->Shown().back().request.text.toStdString();
  EXPECT_EQ(PageId(u"Keywords and the index"_s), target);

  window->Action(u"mnuFileSaveProject"_s)->trigger();
  window->close();
  window.reset();
  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  const QString html = FindCompiledPage(folder, [](const QString& text) { return text.contains(u"Fresh"_s); });
  ASSERT_FALSE(html.isEmpty()) << "the compiled page with the link";
  const QRegularExpressionMatch link =
      QRegularExpression(u"<a [^>]*href=\"([^\"#]+)[^\"]*\"[^>]*>\\s*(<[^>]+>\\s*)*Fresh"_s).match(html);
  ASSERT_TRUE(link.hasMatch()) << html.mid(html.indexOf(u"Fresh"_s) - 300, 400).toStdString();
  EXPECT_TRUE(link.captured(1).contains(u"Index_renamed"_s, Qt::CaseInsensitive))
      << "the link leads to the renamed page: " << link.captured(1).toStdString();
}

// An existing link is edited whole, however the author points at it: a
// double-click on one word of it, or F4 with a few words selected that reach
// past its end. The dialog shows the link's target, OK changes its row and
// nothing else: no new row, and the link is not cut in two.
TEST_F(LinksRoadTest, ADoubleClickOrAPartialSelectionEditsTheWholeLink) {
  Open();
  const auto contextOf = [this](const QString& title) {
    return Scalar(u"select ContextString from Topics where Title = ?"_s, {title}).toString();
  };
  const int welcome = PageId(u"Welcome to Zeruzi"_s);
  ASSERT_GT(welcome, 0);
  Select(welcome);
  const QString linkText = u"Writing pages"_s;
  const auto itemsOfTheLink = [&] {
    QStringList items;
    for (const QString& link : BodyLinks())
      if (linkText.contains(link.section(u'@', 0, 0).trimmed()) && !link.section(u'@', 0, 0).trimmed().isEmpty())
        items << link;
    return items;
  };
  const QStringList before = itemsOfTheLink();
  ASSERT_FALSE(before.isEmpty()) << BodyLinks().join(u", "_s).toStdString();
  const QString tag = before.first().section(u'@', 1);
  const int rows = Scalar(u"select count(*) from Links"_s).toInt();
  ASSERT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {tag.toInt()}).toString(), contextOf(linkText));

  const auto caretInLink = [&](int offset) {
    QTextCursor found = Body()->document()->find(linkText);
    EXPECT_FALSE(found.isNull());
    found.setPosition(found.selectionStart() + offset);
    return Body()->cursorRect(found).center();
  };
  const struct {
    const char* name;
    std::function<void()> point;  // how the author reaches the link
    QString shown, picked;
  } cases[] = {
      {"double-click on its first word",
       [&] { QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, caretInLink(3)); },
       contextOf(linkText), u"Tables and pictures"_s},
      {"F4 on its last word and the space after it",
       [&] {
         QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, caretInLink(8));
         Key(Qt::Key_Left, Qt::ControlModifier);
         Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
         Key(Qt::Key_F4);
       },
       contextOf(u"Tables and pictures"_s), u"Keywords and the index"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString shown;
    dialogs->ExpectForm(u"TfrmEditLink"_s, [&](QDialog& d) {
      auto& form = static_cast<TfrmEditLink&>(d);
      shown = form.fldLinkTo->text();
      const QList<QTreeWidgetItem*> found = form.vtC->findItems(c.picked, Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_EQ(found.size(), 1);
      if (found.isEmpty()) return int(QDialog::Rejected);
      form.vtC->setCurrentItem(found.first());
      Click(form, "btnOK");
      return form.result();
    });
    c.point();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs->AllConsumed());
    EXPECT_EQ(shown, c.shown) << "the dialog opens on the link's own target";
    EXPECT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rows) << "no new row";
    EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {tag.toInt()}).toString(), contextOf(c.picked));
    const QStringList after = itemsOfTheLink();
    EXPECT_EQ(after, before) << "the link keeps its text and its one tag: " << after.join(u", "_s).toStdString();
  }
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Select(PageId(u"Writing pages"_s));
  Select(welcome);
  EXPECT_EQ(itemsOfTheLink(), before) << "the stored page has the whole link";
}

// A link made with F4 writes its Links row at once. Ctrl+S right after the
// dialog keeps both; an edit thrown away with No at the leave question takes
// the row of the link it made with it, even when the link was undone first,
// so no row is left for a link that no page holds.
TEST_F(LinksRoadTest, ALinksRowLastsJustAsLongAsTheLinkItBelongsTo) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const int other = PageId(u"Keywords and the index"_s);
  ASSERT_GT(page, 0);
  ASSERT_GT(other, 0);
  const QString from = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  auto rowsFromPage = [&] { return Scalar(u"select count(*) from Links where LinkFromCS = ?"_s, {from}).toInt(); };
  // The link texts of the page as stored (F4 saves the page before its dialog opens).
  auto storedLinks = [&] {
    rv::TRichViewEdit stored;
    LoadPageDocument(stored, Scalar(u"select RV from Topics where ID = ?"_s, {page}).toByteArray());
    QStringList links;
    stored.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      if (item->IsText() && stored.Style()->TextStyles[item->StyleNo()].Jump) links << d->GetItemText(i);
      return true;
    });
    return links;
  };
  Select(page);
  const int before = rowsFromPage();

  // Thrown away: No at the question when the page is left.
  MakeLink(u"Dropped"_s, u"Keywords and the index"_s);
  ASSERT_EQ(BodyLinks().filter(u"Dropped@"_s).size(), 1) << BodyLinks().join(u", "_s).toStdString();
  EXPECT_EQ(rowsFromPage(), before + 1) << "the row is written with the link";
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrNo); });
  Select(other);
  EXPECT_TRUE(dialogs->AllConsumed()) << "the page asked";
  EXPECT_EQ(rowsFromPage(), before) << "the link's row went with the edit";
  EXPECT_FALSE(storedLinks().contains(u"Dropped"_s)) << "the link was not saved";
  Select(page);
  EXPECT_TRUE(BodyLinks().filter(u"Dropped@"_s).isEmpty());

  // Undone, then thrown away: Ctrl+Z takes the link out of the text, and No
  // at the leave question takes its row with the rest of the edit.
  MakeLink(u"Undone"_s, u"Keywords and the index"_s);
  ASSERT_EQ(rowsFromPage(), before + 1);
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(BodyLinks().filter(u"Undone@"_s).isEmpty()) << BodyLinks().join(u", "_s).toStdString();
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrNo); });
  Select(other);
  EXPECT_TRUE(dialogs->AllConsumed()) << "the page asked";
  EXPECT_EQ(rowsFromPage(), before) << "the undone link's row went with the edit";
  Select(page);

  // Kept: Ctrl+S at once after the dialog saves the page, and leaving asks nothing.
  MakeLink(u"Kept"_s, u"Keywords and the index"_s);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(window->PageEditors->Modified()) << "Ctrl+S saved the page";
  Select(other);
  EXPECT_TRUE(dialogs->AllConsumed()) << "no question after the save";
  EXPECT_EQ(rowsFromPage(), before + 1);
  Select(page);
  const QStringList kept = BodyLinks().filter(u"Kept@"_s);
  ASSERT_EQ(kept.size(), 1) << BodyLinks().join(u", "_s).toStdString();
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links where LinkID = ?"_s, {kept[0].section(u'@', 1).toInt()}).toString(),
            from);

  // The project passes the program's own check.
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();
  QString printed;
  EXPECT_EQ(RunProgram({u"--check"_s, project}, printed), 0) << printed.toStdString();
}

}  // namespace
}  // namespace zeruzi
