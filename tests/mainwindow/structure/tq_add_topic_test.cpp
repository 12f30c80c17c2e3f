// tq_add_topic_test.cpp
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QToolButton>

#include "app/contextstrings.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "mainwindow/structure/tq_add_topic.h"
#include "structure_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Opens the Add Topic form through btnContentsAddClick and works its controls inside the callback
// registered with ExpectForm. The callback runs while the form is open, so it copies out what it
// sees, presses OK or Cancel and returns the matching result. After the call the tests compare the
// returned node, the tree and the tables with what was typed. A second fixture adds a folder of
// template files and checks which one is listed, remembered and handed to the fill callback.
TfrmAddTopic& Form(QDialog& d) { return static_cast<TfrmAddTopic&>(d); }

// Puts the state of seven radio buttons into one string, three for the horizontal choice and then
// four for the vertical one. Left and Top checked with everything open gives "XooXooo".
QString Positions(TfrmAddTopic& f) {
  QString s;
  for (QRadioButton* r : {f.rbtnLeft, f.rbtIndent, f.rbtnCurrentLevel, f.rbtnTop, f.rbtnAbove, f.rbtnBelow,
                          f.rbtnBottom}) {
    // Disabled is tested first, so a button that is checked but disabled shows as '-' and not as
    // 'X'.
    s += !r->isEnabled() ? u'-' : r->isChecked() ? u'X' : u'o';
  }
  return s;
}

class AddTopicDialogTest : public StructureTest {
 protected:
  // A topic and a heading with one child.
  void SetUp() override {
    StructureTest::SetUp();
    AddTopic(u"Welcome"_s, 0, 10000);
    // The heading's ID is kept so that Inside can be placed under it.
    const int h = AddTopic(u"Chapter"_s, 0, 20000, u"H"_s);
    AddTopic(u"Inside"_s, h, 10000);
    LoadTrees();
    // The kind of page, as the contents tree keeps it for every node.
    for (TVNode* node = vtC.GetFirst(); node; node = vtC.GetNext(node)) {
      const QString type = Value(u"select PageType from Topics where ID=:A"_s, {node->Data.TableID}).toString();
      // The form's starting choices depend on this kind: Chapter gets 0, Welcome and Inside get 1.
      node->Data.PageKind = type == u"H" ? 0 : 1;
    }
  }
};

struct PresetCase {
  const char* focused;  // "" for no focused page
  const char* positions;  // Left Indent Current | Top Above Below Bottom: X checked, o open, - disabled
};

// The two literals of each row join into one string of seven marks. No focused page starts at Left
// and Top with all open, a heading at Indent with only Below open, and a topic at Current level
// and Below with Top and Bottom closed.
TEST_F(AddTopicDialogTest, FocusedPageSetsKindAndPlaces) {
  const PresetCase cases[] = {
      {"", "Xoo" "Xooo"},
      {"Chapter", "oXo" "--X-"},
      {"Welcome", "ooX" "-oX-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focused);
    // An empty name starts with the terminating zero, so the first row passes a null node.
    TVNode* focused = *c.focused ? Node(QString::fromLatin1(c.focused)) : nullptr;
    QString seen;
    bool topic = false;
    dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
      seen = Positions(Form(d));
      // The form starts as a topic without a title in every case, even when a heading is focused.
      topic = Form(d).btnTopic->isChecked() && Form(d).fldTitle->text().isEmpty();
      Click(d, "btnCancel");
      return int(mrCancel);
    });
    EXPECT_EQ(btnContentsAddClick(*commands, focused), nullptr);
    EXPECT_EQ(seen, QString::fromLatin1(c.positions));
    EXPECT_TRUE(topic);
  }
  EXPECT_EQ(Count(u"select count(*) from Topics"_s), 3) << "cancel adds nothing";
}

TEST_F(AddTopicDialogTest, OkAddsTheTypedTopicBelowTheFocusedPage) {
  QString proposed;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    SetText(d, "fldTitle", u"Getting Started"_s);
    // The context string is proposed as soon as the title is set, so it is read before OK. The
    // stored row must hold the same text.
    proposed = Form(d).fldCS->text();
    Click(d, "btnOK");
    return int(mrOk);
  });
  TVNode* node = btnContentsAddClick(*commands, Node(u"Welcome"_s));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(proposed, ParseContextString(u"Getting Started"_s));
  EXPECT_FALSE(proposed.isEmpty());
  // Nothing but the title was entered, so the place comes from the starting choices for a topic:
  // the same level, directly below Welcome.
  EXPECT_EQ(Shape(), u"Welcome,Getting Started,Chapter,.Inside"_s);
  EXPECT_EQ(Value(u"select ContextString from Topics where Title = 'Getting Started'"_s).toString(), proposed);
  EXPECT_EQ(Value(u"select PageType from Topics where Title = 'Getting Started'"_s).toString(), u"T"_s);
  ExpectRowsFollowTree();
}

TEST_F(AddTopicDialogTest, HeadingIndentedUnderTheFocusedHeading) {
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    Click(d, "btnHeading");
    EXPECT_EQ(Form(d).lblTitle->text(), GetUIText(u"IDS_HEADING_TITLE"_s) + u':');
    SetText(d, "fldTitle", u"Part Two"_s);
    Click(d, "btnOK");
    return int(mrOk);
  });
  ASSERT_NE(btnContentsAddClick(*commands, Node(u"Chapter"_s)), nullptr);
  EXPECT_EQ(Value(u"select PageType from Topics where Title = 'Part Two'"_s).toString(), u"H"_s);
  // A focused heading starts the form at Indent, so the new heading becomes its last child, after
  // Inside.
  EXPECT_EQ(Shape(), u"Welcome,Chapter,.Inside,.Part Two"_s);
}

TEST_F(AddTopicDialogTest, OkRefusesAMissingTitleOrContextString) {
  // The boxes are expected in the order the checks run: the missing title first, the missing
  // context string on the second OK.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_TITLE"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_EACH_PAGE_NEEDS_UNIQUE_CS"_s, Ok());
  bool openAfterChecks = false;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    Click(d, "btnOK");  // no title
    SetText(d, "fldTitle", u"Intro"_s);
    // Must come after the title is set, because setting the title fills this field again.
    SetText(d, "fldCS", QString());
    Click(d, "btnOK");  // no context string
    // Both refusals have to leave the form open so that the user can correct the entry.
    openAfterChecks = d.isVisible();
    Click(d, "btnCancel");
    return int(mrCancel);
  });
  EXPECT_EQ(btnContentsAddClick(*commands, Node(u"Welcome"_s)), nullptr);
  EXPECT_TRUE(openAfterChecks);
  EXPECT_EQ(Count(u"select count(*) from Topics"_s), 3);
}

TEST_F(AddTopicDialogTest, TitleIsCutAt255WithAWarning) {
  // Only one warning is expected: 255 characters pass without a message, and 300 are cut to 255
  // with one.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TITLE_OVER_255"_s, Ok());
  int lengthAt255 = 0, lengthAfterPaste = 0;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    SetText(d, "fldTitle", QString(255, u'a'));
    lengthAt255 = Form(d).fldTitle->text().size();
    SetText(d, "fldTitle", QString(300, u'b'));
    lengthAfterPaste = Form(d).fldTitle->text().size();
    Click(d, "btnOK");
    return int(mrOk);
  });
  ASSERT_NE(btnContentsAddClick(*commands, nullptr), nullptr);
  EXPECT_EQ(lengthAt255, 255);
  EXPECT_EQ(lengthAfterPaste, 255);
  // Checks that the row holds the shortened title as well, not just the edit field.
  EXPECT_EQ(Value(u"select length(Title) from Topics where Title like 'b%'"_s).toInt(), 255);
}

TEST_F(AddTopicDialogTest, PositionRulesOfTheHorizontalChoice) {
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    TfrmAddTopic& f = Form(d);
    EXPECT_EQ(Positions(f), u"Xoo" "Xooo"_s);
    // Indent leaves only Below open and checks it. Going back to Left opens all four again but
    // keeps Below rather than returning to Top.
    Click(d, "rbtIndent");
    EXPECT_EQ(Positions(f), u"oXo" "--X-"_s);
    Click(d, "rbtnLeft");
    EXPECT_EQ(Positions(f), u"Xoo" "ooXo"_s);
    // Bottom is not allowed at the current level, so a checked Bottom has to be replaced. Above,
    // tried next, is allowed there and survives the same click.
    Click(d, "rbtnBottom");
    Click(d, "rbtnCurrentLevel");
    EXPECT_EQ(Positions(f), u"ooX" "-oX-"_s) << "Bottom gives way to Below";
    Click(d, "rbtnAbove");
    Click(d, "rbtnCurrentLevel");
    EXPECT_EQ(Positions(f), u"ooX" "-Xo-"_s) << "Above stays";
    // A check set by code is no click: the rules do not run.
    f.rbtIndent->setChecked(true);
    // Indent is checked now, yet the vertical marks are still those left by the last click on
    // Current level.
    EXPECT_EQ(Positions(f), u"oXo" "-Xo-"_s);
    Click(d, "btnCancel");
    return int(mrCancel);
  });
  EXPECT_EQ(btnContentsAddClick(*commands, nullptr), nullptr);
}

}  // namespace
}  // namespace zeruzi::test

namespace zeruzi::test {
namespace {

// Adds template files to the dialog fixture. They are created empty, since these tests need only
// their names.
class AddTopicTemplatesTest : public AddTopicDialogTest {
 protected:
  void SetUp() override {
    AddTopicDialogTest::SetUp();
    ASSERT_TRUE(templates.isValid());
    // Intro and IntroNonscroll form a pair and are listed once as Intro. Nonscroll has no partner
    // and is listed under its own name, and notes.txt has the wrong extension.
    for (const char* file : {"Intro.tqt", "IntroNonscroll.tqt", "Nonscroll.tqt", "notes.txt"}) {
      QFile f(templates.filePath(QString::fromLatin1(file)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    plIni.DirTemplates = templates.path();
  }
  void TearDown() override {
    // plIni is shared by all tests in the program, so the folder is cleared before it is deleted
    // together with this fixture.
    plIni.DirTemplates.clear();
    AddTopicDialogTest::TearDown();
  }
  static QStringList Listed(TfrmAddTopic& f) {
    QStringList names;
    for (int i = 0; i < f.vt->count(); ++i) names << f.vt->item(i)->text();
    return names;
  }
  QTemporaryDir templates;
};

TEST_F(AddTopicTemplatesTest, ListsPairsOnceAndFillsANewTopicFromTheChosenOne) {
  QStringList listed;
  QString proposed;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    TfrmAddTopic& f = Form(d);
    listed = Listed(f);
    proposed = f.ChosenTemplateFile;
    // The row is found by its text, so the choice does not depend on the order of the list.
    f.vt->setCurrentRow(int(listed.indexOf(u"Intro"_s)));
    SetText(d, "fldTitle", u"Getting Started"_s);
    Click(d, "btnOK");
    return int(mrOk);
  });
  QString filledWith;
  TVNode* filled = nullptr;
  // The fill callback receives the new node and the name of the chosen file; it is compared below
  // with the node the call returns.
  TVNode* node = btnContentsAddClick(*commands, Node(u"Welcome"_s), nullptr, [&](TVNode* n, const QString& file) {
    filled = n;
    filledWith = file;
  });
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(listed, (QStringList{u"Intro"_s, u"Nonscroll"_s}));
  // The proposed name does not come from the folder: no such file was created there and it is
  // missing from the list.
  EXPECT_EQ(proposed, u"NavyTitle.tqt"_s) << "the first add proposes the default";
  EXPECT_EQ(IniReadString(plIni.IniFile, u"LastUsedTemplates"_s, u"0"_s, {}), u"Intro.tqt"_s);
  EXPECT_EQ(filled, node);
  EXPECT_EQ(filledWith, u"Intro.tqt"_s);
}

TEST_F(AddTopicTemplatesTest, NextAddProposesTheLastTemplateAndAHeadingGetsNone) {
  // Written before the form opens, because the form picks its selected template from this entry.
  IniWriteString(plIni.IniFile, u"LastUsedTemplates"_s, u"0"_s, u"Nonscroll.tqt"_s);
  QString selected;
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    TfrmAddTopic& f = Form(d);
    // With nothing selected currentItem() is null, so an empty string is compared instead and the
    // test fails without crashing.
    selected = f.vt->currentItem() ? f.vt->currentItem()->text() : QString();
    Click(d, "btnHeading");
    SetText(d, "fldTitle", u"Part Two"_s);
    Click(d, "btnOK");
    return int(mrOk);
  });
  bool filled = false;
  ASSERT_NE(btnContentsAddClick(*commands, nullptr, nullptr, [&](TVNode*, const QString&) { filled = true; }), nullptr);
  EXPECT_EQ(selected, u"Nonscroll"_s);
  // A template was selected when the form opened, but the page became a heading, so the fill
  // callback must not run.
  EXPECT_FALSE(filled);
}

TEST_F(AddTopicTemplatesTest, ShowHideIsRemembered) {
  // Starts from hidden, so that one click has to show the list, change the caption and store 1.
  IniWriteInteger(plIni.IniFile, u"IDE"_s, u"AddTopicShowTemplates"_s, 0);
  dialogs->ExpectForm(u"TfrmAddTopic"_s, [&](QDialog& d) {
    TfrmAddTopic& f = Form(d);
    f.LoadInternationalStrings();
    EXPECT_FALSE(f.TemplatesShown());
    Click(d, "btnShowHideTemplates");
    EXPECT_TRUE(f.TemplatesShown());
    EXPECT_EQ(f.btnShowHideTemplates->text(), GetUIText(u"IDS_HIDE_TEMPLATES"_s));
    Click(d, "btnCancel");
    return int(mrCancel);
  });
  EXPECT_EQ(btnContentsAddClick(*commands, nullptr), nullptr);
  // The new state is stored even though the form was left with Cancel.
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"IDE"_s, u"AddTopicShowTemplates"_s, 0), 1);
}

}  // namespace
}  // namespace zeruzi::test
