// website_options_test.cpp
//
// The Website Options dialog on a project made from the template, offscreen,
// and the web colour picker: what the dialog shows of a new project, OK that
// checks every field before it writes any, and the picker's swatches.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "common/mouse_resize.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "pages/page_controls.h"
#include "pages/tq_hot_image.h"
#include "platform/ui/format_bar_icons.h"
#include "settings/outputs/website/tq_web_color.h"
#include "settings/outputs/website/tq_website.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

using namespace Qt::StringLiterals;

namespace zeruzi::test {
namespace {

class WebsiteOptionsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    plIni.DirTemplates = QStringLiteral(ZERUZI_TEMPLATES_DIR);
    ASSERT_TRUE(module->OpenProjectDatabase(MakeProject(u"Site"_s), false));
  }
  QString Row(const char* field) {
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(module->db);
    row.SetCommandText(u"select * from Website"_s);
    row.Open();
    return row.FieldByName(QString::fromLatin1(field)).AsString();
  }
  // The top section as OK stored it.
  bool LoadStoredTopSection(rv::TRichViewEdit& editor) {
    zdb::TADODataSet row(nullptr, u"row"_s);
    row.SetConnection(module->db);
    row.SetCommandText(u"select RV from Website"_s);
    row.Open();
    QBuffer stored;
    stored.setData(row.FieldByName(u"RV"_s).AsBytes());
    stored.open(QIODevice::ReadOnly);
    return editor.LoadRVFFromStream(stored);
  }
  // Shot of the dialog for a person to look at, with ZERUZI_SCREENSHOT_DIR set.
  static void Shot(QWidget& widget, const char* name) {
    const QString folder = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    widget.show();
    widget.grab().save(folder + u'/' + QString::fromLatin1(name) + u".png"_s);
  }
};

TEST_F(WebsiteOptionsTest, NewProjectShowsTheSeededOptions) {
  TfrmWebsite dialog(*module);
  EXPECT_EQ(dialog.pcMain->currentWidget(), dialog.tsTopSection);
  EXPECT_EQ(dialog.fldTopSectionHeight->text(), u"74"_s);
  EXPECT_EQ(dialog.fldCWidth->text(), u"240"_s);
  EXPECT_EQ(dialog.fldContentsTab->text(), u"TQTabContents.png"_s);
  EXPECT_TRUE(dialog.xbxContentsTab->isChecked());
  EXPECT_TRUE(dialog.xbxSearchTab->isChecked());
  EXPECT_EQ(dialog.cmbSSize->currentText(), u"10"_s);
  EXPECT_EQ(dialog.fldPercentageTitle->text(), u"15"_s);
  EXPECT_EQ(dialog.fldPercentageKeywords->text(), u"25"_s);
  EXPECT_EQ(dialog.fldPercentageHelpText->text(), u"60"_s);
  // The first opening with these program settings gives the ranking caption its text.
  EXPECT_EQ(dialog.fldRankingCaption->text(), u"Rank:"_s);
  EXPECT_EQ(IniReadInteger(plIni.IniFile, u"IDE"_s, u"RankedBefore"_s, 0), 1);
  // The preview shows the tab pictures of the templates.
  EXPECT_FALSE(dialog.imgContents->pixmap().isNull());
  Shot(dialog, "website_options");
}

// The top section's bar shows pictures, not bare letters and symbols, each
// button with a tip that names what it does; the alignment pictures tell
// left, centre and right apart.
TEST_F(WebsiteOptionsTest, TopSectionBarButtonsShowPicturesWithTips) {
  TfrmWebsite dialog(*module);
  const struct {
    QToolButton* button;
    const char* tip;
  } cases[] = {{dialog.btnAlignLeft, "Align Left"},       {dialog.btnAlignCenter, "Center"},
               {dialog.btnAlignRight, "Align Right"},     {dialog.btnInsertLine, "horizontal line"},
               {dialog.btnInsertImage, "Insert Image"}};
  for (const auto& c : cases) {
    const std::string name = c.button->objectName().toStdString();
    EXPECT_FALSE(c.button->icon().isNull()) << name;
    EXPECT_EQ(c.button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
    EXPECT_TRUE(c.button->toolTip().contains(QLatin1String(c.tip), Qt::CaseInsensitive))
        << name << " " << c.button->toolTip().toStdString();
  }
  for (QToolButton* b : {dialog.btnBold, dialog.btnItalic, dialog.btnUnderline})
    EXPECT_FALSE(b->toolTip().contains(u'&')) << b->toolTip().toStdString();
  EXPECT_TRUE(dialog.btnBold->font().bold());
  EXPECT_TRUE(dialog.btnItalic->font().italic());
  EXPECT_TRUE(dialog.btnUnderline->font().underline());

  // The drawn pictures (used where the desktop has no theme) are all different and not blank.
  QList<QImage> drawn;
  for (TFormatBarIcon kind : {TFormatBarIcon::AlignLeft, TFormatBarIcon::AlignCenter, TFormatBarIcon::AlignRight,
                              TFormatBarIcon::HorizontalLine, TFormatBarIcon::Picture}) {
    const QImage image = DrawnFormatBarIcon(kind).pixmap(16, 16).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(inked, 20) << int(kind);
    for (const QImage& other : drawn) EXPECT_NE(image, other) << int(kind);
    drawn << image;
  }
  dialog.pcMain->setCurrentWidget(dialog.tsTopSection);
  Shot(dialog, "website_options_top_bar");
}

// The font and size boxes show the font of the text at the caret: text made
// larger from the size box, then a click into the plain text before it, and
// back again.
TEST_F(WebsiteOptionsTest, TheTopSectionFontBoxesFollowTheCaret) {
  TfrmWebsite dialog(*module);
  dialog.show();
  dialog.pcMain->setCurrentWidget(dialog.tsTopSection);
  dialog.rvV->setFocus();
  const QString plainSize = QString::number(dialog.rvVDocument->Style()->TextStyles.value(0).Size);
  // The boxes show the font of the empty section from the start.
  EXPECT_EQ(dialog.cmbRvFontSize->currentText(), plainSize);
  QTest::keyClicks(dialog.rvV->viewport(), u"plain "_s);
  const int big = dialog.cmbRvFontSize->findText(u"20"_s);
  ASSERT_GE(big, 0);
  dialog.cmbRvFontSize->setCurrentIndex(big);
  emit dialog.cmbRvFontSize->activated(big);
  QTest::keyClicks(dialog.rvV->viewport(), u"big"_s);
  EXPECT_EQ(dialog.cmbRvFontSize->currentText(), u"20"_s);
  QTest::keyClick(dialog.rvV->viewport(), Qt::Key_Home);
  QTest::keyClick(dialog.rvV->viewport(), Qt::Key_Right);
  EXPECT_EQ(dialog.cmbRvFontSize->currentText(), plainSize);
  QTest::keyClick(dialog.rvV->viewport(), Qt::Key_End);
  EXPECT_EQ(dialog.cmbRvFontSize->currentText(), u"20"_s);
}

TEST_F(WebsiteOptionsTest, OkChecksEveryFieldBeforeItWritesAny) {
  struct Case {
    const char* title;
    const char* keywords;
    const char* text;
    const char* colour;
    const char* picture;
    const char* expectedKey;  // empty: accepted
    const char* storedTitle;
  } cases[] = {
      {"50", "30", "30", "#FFFFFF", "", "IDS_RANK_PERCENTAGES_MUST_BE_100", "15"},
      {"x", "30", "70", "#FFFFFF", "", "IDS_RANK_PERCENTAGES_MUST_BE_100", "15"},
      {"15", "25", "60", "red", "", "IDS_WEBSITE_INVALID_COLOR", "15"},
      {"15", "25", "60", "#FFFFFF", "../up.png", "IDS_INVALID_CHAR_IN_FILENAME", "15"},
      {"0", "0", "0", "#ffffff", "", "", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    TfrmWebsite dialog(*module);
    dialog.fldPercentageTitle->setText(QString::fromLatin1(c.title));
    dialog.fldPercentageKeywords->setText(QString::fromLatin1(c.keywords));
    dialog.fldPercentageHelpText->setText(QString::fromLatin1(c.text));
    dialog.cobSResultsBackColor->setText(QString::fromLatin1(c.colour));
    dialog.fldIBackImage->setText(QString::fromLatin1(c.picture));
    dialog.fldHEAD->setText(u"<meta name=\"x\">"_s);
    dialog.fldTopSectionHeight->setText(u"abc"_s);
    dialog.fldTOCTitle->setText(u"Guide"_s);
    const bool accepted = *c.expectedKey == 0;
    if (!accepted) dialogs->Expect(TDialogKind::MessageBox, QString::fromLatin1(c.expectedKey), Ok());
    EXPECT_EQ(dialog.btnOKClick(), accepted);
    EXPECT_EQ(module->GetProjectProperty(ProjectProp::WebSearchWeightTitle), QString::fromLatin1(c.storedTitle));
    EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlHeadText), accepted ? u"<meta name=\"x\">"_s : QString());
    EXPECT_EQ(Row("TitleText"), accepted ? u"Guide"_s : QString());
    if (QByteArray(c.expectedKey) == "IDS_RANK_PERCENTAGES_MUST_BE_100") {
      EXPECT_EQ(dialog.pcMain->currentWidget(), dialog.tsRank);
    }
  }
  // What the accepted OK stored: a height that is no number as 50, colours in upper case.
  EXPECT_EQ(Row("TopSectionHeight"), u"50"_s);
  EXPECT_EQ(Row("SResultsBackColor"), u"#FFFFFF"_s);
}

TEST_F(WebsiteOptionsTest, ColourButtonOpensThePickerOnTheBoxText) {
  TfrmWebsite dialog(*module);
  dialog.fldCActiveColor->setText(u"#ff9966"_s);
  dialogs->ExpectForm(u"TfrmWebColor"_s, [](QDialog& d) {
    auto& picker = static_cast<TfrmWebColor&>(d);
    EXPECT_EQ(picker.OutlinedSwatch(), 2 * TfrmWebColor::kColumns + 15);
    picker.Shape1MouseDown(0);
    return int(mrOk);
  });
  dialog.findChild<QToolButton*>(u"fldCActiveColorButton"_s)->click();
  EXPECT_EQ(dialog.fldCActiveColor->text(), u"#330000"_s);
  // Cancel leaves the box as it was.
  dialogs->ExpectForm(u"TfrmWebColor"_s, [](QDialog& d) {
    static_cast<TfrmWebColor&>(d).Shape1MouseDown(5);
    return int(mrCancel);
  });
  dialog.findChild<QToolButton*>(u"fldCActiveColorButton"_s)->click();
  EXPECT_EQ(dialog.fldCActiveColor->text(), u"#330000"_s);
}

TEST_F(WebsiteOptionsTest, PictureButtonPutsAPictureIntoTheTopSection) {
  plIni.DirSharedImages = tmp.path() + u"/Site/Images"_s;
  const QString chosen = tmp.path() + u"/logo.png"_s;
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkBlue);
  ASSERT_TRUE(logo.save(chosen));
  TfrmWebsite dialog(*module);
  dialogs->Expect(TDialogKind::OpenFile, u"dlgInsertImage"_s, Path(chosen));
  dialog.btnInsertImage->click();
  EXPECT_TRUE(QFileInfo::exists(plIni.DirSharedImages + u"/logo.png"_s));
  ASSERT_TRUE(dialog.btnOKClick());
  // The stored top section holds the picture as a page image naming the file.
  rv::TRichViewEdit editor;
  ASSERT_TRUE(LoadStoredTopSection(editor));
  bool found = false;
  for (int i = 0; i < editor.RVData()->ItemCount(); ++i) {
    const rv::TCustomRVItemInfo* item = editor.RVData()->GetItem(i);
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const auto* control = static_cast<const rv::TRVControlItemInfo*>(item);
    found = found || (control->Control && control->Control->ClassName() == u"TtqHotImage"_s);
  }
  EXPECT_TRUE(found);
}

// The top section's colour and picture, chosen with their buttons, show in
// the editor as the site will show them (the picture tiled over the
// colour); the stored top section keeps neither, they are its settings.
TEST_F(WebsiteOptionsTest, TheTopSectionEditorShowsItsColourAndPicture) {
  plIni.DirSharedImages = tmp.path() + u"/Site/Images"_s;
  const QString tile = tmp.path() + u"/tile.png"_s;
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(QColor(0x12, 0x34, 0x56));
  ASSERT_TRUE(picture.save(tile));
  TfrmWebsite dialog(*module);
  dialog.show();
  dialogs->ExpectForm(u"TfrmWebColor"_s, [](QDialog& d) {
    static_cast<TfrmWebColor&>(d).Shape1MouseDown(2 * TfrmWebColor::kColumns + 15);
    return int(mrOk);
  });
  dialog.findChild<QToolButton*>(u"cobBackColorButton"_s)->click();
  const QString chosen = dialog.cobBackColor->text();
  ASSERT_FALSE(chosen.isEmpty());
  const QColor expected(chosen);
  QImage shown = dialog.rvV->viewport()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() - 3), expected) << chosen.toStdString();
  Shot(dialog, "website_top_section_colour");

  dialogs->Expect(TDialogKind::OpenFile, u"dlgFile"_s, Path(tile));
  dialog.findChild<QToolButton*>(u"fldBackImageButton"_s)->click();
  EXPECT_EQ(dialog.fldBackImage->text(), u"tile.png"_s);
  shown = dialog.rvV->viewport()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(shown.width() - 3, shown.height() - 3), QColor(0x12, 0x34, 0x56));
  Shot(dialog, "website_top_section_picture");

  ASSERT_TRUE(dialog.btnOKClick());
  EXPECT_EQ(Row("TopBackImage"), u"tile.png"_s);
  rv::TRichViewEdit editor;
  ASSERT_TRUE(LoadStoredTopSection(editor));
  EXPECT_TRUE(editor.BackgroundBitmap.IsEmpty());
  EXPECT_EQ(editor.Color, rv::clNone);
}

// The style box lists the project's styles; choosing one gives the selection
// that style, the box then names the style at the caret, and OK keeps it.
TEST_F(WebsiteOptionsTest, TheStyleBoxGivesTheTopSectionTheProjectsStyles) {
  TfrmWebsite dialog(*module);
  dialog.show();
  const int heading = dialog.cmbS->findData(u"Heading 1"_s, Qt::UserRole);
  ASSERT_GE(heading, 0) << "a new project's styles are listed";
  // Every button of the bar is on show, none folded behind the bar's extension arrow.
  for (QToolButton* b : {dialog.btnInsertImage, dialog.btnInsertLine, dialog.btnBackColor, dialog.btnFontColor})
    EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
  EXPECT_FALSE(dialog.cmbS->currentText().isEmpty()) << "the empty section's text style is named";
  int named = 0;
  for (int i = 0; i < dialog.cmbS->count(); ++i) named += dialog.cmbS->itemData(i, Qt::UserRole).toString() == u"Heading 1"_s;
  EXPECT_EQ(named, 1);
  dialog.rvV->setFocus();
  QTest::keyClicks(dialog.rvV->viewport(), u"Product Help"_s);
  QTest::keyClick(dialog.rvV->viewport(), Qt::Key_A, Qt::ControlModifier);
  dialog.cmbS->setCurrentIndex(heading);
  emit dialog.cmbS->activated(heading);
  const rv::TRVStyle& style = *dialog.rvVDocument->Style();
  const rv::TCustomRVItemInfo* text = dialog.rvVDocument->RVData()->GetItem(0);
  ASSERT_NE(text, nullptr);
  const int applied = text->StyleNo();
  ASSERT_GT(applied, 0);
  const rv::TFontInfo& font = style.TextStyles[applied];
  EXPECT_TRUE(font.Standard) << "the style is one of the project's";
  EXPECT_GT(font.Size, style.TextStyles[0].Size) << "a heading is larger than the normal text";
  // The box names the style at the caret, and none in plain text.
  QTest::keyClick(dialog.rvV->viewport(), Qt::Key_End);
  EXPECT_EQ(dialog.cmbS->currentData(Qt::UserRole).toString(), u"Heading 1"_s);
  Shot(dialog, "website_top_section_style");
  ASSERT_TRUE(dialog.btnOKClick());
  // Opened again, the text is still in the heading style, matched to the project's.
  TfrmWebsite again(*module);
  const int kept = again.rvVDocument->RVData()->GetItem(0)->StyleNo();
  EXPECT_EQ(again.rvVDocument->Style()->TextStyles[kept].StyleName, font.StyleName);
  EXPECT_TRUE(again.rvVDocument->Style()->TextStyles[kept].Standard);
}

// The text and background colour buttons colour the selection from the web colour picker.
TEST_F(WebsiteOptionsTest, TheColourButtonsColourTheSelectedText) {
  TfrmWebsite dialog(*module);
  dialog.show();
  dialog.rvV->setFocus();
  QTest::keyClicks(dialog.rvV->viewport(), u"Red"_s);
  QTest::keyClick(dialog.rvV->viewport(), Qt::Key_A, Qt::ControlModifier);
  for (QToolButton* button : {dialog.btnFontColor, dialog.btnBackColor}) {
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->toolTip().isEmpty());
    dialogs->ExpectForm(u"TfrmWebColor"_s, [button, &dialog](QDialog& d) {
      static_cast<TfrmWebColor&>(d).Shape1MouseDown(button == dialog.btnFontColor ? 0 : 5 * TfrmWebColor::kColumns + 17);
      return int(mrOk);
    });
    QTest::mouseClick(button, Qt::LeftButton);
  }
  const rv::TFontInfo& font = dialog.rvVDocument->Style()->TextStyles[dialog.rvVDocument->RVData()->GetItem(0)->StyleNo()];
  EXPECT_EQ(rv::TColorToQColor(font.Color), QColor(u"#330000"_s));
  EXPECT_EQ(rv::TColorToQColor(font.BackColor), QColor(u"#FFFFFF"_s));
  EXPECT_TRUE(dialogs->AllConsumed());
}

// A click on a part of the preview shows the page and field that set it.
TEST_F(WebsiteOptionsTest, APreviewClickShowsTheFieldBehindIt) {
  TfrmWebsite dialog(*module);
  dialog.show();
  const struct {
    QLabel* part;
    QWidget* page;
    QWidget* field;
  } cases[] = {{dialog.imgIndex, dialog.tsIndex, nullptr},        {dialog.imgSearch, dialog.tsSearch, nullptr},
               {dialog.imgContents, dialog.tsContents, nullptr},  {dialog.labWTitle, dialog.tsContents, dialog.fldTOCTitle},
               {dialog.labCopyright, dialog.tsContents, dialog.fldCText}, {dialog.labTopicTitle, dialog.tsContents, dialog.fldHFont}};
  for (const auto& c : cases) {
    dialog.pcMain->setCurrentWidget(dialog.tsRank);
    QTest::mouseClick(c.part, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialog.pcMain->currentWidget(), c.page) << c.part->objectName().toStdString();
    if (c.field) { EXPECT_EQ(dialog.focusWidget(), c.field) << c.part->objectName().toStdString(); }
  }
}

// A picture of the top section resized with the mouse is resampled from its
// file; opened again, it comes back from its file at the size it was given.
TEST_F(WebsiteOptionsTest, ATopSectionPictureIsResizedWithTheMouseAndComesBackFromItsFile) {
  RegisterPageControlClasses();
  plIni.DirSharedImages = tmp.path() + u"/Site/Images"_s;
  const QString chosen = tmp.path() + u"/badge.png"_s;
  QImage badge(40, 20, QImage::Format_RGB32);
  badge.fill(Qt::red);
  ASSERT_TRUE(badge.save(chosen));
  TfrmWebsite dialog(*module);
  dialog.show();
  dialogs->Expect(TDialogKind::OpenFile, u"dlgInsertImage"_s, Path(chosen));
  QTest::mouseClick(dialog.btnInsertImage, Qt::LeftButton);
  const auto findPicture = [](rv::TRichViewEdit& editor, int* itemNo = nullptr) -> TtqHotImage* {
    for (int i = 0; i < editor.RVData()->ItemCount(); ++i)
      if (auto* item = dynamic_cast<rv::TRVControlItemInfo*>(editor.RVData()->GetItem(i)))
        if (auto* image = dynamic_cast<TtqHotImage*>(item->Control.get())) {
          if (itemNo) *itemNo = i;
          return image;
        }
    return nullptr;
  };
  int itemNo = -1;
  TtqHotImage* image = findPicture(*dialog.rvVDocument, &itemNo);
  ASSERT_NE(image, nullptr);
  dialog.rvV->SyncCaretFromModel();
  const QRect r = dialog.rvV->ItemRect(dialog.rvVDocument->RVData(), itemNo);
  ASSERT_EQ(r.size(), QSize(40, 20));
  QWidget* viewport = dialog.rvV->viewport();
  DragBottomRightCorner(viewport, r, QPoint(20, 10));
  EXPECT_EQ(QSize(image->Width, image->Height), QSize(60, 30));
  EXPECT_EQ(image->HelpContext, 1);
  EXPECT_EQ(image->Picture.Image().size(), QSize(60, 30)) << "resampled from the file to the new size";
  // A double-click opens its properties; OK writes them into the picture.
  dialogs->ExpectForm(u"TfrmImageProperties"_s, [](QDialog& d) {
    SetText(d, "fldAltText", u"Our badge"_s);
    Click(d, "btnOK");
    return d.result();
  });
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, dialog.rvV->ItemRect(dialog.rvVDocument->RVData(), itemNo).center());
  EXPECT_TRUE(dialogs->AllConsumed());
  EXPECT_EQ(image->HtmlAltText, u"Our badge"_s);
  ASSERT_TRUE(dialog.btnOKClick());

  // The file changes; the section opened again shows the new picture at the size given.
  QImage blue(40, 20, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(plIni.DirSharedImages + u"/badge.png"_s));
  TfrmWebsite again(*module);
  TtqHotImage* back = findPicture(*again.rvVDocument);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(QSize(back->Width, back->Height), QSize(60, 30));
  EXPECT_EQ(back->Picture.Image().size(), QSize(60, 30));
  EXPECT_EQ(back->Picture.Image().pixelColor(30, 15), QColor(Qt::blue));
  EXPECT_EQ(back->HtmlAltText, u"Our badge"_s);
}

TEST(WebColorPicker, SwatchesAreTheWebColoursAndAGreyRow) {
  const QStringList colours = TfrmWebColor::SwatchColors();
  ASSERT_EQ(colours.size(), 234);
  EXPECT_EQ(QSet<QString>(colours.begin(), colours.begin() + 216).size(), 216);
  EXPECT_EQ(colours[11 * 18], u"#000000"_s);
  EXPECT_EQ(colours[5 * 18 + 17], u"#FFFFFF"_s);
  EXPECT_EQ(colours.mid(12 * 18), (QStringList{u"#000000"_s, u"#000000"_s, u"#111111"_s, u"#222222"_s, u"#333333"_s,
                                               u"#444444"_s, u"#555555"_s, u"#666666"_s, u"#777777"_s, u"#888888"_s,
                                               u"#999999"_s, u"#AAAAAA"_s, u"#BBBBBB"_s, u"#CCCCCC"_s, u"#DDDDDD"_s,
                                               u"#EEEEEE"_s, u"#FFFFFF"_s, u"#FFFFFF"_s}));
}

TEST(WebColorPicker, PresetOutlinesTheLastSwatchOfTheColour) {
  struct Case {
    const char* given;
    const char* shown;
    int outlined;  // row * 18 + column, -1 for none
  } cases[] = {
      {"#ff9966", "#FF9966", 2 * 18 + 15}, {"#000000", "#000000", 12 * 18 + 1}, {"#FFFFFF", "#FFFFFF", 12 * 18 + 17},
      {"", "#000000", 12 * 18 + 1},        {"#12", "#000000", 12 * 18 + 1},     {"#123456", "#123456", -1},
      {"#ffffff00", "#FFFFFF00", -1},
  };
  for (const Case& c : cases) {
    TfrmWebColor picker;
    picker.SelectWebColor(QString::fromLatin1(c.given));
    EXPECT_EQ(picker.ColorText(), QString::fromLatin1(c.shown)) << c.given;
    EXPECT_EQ(picker.OutlinedSwatch(), c.outlined) << c.given;
  }
}

}  // namespace
}  // namespace zeruzi::test
