// tq_ppc_test.cpp
//
// The Pocket PC options dialog offscreen, driven through the strict scripted
// responder: what a project that never stored a look shows and what OK then
// stores, stored values shown as they are, sizes and colours as typed, the
// colour button, and Cancel. Under ZERUZI_SCREENSHOT_DIR the dialog is
// grabbed to look at.
#include "settings/outputs/pocketpc/tq_ppc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/scripted_responder.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

// Runs ShowPocketPcOptions on an open project, with a scripted callback acting as the user. The
// fixture opens a project and blanks the twenty properties listed in kGroups; a test may then
// store values of its own. Each test queues its expectations on dialogs before the call, because
// the form is shown and answered inside it. The callback reaches widgets by object name through
// Find and Down, edits them and clicks a button. Afterwards the test checks the returned bool and
// reads the stored values back through Prop.
template <typename T>
T* Find(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  // A missing or differently typed widget fails here with its name, but EXPECT_NE does not stop
  // the caller, which still receives the null pointer.
  EXPECT_NE(w, nullptr) << name;
  return w;
}

bool Down(QDialog& d, const char* name) { return Find<QToolButton>(d, name)->isChecked(); }

// The controls of one group and its five properties, top to bottom.
struct TGroupNames {
  // Object names of the widgets; the rows of kGroups fill these by position, so the order here
  // must match theirs.
  const char *font, *size, *colour, *bold, *italic, *underline, *left, *centre, *right;
  // Always font, size, colour, style, alignment: the first test reads them by index 0 to 4.
  int props[5];
};
using namespace ProjectProp;
// The contents title must stay first, since the first test expects bold only at index 0.
const TGroupNames kGroups[] = {
    {"cmbTOCFont", "fldTOCSize", "fldCTOCColor", "btnTitleBold", "btnTitleItalic", "btnTitleUnderline", "btnTitleAlignL",
     "btnTitleAlignC", "btnTitleAlignR",
     {PocketPcContentsTitleFont, PocketPcContentsTitleSize, PocketPcContentsTitleColor, PocketPcContentsTitleStyle,
      PocketPcContentsTitleAlign}},
    {"cmbFont", "fldSize", "fldColor", "btnBold", "btnItalic", "btnUnderline", "btnAlignL", "btnAlignC", "btnAlignR",
     {PocketPcContentsItemsFont, PocketPcContentsItemsSize, PocketPcContentsItemsColor, PocketPcContentsItemsStyle,
      PocketPcContentsItemsAlign}},
    {"cmbIFont", "fldISize", "fldIColor", "btnIBold", "btnIItalic", "btnIUnderline", "btnIAlignL", "btnIAlignC",
     "btnIAlignR",
     {PocketPcIndexTitleFont, PocketPcIndexTitleSize, PocketPcIndexTitleColor, PocketPcIndexTitleStyle,
      PocketPcIndexTitleAlign}},
    {"cmbLFont", "fldLSize", "fldLColor", "btnLBold", "btnLItalic", "btnLUnderline", "btnLAlignL", "btnLAlignC",
     "btnLAlignR",
     {PocketPcIndexItemsFont, PocketPcIndexItemsSize, PocketPcIndexItemsColor, PocketPcIndexItemsStyle,
      PocketPcIndexItemsAlign}},
};

class PocketPcOptions : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without its
    // project.
    ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Guide"_s), false));
    // Empty strings stand for a look never stored, whatever a new project holds in these
    // properties.
    for (const TGroupNames& g : kGroups)
      for (int p : g.props) module->SetProjectProperty(p, QString());
  }
  QString Prop(int index) { return module->GetProjectProperty(index); }
};

TEST_F(PocketPcOptions, AProjectWithoutLooksShowsTheDefaultsAndOkStoresThem) {
  const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
  dialogs->ExpectForm(u"TfrmPPC"_s, [dir](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), u"PocketPC Options"_s);
    for (size_t i = 0; i < std::size(kGroups); ++i) {
      const TGroupNames& g = kGroups[i];
      // Adds the group's font widget to failure messages, which would otherwise not tell which
      // pass of the loop failed.
      SCOPED_TRACE(g.font);
      EXPECT_EQ(Find<QComboBox>(d, g.font)->currentText(), u"Verdana"_s);
      EXPECT_EQ(Find<QLineEdit>(d, g.size)->text(), u"10"_s);
      EXPECT_EQ(Find<QLineEdit>(d, g.colour)->text(), u"#000000"_s);
      // Only the contents title proposes bold.
      EXPECT_EQ(Down(d, g.bold), i == 0);
      EXPECT_FALSE(Down(d, g.italic));
      EXPECT_FALSE(Down(d, g.underline));
      EXPECT_TRUE(Down(d, g.left));
      EXPECT_FALSE(Down(d, g.centre));
      EXPECT_FALSE(Down(d, g.right));
    }
    if (!dir.isEmpty()) d.grab().save(dir + u"/pocketpc_options.png"_s);
    Click(d, "btnOK");
    // The click has already decided the outcome: the Cancel test returns mrNone as well, yet there
    // the call yields false.
    return int(mrNone);
  });
  EXPECT_TRUE(ShowPocketPcOptions(*module));
  for (size_t i = 0; i < std::size(kGroups); ++i) {
    const TGroupNames& g = kGroups[i];
    SCOPED_TRACE(g.font);
    EXPECT_EQ(Prop(g.props[0]), u"Verdana"_s);
    EXPECT_EQ(Prop(g.props[1]), u"10"_s);
    EXPECT_EQ(Prop(g.props[2]), u"#000000"_s);
    // One character each for bold, italic and underline, so "100" is bold alone and "000" is
    // plain.
    EXPECT_EQ(Prop(g.props[3]), i == 0 ? u"100"_s : u"000"_s);
    // Left alignment is stored as an empty string, although its button shows as down.
    EXPECT_EQ(Prop(g.props[4]), QString());
  }
}

TEST_F(PocketPcOptions, StoredValuesShowAndTypedValuesAreStoredAsTheRulesSay) {
  module->SetProjectProperty(PocketPcContentsTitleStyle, u"01"_s);  // two characters: the title proposes bold
  // The leading spaces are dropped both in the combo box and in what OK stores.
  module->SetProjectProperty(PocketPcContentsItemsFont, u"  Arial"_s);
  module->SetProjectProperty(PocketPcContentsItemsStyle, u"011"_s);
  module->SetProjectProperty(PocketPcContentsItemsAlign, u"R"_s);
  module->SetProjectProperty(PocketPcIndexTitleSize, u"12"_s);
  module->SetProjectProperty(PocketPcIndexTitleAlign, u"X"_s);  // no button down: the value stays
  module->SetProjectProperty(PocketPcIndexItemsAlign, u"C"_s);
  dialogs->ExpectForm(u"TfrmPPC"_s, [](QDialog& d) {
    EXPECT_TRUE(Down(d, "btnTitleBold"));
    EXPECT_EQ(Find<QComboBox>(d, "cmbFont")->currentText(), u"Arial"_s);
    EXPECT_FALSE(Down(d, "btnBold"));
    EXPECT_TRUE(Down(d, "btnItalic"));
    EXPECT_TRUE(Down(d, "btnUnderline"));
    EXPECT_TRUE(Down(d, "btnAlignR"));
    EXPECT_EQ(Find<QLineEdit>(d, "fldISize")->text(), u"12"_s);
    // One expectation covers all three: an unknown letter must not fall back to left, as an empty
    // value does.
    EXPECT_FALSE(Down(d, "btnIAlignL") || Down(d, "btnIAlignC") || Down(d, "btnIAlignR"));
    EXPECT_TRUE(Down(d, "btnLAlignC"));
    SetText(d, "fldSize", u"large"_s);
    SetText(d, "fldColor", u"336699"_s);
    Click(d, "btnAlignC");
    Click(d, "btnLUnderline");
    Click(d, "btnOK");
    return int(mrNone);
  });
  EXPECT_TRUE(ShowPocketPcOptions(*module));
  EXPECT_EQ(Prop(PocketPcContentsItemsFont), u"Arial"_s);
  // The typed "large" is not kept; the default size is stored instead.
  EXPECT_EQ(Prop(PocketPcContentsItemsSize), u"10"_s);
  EXPECT_EQ(Prop(PocketPcContentsItemsColor), u"336699"_s);  // the compile corrects it when it writes
  EXPECT_EQ(Prop(PocketPcContentsItemsStyle), u"011"_s);
  EXPECT_EQ(Prop(PocketPcContentsItemsAlign), u"C"_s);
  EXPECT_EQ(Prop(PocketPcIndexTitleAlign), u"X"_s);
  // The blank style starts as "000", and the click on underline turns only the last character to
  // 1.
  EXPECT_EQ(Prop(PocketPcIndexItemsStyle), u"001"_s);
  EXPECT_EQ(Prop(PocketPcIndexItemsAlign), u"C"_s);
}

TEST_F(PocketPcOptions, TheColourButtonPutsTheChosenColourInItsField) {
  module->SetProjectProperty(PocketPcIndexTitleColor, u"#112233"_s);
  // The first colour request is answered with red 0x33, green 0x66, blue 0x99, which the field
  // must show as "#336699"; the second is cancelled.
  dialogs->Expect(TDialogKind::Color, u"fldIColor"_s, ColorAnswer(QColor(0x33, 0x66, 0x99)));
  dialogs->Expect(TDialogKind::Color, u"fldLColor"_s, Cancel());
  dialogs->ExpectForm(u"TfrmPPC"_s, [](QDialog& d) {
    Click(d, "fldIColorButton");
    EXPECT_EQ(Find<QLineEdit>(d, "fldIColor")->text(), u"#336699"_s);
    // Typed before the cancelled request, so that an unchanged field can be told from one reset to
    // the default "#000000".
    SetText(d, "fldLColor", u"#ABCDEF"_s);
    Click(d, "fldLColorButton");
    EXPECT_EQ(Find<QLineEdit>(d, "fldLColor")->text(), u"#ABCDEF"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  EXPECT_TRUE(ShowPocketPcOptions(*module));
  EXPECT_EQ(Prop(PocketPcIndexTitleColor), u"#336699"_s);
  EXPECT_EQ(Prop(PocketPcIndexItemsColor), u"#ABCDEF"_s);
  // The colour dialog was preset to the field's colour.
  const auto& shown = dialogs->Shown();
  // Finds the earliest colour request, the one for fldIColor, whose field held the stored
  // "#112233" at that moment.
  const auto colour = std::find_if(shown.begin(), shown.end(),
                                   [](const auto& r) { return r.request.kind == TDialogKind::Color; });
  // Must be fatal, as the iterator is dereferenced next.
  ASSERT_NE(colour, shown.end());
  EXPECT_EQ(colour->request.initialPath, u"#112233"_s);
}

TEST_F(PocketPcOptions, CancelStoresNothing) {
  dialogs->ExpectForm(u"TfrmPPC"_s, [](QDialog& d) {
    SetText(d, "fldTOCSize", u"24"_s);
    Click(d, "btnTitleItalic");
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowPocketPcOptions(*module));
  // Empty means that neither the typed 24 nor the default 10 shown on opening was written.
  EXPECT_EQ(Prop(PocketPcContentsTitleSize), QString());
  EXPECT_EQ(Prop(PocketPcContentsTitleStyle), QString());
}

}  // namespace
}  // namespace zeruzi::test
