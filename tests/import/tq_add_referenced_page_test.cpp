// tq_add_referenced_page_test.cpp
#include "import/tq_add_referenced_page.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include "app/globals.h"
#include "import/tq_project_register.h"
#include "import_fixture.h"
#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/ui/modal.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

// Answers the print dialog with a PDF file as the printer (or cancels it) and
// hands every other request to the strict script.
class PrintToPdf : public IDialogResponder {
 public:
  // The script is shared, not copied, so requests passed on to it still use up the expectations
  // that the test queued there. ok decides both the answer given and whether the printer is
  // touched.
  PrintToPdf(std::shared_ptr<IDialogResponder> script, QString path, bool ok)
      : script_(std::move(script)), path_(std::move(path)), ok_(ok) {}
  TDialogAnswer Respond(TDialogRequest& request) override {
    // Message boxes and forms go to the script, so an unexpected one is still handled by its
    // strict rules while this responder is installed.
    if (request.kind != TDialogKind::Print) return script_->Respond(request);
    // Counted before the answer is chosen, so a cancelled dialog counts as well; the print test
    // expects 1 in both of its cases.
    ++printDialogs;
    TDialogAnswer answer;
    answer.result = ok_ ? mrOk : mrCancel;
    // The printer is redirected before the answer is returned, because the caller prints with this
    // same object after mrOk. On cancel it stays as it was, and no file appears at path_.
    if (ok_ && request.printer) {
      request.printer->setOutputFormat(QPrinter::PdfFormat);
      request.printer->setOutputFileName(path_);
    }
    return answer;
  }
  int printDialogs = 0;

 private:
  std::shared_ptr<IDialogResponder> script_;
  QString path_;
  bool ok_;
};

// Fixture for the wizard that adds references to pages of a registered project. Tests prepare
// project B, call OpenA, register B from there, and then drive the form inside a modal callback.
// The documents here hold images and markers, which is why the page control classes are registered
// on top of the base set-up.
class AddReferencedPageWizardTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    RegisterPageControlClasses();
  }

  // Runs the wizard with the project list loaded; act gets the form on step 1.
  void RunWizard(TfrmAddReferencedPage& form, const std::function<void(QDialog&)>& act) {
    // The expectation must be queued before ExecModal, which blocks until the callback has
    // answered. A failed ASSERT inside act returns from act alone, so mrCancel is still returned
    // and the modal call ends.
    dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) {
      act(d);
      return mrCancel;
    });
    ExecModal(form, u"frmAddReferencedPage"_s);
  }

  // Writes the items in the byte form that TPropertyStore produces, as the wizard reads them back
  // from the Project table. Call it before the form is run, since the colours are checked right
  // after the first Next.
  static void StoreProjectProperties(const QString& path, const QStringList& items) {
    TPropertyStore store;
    store.SetItems(items);
    Run(path, u"UPDATE Project SET Properties = ?"_s, {store.ToStoredBytes()});
  }

  // Searches the first column at any depth for the exact title. The first match wins, so titles
  // must be unique within a test; no match gives nullptr.
  static QTreeWidgetItem* Node(QTreeWidget* tree, const QString& title) {
    const auto found = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  // Reads top-level rows in their present order and skips children, which makes it suited to the
  // flat popups list.
  static QStringList Column(QTreeWidget* tree, int column) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(column);
    return out;
  }

  // Both casts may fail: text items are not control items, and a control may be something other
  // than an image. The callback returns false once a name matches, so the first match is kept. The
  // control belongs to its item in the editor, so the pointer is good only while that document
  // stays loaded.
  static const TtqHotImage* Image(rv::TRichViewEdit& editor, const QString& name) {
    const TtqHotImage* found = nullptr;
    editor.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
      auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
      auto* image = item ? dynamic_cast<TtqHotImage*>(item->Control.get()) : nullptr;
      if (image && image->ImageName == name) found = image;
      return !found;
    });
    return found;
  }
};

// Walks through the whole wizard once. B has three pages: one is checked, one is left alone and
// one is refused, so exactly one row must arrive in A.
TEST_F(AddReferencedPageWizardTest, ChooseAProjectCheckPagesAndFinishAddsThemAndShowsTheLog) {
  const int one = AddPage(b, u"B one"_s, "one", true, 60, u"b_one"_s);
  AddPage(b, u"B two"_s, "two", true, 61, u"b_two"_s);
  const int third = AddPage(b, u"From elsewhere"_s, "x", true, 62, u"b_ref"_s);
  // ImageIndex 55 makes the wizard treat the page as a reference itself, and such a page can't be
  // referenced again. The refusal of the third check box below rests on this value.
  Run(b, u"UPDATE Topics SET ImageIndex = 55 WHERE ID = ?"_s, {third});
  OpenA();
  const int id = Register(b);
  bool reloaded = false;
  // With true the wizard goes on to the contents tree (tsTopics); the popups test passes false and
  // arrives at tsPopups.
  TfrmAddReferencedPage form(*module, true, 0);
  form.OnPagesAdded = [&] { reloaded = true; };
  // This message and the next come up while the form is open, so their answers must be in the
  // script before ExecModal starts.
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PAGE_IS_ALREADY_REFERENCED"_s, Ok());
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_TOTAL_PAGES_ADDED_ONE"_s, Ok());
  dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) -> int {
    Click(d, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsTopics);
    // The indexes 0 and 2 used below need three nodes. An ASSERT can't be used in a callback that
    // returns a value, so the failure is added by hand and the form is cancelled.
    if (form.vtC->topLevelItemCount() != 3) {
      ADD_FAILURE() << "the contents tree of B has " << form.vtC->topLevelItemCount() << " pages";
      return mrCancel;
    }
    form.vtC->topLevelItem(2)->setCheckState(0, Qt::Checked);  // refused: a reference itself
    EXPECT_EQ(form.vtC->topLevelItem(2)->checkState(0), Qt::Unchecked);
    // "B two" stays unchecked and the third page was refused, which leaves one page and so the
    // message for a single page.
    form.vtC->topLevelItem(0)->setCheckState(0, Qt::Checked);
    SetChecked(d, "xbxBelow", false);
    // This second Next does the adding and then shows the log, so the total message is answered
    // during this click.
    Click(d, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsLog);
    EXPECT_TRUE(form.rvLogView->toPlainText().contains(u"B one"_s)) << form.rvLogView->toPlainText().toStdString();
    Click(d, "btnClose");
    return mrCancel;
  });
  ExecModal(form, u"frmAddReferencedPage"_s);
  EXPECT_TRUE(reloaded);
  // Reads the result from A's own database rather than from the form, so a page that was logged
  // but not written would be noticed.
  zdb::TADODataSet rows(nullptr, u"topics"_s);
  rows.SetConnection(module->db);
  rows.SetCommandText(u"select * from Topics"_s);
  rows.Open();
  // A reference is identified by two values: ReferencedID holds the page's ID in B, and
  // ReferencedProject holds the ID of B's row in A's register.
  ASSERT_TRUE(rows.Locate(u"ReferencedID"_s, one));
  EXPECT_EQ(rows.FieldByName(u"ReferencedProject"_s).AsInteger(), id);
  EXPECT_EQ(rows.FieldByName(u"Title"_s).AsString(), u"B one"_s);
  EXPECT_TRUE(rows.FieldByName(u"ReadOnly"_s).AsBoolean());
  // A had no topics before, so a count of 1 shows that neither the refused page nor the unchecked
  // one was written.
  EXPECT_EQ(rows.RecordCount(), 1);
}

// Register is not called here, so the project list is empty and there is nothing for Next to work
// with.
TEST_F(AddReferencedPageWizardTest, NoRegisteredProjectIsReported) {
  OpenA();
  TfrmAddReferencedPage form(*module, false, 0);
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_NO_PROJECTS_HERE"_s, Ok());
  dialogs->ExpectForm(u"frmAddReferencedPage"_s, [&](QDialog& d) {
    // The empty list says why it is empty before Next is tried.
    EXPECT_TRUE(form.labNoProjects->isVisible());
    EXPECT_TRUE(form.labNoProjects->text().contains(u"Multi-Project Register"_s)) << form.labNoProjects->text().toStdString();
    // Next brings up the message queued above and must stay on the project step instead of showing
    // an empty tree.
    Click(d, "btnNext");
    EXPECT_EQ(form.pc->currentWidget(), form.tsProject);
    return mrCancel;
  });
  ExecModal(form, u"frmAddReferencedPage"_s);
}

// Follows the focus from a heading to a topic and back. The topic holds one picture that exists,
// one that doesn't, and two kinds of marker whose labels have to be worked out.
TEST_F(AddReferencedPageWizardTest, ThePreviewShowsTheFocusedTopicWithItsPicturesAndHidesForAHeading) {
  // Pictures are looked up in the Images folder beside B's project file, not beside A's. Only
  // logo.png is created there; missing.png stays absent on purpose.
  const QString images = QFileInfo(b).absolutePath() + u"/Images"_s;
  QDir().mkpath(images);
  QImage picture(12, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(images + u"/logo.png"_s));
  // Condition markers name a condition of the project that will compile the page: A.
  Run(a, u"INSERT INTO Conditions (Condition, Use, Color, FontColor, ParentID) VALUES ('Beta', 1, 255, 0, 0)"_s);
  // The marker stores the condition's ID as text, not its name. The row was just inserted, so the
  // highest ID is that of Beta, and the preview must turn this number back into the name.
  const int beta = Value(a, u"SELECT max(ID) FROM Conditions"_s).toInt();
  const QByteArray body = Document([&](rv::TCustomRVData& d, int) {
    d.AddNL(u"Body of the topic"_s, 0, 0);
    for (const QString& name : {u"logo.png"_s, u"missing.png"_s}) {
      auto image = std::make_unique<TtqHotImage>();
      image->ImageName = name;
      d.AddControl(name, std::move(image), 0, rv::rvvaBaseline);
    }
    auto marker = std::make_unique<TCondition>();
    marker->Caption = QString::number(beta);
    marker->Hint = u"IF"_s;
    d.AddControl(u"c"_s, std::move(marker), 0, rv::rvvaBaseline);
    auto para = std::make_unique<TExpandablePara>();
    // Caption and hint are joined for the label: "7" and "BEGIN" become "BEGIN
    // ExpandableParagraph#7".
    para->Caption = u"7"_s;
    para->Hint = u"BEGIN"_s;
    d.AddControl(u"e"_s, std::move(para), 0, rv::rvvaBaseline);
  });
  const int heading = AddPage(b, u"A heading"_s, "", true, 1, u"heading"_s);
  // Sequence 0 puts the heading before the topic, so it is the node focused when the tree first
  // appears.
  Run(b, u"UPDATE Topics SET PageType = 'H', Sequence = 0 WHERE ID = ?"_s, {heading});
  const int topic = AddPage(b, u"A topic"_s, body, true, 2, u"topic"_s);
  Run(b, u"UPDATE Topics SET RVNonscroll = ? WHERE ID = ?"_s,
      {Document([](rv::TCustomRVData& d, int) { d.AddNL(u"Title region"_s, 0, 0); }), topic});
  OpenA();
  Register(b);
  // A value that no page here has. The wizard must leave it unchanged although it loads page
  // bodies for the preview, which is checked after the form has closed.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = 4242;
  TfrmAddReferencedPage form(*module, true, 0);
  RunWizard(form, [&](QDialog& d) {
    Click(d, "btnNext");
    // The first node, the heading, is focused: no preview panel.
    EXPECT_EQ(form.PreviewedPageID(), heading);
    EXPECT_TRUE(form.pnlRVs->isHidden());
    form.vtC->setCurrentItem(Node(form.vtC, u"A topic"_s));
    EXPECT_EQ(form.PreviewedPageID(), topic);
    EXPECT_FALSE(form.pnlRVs->isHidden());
    EXPECT_TRUE(form.rvScrollView->toPlainText().contains(u"Body of the topic"_s));
    EXPECT_TRUE(form.rvNonscrollView->toPlainText().contains(u"Title region"_s));
    // The editor is searched, not the view, because the picture data hangs on the controls in the
    // document.
    const TtqHotImage* logo = Image(form.rvScroll, u"logo.png"_s);
    const TtqHotImage* missing = Image(form.rvScroll, u"missing.png"_s);
    // Both pointers are dereferenced below, so the callback has to end here if either image was
    // not loaded.
    ASSERT_TRUE(logo && missing);
    // The size 12 by 8 is that of the file saved above, which tells the real picture from the
    // replacement image.
    EXPECT_EQ(logo->Picture.Image().size(), QSize(12, 8));
    EXPECT_FALSE(missing->Picture.IsEmpty());  // the invalid-picture image
    EXPECT_TRUE(missing->Stretch);
    // Returns the label of the marker with the given class name, or an empty string if there is
    // none. The walk isn't stopped at a match, so with several markers of one class the last would
    // count.
    const auto marker = [&](const QString& className) {
      QString label;
      form.rvScroll.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
        auto* item = dynamic_cast<rv::TRVControlItemInfo*>(data->GetItem(itemNo));
        if (auto* panel = item ? dynamic_cast<TMarkerPanel*>(item->Control.get()) : nullptr;
            panel && panel->ClassName() == className)
          label = panel->LabelText;
        return true;
      });
      return label;
    };
    EXPECT_EQ(marker(u"TCondition"_s), u"IF Beta"_s);
    EXPECT_EQ(marker(u"TExpandablePara"_s), u"BEGIN ExpandableParagraph#7"_s);
    form.vtC->setCurrentItem(Node(form.vtC, u"A heading"_s));
    EXPECT_TRUE(form.pnlRVs->isHidden());
  });
  EXPECT_EQ(I_V5_CURRENTLY_LOADED_TOPIC_ID, 4242);
  // The global outlives this test, so it is put back for the tests that run after it in the same
  // process.
  I_V5_CURRENTLY_LOADED_TOPIC_ID = -1;
}

// The two preview colours are read from the project's property items by position: item 28 is the
// nonscrolling region and item 29 the scrolling one.
TEST_F(AddReferencedPageWizardTest, PreviewColoursComeFromTheChosenProjectOrTheirDefaults) {
  const QChar note(0x266A), breakGlyph(0x25D9);
  QStringList glyphItems;
  // Thirty items, empty except for the last two. The empty ones must be kept when the joined line
  // is split again, or 255 and 65280 would no longer stand at positions 28 and 29.
  for (int i = 0; i < 30; ++i) glyphItems << (i == 28 ? u"255"_s : i == 29 ? u"65280"_s : QString());
  struct Case {
    const char* name;
    QStringList items;
    rv::TColor scroll, nonscroll;
  };
  // Each list starts with 30 empty strings, so that the indexes 28 and 29 exist before they are
  // assigned.
  QStringList numbers(30), words(30), zeros(30);
  numbers[28] = u"255"_s;
  numbers[29] = u"65280"_s;
  words[28] = u"red"_s;
  words[29] = u"white"_s;
  zeros[28] = zeros[29] = u"0"_s;
  // The expected colours are given as scroll, then nonscroll, the reverse of the item order. With
  // "255" at 28 and "65280" at 29, scroll is 65280 and nonscroll is 255. Missing items, words and
  // zero lead to the defaults 0xFFFFFF and 16750950.
  const Case cases[] = {
      {"no items 28 and 29", {u"Yes"_s, u"No"_s}, 0xFFFFFF, 16750950},
      {"colour numbers", numbers, 65280, 255},
      {"not numbers", words, 0xFFFFFF, 16750950},
      {"zero", zeros, 0xFFFFFF, 16750950},
      // Line breaks saved as glyphs: one line that the repair splits again.
      {"glyph line breaks", {glyphItems.join(QString(note) + breakGlyph)}, 65280, 255},
  };
  AddPage(b, u"A topic"_s, Document([](rv::TCustomRVData& d, int) { d.AddNL(u"text"_s, 0, 0); }), true, 1, u"t"_s);
  OpenA();
  Register(b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The properties are rewritten before a new form is made, so no colour can be carried over
    // from the case before.
    StoreProjectProperties(b, c.items);
    TfrmAddReferencedPage form(*module, true, 0);
    RunWizard(form, [&](QDialog& d) {
      Click(d, "btnNext");
      // The computed colours and those set on the editors are checked separately, as a right value
      // might still not reach the editor.
      EXPECT_EQ(form.ScrollColor(), c.scroll);
      EXPECT_EQ(form.NonscrollColor(), c.nonscroll);
      EXPECT_EQ(form.rvScroll.Color, c.scroll);
      EXPECT_EQ(form.rvNonscroll.Color, c.nonscroll);
    });
  }
}

// The tree is filled once, so a page can vanish from B's file while its node is still listed.
// Focusing that node must give a message and leave the former preview in place.
TEST_F(AddReferencedPageWizardTest, APageDeletedMeanwhileIsReportedAndThePreviewStays) {
  AddPage(b, u"Kept"_s, Document([](rv::TCustomRVData& d, int) { d.AddNL(u"kept text"_s, 0, 0); }), true, 1, u"k"_s);
  const int gone = AddPage(b, u"Gone"_s, "", true, 2, u"g"_s);
  OpenA();
  Register(b);
  TfrmAddReferencedPage form(*module, true, 0);
  dialogs->Expect(TDialogKind::PlainMessage, u"This Topic no longer exists"_s, Ok());
  RunWizard(form, [&](QDialog& d) {
    Click(d, "btnNext");
    // "Kept" comes first in the tree and is therefore already previewed; its ID is the one that
    // has to survive.
    const int shown = form.PreviewedPageID();
    // Deletes the row directly in B's file while the wizard is open, as another author could do.
    Run(b, u"DELETE FROM Topics WHERE ID = ?"_s, {gone});
    form.vtC->setCurrentItem(Node(form.vtC, u"Gone"_s));
    EXPECT_EQ(form.PreviewedPageID(), shown);
    EXPECT_TRUE(form.rvScrollView->toPlainText().contains(u"kept text"_s));
  });
}

// The popup menu commands set the marks themselves, without the refusal that a click on a
// referenced page meets.
TEST_F(AddReferencedPageWizardTest, BranchCommandsSetMarksDirectlyAlsoOnReferencedPages) {
  const int parent = AddPage(b, u"Parent"_s, "", true, 1, u"p"_s);
  const int child = AddPage(b, u"Child"_s, "", true, 2, u"c"_s);
  AddPage(b, u"Other"_s, "", true, 3, u"o"_s);
  // Parent gets the same value 55 that caused the refusal in the first test, and here it must be
  // marked nevertheless.
  Run(b, u"UPDATE Topics SET ImageIndex = 55, PageType = 'H' WHERE ID = ?"_s, {parent});
  Run(b, u"UPDATE Topics SET ParentID = ? WHERE ID = ?"_s, {parent, child});
  OpenA();
  Register(b);
  TfrmAddReferencedPage form(*module, true, 0);
  RunWizard(form, [&](QDialog& d) {
    Click(d, "btnNext");
    QTreeWidgetItem* parentNode = Node(form.vtC, u"Parent"_s);
    ASSERT_TRUE(parentNode);
    // Gives one character for each page in the order Parent, Child, Other. Anything but a full
    // check counts as '-', so a partial mark would show up as a difference.
    const auto states = [&] {
      QString out;
      for (const char* title : {"Parent", "Child", "Other"})
        out += Node(form.vtC, QString::fromLatin1(title))->checkState(0) == Qt::Checked ? u'x' : u'-';
      return out;
    };
    form.vtC->setCurrentItem(parentNode);
    form.mnuPopCheckCurrentBranch->trigger();
    EXPECT_EQ(states(), u"xx-"_s);
    form.vtC->setCurrentItem(Node(form.vtC, u"Child"_s));
    // Clearing Child gives "x--": the command works downwards from the current node and leaves the
    // parent's mark alone.
    form.mnuPopUncheckBranch->trigger();
    EXPECT_EQ(states(), u"x--"_s);
    form.mnuPopCheckAll->trigger();
    EXPECT_EQ(states(), u"xxx"_s);
    form.munPopUncheckAll->trigger();
    EXPECT_EQ(states(), u"---"_s);
  });
}

// The help IDs 9, 10 and 100 are chosen because sorting them as text would give 10, 100, 9.
TEST_F(AddReferencedPageWizardTest, PopupsListSortsByHeaderClicksAndPreviewsThePopup) {
  AddPage(b, u"beta"_s, Document([](rv::TCustomRVData& d, int) { d.AddNL(u"beta body"_s, 0, 0); }), false, 10,
          u"b_beta"_s);
  AddPage(b, u"Alpha"_s, Document([](rv::TCustomRVData& d, int) { d.AddNL(u"alpha body"_s, 0, 0); }), false, 9,
          u"b_alpha"_s);
  AddPage(b, u"gamma"_s, "", false, 100, u"b_gamma"_s);
  OpenA();
  Register(b);
  TfrmAddReferencedPage form(*module, false, 0);
  RunWizard(form, [&](QDialog& d) {
    Click(d, "btnNext");
    ASSERT_EQ(form.pc->currentWidget(), form.tsPopups);
    EXPECT_EQ(form.vtP->headerItem()->text(0), u"Popup Title"_s);
    EXPECT_EQ(Column(form.vtP, 0), (QStringList{u"Alpha"_s, u"beta"_s, u"gamma"_s}));
    // The first row is previewed as soon as the step appears, without a selection by the user.
    EXPECT_TRUE(form.rvPopupView->toPlainText().contains(u"alpha body"_s));
    EXPECT_EQ(form.vtP->topLevelItem(0)->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);
    // The first click on a column sorts upwards and the second click on the same column reverses
    // it. Changing to column 2 starts upwards again.
    form.vtPHeaderClick(1);
    EXPECT_EQ(Column(form.vtP, 1), (QStringList{u"9"_s, u"10"_s, u"100"_s}));
    form.vtPHeaderClick(1);
    EXPECT_EQ(Column(form.vtP, 1), (QStringList{u"100"_s, u"10"_s, u"9"_s}));
    form.vtPHeaderClick(2);
    EXPECT_EQ(Column(form.vtP, 2), (QStringList{u"b_alpha"_s, u"b_beta"_s, u"b_gamma"_s}));
    form.vtP->setCurrentItem(Node(form.vtP, u"beta"_s));
    EXPECT_TRUE(form.rvPopupView->toPlainText().contains(u"beta body"_s));
  });
}

// Opens the register from within the wizard, which nests one modal form in another. Its
// expectation is queued first because it is used up while the wizard is still running.
TEST_F(AddReferencedPageWizardTest, ClickHereOpensTheRegisterAndReloadsTheProjectList) {
  const QString c = MakeProject(u"C"_s);
  OpenA();
  Register(b);
  TfrmAddReferencedPage form(*module, true, 0);
  int reloads = 0;
  form.OnPagesAdded = [&] { ++reloads; };
  dialogs->ExpectForm(u"frmProjectRegister"_s, [&](QDialog& d) {
    Register(c);  // what adding a project in the register leaves behind
    // A removal there deleted pages of A: the main window reloads.
    auto& projectRegister = static_cast<TfrmProjectRegister&>(d);
    // Nothing is added to A in this test, so the one reload counted at the end comes from this
    // callback, which the wizard passes on to OnPagesAdded.
    if (projectRegister.OnPagesRemoved) projectRegister.OnPagesRemoved();
    return mrOk;
  });
  RunWizard(form, [&](QDialog&) {
    EXPECT_EQ(form.vtV->topLevelItemCount(), 1);
    EXPECT_FALSE(form.labNoProjects->isVisible());
    EXPECT_TRUE(form.labClickToAddRegister->text().contains(u"To add another Project to the Register, click here."_s));
    // Emits the label's signal directly, which has the effect of a click on the link. The register
    // is modal, so the list can be checked in the next line.
    emit form.labClickToAddRegister->linkActivated(u"register"_s);
    EXPECT_EQ(form.vtV->topLevelItemCount(), 2);
  });
  EXPECT_EQ(reloads, 1);
}

TEST_F(AddReferencedPageWizardTest, TheLogIsPrintedOnStepThreeToThePrinterThePrintDialogChose) {
  // The body consists of a variable, which is what brings the line about variables into the log.
  AddPage(b, u"Printed page"_s, Document([](rv::TCustomRVData& d, int) { d.AddNL(u"[$var]"_s, 0, 0); }), true, 1,
          u"printed"_s);
  OpenA();
  Register(b);
  struct Case {
    const char* name;
    bool ok;
  };
  // Both runs reference the same page of B, and the second one again reports one page added. The
  // PDF is named after the case, so the cancelled run can't find the file of the first.
  for (const Case& c : {Case{"printed", true}, Case{"cancelled", false}}) {
    SCOPED_TRACE(c.name);
    const QString pdf = tmp.filePath(QString::fromLatin1(c.name) + u".pdf"_s);
    auto printing = std::make_shared<PrintToPdf>(dialogs, pdf, c.ok);
    TfrmAddReferencedPage form(*module, true, 0);
    dialogs->Expect(TDialogKind::MessageBox, u"IDS_TOTAL_PAGES_ADDED_ONE"_s, Ok());
    RunWizard(form, [&](QDialog& d) {
      EXPECT_TRUE(form.btnPrint->isHidden());
      Click(d, "btnNext");
      EXPECT_TRUE(form.btnPrint->isHidden());
      // Checks the pages through the form's own command, so that the next step has something to
      // add and a log to print.
      form.btnCheckAllClick();
      Click(d, "btnNext");
      ASSERT_EQ(form.pc->currentWidget(), form.tsLog);
      EXPECT_FALSE(form.btnPrint->isHidden());
      const QString log = form.rvLogView->toPlainText();
      EXPECT_TRUE(log.contains(u"Adding Topic \"Printed page\""_s)) << log.toStdString();
      EXPECT_TRUE(log.contains(u"This Page uses Variables"_s)) << log.toStdString();
      // The print responder is installed for this one click and the script is put back at once, so
      // that later requests reach it directly.
      InstallDialogResponder(printing);
      Click(d, "btnPrint");
      InstallDialogResponder(dialogs);
    });
    EXPECT_EQ(printing->printDialogs, 1);
    // QFileInfo gives size 0 for a file that doesn't exist, so one comparison covers both the
    // written and the cancelled case.
    EXPECT_EQ(QFileInfo(pdf).size() > 0, c.ok);
  }
}

}  // namespace
}  // namespace zeruzi::test
