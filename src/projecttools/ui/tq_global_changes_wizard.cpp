// tq_global_changes_wizard.cpp
#include "projecttools/ui/tq_global_changes_wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "app/plini.h"
#include "pages/page_documents.h"
#include "platform/richview/actions/rvattributes.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/view/rvwidget.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "projecttools/ui/dialog_text.h"
#include "platform/db/dataset.h"
#include "platform/ui/modal.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds and drives a wizard dialog that collects one project-wide change: a new font, a find and
// replace of text or paragraph formats, added formatted text, text turned into a variable, or a
// Unicode conversion. PresetFromProject reads styles and variables from the database, passes them
// with the remembered settings to Preset, then loads the last snippet. The radio buttons of step 1
// decide which page btnNextClick opens, and each page is checked before the dialog is accepted.
// Settings then turns the widgets back into one settings record. Nothing here changes a page of
// the project; the dialog just gathers the choices.
QGroupBox* CheckGroup(QWidget* parent, const char* name, const QString& title, QWidget* content) {
  auto* group = Named(new QGroupBox(title, parent), name);
  group->setCheckable(true);
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(content);
  return group;
}

// The box is editable, so its text can be anything the user types, not just a listed size. Readers
// of it go through WholeNumber, which turns unusable text into -1.
QComboBox* SizeBox(QWidget* parent, const char* name) {
  auto* box = Named(new QComboBox(parent), name);
  box->setEditable(true);
  for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) box->addItem(QString::number(size));
  return box;
}

// A QSpinBox starts with the range 0 to 99 and setValue clamps to the range, so without this wider
// one a stored indent of 150 would come back as 99 and -20 as 0. Values beyond 2000 either way are
// still clamped.
QSpinBox* Spin(QWidget* parent, const char* name) {
  auto* spin = Named(new QSpinBox(parent), name);
  spin->setRange(-2000, 2000);
  return spin;
}

// The item order carries meaning: the indexes 0 to 3 stand for left, center, right and justify.
// Preset and Settings convert them with AlignmentToWizard and AlignmentFromWizard, and cmbPSelect
// uses a style's number directly as the index, so items must not be reordered or inserted here
// alone.
QComboBox* AlignmentBox(QWidget* parent, const char* name) {
  auto* box = Named(new QComboBox(parent), name);
  box->addItems({Text("IDS_LEFT", "Left"), Text("IDS_CENTER", "Center"), Text("IDS_RIGHT", "Right"),
                 Text("IDS_JUSTIFY", "Justify")});
  return box;
}

// Here too the position is the value: Settings passes the index to LineSpacingFromItem and Preset
// gets it from LineSpacingItem. A new spacing needs a matching change in both of those.
QComboBox* LineSpacingBox(QWidget* parent, const char* name) {
  auto* box = Named(new QComboBox(parent), name);
  box->addItems({Text("IDS_SINGLE", "Single"), Text("IDS_ONEANDHALF_LINES", "1.5 Lines"), Text("IDS_DOUBLE", "Double")});
  return box;
}

QPushButton* Toggle(QWidget* parent, const char* name, const QString& caption) {
  auto* button = Named(new QPushButton(caption, parent), name);
  button->setCheckable(true);
  button->setFixedWidth(36);
  return button;
}

// Adding a widget to the layout moves it under the new row widget, whatever parent it was created
// with. The row therefore owns its contents, and disabling the group around the row disables them
// as well.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  layout->addStretch();
  return row;
}

// A whole number, or -1.
int WholeNumber(const QString& text) {
  // Zero and negative numbers count as unusable along with text that does not parse. For example "
  // 12 " gives 12, while "0", "-3", "12pt" and an empty text all give -1, so callers can test for
  // a result above zero.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok && value > 0 ? value : -1;
}

}  // namespace

// The number holds red in its lowest byte, then green, then blue, the reverse of the order in
// #RRGGBB. So 0x0080FF has r = FF, g = 80, b = 00 and becomes "#FF8000". Each part is padded to
// two digits, since ColourFromText insists on six. No colour, or a negative number, gives an empty
// text.
QString ColourText(int colour) {
  if (colour == kNoColour || colour < 0) return {};
  const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  return QStringLiteral("#%1%2%3").arg(r, 2, 16, QChar(u'0')).arg(g, 2, 16, QChar(u'0')).arg(b, 2, 16, QChar(u'0')).toUpper();
}

// The inverse of ColourText: red and blue change places and green stays in the middle byte.
// "#FF8000" parses to 0xFF8000 and comes back as 0x0080FF. The leading # is optional. Short forms
// such as "#FFF", names such as "red" and an empty text give kNoColour, so an empty box and no
// colour translate into each other.
int ColourFromText(const QString& text) {
  QString t = text.trimmed();
  if (t.startsWith(u'#')) t.remove(0, 1);
  bool ok = false;
  const int rgb = t.toInt(&ok, 16);
  if (!ok || t.size() != 6) return kNoColour;
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Builds all pages up front and stacks them in pc, so moving between steps just switches the
// visible page and what was entered on the others is kept. The widgets get their remembered values
// later from Preset.
TfrmFormatGlobalChanges::TfrmFormatGlobalChanges(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFormatGlobalChanges"));
  // The same text serves as a menu caption, where & marks the shortcut letter; a window title
  // would show it as a plain character.
  setWindowTitle(Text("IDS_GLOBAL_CHANGES", "Global Changes").remove(u'&'));
  labTitle = Named(new QLabel(Text("IDS_GC_SPECIFY_THE_CHANGE", "1. Specify the Change you wish to make"), this), "labTitle");
  QFont bold = labTitle->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  labTitle->setFont(bold);
  pc = Named(new QStackedWidget(this), "pc");

  // Step 1.
  tsStep1 = Named(new QWidget(pc), "tsStep1");
  auto* grpTop = Named(new QGroupBox(tsStep1), "grpTop");
  auto* topLayout = new QVBoxLayout(grpTop);
  xbxConvertProjectToUnicode = Named(new QRadioButton(Text("IDS_GC_CONVERT_PROJECT_TO_UNICODE", "Convert the whole Project to Unicode"), grpTop), "xbxConvertProjectToUnicode");
  xbxConvertTranslationToUnicode = Named(new QRadioButton(Text("IDS_GC_CONVERT_TRANSLATION_TO_UNICODE", "Convert the current Translation to Unicode"), grpTop), "xbxConvertTranslationToUnicode");
  xbxChangeFontsTo = Named(new QRadioButton(Text("IDS_GC_CHANGE_ALL_FONTS_TO", "Change all Fonts to..."), grpTop), "xbxChangeFontsTo");
  xbxFindFont = Named(new QRadioButton(Text("IDS_GC_FIND_TEXTSTYLE", "Find a specific text format and replace with..."), grpTop), "xbxFindFont");
  xbxFindPara = Named(new QRadioButton(Text("IDS_GC_FIND_PARASTYLE", "Find a specific paragraph format and replace with..."), grpTop), "xbxFindPara");
  xbxAdd = Named(new QRadioButton(Text("IDS_GC_ADD_TEXT", "Add formatted text to..."), grpTop), "xbxAdd");
  xbxDelete = Named(new QRadioButton(Text("IDS_GC_DELETE_TEXT", "Delete all text from..."), grpTop), "xbxDelete");
  xbxVariable = Named(new QRadioButton(Text("IDS_FIND_REPLACE_TEXT_VARIABLE", "Find text and Replace it with a Variable..."), grpTop), "xbxVariable");
  // The buttons share the parent grpTop, which is what makes them exclude each other. Choosing
  // another one fires toggled twice, once for the button going off and once for the one going on;
  // ChangeChosen works from the present state, so the extra call does no harm. No button is
  // checked during construction, so ChangeChosen is not called from here before btnNext exists.
  for (QRadioButton* b : {xbxConvertProjectToUnicode, xbxConvertTranslationToUnicode, xbxChangeFontsTo, xbxFindFont,
                          xbxFindPara, xbxAdd, xbxDelete, xbxVariable}) {
    topLayout->addWidget(b);
    connect(b, &QRadioButton::toggled, this, [this] { ChangeChosen(); });
  }
  // Never shown, never run: converting every page unseen, and deleting all text.
  xbxConvertProjectToUnicode->hide();
  xbxDelete->hide();
  auto* grpBackup = Named(new QGroupBox(Text("IDS_GC_BACKUP_OPTIONS", "Backup Options"), tsStep1), "grpBackup");
  auto* backupLayout = new QVBoxLayout(grpBackup);
  xbxBackup = Named(new QCheckBox(Text("IDS_AUTO_BACKUP_PROJECT_FIRST", "Automatically Backup my Project first."), grpBackup), "xbxBackup");
  xbxRestorePoints = Named(new QCheckBox(Text("IDS_AUTO_CREATE_RESTORE_POINTS", "Automatically create Restore Points for every Page."), grpBackup), "xbxRestorePoints");
  backupLayout->addWidget(xbxBackup);
  backupLayout->addWidget(xbxRestorePoints);
  auto* step1 = new QVBoxLayout(tsStep1);
  step1->addWidget(grpTop);
  step1->addWidget(grpBackup);
  step1->addStretch();
  pc->addWidget(tsStep1);

  // Change all fonts.
  tsChangeAllFontsTo = Named(new QWidget(pc), "tsChangeAllFontsTo");
  auto* grpNewFont = Named(new QGroupBox(Text("IDS_GC_CHOOSE_NEW_FONT", "Choose the New Font"), tsChangeAllFontsTo), "grpNewFont");
  cmbChangeAllToNewFontname = Named(new QFontComboBox(grpNewFont), "cmbChangeAllToNewFontname");
  // A font combo box starts on a font of its own accord. Clearing it leaves the text empty, so
  // btnNextClick can tell that nobody has chosen yet and no font is applied to the project by
  // accident.
  cmbChangeAllToNewFontname->setCurrentIndex(-1);
  auto* fontForm = new QFormLayout(grpNewFont);
  fontForm->addRow(Named(new QLabel(Text("IDS_FONT", "Font") + u':', grpNewFont), "labFontS"), cmbChangeAllToNewFontname);
  fontForm->addRow(Named(new QLabel(Text("IDS_FONT_NOTE", "(All fonts will be changed to the above font)"), grpNewFont), "labFontNote"));
  auto* fontsLayout = new QVBoxLayout(tsChangeAllFontsTo);
  fontsLayout->addWidget(grpNewFont);
  fontsLayout->addStretch();
  pc->addWidget(tsChangeAllFontsTo);

  // Find a text format.
  tsFindText = Named(new QWidget(pc), "tsFindText");
  cmbFindFontname = Named(new QFontComboBox(tsFindText), "cmbFindFontname");
  cmbFindSize = SizeBox(tsFindText, "cmbFindSize");
  cobFindColor = Named(new QLineEdit(tsFindText), "cobFindColor");
  cobFindColor->setPlaceholderText(QStringLiteral("#RRGGBB"));
  btnFindBold = Toggle(tsFindText, "btnFindBold", QStringLiteral("B"));
  btnFindItalic = Toggle(tsFindText, "btnFindItalic", QStringLiteral("I"));
  btnFindUnderline = Toggle(tsFindText, "btnFindUnderline", QStringLiteral("U"));
  // CheckGroup moves the input into a checkable group box, and Qt disables the contents of such a
  // box while it is unchecked. The tick is therefore the switch for the criterion, while the value
  // inside is kept for when it is ticked again.
  grpFindFont = CheckGroup(tsFindText, "grpFindFont", Text("IDS_GC_LOOK_FOR_FONT", "Look for this Font Name"), cmbFindFontname);
  grpFindSize = CheckGroup(tsFindText, "grpFindSize", Text("IDS_GC_LOOK_FOR_FONT_SIZE", "Look for this Font Size"), cmbFindSize);
  grpFindColor = CheckGroup(tsFindText, "grpFindColor", Text("IDS_GC_LOOK_FOR_FONT_COLOR", "Look for this Font Color"), cobFindColor);
  grpFindOptions = CheckGroup(tsFindText, "grpFindOptions", Text("IDS_GC_LOOK_FOR_FONT_STYLE", "Look for text with these formatting options"),
                              Row(tsFindText, {btnFindBold, btnFindItalic, btnFindUnderline}));
  cmbReplaceFontname = Named(new QFontComboBox(tsFindText), "cmbReplaceFontname");
  cmbReplaceSize = SizeBox(tsFindText, "cmbReplaceSize");
  cobReplaceColor = Named(new QLineEdit(tsFindText), "cobReplaceColor");
  cobReplaceColor->setPlaceholderText(QStringLiteral("#RRGGBB"));
  btnReplaceBold = Toggle(tsFindText, "btnReplaceBold", QStringLiteral("B"));
  btnReplaceItalic = Toggle(tsFindText, "btnReplaceItalic", QStringLiteral("I"));
  btnReplaceUnderline = Toggle(tsFindText, "btnReplaceUnderline", QStringLiteral("U"));
  grpReplaceFont = CheckGroup(tsFindText, "grpReplaceFont", Text("IDS_GC_REPLACE_FONT", "Replace with this Font Name"), cmbReplaceFontname);
  grpReplaceSize = CheckGroup(tsFindText, "grpReplaceSize", Text("IDS_GC_REPLACE_FONT_SIZE", "Replace with this Font Size"), cmbReplaceSize);
  grpReplaceColor = CheckGroup(tsFindText, "grpReplaceColor", Text("IDS_GC_REPLACE_FONT_COLOR", "Replace with this Font Color"), cobReplaceColor);
  grpReplaceOptions = CheckGroup(tsFindText, "grpReplaceOptions", Text("IDS_GC_REPLACE_FONT_STYLE", "Replace with these formatting options"),
                                 Row(tsFindText, {btnReplaceBold, btnReplaceItalic, btnReplaceUnderline}));
  xbxFindTextNonscroll = Named(new QCheckBox(Text("IDS_GC_SEARCH_NONSCROLL", "Search in the Header section above the Help Text"), tsFindText), "xbxFindTextNonscroll");
  xbxFindTextScroll = Named(new QCheckBox(Text("IDS_GC_SEARCH_SCROLL", "Search in the main Help Text"), tsFindText), "xbxFindTextScroll");
  cmbS = Named(new QComboBox(tsFindText), "cmbS");
  // The activated signal comes from the user's choice and not from changes made in code, so
  // filling the list and resetting its index in Preset does not overwrite the Replace side with a
  // style.
  connect(cmbS, &QComboBox::activated, this, [this] { cmbSSelect(); });
  {
    auto* grid = new QGridLayout(tsFindText);
    grid->addWidget(new QLabel(Text("IDS_FIND", "Find...").remove(u'&'), tsFindText), 0, 0);
    grid->addWidget(new QLabel(Text("IDS_REPLACE", "Replace..."), tsFindText), 0, 1);
    QGroupBox* const finds[] = {grpFindFont, grpFindSize, grpFindColor, grpFindOptions};
    QGroupBox* const replaces[] = {grpReplaceFont, grpReplaceSize, grpReplaceColor, grpReplaceOptions};
    // The two arrays run in parallel, so each Find group sits beside the Replace group for the
    // same property. For i = 2 both colour groups land in row 3, columns 0 and 1. Row 0 holds the
    // headings, hence 1 + i.
    for (int i = 0; i < 4; ++i) {
      grid->addWidget(finds[i], 1 + i, 0);
      grid->addWidget(replaces[i], 1 + i, 1);
    }
    grid->addWidget(xbxFindTextNonscroll, 5, 0);
    grid->addWidget(Row(tsFindText, {new QLabel(Text("IDS_GC_SELECT_STYLE", "Or select a Style name:"), tsFindText), cmbS}), 5, 1);
    grid->addWidget(xbxFindTextScroll, 6, 0);
  }
  pc->addWidget(tsFindText);

  // Find a paragraph format.
  tsFindPara = Named(new QWidget(pc), "tsFindPara");
  cmbFindAlignment = AlignmentBox(tsFindPara, "cmbFindAlignment");
  btnIndentLeft = Spin(tsFindPara, "btnIndentLeft");
  btnIndentRight = Spin(tsFindPara, "btnIndentRight");
  btnFirstIndent = Spin(tsFindPara, "btnFirstIndent");
  cobBackColor = Named(new QLineEdit(tsFindPara), "cobBackColor");
  cobBackColor->setPlaceholderText(QStringLiteral("#RRGGBB"));
  fldSpacingBefore = Spin(tsFindPara, "fldSpacingBefore");
  fldSpaceAfter = Spin(tsFindPara, "fldSpaceAfter");
  cmbLineSpacing = LineSpacingBox(tsFindPara, "cmbLineSpacing");
  cmbReplaceAlignment = AlignmentBox(tsFindPara, "cmbReplaceAlignment");
  btnReIndentLeft = Spin(tsFindPara, "btnReIndentLeft");
  btnReIndentRight = Spin(tsFindPara, "btnReIndentRight");
  btnReFirstIndent = Spin(tsFindPara, "btnReFirstIndent");
  cobReBackColor = Named(new QLineEdit(tsFindPara), "cobReBackColor");
  cobReBackColor->setPlaceholderText(QStringLiteral("#RRGGBB"));
  fldReSpacingBefore = Spin(tsFindPara, "fldReSpacingBefore");
  fldReSpaceAfter = Spin(tsFindPara, "fldReSpaceAfter");
  cmbReLineSpacing = LineSpacingBox(tsFindPara, "cmbReLineSpacing");
  // Called once for the Find side and once for the Replace side, so both show the same labels in
  // the same order. The form takes over the spin boxes, and CheckGroup then puts the whole form
  // inside its group box.
  auto indents = [this](QSpinBox* left, QSpinBox* right, QSpinBox* first) {
    auto* w = new QWidget(tsFindPara);
    auto* form = new QFormLayout(w);
    form->addRow(Text("IDS_LEFT", "Left") + u':', left);
    form->addRow(Text("IDS_RIGHT", "Right") + u':', right);
    form->addRow(Text("IDS_FIRST_LINE", "First Line:"), first);
    return w;
  };
  auto spacing = [this](QSpinBox* before, QSpinBox* after, QComboBox* lines) {
    auto* w = new QWidget(tsFindPara);
    auto* form = new QFormLayout(w);
    form->addRow(Text("IDS_BEFORE", "Before:"), before);
    form->addRow(Text("IDS_AFTER", "After:"), after);
    form->addRow(Text("IDS_LINE_SPACING", "Line Spacing:"), lines);
    return w;
  };
  grpFindAlignment = CheckGroup(tsFindPara, "grpFindAlignment", Text("IDS_GC_LOOK_FOR_ALIGNMENT", "Look for this Alignment"), cmbFindAlignment);
  grpFindIndents = CheckGroup(tsFindPara, "grpFindIndents", Text("IDS_GC_LOOK_FOR_INDENTS", "Look for Indents"), indents(btnIndentLeft, btnIndentRight, btnFirstIndent));
  grpFindBackColor = CheckGroup(tsFindPara, "grpFindBackColor", Text("IDS_GC_LOOK_FOR_BACK_COLOR", "Look for this Background Color"), cobBackColor);
  grpFindSpacing = CheckGroup(tsFindPara, "grpFindSpacing", Text("IDS_GC_LOOK_LINE_SPACING", "Look for Line Spacing"), spacing(fldSpacingBefore, fldSpaceAfter, cmbLineSpacing));
  grpReplaceAlignment = CheckGroup(tsFindPara, "grpReplaceAlignment", Text("IDS_GC_REPLACE_ALIGNMENT", "Replace with this Alignment"), cmbReplaceAlignment);
  grpReplaceIndents = CheckGroup(tsFindPara, "grpReplaceIndents", Text("IDS_GC_REPLACE_INDENTS", "Replace with these Indents"), indents(btnReIndentLeft, btnReIndentRight, btnReFirstIndent));
  grpReplaceBackColor = CheckGroup(tsFindPara, "grpReplaceBackColor", Text("IDS_GC_REPLACE_BACK_COLOR", "Replace with this Background Color"), cobReBackColor);
  grpReplaceSpacing = CheckGroup(tsFindPara, "grpReplaceSpacing", Text("IDS_GC_REPLACE_SPACING", "Replace with this Line Spacing"), spacing(fldReSpacingBefore, fldReSpaceAfter, cmbReLineSpacing));
  xbxFindParaNonscroll = Named(new QCheckBox(Text("IDS_GC_SEARCH_NONSCROLL", "Search in the Header section above the Help Text"), tsFindPara), "xbxFindParaNonscroll");
  xbxFindParaScroll = Named(new QCheckBox(Text("IDS_GC_SEARCH_SCROLL", "Search in the main Help Text"), tsFindPara), "xbxFindParaScroll");
  cmbP = Named(new QComboBox(tsFindPara), "cmbP");
  connect(cmbP, &QComboBox::activated, this, [this] { cmbPSelect(); });
  {
    auto* grid = new QGridLayout(tsFindPara);
    grid->addWidget(new QLabel(Text("IDS_FIND", "Find...").remove(u'&'), tsFindPara), 0, 0);
    grid->addWidget(new QLabel(Text("IDS_REPLACE", "Replace..."), tsFindPara), 0, 1);
    // As on the text page, the order of the two arrays must match, or a Find group would stand
    // beside the Replace group of another property.
    QGroupBox* const finds[] = {grpFindAlignment, grpFindIndents, grpFindBackColor, grpFindSpacing};
    QGroupBox* const replaces[] = {grpReplaceAlignment, grpReplaceIndents, grpReplaceBackColor, grpReplaceSpacing};
    for (int i = 0; i < 4; ++i) {
      grid->addWidget(finds[i], 1 + i, 0);
      grid->addWidget(replaces[i], 1 + i, 1);
    }
    grid->addWidget(xbxFindParaNonscroll, 5, 0);
    grid->addWidget(Row(tsFindPara, {new QLabel(Text("IDS_GC_SELECT_STYLE", "Or select a Style name:"), tsFindPara), cmbP}), 5, 1);
    grid->addWidget(xbxFindParaScroll, 6, 0);
  }
  pc->addWidget(tsFindPara);

  // Add formatted text: the snippet editor with its toolbar.
  tsAdd = Named(new QWidget(pc), "tsAdd");
  // The dialog owns the editor and rv is a widget that works on it by reference. The editor has to
  // exist before the widget is built and must still exist when the widget is destroyed; the
  // destructor takes care of the second half.
  rvSnippet = std::make_unique<rv::TRichViewEdit>();
  rvSnippet->Style()->TextStyles[0].StyleName = QStringLiteral("Normal");
  rvSnippet->Style()->TextStyles[0].FontName = QStringLiteral("Arial");
  rvSnippet->Style()->ParaStyles[0].StyleName = QStringLiteral("Left");
  rv = Named(new rv::TRichViewEditWidget(*rvSnippet, tsAdd), "rv");
  cmbFont = Named(new QFontComboBox(tsAdd), "cmbFont");
  cmbSizes = SizeBox(tsAdd, "cmbSizes");
  cmbSizes->setCurrentText(QStringLiteral("10"));
  btnBold = Toggle(tsAdd, "btnBold", QStringLiteral("B"));
  btnItalic = Toggle(tsAdd, "btnItalic", QStringLiteral("I"));
  btnUnderline = Toggle(tsAdd, "btnUnderline", QStringLiteral("U"));
  // Toggle makes buttons that stay pressed, which suits the find and replace page where the state
  // is the value. Here a click is an action on the selected text, so the buttons must not hold a
  // state of their own that could differ from the text under the selection.
  for (QPushButton* b : {btnBold, btnItalic, btnUnderline}) b->setCheckable(false);
  // Common path for the font, size and style controls. ValidProperties names the property being
  // changed, since the font passed in has just that one filled in and its other fields are
  // defaults. The focus then goes back to the editor, so that typing can go on after the toolbar
  // is used.
  auto apply = [this](rv::TRVFontInfoProperties which, const rv::TFontInfo& font) {
    rv::TRVTextAttributes attrs;
    attrs.ValidProperties = which;
    attrs.Font = font;
    rv::ApplyTextAttributes(*rvSnippet, attrs);
    rv->setFocus();
  };
  // This signal also fires when the font is changed from code, not just by the user, so setting
  // cmbFont in code would reformat the selection in the snippet.
  connect(cmbFont, &QFontComboBox::currentFontChanged, this, [apply](const QFont& f) {
    rv::TFontInfo font;
    font.FontName = f.family();
    apply(rv::rvfiFontName, font);
  });
  connect(cmbSizes, &QComboBox::activated, this, [this, apply] {
    // Text typed into the editable box may be no size at all. WholeNumber returns -1 for it and
    // the selection stays as it was.
    const int size = WholeNumber(cmbSizes->currentText());
    if (size <= 0) return;
    rv::TFontInfo font;
    font.Size = size;
    apply(rv::rvfiSize, font);
  });
  // Each style button turns its style on or off for the selection, as the
  // text at the selection has it now.
  auto toggle = [this, apply](rv::TRVFontInfoProperties which, quint8 bit) {
    // The direction is decided by the text and not by the button: if the selection reports bold,
    // the new style is 0 and bold goes off; otherwise the style is the bold bit and it goes on.
    // The property passed along tells which bit is meant, so a 0 here is not a request to clear
    // the other styles.
    const rv::TRVTextAttributes now = rv::GetSelectionTextAttributes(*rvSnippet);
    rv::TFontInfo font;
    font.Style = quint8((now.Font.Style & bit) ? 0 : bit);
    apply(which, font);
  };
  connect(btnBold, &QPushButton::clicked, this, [toggle] { toggle(rv::rvfiBold, rv::fsBold); });
  connect(btnItalic, &QPushButton::clicked, this, [toggle] { toggle(rv::rvfiItalic, rv::fsItalic); });
  connect(btnUnderline, &QPushButton::clicked, this, [toggle] { toggle(rv::rvfiUnderline, rv::fsUnderline); });
  btnImage = Named(new QPushButton(Text("IDS_IMAGE", "&Image"), tsAdd), "btnImage");
  // Inserting an image needs a function from outside the dialog. The button stays disabled until
  // SetImageInserter supplies one.
  btnImage->setEnabled(false);
  connect(btnImage, &QPushButton::clicked, this, [this] {
    if (FInsertImage) FInsertImage(*rv);
  });
  {
    auto* layout = new QVBoxLayout(tsAdd);
    layout->addWidget(Named(new QLabel(Text("IDS_GC_ADD_NOTES", "Add your Text and Images below, then click the [Next] button."), tsAdd), "labAddInfo"));
    layout->addWidget(Row(tsAdd, {cmbFont, cmbSizes, btnBold, btnItalic, btnUnderline, btnImage}));
    layout->addWidget(rv, 1);
  }
  pc->addWidget(tsAdd);

  tsAdd2 = Named(new QWidget(pc), "tsAdd2");
  {
    auto* where = Named(new QGroupBox(Text("IDS_GC_ADD_WHERE", "Where do you want to add the formatted text?"), tsAdd2), "grpWhere");
    xbxAddToNonscroll = Named(new QCheckBox(Text("IDS_GC_ADD_NONSCROLL", "Add to the Header section above the Help Text"), where), "xbxAddToNonscroll");
    xbxAddToScroll = Named(new QCheckBox(Text("IDS_GC_ADD_SCROLL", "Add to the main Help Text"), where), "xbxAddToScroll");
    auto* whereLayout = new QVBoxLayout(where);
    whereLayout->addWidget(xbxAddToNonscroll);
    whereLayout->addWidget(xbxAddToScroll);
    auto* how = Named(new QGroupBox(Text("IDS_GC_ADD_HOW", "How should it be added?"), tsAdd2), "grpHow");
    xbxAppendBeginningFirstPara = Named(new QRadioButton(Text("IDS_GC_APPEND_BEGINNING_FIRST_PARA", "Append to the Beginning of the First paragraph"), how), "xbxAppendBeginningFirstPara");
    xbxAppendEndLastPara = Named(new QRadioButton(Text("IDS_GC_APPEND_END_LAST_PARA", "Append to the End of the Last paragraph"), how), "xbxAppendEndLastPara");
    xbxAddAsNewParaTop = Named(new QRadioButton(Text("IDS_GC_ADD_TOP", "Add as a New paragraph at the Top"), how), "xbxAddAsNewParaTop");
    xbxAddAsNewParaBottom = Named(new QRadioButton(Text("IDS_GC_ADD_BOTTOM", "Add as a New paragraph at the Bottom"), how), "xbxAddAsNewParaBottom");
    auto* howLayout = new QVBoxLayout(how);
    // These four buttons share the group box "how" as parent and so exclude each other
    // independently of the buttons in step 1. Checking the first means that there is a placement
    // even if Preset is not called.
    for (QRadioButton* b : {xbxAppendBeginningFirstPara, xbxAppendEndLastPara, xbxAddAsNewParaTop, xbxAddAsNewParaBottom})
      howLayout->addWidget(b);
    xbxAppendBeginningFirstPara->setChecked(true);
    xbxAddToNonscroll->setChecked(true);
    auto* layout = new QVBoxLayout(tsAdd2);
    layout->addWidget(where);
    layout->addWidget(how);
    layout->addStretch();
  }
  pc->addWidget(tsAdd2);

  // Replace text with a variable.
  tsV = Named(new QWidget(pc), "tsV");
  fldVText = Named(new QLineEdit(tsV), "fldVText");
  fldV = Named(new QComboBox(tsV), "fldV");
  xbxVNonscroll = Named(new QCheckBox(QStringLiteral("The Header section above the Help Text"), tsV), "xbxVNonscroll");
  xbxVScroll = Named(new QCheckBox(QStringLiteral("The main Help Text"), tsV), "xbxVScroll");
  xbxVTopics = Named(new QCheckBox(QStringLiteral("All Topics"), tsV), "xbxVTopics");
  xbxVPopups = Named(new QCheckBox(QStringLiteral("All Popups"), tsV), "xbxVPopups");
  xbxVContents = Named(new QCheckBox(QStringLiteral("Contents Titles"), tsV), "xbxVContents");
  xbxVIndex = Named(new QCheckBox(QStringLiteral("Index Keywords"), tsV), "xbxVIndex");
  {
    auto* form = new QFormLayout(tsV);
    form->addRow(QStringLiteral("Find this text"), fldVText);
    form->addRow(QStringLiteral("Replace with the following Variable"), fldV);
    auto* where = new QGroupBox(QStringLiteral("Search In..."), tsV);
    auto* whereLayout = new QGridLayout(where);
    QCheckBox* const boxes[] = {xbxVNonscroll, xbxVScroll, xbxVTopics, xbxVPopups, xbxVContents, xbxVIndex};
    // Fills the grid column by column, two rows deep: i % 2 is the row and i / 2 the column. For
    // example i = 3, the popups box, goes to row 1, column 1, under the topics box at i = 2. All
    // six start ticked, and Preset leaves them so.
    for (int i = 0; i < 6; ++i) {
      boxes[i]->setChecked(true);
      whereLayout->addWidget(boxes[i], i % 2, i / 2);
    }
    form->addRow(where);
    // A group box of its own keeps these two radio buttons a separate exclusive pair.
    auto* whose = new QGroupBox(tsV);
    whose->setObjectName(QStringLiteral("grpVWhose"));
    auto* whoseLayout = new QHBoxLayout(whose);
    xbxVCurrentProject = Named(new QRadioButton(QStringLiteral("The Current Project"), whose), "xbxVCurrentProject");
    xbxVCurrentTranslation =
        Named(new QRadioButton(QStringLiteral("The Current Translation"), whose), "xbxVCurrentTranslation");
    xbxVCurrentProject->setChecked(true);
    whoseLayout->addWidget(xbxVCurrentProject);
    whoseLayout->addWidget(xbxVCurrentTranslation);
    whoseLayout->addStretch();
    form->addRow(whose);
  }
  pc->addWidget(tsV);

  btnHelp = Named(new QPushButton(Text("IDS_HELP", "&Help"), this), "btnHelp");
  btnCancel = Named(new QPushButton(Text("IDS_CANCEL", "&Cancel"), this), "btnCancel");
  btnPrevious = Named(new QPushButton(Text("IDS_PREVIOUS", "&Previous"), this), "btnPrevious");
  btnNext = Named(new QPushButton(Text("IDS_NEXT", "&Next"), this), "btnNext");
  btnNext->setDefault(true);
  btnPrevious->setEnabled(false);
  InstallWindowHelp(this, {10352, QStringLiteral("TfrmFormatGlobalChanges")}, btnHelp);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnPrevious, &QPushButton::clicked, this, [this] { btnPreviousClick(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnPrevious);
  buttons->addWidget(btnNext);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(labTitle);
  layout->addWidget(pc, 1);
  layout->addLayout(buttons);
  resize(760, 560);
  // Has to come last, since it uses pc, the radio buttons and btnNext. With no change chosen yet,
  // it leaves Next disabled.
  ChangeChosen();
}

// Fills the pages from the remembered settings and the project's lists. Values are set even where
// their group is unticked, so ticking the group later shows the last value used. The style lists
// are kept as well, because the two style boxes show names and need the rest of the style when one
// is picked.
void TfrmFormatGlobalChanges::Preset(const TGlobalChangeSettings& s, bool translationOpen,
                                     const QList<TWizardStyle>& textStyles, const QList<TWizardParaStyle>& paraStyles,
                                     const QStringList& variables) {
  FTextStyles = textStyles;
  FParaStyles = paraStyles;
  xbxBackup->setChecked(s.BackupFirst);
  xbxRestorePoints->setChecked(s.RestorePoints);
  xbxConvertTranslationToUnicode->setEnabled(translationOpen);
  xbxVCurrentTranslation->setEnabled(translationOpen);
  // Disabling a radio button does not uncheck it. Without this step the translation could remain
  // the checked choice while no translation is open.
  if (!translationOpen) xbxVCurrentProject->setChecked(true);
  // A remembered choice the wizard does not offer preselects nothing: Next
  // stays unavailable until a visible change is chosen.
  QRadioButton* chosen = nullptr;
  switch (s.Operation) {
    case TGlobalOperation::ConvertProjectToUnicode:
      // The button for converting the whole project is hidden, so this remembered choice selects
      // the conversion of the open translation instead. Without an open translation nothing is
      // selected.
      if (translationOpen) chosen = xbxConvertTranslationToUnicode;
      break;
    case TGlobalOperation::ConvertTranslationToUnicode:
      if (translationOpen) chosen = xbxConvertTranslationToUnicode;
      break;
    case TGlobalOperation::ChangeFontTo: chosen = xbxChangeFontsTo; break;
    case TGlobalOperation::FindTextStyles: chosen = xbxFindFont; break;
    case TGlobalOperation::FindParaStyles: chosen = xbxFindPara; break;
    case TGlobalOperation::ReplaceTextWithVariable: chosen = xbxVariable; break;
    case TGlobalOperation::Add: chosen = xbxAdd; break;
    default: break;
  }
  if (chosen) chosen->setChecked(true);
  // The record has a single Nonscroll and Scroll pair, shared by all operations. It is applied to
  // the Add page just when Add was the remembered operation; otherwise that page keeps the ticks
  // it has.
  if (s.Operation == TGlobalOperation::Add) {
    xbxAddToNonscroll->setChecked(s.Nonscroll);
    xbxAddToScroll->setChecked(s.Scroll);
  }
  switch (s.Placement) {
    case TAddPlacement::EndOfLastParagraph: xbxAppendEndLastPara->setChecked(true); break;
    case TAddPlacement::NewParagraphAtTop: xbxAddAsNewParaTop->setChecked(true); break;
    case TAddPlacement::NewParagraphAtBottom: xbxAddAsNewParaBottom->setChecked(true); break;
    default: xbxAppendBeginningFirstPara->setChecked(true); break;
  }

  // The same shared pair again: each page takes it over if it belongs to that page's operation and
  // is otherwise fully ticked. If the last run was a text format search without the header
  // section, Nonscroll is false: this page shows the header box unticked, while the paragraph page
  // shows both boxes ticked.
  xbxFindTextNonscroll->setChecked(s.Operation != TGlobalOperation::FindTextStyles || s.Nonscroll);
  xbxFindTextScroll->setChecked(s.Operation != TGlobalOperation::FindTextStyles || s.Scroll);
  xbxFindParaNonscroll->setChecked(s.Operation != TGlobalOperation::FindParaStyles || s.Nonscroll);
  xbxFindParaScroll->setChecked(s.Operation != TGlobalOperation::FindParaStyles || s.Scroll);
  grpFindFont->setChecked(s.FindFontOn);
  grpFindSize->setChecked(s.FindSizeOn);
  grpFindColor->setChecked(s.FindColorOn);
  grpFindOptions->setChecked(s.FindStyleOn);
  grpReplaceFont->setChecked(s.ReplaceFontOn);
  grpReplaceSize->setChecked(s.ReplaceSizeOn);
  grpReplaceColor->setChecked(s.ReplaceColorOn);
  grpReplaceOptions->setChecked(s.ReplaceStyleOn);
  cmbFindFontname->setCurrentFont(QFont(s.FindFontName));
  cmbFindSize->setEditText(QString::number(s.FindSize));
  cobFindColor->setText(ColourText(int(s.FindColor)));
  cmbReplaceFontname->setCurrentFont(QFont(s.ReplaceFontName));
  cmbReplaceSize->setEditText(QString::number(s.ReplaceSize));
  cobReplaceColor->setText(ColourText(int(s.ReplaceColor)));
  // The style is a set of bits: 1 bold, 2 italic, 4 underline. A value of 5 presses bold and
  // underline. Settings builds the number with the same bits, so the two places must change
  // together.
  btnFindBold->setChecked(s.FindStyle & 1);
  btnFindItalic->setChecked(s.FindStyle & 2);
  btnFindUnderline->setChecked(s.FindStyle & 4);
  btnReplaceBold->setChecked(s.ReplaceStyle & 1);
  btnReplaceItalic->setChecked(s.ReplaceStyle & 2);
  btnReplaceUnderline->setChecked(s.ReplaceStyle & 4);

  grpFindAlignment->setChecked(s.FindAlignmentOn);
  cmbFindAlignment->setCurrentIndex(AlignmentToWizard(s.FindAlignment));
  grpFindBackColor->setChecked(s.FindBackColorOn);
  cobBackColor->setText(ColourText(int(s.FindBackColor)));
  grpFindIndents->setChecked(s.FindIndentsOn);
  btnIndentLeft->setValue(s.FindLeftIndent);
  btnIndentRight->setValue(s.FindRightIndent);
  btnFirstIndent->setValue(s.FindFirstIndent);
  grpFindSpacing->setChecked(s.FindSpacingOn);
  fldSpacingBefore->setValue(s.FindSpaceBefore);
  fldSpaceAfter->setValue(s.FindSpaceAfter);
  // LineSpacingItem gives a negative number for a spacing the box has no item for. Taking at least
  // 0 shows the first item, Single, then, so the box is not left blank and Settings reads a real
  // index.
  cmbLineSpacing->setCurrentIndex(qMax(0, LineSpacingItem(s.FindLineSpacing)));
  grpReplaceAlignment->setChecked(s.ReplaceAlignmentOn);
  cmbReplaceAlignment->setCurrentIndex(AlignmentToWizard(s.ReplaceAlignment));
  grpReplaceBackColor->setChecked(s.ReplaceBackColorOn);
  cobReBackColor->setText(ColourText(int(s.ReplaceBackColor)));
  grpReplaceIndents->setChecked(s.ReplaceIndentsOn);
  btnReIndentLeft->setValue(s.ReplaceLeftIndent);
  btnReIndentRight->setValue(s.ReplaceRightIndent);
  btnReFirstIndent->setValue(s.ReplaceFirstIndent);
  grpReplaceSpacing->setChecked(s.ReplaceSpacingOn);
  fldReSpacingBefore->setValue(s.ReplaceSpaceBefore);
  fldReSpaceAfter->setValue(s.ReplaceSpaceAfter);
  cmbReLineSpacing->setCurrentIndex(qMax(0, LineSpacingItem(s.ReplaceLineSpacing)));

  // Clearing first lets Preset be called again without doubling the entries. Items are added in
  // list order, so the index in the box is also the index in FTextStyles, which cmbSSelect relies
  // on; sorting the box would break that. The same holds for cmbP and FParaStyles.
  cmbS->clear();
  for (const TWizardStyle& style : textStyles) cmbS->addItem(style.Name);
  // A combo box selects its first item by itself when items are added to an empty one. Resetting
  // to -1 shows that no style has been picked.
  cmbS->setCurrentIndex(-1);
  cmbP->clear();
  for (const TWizardParaStyle& style : paraStyles) cmbP->addItem(style.Name);
  cmbP->setCurrentIndex(-1);
  fldV->clear();
  fldV->addItems(variables);
  // Starting without a selection makes the user pick a variable: btnNextClick refuses to finish
  // while the index is negative.
  fldV->setCurrentIndex(-1);
  // Needed even though checking a radio button already calls it: enabling or disabling the
  // translation choice above sends no toggled signal, yet it can change whether Next is allowed.
  ChangeChosen();
}

// Keeps the Next button in line with the choice in step 1. A conversion has no further page, so
// the caption turns to Finish. On other pages it does nothing, because there btnNextClick and
// btnPreviousClick set the caption.
void TfrmFormatGlobalChanges::ChangeChosen() {
  const bool conversion = xbxConvertProjectToUnicode->isChecked() || xbxConvertTranslationToUnicode->isChecked();
  if (pc->currentWidget() == tsStep1) {
    btnNext->setText(conversion ? Text("IDS_FINISH", "&Finish") : Text("IDS_NEXT", "&Next"));
    bool any = false;
    // A choice counts if it is both checked and enabled, so a translation conversion that was
    // checked before the translation was closed does not open the way. The two hidden buttons are
    // left out of the list and cannot enable Next.
    for (QRadioButton* b : {xbxConvertTranslationToUnicode, xbxChangeFontsTo, xbxFindFont, xbxFindPara, xbxAdd, xbxVariable})
      any = any || (b->isChecked() && b->isEnabled());
    btnNext->setEnabled(any);
  }
}

// The key selects the translated message and the English text is the fallback. The box belongs to
// this dialog and has just an OK button, so callers return false or stay on the page afterwards.
void TfrmFormatGlobalChanges::Info(const char* key, const char* english) {
  TranslatedMessageBoxWithDefault(QStringLiteral("IDS_INFORMATION"), QString::fromLatin1(key), QString::fromUtf8(english),
                                  QString(), MB_OK | MB_ICONINFORMATION, this);
}

// A ticked group must hold a usable value, and at least one Find and one Replace group must be
// ticked. The first problem found is reported and the rest is not looked at. With the size group
// ticked and "abc" typed, WholeNumber gives -1 and the size message appears. The colour and style
// groups count by their tick alone. Settings uses the same tests for its font and size flags.
bool TfrmFormatGlobalChanges::CheckFindText() {
  const bool fontName = grpFindFont->isChecked() && !cmbFindFontname->currentText().isEmpty();
  if (grpFindFont->isChecked() && !fontName) {
    ShowMessage(QStringLiteral("Please select a Font to find."));
    return false;
  }
  const bool size = grpFindSize->isChecked() && WholeNumber(cmbFindSize->currentText()) > 0;
  if (grpFindSize->isChecked() && !size) {
    Info("IDS_PLEASE_CHOOSE_FONT_SIZE", "Please select a Font Size to find.");
    return false;
  }
  // At this point a ticked font or size group has already proved usable, so this is reached with
  // all four false just when no Find group is ticked at all.
  if (!fontName && !size && !grpFindColor->isChecked() && !grpFindOptions->isChecked()) {
    Info("IDS_CHECK_FIND_OPTIONS", "Please check the Find options, for example: Choose a font to find. Only options that "
                                   "are checked will be used.");
    return false;
  }
  const bool replaceName = grpReplaceFont->isChecked() && !cmbReplaceFontname->currentText().isEmpty();
  if (grpReplaceFont->isChecked() && !replaceName) {
    Info("IDS_SELECT_REPLACEMENT_FONT", "Please select the replacement Font.");
    return false;
  }
  const bool replaceSize = grpReplaceSize->isChecked() && WholeNumber(cmbReplaceSize->currentText()) > 0;
  if (grpReplaceSize->isChecked() && !replaceSize) {
    Info("IDS_SELECT_REPLACEMENT_FONT_SIZE", "Please select the replacement Font Size.");
    return false;
  }
  if (!replaceName && !replaceSize && !grpReplaceColor->isChecked() && !grpReplaceOptions->isChecked()) {
    Info("IDS_CHECK_REPLACEMENT_OPTIONS", "Please check the Replacement options, for example: Choose a replacement font. "
                                          "Only options that are checked will be used.");
    return false;
  }
  return true;
}

// Unlike the text page, this one looks at the ticks alone, not at the values inside the groups.
// One Find and one Replace group are enough, and they need not be for the same property: a search
// by alignment may replace the indents.
bool TfrmFormatGlobalChanges::CheckFindPara() {
  if (!grpFindAlignment->isChecked() && !grpFindBackColor->isChecked() && !grpFindIndents->isChecked() &&
      !grpFindSpacing->isChecked()) {
    Info("IDS_CHECK_FIND_PARA_OPTIONS", "Please check the Find options, for example: Choose a Paragraph Background Color "
                                        "to find. Only options that are checked will be used.");
    return false;
  }
  if (!grpReplaceAlignment->isChecked() && !grpReplaceBackColor->isChecked() && !grpReplaceIndents->isChecked() &&
      !grpReplaceSpacing->isChecked()) {
    Info("IDS_CHECK_REPLACEMENT_OPTIONS", "Please check the Replacement options, for example: Choose a replacement font. "
                                          "Only options that are checked will be used.");
    return false;
  }
  return true;
}

// Decides by the visible page. From step 1 it opens the page for the chosen change; from the
// others it checks the input and accepts the dialog, which ends it. A failed check shows a message
// and returns with the page still open, so the user can correct the entry.
void TfrmFormatGlobalChanges::btnNextClick() {
  QWidget* page = pc->currentWidget();
  if (page == tsStep1) {
    // The conversion needs no more input, so the dialog is accepted straight from step 1. The
    // enabled test matches the one in ChangeChosen.
    if (xbxConvertTranslationToUnicode->isChecked() && xbxConvertTranslationToUnicode->isEnabled()) {
      accept();
      return;
    }
    QWidget* next = nullptr;
    QString title;
    if (xbxChangeFontsTo->isChecked()) {
      next = tsChangeAllFontsTo;
      title = Text("IDS_CHOOSE_NEW_FONT", "2. Choose the New Font");
    } else if (xbxFindFont->isChecked() || xbxFindPara->isChecked()) {
      next = xbxFindFont->isChecked() ? tsFindText : tsFindPara;
      title = Text("IDS_CHOOSE_FIND_REPLACE_FORMATTING", "2. Choose how you want to Find and then Replace the formatting.");
    } else if (xbxAdd->isChecked()) {
      // Adding text takes two pages, so it is handled apart from the others: the button must still
      // say Next here, whereas the common path below sets it to Finish.
      pc->setCurrentWidget(tsAdd);
      labTitle->setText(Text("IDS_ADD_TEXT_IMAGES", "2. Add any text and images."));
      btnNext->setText(Text("IDS_NEXT", "&Next"));
      btnPrevious->setEnabled(true);
      rv->setFocus();
      return;
    } else if (xbxVariable->isChecked()) {
      next = tsV;
      title = Text("IDS_GLOBAL_REPLACE_VARIABLE_STEP2", "2. Type in the text to find, and choose a Variable");
    }
    // With no visible change chosen there is no page to go to, and the wizard stays on step 1.
    if (!next) return;
    pc->setCurrentWidget(next);
    labTitle->setText(title);
    btnNext->setText(Text("IDS_FINISH", "&Finish"));
    btnPrevious->setEnabled(true);
    return;
  }
  if (page == tsChangeAllFontsTo) {
    // The font box is editable, so blanks alone count as no choice. Settings trims the name in the
    // same way.
    if (cmbChangeAllToNewFontname->currentText().trimmed().isEmpty()) {
      Info("IDS_PLEASE_CHOOSE_FONT", "Please choose a Font name.");
      return;
    }
    accept();
  } else if (page == tsFindText) {
    if (CheckFindText()) accept();
  } else if (page == tsFindPara) {
    if (CheckFindPara()) accept();
  } else if (page == tsAdd) {
    pc->setCurrentWidget(tsAdd2);
    labTitle->setText(Text("IDS_CHOOSE_WHERE_AND_HOW", "3. Choose where and how to add it."));
    btnNext->setText(Text("IDS_FINISH", "&Finish"));
    btnPrevious->setEnabled(true);
  } else if (page == tsAdd2) {
    // With both boxes off the text would have no place to go, so at least one is required.
    if (!xbxAddToNonscroll->isChecked() && !xbxAddToScroll->isChecked()) {
      ShowMessage(QStringLiteral("Please check either the Header section or the main help text area to add the "
                                 "formatted text to."));
      return;
    }
    accept();
  } else if (page == tsV) {
    // The text is not trimmed: a search for a single space is accepted, and leading or trailing
    // blanks are part of what is searched for.
    if (fldVText->text().isEmpty()) {
      ShowMessage(QStringLiteral("Please type in the text you want to search for."));
    } else if (fldV->currentIndex() < 0) {
      ShowMessage(QStringLiteral("Please choose the Variable you want to replace the text with."));
    } else {
      accept();
    }
  }
}

// The second Add page goes back to the snippet editor, where Previous stays enabled because step 1
// is still behind it. Each of the other pages goes straight back to step 1. Nothing entered is
// cleared on the way.
void TfrmFormatGlobalChanges::btnPreviousClick() {
  if (pc->currentWidget() == tsAdd2) {
    pc->setCurrentWidget(tsAdd);
    labTitle->setText(Text("IDS_ADD_TEXT_IMAGES", "2. Add any text and images."));
    btnNext->setText(Text("IDS_NEXT", "&Next"));
    return;
  }
  pc->setCurrentWidget(tsStep1);
  labTitle->setText(Text("IDS_GC_SPECIFY_THE_CHANGE", "1. Specify the Change you wish to make"));
  btnPrevious->setEnabled(false);
  // Must follow the page switch, since ChangeChosen acts just while step 1 is visible. It restores
  // the caption, which the page being left may have set to Finish.
  ChangeChosen();
}

// Copies a named style into the Replace side and leaves the Find side alone. All four groups are
// ticked, because a style defines font, size, colour and formatting together. The user can still
// untick or edit single parts, as the values are copied and no link to the style is kept.
void TfrmFormatGlobalChanges::cmbSSelect() {
  const int at = cmbS->currentIndex();
  if (at < 0 || at >= FTextStyles.size()) return;
  const TWizardStyle& style = FTextStyles[at];
  for (QGroupBox* g : {grpReplaceFont, grpReplaceSize, grpReplaceColor, grpReplaceOptions}) g->setChecked(true);
  cmbReplaceFontname->setCurrentFont(QFont(style.FontName));
  cmbReplaceSize->setEditText(QString::number(style.Size));
  cobReplaceColor->setText(ColourText(style.Color));
  btnReplaceBold->setChecked(style.Bold);
  btnReplaceItalic->setChecked(style.Italic);
  btnReplaceUnderline->setChecked(style.Underline);
}

// The paragraph counterpart of cmbSSelect: ticks all four Replace groups and copies the style's
// values. Indents and spacings outside the spin boxes' range are clamped on the way.
void TfrmFormatGlobalChanges::cmbPSelect() {
  const int at = cmbP->currentIndex();
  if (at < 0 || at >= FParaStyles.size()) return;
  const TWizardParaStyle& style = FParaStyles[at];
  for (QGroupBox* g : {grpReplaceAlignment, grpReplaceBackColor, grpReplaceIndents, grpReplaceSpacing}) g->setChecked(true);
  // The number comes from the database. Outside 0 to 3 the box has no item for it, so the
  // alignment shown before is kept.
  if (style.Alignment >= 0 && style.Alignment <= 3) cmbReplaceAlignment->setCurrentIndex(style.Alignment);
  cobReBackColor->setText(ColourText(style.BackColor));
  btnReIndentLeft->setValue(style.LeftIndent);
  btnReIndentRight->setValue(style.RightIndent);
  btnReFirstIndent->setValue(style.FirstIndent);
  fldReSpacingBefore->setValue(style.SpaceBefore);
  fldReSpaceAfter->setValue(style.SpaceAfter);
  // A spacing without a matching item leaves the box as it was, whereas Preset falls back to
  // Single.
  if (const int item = LineSpacingItem(style.LineSpacing); item >= 0) cmbReLineSpacing->setCurrentIndex(item);
}

// Members are destroyed before the base class, and it is the base class that deletes child
// widgets. Left to Qt, rv would outlive the editor it refers to. Deleting it here also removes it
// from its parent, so it is not deleted twice.
TfrmFormatGlobalChanges::~TfrmFormatGlobalChanges() {
  // The widget mirrors the editor: it goes first.
  delete rv;
}

void TfrmFormatGlobalChanges::SetImageInserter(std::function<void(rv::TRichViewEditWidget& editor)> insert) {
  FInsertImage = std::move(insert);
  // An empty function is allowed and disables the button again.
  btnImage->setEnabled(bool(FInsertImage));
}

void TfrmFormatGlobalChanges::LoadSnippet(const QString& file) {
  QFile in(file);
  // A snippet that cannot be read leaves the editor empty.
  if (!in.open(QIODevice::ReadOnly)) return;
  // QBuffer works on this array without copying it, so the array must live as long as the stream
  // does.
  QByteArray bytes = in.readAll();
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  // A failed load may have put part of the content into the editor, so it is emptied and the user
  // does not go on with half a snippet.
  if (!rvSnippet->LoadRVFFromStream(stream)) rvSnippet->Clear();
  // The pictures show as their files in the images folder are now, which is
  // what the pages will show once compiled; a missing file shows as missing.
  ReloadHotImagePictures(*rvSnippet->RVData(), plIni.DirSharedImages);
  // The order matters: the pictures are replaced first because their sizes affect the layout, then
  // the text is laid out, and the view is redrawn from the result.
  rvSnippet->Format();
  rv->RefreshView();
}

// Writes the snippet in the format LoadSnippet reads. An empty result means that saving failed,
// and whatever was written up to then is dropped.
QByteArray TfrmFormatGlobalChanges::SnippetBytes() const {
  QByteArray bytes;
  QBuffer stream(&bytes);
  stream.open(QIODevice::WriteOnly);
  if (!rvSnippet->SaveRVFToStream(stream)) return {};
  return bytes;
}

// Each project has its own last snippet. For a data folder "D:/Help/Data" the result is
// "D:/Help/Data/Misc/LastGlobalAdd.tq". The path is just put together; neither the folder nor the
// file is created or checked.
QString LastGlobalAddFile(const QString& projectDataFolder) {
  return QDir(projectDataFolder).filePath(QStringLiteral("Misc/LastGlobalAdd.tq"));
}

// Reads all pages, not just the one used, so the values of the other pages are part of the record
// too. It changes nothing in the dialog. The checks in btnNextClick have been passed when the
// dialog was accepted, but the font and size flags are worked out again here and do not depend on
// them.
TGlobalChangeSettings TfrmFormatGlobalChanges::Settings() const {
  TGlobalChangeSettings s;
  s.BackupFirst = xbxBackup->isChecked();
  s.RestorePoints = xbxRestorePoints->isChecked();
  // The radio buttons exclude each other, so at most one of these lines takes effect. If none
  // does, Operation keeps the default of the settings record.
  if (xbxConvertTranslationToUnicode->isChecked()) s.Operation = TGlobalOperation::ConvertTranslationToUnicode;
  if (xbxChangeFontsTo->isChecked()) s.Operation = TGlobalOperation::ChangeFontTo;
  if (xbxFindFont->isChecked()) s.Operation = TGlobalOperation::FindTextStyles;
  if (xbxFindPara->isChecked()) s.Operation = TGlobalOperation::FindParaStyles;
  if (xbxVariable->isChecked()) s.Operation = TGlobalOperation::ReplaceTextWithVariable;
  if (xbxAdd->isChecked()) s.Operation = TGlobalOperation::Add;
  s.NewFontName = cmbChangeAllToNewFontname->currentText().trimmed();
  // A font change and a conversion have no boxes for the two sections, so both count as wanted.
  // The operations below replace this with the ticks of their own page.
  s.Nonscroll = s.Scroll = true;
  if (s.Operation == TGlobalOperation::FindTextStyles) {
    s.Nonscroll = xbxFindTextNonscroll->isChecked();
    s.Scroll = xbxFindTextScroll->isChecked();
  } else if (s.Operation == TGlobalOperation::FindParaStyles) {
    s.Nonscroll = xbxFindParaNonscroll->isChecked();
    s.Scroll = xbxFindParaScroll->isChecked();
  } else if (s.Operation == TGlobalOperation::ReplaceTextWithVariable) {
    s.Nonscroll = xbxVNonscroll->isChecked();
    s.Scroll = xbxVScroll->isChecked();
  } else if (s.Operation == TGlobalOperation::Add) {
    s.Nonscroll = xbxAddToNonscroll->isChecked();
    s.Scroll = xbxAddToScroll->isChecked();
    // Only Add needs the snippet, so the editor's content is not saved for the other operations.
    s.Snippet = SnippetBytes();
  }
  // Checks three of the four buttons; the beginning of the first paragraph is what remains, the
  // same fallback as in Preset.
  s.Placement = xbxAddAsNewParaTop->isChecked()      ? TAddPlacement::NewParagraphAtTop
                : xbxAddAsNewParaBottom->isChecked() ? TAddPlacement::NewParagraphAtBottom
                : xbxAppendEndLastPara->isChecked()  ? TAddPlacement::EndOfLastParagraph
                                                     : TAddPlacement::BeginningOfFirstParagraph;
  // The flag needs both the tick and a usable value, so whoever reads it can rely on the value
  // beside it. The size below works the same way: "12" gives on and 12, while "12pt" gives off and
  // the filler 10, which keeps -1 out of the record.
  s.FindFontOn = grpFindFont->isChecked() && !cmbFindFontname->currentText().isEmpty();
  s.FindFontName = cmbFindFontname->currentText();
  s.FindSizeOn = grpFindSize->isChecked() && WholeNumber(cmbFindSize->currentText()) > 0;
  s.FindSize = s.FindSizeOn ? WholeNumber(cmbFindSize->currentText()) : 10;
  s.FindColorOn = grpFindColor->isChecked();
  // Text that is not a six-digit colour becomes kNoColour, whatever the state of the tick.
  s.FindColor = rv::TColor(ColourFromText(cobFindColor->text()));
  s.FindStyleOn = grpFindOptions->isChecked();
  // Packs the three buttons into the bits Preset unpacks: bold and underline pressed give 1 | 4 =
  // 5.
  s.FindStyle = quint8((btnFindBold->isChecked() ? 1 : 0) | (btnFindItalic->isChecked() ? 2 : 0) | (btnFindUnderline->isChecked() ? 4 : 0));
  s.ReplaceFontOn = grpReplaceFont->isChecked() && !cmbReplaceFontname->currentText().isEmpty();
  s.ReplaceFontName = cmbReplaceFontname->currentText();
  s.ReplaceSizeOn = grpReplaceSize->isChecked() && WholeNumber(cmbReplaceSize->currentText()) > 0;
  s.ReplaceSize = s.ReplaceSizeOn ? WholeNumber(cmbReplaceSize->currentText()) : 10;
  s.ReplaceColorOn = grpReplaceColor->isChecked();
  s.ReplaceColor = rv::TColor(ColourFromText(cobReplaceColor->text()));
  s.ReplaceStyleOn = grpReplaceOptions->isChecked();
  s.ReplaceStyle = quint8((btnReplaceBold->isChecked() ? 1 : 0) | (btnReplaceItalic->isChecked() ? 2 : 0) | (btnReplaceUnderline->isChecked() ? 4 : 0));
  s.FindAlignmentOn = grpFindAlignment->isChecked();
  // The box index is translated back into the stored alignment, the reverse of AlignmentToWizard
  // in Preset.
  s.FindAlignment = AlignmentFromWizard(cmbFindAlignment->currentIndex());
  s.FindBackColorOn = grpFindBackColor->isChecked();
  s.FindBackColor = rv::TColor(ColourFromText(cobBackColor->text()));
  s.FindIndentsOn = grpFindIndents->isChecked();
  s.FindLeftIndent = btnIndentLeft->value();
  s.FindRightIndent = btnIndentRight->value();
  s.FindFirstIndent = btnFirstIndent->value();
  s.FindSpacingOn = grpFindSpacing->isChecked();
  s.FindSpaceBefore = fldSpacingBefore->value();
  s.FindSpaceAfter = fldSpaceAfter->value();
  s.FindLineSpacing = LineSpacingFromItem(cmbLineSpacing->currentIndex());
  s.ReplaceAlignmentOn = grpReplaceAlignment->isChecked();
  s.ReplaceAlignment = AlignmentFromWizard(cmbReplaceAlignment->currentIndex());
  s.ReplaceBackColorOn = grpReplaceBackColor->isChecked();
  s.ReplaceBackColor = rv::TColor(ColourFromText(cobReBackColor->text()));
  s.ReplaceIndentsOn = grpReplaceIndents->isChecked();
  s.ReplaceLeftIndent = btnReIndentLeft->value();
  s.ReplaceRightIndent = btnReIndentRight->value();
  s.ReplaceFirstIndent = btnReFirstIndent->value();
  s.ReplaceSpacingOn = grpReplaceSpacing->isChecked();
  s.ReplaceSpaceBefore = fldReSpacingBefore->value();
  s.ReplaceSpaceAfter = fldReSpaceAfter->value();
  s.ReplaceLineSpacing = LineSpacingFromItem(cmbReLineSpacing->currentIndex());
  s.FindText = fldVText->text();
  s.VariableText = fldV->currentText();
  s.VariableTopics = xbxVTopics->isChecked();
  s.VariablePopups = xbxVPopups->isChecked();
  s.VariableContents = xbxVContents->isChecked();
  s.VariableIndex = xbxVIndex->isChecked();
  // The enabled test covers a translation choice that is not available, so the change falls to the
  // project in that case.
  s.VariableInTranslation = xbxVCurrentTranslation->isEnabled() && xbxVCurrentTranslation->isChecked();
  return s;
}

// Gathers what the wizard needs from the open project before it is shown. A database error is not
// passed on: it ends the reading at that point, rows already read are kept, and the wizard is
// still filled in with the remembered settings and the snippet.
void PresetFromProject(TfrmFormatGlobalChanges& wizard, Tdm& dm, const QString& iniFile, bool translationOpen) {
  // Two lists for each kind of style, because the query returns the base styles after the ordinary
  // ones and they should come first in the boxes.
  QList<TWizardStyle> text, textRest;
  QList<TWizardParaStyle> para, paraRest;
  QStringList variables;
  try {
    zdb::TADOQuery q(nullptr, QStringLiteral("qWizardStyles"));
    q.SetConnection(dm.db);
    q.SetCommandText(QStringLiteral("SELECT * FROM Styles ORDER BY StyleType, StyleName"));
    q.Open();
    bool baseText = false, basePara = false;
    for (q.First(); !q.Eof(); q.Next()) {
      const int type = q.FieldByName(QStringLiteral("StyleType")).AsInteger();
      const QString name = q.FieldByName(QStringLiteral("StyleName")).AsString();
      // Types 0 and 2 are read as text styles, 1 and 3 as paragraph styles; 2 and 3 mark the base
      // ones. Rows of any other type are skipped.
      if (type == 0 || type == 2) {
        TWizardStyle style;
        style.Name = name;
        style.FontName = q.FieldByName(QStringLiteral("FontName")).AsString();
        style.Size = q.FieldByName(QStringLiteral("Size")).AsInteger();
        style.Color = q.FieldByName(QStringLiteral("Color")).AsInteger();
        style.Bold = q.FieldByName(QStringLiteral("StyleBold")).AsBoolean();
        style.Italic = q.FieldByName(QStringLiteral("StyleItalic")).AsBoolean();
        style.Underline = q.FieldByName(QStringLiteral("StyleUnderline")).AsBoolean();
        // The base style first, then the others.
        if (type == 2 && !baseText) {
          text.append(style);
          baseText = true;
        } else if (type == 0) {
          textRest.append(style);
        }
      } else if (type == 1 || type == 3) {
        TWizardParaStyle style;
        style.Name = name;
        style.Alignment = q.FieldByName(QStringLiteral("Alignment")).AsInteger();
        style.BackColor = q.FieldByName(QStringLiteral("BackgroundColor")).AsInteger();
        style.LeftIndent = q.FieldByName(QStringLiteral("LeftIndent")).AsInteger();
        style.RightIndent = q.FieldByName(QStringLiteral("RightIndent")).AsInteger();
        style.FirstIndent = q.FieldByName(QStringLiteral("FirstIndent")).AsInteger();
        style.SpaceBefore = q.FieldByName(QStringLiteral("SpaceBefore")).AsInteger();
        style.SpaceAfter = q.FieldByName(QStringLiteral("SpaceAfter")).AsInteger();
        style.LineSpacing = q.FieldByName(QStringLiteral("LineSpacing")).AsInteger();
        // The same rule for paragraphs: one base style of type 3, then the ordinary ones of type
        // 1.
        if (type == 3 && !basePara) {
          para.append(style);
          basePara = true;
        } else if (type == 1) {
          paraRest.append(style);
        }
      }
    }
    zdb::TADOQuery v(nullptr, QStringLiteral("qWizardVariables"));
    v.SetConnection(dm.db);
    v.SetCommandText(QStringLiteral("SELECT Variable FROM Variables ORDER BY ID"));
    v.Open();
    for (v.First(); !v.Eof(); v.Next()) {
      const QString variable = v.FieldByName(QStringLiteral("Variable")).AsString();
      // Blank names are skipped, so the box offers no empty entry that could be chosen as a
      // replacement.
      if (!variable.isEmpty()) variables << variable;
    }
  } catch (const std::exception&) {
    // Lists that cannot be read stay empty; the wizard still offers the other changes.
  }
  // Joining the lists puts the base style on top: a base "Normal" with "Code" and "Note" gives
  // Normal, Code, Note, the ordinary ones staying sorted by name as the query returned them.
  wizard.Preset(ReadRememberedSettings(iniFile), translationOpen, text + textRest, para + paraRest, variables);
  wizard.LoadSnippet(LastGlobalAddFile(plIni.CurrentProjectDataPath));
}

}  // namespace zeruzi
