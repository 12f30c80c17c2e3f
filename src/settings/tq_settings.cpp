// tq_settings.cpp
//
// The project settings dialog: its pages built from the tables of
// project_settings.h, the captions and the language list in the current UI
// language, the language switch, the folder pickers and OK.
#include "settings/tq_settings.h"

#include "app/chm_viewer.h"
#include "store/options_changes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/picker_button.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/sys/files.h"
#include "platform/sys/keyboard.h"
#include "platform/sys/paths.h"
#include "platform/ui/modal.h"
#include "settings/colour_button.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Names the widget and returns it. FormShow, LoadInternationalStrings and btnOKClick reach many
// controls by these names alone, so they must match the tables and the keys of the stored box
// values.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// Which page each box sits on.
const std::pair<const char*, int> kBoxPages[] = {
    {"xbxAutoSortIndex", 0}, {"xbxR2L", 0}, {"xbxAutoSave", 0}, {"xbxHPJAsUnicode", 0}, {"xbxAddTitleToPopupHelpText", 0},
    {"xbxHtmlDirection", 0}, {"xbxShowStatusImages", 0}, {"xbxShowWinHelpOptionsUnderVista", 0}, {"xbxLiveSpelling", 0},
    {"xbxEditorIsUnicodeOnly", 0}, {"xbxUseAdvancedUnicodeKeyboardEditing", 0}, {"xbxShowTasks", 0},
    {"xbxSaveListsAsText", 1}, {"xbxForceWebFramework", 1}, {"xbxDiactric", 1}, {"xbxTrEditorIsUnicodeOnly", 3},
    {"cbxCSSpacesNothing", 5}, {"cbxCSSpacesHyphen", 5}, {"cbxCSSpacesUnderscore", 5}, {"xbxTreatHyphenAsSpace", 5},
    {"xbxCS2Upper", 5}, {"xbxCS2Lower", 5}};

// Captions of the controls: name, key.
const std::pair<const char*, const char*> kCaptions[] = {
    {"xbxAutoSortIndex", "IDS_2_AUTO_SORT_INDEX"}, {"xbxR2L", "IDS_RIGHT_TO_LEFT_EDITING"}, {"xbxAutoSave", "IDS_SAVE_WITHOUT_ASKING"},
    {"xbxHPJAsUnicode", "IDS_SAVE_WINHELP_AS_UNICODE"}, {"xbxAddTitleToPopupHelpText", "IDS_ADD_TITLE_TO_POPUPS"},
    {"xbxHtmlDirection", "IDS_HTML_RTL_DIRECTION"}, {"xbxShowStatusImages", "IDS_SHOW_IMAGES_FOLDER"},
    {"xbxShowWinHelpOptionsUnderVista", "IDS_SHOW_WINHELP_OPTIONS"}, {"xbxLiveSpelling", "IDS_ENABLE_LIVE_SPELLING"},
    {"xbxEditorIsUnicodeOnly", "IDS_EDITOR_IS_UNICODE_ONLY"},
    {"xbxUseAdvancedUnicodeKeyboardEditing", "IDS_USE_ADVANCED_UNICODE_KEYBOARD_EDITING"}, {"xbxShowTasks", "IDS_SHOW_TASKS"},
    {"grpGUILanguage", "IDS_GUI_LANGUAGE"}, {"labMaxSave", "IDS_MAX_RESTORE_POINTS"},
    {"labLastUsedTopicID", "IDS_LAST_USED_TOPIC_ID"}, {"labLastUsedPopupID", "IDS_LAST_USED_POPUP_ID"},
    {"xbxSnapshotPanel", "IDS_ENABLE_SNAPSHOT_PANEL"}, {"labCloseAfterSeconds", "IDS_CLOSE_SNAPSHOT_PANEL_IN_SECONDS"},
    {"labDelayWrite", "IDS_DELAY_WRITE_SECONDS"},
    {"labDefault", "IDS_DEFAULT_HTML_EXT"}, {"labBackImage", "IDS_BACKGROUND_IMAGE"},
    {"xbxSaveListsAsText", "IDS_SAVE_LISTS_INLINE"}, {"xbxForceWebFramework", "IDS_FORCE_FRAMEWORK"},
    {"xbxDiactric", "IDS_CONVERT_DIACTRIC_ACCENTS"}, {"labNon", "IDS_DUP_NONSCROLL_ABOVE_HT"},
    {"labImportFormat", "IDS_IMPORT_FORMAT"}, {"labExport", "IDS_EXPORT_FORMAT"},
    {"xbxTrEditorIsUnicodeOnly", "IDS_EDITOR_IS_UNICODE_ONLY"}, {"labProjectsFolder", "IDS_PROJECTS_FOLDER_INFO"},
    {"labTemplates", "IDS_TEMPLATES_FOLDER_INFO"}, {"labThemes", "IDS_THEMES_FOLDER"},
    {"labStatusImages", "IDS_STATUS_IMAGES_FOLDER"}, {"labHelpViewer", "IDS_WXWIDGETS_HELP_VIEWER_EXE"},
    {"labHtmlHelpCompiler", "IDS_HTMLHELP_COMPILER_PROGRAM"}, {"labWinHelpCompiler", "IDS_WINHELP_COMPILER_PROGRAM"},
    {"labTranslationServiceUrl", "IDS_TRANSLATION_SERVICE_URL"}, {"labTranslationServiceKey", "IDS_TRANSLATION_SERVICE_KEY"},
    {"cbxCSSpacesNothing", "IDS_CS_REPLACE_WITH_NOTHING"}, {"cbxCSSpacesHyphen", "IDS_CS_REPLACE_WITH_HYPHEN"},
    {"cbxCSSpacesUnderscore", "IDS_CS_REPLACE_WITH_UNDERSCORE"}, {"xbxCS2Upper", "IDS_CS_CONVERT_TO_UPPERCASE"},
    {"xbxCS2Lower", "IDS_CS_CONVERT_TO_LOWERCASE"}, {"labCSPrefix", "IDS_CS_PREFIX"},
    {"grpReplaceSpaces", "IDS_CS_REPLACE_SPACES_WITH"},
    {"xbxTreatHyphenAsSpace", "IDS_TREAT_HYPEN_AS_SPACE"}, {"btnOK", "IDS_OK"}, {"btnCancel", "IDS_CANCEL"}};

// The three ways of replacing spaces share the 11 characters "cbxCSSpaces" at the start of their
// names. They become radio buttons; the other entries of kBoxPages become check boxes.
bool IsRadio(const char* name) { return qstrncmp(name, "cbxCSSpaces", 11) == 0; }

}  // namespace

// Only builds the widgets. Values and captions are filled in when the dialog is shown, and
// StoreHooks is set by ShowProjectSettings in between.
TfrmSettings::TfrmSettings(Tdm& module, TSettingsDialogHooks hooks, TLanguageHooks language, QWidget* parent)
    : QDialog(parent), dm(module), Hooks(std::move(hooks)), LanguageHooks(std::move(language)) {
  setObjectName(QStringLiteral("frmSettings"));
  InstallWindowHelp(this, {0, QStringLiteral("TfrmSettings")});
  Build();
}

// Creates the six pages and their fields, mostly without captions: LoadInternationalStrings adds
// those by object name, so the same code serves the first show and a change of language.
void TfrmSettings::Build() {
  pcMain = Named(new QTabWidget(this), "pcMain");
  pcMain->setUsesScrollButtons(false);  // all six pages' tabs in sight
  QWidget* pages[6];
  // The order fixes the page numbers used throughout: the second column of kBoxPages, the index
  // into forms, the first argument of row, and the tab captions in LoadInternationalStrings.
  // Moving a page means changing them together.
  const char* names[] = {"tsGeneral", "tsHtml", "tsBackgroundColors", "tsTr", "tsPaths", "tsCS"};
  QFormLayout* forms[6];
  for (int i = 0; i < 6; ++i) {
    pages[i] = Named(new QWidget, names[i]);
    forms[i] = new QFormLayout(pages[i]);
    // The sixth tab has a fixed caption and is the only one named here; the other five stay blank
    // until LoadInternationalStrings runs.
    pcMain->addTab(pages[i], i == 5 ? QStringLiteral("ContextStrings") : QString());
  }
  tsGeneral = pages[0], tsHtml = pages[1], tsBackgroundColors = pages[2], tsTr = pages[3], tsPaths = pages[4], tsCS = pages[5];
  // A folder path is long and its caption may be too: each caption stands above its
  // field, so the field keeps the page's whole width and the path stays readable.
  forms[4]->setRowWrapPolicy(QFormLayout::WrapAllRows);
  // The three ways of replacing spaces are one choice, under the caption that says what they replace.
  auto* grpReplaceSpaces = Named(new QGroupBox(tsCS), "grpReplaceSpaces");
  auto* replaceSpaces = new QVBoxLayout(grpReplaceSpaces);
  forms[5]->addRow(grpReplaceSpaces);
  // Runs before the other rows are added, so the boxes stand at the top of their pages in table
  // order.
  for (const auto& [name, page] : kBoxPages) {
    if (IsRadio(name)) {
      // Radio buttons with the same parent exclude one another, so the group box as parent makes
      // the three one choice. Their page number in the table is not used, since the group already
      // sits on page 5.
      replaceSpaces->addWidget(Named(new QRadioButton(grpReplaceSpaces), name));
      continue;
    }
    forms[page]->addRow(Named(new QCheckBox(pages[page]), name));
  }
  // The upper limit also bounds what can be loaded: a stored value above it is clamped when
  // FormShow sets it, and OK then stores the clamped number.
  const auto spin = [](const char* name, int high) {
    auto* s = Named(new QSpinBox, name);
    s->setRange(0, high);
    return s;
  };
  // The label is created with a name and no text; the name is what the caption lookup goes by.
  const auto row = [&forms](int page, const char* label, QWidget* field) {
    forms[page]->addRow(Named(new QLabel, label), field);
  };
  fldRestorePoints = spin("fldRestorePoints", 999);
  row(0, "labMaxSave", fldRestorePoints);
  // Help ids go up to ten digits, beyond a spin box's range.
  fldLastTopicID = Named(new QLineEdit, "fldLastTopicID");
  fldLastPopupID = Named(new QLineEdit, "fldLastPopupID");
  row(0, "labLastUsedTopicID", fldLastTopicID);
  row(0, "labLastUsedPopupID", fldLastPopupID);
  grpContentsInformationWindow = Named(new QGroupBox(tsGeneral), "grpContentsInformationWindow");
  auto* snapshot = new QFormLayout(grpContentsInformationWindow);
  snapshot->addRow(Named(new QCheckBox, "xbxSnapshotPanel"));
  fldCloseSnapshotPanelAfter = spin("fldCloseSnapshotPanelAfter", 999);
  snapshot->addRow(Named(new QLabel, "labCloseAfterSeconds"), fldCloseSnapshotPanelAfter);
  forms[0]->addRow(grpContentsInformationWindow);
  fldDelayWriteFor = spin("fldDelayWriteFor", 10);
  row(0, "labDelayWrite", fldDelayWriteFor);
  auto* grpGUILanguage = Named(new QGroupBox(tsGeneral), "grpGUILanguage");
  fldGUILanguage = Named(new QComboBox(grpGUILanguage), "fldGUILanguage");
  (new QVBoxLayout(grpGUILanguage))->addWidget(fldGUILanguage);
  forms[0]->addRow(grpGUILanguage);

  fldDefaultExt = Named(new QLineEdit, "fldDefaultExt");
  fldBackImage = Named(new QLineEdit, "fldBackImage");
  row(1, "labDefault", fldDefaultExt);
  row(1, "labBackImage", fldBackImage);
  cobNonscroll = new TColourButton("cobNonscroll");
  cobScroll = new TColourButton("cobScroll");
  row(2, "labNon", cobNonscroll);
  row(2, "labHT", cobScroll);
  fldImportStringsFormat = Named(new QLineEdit, "fldImportStringsFormat");
  fldExportStringsFormat = Named(new QLineEdit, "fldExportStringsFormat");
  row(3, "labImportFormat", fldImportStringsFormat);
  row(3, "labExport", fldExportStringsFormat);
  // The table holds the addresses of the member pointers, so one loop both creates the edits and
  // fills the members. The pickers connected below use those members and so must come after it.
  for (auto [field, label, name] : {std::tuple{&fldProjects, "labProjectsFolder", "fldProjects"},
                                    {&fldTemplates, "labTemplates", "fldTemplates"},
                                    {&fldThemes, "labThemes", "fldThemes"},
                                    {&fldStatusImages, "labStatusImages", "fldStatusImages"},
                                    {&fldHelpViewer, "labHelpViewer", "fldHelpViewer"},
                                    {&fldHtmlHelpCompiler, "labHtmlHelpCompiler", "fldHtmlHelpCompiler"},
                                    {&fldWinHelpCompiler, "labWinHelpCompiler", "fldWinHelpCompiler"}}) {
    *field = Named(new QLineEdit, name);
    row(4, label, *field);
  }
  // The program the compiled help opens in: chosen among those installed,
  // named here so the author knows which one shows the help.
  labChmViewer = Named(new QLabel, "labChmViewer");
  labChmViewer->setWordWrap(true);
  labChmViewer->setTextInteractionFlags(Qt::TextSelectableByMouse);
  forms[4]->addRow(labChmViewer);
  // Each path has its chooser beside it.
  for (QLineEdit* folder : {fldProjects, fldTemplates, fldThemes, fldStatusImages})
    connect(AddPickerButton(folder), &QToolButton::clicked, this, [this, folder] { FolderButtonClick(folder); });
  connect(AddPickerButton(fldBackImage, GetUITextOrDefault(QStringLiteral("IDS_SELECT_BACKGROUND_IMAGE"),
                                                           QStringLiteral("Select a Background Image"))),
          &QToolButton::clicked, this, &TfrmSettings::fldBackImageButtonClick);
  connect(AddPickerButton(fldHelpViewer), &QToolButton::clicked, this, &TfrmSettings::fldHelpViewerButtonClick);
  for (auto [field, caption] : {std::pair{fldHtmlHelpCompiler, "HTML Help compiler"}, {fldWinHelpCompiler, "WinHelp compiler"}}) {
    connect(AddPickerButton(field), &QToolButton::clicked, this,
            [this, field, caption] { ProgramButtonClick(field, QString::fromLatin1(caption)); });
  }
  // The machine-translation service on the translations page; the key is never shown.
  fldTranslationServiceUrl = Named(new QLineEdit, "fldTranslationServiceUrl");
  fldTranslationServiceUrl->setPlaceholderText(QStringLiteral("https://"));
  fldTranslationServiceKey = Named(new QLineEdit, "fldTranslationServiceKey");
  fldTranslationServiceKey->setEchoMode(QLineEdit::Password);
  row(3, "labTranslationServiceUrl", fldTranslationServiceUrl);
  row(3, "labTranslationServiceKey", fldTranslationServiceKey);
  fldCSPrefix = Named(new QLineEdit, "fldCSPrefix");
  row(5, "labCSPrefix", fldCSPrefix);

  auto* buttons = new QDialogButtonBox(this);
  btnOK = Named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "btnOK");
  btnCancel = Named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "btnCancel");
  // OK is left to btnOKClick, which may refuse to close the dialog when a folder cannot be used.
  disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
  connect(btnOK, &QPushButton::clicked, this, &TfrmSettings::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated: the author's choice only, not the filling of the list.
  connect(fldGUILanguage, &QComboBox::activated, this, &TfrmSettings::fldGUILanguageSelect);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcMain);
  layout->addWidget(buttons);
}

// Finds check boxes only. The name of one of the radio buttons gives null.
QCheckBox* TfrmSettings::Box(const QString& name) const { return findChild<QCheckBox*>(name); }

void TfrmSettings::showEvent(QShowEvent* event) {
  // The captions and values come in here: the dialog takes its size from
  // them before it is placed, or a language with longer captions pushes its
  // right edge, and Cancel, off the screen.
  FormShow();
  // A spontaneous show comes from the window system, such as restoring a minimised window. The
  // size is then left as it is.
  if (!event->spontaneous()) PlaceWithItsTexts();
  QDialog::showEvent(event);
}

// Fits the dialog to its present captions. Called when it is shown and again after a change of
// language.
void TfrmSettings::PlaceWithItsTexts() {
  // New captions mark the layout for a later update; activating it now makes the size hints below
  // reflect them.
  if (layout()) layout()->activate();
  const bool resized = testAttribute(Qt::WA_Resized);
  // A size set explicitly is only ever enlarged: 600 by 400 with a minimum of 640 by 380 becomes
  // 640 by 400. Otherwise the dialog takes its preferred size, which may also make it smaller.
  resize(resized ? size().expandedTo(minimumSizeHint()) : sizeHint().expandedTo(minimumSizeHint()));
  // resize itself marks the window as explicitly sized. The mark is taken back so that the next
  // call still treats the size as automatic and fits it afresh.
  if (!resized) setAttribute(Qt::WA_Resized, false);
}

// Loads the stored settings into FValues and from there into the controls. An exception is logged
// and ends the filling at that point.
void TfrmSettings::FormShow() {
  try {
    // The snapshot group is not shown, but its fields are still filled here and read back by
    // btnOKClick, so the stored values survive.
    grpContentsInformationWindow->hide();
    // Kept as a member because btnOKClick starts from it; values without a control of their own
    // thus go back as they were loaded.
    FValues = LoadProjectSettings(dm);
    const TProjectSettingsValues& v = FValues;
    // The map's keys are object names. QAbstractButton covers check boxes and radio buttons alike,
    // and a key with no widget is passed over.
    for (const auto& [name, on] : v.Boxes.asKeyValueRange()) {
      if (auto* button = findChild<QAbstractButton*>(name)) button->setChecked(on);
    }
    fldRestorePoints->setValue(v.RestorePoints);
    fldLastTopicID->setText(QString::number(v.NextHelpID));
    fldLastPopupID->setText(QString::number(v.NextPopupHelpID));
    fldCloseSnapshotPanelAfter->setValue(v.CloseSnapshotAfter);
    fldDelayWriteFor->setValue(v.DelayWriteFor);
    fldDefaultExt->setText(v.DefaultExt);
    fldBackImage->setText(v.BackImage);
    fldImportStringsFormat->setText(v.ImportFormat);
    fldExportStringsFormat->setText(v.ExportFormat);
    fldCSPrefix->setText(v.CSPrefix);
    pcMain->setCurrentWidget(OpenOnBackgroundColors ? tsBackgroundColors : tsGeneral);
    // Without valid colours the buttons are not set. btnOKClick later asks them whether they have
    // a colour.
    if (v.ColoursValid) {
      cobScroll->SetColour(v.ScrollColour);
      cobNonscroll->SetColour(v.NonscrollColour);
    }
    fldProjects->setText(v.ProjectsFolder);
    fldTemplates->setText(v.TemplatesFolder);
    fldThemes->setText(v.ThemesFolder);
    fldStatusImages->setText(v.StatusImagesFolder);
    fldHelpViewer->setText(v.HelpViewer);
    fldHtmlHelpCompiler->setText(v.HtmlHelpCompiler);
    fldWinHelpCompiler->setText(v.WinHelpCompiler);
    fldTranslationServiceUrl->setText(v.TranslationServiceUrl);
    fldTranslationServiceKey->setText(v.TranslationServiceKey);
    // Must precede the next line: it fills the language list, and an index cannot be selected in
    // an empty list.
    LoadInternationalStrings();
    fldGUILanguage->setCurrentIndex(v.LanguageItem);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmSettings.FormShow exception: ") + QString::fromUtf8(e.what()));
  }
}

// Sets the dialog's texts from the current UI language. It can be repeated at any time, and it
// leaves the fields' values alone apart from refilling the language list.
void TfrmSettings::LoadInternationalStrings() {
  try {
    const QString title = GetUIText(QStringLiteral("IDS_PROJECT_SETTINGS"));
    setWindowTitle(title);
    // Five keys for six tabs; the last tab keeps the caption given in Build.
    const char* tabKeys[] = {"IDS_GENERAL", "IDS_HTML_SETTINGS", "IDS_BACK_COLORS", "IDS_TRANSLATIONS", "IDS_PATHS"};
    for (int i = 0; i < 5; ++i) pcMain->setTabText(i, GetUIText(QLatin1String(tabKeys[i])));
    for (const auto& [name, key] : kCaptions) {
      // A name that matches no widget gives null, the casts below then fail and the entry is
      // skipped, so a misspelt name shows only as a missing caption.
      QObject* target = findChild<QObject*>(QLatin1String(name));
      const QString text = GetUIText(QLatin1String(key));
      if (auto* button = qobject_cast<QAbstractButton*>(target)) button->setText(text);
      else if (auto* label = qobject_cast<QLabel*>(target)) label->setText(text);
      else if (auto* group = qobject_cast<QGroupBox*>(target)) group->setTitle(text);
    }
    // The scroll region keeps its own English caption.
    if (auto* labHT = findChild<QLabel*>(QStringLiteral("labHT"))) {
      labHT->setText(plIni.Language == QLatin1String("English") ? QStringLiteral("Topic Text (Scroll Region)")
                                                                : GetUIText(QStringLiteral("IDS_HELP_TEXT")));
    }
    labChmViewer->setText(LoadStrWV(QStringLiteral("IDS_CHM_VIEWER_IN_USE"), ChmViewerDescription(BestChmViewer())));
    // Clearing the list loses the selection, so it is remembered and put back. On the first call
    // the list is empty and this is -1; FormShow then selects the stored language.
    const int selected = fldGUILanguage->currentIndex();
    QString region;
    RarazGetKeyboardLayoutName(region);
    fldGUILanguage->clear();
    // Only the last four characters of the layout name are passed on, in capitals: "0000040a"
    // gives "040A".
    fldGUILanguage->addItems(UILanguageLabels(region.right(4).toUpper()));
    fldGUILanguage->setCurrentIndex(selected);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmSettings.LoadInternationalStrings exception: ") + QString::fromUtf8(e.what()));
  }
}

// Switches the program's language as soon as it is picked, without waiting for OK. If
// ChooseUILanguage declines, no text is reloaded.
void TfrmSettings::fldGUILanguageSelect(int item) {
  if (!ChooseUILanguage(item)) return;
  // The language hooks are optional, so each is tested before the call. This one runs before the
  // dialog reloads its own captions, the one for the other forms after the dialog has been
  // resized.
  if (LanguageHooks.LoadInternationalStrings) LanguageHooks.LoadInternationalStrings();
  LoadInternationalStrings();
  // The new language's captions may need more room: grow and come back on the screen.
  PlaceWithItsTexts();
  adjustPosition(parentWidget());
  if (LanguageHooks.ReLoadOtherFormsInternationalStrings) LanguageHooks.ReLoadOtherFormsInternationalStrings();
  // A question mark in the first tab's caption is taken as a sign that the language's characters
  // could not be represented, and the author is told so.
  if (pcMain->tabText(0).contains(u'?')) {
    TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_SELECTED_LANGUAGE_DOES_NOT_MATCH_REGIONAL_LANGUAGE"),
                         {}, MB_OK | MB_ICONINFORMATION);
  }
}

void TfrmSettings::FolderButtonClick(QLineEdit* field) {
  TDialogRequest request;
  request.kind = TDialogKind::PickFolder;
  request.formName = QStringLiteral("fd2");
  const QString typed = field->text();
  // An existing folder is opened as typed. For one that does not exist, only the projects field
  // falls back to the current projects folder; the others pass on what was typed, even if that is
  // empty.
  request.initialPath = FolderExists(typed) ? typed
                        : field == fldProjects ? StripTrailingBackslash(WS_PROJECTS_FOLDER)
                                               : typed;
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  // Cancelling or an empty answer leaves the field alone. The choice is only stored with OK.
  if (answer.result == mrOk && !answer.text.isEmpty()) field->setText(answer.text);
}

void TfrmSettings::fldBackImageButtonClick() {
  try {
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("odImg");
    request.caption = GetUITextOrDefault(QStringLiteral("IDS_SELECT_BACKGROUND_IMAGE"), QStringLiteral("Select a Background Image"));
    request.initialPath = plIni.DirSharedImages;
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.isEmpty()) return;
    // The project refers to its pictures by bare name inside its shared images folder.
    const QString name = QFileInfo(answer.text).fileName();
    const QString target = JoinPath(plIni.DirSharedImages, name);
    // Copies the picture in only if the folder has no file of that name. Picking back.png when one
    // is already there copies nothing, and the setting refers to the file in the folder.
    if (!QFileInfo::exists(target)) FileCopy(answer.text, target);
    fldBackImage->setText(name);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldBackImageButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmSettings::fldHelpViewerButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = QStringLiteral("wxWidgets Help Viewer");
  // Opens where the current viewer lies, or in the program's data folder when the field is empty.
  request.initialPath = fldHelpViewer->text().isEmpty() ? ProgramDataFolder() : QFileInfo(fldHelpViewer->text()).absolutePath();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) fldHelpViewer->setText(answer.text);
}

// Serves both compiler fields; the caption tells the author which program is being chosen. An
// empty field starts the search in /usr/bin.
void TfrmSettings::ProgramButtonClick(QLineEdit* field, const QString& caption) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("od");
  request.caption = caption;
  request.initialPath = field->text().isEmpty() ? QStringLiteral("/usr/bin") : QFileInfo(field->text()).absolutePath();
  request.owner = this;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result == mrOk && !answer.text.isEmpty()) field->setText(answer.text);
}

// Gathers the controls into a copy of the loaded values, checks the folders, stores, and closes
// only when storing went through.
void TfrmSettings::btnOKClick() {
  TProjectSettingsValues v = FValues;
  // Goes through the boxes that were loaded, not those on the pages. A new box is therefore saved
  // only if LoadProjectSettings supplies its name.
  for (auto it = v.Boxes.begin(); it != v.Boxes.end(); ++it) {
    if (auto* button = findChild<QAbstractButton*>(it.key())) it.value() = button->isChecked();
  }
  v.RestorePoints = fldRestorePoints->value();
  bool ok = false;
  // The id is taken only if the whole text is a number: " 1200 " gives 1200, while "12a" or an
  // empty field keeps the loaded id. ok is set anew by each conversion, so one bad field does not
  // affect the other.
  if (const qint64 id = fldLastTopicID->text().trimmed().toLongLong(&ok); ok) v.NextHelpID = id;
  if (const qint64 id = fldLastPopupID->text().trimmed().toLongLong(&ok); ok) v.NextPopupHelpID = id;
  v.CloseSnapshotAfter = fldCloseSnapshotPanelAfter->value();
  v.DelayWriteFor = fldDelayWriteFor->value();
  v.DefaultExt = fldDefaultExt->text();
  v.BackImage = fldBackImage->text();
  v.ImportFormat = fldImportStringsFormat->text();
  v.ExportFormat = fldExportStringsFormat->text();
  v.CSPrefix = fldCSPrefix->text();
  // Colours that were valid stay so. Otherwise both must have been picked: with only one chosen
  // the pair remains invalid.
  v.ColoursValid = v.ColoursValid || (cobScroll->HasColour() && cobNonscroll->HasColour());
  v.ScrollColour = cobScroll->Colour();
  v.NonscrollColour = cobNonscroll->Colour();
  v.HelpViewer = fldHelpViewer->text();
  v.HtmlHelpCompiler = fldHtmlHelpCompiler->text();
  v.WinHelpCompiler = fldWinHelpCompiler->text();
  v.TranslationServiceUrl = fldTranslationServiceUrl->text();
  v.TranslationServiceKey = fldTranslationServiceKey->text();
  v.ProjectsFolder = fldProjects->text();
  v.TemplatesFolder = fldTemplates->text();
  v.ThemesFolder = fldThemes->text();
  v.StatusImagesFolder = fldStatusImages->text();
  v.LanguageItem = fldGUILanguage->currentIndex();
  // A folder the program could not use is refused before anything is stored.
  if (const QString bad = FirstInvalidFolder(v); !bad.isEmpty()) {
    TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_FOLDER_CANNOT_BE_CREATED"), bad, MB_OK | MB_ICONWARNING);
    return;
  }
  try {
    StoreProjectSettings(dm, v, StoreHooks);
    // Reached only when storing did not throw. After an exception the dialog stays open and the
    // error goes to the log.
    done(mrOk);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("frmSettings.btnOKClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Runs the dialog modally and returns true only when it closed through OK. The hooks are copied
// into the dialog, which lives only for this call.
bool ShowProjectSettings(Tdm& module, const TSettingsDialogHooks& hooks, const TLanguageHooks& language,
                         const TProjectSettingsHooks& storeHooks, bool openOnBackgroundColors, QWidget* owner) {
  // Before the dialog exists: loading its fields fills in defaults.
  TOptionsDialogChanges changes(module);
  TfrmSettings dialog(module, hooks, language, owner);
  dialog.StoreHooks = storeHooks;
  // A hook given with the store hooks takes precedence; the dialog's own hook for the editor
  // colours fills in only when that one is empty.
  if (!dialog.StoreHooks.ApplyEditorBackgroundColours) dialog.StoreHooks.ApplyEditorBackgroundColours = hooks.ApplyEditorBackgroundColours;
  dialog.OpenOnBackgroundColors = openOnBackgroundColors;
  const bool ok = ExecModal(dialog, QStringLiteral("TfrmSettings")) == mrOk;
  // Called for OK alone, so the tracked changes are not marked to be kept after a cancel.
  if (ok) changes.Keep();
  return ok;
}

}  // namespace zeruzi
