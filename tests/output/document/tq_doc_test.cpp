// tq_doc_test.cpp
//
// The documentation options dialog on a project made from the template: what
// OK stores in the Documentation row and the project properties and what the
// next showing reads back, the documents typed into its editors, the checks
// OK makes before anything is written, what Cancel leaves, and the edge
// cases of the stored values (index without contents, paper size, first-topic
// property, sizes outside the list).
#include "settings/outputs/document/tq_doc.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "common/mouse_resize.h"
#include "output/document/doc_option_values.h"
#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"
#include "platform/db/dataset.h"
#include "app/plini.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "settings_fixture.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

// Each accessor goes through module at the moment it is called, so after a test replaces module
// with a reopened one, the same calls read the reopened project.
class DocOptionsDialog : public SettingsTest {
 protected:
  // Values are compared as text whatever the field's type, so a left margin of 25 is expected as
  // "25".
  QString Row(const char* field) { return module->dsDoc->FieldByName(QLatin1String(field)).AsString(); }
  bool Flag(const char* field) { return module->dsDoc->FieldByName(QLatin1String(field)).AsBoolean(); }
  bool IsNull(const char* field) { return module->dsDoc->FieldByName(QLatin1String(field)).IsNull(); }
  // Some of the dialog's settings are kept as project properties, not in the Documentation row.
  // They are strings too, and a test has to look in the right one of the two places.
  QString Prop(int index) { return module->GetProjectProperty(index); }
};

// Searches the dialog's children at any depth by object name and by type, so a right name on a
// widget of another type also gives null. A miss is recorded as a failure but does not stop the
// test: a caller that uses the result directly relies on the control being there, while loops over
// several names test the pointer first.
template <typename T>
T* Find(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// Does nothing unless ZERUZI_SHOT_DIR is set, so ordinary runs write no pictures. The folder has
// to exist already, because saving a pixmap does not create it, and the result of the save is not
// checked.
void Shot(QDialog& d, const QString& name) {
  if (qEnvironmentVariableIsSet("ZERUZI_SHOT_DIR")) d.grab().save(qEnvironmentVariable("ZERUZI_SHOT_DIR") + u'/' + name);
}

// Types text into one of the dialog's document editors as the author would.
void Type(QDialog& d, const char* editor, const QString& text) {
  // The view and the document behind it answer to the same object name. Asking for
  // TRichViewEditWidget gives the view that takes keys; asking for TRichViewEdit gives the
  // document.
  auto* view = Find<rv::TRichViewEditWidget>(d, editor);
  view->setFocus();
  QTest::keyClicks(view->viewport(), text);
}

// Changes something on each settings page and in two documents in one showing, then checks the
// stored values, then reopens the project and checks the controls. The first two steps alone would
// miss a value that is written correctly but read back wrongly.
TEST_F(DocOptionsDialog, OkStoresEveryPageAndTheNextShowingReadsItBack) {
  // The function given to ExpectForm runs only once ShowDocOptions opens the form, so it is
  // registered first. Statements placed after it but before ShowDocOptions, such as setting
  // PdfOptimise, still take effect before the dialog is seen.
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    d.show();
    // A new project's values, from the template.
    EXPECT_EQ(Find<QSpinBox>(d, "fldLeft")->value(), 20);
    EXPECT_EQ(Find<QLineEdit>(d, "fldTocTitle")->text(), u"Contents"_s);
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxIncludeIndex")->isEnabled());
    Shot(d, u"doc-options-layout.png"_s);
    Find<QSpinBox>(d, "fldLeft")->setValue(25);
    Find<QSpinBox>(d, "fldHeaderGap")->setValue(12);
    SetChecked(d, "xbxIncludeForeword", true);
    SetChecked(d, "xbxIncludeAppendix", true);
    SetChecked(d, "xbxIncludeBackCover", true);
    SetText(d, "fldBlankLinesAHT", u"2"_s);
    SetText(d, "fldPageSize", u"Letter"_s);
    SetChecked(d, "xbxLandscape", true);
    Click(d, "btnTOC");
    SetText(d, "fldTocTitle", u"Table of Contents"_s);
    SetText(d, "fldTocTitleSize", u"28"_s);
    SetChecked(d, "btnTitleAlignCenter", true);
    SetChecked(d, "btnHBold", true);
    // The sample label follows the title and size boxes at once, before OK is pressed.
    EXPECT_EQ(Find<QLabel>(d, "labTOCTitle")->text(), u"Table of Contents"_s);
    EXPECT_EQ(Find<QLabel>(d, "labTOCTitle")->font().pointSize(), 28);
    Shot(d, u"doc-options-toc.png"_s);
    Click(d, "btnIndex");
    SetText(d, "fldKTitle", u"Keywords A-Z"_s);
    SetChecked(d, "grpUseAH", true);
    Shot(d, u"doc-options-index.png"_s);
    Click(d, "btnHelpText");
    SetText(d, "fldHTHSize", u"18"_s);
    // This choice is stored the other way round: using the page title leaves UseExistingNonscroll
    // false.
    SetChecked(d, "cbxUseTitle", true);
    SetChecked(d, "xbxAddPageBreakAfterHeading", true);
    SetChecked(d, "xbxFirstTopicAfterHeadingStartsNewPage", true);
    Shot(d, u"doc-options-titles.png"_s);
    Find<QTabWidget>(d, "pcHT")->setCurrentIndex(1);
    SetText(d, "fldPageNumberFormat", u"- [PAGE_NO] -"_s);
    SetChecked(d, "cbxPNHeader", true);
    Find<QSpinBox>(d, "fldHeaderVPos")->setValue(-20);
    Type(d, "rvHeader", u"The Guide {draft}"_s);
    Shot(d, u"doc-options-header.png"_s);
    // The button brings the cover's page to the front of the stack. That has to happen before
    // typing, because the editor must be showing to take focus and keys.
    Click(d, "btnFrontCover");
    EXPECT_EQ(Find<QStackedWidget>(d, "pcDocuments")->currentWidget()->objectName(), u"pnlDocFC"_s);
    Type(d, "rvFrontCover", u"Welcome to the guide"_s);
    Shot(d, u"doc-options-cover.png"_s);
    Click(d, "btnOK");
    // mrNone leaves the outcome to the button pressed above: after btnOK ShowDocOptions returns
    // true, after btnCancel false.
    return int(mrNone);
  });
  // Starts at "Y" so that the "N" found afterwards can only come from the dialog.
  module->SetProjectProperty(ProjectProp::PdfOptimise, u"Y"_s);
  ASSERT_TRUE(ShowDocOptions(*module));
  EXPECT_EQ(Row("LeftM"), u"25"_s);
  // Prepared pages fit the old print width: the next compiles prepare them anew.
  EXPECT_EQ(Prop(ProjectProp::PdfOptimise), u"N"_s);
  EXPECT_EQ(Row("HeaderSpacing"), u"12"_s);
  EXPECT_TRUE(Flag("IncludeForewordPage"));
  EXPECT_TRUE(Flag("IncludeAppendix"));
  EXPECT_TRUE(Flag("IncludeBackCover"));
  EXPECT_EQ(Row("BlankLinesAfterHT"), u"2"_s);
  EXPECT_EQ(Row("TOCTitle"), u"Table of Contents"_s);
  EXPECT_EQ(Row("TOCTitleSize"), u"28"_s);
  // The centre button is stored as alignment number 1.
  EXPECT_EQ(Row("TOCTitleAlign"), u"1"_s);
  EXPECT_TRUE(Flag("TOCHStyleBold"));
  EXPECT_EQ(Row("KTitle"), u"Keywords A-Z"_s);
  EXPECT_TRUE(Flag("KUseAlphabeticalHeadings"));
  EXPECT_EQ(Row("HTHSize"), u"18"_s);
  EXPECT_FALSE(Flag("UseExistingNonscroll"));
  EXPECT_EQ(Row("PageNumberFormat"), u"- [PAGE_NO] -"_s);
  EXPECT_TRUE(Flag("PNShowInHeader"));
  // Paper and orientation are stored as numbers, not names: Letter is "1" and landscape is "1".
  EXPECT_EQ(Prop(ProjectProp::DocPageSize), u"1"_s);
  EXPECT_EQ(Prop(ProjectProp::DocOrientation), u"1"_s);
  // The two page-break properties use "Yes" and "No", while the first-topic property uses "Y" and
  // "N". The forms are not interchangeable: a first-topic property holding "Yes" is read as not
  // ticked.
  EXPECT_EQ(Prop(ProjectProp::DocHeadingsNewPage), u"Yes"_s);
  EXPECT_EQ(Prop(ProjectProp::DocTopicsNewPage), u"No"_s);
  EXPECT_EQ(Prop(ProjectProp::DocFirstTopicNewPage), u"Y"_s);
  EXPECT_EQ(Prop(ProjectProp::DocHeaderPosition), u"-20"_s);
  // Typed documents are stored with a change time; the others without.
  EXPECT_FALSE(module->dsDoc->FieldByName(u"FrontCover"_s).AsBytes().isEmpty());
  EXPECT_FALSE(IsNull("FrontCoverModified"));
  EXPECT_FALSE(IsNull("HeaderModified"));
  // Nothing was typed into the footer or the appendix. The appendix was ticked for inclusion
  // above, which shows that including a document does not count as changing it.
  EXPECT_TRUE(IsNull("FooterModified"));
  EXPECT_TRUE(IsNull("AppendixModified"));

  // Saved and read by a second data module, then shown again.
  module = SaveAndReopen();
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QSpinBox>(d, "fldLeft")->value(), 25);
    EXPECT_EQ(Find<QComboBox>(d, "fldPageSize")->currentText(), u"Letter"_s);
    EXPECT_TRUE(Find<QRadioButton>(d, "xbxLandscape")->isChecked());
    EXPECT_EQ(Find<QComboBox>(d, "fldTocTitleSize")->currentText(), u"28"_s);
    EXPECT_TRUE(Find<QToolButton>(d, "btnTitleAlignCenter")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(d, "cbxUseTitle")->isChecked());
    // The panel must be enabled from the stored choice alone, since nothing is clicked in this
    // showing before the check.
    EXPECT_TRUE(Find<QWidget>(d, "pnlgnoreNonscrollSettings")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxFirstTopicAfterHeadingStartsNewPage")->isChecked());
    EXPECT_EQ(Find<QSpinBox>(d, "fldHeaderVPos")->value(), -20);
    auto* cover = Find<rv::TRichViewEdit>(d, "rvFrontCover");
    QString text;
    // The text is joined over all items, so the check does not depend on how many items the typed
    // text was split into.
    for (int i = 0; i < cover->RVData()->ItemCount(); ++i) text += cover->RVData()->GetItemText(i);
    EXPECT_EQ(text, u"Welcome to the guide"_s);
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowDocOptions(*module));
}

// The alignment and colour buttons show pictures with short tips, not bare
// letters with a whole hint.
TEST_F(DocOptionsDialog, FormatButtonsShowPicturesWithShortTips) {
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    for (const char* name : {"btnAlignLeft", "btnAlignCenter", "btnAlignRight", "btnTitleAlignCenter", "btnTextColor"}) {
      auto* b = Find<QToolButton>(d, name);
      // Find has already recorded the failure; going on lets the remaining buttons be checked.
      if (!b) continue;
      EXPECT_FALSE(b->icon().isNull()) << name;
      EXPECT_FALSE(b->toolTip().isEmpty()) << name;
      // A bar separates the short from the long part of a VCL-style hint, so a tip that still
      // contains one is showing the whole hint.
      EXPECT_FALSE(b->toolTip().contains(u'|')) << name << " " << b->toolTip().toStdString();
    }
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowDocOptions(*module));
}

// The front cover as an author decorates it: the picture button copies the
// chosen picture into the project's images folder and puts it at the caret,
// the line button a horizontal line; OK stores them in the cover's document,
// the picture naming its file.
TEST_F(DocOptionsDialog, TheCoverTakesAPictureAndALineFromItsBar) {
  // The images folder is a global setting. It is pointed into the test's temporary folder before
  // the dialog opens, so the copied picture lands there.
  plIni.DirSharedImages = tmp.path() + u"/Images"_s;
  const QString chosen = tmp.path() + u"/cover.png"_s;
  QImage logo(30, 20, QImage::Format_RGB32);
  logo.fill(QColor(200, 40, 40));
  ASSERT_TRUE(logo.save(chosen));
  // Answers the file dialog that btnInsertImage opens while the options form is still showing, so
  // it has to be registered before ShowDocOptions is called.
  dialogs->Expect(TDialogKind::OpenFile, u"dlgInsertImage"_s, Path(chosen));
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    d.show();
    Click(d, "btnFrontCover");
    Type(d, "rvFrontCover", u"Cover "_s);
    Click(d, "btnInsertImage");
    Click(d, "btnInsertLine");
    for (const char* name : {"btnInsertImage", "btnInsertLine", "btnBackColor"}) {
      auto* b = Find<QToolButton>(d, name);
      if (!b) continue;
      EXPECT_TRUE(b->isVisible()) << name;
      EXPECT_FALSE(b->icon().isNull()) << name;
      EXPECT_FALSE(b->toolTip().isEmpty() || b->toolTip().contains(u'|')) << name;
    }
    Shot(d, u"doc-options-cover-picture.png"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowDocOptions(*module));
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_TRUE(QFileInfo::exists(plIni.DirSharedImages + u"/cover.png"_s));
  // The dataset is closed and opened so that the cover is read from the table again and not from
  // the row as the dialog left it.
  module->dsDoc->Close();
  module->dsDoc->Open();
  QBuffer stored;
  stored.setData(module->dsDoc->FieldByName(u"FrontCover"_s).AsBytes());
  stored.open(QIODevice::ReadOnly);
  // An editor independent of the dialog loads the stored bytes, so what it finds was really saved.
  rv::TRichViewEdit cover;
  ASSERT_TRUE(cover.LoadRVFFromStream(stored));
  bool picture = false, line = false;
  for (int i = 0; i < cover.RVData()->ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = cover.RVData()->GetItem(i);
    line = line || item->Kind() == rv::TRVItemKind::Break;
    // The static_cast below depends on this test of the kind. The control itself may still be null
    // and is checked separately.
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const auto* control = static_cast<const rv::TRVControlItemInfo*>(item);
    picture = picture || (control->Control && control->Control->ClassName() == u"TtqHotImage"_s);
  }
  EXPECT_TRUE(picture);
  EXPECT_TRUE(line);
  EXPECT_TRUE(cover.RVData()->GetPlainText().contains(u"Cover"_s));
}

// A cover picture resized with the mouse is resampled from its file; shown
// again it comes back from its file at that size. The bar's print preview
// lays the cover out on the chosen paper.
TEST_F(DocOptionsDialog, ACoverPictureIsResizedWithTheMouseAndTheCoverPreviewed) {
  // Registered before any stored cover is loaded, since the second showing expects the loaded
  // control to be a TtqHotImage again.
  RegisterPageControlClasses();
  plIni.DirSharedImages = tmp.path() + u"/Images"_s;
  const QString chosen = tmp.path() + u"/seal.png"_s;
  QImage seal(40, 20, QImage::Format_RGB32);
  seal.fill(Qt::red);
  ASSERT_TRUE(seal.save(chosen));
  // Finds the first picture in the document and gives its item number through itemNo. When there
  // is none it returns null and leaves itemNo as it was, which is why callers start it at -1. An
  // item without a control is passed over, as a dynamic_cast of null gives null.
  const auto pictureOf = [](rv::TRichViewEdit& editor, int* itemNo) -> TtqHotImage* {
    for (int i = 0; i < editor.RVData()->ItemCount(); ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(editor.RVData()->GetItem(i)))
        if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) {
          *itemNo = i;
          return image;
        }
    return nullptr;
  };
  dialogs->Expect(TDialogKind::OpenFile, u"dlgInsertImage"_s, Path(chosen));
  // Shown only when the cover was laid out on at least one page.
  dialogs->ExpectForm(u"TfrmRVPreview"_s, [](QDialog&) { return int(mrCancel); });
  dialogs->ExpectForm(u"TfrmDoc"_s, [&](QDialog& d) {
    // Gives access to the form's own members, so the document and its view can be used directly.
    auto& form = static_cast<TfrmDoc&>(d);
    d.show();
    Click(d, "btnFrontCover");
    Type(d, "rvFrontCover", u"Sealed "_s);
    Click(d, "btnInsertImage");
    int itemNo = -1;
    TtqHotImage* image = pictureOf(*form.rvFrontCover, &itemNo);
    EXPECT_NE(image, nullptr);
    // Leaves the dialog as cancelled instead of using a null picture; the ASSERT_TRUE on
    // ShowDocOptions then ends the test.
    if (!image) return int(mrCancel);
    // The picture was put into the document, while the rectangle below is asked of the view, so
    // the view is first brought into line with the document.
    form.rvFrontCoverView->SyncCaretFromModel();
    const QRect r = form.rvFrontCoverView->ItemRect(form.rvFrontCover->RVData(), itemNo);
    EXPECT_EQ(r.size(), QSize(40, 20));
    // Dragging the corner by 20 and 10 takes 40 x 20 to 60 x 30. Both sides grow by half, so the
    // result is the same whether or not the drag keeps the proportions.
    DragBottomRightCorner(form.rvFrontCoverView->viewport(), r, QPoint(20, 10));
    EXPECT_EQ(QSize(image->Width, image->Height), QSize(60, 30));
    EXPECT_EQ(image->Picture.Image().size(), QSize(60, 30)) << "resampled from its file";
    Click(d, "btnPrintPreview");
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowDocOptions(*module));
  ASSERT_TRUE(dialogs->AllConsumed());

  // Replaces the copy in the images folder with a blue picture of the original 40 x 20 size.
  // Pixels kept in the stored cover would show red, and a size taken from the file would be 40 x
  // 20, so blue at 60 x 30 proves that the pixels come from the file and the size from the cover.
  QImage blue(40, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(plIni.DirSharedImages + u"/seal.png"_s));
  dialogs->ExpectForm(u"TfrmDoc"_s, [&](QDialog& d) {
    auto& form = static_cast<TfrmDoc&>(d);
    int itemNo = -1;
    TtqHotImage* image = pictureOf(*form.rvFrontCover, &itemNo);
    EXPECT_NE(image, nullptr);
    if (image) {
      EXPECT_EQ(QSize(image->Width, image->Height), QSize(60, 30));
      EXPECT_EQ(image->Picture.Image().size(), QSize(60, 30));
      // The point (30, 15) is the middle of the 60 x 30 picture, away from edges that resampling
      // could blend.
      EXPECT_EQ(image->Picture.Image().pixelColor(30, 15), QColor(Qt::blue)) << "taken again from its file";
    }
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowDocOptions(*module));
}

// A picture pasted onto the front cover has no file: OK makes it a file of
// the images folder and stores a page image naming it, so the printed
// documents can show it.
TEST_F(DocOptionsDialog, APicturePastedOntoTheCoverBecomesAFileOnOk) {
  RegisterPageControlClasses();
  plIni.DirSharedImages = tmp.path() + u"/Images"_s;
  // The folder starts out empty, so the single file found after OK must be the pasted picture.
  QDir().mkpath(plIni.DirSharedImages);
  QImage picture(36, 24, QImage::Format_RGB32);
  picture.fill(QColor(30, 160, 60));
  QApplication::clipboard()->setImage(picture);
  // Lets pending clipboard events be handled before the dialog opens and pastes.
  QCoreApplication::processEvents();
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    d.show();
    Click(d, "btnFrontCover");
    Type(d, "rvFrontCover", u"Pasted "_s);
    // Type has already given the view focus and left the caret after the text, so the paste goes
    // there.
    QTest::keyClick(Find<rv::TRichViewEditWidget>(d, "rvFrontCover")->viewport(), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowDocOptions(*module));
  const QStringList files = QDir(plIni.DirSharedImages).entryList(QDir::Files);
  // An assertion, because files[0] is used below. Exactly one file also shows that a single paste
  // is not written twice.
  ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
  EXPECT_EQ(QImage(plIni.DirSharedImages + u'/' + files[0]).size(), QSize(36, 24));
  module->dsDoc->Close();
  module->dsDoc->Open();
  QBuffer stored;
  stored.setData(module->dsDoc->FieldByName(u"FrontCover"_s).AsBytes());
  stored.open(QIODevice::ReadOnly);
  rv::TRichViewEdit cover;
  ASSERT_TRUE(cover.LoadRVFFromStream(stored));
  QString named;
  for (int i = 0; i < cover.RVData()->ItemCount(); ++i) {
    const auto* item = dynamic_cast<const rv::TRVControlItemInfo*>(cover.RVData()->GetItem(i));
    if (const auto* image = item ? dynamic_cast<const TtqHotImage*>(item->Control.get()) : nullptr) named = image->ImageName;
  }
  // The file's name is not known beforehand, so it is compared with the one found in the folder.
  // The image holds the bare name without a path; had no image been found, named would be empty
  // and differ.
  EXPECT_EQ(named, files[0]);
}

// Enter in the bar's size box sizes the selected text and leaves the dialog
// open (it used to press OK).
TEST_F(DocOptionsDialog, EnterInTheSizeBoxSizesTheTextAndKeepsTheDialogOpen) {
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    auto& form = static_cast<TfrmDoc&>(d);
    d.show();
    Click(d, "btnFrontCover");
    Type(d, "rvFrontCover", u"Big title"_s);
    // The whole text is selected first, because the size is applied to the selection.
    QTest::keyClick(form.rvFrontCoverView->viewport(), Qt::Key_A, Qt::ControlModifier);
    QComboBox* size = Find<QComboBox>(d, "cmbRvFontSize");
    size->setFocus();
    // Selecting the present number makes the typed 26 replace it and not join it.
    size->lineEdit()->selectAll();
    QTest::keyClicks(size->lineEdit(), u"26"_s);
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.isVisible()) << "Enter did not close the dialog";
    // A rejected dialog also has result 0, so this rules out only OK; the visibility check above
    // rules out Cancel.
    EXPECT_EQ(d.result(), 0);
    const rv::TCustomRVItemInfo* text = form.rvFrontCover->RVData()->GetItem(0);
    // A text item holds no size itself: its style number is an index into the document's text
    // styles, where the size is found.
    EXPECT_EQ(form.rvFrontCover->Style()->TextStyles[text->StyleNo()].Size, 26);
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowDocOptions(*module));
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(DocOptionsDialog, AValueTheRowCannotTakeKeepsTheDialogOpenAndStoresNothing) {
  // Each case opens the dialog afresh with a single bad value. An empty text is among them because
  // the blank lines must be a number even then.
  const struct {
    const char* control;
    QString text;
  } cases[] = {
      {"fldHTHSize", u"big"_s},       // a size that is not a whole number
      {"fldPNSize", u"10.5"_s},       // nor is this
      {"fldBlankLinesAHT", QString()},  // the blank lines are a number even when empty
      {"fldBlankLinesAHT", u"two"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    dialogs->Expect(TDialogKind::MessageBox, u"not a whole number"_s, Ok());
    dialogs->ExpectForm(u"TfrmDoc"_s, [&c](QDialog& d) {
      // These three changes are valid and go to both the row and the project properties. That none
      // of them is found afterwards shows that the checks come before the first write.
      SetText(d, "fldTocTitle", u"Never stored"_s);
      Find<QSpinBox>(d, "fldLeft")->setValue(33);
      SetChecked(d, "xbxAddPageBreakAfterTopic", true);
      SetText(d, c.control, c.text);
      Click(d, "btnOK");
      EXPECT_NE(d.result(), int(QDialog::Accepted)) << "the dialog stays open";
      // The refused OK left the dialog open, so it has to be closed here, and ShowDocOptions then
      // returns false.
      Click(d, "btnCancel");
      return int(mrNone);
    });
    EXPECT_FALSE(ShowDocOptions(*module));
    EXPECT_EQ(Row("TOCTitle"), u"Contents"_s);
    EXPECT_EQ(Row("LeftM"), u"20"_s);
    EXPECT_NE(Prop(ProjectProp::DocTopicsNewPage), u"Yes"_s);
  }
}

TEST_F(DocOptionsDialog, StoredValuesThatTheControlsCannotShow) {
  // Index without contents, a paper size outside the list, a first-topic
  // property in the wrong form, a size not in the list of sixteen.
  module->dsDoc->Edit();
  // The index depends on the contents: with the contents off, its box must show unticked and
  // disabled although the row says true.
  module->dsDoc->FieldByName(u"IncludeTOC"_s).SetAsBoolean(false);
  module->dsDoc->FieldByName(u"IncludeIndex"_s).SetAsBoolean(true);
  module->dsDoc->FieldByName(u"KSize"_s).SetAsInteger(13);
  // No alignment button stands for 7, so none is pressed when the dialog opens.
  module->dsDoc->FieldByName(u"HTHAlignment"_s).SetAsInteger(7);
  module->dsDoc->Post();
  module->SetProjectProperty(ProjectProp::DocPageSize, u"25"_s);
  module->SetProjectProperty(ProjectProp::DocFirstTopicNewPage, u"Yes"_s);
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxIncludeIndex")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxIncludeIndex")->isEnabled());
    // An index of -1 means that nothing is selected in the list.
    EXPECT_EQ(Find<QComboBox>(d, "fldPageSize")->currentIndex(), -1);
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxFirstTopicAfterHeadingStartsNewPage")->isChecked());
    EXPECT_EQ(Find<QComboBox>(d, "fldKSize")->currentIndex(), -1);
    // Ticking the contents again offers the index.
    Click(d, "xbxIncludeTOC");
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxIncludeIndex")->isEnabled());
    // The second click puts the contents back to off, so OK stores the index as off as well,
    // replacing the stored true.
    Click(d, "xbxIncludeTOC");
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowDocOptions(*module));
  EXPECT_FALSE(Flag("IncludeIndex"));
  // What OK makes of a value its control could not show differs: the paper size falls back to "0",
  // the first-topic property becomes "N", and the size not in the list becomes null.
  EXPECT_EQ(Prop(ProjectProp::DocPageSize), u"0"_s);
  EXPECT_EQ(Prop(ProjectProp::DocFirstTopicNewPage), u"N"_s);
  EXPECT_TRUE(IsNull("KSize"));
  // No alignment button was pressed: the stored value stays.
  EXPECT_EQ(Row("HTHAlignment"), u"7"_s);
}

TEST_F(DocOptionsDialog, ATitleLayoutClickClearsTheOptimiseFlagsEvenWhenCancelled) {
  module->SetProjectProperty(ProjectProp::PdfOptimise, u"Y"_s);
  module->SetProjectProperty(ProjectProp::DocOptimise, u"Y"_s);
  // Opening and cancelling changes nothing.
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowDocOptions(*module));
  // The baseline for the second showing: without it, the "N" found later could come from merely
  // opening the dialog.
  EXPECT_EQ(Prop(ProjectProp::PdfOptimise), u"Y"_s);
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    Click(d, "btnHelpText");
    // The title settings are open only while the page title replaces the non-scrolling region.
    EXPECT_FALSE(Find<QWidget>(d, "pnlgnoreNonscrollSettings")->isEnabled());
    Click(d, "cbxUseTitle");
    EXPECT_TRUE(Find<QWidget>(d, "pnlgnoreNonscrollSettings")->isEnabled());
    Click(d, "xbxHTHAddLine");
    SetText(d, "fldTocTitle", u"Not kept"_s);
    Click(d, "btnCancel");
    return int(mrNone);
  });
  EXPECT_FALSE(ShowDocOptions(*module));
  // Both flags are cleared while the dialog is open, so Cancel does not bring them back. The
  // values of the row are written on OK, so the title, the added line and the non-scrolling choice
  // stay as they were.
  EXPECT_EQ(Prop(ProjectProp::PdfOptimise), u"N"_s);
  EXPECT_EQ(Prop(ProjectProp::DocOptimise), u"N"_s);
  EXPECT_EQ(Row("TOCTitle"), u"Contents"_s);
  EXPECT_FALSE(Flag("HTHAddLine"));
  EXPECT_TRUE(Flag("UseExistingNonscroll"));
}

TEST_F(DocOptionsDialog, AHugeStoredDocumentIsReducedAndStoredAgainWithANewChangeTime) {
  // A cover whose style table carries many unused styles.
  rv::TRichViewEdit cover;
  // Adds 3000 styles with different font names and sizes running from 8 to 67; for i = 65 the size
  // is 8 + 5 = 13. They are marked as not standard because TRichView keeps standard styles when it
  // deletes unused ones.
  for (int i = 0; i < 3000; ++i) {
    rv::TFontInfo font = cover.Style()->TextStyles.value(0);
    font.Size = 8 + i % 60;
    font.FontName = u"Unused Font %1"_s.arg(i);
    font.Standard = false;
    cover.Style()->TextStyles.append(font);
  }
  // The text uses style 0 only, so none of the added styles is needed.
  cover.RVData()->AddNL(u"Cover text"_s, 0, 0);
  cover.Format();
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  ASSERT_TRUE(cover.SaveRVFToStream(stream));
  // Makes sure that the document really starts above the size it is later expected to fall below.
  ASSERT_GT(stream.data().size(), 100000);
  module->dsDoc->Edit();
  // The bytes are put straight into the field without setting FrontCoverModified, so the change
  // time found later comes from the dialog.
  module->dsDoc->FieldByName(u"FrontCover"_s).SetAsBytes(stream.data());
  module->dsDoc->Post();
  dialogs->ExpectForm(u"TfrmDoc"_s, [](QDialog& d) {
    // Nothing is edited before OK, so both the smaller document and its new change time result
    // from the reduction alone.
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowDocOptions(*module));
  EXPECT_LT(module->dsDoc->FieldByName(u"FrontCover"_s).AsBytes().size(), 100000);
  EXPECT_FALSE(IsNull("FrontCoverModified"));
  // The foreword was neither edited nor oversized, so it gets no change time.
  EXPECT_TRUE(IsNull("ForewordModified"));
  EXPECT_TRUE(Logged(u"seems huge"_s));
}

}  // namespace
