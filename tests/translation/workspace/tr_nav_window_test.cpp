// tr_nav_window_test.cpp
//
// Next and Previous in the translation mode of the real main window on the
// demo project, with a French translation made for the test: on the Help
// Text tab they walk the translated list shown (navigation list, contents
// tree, popups) through the save question; on the Variables, Index, General
// and Strings tabs they walk that tab's list, save the item left and put the
// keyboard where the translator types next. The project's own contents tree
// never moves meanwhile.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "common/demo_french.h"
#include "common/demo_window_test.h"
#include "common/menu_watch.h"
#include "mainwindow/navigation/navigation_panes.h"
#include "mainwindow/tq_main_translation_pages.h"
#include "pages/page_documents.h"
#include "platform/db/connection.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvstyle.h"
#include "platform/ui/scripted_responder.h"
#include "platform/vt/vt_tree.h"
#include "store/tq_dm.h"
#include "translation/lists/tr_project_strings.h"
#include "translation/lists/ui/tq_project_strings_pane.h"
#include "translation/lists/ui/tq_tr_list_view.h"
#include "translation/store/tr_language_create.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_general_view.h"
#include "translation/views/ui/tq_tr_variables_view.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

QByteArray Document(const QString& text) {
  rv::TRVStyle style;
  rv::TRichViewEdit editor(nullptr, &style);
  editor.RVData()->AddNL(text, 0, 0);
  editor.Format();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(buffer, false);
  return buffer.data();
}

QString DocumentText(const QByteArray& stored) {
  rv::TRVStyle style;
  rv::TRichViewEdit editor(nullptr, &style);
  QBuffer buffer;
  buffer.setData(stored);
  buffer.open(QIODevice::ReadOnly);
  if (!editor.LoadRVFFromStream(buffer)) return u"<unreadable>"_s;
  return editor.RVData()->GetPlainText();
}

class TrNavWindow : public DemoWindowTest {
 protected:
  void SetUp() override {
    qputenv("ZERUZI_PROGRAM_DATA_DIR", QByteArray(ZERUZI_PROGRAM_DATA_DIR));
    DemoWindowTest::SetUp();
  }

  // French with three topics ("Welcome to Zeruzi" 1, the heading "Writing
  // your help" 2 and "Writing pages" 3 under it), three variables, three
  // keywords, two help windows and three strings, all red.
  void OpenWithFrench(const std::function<void(zdb::TADOConnection&)>& prepare = {}) {
    Open();
    trDb = AddDemoFrench(*dm, [&](zdb::TADOConnection& c) {
      for (const char* table : {"TranslatedVariables", "TranslatedStrings", "TranslatedKeys", "TranslatedWindows"})
        c.Execute(u"DELETE FROM "_s + QLatin1String(table));
      for (int id = 1; id <= 3; ++id) {
        c.Execute(u"INSERT INTO TranslatedVariables (TrLanguage, ID, ParentID, StatusIndex, TrRevision, Variable, "
                  "ReplaceWithOriginal, ReplaceWithTranslated) VALUES ('French', ?, 0, 0, '1.0', ?, ?, ?)"_s,
                  {id, u"VAR%1"_s.arg(id), Document(u"value %1"_s.arg(id)), Document(u"value %1"_s.arg(id))});
        c.Execute(u"INSERT INTO TranslatedStrings (TrLanguage, ID, ParentID, StatusIndex, TrRevision, StringID, "
                  "OriginalString, TranslatedString) VALUES ('French', %1, 0, 0, '1', 'S%1', 'Hello %1', '')"_s.arg(id));
        c.Execute(u"INSERT INTO TranslatedKeys (TrLanguage, ID, ParentID, Sequence, StatusIndex, TrRevision, "
                  "KeywordOriginal, KeywordTranslated) VALUES ('French', %1, 0, %1, 0, '1', 'key %1', 'key %1')"_s.arg(id));
      }
      for (int id = 1; id <= 2; ++id)
        c.Execute(u"INSERT INTO TranslatedWindows (TrLanguage, ID, ParentID, TrRevision, StatusIndex, Name, "
                  "OriginalTitle, TranslatedTitle) VALUES ('French', %1, 0, '1', 0, 'W%1', 'Title %1', '')"_s.arg(id));
      c.Execute(u"UPDATE TranslatedStatus SET TopicsR = 3, TopicsA = 0, TopicsG = 0, VR = 3, VA = 0, VG = 0, "
                "StringsR = 3, StringsA = 0, StringsG = 0, IndexR = 3, IndexA = 0, IndexG = 0, WR = 2, WA = 0, WG = 0"_s);
      if (prepare) prepare(c);
    });
    ASSERT_FALSE(trDb.isEmpty());
    window->pcMain->setCurrentWidget(window->tsTranslations);
    QCoreApplication::processEvents();
    pages = window->TrPages;
    ASSERT_NE(pages, nullptr);
  }

  // The translation tab that holds the widget called name.
  void ShowTab(const char* name) {
    QWidget* target = window->pcTranslations->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(target, nullptr) << name;
    for (int i = 0; i < window->pcTranslations->count(); ++i) {
      QWidget* page = window->pcTranslations->widget(i);
      if (page == target || page->isAncestorOf(target)) window->pcTranslations->setCurrentIndex(i);
    }
    QCoreApplication::processEvents();
  }
  template <class T>
  T* Find(const char* name) {
    T* found = window->pcTranslations->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  void Next() {
    Item("mnuNextTopic")->trigger();
    QCoreApplication::processEvents();
  }
  void Previous() {
    Item("mnuPreviousTopic")->trigger();
    QCoreApplication::processEvents();
  }

  QVariant Tr(const QString& sql, const QVariantList& values = {}) { return ScalarIn(trDb, sql, values); }
  int ShownTopic() const { return pages->Core->I_CURRENTLY_LOADED_TR_TOPIC_ID; }
  int TopicAt(TVTree& tree, int index) {
    TVNode* node = tree.Model().GetFirst();
    for (int i = 0; node && i < index; ++i) node = tree.Model().GetNext(node);
    return node ? node->Data.TableID : -1;
  }
  void TypeIntoBody(const QString& text) {
    QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::keyClick(pages->rvTrScrollView, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(pages->rvTrScrollView, text);
    QCoreApplication::processEvents();
  }
  void TypeInto(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QCoreApplication::processEvents();
  }

  QString trDb;
  TTrPageViews* pages = nullptr;
};

// The Help Text tab: Next and Previous walk the navigation list, asking about
// the page left (Yes saves it on that page, Cancel stays), end quietly at
// either end, and never move the project's own contents tree.
TEST_F(TrNavWindow, NextAndPreviousWalkTheTranslatedPagesThroughTheSaveQuestion) {
  OpenWithFrench();
  ShowTab("tsZeDaziText");
  const int projectPage = window->Navigation->FocusedContentsPageId();
  TVTree& list = *pages->vtTrT;
  const int first = TopicAt(list, 0), second = TopicAt(list, 1), third = TopicAt(list, 2);
  ASSERT_EQ(ShownTopic(), first);

  Previous();  // already on the first page
  EXPECT_EQ(ShownTopic(), first);
  Next();
  EXPECT_EQ(ShownTopic(), second);
  EXPECT_EQ(list.FocusedNode()->Data.TableID, second);
  EXPECT_TRUE(list.Selected(list.FocusedNode()));

  // A changed page left by Next: saved on that page after Yes.
  TypeIntoBody(u" suivant"_s);
  ASSERT_TRUE(pages->Core->Modified());
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrYes); });
  Next();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(ShownTopic(), third);
  rv::TRichViewEdit probe;
  ASSERT_TRUE(LoadPageDocument(
      probe, Tr(u"select RVTranslation from TranslatedTopics where ID = ?"_s, {second}).toByteArray()));
  EXPECT_TRUE(probe.RVData()->GetPlainText().contains(u"suivant"_s));
  Next();  // the last page: nothing moves
  EXPECT_EQ(ShownTopic(), third);

  // Back on the page saved: Cancel keeps the translator on it with the edit.
  Previous();
  ASSERT_EQ(ShownTopic(), second);
  TypeIntoBody(u" reste"_s);
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrCancel); });
  Previous();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(ShownTopic(), second);
  EXPECT_EQ(list.FocusedNode()->Data.TableID, second);
  EXPECT_TRUE(pages->rvTrScroll.RVData()->GetPlainText().contains(u"reste"_s));

  // No: the edit is dropped and Previous goes on.
  dialogs->ExpectForm(u"TfrmSave"_s, [](QDialog&) { return int(mrNo); });
  Previous();
  EXPECT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(ShownTopic(), first);
  EXPECT_FALSE(Tr(u"select RVTranslation from TranslatedTopics where ID = ?"_s, {second}).toByteArray().isEmpty());
  Shot(window.get(), "translations-next-previous");

  EXPECT_EQ(window->Navigation->FocusedContentsPageId(), projectPage);
}

// The contents tree is walked in tree order, into the heading's children; the
// popups tab walks the popups (one here: nothing to move to).
TEST_F(TrNavWindow, TheContentsTreeIsWalkedInTreeOrderAndThePopupsListByItself) {
  OpenWithFrench();
  ShowTab("tsZeDaziText");
  pages->btnShowTrC->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(pages->VisibleTopicsTree(), pages->vtTrC);
  ASSERT_TRUE(pages->FocusPage(false, 2));
  ASSERT_EQ(pages->vtTrC->FocusedNode()->Data.TableID, 2);
  Next();
  EXPECT_EQ(ShownTopic(), 3);  // the page under the heading
  EXPECT_EQ(pages->vtTrC->FocusedNode()->Data.TableID, 3);
  Previous();
  EXPECT_EQ(pages->vtTrC->FocusedNode()->Data.TableID, 2);

  pages->pcTrContents->setCurrentWidget(pages->tsTrPopups);
  QCoreApplication::processEvents();
  ASSERT_EQ(pages->vtTrP->Model().TotalCount(), 1);
  const int popup = pages->Core->I_CURRENTLY_LOADED_TR_POPUP_ID;
  Next();
  Previous();
  EXPECT_EQ(pages->Core->I_CURRENTLY_LOADED_TR_POPUP_ID, popup);
  EXPECT_EQ(pages->vtTrC->FocusedNode()->Data.TableID, 2);
}

// F11 and F12 reach the same commands while the Translations tab shows.
TEST_F(TrNavWindow, TheShortcutsStepTheList) {
  OpenWithFrench();
  ShowTab("tsZeDaziText");
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  pages->vtTrT->setFocus();
  const int first = TopicAt(*pages->vtTrT, 0), second = TopicAt(*pages->vtTrT, 1);
  ASSERT_EQ(ShownTopic(), first);
  QTest::keyClick(pages->vtTrT, Qt::Key_F11);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownTopic(), second);
  QTest::keyClick(pages->vtTrT, Qt::Key_F12);
  QCoreApplication::processEvents();
  EXPECT_EQ(ShownTopic(), first);
}

// F9 moves the keyboard from the translated text to the list beside it and
// back, on the contents and on the popups alike; the page shown stays.
TEST_F(TrNavWindow, F9TogglesBetweenTheTranslatedTextAndTheList) {
  OpenWithFrench();
  ShowTab("tsZeDaziText");
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const int shown = ShownTopic();
  QTest::mouseClick(pages->rvTrScrollView->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
  QCoreApplication::processEvents();
  auto inBody = [&] {
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == pages->rvTrScrollView || pages->rvTrScrollView->isAncestorOf(focused));
  };
  ASSERT_TRUE(inBody());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), pages->VisibleTopicsTree());
  EXPECT_EQ(ShownTopic(), shown);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
  QCoreApplication::processEvents();
  EXPECT_TRUE(inBody());

  pages->pcTrContents->setCurrentWidget(pages->tsTrPopups);
  QCoreApplication::processEvents();
  pages->rvTrScrollView->setFocus();
  QCoreApplication::processEvents();
  ASSERT_TRUE(inBody());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), pages->vtTrP);
}

// The variables: the item left by Next holds the edit, the next one shows.
TEST_F(TrNavWindow, NextOnTheVariablesTabSavesTheVariableLeft) {
  OpenWithFrench();
  ShowTab("tsTrV");
  auto* view = window->pcTranslations->findChild<TfrmMainTrV*>();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->ShownID(), 1);
  TypeInto(view->Pair->rvTrView, u" fr"_s);
  Next();
  EXPECT_EQ(view->ShownID(), 2);
  EXPECT_EQ(DocumentText(Tr(u"select ReplaceWithTranslated from TranslatedVariables where ID = 1"_s).toByteArray()),
            u"value 1 fr"_s);
  EXPECT_EQ(DocumentText(Tr(u"select ReplaceWithTranslated from TranslatedVariables where ID = 2"_s).toByteArray()),
            u"value 2"_s);
  Next();
  Next();  // the last variable: nothing moves
  EXPECT_EQ(view->ShownID(), 3);
  Previous();
  EXPECT_EQ(view->ShownID(), 2);
  Shot(window.get(), "translations-variables-next");
  // The help text tab's page did not move meanwhile.
  EXPECT_EQ(ShownTopic(), TopicAt(*pages->vtTrT, 0));
}

// The lists with a translated field: Next saves the item left, shows the
// next and puts the keyboard in the translated field, its text selected.
struct TListCase {
  const char* name;
  const char* list;    // the TfrmMainTrList
  const char* table;   // its rows
  const char* field;   // the translated column
  bool windowsTab;     // on the General tab's windows page
};

class TrNavLists : public TrNavWindow, public ::testing::WithParamInterface<TListCase> {};

TEST_P(TrNavLists, NextSavesTheItemLeftAndSelectsTheTranslation) {
  const TListCase& c = GetParam();
  OpenWithFrench();
  ShowTab(c.list);
  if (c.windowsTab) {
    auto* general = window->pcTranslations->findChild<TfrmMainTrGeneral*>();
    ASSERT_NE(general, nullptr);
    general->pcTrGeneral->setCurrentWidget(general->tsTrGWindows);
  }
  auto* list = Find<TfrmMainTrList>(c.list);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ShownID(), 1);
  list->fldTranslated[0]->setFocus();
  list->fldTranslated[0]->end(false);
  QTest::keyClicks(list->fldTranslated[0], u"zz"_s);
  QCoreApplication::processEvents();
  const QString typed = list->fldTranslated[0]->text();
  Next();
  EXPECT_EQ(list->ShownID(), 2);
  const QString sql = u"select "_s + QLatin1String(c.field) + u" from "_s + QLatin1String(c.table) + u" where ID = ?"_s;
  EXPECT_EQ(Tr(sql, {1}).toString(), typed);
  EXPECT_NE(Tr(sql, {2}).toString(), typed);
  EXPECT_EQ(QApplication::focusWidget(), list->fldTranslated[0]);
  EXPECT_EQ(list->fldTranslated[0]->selectedText(), list->fldTranslated[0]->text());
  Previous();
  EXPECT_EQ(list->ShownID(), 1);
  Previous();  // the first item: nothing moves
  EXPECT_EQ(list->ShownID(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, TrNavLists,
    ::testing::Values(TListCase{"Index", "tsTrIndex", "TranslatedKeys", "KeywordTranslated", false},
                      TListCase{"Windows", "tsTrW", "TranslatedWindows", "TranslatedTitle", true},
                      TListCase{"Strings", "tsTrStrings", "TranslatedStrings", "TranslatedString", false}),
    [](const ::testing::TestParamInfo<TListCase>& info) { return std::string(info.param.name); });

// On the Strings tab with the keyboard outside the translated strings, Next
// walks the project's own strings and selects the String field.
TEST_F(TrNavWindow, NextOnTheStringsTabWalksTheProjectStringsOutsideTheTranslations) {
  OpenWithFrench();
  ShowTab("tsTrStrings");
  auto* strings = window->pcTranslations->findChild<TfrmProjectStrings*>();
  auto* translated = Find<TfrmMainTrList>("tsTrStrings");
  ASSERT_NE(strings, nullptr);
  ASSERT_NE(translated, nullptr);
  for (int i = 1; i <= 2; ++i) AddProjectString(*dm, u"NAV%1"_s.arg(i), u"Project string %1"_s.arg(i));
  strings->Fill();
  ASSERT_GE(strings->vtS->topLevelItemCount(), 2);
  strings->vtS->setFocus();
  const int shownBefore = strings->ShownID();
  const int translatedBefore = translated->ShownID();
  Next();
  EXPECT_NE(strings->ShownID(), shownBefore);
  EXPECT_EQ(translated->ShownID(), translatedBefore);
  EXPECT_EQ(QApplication::focusWidget(), strings->fldString);
  Previous();
  EXPECT_EQ(strings->ShownID(), shownBefore);
}

// "Welcome to Zeruzi" translated as "Voir " and a link (tag 4711) "la page".
class TrLinkWindow : public TrNavWindow {
 protected:
  void OpenWithLink() {
    QByteArray stored;
    {
      rv::TRichViewEdit doc;
      rv::TFontInfo link = doc.Style()->TextStyles[0];
      link.Jump = true;
      doc.Style()->TextStyles.append(link);
      doc.RVData()->AddNL(u"Voir "_s, 0, 0);
      doc.RVData()->AddNL(u"la page"_s, doc.Style()->TextStyles.size() - 1, -1);
      doc.RVData()->SetItemTag(1, u"4711"_s);
      doc.Format();
      ASSERT_TRUE(StorePageDocument(doc, stored));
    }
    OpenWithFrench([&stored](zdb::TADOConnection& c) {
      c.Execute(u"UPDATE TranslatedTopics SET RVTranslation = ? WHERE ID = 1"_s, {stored});
    });
    ShowTab("tsZeDaziText");
    ASSERT_TRUE(pages->FocusPage(false, 1));
    ASSERT_EQ(ShownTopic(), 1);
  }
  bool HasLink() {
    rv::TCustomRVData& data = *pages->rvTrScroll.RVData();
    for (int i = 0; i < data.ItemCount(); ++i) {
      const int style = data.GetItemStyle(i);
      if (style >= 0 && pages->rvTrScroll.Style()->TextStyles[style].Jump) return true;
    }
    return false;
  }
  QAction* DeleteLinkItem() { return pages->popTrRv->findChild<QAction*>(u"mnuPopTrDeleteLink"_s); }
  // The menu as a right-click in the body prepares it.
  void PrepareMenu() {
    window->SetRvTrCurrent(pages->rvTrScrollView);
    emit pages->popTrRv->aboutToShow();
  }
  void CaretInto(int item) {
    rv::TCustomRVData* data = pages->rvTrScroll.RVData();
    pages->rvTrScroll.SetCaretPosition({data, item, 1}, {data, item, 1});
    pages->rvTrScrollView->SyncCaretFromModel();
  }
};

// Delete Link is offered with the caret in a link only; it turns the link
// into plain text, keeps the words and marks the page changed.
TEST_F(TrLinkWindow, DeleteLinkTurnsTheLinkAtTheCaretIntoText) {
  OpenWithLink();
  QAction* item = DeleteLinkItem();
  ASSERT_NE(item, nullptr);
  CaretInto(0);
  PrepareMenu();
  EXPECT_FALSE(item->isEnabled());
  CaretInto(1);
  PrepareMenu();
  ASSERT_TRUE(item->isEnabled());
  pages->popTrRv->popup(pages->rvTrScrollView->mapToGlobal(QPoint(60, 20)));
  QCoreApplication::processEvents();
  Shot(pages->popTrRv, "translations-link-menu");
  pages->popTrRv->close();
  item->trigger();
  QCoreApplication::processEvents();
  EXPECT_FALSE(HasLink());
  EXPECT_EQ(pages->rvTrScroll.RVData()->GetPlainText().simplified(), u"Voir la page"_s);
  EXPECT_TRUE(pages->Core->Modified());
}

// The mouse over the link puts the double-click hint in the status bar.
TEST_F(TrLinkWindow, TheMouseOverALinkShowsTheTranslateHint) {
  OpenWithLink();
  window->labStatus->clear();
  QWidget* viewport = pages->rvTrScrollView->viewport();
  const QString hint = u"You can double-click a Link to translate it"_s;
  QTest::mouseMove(viewport, QPoint(3, 8));
  QCoreApplication::processEvents();
  EXPECT_NE(window->labStatus->text(), hint);
  bool shown = false;
  for (int x = 3; x < 400 && !shown; x += 4) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 8), viewport->mapToGlobal(QPointF(x, 8)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    shown = window->labStatus->text() == hint;
  }
  EXPECT_TRUE(shown);
}

// The print dialog answered with a PDF file as the printer; everything else
// goes to the test's strict responder.
class PrintToPdf : public IDialogResponder {
 public:
  PrintToPdf(QString path, std::shared_ptr<IDialogResponder> rest) : FPath(std::move(path)), FRest(std::move(rest)) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    if (request.kind != TDialogKind::Print || !request.printer) return FRest->Respond(request);
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(FPath);
    return Ok();
  }

 private:
  QString FPath;
  std::shared_ptr<IDialogResponder> FRest;
};

// Print Translation List on a list's shortcut menu prints its rows as shown:
// the navigation list of the Help Text tab and the variables list, one
// after the other (the second printout never repeats the first).
// Every translation list shows its status pictures and words whole when it
// first fills, whatever status the rows hold ("Part-Translated" is the
// longest word): no status cell reads "Untra..." before the user widens it.
TEST_F(TrNavWindow, EveryStatusColumnShowsItsWordsWhole) {
  OpenWithFrench([](zdb::TADOConnection& c) {
    for (const char* table : {"TranslatedTopics", "TranslatedPopups", "TranslatedVariables", "TranslatedStrings",
                              "TranslatedKeys", "TranslatedWindows"})
      c.Execute(u"UPDATE "_s + QLatin1String(table) + u" SET StatusIndex = ID % 3"_s);
  });
  for (const char* name : {"vtTrT", "vtTrP", "vtTrV", "vtTrWindows", "vtTrIndex", "vtTrStrings"}) {
    TVTree* tree = nullptr;
    if (QLatin1String(name) == "vtTrT" || QLatin1String(name) == "vtTrP") {
      ShowTab("tsZeDaziText");
      tree = QLatin1String(name) == "vtTrT" ? pages->vtTrT : pages->vtTrP;
      pages->pcTrContents->setCurrentWidget(tree == pages->vtTrP ? pages->tsTrPopups : pages->tsTrContents);
    } else {
      ShowTab(name);
      tree = Find<TVTree>(name);
    }
    ASSERT_NE(tree, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->isVisible()) << name;
    ASSERT_GT(tree->Model().TotalCount(), 0) << name;
    const int shown = tree->header()->sectionSize(0);
    // What the list's own cells ask for, over the rows on screen.
    EXPECT_GE(shown, static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0)) << name;
    EXPECT_GE(shown, tree->header()->sectionSizeHint(0)) << name;
  }
}

TEST_F(TrNavWindow, PrintTranslationListPrintsTheRowsAsShown) {
  OpenWithFrench();
  const struct {
    TVTree* tree;
    QStringList expected;
  } cases[] = {{pages->vtTrT, {u"FR Welcome to Zeruzi"_s, u"FR Writing pages"_s, u"Untranslated"_s}},
               {window->pcTranslations->findChild<TVTree*>(u"vtTrV"_s), {u"VAR1"_s, u"VAR3"_s}}};
  int n = 0;
  for (const auto& c : cases) {
    ASSERT_NE(c.tree, nullptr);
    auto* item = c.tree->findChild<QAction*>(u"popTrTPrintTranslationList"_s);
    ASSERT_NE(item, nullptr) << c.tree->objectName().toStdString();
    const QString pdf = tmp.path() + u"/list%1.pdf"_s.arg(++n);
    InstallDialogResponder(std::make_shared<PrintToPdf>(pdf, dialogs));
    item->trigger();
    InstallDialogResponder(dialogs);
    ASSERT_GT(QFileInfo(pdf).size(), 0) << c.tree->objectName().toStdString();
    QProcess text;
    text.start(u"pdftotext"_s, {pdf, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const QString& expected : c.expected) EXPECT_TRUE(printed.contains(expected)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u"Translated Title"_s)) << printed.toStdString();
    if (n == 2) { EXPECT_FALSE(printed.contains(u"FR Welcome"_s)) << printed.toStdString(); }
  }
}

// A right-click on a translation list opens one menu: the list's XML
// commands (where it has them) above a separator, and Print Translation List.
TEST_F(TrNavWindow, ARightClickOnATranslationListOpensOneMenu) {
  OpenWithFrench();
  const struct {
    const char* list;
    QStringList items;
  } cases[] = {
      {"vtTrT", {u"mnuTrExportToXML"_s, u"mnuTrImportFromXML"_s, u"popTrTPrintTranslationList"_s}},
      {"vtTrP", {u"popTrTPrintTranslationList"_s}},
      {"vtTrV", {u"mnuTrVExportToXML"_s, u"mnuTrVImportFromXML"_s, u"popTrTPrintTranslationList"_s}},
      {"vtTrWindows", {u"mnuTrWExportToXML"_s, u"mnuTrWImportFromXML"_s, u"popTrTPrintTranslationList"_s}},
      {"vtTrIndex", {u"mnuTrIExportToXML"_s, u"mnuTrIImportFromXML"_s, u"popTrTPrintTranslationList"_s}},
      {"vtTrStrings", {u"mnuTrSExportToXML"_s, u"mnuTrSImportFromXML"_s, u"popTrTPrintTranslationList"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    TVTree* tree = nullptr;
    const QLatin1String name(c.list);
    if (name == "vtTrT" || name == "vtTrP") {
      ShowTab("tsZeDaziText");
      tree = name == "vtTrT" ? pages->vtTrT : pages->vtTrP;
      pages->pcTrContents->setCurrentWidget(tree == pages->vtTrP ? pages->tsTrPopups : pages->tsTrContents);
    } else {
      ShowTab(c.list);
      tree = Find<TVTree>(c.list);
    }
    ASSERT_NE(tree, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->isVisible());
    TVNode* first = tree->Model().GetFirst();
    ASSERT_NE(first, nullptr);
    const QList<TShownMenu> shown = RightClick(tree, tree->GetDisplayRect(first, 1, true).center());
    QStringList names;
    for (const TShownMenu& menu : shown) names << menu.name + u": "_s + menu.items.join(u',');
    ASSERT_EQ(shown.size(), 1) << names.join(u" | "_s).toStdString();
    EXPECT_EQ(shown.first().items, c.items);
  }
}

}  // namespace
}  // namespace zeruzi::test
