// tq_hhpg.cpp
//
// The General page of the HTML Help options: its controls and captions, the
// pickers of its fields, the confirmation of the folders option and the
// mirroring of the international settings onto the Contents tab.
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/picker_button.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "platform/ui/modal.h"
#include "settings/tq_hhp.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds the General page and handles its clicks. The constructor creates every control under
// pnlHhpG with an object name, connects the signals and ends with FormCreate, which finds the
// controls again by those names to caption them. User input leaves the page three ways: the topic
// and exclusion list pickers only fill their fields, the browse pictures go straight into the
// project through the owner's dm, and font, size and character set are passed on to the owner's
// Contents setters. In the other direction, the SetGeneral methods set the three boxes with
// signals blocked, so such a change is not sent back to the owner.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QCheckBox* FlagBox(QWidget* parent, const char* name) { return Named(new QCheckBox(parent), name); }

}  // namespace

// Both references are kept for the life of the page, so the owner and the hooks must outlive it.
// The order inside matters: controls first, then connections, then FormCreate, because the
// connections and the captions both look for widgets that must already exist.
TfrmHhpG::TfrmHhpG(TfrmHHP& owner, const TSettingsDialogHooks& hooks) : QWidget(&owner), FOwner(owner), FHooks(hooks) {
  setObjectName(QStringLiteral("frmHhpG"));
  // An explicitly hidden child stays hidden when its parent is shown, so this outer widget never
  // appears by itself with the dialog.
  hide();
  pnlHhpG = Named(new QWidget(this), "pnlHhpG");
  auto* layout = new QVBoxLayout(pnlHhpG);

  auto* grpFileNameWindow = Named(new QGroupBox(pnlHhpG), "grpFileNameWindow");
  auto* g1 = new QGridLayout(grpFileNameWindow);
  fldChmFileName = Named(new QLineEdit(grpFileNameWindow), "fldChmFileName");
  fldDefaultTopic = Named(new QLineEdit(grpFileNameWindow), "fldDefaultTopic");
  fldDefaultWindow = Named(new QComboBox(grpFileNameWindow), "fldDefaultWindow");
  g1->addWidget(Named(new QLabel(grpFileNameWindow), "labChmFN"), 0, 0);
  g1->addWidget(fldChmFileName, 0, 1, 1, 2);
  g1->addWidget(Named(new QLabel(grpFileNameWindow), "labDefautlTopic"), 1, 0);
  g1->addWidget(fldDefaultTopic, 1, 1, 1, 2);
  g1->addWidget(Named(new QLabel(grpFileNameWindow), "labDefWin"), 2, 0);
  g1->addWidget(fldDefaultWindow, 2, 1, 1, 2);
  layout->addWidget(grpFileNameWindow);

  auto* grpSearchOptions = Named(new QGroupBox(pnlHhpG), "grpSearchOptions");
  auto* g2 = new QGridLayout(grpSearchOptions);
  g2->addWidget(FlagBox(grpSearchOptions, "xbxIncludeKeywordsFromHtmlFiles"), 0, 0, 1, 3);
  g2->addWidget(FlagBox(grpSearchOptions, "xbxBinaryIndex"), 1, 0, 1, 3);
  g2->addWidget(FlagBox(grpSearchOptions, "xbxFTS"), 2, 0, 1, 3);
  fldExcludeList = Named(new QLineEdit(grpSearchOptions), "fldExcludeList");
  g2->addWidget(Named(new QLabel(grpSearchOptions), "labExclude"), 3, 0);
  g2->addWidget(fldExcludeList, 3, 1, 1, 2);
  layout->addWidget(grpSearchOptions);

  auto* grpNon = Named(new QGroupBox(pnlHhpG), "grpNon");
  auto* g3 = new QGridLayout(grpNon);
  g3->addWidget(FlagBox(grpNon, "xbxIncludeNonscroll"), 0, 0, 1, 4);
  g3->addWidget(FlagBox(grpNon, "xbxAddBrowseButtons"), 1, 0, 1, 4);
  imgBrowseLeft = Named(new QLabel(grpNon), "imgBrowseLeft");
  imgBrowseRight = Named(new QLabel(grpNon), "imgBrowseRight");
  btnPickBrowseLeft = Named(new QPushButton(QStringLiteral("<<"), grpNon), "btnPickBrowseLeft");
  btnPickBrowseRight = Named(new QPushButton(QStringLiteral(">>"), grpNon), "btnPickBrowseRight");
  g3->addWidget(imgBrowseLeft, 2, 0);
  g3->addWidget(btnPickBrowseLeft, 2, 1);
  g3->addWidget(imgBrowseRight, 2, 2);
  g3->addWidget(btnPickBrowseRight, 2, 3);
  layout->addWidget(grpNon);

  auto* grpFileOptions = Named(new QGroupBox(pnlHhpG), "grpFileOptions");
  auto* g4 = new QVBoxLayout(grpFileOptions);
  // These names are also lookup keys: FormCreate captions the boxes by them, and
  // xbxDontIncludeFolders is looked up twice more, for its connection below and through
  // FOwner.Box. A rename has to be made in all of these places.
  for (const char* name : {"xbxBinaryTOC", "xbxMSDN", "xbxEnhancedDecompilation", "xbxDontIncludeFolders"}) {
    g4->addWidget(FlagBox(grpFileOptions, name));
  }
  layout->addWidget(grpFileOptions);

  auto* grpInt = Named(new QGroupBox(pnlHhpG), "grpInt");
  auto* g5 = new QGridLayout(grpInt);
  cmbLanguage = Named(new QComboBox(grpInt), "cmbLanguage");
  cmbFont = Named(new QFontComboBox(grpInt), "cmbFont");
  cmbSize = Named(new QComboBox(grpInt), "cmbSize");
  cmbCharset = Named(new QComboBox(grpInt), "cmbCharset");
  // Filling an empty combo box selects its first entry and emits currentTextChanged. The mirroring
  // connection is made further down, so this first selection does not reach the Contents tab.
  cmbSize->addItems(kHhpFontSizes);
  int row = 0;
  // The first element spells out the pair type so that the braced ones after it can convert to it,
  // cmbFont included, although it is a QFontComboBox.
  for (const auto& [label, box] : {std::pair<const char*, QWidget*>{"labLang", cmbLanguage}, {"labFont", cmbFont},
                                   {"labSize", cmbSize}, {"labCharSet", cmbCharset}}) {
    g5->addWidget(Named(new QLabel(grpInt), label), row, 0);
    // The row advances only after the box is placed, so label and box share it: labLang and
    // cmbLanguage get row 0, labCharSet and cmbCharset row 3.
    g5->addWidget(box, row++, 1);
  }
  layout->addWidget(grpInt);

  // The two choosers beside their fields.
  fldDefaultTopicButton =
      AddPickerButton(fldDefaultTopic, GetUITextOrDefault(QStringLiteral("IDS_PICK_TOPIC"), QStringLiteral("Pick Topic")));
  fldExcludeListButton = AddPickerButton(
      fldExcludeList, GetUITextOrDefault(QStringLiteral("IDS_SELECT_EXCLUSION_LIST"), QStringLiteral("Select Exclusion List")));
  connect(fldDefaultTopicButton, &QToolButton::clicked, this, &TfrmHhpG::fldDefaultTopicButtonClick);
  connect(fldExcludeListButton, &QToolButton::clicked, this, &TfrmHhpG::fldExcludeListButtonClick);
  connect(btnPickBrowseLeft, &QPushButton::clicked, this,
          [this] { PickBrowseImage(ProjectProp::BrowseImagePrevious, imgBrowseLeft); });
  connect(btnPickBrowseRight, &QPushButton::clicked, this,
          [this] { PickBrowseImage(ProjectProp::BrowseImageNext, imgBrowseRight); });
  // clicked: only the author's clicks, never the loading, ask the question.
  connect(pnlHhpG->findChild<QCheckBox*>(QStringLiteral("xbxDontIncludeFolders")), &QCheckBox::clicked, this,
          &TfrmHhpG::xbxDontIncludeFoldersClick);
  connect(cmbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) { FOwner.SetContentsFont(font.family()); });
  // currentTextChanged also fires when code changes the selection, so a silent change has to go
  // through SetGeneralSize, which blocks it. The character set box uses activated instead, which
  // only a user's choice emits.
  connect(cmbSize, &QComboBox::currentTextChanged, this, [this](const QString& size) { FOwner.SetContentsSize(size); });
  // The language box shares the handler in name only: only the character set mirrors.
  connect(cmbCharset, &QComboBox::activated, this, [this] {
    if (!cmbCharset->currentText().isEmpty()) FOwner.SetContentsCharset(cmbCharset->currentText());
  });
  // Must stay last: it searches pnlHhpG for controls created above.
  FormCreate();
}

// Safe to repeat, for instance after a change of language: each caption is built anew from its
// key, so the colon suffix does not pile up.
void TfrmHhpG::FormCreate() {
  // The search starts at pnlHhpG, not at this widget, so it still works once the panel has been
  // moved to another parent. An unknown name gives null, every cast then fails and nothing is set,
  // so a mistyped name shows only as a missing caption.
  const auto set = [this](const char* name, const char* key, const QString& suffix = {}) {
    QWidget* w = pnlHhpG->findChild<QWidget*>(QLatin1String(name));
    const QString text = GetUIText(QLatin1String(key)) + suffix;
    if (auto* box = qobject_cast<QGroupBox*>(w)) box->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    else if (auto* check = qobject_cast<QCheckBox*>(w)) check->setText(text);
  };
  set("grpFileNameWindow", "IDS_FILE_NAME_AND_WINDOW");
  set("labChmFN", "IDS_CHM_FILE_NAME");
  set("labDefautlTopic", "IDS_DEFAULT_TOPIC");
  set("labDefWin", "IDS_DEFAULT_WINDOW");
  set("grpSearchOptions", "IDS_SPECIAL_SEARCH_OPTIONS");
  set("xbxIncludeKeywordsFromHtmlFiles", "IDS_INCLUDE_KEYWORDS_FROM_FILES");
  set("xbxBinaryIndex", "IDS_CREATE_BINARY_INDEX");
  set("xbxFTS", "IDS_FTS");
  set("labExclude", "IDS_EXCLUDE_WORDS_THIS_LIST");
  set("grpFileOptions", "IDS_SPECIAL_FILE_OPTIONS");
  set("xbxBinaryTOC", "IDS_CREATE_BINARY_TOC");
  set("xbxMSDN", "IDS_CREATE_MSDN_CHI");
  set("xbxEnhancedDecompilation", "IDS_SUPPORT_ENHANCED_DECOMPILATION");
  set("xbxDontIncludeFolders", "IDS_DONT_INCLUDE_FOLDERS");
  set("grpNon", "IDS_NONSCROLL_REGION");
  set("xbxIncludeNonscroll", "IDS_2_INCLUDE_NONSCROLL");
  set("xbxAddBrowseButtons", "IDS_2_ADD_BROWSE_BUTTONS");
  set("grpInt", "IDS_INTERNATIONAL_SETTINGS");
  set("labLang", "IDS_LANGUAGE", QStringLiteral(":"));
  set("labFont", "IDS_FONT", QStringLiteral(":"));
  set("labSize", "IDS_SIZE", QStringLiteral(":"));
  set("labCharSet", "IDS_CHARACTER_SET", QStringLiteral(":"));
}

void TfrmHhpG::fldDefaultTopicButtonClick() {
  try {
    // The hook is an optional callable, and calling an empty one would throw.
    if (!FHooks.PickTopic) {
      MainLog().LogWarning(QStringLiteral("fldDefaultTopicButtonClick: no topic picker"));
      return;
    }
    const std::optional<QString> target =
        FHooks.PickTopic(GetUITextOrDefault(QStringLiteral("IDS_PICK_TOPIC"), QStringLiteral("Pick Topic")), &FOwner);
    // No value leaves the field as it was, while a returned empty string clears it.
    if (target) fldDefaultTopic->setText(*target);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("fldDefaultTopicButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmHhpG::fldExcludeListButtonClick() {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QStringLiteral("fldExcludeList");
  request.caption = GetUITextOrDefault(QStringLiteral("IDS_SELECT_EXCLUSION_LIST"), QStringLiteral("Select Exclusion List"));
  request.filter = QStringLiteral("TXT files (*.txt)|*.txt|All Files|*.*");
  request.initialPath = plIni.DirTemplates;
  request.owner = &FOwner;
  const TDialogAnswer answer = RunDialog(request);
  // Needs both OK and a path, so a cancelled dialog keeps the list already entered.
  if (answer.result == mrOk && !answer.text.isEmpty()) fldExcludeList->setText(answer.text);
}

// The property number decides both the dialog's form name and where the path is stored; the label
// is passed separately, so callers must pair them correctly.
void TfrmHhpG::PickBrowseImage(int property, QLabel* image) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = QLatin1String(property == ProjectProp::BrowseImagePrevious ? "btnPickBrowseLeft" : "btnPickBrowseRight");
  request.caption = QStringLiteral("Select an Image");
  request.filter = QStringLiteral(
      "Bitmaps (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPG (*.jpg)|*.jpg|PNG (*.png)|*.png|All files (*.*)|*.*");
  // Counted from 1, the fifth of the five filter pairs, "All files", so pictures of every type are
  // listed at first.
  request.filterIndex = 5;
  request.owner = &FOwner;
  const TDialogAnswer answer = RunDialog(request);
  if (answer.result != mrOk || answer.text.isEmpty()) return;
  // Written at once: Cancel of the dialog keeps the new picture.
  FOwner.dm.SetProjectProperty(property, answer.text);
  image->setPixmap(QPixmap(answer.text));
}

// Only ticking asks for confirmation; unticking returns at once.
void TfrmHhpG::xbxDontIncludeFoldersClick(bool checked) {
  if (!checked) return;
  if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_CONFIRM_FOLDERS_NOT_INCLUDED_IN_CHM"), {},
                           MB_YESNO | MB_ICONQUESTION) == mrNo) {
    // setChecked emits toggled but not clicked, so taking the tick back does not run this handler
    // again.
    FOwner.Box("xbxDontIncludeFolders")->setChecked(false);
  }
}

void TfrmHhpG::SetGeneralFont(const QString& font) {
  // Holds back currentFontChanged until the method returns; without it the new font would be
  // passed on to FOwner.SetContentsFont.
  const QSignalBlocker block(cmbFont);
  cmbFont->setCurrentFont(QFont(font));
  // A font missing here keeps its stored name rather than its substitute's.
  cmbFont->setEditText(font);
}

void TfrmHhpG::SetGeneralSize(const QString& size) {
  const QSignalBlocker block(cmbSize);
  // findText gives -1 for a size that is not in kHhpFontSizes, which leaves the box with no
  // selection instead of a wrong one.
  cmbSize->setCurrentIndex(cmbSize->findText(size));
}

// The constructor adds no entries to cmbCharset, so the list must be filled before this call;
// otherwise findText returns -1 and the box stays without a selection.
void TfrmHhpG::SetGeneralCharset(const QString& charset) {
  MainLog().LogMessage(QStringLiteral("SGC 001 - ") + charset);
  const QSignalBlocker block(cmbCharset);
  cmbCharset->setCurrentIndex(cmbCharset->findText(charset));
  MainLog().LogMessage(QStringLiteral("SGC 002"));
}

}  // namespace zeruzi
