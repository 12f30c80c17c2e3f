// markers_road_test.cpp
//
// Markers and HTML Help controls as a person puts them into a page of the
// demo project in the real main window: a Related Topics control made in the
// tag editor, saved, read back with the page and reopened by a double-click
// with the same entries, then compiled by the real program with -compile=;
// condition markers whose text leaves the compiled page while the condition
// is switched off and stays while it is on, with Begin IF and END IF taking
// turns in the Insert menu.
#include <QApplication>
#include <QCheckBox>
#include <QStackedWidget>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QTabBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "app/globals.h"
#include "app/plini.h"
#include "common/demo_window_test.h"
#include "editing/html_help_tags.h"
#include "editing/ui/tq_EditRelatedTopics.h"
#include "editing/ui/tq_TagEditor.h"
#include "pageprops/ui/tq_page_element_dialogs.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "app/tq_generic_text.h"
#include "editing/ui/tq_Variables.h"
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include <QCheckBox>
#include "pages/orv_controls.h"
#include "mainwindow/stored_control_classes.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_road.h"
#include "pageprops/page_conditions.h"
#include "pageprops/ui/tq_conditions.h"
#include "pages/page_controls.h"
#include "platform/db/connection.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

class MarkersRoadTest : public test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    RegisterStoredControlClasses();
  }
  template <class C>
  QList<C*> BodyControls() const {
    QList<C*> found;
    BodyEditor().RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      if (item->Kind() == rv::TRVItemKind::Control)
        if (auto* c = dynamic_cast<C*>(static_cast<const rv::TRVControlItemInfo*>(item)->Control.get())) found << c;
      return true;
    });
    return found;
  }
  // Adds one related topic through the entry dialog the tag editor opens.
  void ExpectRelatedTopic(const QString& topic, const QString& title, const QString& alt) {
    dialogs->ExpectForm(u"TfrmEditRelatedTopic"_s, [=](QDialog& d) {
      auto& form = static_cast<TfrmEditRelatedTopic&>(d);
      form.btnOKClick();  // an empty topic is refused
      EXPECT_EQ(form.result(), 0);
      form.fldTopic->setText(topic);
      form.fldTitle->setText(title);
      form.fldAlt->setText(alt);
      Click(form, "btnOK");
      return form.result();
    });
  }
  void ExpectName(const QString& name) {
    dialogs->ExpectForm(u"TfrmGetResponse"_s, [name](QDialog& d) {
      static_cast<TfrmGetResponse&>(d).editText->setText(name);
      return int(QDialog::Accepted);
    });
  }
  // The insert-condition dialog chooses the condition id.
  void ExpectConditionChosen(int id) {
    dialogs->ExpectForm(u"TfrmInsertCondition"_s, [id](QDialog& d) {
      auto& form = static_cast<TfrmInsertCondition&>(d);
      for (int i = 0; i < form.vtCon->count(); ++i)
        if (form.vtCon->item(i)->data(Qt::UserRole).toInt() == id) form.vtCon->setCurrentRow(i);
      Click(form, "btnOK");
      return form.result();
    });
  }
  bool InsertMenuOffers(const char* name) {
    QMenu* insert = window->Menu(u"mnuInsert"_s);
    emit insert->aboutToShow();
    return window->Action(QString::fromLatin1(name))->isVisible();
  }
};

TEST_F(MarkersRoadTest, ARelatedTopicsControlIsSavedReopenedAndCompiledIntoThePage) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  ASSERT_GT(page, 0);
  Select(page);
  StartOfBody();
  Type(u"Zzrelated "_s);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_RELATED_TOPICS_ADDED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_TOPIC_LINK"_s, Ok());
  ExpectRelatedTopic(u"Setup"_s, u"Set \"up\""_s, QString());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_TOPIC_LINK"_s, Ok());
  ExpectRelatedTopic(u"guide.html"_s, u"Guide"_s, u"http://example.org/guide"_s);
  dialogs->ExpectForm(u"TfrmTagEditor"_s, [this](QDialog& d) {
    auto& form = static_cast<TfrmTagEditor&>(d);
    EXPECT_EQ(form.pc->currentWidget(), form.tsRelatedTopics);
    form.btnOKClick();  // no entries yet: refused
    EXPECT_EQ(form.result(), 0);
    Click(form, "btnRTAdd");
    Click(form, "btnRTAdd");
    form.xboxMenu->setChecked(true);
    Shot(&form, "tag-editor-related-topics");
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuHHRelatedTopics"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  QList<TorvButtonPanel*> tags = BodyControls<TorvButtonPanel>();
  ASSERT_EQ(tags.size(), 1);
  EXPECT_EQ(tags[0]->HHType, TagKind::RelatedTopics);
  const QStringList lines = tags[0]->Lines;
  const QString item1 = TagParamLine(u"Item1"_s, u"Set \"up\";Setup"_s + plIni.DefaultHtmlExtension);
  EXPECT_TRUE(lines.contains(item1)) << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(u"\t<PARAM name=\"Command\" value=\"Related Topics, MENU\">"_s));
  EXPECT_TRUE(window->PageEditors->Modified());
  Shot(window.get(), "related-topics-in-page");

  // Saved, the page left and loaded again: the tag is read back with its lines
  // and opens its editor on a double-click.
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Select(PageId(u"Welcome to Zeruzi"_s));
  Select(page);
  tags = BodyControls<TorvButtonPanel>();
  ASSERT_EQ(tags.size(), 1);
  EXPECT_EQ(tags[0]->Lines, lines);
  ASSERT_TRUE(tags[0]->OnDblClick) << "a loaded tag reopens on a double-click";
  dialogs->ExpectForm(u"TfrmTagEditor"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmTagEditor&>(d);
    EXPECT_EQ(form.pc->currentWidget(), form.tsRelatedTopics);
    EXPECT_EQ(form.listRT->count(), 2);
    EXPECT_EQ(form.RelatedTopics.value(0).Title, u"Set \"up\""_s);
    EXPECT_EQ(form.RelatedTopics.value(1).Page, u"guide.html"_s);
    EXPECT_EQ(form.RelatedTopics.value(1).AltUrl, u"http://example.org/guide"_s);
    EXPECT_TRUE(form.xboxMenu->isChecked());
    Click(form, "btnCancel");
    return form.result();
  });
  // A double-click on the object in the body, as the author makes it.
  rv::TCustomRVData* data = BodyEditor().RVData();
  int tagItem = -1;
  for (int i = 0; i < data->ItemCount(); ++i)
    if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(i)); item && item->Control.get() == tags[0]) tagItem = i;
  ASSERT_GE(tagItem, 0);
  const QRect at = Body()->ItemRect(data, tagItem);
  ASSERT_FALSE(at.isEmpty());
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, at.center());
  EXPECT_TRUE(dialogs->AllConsumed()) << "the double-click opened the tag editor";
  EXPECT_EQ(tags[0]->Lines, lines) << "Cancel changes nothing";
  Close();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString html = FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                                        [](const QString& text) { return text.contains(u"Zzrelated"_s); });
  ASSERT_FALSE(html.isEmpty());
  for (const QString& line : lines)
    EXPECT_TRUE(html.contains(line.trimmed())) << "compiled page lacks: " << line.toStdString();
}

// An edit saved from the XML tab keeps the page's condition markers looking
// as the condition makes them: its name on the label and its colour, the END
// marker unlike the BEGIN one, not the plain look of a marker just read.
TEST_F(MarkersRoadTest, MarkersKeepTheirLookAfterSaveChangesOnTheXmlTab) {
  Open();
  int conditionId = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Beta"_s, &conditionId), QString());
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ExpectConditionChosen(conditionId);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  Type(u"Zzsecret words"_s);
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  const auto looks = [this] {
    QStringList out;
    for (TCondition* marker : BodyControls<TCondition>())
      out << marker->LabelText + u'|' + QString::number(int(marker->Arrow.BrushColor)) + u'|' + marker->Hint;
    return out;
  };
  const QStringList before = looks();
  ASSERT_EQ(before.size(), 2);
  ASSERT_NE(before[0], before[1]);

  QTabBar* tabs = window->pcRtf->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcRtf->indexOf(window->tsXML)).center());
  QCoreApplication::processEvents();
  QPlainTextEdit* memo = window->fldXML;
  QTextCursor at = memo->document()->find(u"Zzsecret"_s);
  ASSERT_FALSE(at.isNull()) << "the words are in the XML";
  at.setPosition(at.selectionStart());
  memo->setTextCursor(at);
  QTest::keyClicks(memo, u"XMLEDIT "_s);
  auto* save = window->tsXML->findChild<QToolButton*>(u"btnSaveXML"_s);
  ASSERT_TRUE(save && save->isEnabled());
  QTest::mouseClick(save, Qt::LeftButton);
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(window->pcRtf->indexOf(window->tsRvEdit)).center());
  QCoreApplication::processEvents();
  ASSERT_TRUE(BodyText().contains(u"XMLEDIT Zzsecret"_s)) << BodyText().toStdString();
  EXPECT_EQ(looks(), before);
  Shot(window.get(), "markers-after-xml-save");
}

TEST_F(MarkersRoadTest, TextBetweenConditionMarkersFollowsTheConditionIntoTheCompiledPage) {
  Open();
  int conditionId = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Beta"_s, &conditionId), QString());
  const int page = PageId(u"Writing pages"_s);
  Select(page);
  StartOfBody();
  EXPECT_TRUE(InsertMenuOffers("mnuConditionBeginIf"));
  EXPECT_FALSE(InsertMenuOffers("mnuConditionEndIf"));
  ExpectConditionChosen(conditionId);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  EXPECT_FALSE(InsertMenuOffers("mnuConditionBeginIf")) << "an open condition offers only its END IF";
  EXPECT_TRUE(InsertMenuOffers("mnuConditionEndIf"));
  Type(u"Zzsecret words"_s);
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  EXPECT_TRUE(InsertMenuOffers("mnuConditionBeginIf"));
  Type(u" Zzvisible"_s);
  const QList<TCondition*> markers = BodyControls<TCondition>();
  ASSERT_EQ(markers.size(), 2);
  EXPECT_TRUE(markers[0]->IsBegin());
  EXPECT_FALSE(markers[1]->IsBegin());
  EXPECT_EQ(markers[0]->Caption, QString::number(conditionId));
  EXPECT_EQ(markers[1]->Caption, QString::number(conditionId));
  EXPECT_TRUE(markers[0]->LabelText.endsWith(u"Beta"_s)) << markers[0]->LabelText.toStdString();
  Shot(window.get(), "condition-markers");
  // Tools > Conditions saves the page, opens the manager and loads the page
  // again, so its markers show the names as they now stand.
  dialogs->ExpectForm(u"TfrmConditions"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  window->Action(u"mnuConditions"_s)->trigger();
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(BodyControls<TCondition>().size(), 2) << "the saved page is loaded again with its markers";
  Close();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  const QString folder = QFileInfo(project).absolutePath() + u"/HtmlHelp"_s;
  for (const bool use : {false, true}) {
    SCOPED_TRACE(use ? "switched on" : "switched off");
    {
      zdb::TADOConnection db(nullptr, u"switch"_s);
      db.Open(project);
      SetConditionUse(db, conditionId, use);
    }
    QString printed;
    ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
    const QString html = FindCompiledPage(folder, [](const QString& text) { return text.contains(u"Zzvisible"_s); });
    ASSERT_FALSE(html.isEmpty());
    EXPECT_EQ(html.contains(u"Zzsecret words"_s), use);
    EXPECT_FALSE(html.contains(u"[$X$"_s)) << "no marker text is left behind";
  }
}

// Tools > Variables adds Product as [$Product] and refuses it again; the text
// typed for a variable is kept when the author moves to another one and lost
// on Cancel; Insert > Variable puts the protected marker into the page, and
// the compile puts the variable's text in its place.
TEST_F(MarkersRoadTest, AVariableIsKeptInsertedAsAProtectedMarkerAndFilledByTheCompile) {
  Open();
  // Every answer is queued before the manager opens: the script runs while
  // the responder walks its queue.
  ExpectName(u"Product"_s);
  for (const char* refused : {"Product", "Bad[name", "Bad]name"}) {
    ExpectName(QString::fromLatin1(refused));
    dialogs->Expect(TDialogKind::MessageBox,
                    QString::fromLatin1(refused) == u"Product"_s ? u"IDS_VARIABLE_MUST_BE_UNIQUE"_s
                                                                 : u"IDS_VARIABLE_NAME_CHARACTERS"_s,
                    Ok());
  }
  ExpectName(u"Other"_s);
  dialogs->ExpectForm(u"TfrmVariables"_s, [this](QDialog& d) -> int {
    auto& form = static_cast<TfrmVariables&>(d);
    // The demo's own variables are listed already.
    const int shipped = form.vtV->count();
    Click(form, "btnAdd");
    if (!form.vtV->currentItem()) {
      ADD_FAILURE() << "no variable added";
      return QDialog::Rejected;
    }
    EXPECT_EQ(form.vtV->currentItem()->text(), u"[$Product]"_s);
    EXPECT_EQ(form.fldDescription->text(), u"Product"_s);
    form.rvVDocument->InsertText(u"Zeruzi Pro"_s);
    for (int refused = 0; refused < 3; ++refused) Click(form, "btnAdd");
    EXPECT_EQ(form.vtV->count(), shipped + 1);
    Click(form, "btnAdd");  // Other: moving on saves Product's text
    EXPECT_EQ(form.vtV->count(), shipped + 2);
    form.rvVDocument->InsertText(u"Never kept"_s);
    form.xbxPlainText->setChecked(true);
    Shot(&form, "variables-manager");
    Click(form, "btnCancel");
    return form.result();
  });
  window->Action(u"mnuVariables"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select Description from Variables where Variable = '[$Product]'"_s).toString(), u"Product"_s);
  EXPECT_FALSE(Scalar(u"select ReplaceWith from Variables where Variable = '[$Product]'"_s).toByteArray().isEmpty());
  EXPECT_TRUE(Scalar(u"select ReplaceWith from Variables where Variable = '[$Other]'"_s).toByteArray().isEmpty())
      << "Cancel drops the text of the variable shown";

  const int page = PageId(u"Writing pages"_s);
  Select(page);
  StartOfBody();
  Type(u"Zzproduct "_s);
  dialogs->ExpectForm(u"TfrmInsertVariable"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmInsertVariable&>(d);
    EXPECT_EQ(form.vtRV->count(), 8);
    form.vtV->setCurrentItem(form.vtV->findItems(u"[$Product]"_s, Qt::MatchExactly).value(0));
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuInsertVariable"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed());
  rv::TRVStyle* style = BodyEditor().Style();
  int markerItem = -1;
  rv::TCustomRVData* data = BodyEditor().RVData();
  for (int i = 0; i < data->ItemCount(); ++i)
    if (data->GetItem(i)->IsText() && data->GetItemText(i) == u"[$Product]"_s) markerItem = i;
  ASSERT_GE(markerItem, 0) << BodyText().left(200).toStdString();
  const rv::TFontInfo& font = style->TextStyles[data->GetItem(markerItem)->StyleNo()];
  EXPECT_EQ(font.FontName, u"Arial"_s);
  EXPECT_EQ(font.Size, 10);
  EXPECT_EQ(font.Color, rv::TColor(0xFF0000));
  EXPECT_EQ(font.BackColor, rv::TColor(0x00FFFF));
  EXPECT_TRUE(font.Protection & rv::rvprModifyProtect);
  ASSERT_LT(markerItem + 1, data->ItemCount());
  EXPECT_TRUE(data->GetItemText(markerItem + 1).startsWith(u' ')) << "a space follows the marker";
  EXPECT_EQ(data->GetItem(markerItem + 1)->StyleNo(), 0);
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Close();

  if (QStandardPaths::findExecutable(u"chmcmd"_s).isEmpty()) GTEST_SKIP() << "chmcmd is not installed";
  QString printed;
  ASSERT_EQ(CompileToHtmlHelp(project, printed), 0) << printed.toStdString();
  const QString html = FindCompiledPage(QFileInfo(project).absolutePath() + u"/HtmlHelp"_s,
                                        [](const QString& text) { return text.contains(u"Zzproduct"_s); });
  ASSERT_FALSE(html.isEmpty());
  EXPECT_TRUE(html.contains(u"Zeruzi Pro"_s));
  EXPECT_FALSE(html.contains(u"[$Product]"_s));
}

// Insert > HtmlHelp Control > ALink Name asks for the name alone; a
// double-click on the object asks again with the name filled in and
// rewrites only the name line. Cancel in the tag editor inserts nothing.
// Each item of Insert > HtmlHelp Control shows a picture of the object it
// inserts, in the object's colours; the two ALink objects share one.
TEST_F(MarkersRoadTest, TheHtmlHelpControlItemsShowPicturesOfTheirObjects) {
  Open();
  QMenu* menu = window->Menu(u"mnuHtmlHelpControl"_s);
  ASSERT_NE(menu, nullptr);
  const struct {
    const char* action;
    QColor panel;
  } items[] = {{"mnuHHTag", QColor(255, 255, 0)},          {"mnuHHShortCut", QColor(255, 0, 0)},
               {"mnuHHRelatedTopics", QColor(0, 128, 0)},  {"mnuHHCloseWindow", QColor(192, 192, 192)},
               {"mnuHHALinkSearch", QColor(128, 128, 0)},  {"mnuHHALinkName", QColor(128, 128, 0)},
               {"mnuHHSplash", QColor(0, 255, 255)},       {"mnuHHWinHelpTopic", QColor(0, 255, 0)},
               {"mnuHHKeywordSearch", QColor(128, 0, 128)}, {"mnuHHIndexFile", QColor(0, 128, 0)},
               {"mnuHHTCard", QColor(0, 128, 128)}};
  QList<QImage> pictures;
  for (const auto& item : items) {
    SCOPED_TRACE(item.action);
    QAction* action = window->Action(QString::fromLatin1(item.action));
    ASSERT_TRUE(menu->actions().contains(action));
    EXPECT_TRUE(action->isIconVisibleInMenu());
    const QImage picture = action->icon().pixmap(16, 16).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(2, 5).rgb(), item.panel.rgb());
    pictures << picture;
  }
  EXPECT_EQ(pictures[4], pictures[5]) << "ALink Search and ALink Name share a picture";
  EXPECT_NE(pictures[2], pictures[9]) << "Related Topics and Index differ in their text colour";
  // The open sub-menu draws them: the Short Cut object's red is on screen.
  menu->popup(QPoint(0, 0));
  QApplication::processEvents();
  const QImage drawn = menu->grab().toImage();
  menu->hide();
  int red = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) red += drawn.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_GT(red, 50);
  Shot(menu, "htmlhelp-control-menu");
}

TEST_F(MarkersRoadTest, AnALinkNameIsAskedForAndRenamedByADoubleClick) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  dialogs->ExpectForm(u"TfrmTagEditor"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return d.result();
  });
  window->Action(u"mnuHHCloseWindow"_s)->trigger();
  EXPECT_TRUE(BodyControls<TorvButtonPanel>().isEmpty()) << "Cancel inserts nothing";
  EXPECT_FALSE(window->PageEditors->Modified());

  ExpectName(u"First \"name\""_s);
  window->Action(u"mnuHHALinkName"_s)->trigger();
  QList<TorvButtonPanel*> tags = BodyControls<TorvButtonPanel>();
  ASSERT_EQ(tags.size(), 1);
  EXPECT_EQ(tags[0]->HHType, TagKind::ALinkName);
  ASSERT_EQ(tags[0]->Lines.size(), 3);
  EXPECT_EQ(tags[0]->Lines[1], u"\t<param name=\"ALink Name\" value=\"First &quot;name&quot;\">"_s);
  const QStringList before = tags[0]->Lines;
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& d) {
    auto& prompt = static_cast<TfrmGetResponse&>(d);
    EXPECT_EQ(prompt.editText->text(), u"First \"name\""_s);
    prompt.editText->setText(u"Second"_s);
    return int(QDialog::Accepted);
  });
  tags[0]->OnDblClick(tags[0]);
  ASSERT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(ALinkNameOf(tags[0]->Lines), u"Second"_s);
  EXPECT_EQ(tags[0]->Lines[0], before[0]);
  EXPECT_EQ(tags[0]->Lines[2], before[2]);
  EXPECT_TRUE(window->PageEditors->Modified());
}

// Under a user interface whose word for IF is another, a begin marker still
// carries "IF" as its mark and is read back as a begin marker, while its
// label shows the UI's word.
TEST_F(MarkersRoadTest, ABeginMarkerMadeUnderAnotherLanguageStaysABeginMarker) {
  Open();
  int id = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Lang"_s, &id), QString());
  ASSERT_TRUE(SL_UI_TEXTS);
  const QStringList saved = *SL_UI_TEXTS;
  SL_UI_TEXTS->prepend(u"IDS_ENDIF=HA VEGE"_s);
  SL_UI_TEXTS->prepend(u"IDS_IF=HA"_s);
  const int page = PageId(u"Writing pages"_s);
  Select(page);
  StartOfBody();
  ExpectConditionChosen(id);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  Type(u"Only some"_s);
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Select(PageId(u"Welcome to Zeruzi"_s));
  Select(page);
  const QList<TCondition*> markers = BodyControls<TCondition>();
  *SL_UI_TEXTS = saved;
  ASSERT_EQ(markers.size(), 2);
  EXPECT_EQ(markers[0]->Hint, u"IF"_s);
  EXPECT_TRUE(markers[0]->IsBegin());
  EXPECT_TRUE(markers[0]->LabelText.startsWith(u"HA Lang"_s)) << markers[0]->LabelText.toStdString();
  EXPECT_FALSE(markers[1]->IsBegin());
  EXPECT_TRUE(markers[1]->LabelText.startsWith(u"HA VEGE Lang"_s)) << markers[1]->LabelText.toStdString();
}

// An END IF whose condition was deleted after its Begin IF still carries the
// condition's id and shows "?", never the name of another condition.
TEST_F(MarkersRoadTest, AnEndIfWhoseConditionWasDeletedKeepsItsIdAndShowsAQuestionMark) {
  Open();
  int gone = 0, other = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Gone"_s, &gone), QString());
  ASSERT_EQ(AddConditionRow(*dm->db, u"Other"_s, &other), QString());
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ExpectConditionChosen(gone);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  DeleteConditionRow(*dm->db, gone);
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  const QList<TCondition*> markers = BodyControls<TCondition>();
  ASSERT_EQ(markers.size(), 2);
  EXPECT_EQ(markers[1]->Caption, QString::number(gone));
  EXPECT_FALSE(markers[1]->IsBegin());
  EXPECT_TRUE(markers[1]->LabelText.endsWith(u" ?"_s)) << markers[1]->LabelText.toStdString();
  // Read back with the page, both markers show the same.
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  Select(PageId(u"Welcome to Zeruzi"_s));
  Select(PageId(u"Writing pages"_s));
  for (TCondition* marker : BodyControls<TCondition>()) {
    EXPECT_TRUE(marker->LabelText.endsWith(u" ?"_s)) << marker->LabelText.toStdString();
    EXPECT_FALSE(marker->LabelText.contains(u"Other"_s));
  }
}

// Insert > Expandable Paragraph on the selected words "Click here": one "X"
// row for the page, the words a link tagged with it, a begin and an end
// marker around the new block, and the page and project marked as having an
// expandable paragraph. A paragraph selected with a triple-click is one
// paragraph; a selection over two paragraphs, or none, is refused and
// changes nothing.
TEST_F(MarkersRoadTest, AnExpandableParagraphIsMadeFromTheSelectedText) {
  Open();
  const int page = PageId(u"Writing pages"_s);
  const QString cs = Scalar(u"select ContextString from Topics where ID = ?"_s, {page}).toString();
  Select(page);
  StartOfBody();
  Type(u"Click here"_s);
  Key(Qt::Key_Return);
  const int rowsBefore = Scalar(u"select count(*) from Links"_s).toInt();

  // Nothing selected, then two paragraphs selected: refused.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_MSG_EXPANDABLE_SELECT_TEXT"_s, Ok());
  window->Action(u"mnuInsertExpandablePara"_s)->trigger();
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_End, Qt::ShiftModifier);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_SELECT_ONLY_ONE_PARAGRAPH"_s, Ok());
  window->Action(u"mnuInsertExpandablePara"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rowsBefore);
  EXPECT_TRUE(BodyControls<TExpandablePara>().isEmpty());

  // The paragraph selected with a triple-click, as an author selects it: one paragraph.
  QTextCursor inWords = Body()->document()->find(u"Click here"_s);
  ASSERT_FALSE(inWords.isNull());
  // At the start of the words: a press inside the word a double-click
  // selected would start a drag instead.
  inWords.setPosition(inWords.selectionStart());
  const QPoint at = Body()->cursorRect(inWords).center();
  QTest::mouseDClick(Body()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(Body()->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(BodyEditor().GetSelText().startsWith(u"Click here"_s)) << BodyEditor().GetSelText().toStdString();
  QString hidden, visible;
  dialogs->ExpectForm(u"TfrmExpandableParagraph"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmExpandableParagraph&>(d);
    hidden = form.fldHiddenImage->text();
    visible = form.fldVisibleImage->text();
    Click(form, "btnOK");
    return form.result();
  });
  window->Action(u"mnuInsertExpandablePara"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  ASSERT_EQ(Scalar(u"select count(*) from Links"_s).toInt(), rowsBefore + 1) << "one row";
  const int id = Scalar(u"select max(LinkID) from Links"_s).toInt();
  EXPECT_EQ(Scalar(u"select LinkType from Links where LinkID = ?"_s, {id}).toString(), u"X"_s);
  EXPECT_EQ(Scalar(u"select LinkFromCS from Links where LinkID = ?"_s, {id}).toString(), cs);
  EXPECT_EQ(Scalar(u"select LinkToCS from Links where LinkID = ?"_s, {id}).toString(), hidden);
  EXPECT_EQ(Scalar(u"select HelpFile from Links where LinkID = ?"_s, {id}).toString(), visible);
  EXPECT_EQ(Scalar(u"select Bookmark from Links where LinkID = ?"_s, {id}).toString(), u"none"_s);

  rv::TCustomRVData* data = BodyEditor().RVData();
  bool tagged = false;
  for (int i = 0; i < data->ItemCount(); ++i)
    if (data->GetItem(i)->IsText() && data->GetItemText(i) == u"Click here"_s) {
      tagged = data->GetItemTag(i) == QString::number(id) && BodyEditor().Style()->TextStyles[data->GetItem(i)->StyleNo()].Jump;
    }
  EXPECT_TRUE(tagged) << "the words are a link tagged with the row";
  const QList<TExpandablePara*> markers = BodyControls<TExpandablePara>();
  ASSERT_EQ(markers.size(), 2);
  EXPECT_TRUE(IsBeginMarkerCaption(markers[0]->Hint));
  EXPECT_FALSE(IsBeginMarkerCaption(markers[1]->Hint));
  EXPECT_EQ(markers[0]->Caption, QString::number(id));
  EXPECT_TRUE(markers[0]->LabelText.endsWith(u"#"_s + QString::number(id)));
  EXPECT_TRUE(BodyText().contains(u"Hidden Paragraph text goes here"_s));
  Shot(window.get(), "expandable-paragraph");
  window->Action(u"mnuFileSaveProject"_s)->trigger();
  TPropertyStore pageProps, projectProps;
  pageProps.LoadFromStoredBytes(Scalar(u"select Properties from Topics where ID = ?"_s, {page}).toByteArray());
  projectProps.LoadFromStoredBytes(Scalar(u"select Properties from Project"_s).toByteArray());
  EXPECT_EQ(pageProps.Item(PageProp::HasExpandableParagraph), u"Yes"_s);
  EXPECT_EQ(projectProps.Item(ProjectProp::HasExpandableParagraph), u"Yes"_s);
}

// Begin IF with a line selected puts the marker before the line and keeps
// every word of it: the marker is added at the start of the selection, it
// never replaces the selected text.
TEST_F(MarkersRoadTest, BeginIfOnASelectionKeepsTheSelectedText) {
  Open();
  int id = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Web"_s, &id), QString());
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Key(Qt::Key_End, Qt::ShiftModifier);
  const QString line = BodyEditor().GetSelText();
  ASSERT_GT(line.size(), 3);
  ExpectConditionChosen(id);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  EXPECT_TRUE(BodyText().contains(line)) << "the selected text stays";
  ASSERT_EQ(BodyControls<TCondition>().size(), 1);
  // The marker stands first, the line right behind it.
  rv::TCustomRVData* data = BodyEditor().RVData();
  auto* first = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(0));
  ASSERT_TRUE(first);
  EXPECT_TRUE(dynamic_cast<TCondition*>(first->Control.get()));
  EXPECT_TRUE(line.startsWith(data->GetItemText(1))) << data->GetItemText(1).toStdString();
}

// The Insert menu reads the page at the caret: after an undo of Begin IF it
// offers Begin IF again and an END IF command finds nothing to close; with
// the caret after an IF still open it offers END IF, before it Begin IF.
TEST_F(MarkersRoadTest, TheInsertMenuOffersEndIfOnlyAfterAnOpenIfAtTheCaret) {
  Open();
  int id = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Web"_s, &id), QString());
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ExpectConditionChosen(id);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  ASSERT_EQ(BodyControls<TCondition>().size(), 1);
  EXPECT_TRUE(InsertMenuOffers("mnuConditionEndIf"));
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(BodyControls<TCondition>().isEmpty()) << "the undo took the marker away";
  EXPECT_TRUE(InsertMenuOffers("mnuConditionBeginIf"));
  EXPECT_FALSE(InsertMenuOffers("mnuConditionEndIf")) << "no IF is open after the undo";
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  EXPECT_TRUE(BodyControls<TCondition>().isEmpty()) << "an END IF with no IF open is not inserted";

  ExpectConditionChosen(id);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  Type(u"Zzonly"_s);
  struct Case {
    const char* where;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* offered;
  };
  for (const Case& c : {Case{"after the open IF", Qt::Key_End, Qt::NoModifier, "mnuConditionEndIf"},
                        Case{"before the IF", Qt::Key_Home, Qt::ControlModifier, "mnuConditionBeginIf"},
                        Case{"inside after the IF again", Qt::Key_End, Qt::NoModifier, "mnuConditionEndIf"}}) {
    SCOPED_TRACE(c.where);
    Key(c.key, c.modifiers);
    EXPECT_TRUE(InsertMenuOffers(c.offered));
  }
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  EXPECT_TRUE(InsertMenuOffers("mnuConditionBeginIf")) << "the IF is closed";
  const QList<TCondition*> markers = BodyControls<TCondition>();
  ASSERT_EQ(markers.size(), 2);
  EXPECT_FALSE(markers[1]->IsBegin());
  EXPECT_EQ(markers[1]->Caption, QString::number(id));
}

// Markers store no label: it is built when the page loads and kept by every
// copy an undo makes. The demo's own expandable paragraphs show their
// captions with the row number, and condition markers keep their labels
// through an undo.
TEST_F(MarkersRoadTest, MarkersShowTheirCaptionsAfterALoadAndAnUndo) {
  Open();
  Select(PageId(u"Expandable paragraphs"_s));
  const QList<TExpandablePara*> paras = BodyControls<TExpandablePara>();
  ASSERT_GE(paras.size(), 2);
  for (TExpandablePara* para : paras) {
    const bool begin = IsBeginMarkerCaption(para->Hint);
    const QString expected = (begin ? u"BEGIN ExpandableParagraph#"_s : u".  END ExpandableParagraph#"_s) + para->Caption;
    EXPECT_EQ(para->LabelText, expected);
  }

  int id = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Web"_s, &id), QString());
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  ExpectConditionChosen(id);
  window->Action(u"mnuConditionBeginIf"_s)->trigger();
  Type(u"Zzonly"_s);
  window->Action(u"mnuConditionEndIf"_s)->trigger();
  const QString before = BodyText();
  Type(u"x"_s);
  QStringList labels;
  for (TCondition* marker : BodyControls<TCondition>()) labels << marker->LabelText;
  ASSERT_EQ(labels, (QStringList{u"IF Web"_s, u"END IF Web"_s}));
  Key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(BodyText(), before) << "the undo took the typing back";
  QStringList after;
  for (TCondition* marker : BodyControls<TCondition>()) after << marker->LabelText;
  EXPECT_EQ(after, labels);
}

// Tools > Conditions leaves the page's undo history as it was, with Refresh
// All Pages clicked or not, and still shows the markers in the colours the
// manager gave their condition.
TEST_F(MarkersRoadTest, TheConditionsManagerKeepsThePagesUndoHistory) {
  Open();
  int id = 0;
  ASSERT_EQ(AddConditionRow(*dm->db, u"Web"_s, &id), QString());
  Select(PageId(u"Writing pages"_s));
  for (const bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "Refresh All Pages clicked" : "OK alone");
    StartOfBody();
    ExpectConditionChosen(id);
    window->Action(u"mnuConditionBeginIf"_s)->trigger();
    const QString before = BodyText();
    Type(u"x"_s);
    const int colour = refresh ? 0x00FF00 : 0x0000FF;
    dialogs->ExpectForm(u"TfrmConditions"_s, [&](QDialog& d) {
      SetConditionColours(*dm->db, id, colour, 0);
      if (refresh) Click(d, "btnRefresh1");
      Click(d, "btnOK");
      return d.result();
    });
    window->Action(u"mnuConditions"_s)->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    const QList<TCondition*> markers = BodyControls<TCondition>();
    ASSERT_FALSE(markers.isEmpty());
    EXPECT_EQ(int(markers[0]->Arrow.BrushColor), colour) << "the marker shows the condition's new colour";
    ASSERT_TRUE(BodyEditor().CanUndo()) << "the undo history is kept";
    StartOfBody();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BodyText(), before) << "Ctrl+Z takes back the typing";
  }
}

// Dialogs opened from the Insert and Tools menus take their titles from menu
// captions; a title never shows the accelerator mark.
TEST_F(MarkersRoadTest, DialogTitlesShowNoAcceleratorMark) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  struct Case {
    const char* action;
    const char* form;
    const char* title;
  };
  for (const Case& c : {Case{"mnuHHCloseWindow", "TfrmTagEditor", "Close Window"},
                        Case{"mnuHHKeywordSearch", "TfrmTagEditor", "Keyword Search"},
                        Case{"mnuInsertExpandablePara", "TfrmExpandableParagraph", "Expandable Paragraph"},
                        Case{"mnuConditions", "TfrmConditions", "Conditions"}}) {
    SCOPED_TRACE(c.action);
    QString title;
    dialogs->ExpectForm(QString::fromLatin1(c.form), [&title](QDialog& d) {
      title = d.windowTitle();
      Click(d, "btnCancel");
      return d.result();
    });
    window->Action(QString::fromLatin1(c.action))->trigger();
    ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
    EXPECT_EQ(title, QString::fromLatin1(c.title));
  }
}

}  // namespace
}  // namespace zeruzi
