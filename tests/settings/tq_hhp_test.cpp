// tq_hhp_test.cpp
#include "settings/tq_hhp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QDir>
#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "app/globals.h"
#include "common/htmlhelp_sources.h"
#include "compile/topic_html_writer.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "settings/hhp_popup_pages.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "settings_fixture.h"
#include "visible_clicks.h"
#include "store/property_indexes.h"

using namespace zeruzi;
using namespace zeruzi::test;
using namespace Qt::StringLiterals;

namespace {

class HhpDialog : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    module->LoadWindowNames();
    // No theme files here: every opening says so.
    dialogs->Always(TDialogKind::PlainMessage, u"This Theme no longer exists"_s, Ok());
  }
};

template <typename T>
T* Find(QDialog& d, const char* name) {
  T* w = d.findChild<T*>(QLatin1String(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

TEST_F(HhpDialog, OkStoresWhatTheAuthorSetAndCancelChangesNothing) {
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QLineEdit>(d, "fldChmFileName")->text(), u"Guide.chm"_s);
    EXPECT_TRUE(Find<QCheckBox>(d, "xbxFTS")->isChecked());
    EXPECT_EQ(Find<QComboBox>(d, "cmbLanguage")->currentText(), u"English (United States)"_s);
    SetText(d, "fldChmFileName", u"Manual.CHM"_s);
    SetChecked(d, "xbxBinaryIndex", true);
    SetText(d, "cmbSize", u"12"_s);
    SetText(d, "rvOptions", u"Auto Index=Yes\nΑλφα"_s);
    SetText(d, "fldWindowTitle", u"Main Title"_s);
    Find<QSpinBox>(d, "fldWidth")->setValue(640);
    Click(d, "btnPopupsText");
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"Manual"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlHelpBinaryIndex), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::DialogFontSize), u"12"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlPopupKind), u"Text"_s);
  EXPECT_EQ(DecodeHhpText(module->ds->FieldByName(u"HhpOptions"_s).AsBytes()), u"Auto Index=Yes\r\nΑλφα"_s);
  THhpWindow main;
  ASSERT_TRUE(LoadWindowProperties(*module, u"Main"_s, main));
  EXPECT_EQ(main.value(u"Title"_s).toString(), u"Main Title"_s);
  EXPECT_EQ(main.value(u"Width"_s).toInt(), 640);

  // Cancel: not even what the dialog writes at once stays.
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    Click(d, "btnPopupsFlyover");
    SetText(d, "fldChmFileName", u"Other.chm"_s);
    return int(mrCancel);
  });
  EXPECT_FALSE(ShowHtmlHelpOptions(*module, {}));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlPopupKind), u"Text"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::OutputFileName), u"Manual"_s);
}

// The Popups tab as a person uses it: clicking a style shows the page that
// describes it (its example, advantages and drawbacks), and the flyover
// page's preview draws the theme: the arrow revealed to its height above
// the box in the theme's colour, and the shadow.
TEST_F(HhpDialog, PopupStylesDescribeThemselvesAndTheFlyoverPreviewDrawsTheTheme) {
  const QString themes = tmp.path() + u"/Themes"_s;
  QDir().mkpath(themes);
  plIni.DirThemes = themes;
  module->SetProjectProperty(ProjectProp::ThemesFolder, themes);
  QImage arrow(14, 30, QImage::Format_ARGB32);
  arrow.fill(QColor(0, 0, 200));
  ASSERT_TRUE(arrow.save(themes + u"/up.png"_s));
  {
    QFile theme(themes + u"/Sand.HelpTheme"_s);
    ASSERT_TRUE(theme.open(QIODevice::WriteOnly));
    theme.write("[Flyover Popups]\r\nShowArrowImage=Y\r\nArrowUpImage=up.png\r\nHeightOfArrowToReveal=9\r\n"
                "BackgroundColor=#f0e0a0\r\nBorderColor=#806020\r\nShowShadow=Y\r\n");
  }
  module->SetProjectProperty(ProjectProp::FlyoverTheme, u"Sand"_s);
  dialogs->ExpectForm(u"TfrmHHP"_s, [&](QDialog& d) -> int {
    d.show();
    QCoreApplication::processEvents();  // the preview is drawn once the dialog shows
    OpenTab(d, "tsPopups");
    auto* pages = Find<QStackedWidget>(d, "pcPopups");
    const struct {
      const char* button;
      const char* page;
      const char* note;
    } styles[] = {{"btnPopupsWinHelp", "tsWinHelpPopups", "IDS_WINHELP_POPUPS_NOTE2"},
                  {"btnPopupsText", "tsTextPopups", "IDS_TEXT_POPUPS_NOTE2"},
                  {"btnPopupsHtml", "tsHtmlPopups", "IDS_HTML_POPUPS_NOTE3"},
                  {"btnPopupsFlyover", "tsFlyoverPopups", "IDS_FLYOVER_DISADVANTAGE2"}};
    for (const auto& style : styles) {
      ClickVisible(d, style.button);
      EXPECT_EQ(pages->currentWidget()->objectName(), QLatin1String(style.page)) << style.button;
      auto* note = pages->currentWidget()->findChild<QLabel*>(QLatin1String(style.note));
      if (!note) {
        ADD_FAILURE() << style.note;
        continue;
      }
      EXPECT_TRUE(note->isVisible());
      EXPECT_TRUE(note->text().contains(GetUIText(QLatin1String(style.note)))) << style.note;
    }
    auto* preview = Find<TFlyoverPreview>(d, "pnlPreview");
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->ArrowRect().height(), 9);
    const QImage shown = preview->grab().toImage();
    const QRect box = preview->BoxRect(), tip = preview->ArrowRect();
    EXPECT_EQ(shown.pixelColor(box.right() - 3, box.bottom() - 3), QColor(0xf0, 0xe0, 0xa0));
    EXPECT_EQ(shown.pixelColor(tip.center().x(), tip.top() + 1), QColor(0, 0, 200));
    // Above the revealed height the arrow does not show; the shadow lies right and below.
    EXPECT_NE(shown.pixelColor(tip.center().x(), tip.top() - 2), QColor(0, 0, 200));
    const QColor shadow = shown.pixelColor(box.right() + 2, box.bottom() + 2);
    EXPECT_LT(shadow.lightness(), 230) << shadow.name().toStdString();
    const QString dir = qEnvironmentVariable("ZERUZI_SCREENSHOT_DIR");
    if (!dir.isEmpty()) d.grab().save(dir + u"/hhp_popups_flyover.png"_s);
    ClickVisible(d, "btnPopupsHtml");
    if (!dir.isEmpty()) d.grab().save(dir + u"/hhp_popups_html.png"_s);
    return int(mrCancel);
  });
  ShowHtmlHelpOptions(*module, {});
  EXPECT_TRUE(dialogs->AllConsumed());
}

TEST_F(HhpDialog, WindowsAreAddedAndEditedOnThePageAndKeptByOk) {
  // Everything the page will ask is queued before the dialog opens.
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    Click(d, "btnAddWindow");  // a name too long
    Click(d, "btnAddWindow");  // "Side"
    EXPECT_EQ(Find<QComboBox>(d, "cmbWindows")->currentText(), u"Side"_s);
    EXPECT_GE(Find<QComboBox>(d, "fldDefaultWindow")->findText(u"Side"_s), 0);
    SetChecked(d, "xbxWSTopmost", true);
    Click(d, "cobScroll");  // picking a colour saves the window at once
    SetText(d, "cmbWindows", u"Main"_s);
    Click(d, "btnDeleteWindow");
    Click(d, "btnOK");
    return int(mrNone);
  });
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& prompt) {
    SetText(prompt, "editText", u"Nine_long"_s);
    return int(mrOk);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_WINDOW_LIMIT8"_s, Ok());
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& prompt) {
    SetText(prompt, "editText", u"Side"_s);
    return int(mrOk);
  });
  dialogs->Expect(TDialogKind::Color, u"cobScroll"_s, ColorAnswer(QColor(0x10, 0x20, 0x30)));
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CANNOT_DELETE_MAIN_WINDOW"_s, Ok());
  EXPECT_TRUE(ShowHtmlHelpOptions(*module, {}));
  THhpWindow side;
  ASSERT_TRUE(LoadWindowProperties(*module, u"Side"_s, side));
  EXPECT_TRUE(side.value(u"HSTopmost"_s).toBool());
  EXPECT_EQ(side.value(u"BackColorScroll"_s).toInt(), 0x302010);
}

TEST_F(HhpDialog, FoldersOptionAsksOnlyWhenTheAuthorTicksIt) {
  module->SetProjectProperty(ProjectProp::HtmlHelpNoFolders, u"Y"_s);
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    auto* box = Find<QCheckBox>(d, "xbxDontIncludeFolders");
    EXPECT_TRUE(box->isChecked());
    box->click();  // off: no question
    box->click();  // on: the question, answered No
    EXPECT_FALSE(box->isChecked());
    Click(d, "btnOK");
    return int(mrNone);
  });
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_CONFIRM_FOLDERS_NOT_INCLUDED_IN_CHM"_s, No());
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HtmlHelpNoFolders), u"N"_s);
}

TEST_F(HhpDialog, TheWindowEditedOnThePageIsInTheNextProjectFile) {
  InstallTopicHtmlWriter();
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QComboBox>(d, "cmbWindows")->currentText(), u"Main"_s);
    SetText(d, "fldWindowTitle", u"Guide Window"_s);
    for (const char* box : {"xbxWSBorder", "xbxWSDialogFrame", "xbxWSThickFrame"}) SetChecked(d, box, false);
    SetChecked(d, "xbxWSVisible", true);
    SetChecked(d, "xbxWSOpenMaximized", true);
    SetChecked(d, "btnWStop", true);
    SetChecked(d, "btnWPrint", false);
    Find<QSpinBox>(d, "fldLeft")->setValue(5);
    Find<QSpinBox>(d, "fldTop")->setValue(6);
    Find<QSpinBox>(d, "fldWidth")->setValue(700);
    Find<QSpinBox>(d, "fldHeight")->setValue(500);
    SetText(d, "cmbDefaultTab", Find<QComboBox>(d, "cmbDefaultTab")->itemText(1));
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  THtmlHelpCompiler compiler(*module, nullptr);
  compiler.PrepareRun();
  ASSERT_TRUE(compiler.WriteSources()) << compiler.FErrorText.toStdString();
  QFile hhp(compiler.HhpPath());
  ASSERT_TRUE(hhp.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(hhp.readAll());
  // Buttons: hide/show 0x2, back 0x4, forward 0x8, stop 0x10, options 0x1000;
  // style: visible 0x10000000 + open maximised 0x1000000; default tab 1 (index).
  EXPECT_TRUE(text.contains(u"Main=\"Guide Window\","_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u",0x101E,[5,6,705,506],0x11000000,0x0,,,1,,0"_s)) << text.toStdString();
}

TEST_F(HhpDialog, AFontMissingHereKeepsItsStoredName) {
  module->SetProjectProperty(ProjectProp::DialogFontName, u"Nonexistent Sans XYZ"_s);
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    EXPECT_EQ(Find<QFontComboBox>(d, "cmbFont")->currentText(), u"Nonexistent Sans XYZ"_s);
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::DialogFontName), u"Nonexistent Sans XYZ"_s);
}

TEST_F(HhpDialog, InternationalSettingsMirrorBetweenGeneralAndContents) {
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    SetText(d, "cmbSize", u"14"_s);
    EXPECT_EQ(Find<QComboBox>(d, "cmbContentsSize")->currentText(), u"14"_s);
    SetText(d, "cmbContentsSize", u"20"_s);
    EXPECT_EQ(Find<QComboBox>(d, "cmbSize")->currentText(), u"20"_s);
    const QString contentsCharset = Find<QComboBox>(d, "cmbContentsCharset")->currentText();
    auto* language = Find<QComboBox>(d, "cmbLanguage");
    language->setCurrentIndex(language->findText(u"Konkani"_s));
    emit language->activated(language->currentIndex());
    EXPECT_EQ(Find<QComboBox>(d, "cmbContentsCharset")->currentText(), contentsCharset);
    // Map files: the box the author ticks clears the other two.
    Click(d, "xbxGenerateHhFile");
    Click(d, "xbxGeneratePasFile");
    EXPECT_FALSE(Find<QCheckBox>(d, "xbxGenerateHhFile")->isChecked());
    Click(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::DialogFontSize), u"20"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::HelpLanguage), u"Konkani"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::MapFilePas), u"Y"_s);
  EXPECT_EQ(module->GetProjectProperty(ProjectProp::MapFileHh), u"N"_s);
}

// Cancel leaves the next compile's sources byte for byte as they were, after
// every kind of change the dialog makes: options never set before (which the
// dialog fills in with defaults), the language and font, the popup kind
// (written at once), a help window added and an edit to the main window.
TEST_F(HhpDialog, CancelLeavesTheNextOutputByteEqual) {
  InstallTopicHtmlWriter();
  module->SetProjectProperty(ProjectProp::OutputFileName, u"Guide"_s);
  auto writeSources = [&] { return test::HtmlHelpSourcesWithoutStamp(*module); };
  const QMap<QString, QByteArray> before = writeSources();
  ASSERT_TRUE(before.contains(u"Guide.hhp"_s)) << before.keys().join(u", "_s).toStdString();
  const QByteArray propertiesBefore = module->rvProperties.ToStoredBytes();

  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    auto* language = Find<QComboBox>(d, "cmbLanguage");
    language->setCurrentIndex(language->findText(u"Konkani"_s));
    emit language->activated(language->currentIndex());
    SetText(d, "cmbContentsSize", u"20"_s);
    SetChecked(d, "xbxFTS", false);
    Click(d, "btnPopupsWinHelp");
    SetText(d, "fldWindowTitle", u"Changed Title"_s);
    Click(d, "btnAddWindow");
    SetText(d, "cmbWindows", u"Main"_s);  // switching saves the window shown
    return int(mrCancel);
  });
  dialogs->ExpectForm(u"TfrmGetResponse"_s, [](QDialog& prompt) {
    SetText(prompt, "editText", u"Side"_s);
    return int(mrOk);
  });
  EXPECT_FALSE(ShowHtmlHelpOptions(*module, {}));

  EXPECT_EQ(module->rvProperties.ToStoredBytes(), propertiesBefore);
  THhpWindow side;
  EXPECT_FALSE(LoadWindowProperties(*module, u"Side"_s, side));
  EXPECT_EQ(module->mw.fldIndexWindow, (QStringList{QString(), u"Main"_s}));
  const QMap<QString, QByteArray> after = writeSources();
  EXPECT_EQ(after.keys(), before.keys());
  for (auto it = before.begin(); it != before.end(); ++it) {
    EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << "\n"
                                                  << after.value(it.key()).toStdString();
  }
}

// The four page fields of the window page each have a chooser beside them,
// drawn and clickable, and the page chosen lands in that field.
TEST_F(HhpDialog, TheWindowPagesTopicChoosersAreDrawnAndFillTheirOwnField) {
  TSettingsDialogHooks hooks;
  int picked = 0;
  hooks.PickTopic = [&picked](const QString&, QWidget*) -> std::optional<QString> {
    return u"page%1.htm"_s.arg(++picked);
  };
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    OpenTab(d, "tsW");
    const std::pair<const char*, const char*> cases[] = {
        {"tsButtons", "fldHomeUrl"}, {"tsButtons", "fldButton1Url"}, {"tsButtons", "fldButton2Url"},
        {"tsFilesOptions", "fldWinDefaultTopic"}};
    int n = 0;
    for (const auto& [page, field] : cases) {
      OpenTab(d, page);
      ClickVisible(d, (QByteArray(field) + "Button").constData());
      EXPECT_EQ(Find<QLineEdit>(d, field)->text(), u"page%1.htm"_s.arg(++n)) << field;
    }
    return int(mrCancel);
  });
  ShowHtmlHelpOptions(*module, hooks);
  EXPECT_EQ(picked, 4);
}

// The caption and page typed under each custom button's box are that button's:
// the project file gets them in its places, not crossed.
TEST_F(HhpDialog, EachCustomButtonTakesTheCaptionAndPageTypedUnderItsBox) {
  InstallTopicHtmlWriter();
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    OpenTab(d, "tsW");
    OpenTab(d, "tsButtons");
    const std::tuple<const char*, const char*, const char*> buttons[] = {{"grpButton1", "Glossary", "gloss.htm"},
                                                                        {"grpButton2", "Samples", "samples.htm"}};
    for (const auto& [box, caption, page] : buttons) {
      auto* check = Find<QCheckBox>(d, box);
      ClickVisible(d, box);
      EXPECT_TRUE(check->isChecked());
      const QList<QLineEdit*> fields = FieldsBelow(d, check);
      if (fields.size() < 2) {
        ADD_FAILURE() << "no caption and page under " << box;
        continue;
      }
      for (const auto& [field, text] : {std::pair{fields[0], caption}, std::pair{fields[1], page}}) {
        field->clear();
        QTest::keyClicks(field, QString::fromLatin1(text));
      }
    }
    ClickVisible(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  THtmlHelpCompiler compiler(*module, nullptr);
  compiler.PrepareRun();
  ASSERT_TRUE(compiler.WriteSources()) << compiler.FErrorText.toStdString();
  QFile hhp(compiler.HhpPath());
  ASSERT_TRUE(hhp.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(hhp.readAll());
  // Window line order: ..., home, jump 1 page, jump 1 caption, jump 2 page, jump 2 caption.
  EXPECT_TRUE(text.contains(u"\"gloss.htm\",\"Glossary\",\"samples.htm\",\"Samples\","_s)) << text.toStdString();
}

// The simulated button bar shows a custom button with the caption the author
// types for it; a button still off keeps its fields open for typing, only
// greyed, and its caption is in the bar as soon as the box is ticked.
TEST_F(HhpDialog, TheSimulatedBarShowsTheCaptionTypedForACustomButton) {
  QString shownAfterTyping, shownWhileOff;
  bool editableWhileOff = false, greyWhileOff = false, inBarWhenOn = false;
  dialogs->ExpectForm(u"TfrmHHP"_s, [&](QDialog& d) {
    OpenTab(d, "tsW");
    OpenTab(d, "tsButtons");
    auto* box = Find<QCheckBox>(d, "grpButton2");
    auto* caption = Find<QLineEdit>(d, "fldButton2Caption");
    auto* bar = Find<QToolButton>(d, "btnJump2");
    if (!box || !caption || !bar) return int(mrCancel);
    EXPECT_FALSE(box->isChecked());
    // Typed while the button is off: the field takes it.
    editableWhileOff = caption->isEnabled() && !caption->isReadOnly();
    greyWhileOff = caption->palette().color(QPalette::Base) == QColor(0xDD, 0xDD, 0xDD);
    QTest::mouseClick(caption, Qt::LeftButton);
    QTest::keyClicks(caption, u"Glossary"_s);
    shownWhileOff = caption->text();
    ClickVisible(d, "grpButton2");
    inBarWhenOn = bar->isVisible();
    shownAfterTyping = bar->text();
    ClickVisible(d, "btnCancel");
    return int(mrNone);
  });
  ShowHtmlHelpOptions(*module, {});
  EXPECT_TRUE(editableWhileOff);
  EXPECT_TRUE(greyWhileOff);
  EXPECT_EQ(shownWhileOff, u"Glossary"_s);
  EXPECT_TRUE(inBarWhenOn);
  EXPECT_EQ(shownAfterTyping, u"Glossary"_s) << "the bar shows the typed caption";
}

// The Merging tab's example is the address that reaches a slave's topic
// through the page named in the field, as typed.
TEST_F(HhpDialog, TheMergingExampleFollowsTheInternalFileName) {
  QString before, after;
  dialogs->ExpectForm(u"TfrmHHP"_s, [&](QDialog& d) {
    OpenTab(d, "tsMerging");
    auto* example = Find<QLabel>(d, "labSlaveExample");
    auto* field = Find<QLineEdit>(d, "fldDisplaySlaveTopic");
    if (!example || !field) return int(mrCancel);
    before = example->text();
    ClickVisible(d, "xbxMaster");  // the field is for a master project
    EXPECT_TRUE(field->isEnabled());
    field->clear();
    QTest::keyClicks(field, u"Jump.htm"_s);
    after = example->text();
    ClickVisible(d, "btnCancel");
    return int(mrNone);
  });
  ShowHtmlHelpOptions(*module, {});
  EXPECT_EQ(before, u"Master.chm::/DisplaySlaveTopic.xhtm#its:Slave.chm::/SlaveTopic.html"_s);
  EXPECT_EQ(after, u"Master.chm::/Jump.htm#its:Slave.chm::/SlaveTopic.html"_s);
}

// The browse buttons the program ships are shown on the General page, and the
// project is pointed at files that are there, also when its own is gone.
TEST_F(HhpDialog, TheShippedBrowseButtonsAreShownAndTheProjectPointsAtThem) {
  module->SetProjectProperty(ProjectProp::BrowseImagePrevious, QString());
  module->SetProjectProperty(ProjectProp::BrowseImageNext, u"/media/gone/next.png"_s);
  dialogs->ExpectForm(u"TfrmHHP"_s, [](QDialog& d) {
    OpenTab(d, "tsGeneral");
    for (const char* name : {"imgBrowseLeft", "imgBrowseRight"}) {
      auto* picture = Find<QLabel>(d, name);
      EXPECT_TRUE(picture->isVisible()) << name;
      const QImage shown = picture->pixmap().toImage();
      EXPECT_EQ(shown.size(), QSize(22, 22)) << name;
      if (shown.size() != QSize(22, 22)) continue;
      // A white arrow on a blue button.
      EXPECT_EQ(shown.pixelColor(11, 11), QColor(Qt::white)) << name;
      const QColor edge = shown.pixelColor(2, 11);
      EXPECT_GT(edge.blue(), edge.red() + 60) << name;
    }
    ClickVisible(d, "btnOK");
    return int(mrNone);
  });
  ASSERT_TRUE(ShowHtmlHelpOptions(*module, {}));
  for (int property : {ProjectProp::BrowseImagePrevious, ProjectProp::BrowseImageNext})
    EXPECT_TRUE(QFileInfo(module->GetProjectProperty(property)).isFile()) << module->GetProjectProperty(property).toStdString();
}

}  // namespace
