// tq_main_props_outputs.cpp
//
// The HtmlHelp and WinHelp tabs: the page's contents picture, windows,
// frame, background overrides, external file and editable heading, and the
// WinHelp contents entry and footnotes. Each edit stores its item of the page
// store at once (every keystroke); the picture, the editable heading and the
// external flag write the page row too. A WinHelp macro of "Yes" marks the
// items 5 to 12 as damaged: they are emptied and saved on load.
#include <QCheckBox>
#include <QColor>

#include <utility>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "pageprops/ui/tq_main_props.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/ui/modal.h"
#include "platform/vt/vt_model.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The parent owns the new field, so callers keep a plain pointer and never delete it. The name is
// read as Latin-1.
QLineEdit* Edit(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

// Four rows show before the list scrolls; a caller that needs more raises the limit afterwards, as
// the picture list does.
QComboBox* List(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setMaxVisibleItems(4);
  return box;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// A checkable group box disables its children while it is unchecked, so the controls of an
// override can be used only when the override is on. Qt starts such a group checked, so a load has
// to set the real state.
QGroupBox* CheckGroup(const char* name, const QString& caption, QWidget* parent) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setCheckable(true);
  return group;
}

// The stored form of a flag. The loads compare with exactly "Yes", so an empty or unknown value
// reads as off.
QString YesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// Stored colours keep red in the low byte.
QColor FromStored(const QString& text) {
  // The flag separates text that is no number, such as an empty item, from a real 0, which is
  // black.
  bool ok = false;
  const uint value = text.trimmed().toUInt(&ok);
  // No colour chosen yet: white, the project's own default.
  if (!ok) return QColor(Qt::white);
  // Example: "255" has only the low byte set and gives pure red.
  return ColourFromStored(value);
}
// The inverse of FromStored, as decimal text: pure red becomes "255" and pure blue "16711680".
QString ToStored(const QColor& colour) { return QString::number(ColourToStored(colour)); }

// The button's background serves as the colour sample. name() gives "#rrggbb", so an alpha value
// does not reach it.
void ShowColour(QPushButton* button, const QColor& colour) {
  button->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

}  // namespace

// The shifts bind tighter than the masks, so each byte is moved down first and then cut out.
// 0xFF8040 gives red 64, green 128 and blue 255. Bits above the lowest 24 are ignored.
QColor ColourFromStored(uint value) { return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF)); }

// Packs in the reverse order of a "#rrggbb" name: red 64, green 128, blue 255 gives 0xFF8040.
// Alpha is dropped, so a colour read back is opaque.
uint ColourToStored(const QColor& colour) {
  return uint(colour.red()) | uint(colour.green()) << 8 | uint(colour.blue()) << 16;
}

// An empty result means the user cancelled, and the callers then leave both field and store as
// they were. Storing the chosen name is the caller's task.
QString TfrmMainProps::ChooseFile(const QString& filter, const QString& caption, const QString& startFolder,
                                  const QString& formName) {
  TDialogRequest request;
  request.kind = TDialogKind::OpenFile;
  request.formName = formName;
  request.caption = caption;
  request.filter = filter;
  request.initialPath = startFolder;
  request.owner = host.owner;
  const TDialogAnswer answer = RunDialog(request);
  return answer.result == mrOk ? answer.text : QString();
}

// Creates the widgets only: no values are loaded and no signals connected. ConnectOutputs and
// LoadHtmlHelp use these pointers, so this has to run before either. The panel has no parent yet,
// so the caller takes it over.
QWidget* TfrmMainProps::BuildHtmlHelp() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlHtmlHelp"));
  auto* layout = new QVBoxLayout(panel);
  auto* contents = new QGroupBox(QStringLiteral("Contents:"), panel);
  contents->setObjectName(QStringLiteral("grpContents"));
  auto* form = new QFormLayout(contents);
  fldPPImage = List("fldPPImage", contents);
  // Entry i is picture i, from 0 to 42, and the picture handler stores the entry's index directly
  // as ImageIndex. Sorting the list or putting an entry in front would therefore store the wrong
  // picture.
  for (int i = 0; i <= 42; ++i) fldPPImage->addItem(host.PageImages.value(i), QString::number(i), i);
  fldPPImage->setMaxVisibleItems(12);
  fldPPWindow = List("fldPPWindow", contents);
  fldPPAlt = Edit("fldPPAlt", contents);
  fldPPFrame = Edit("fldPPFrame", contents);
  form->addRow(GetUIText(QStringLiteral("IDS_CUSTOM_IMAGE")) + QLatin1Char(':'), fldPPImage);
  xbxHeadingIsEditable = new QCheckBox(QStringLiteral("This Heading is Editable"), contents);
  xbxHeadingIsEditable->setObjectName(QStringLiteral("xbxHeadingIsEditable"));
  form->addRow(QString(), xbxHeadingIsEditable);
  form->addRow(GetUIText(QStringLiteral("IDS_WINDOW")) + QLatin1Char(':'), fldPPWindow);
  form->addRow(GetUIText(QStringLiteral("IDS_ALT_URL")) + QLatin1Char(':'), fldPPAlt);
  form->addRow(GetUIText(QStringLiteral("IDS_FRAME")) + QLatin1Char(':'), fldPPFrame);
  layout->addWidget(contents);

  grpPPBackColor = CheckGroup("grpPPBackColor", QStringLiteral("Override Project Background Color"), panel);
  auto* colourRow = new QFormLayout(grpPPBackColor);
  cobPPColor = Button("cobPPColor", QString(), grpPPBackColor);
  cobPPColor->setFixedWidth(80);
  colourRow->addRow(GetUIText(QStringLiteral("IDS_BACK_COLOR")) + QLatin1Char(':'), cobPPColor);
  layout->addWidget(grpPPBackColor);

  grpPPBackImage = CheckGroup("grpPPBackImage", QStringLiteral("Override Project Background Image"), panel);
  auto* imageRow = new QHBoxLayout(grpPPBackImage);
  fldPPBackImage = Edit("fldPPBackImage", grpPPBackImage);
  // The name comes from the button, which first makes sure that the file is in the shared folder.
  // Typing would bypass that, and so the field has no edit handler either.
  fldPPBackImage->setReadOnly(true);
  btnPPBackImage = Button("btnPPBackImage", QStringLiteral("..."), grpPPBackImage);
  btnPPBackImage->setFixedWidth(30);
  imageRow->addWidget(fldPPBackImage);
  imageRow->addWidget(btnPPBackImage);
  layout->addWidget(grpPPBackImage);

  grpPPExternal = CheckGroup("grpPPExternal", QStringLiteral("This is an External File"), panel);
  auto* externalRow = new QHBoxLayout(grpPPExternal);
  // Unlike the background image, this name may also be typed, so both the field and the button
  // have a handler that stores it.
  fldPPExternalFile = Edit("fldPPExternalFile", grpPPExternal);
  btnPPExternalFile = Button("btnPPExternalFile", QStringLiteral("..."), grpPPExternal);
  btnPPExternalFile->setFixedWidth(30);
  externalRow->addWidget(fldPPExternalFile);
  externalRow->addWidget(btnPPExternalFile);
  layout->addWidget(grpPPExternal);
  layout->addStretch();
  return panel;
}

// Like BuildHtmlHelp, this has to run before ConnectOutputs and LoadWinHelp. Both tabs name their
// contents group "grpContents", so a search by that name is unambiguous only when it starts at the
// tab's panel.
QWidget* TfrmMainProps::BuildWinHelp() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("pnlWinHelp"));
  auto* layout = new QVBoxLayout(panel);
  auto* contents = new QGroupBox(GetUIText(QStringLiteral("IDS_CONTENTS")), panel);
  contents->setObjectName(QStringLiteral("grpContents"));
  auto* form = new QFormLayout(contents);
  auto* helpFileRow = new QHBoxLayout;
  // Typed or picked: the help file the contents entry opens, by its name.
  fldPP32HelpFile = Edit("fldPP32HelpFile", contents);
  btnPP32HelpFile = Button("btnPP32HelpFile", QStringLiteral("..."), contents);
  btnPP32HelpFile->setFixedWidth(30);
  helpFileRow->addWidget(fldPP32HelpFile);
  helpFileRow->addWidget(btnPP32HelpFile);
  form->addRow(AsFieldLabel(GetUIText(QStringLiteral("IDS_HELP_FILE"))), helpFileRow);
  fldPP32Window = List("fldPP32Window", contents);
  form->addRow(GetUIText(QStringLiteral("IDS_WINDOW")) + QLatin1Char(':'), fldPP32Window);
  fldPP32Macro = Edit("fldPP32Macro", contents);
  form->addRow(GetUIText(QStringLiteral("IDS_MACRO")) + QLatin1Char(':'), fldPP32Macro);
  layout->addWidget(contents);

  auto* footnotes = new QGroupBox(GetUIText(QStringLiteral("IDS_FOOTNOTES")), panel);
  footnotes->setObjectName(QStringLiteral("grpFootnotes"));
  auto* notes = new QFormLayout(footnotes);
  // The two browse fields belong to columns of the page row, while the other footnote fields below
  // belong to items of the page store. ConnectOutputs therefore connects them separately.
  fldPPBrowseName = Edit("fldPPBrowseName", footnotes);
  fldPPBrowseID = Edit("fldPPBrowseID", footnotes);
  fldPPAFootnote = Edit("fldPPAFootnote", footnotes);
  fldPPBFootnote = Edit("fldPPBFootnote", footnotes);
  fldPPTopicMacro = Edit("fldPPTopicMacro", footnotes);
  fldPPCustomChar = Edit("fldPPCustomChar", footnotes);
  fldPPCustomChar->setFixedWidth(22);
  fldPPCustomText = Edit("fldPPCustomText", footnotes);
  const QString footnote = GetUIText(QStringLiteral("IDS_FOOTNOTE"));
  notes->addRow(AsFieldLabel(GetUIText(QStringLiteral("IDS_BROWSE_NAME"))), fldPPBrowseName);
  notes->addRow(AsFieldLabel(GetUIText(QStringLiteral("IDS_BROWSE_ID"))), fldPPBrowseID);
  notes->addRow(QStringLiteral("A ") + footnote + QLatin1Char(':'), fldPPAFootnote);
  notes->addRow(QStringLiteral("B ") + footnote + QLatin1Char(':'), fldPPBFootnote);
  notes->addRow(AsFieldLabel(GetUIText(QStringLiteral("IDS_TOPIC_MACRO"))), fldPPTopicMacro);
  // Character and text share a form row but are stored as two separate items.
  auto* customRow = new QHBoxLayout;
  customRow->addWidget(fldPPCustomChar);
  customRow->addWidget(fldPPCustomText);
  notes->addRow(AsFieldLabel(GetUIText(QStringLiteral("IDS_CUSTOM_FOOTNOTE"))), customRow);
  layout->addWidget(footnotes);
  layout->addStretch();
  return panel;
}

// Call this once, after both Build methods: the table below copies the field pointers at once, and
// a second call would make each edit store twice. The signals used here come from the user's
// actions, not from setText, setCurrentIndex or setChecked. Code that changes a field itself must
// therefore also store the value, as the button handlers do.
void TfrmMainProps::ConnectOutputs() {
  // Typed text goes to its item at once; loads set the text without textEdited.
  const std::pair<QLineEdit*, int> items[] = {
      {fldPPAlt, PageProp::HtmlHelpAlternativeUrl}, {fldPPFrame, PageProp::HtmlHelpFrame},
      {fldPP32Macro, PageProp::WinHelpMacro},       {fldPPAFootnote, PageProp::WinHelpAFootnote},
      {fldPPBFootnote, PageProp::WinHelpBFootnote}, {fldPPTopicMacro, PageProp::WinHelpEntryMacro},
      {fldPPCustomChar, PageProp::WinHelpCustomFootnoteChar},
      {fldPPCustomText, PageProp::WinHelpCustomFootnoteText}};
  // The lambda copies the item number because the table is gone by the time the user types.
  for (auto [field, item] : items) {
    connect(field, &QLineEdit::textEdited, this, [this, item](const QString& text) {
      if (!FLoading) StoreItem(item, text);
    });
  }
  // The stored name is trimmed while the field keeps what was typed, so a space in the middle of
  // typing is not taken away under the cursor.
  connect(fldPP32HelpFile, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!FLoading) StoreItem(PageProp::WinHelpHelpFile, text.trimmed());
  });
  connect(fldPPExternalFile, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!FLoading) StoreItem(PageProp::ExternalFile, text.trimmed());
  });
  // The entry's text is stored, not its index, so a changed order of the window list does not
  // alter the meaning. LoadHtmlHelp finds the entry again by that text.
  connect(fldPPWindow, &QComboBox::activated, this, [this] {
    if (!FLoading) StoreItem(PageProp::HtmlHelpWindow, fldPPWindow->currentText());
  });
  connect(fldPP32Window, &QComboBox::activated, this, [this] {
    if (!FLoading) StoreItem(PageProp::WinHelpWindow, fldPP32Window->currentText());
  });
  // These values go to the page row, which only a topic may write here. Capturing the bare column
  // pointer works because string literals live as long as the program.
  for (auto [field, column] : {std::pair{fldPPBrowseName, "BrowseName"}, std::pair{fldPPBrowseID, "BrowseID"}}) {
    connect(field, &QLineEdit::textEdited, this, [this, column](const QString& text) {
      if (!FLoading && IsTopic()) WriteRow(QString::fromLatin1(column), text);
    });
  }
  connect(fldPPImage, &QComboBox::activated, this, [this](int index) {
    if (FLoading || !IsTopic()) return;
    // The tree nodes follow only when the row was written, so they do not show a picture the row
    // lacks.
    if (WriteRow(QStringLiteral("ImageIndex"), index) && host.UpdatePageNodes)
      host.UpdatePageNodes([index](TDBVTData& d) { d.ImageIndex = index; });
  });
  connect(xbxHeadingIsEditable, &QCheckBox::clicked, this, [this](bool checked) {
    if (FLoading || !IsTopic()) return;
    // The flag is kept as an item, while the picture that goes with it is in the page row; both
    // have to change together.
    StoreItem(PageProp::EditableHeading, YesNo(checked));
    // Ticking selects picture 21 and unticking picture 1, whatever picture was chosen before.
    const int image = checked ? 21 : 1;
    if (WriteRow(QStringLiteral("ImageIndex"), image) && host.UpdatePageNodes)
      host.UpdatePageNodes([image, checked](TDBVTData& d) {
        d.ImageIndex = image;
        d.EditableHeading = checked;
      });
    // This runs whatever WriteRow returned, because the item itself has been stored by then.
    if (host.HeadingEditableChanged) host.HeadingEditableChanged(checked);
  });
  connect(grpPPBackColor, &QGroupBox::clicked, this, [this](bool checked) {
    if (FLoading) return;
    // Store first, then notify: a listener that reads the property back has to find the new value.
    // The same order holds for the colour and the background image below.
    StoreItem(PageProp::OverrideBackColor, YesNo(checked));
    if (host.PageBackColourChanged) host.PageBackColourChanged();
  });
  connect(cobPPColor, &QPushButton::clicked, this, [this] {
    TDialogRequest request;
    request.kind = TDialogKind::Color;
    request.formName = QStringLiteral("cobPPColor");
    // The dialog exchanges colours as "#rrggbb" text, carried in the path field of the request. An
    // item without a number opens it on white.
    request.initialPath = FromStored(dm.GetPageProperty(PageProp::BackColor)).name();
    request.owner = host.owner;
    const TDialogAnswer answer = RunDialog(request);
    // Cancelling, or an answer that Qt cannot read as a colour, leaves sample and store unchanged.
    if (answer.result != mrOk || !QColor(answer.text).isValid()) return;
    ShowColour(cobPPColor, QColor(answer.text));
    // The store takes the packed number, not the dialog's text: "#ff0000" is saved as "255".
    StoreItem(PageProp::BackColor, ToStored(QColor(answer.text)));
    if (host.PageBackColourChanged) host.PageBackColourChanged();
  });
  connect(grpPPBackImage, &QGroupBox::clicked, this, [this](bool checked) {
    if (!FLoading) StoreItem(PageProp::OverrideBackImage, YesNo(checked));
  });
  connect(btnPPBackImage, &QPushButton::clicked, this, [this] {
    const QString chosen =
        ChooseFile(QStringLiteral("Images|*.jpg;*.jpeg;*.gif;*.png;*.bmp|All Files|*.*"),
                   GetUIText(QStringLiteral("IDS_SELECT_BACKGROUND_IMAGE")), plIni.DirSharedImages, QStringLiteral("odImg"));
    if (chosen.isEmpty()) return;
    // The picture joins the shared images folder under its own name; a file
    // of that name already there is used, never overwritten.
    const QString name = QFileInfo(chosen).fileName();
    const QString target = QDir(plIni.DirSharedImages).filePath(name);
    // The copy is tried only when the target is missing, so choosing a picture that is already in
    // the shared folder copies nothing. If the copy fails, the handler leaves before the field or
    // the store changes, and the page keeps its earlier image.
    if (!QFileInfo::exists(target) && !QFile::copy(chosen, target)) {
      ShowMessageBox(GetUIText(QStringLiteral("IDS_WARNING")),
                     QStringLiteral("The picture could not be copied to %1.").arg(QDir::toNativeSeparators(target)),
                     MB_OK | MB_ICONWARNING, host.owner);
      return;
    }
    fldPPBackImage->setText(name);
    // setText raises no textEdited, so the name has to be stored explicitly. Only the bare file
    // name is kept, to be looked up in the shared folder.
    StoreItem(PageProp::BackImage, name);
    if (host.PageBackImageChosen) host.PageBackImageChosen();
  });
  connect(grpPPExternal, &QGroupBox::clicked, this, [this](bool checked) {
    if (FLoading || !IsTopic()) return;
    // The flag is held twice, as an item and as the row's ExternalOnly column, and both are
    // written here to keep them equal.
    StoreItem(PageProp::IsExternalFile, YesNo(checked));
    WriteRow(QStringLiteral("ExternalOnly"), checked);
  });
  connect(btnPPExternalFile, &QPushButton::clicked, this, [this] {
    // The stored name is relative to the HTML Help folder when the file lies under it, so the search starts there.
    const QString chosen = ChooseFile(QStringLiteral("All Files|*.*"), GetUIText(QStringLiteral("IDS_SELECT_EXTERNAL_FILE")),
                                      plIni.DirHtmlHelp);
    if (chosen.isEmpty()) return;
    QString path = chosen;
    // cleanPath removes a trailing slash, so exactly one can be added for the comparison.
    const QString folder = QDir::cleanPath(plIni.DirHtmlHelp);
    // The added slash keeps sibling folders apart: with "C:/Help", the file "C:/Help/a/b.htm"
    // becomes "a/b.htm", while "C:/Help2/b.htm" stays absolute. The empty test is needed because a
    // lone "/" would match any path that starts at the root.
    if (!folder.isEmpty() && QDir::cleanPath(path).startsWith(folder + QLatin1Char('/')))
      path = QDir(folder).relativeFilePath(path);
    fldPPExternalFile->setText(path);
    StoreItem(PageProp::ExternalFile, path.trimmed());
  });
  connect(btnPP32HelpFile, &QPushButton::clicked, this, [this] {
    const QString chosen = ChooseFile(QStringLiteral("WinHelp Files|*.hlp"), GetUIText(QStringLiteral("IDS_SELECT_WINHELP_FILE")));
    if (chosen.isEmpty()) return;
    // The contents file is read where the help files are installed, not
    // on this machine: the entry names the file, not the folder it was picked from.
    const QString name = QFileInfo(chosen).fileName();
    fldPP32HelpFile->setText(name);
    StoreItem(PageProp::WinHelpHelpFile, name);
  });
}

// Refreshes only the override tick and the colour sample from the store and leaves the other
// fields alone, so a change made elsewhere can be shown without loading the whole tab.
void TfrmMainProps::ShowPageBackColour() {
  // The earlier flag is remembered and put back instead of being set to false, so a call made
  // during a load does not end that load's protection.
  const bool loading = std::exchange(FLoading, true);
  grpPPBackColor->setChecked(dm.GetPageProperty(PageProp::OverrideBackColor) == QLatin1String("Yes"));
  ShowColour(cobPPColor, FromStored(dm.GetPageProperty(PageProp::BackColor)));
  FLoading = loading;
}

// For anything but a topic the fields keep their present contents. The window list has to be
// filled before this call, since the stored name is looked up among its entries.
void TfrmMainProps::LoadHtmlHelp(bool topic) {
  if (!topic) return;
  // Older versions could leave a time of day ("10:42:17 PM") in the window and
  // alternative-URL items; such a value names neither, so it is emptied and stored.
  const auto holdsTimeOfDay = [](const QString& value) {
    return value.contains(QLatin1Char(':')) &&
           (value.contains(QLatin1String(" PM")) || value.contains(QLatin1String(" AM")));
  };
  QString window = dm.GetPageProperty(PageProp::HtmlHelpWindow);
  if (holdsTimeOfDay(window)) {
    window.clear();
    StoreItem(PageProp::HtmlHelpWindow, window);
  }
  // A name that is not in the list gives -1, which leaves the box without a choice; the stored
  // item is not changed by that.
  fldPPWindow->setCurrentIndex(fldPPWindow->findText(window));
  // Trimming affects what is tested and shown. The store is rewritten only when the value is a
  // time of day.
  QString alternative = dm.GetPageProperty(PageProp::HtmlHelpAlternativeUrl).trimmed();
  if (holdsTimeOfDay(alternative)) {
    alternative.clear();
    StoreItem(PageProp::HtmlHelpAlternativeUrl, alternative);
  }
  fldPPAlt->setText(alternative);
  fldPPFrame->setText(dm.GetPageProperty(PageProp::HtmlHelpFrame));
  // setChecked does not emit clicked, so showing the stored state does not write it back.
  grpPPBackColor->setChecked(dm.GetPageProperty(PageProp::OverrideBackColor) == QLatin1String("Yes"));
  ShowColour(cobPPColor, FromStored(dm.GetPageProperty(PageProp::BackColor)));
  grpPPBackImage->setChecked(dm.GetPageProperty(PageProp::OverrideBackImage) == QLatin1String("Yes"));
  fldPPBackImage->setText(dm.GetPageProperty(PageProp::BackImage).trimmed());
  grpPPExternal->setChecked(dm.GetPageProperty(PageProp::IsExternalFile) == QLatin1String("Yes"));
  fldPPExternalFile->setText(dm.GetPageProperty(PageProp::ExternalFile).trimmed());
}

// The order matters: the macro is examined before the footnotes are read, so that after a repair
// those fields show the emptied items. As in LoadHtmlHelp, the window list has to be filled
// already.
void TfrmMainProps::LoadWinHelp(bool topic) {
  if (!topic) return;
  // An unset item is stored as one space, which would sit before what is typed.
  fldPP32HelpFile->setText(dm.GetPageProperty(PageProp::WinHelpHelpFile).trimmed());
  fldPP32Window->setCurrentIndex(fldPP32Window->findText(dm.GetPageProperty(PageProp::WinHelpWindow)));
  fldPP32Macro->setText(dm.GetPageProperty(PageProp::WinHelpMacro));
  // Surrounding blanks are ignored, so " Yes " counts as damaged too, but a real macro that merely
  // contains the word does not.
  if (fldPP32Macro->text().trimmed() == QLatin1String("Yes")) {
    MainLog().LogMessage(QStringLiteral("Corrupt WinHelp Property = Yes"));
    // The loop relies on the item numbers from the A footnote to the macro being consecutive. An
    // item inserted between them would be emptied as well.
    for (int item = PageProp::WinHelpAFootnote; item <= PageProp::WinHelpMacro; ++item)
      dm.SetPageProjectProperty(item, QString());
    // These two fields were filled before the damage was noticed, so they are cleared by hand; the
    // footnote fields are read only afterwards.
    fldPP32HelpFile->clear();
    fldPP32Macro->clear();
    // The items were emptied without any edit by the user, so the save has to be requested
    // explicitly.
    if (host.ForcePagePropertiesToBeSaved) host.ForcePagePropertiesToBeSaved();
  }
  // From here on the items are shown as stored, without trimming, because blanks may belong to a
  // footnote.
  fldPPAFootnote->setText(dm.GetPageProperty(PageProp::WinHelpAFootnote));
  fldPPBFootnote->setText(dm.GetPageProperty(PageProp::WinHelpBFootnote));
  fldPPTopicMacro->setText(dm.GetPageProperty(PageProp::WinHelpEntryMacro));
  fldPPCustomChar->setText(dm.GetPageProperty(PageProp::WinHelpCustomFootnoteChar));
  fldPPCustomText->setText(dm.GetPageProperty(PageProp::WinHelpCustomFootnoteText));
}

}  // namespace zeruzi
