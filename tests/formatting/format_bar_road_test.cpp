// format_bar_road_test.cpp
//
// The main window's formatting bar as a person uses it on the demo project:
// its buttons format the selection of the page on screen and show, checked,
// the look of the text at the caret; and a project made with File > New
// Project offers the styles a help page needs in the style box, each once.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "common/demo_window_test.h"
#include "common/type_keys.h"
#include "main/settings_wiring.h"
#include "mainwindow/tq_main.h"
#include "mainwindow/tq_main_styles.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/scripted_responder.h"
#include "store/tq_dm.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

const char* const kButtons[] = {"btnBold",      "btnItalic",        "btnUnderline", "btnAlignLeft",
                                "btnAlignCenter", "btnAlignRight",  "btnNumbering", "btnBullets",
                                "btnTextBackColor", "btnTextColor", "btnImage"};

class FormatBarRoadTest : public test::DemoWindowTest {
 protected:
  QToolButton* Button(const char* name) {
    QToolBar* bar = window->StyleCommands ? window->StyleCommands->barFormat : nullptr;
    return bar ? bar->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
  }
  void ClickButton(const char* name) {
    QToolButton* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  void SelectFirstWord() {
    StartOfBody();
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
  }
  // The first text item of the body: a list marker before it is no text.
  const rv::TFontInfo& FirstItemFont() {
    rv::TRichViewEdit& body = BodyEditor();
    int first = 0;
    while (first < body.RVData()->ItemCount() - 1 && !body.RVData()->GetItem(first)->IsText()) ++first;
    return body.Style()->TextStyles[body.RVData()->GetItemStyle(first)];
  }
  rv::TRVAlignment FirstParagraphAlignment() {
    rv::TRichViewEdit& body = BodyEditor();
    return body.Style()->ParaStyles[body.RVData()->GetItem(0)->ParaNo].Alignment;
  }
};

TEST_F(FormatBarRoadTest, TheButtonsFormatTheSelectionAndShowTheLookAtTheCaret) {
  Open();
  Select(PageId(u"Writing pages"_s));
  StartOfBody();
  for (const char* name : kButtons) {
    QToolButton* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->isVisible()) << name << " on a window " << window->width() << " wide";
    EXPECT_TRUE(button->isEnabled()) << name;
    EXPECT_FALSE(button->icon().isNull()) << name;
    EXPECT_FALSE(button->toolTip().isEmpty()) << name;
  }
  EXPECT_EQ(Button("btnBold")->toolTip(), u"Bold"_s);
  EXPECT_EQ(Button("btnAlignCenter")->toolTip(), u"Center"_s);
  EXPECT_EQ(Button("btnImage")->defaultAction(), window->Action(u"mnuInsertImage"_s));

  // Bold on the first word; the button shows checked in it and not past it.
  SelectFirstWord();
  ClickButton("btnBold");
  EXPECT_TRUE(FirstItemFont().Style & rv::fsBold);
  EXPECT_EQ(QApplication::focusWidget(), Body()) << "the page keeps the focus";
  StartOfBody();
  Key(Qt::Key_Right);
  EXPECT_TRUE(Button("btnBold")->isChecked()) << "the caret is in the bold word";
  Key(Qt::Key_End);
  EXPECT_FALSE(Button("btnBold")->isChecked()) << "the caret is past it";
  // Clicked again on the bold word, bold goes.
  SelectFirstWord();
  ClickButton("btnBold");
  EXPECT_FALSE(FirstItemFont().Style & rv::fsBold);

  // Italic and underline the same way.
  SelectFirstWord();
  ClickButton("btnItalic");
  ClickButton("btnUnderline");
  EXPECT_TRUE(FirstItemFont().Style & rv::fsItalic);
  EXPECT_TRUE(FirstItemFont().Style & rv::fsUnderline);

  // The alignment buttons: one shows checked, the one of the caret's paragraph.
  StartOfBody();
  EXPECT_TRUE(Button("btnAlignLeft")->isChecked());
  ClickButton("btnAlignCenter");
  EXPECT_EQ(FirstParagraphAlignment(), rv::rvaCenter);
  EXPECT_TRUE(Button("btnAlignCenter")->isChecked());
  EXPECT_FALSE(Button("btnAlignLeft")->isChecked());
  ClickButton("btnAlignRight");
  EXPECT_EQ(FirstParagraphAlignment(), rv::rvaRight);
  EXPECT_TRUE(Button("btnAlignRight")->isChecked());
  EXPECT_FALSE(Button("btnAlignCenter")->isChecked());
  Key(Qt::Key_Down);
  EXPECT_TRUE(Button("btnAlignLeft")->isChecked()) << "the next paragraph is still on the left";

  // Numbering, then bullets, on the caret's paragraph.
  StartOfBody();
  ClickButton("btnNumbering");
  EXPECT_TRUE(Button("btnNumbering")->isChecked());
  ClickButton("btnNumbering");
  EXPECT_FALSE(Button("btnNumbering")->isChecked());
  ClickButton("btnBullets");
  EXPECT_TRUE(Button("btnBullets")->isChecked());

  // The colours: the colour dialog asks, the selection takes the colour.
  SelectFirstWord();
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, ColorAnswer(QColor(200, 0, 0)));
  ClickButton("btnTextColor");
  EXPECT_EQ(FirstItemFont().Color, rv::QColorToTColor(QColor(200, 0, 0)));
  SelectFirstWord();
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, ColorAnswer(QColor(255, 255, 0)));
  ClickButton("btnTextBackColor");
  EXPECT_EQ(FirstItemFont().BackColor, rv::QColorToTColor(QColor(255, 255, 0)));
  // Cancelled, the colour stays.
  SelectFirstWord();
  TDialogAnswer cancelled;
  cancelled.result = mrCancel;
  dialogs->Expect(TDialogKind::Color, u"ColorDialog"_s, cancelled);
  ClickButton("btnTextColor");
  EXPECT_EQ(FirstItemFont().Color, rv::QColorToTColor(QColor(200, 0, 0)));
  EXPECT_TRUE(dialogs->AllConsumed());
  StartOfBody();
  Key(Qt::Key_Right);
  Shot(window.get(), "format-bar");

  // The changes are the page's: leaving it saves them.
  EXPECT_TRUE(BodyEditor().Modified);
}

TEST_F(FormatBarRoadTest, ANewProjectOffersHeadingNoteAndCodeStylesEachOnce) {
  Open();
  // File > New Project's dialog, as the program wires it.
  InstallSettingsDialogs(*window);
  const QString folder = tmp.path() + u"/made"_s;
  QDir().mkpath(folder);
  dialogs->ExpectForm(u"TfrmNewProject"_s, [&folder](QDialog& d) {
    auto* name = d.findChild<QLineEdit*>(u"fldProjectName"_s);
    auto* place = d.findChild<QLineEdit*>(u"fldProjectDir"_s);
    name->setFocus();
    test::TypeKeys(name, u"Manual"_s);
    place->setFocus();
    place->selectAll();
    test::TypeKeys(place, folder);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnOK"_s), Qt::LeftButton);
    return d.result();
  });
  auto* newProject = window->findChild<QToolButton*>(u"btnNewProject"_s);
  ASSERT_NE(newProject, nullptr);
  QTest::mouseClick(newProject, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(dm->ProjectFile().toStdString(), (folder + u"/Manual.mdb"_s).toStdString()) << Dump(dialogs->Shown());

  QComboBox* box = window->cmbS;
  QStringList captions;
  for (int i = 0; i < box->count(); ++i) captions << box->itemData(i, Qt::UserRole).toString();
  for (const QString& wanted : {u"Normal"_s, u"Heading 1"_s, u"Heading 2"_s, u"Heading 3"_s, u"Code"_s,
                                u"Normal Paragraph"_s, u"Heading Paragraph"_s, u"Note"_s, u"Code Block"_s})
    EXPECT_EQ(captions.count(wanted), 1) << wanted.toStdString() << ": " << captions.join(u", "_s).toStdString();
  EXPECT_EQ(int(QSet<QString>(captions.begin(), captions.end()).size()), int(captions.size()))
      << captions.join(u", "_s).toStdString();
  // The text styles come under the default text style, before the paragraph styles.
  EXPECT_LT(captions.indexOf(u"Heading 3"_s), captions.indexOf(u"Normal Paragraph"_s));
  EXPECT_GT(captions.indexOf(u"Note"_s), captions.indexOf(u"Normal Paragraph"_s));
}

}  // namespace
}  // namespace zeruzi
