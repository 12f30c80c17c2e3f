// tq_style_gallery.cpp
#include "formatting/ui/tq_style_gallery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/tq_smallforms.h"
#include "app/tntpxedit.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "formatting/ui/form_parts.h"
#include "formatting/ui/paragraph_controls.h"
#include "platform/db/dataset.h"
#include "platform/sys/colors.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// The character sets of the box, in the order it lists them.
const char* const kCharsets[] = {"0",   "178", "179", "186", "136", "1",   "238", "134", "161", "129", "177",
                                 "77",  "255", "254", "204", "128", "2",   "222", "162", "130", "163"};

// Point sizes offered by the size box. The box is editable, so these are suggestions and not
// limits.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Each tree item carries its style id and its kind under these roles. LoadStyle needs both to read
// the row, and the delete and select code finds neighbours and new styles by id.
constexpr int kIdRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;

}  // namespace

// Draws the icon in code: a blue square with "a" for text kinds, a green one with a pilcrow for
// paragraph kinds. The background is transparent, so only the square and the mark show in the
// tree.
QIcon StyleKindIcon(TStyleKind kind) {
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(Qt::darkGray);
  painter.setBrush(IsTextKind(kind) ? QColor(0x30, 0x60, 0xC0) : QColor(0x30, 0x90, 0x50));
  painter.drawRect(1, 1, 11, 11);
  painter.setPen(Qt::white);
  QFont font;
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(1, 1, 12, 12), Qt::AlignCenter, IsTextKind(kind) ? QStringLiteral("a") : QStringLiteral("\u00b6"));
  // The two default styles carry a red mark.
  if (kind == TStyleKind::DefaultText || kind == TStyleKind::DefaultParagraph) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(9, 0, 5, 5);
  }
  return QIcon(pixmap);
}

// Keeps references to the data set and the change list, so both must outlive the dialog. Signals
// are connected after the controls are filled; otherwise adding the first entries to the font and
// size boxes would already run the handlers.
TfrmStyleGallery::TfrmStyleGallery(zdb::TDataSet& styles, QStringList& changes, QWidget* parent)
    : QDialog(parent), FStyles(styles), FChanges(changes) {
  setObjectName(QStringLiteral("frmStyleGallery"));
  setWindowTitle(FormText("IDS_STYLE_GALLERY", "Style Gallery"));
  auto* outer = new QVBoxLayout(this);
  auto* split = new QSplitter(this);
  outer->addWidget(split, 1);

  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QHBoxLayout;
  btnAddTextStyle = Named(new QToolButton(left), "btnAddTextStyle");
  btnAddTextStyle->setText(QStringLiteral("+a"));
  btnAddTextStyle->setToolTip(FormText("IDS_ADD_TEXT_STYLE", "Add a Text Style"));
  btnAddParaStyle = Named(new QToolButton(left), "btnAddParaStyle");
  btnAddParaStyle->setText(QStringLiteral("+\u00b6"));
  btnAddParaStyle->setToolTip(FormText("IDS_ADD_PARAGRAPH_STYLE", "Add a Paragraph Style"));
  btnDeleteStyle = Named(new QToolButton(left), "btnDeleteStyle");
  btnDeleteStyle->setText(QStringLiteral("\u2715"));
  btnDeleteStyle->setToolTip(FormText("IDS_DELETE_THIS_STYLE", "Delete this Style"));
  for (QToolButton* b : {btnAddTextStyle, btnAddParaStyle, btnDeleteStyle}) tools->addWidget(b);
  tools->addStretch();
  leftLayout->addLayout(tools);
  vtStyles = Named(new QTreeWidget(left), "vtStyles");
  vtStyles->setHeaderHidden(true);
  vtStyles->setMinimumWidth(200);
  leftLayout->addWidget(vtStyles, 1);

  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  lblStyleKind = Named(new QLabel(FormText("IDS_TEXT_STYLE", "Text Style:"), right), "lblStyleKind");
  fldStyleName = Named(new QLineEdit(right), "fldStyleName");
  xbxDefaultStyle = Named(new QCheckBox(FormText("IDS_DEFAULT_STYLE", "Default Style"), right), "xbxDefaultStyle");
  // Shows the stored flag only, which the user cannot change here; btnDeleteStyleClick reads it to
  // refuse deleting a default style.
  xbxDefaultStyle->setEnabled(false);
  head->addWidget(lblStyleKind);
  head->addWidget(fldStyleName, 1);
  head->addWidget(xbxDefaultStyle);
  rightLayout->addLayout(head);

  // One tab widget serves both kinds of style: the Font page is added to the paragraph pages, and
  // LoadStyle hides whichever tabs do not fit the loaded kind.
  pcStyle = new TParagraphControls(TParagraphRanges{}, right);
  tsFont = Named(new QWidget(pcStyle), "tsFont");
  pcStyle->addTab(tsFont, FormText("IDS_FONT", "Font"));
  auto* font = new QVBoxLayout(tsFont);
  auto* grpFont = new QGroupBox(FormText("IDS_FONT_SETTINGS", "Font Settings"), tsFont);
  auto* form = new QFormLayout(grpFont);
  cmbFontname = Named(new QComboBox(grpFont), "cmbFontname");
  cmbFontname->setEditable(true);
  cmbFontname->addItems(QFontDatabase::families());
  cmbSize = Named(new QComboBox(grpFont), "cmbSize");
  cmbSize->setEditable(true);
  for (int size : kSizes) cmbSize->addItem(QString::number(size));
  cmbCharset = Named(new QComboBox(grpFont), "cmbCharset");
  // The entry shows the name but keeps the number as its data. LoadStyle looks up the stored
  // number with findData and TextValues returns it, so the displayed name never reaches the row.
  for (const char* number : kCharsets)
    cmbCharset->addItem(CharsetNumberToCharsetName(QString::fromLatin1(number)), QString::fromLatin1(number));
  cobFontColor = new TColorButton("cobFontColor", grpFont);
  cobBackColor = new TColorButton("cobBackColor", grpFont);
  xbxBackColorNone = Named(new QCheckBox(FormText("IDS_NONE", "None"), grpFont), "xbxBackColorNone");
  xbxUnicode = Named(new QCheckBox(FormText("IDS_UNICODE", "Unicode"), grpFont), "xbxUnicode");
  auto* backRow = new QHBoxLayout;
  backRow->addWidget(cobBackColor);
  backRow->addWidget(xbxBackColorNone);
  backRow->addStretch();
  form->addRow(FormLabel("IDS_FONT", "Font"), cmbFontname);
  form->addRow(FormLabel("IDS_SIZE", "Size"), cmbSize);
  form->addRow(FormLabel("IDS_CHARACTER_SET", "Character set"), cmbCharset);
  form->addRow(FormLabel("IDS_COLOR", "Color"), cobFontColor);
  form->addRow(FormLabel("IDS_BACK_COLOR", "Background color"), backRow);
  form->addRow(QString(), xbxUnicode);
  font->addWidget(grpFont);
  auto* grpEffects = new QGroupBox(FormText("IDS_STYLE_EFFECTS", "Style Effects"), tsFont);
  auto* effects = new QHBoxLayout(grpEffects);
  btnBold = ToggleButton(grpEffects, "btnBold", QStringLiteral("B"));
  btnItalic = ToggleButton(grpEffects, "btnItalic", QStringLiteral("I"));
  btnUnderline = ToggleButton(grpEffects, "btnUnderline", QStringLiteral("U"));
  btnStrikeThrough = ToggleButton(grpEffects, "btnStrikeThrough", QStringLiteral("S"));
  btnOverline = ToggleButton(grpEffects, "btnOverline", QStringLiteral("O"));
  btnAllCaps = ToggleButton(grpEffects, "btnAllCaps", QStringLiteral("AA"));
  btnSuperScript = ToggleButton(grpEffects, "btnSuperScript", QStringLiteral("x\u00b2"));
  btnSubScript = ToggleButton(grpEffects, "btnSubScript", QStringLiteral("x\u2082"));
  for (QToolButton* b : {btnBold, btnItalic, btnUnderline, btnStrikeThrough, btnOverline, btnAllCaps, btnSuperScript,
                         btnSubScript})
    effects->addWidget(b);
  effects->addStretch();
  font->addWidget(grpEffects);
  auto* grpCode = new QGroupBox(FormText("IDS_CODE", "Code"), tsFont);
  auto* code = new QHBoxLayout(grpCode);
  rbtCodeNone = Named(new QRadioButton(FormText("IDS_NONE", "None"), grpCode), "rbtCodeNone");
  rbtCodeHtml = Named(new QRadioButton(QStringLiteral("Html"), grpCode), "rbtCodeHtml");
  rbtCodeRtf = Named(new QRadioButton(QStringLiteral("Rtf"), grpCode), "rbtCodeRtf");
  for (QRadioButton* b : {rbtCodeNone, rbtCodeHtml, rbtCodeRtf}) code->addWidget(b);
  code->addStretch();
  font->addWidget(grpCode);
  font->addStretch();
  rightLayout->addWidget(pcStyle, 1);

  auto* grpSample = new QGroupBox(FormText("IDS_SAMPLE", "Sample"), right);
  auto* sample = new QVBoxLayout(grpSample);
  lblTextSample = Named(new QLabel(grpSample), "lblTextSample");
  lblTextSample->setAlignment(Qt::AlignCenter);
  lblTextSample->setMinimumHeight(70);
  // Without this the label would not paint its own Window colour, which UpdateFontPreview uses to
  // show the style's background.
  lblTextSample->setAutoFillBackground(true);
  QPalette white = lblTextSample->palette();
  white.setColor(QPalette::Window, Qt::white);
  lblTextSample->setPalette(white);
  rvParaSample = new TParagraphSample(grpSample);
  sample->addWidget(lblTextSample);
  sample->addWidget(rvParaSample);
  rightLayout->addWidget(grpSample);
  split->setStretchFactor(1, 1);

  auto* buttons = new QHBoxLayout;
  btnHelp = Named(new QPushButton(FormText("IDS_HELP", "&Help"), this), "btnHelp");
  btnOK = Named(new QPushButton(FormText("IDS_OK", "&OK"), this), "btnOK");
  btnClose = Named(new QPushButton(FormText("IDS_CLOSE", "&Close"), this), "btnClose");
  btnOK->setDefault(true);
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnClose);
  outer->addLayout(buttons);
  resize(760, 620);

  // OK and Close differ only in the result code. Edits are stored as they are made, so Close does
  // not undo them, and RunStyleGallery does not look at the code.
  connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
  InstallWindowHelp(this, {10080, QStringLiteral("TfrmStyleGallery")}, btnHelp);
  connect(btnAddParaStyle, &QToolButton::clicked, this, &TfrmStyleGallery::btnAddParaStyleClick);
  connect(btnAddTextStyle, &QToolButton::clicked, this, &TfrmStyleGallery::btnAddTextStyleClick);
  connect(btnDeleteStyle, &QToolButton::clicked, this, &TfrmStyleGallery::btnDeleteStyleClick);
  // FTreeReady is false while the tree is being rebuilt, which keeps selection changes during that
  // time from loading a style out of a half-filled tree.
  connect(vtStyles, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
    if (FTreeReady) LoadStyle(now);
  });
  // Every change of a control stores the row at once.
  connect(pcStyle, &TParagraphControls::Changed, this, &TfrmStyleGallery::UpdatePreview);
  // Takes no arguments, so the same lambda can be connected to signals that pass a text, a bool or
  // nothing.
  const auto font_ = [this] { UpdateFontPreview(); };
  // textEdited comes only from typing, not from the setText in LoadStyle. The name is stored
  // together with the rest of the row, so the edit goes through the preview method of the loaded
  // kind.
  connect(fldStyleName, &QLineEdit::textEdited, this, [this] {
    IsTextKind(FKind) ? UpdateFontPreview() : UpdatePreview();
  });
  connect(cmbFontname, &QComboBox::currentTextChanged, this, font_);
  connect(cmbSize, &QComboBox::currentTextChanged, this, font_);
  connect(cmbCharset, &QComboBox::activated, this, [this](int index) {
    FText.Charset = cmbCharset->itemData(index).toString();
    UpdateFontPreview();
  });
  connect(cobFontColor, &TColorButton::ColorPicked, this, font_);
  // Picking a colour has to clear None first, because TextValues returns kNoColorValue as long as
  // None is checked. setChecked does not emit clicked, so the preview runs once.
  connect(cobBackColor, &TColorButton::ColorPicked, this, [this] {
    xbxBackColorNone->setChecked(false);
    UpdateFontPreview();
  });
  // clicked is used rather than toggled, here and for the buttons below: it comes from the user
  // only, so the setChecked calls in LoadStyle do not each run the preview.
  for (QCheckBox* box : {xbxBackColorNone, xbxUnicode}) connect(box, &QCheckBox::clicked, this, font_);
  for (QToolButton* b : {btnBold, btnItalic, btnUnderline, btnStrikeThrough, btnOverline, btnAllCaps})
    connect(b, &QToolButton::clicked, this, font_);
  // Superscript and subscript exclude each other by hand because both may be off, which means no
  // shift. Turning one on releases the other before the values are read.
  connect(btnSuperScript, &QToolButton::clicked, this, [this](bool on) {
    if (on) btnSubScript->setChecked(false);
    UpdateFontPreview();
  });
  connect(btnSubScript, &QToolButton::clicked, this, [this](bool on) {
    if (on) btnSuperScript->setChecked(false);
    UpdateFontPreview();
  });
  for (QRadioButton* b : {rbtCodeNone, rbtCodeHtml, rbtCodeRtf}) connect(b, &QRadioButton::clicked, this, font_);
}

// Loads the tree on first show unless that is already done. RunStyleGallery loads it before
// showing, and a later show keeps the current selection.
void TfrmStyleGallery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!FTreeReady) LoadVStylesTree();
}

// Rebuilds the whole tree from the rows and ends with the first root loaded. All earlier item
// pointers are invalid afterwards, so callers that want another style selected remember its id and
// call SelectStyle. After an exception FTreeReady is set again, so that selecting items still
// works on whatever was built.
void TfrmStyleGallery::LoadVStylesTree() {
  try {
    FTreeReady = false;
    vtStyles->clear();
    auto addRoot = [this](TStyleKind rootKind, TStyleKind childKind) {
      // Only the first row of the root kind becomes the root. If there is none, the lambda returns
      // before reading the child kind, and that branch is absent from the tree.
      const QList<TStyleRowHead> roots = StyleRowsOfKind(FStyles, rootKind);
      MainLog().LogMessage(QStringLiteral("LoadVStylesTree: %1 rows of type %2").arg(roots.size()).arg(int(rootKind)));
      if (roots.isEmpty()) return;
      auto* root = new QTreeWidgetItem(vtStyles, QStringList{roots.first().StyleName});
      root->setData(0, kIdRole, roots.first().StyleID);
      root->setData(0, kKindRole, int(rootKind));
      root->setIcon(0, StyleKindIcon(rootKind));
      for (const TStyleRowHead& row : StyleRowsOfKind(FStyles, childKind)) {
        auto* child = new QTreeWidgetItem(root, QStringList{row.StyleName});
        child->setData(0, kIdRole, row.StyleID);
        child->setData(0, kKindRole, int(childKind));
        child->setIcon(0, StyleKindIcon(childKind));
      }
    };
    addRoot(TStyleKind::DefaultText, TStyleKind::Text);
    addRoot(TStyleKind::DefaultParagraph, TStyleKind::Paragraph);
    vtStyles->expandAll();
    // Forgets the loaded style, so that LoadStyle does not take its early return when the first
    // item has the same id as before the rebuild.
    LoadedStyleID = -1;
    FTreeReady = true;
    if (vtStyles->topLevelItemCount() > 0) {
      // With FTreeReady set, a change of the current item already loads the style through the
      // signal. The direct call covers the case where no signal comes; otherwise it finds the id
      // already loaded and returns.
      vtStyles->setCurrentItem(vtStyles->topLevelItem(0));
      LoadStyle(vtStyles->topLevelItem(0));
    }
  } catch (const std::exception& e) {
    FTreeReady = true;
    MainLog().LogError(QStringLiteral("LoadVStylesTree exception: ") + QString::fromUtf8(e.what()));
  }
}

TStyleKind TfrmStyleGallery::LoadedKind() const { return FKind; }

// Fills the controls from the node's row, in three stages: read the row, switch storing off while
// the controls change, then switch it on again. A null node falls back to the tree's current item.
void TfrmStyleGallery::LoadStyle(QTreeWidgetItem* node) {
  try {
    if (!node) node = vtStyles->currentItem();
    if (!FTreeReady) return;
    if (!node) {
      MainLog().LogMessage(QStringLiteral("Leaving NodeData=nil, must be deleting a Style"));
      return;
    }
    const int id = node->data(0, kIdRole).toInt();
    const TStyleKind kind = TStyleKind(node->data(0, kKindRole).toInt());
    // Nothing is reloaded when the style is already shown. The kind is compared too, so the same
    // id in the other family, text against paragraph, still loads.
    if (id == LoadedStyleID && IsTextKind(kind) == IsTextKind(FKind)) return;
    const std::optional<TStyleRowValues> row = ReadStyleRow(FStyles, id, kind);
    // With no row found, the controls and LoadedStyleID stay on the previous style. The preview
    // methods therefore compare ids before they rename the current node.
    if (!row) return;
    LoadedStyleID = id;
    // From here to the end of loading the preview methods draw but do not store, so half-filled
    // controls cannot overwrite a row. If something throws in between, storing stays off.
    FStyleLoaded = false;
    FKind = row->Head.Kind;
    fldStyleName->setText(row->Head.StyleName);
    MainLog().LogMessage(QStringLiteral("CurrentStyleName=") + row->Head.StyleName);
    xbxDefaultStyle->setChecked(row->Head.DefaultStyle);
    const bool text = IsTextKind(FKind);
    // Must be read before the tabs are hidden, since hiding the current tab makes the widget move
    // to another. Going from a text style to a paragraph style then opens Layout, while going
    // between paragraph styles keeps the open tab.
    const bool fontShown = pcStyle->currentWidget() == tsFont;
    pcStyle->setTabVisible(pcStyle->indexOf(pcStyle->tsLayout), !text);
    pcStyle->setTabVisible(pcStyle->indexOf(pcStyle->tsBorder), !text);
    pcStyle->setTabVisible(pcStyle->indexOf(pcStyle->tsBackground), !text);
    pcStyle->setTabVisible(pcStyle->indexOf(tsFont), text);
    lblTextSample->setVisible(text);
    rvParaSample->setVisible(!text);
    if (text) {
      lblStyleKind->setText(FormText("IDS_TEXT_STYLE", "Text Style:"));
      pcStyle->setCurrentWidget(tsFont);
      const TTextStyleRow& t = row->Text;
      FText = t;
      // A stored font or size the boxes do not list is shown as stored.
      cmbFontname->blockSignals(true);
      // These two boxes are connected through currentTextChanged, which also fires on changes made
      // by code. Unblocked, each call below would run UpdateFontPreview on partly filled controls.
      cmbSize->blockSignals(true);
      cmbFontname->setCurrentIndex(cmbFontname->findText(t.FontName));
      cmbFontname->setEditText(t.FontName);
      // For an unlisted size such as 13, findText gives -1, which selects no entry, and
      // setEditText then puts "13" in the box. The edit text comes second because changing the
      // index replaces it.
      cmbSize->setCurrentIndex(cmbSize->findText(QString::number(t.Size)));
      cmbSize->setEditText(QString::number(t.Size));
      cmbFontname->blockSignals(false);
      cmbSize->blockSignals(false);
      // A character set off the list gives index -1, and TextValues then keeps the number held in
      // FText.
      cmbCharset->setCurrentIndex(cmbCharset->findData(t.Charset));
      // A row without a colour shows as 0xFF000008. TextValues uses the same value to recognise an
      // untouched button, so the two places must stay in step.
      cobFontColor->SetColorValue(t.Color.value_or(int(0xFF000008)));
      cobBackColor->SetColorValue(t.BackColor == kNoColorValue ? int(0x00FFFFFF) : t.BackColor);
      xbxBackColorNone->setChecked(t.BackColor == kNoColorValue);
      btnBold->setChecked(t.Bold);
      btnItalic->setChecked(t.Italic);
      btnUnderline->setChecked(t.Underline);
      btnStrikeThrough->setChecked(t.Strikeout);
      btnOverline->setChecked(t.Overline);
      btnAllCaps->setChecked(t.AllCaps);
      // None is checked first as the fallback; the group allows one choice, so a later check
      // replaces it. If a row has both flags set, Rtf wins.
      rbtCodeNone->setChecked(true);
      if (t.OptionRtf) rbtCodeRtf->setChecked(true);
      else if (t.OptionHtml) rbtCodeHtml->setChecked(true);
      btnSuperScript->setChecked(t.VShift == 50);
      btnSubScript->setChecked(t.VShift == -50);
      xbxUnicode->setChecked(t.Unicode);
      UpdateFontPreview();
    } else {
      lblStyleKind->setText(FormText("IDS_PARAGRAPH_STYLE", "Paragraph Style:"));
      if (fontShown) pcStyle->setCurrentWidget(pcStyle->tsLayout);
      pcStyle->Load(row->Para);
      UpdatePreview();
    }
    // Set last, after the preview has been drawn, so merely selecting a style writes nothing to
    // its row.
    FStyleLoaded = true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("vtStylesFocusChanged exception: ") + QString::fromUtf8(e.what()));
  }
}

// Starts from the row as loaded, so fields without a control keep their stored values, and then
// overwrites what the controls show. It writes nothing itself; UpdateFontPreview does the storing.
TTextStyleRow TfrmStyleGallery::TextValues() const {
  TTextStyleRow t = FText;
  t.FontName = cmbFontname->currentText();
  bool number = false;
  const int size = cmbSize->currentText().trimmed().toInt(&number);
  // Text that is no number, or a size of zero or less, leaves the loaded size: with 12 loaded,
  // both "abc" and "0" give 12.
  if (number && size > 0) t.Size = size;
  // Charset: the chosen entry, or the stored number the box does not list.
  if (cmbCharset->currentIndex() >= 0) t.Charset = cmbCharset->currentData().toString();
  // A style without a colour stays without one until the button differs from the 0xFF000008 that
  // LoadStyle put there. A style that has a colour takes whatever the button holds.
  if (t.Color || cobFontColor->ColorValue() != int(0xFF000008)) t.Color = cobFontColor->ColorValue();
  t.BackColor = xbxBackColorNone->isChecked() ? kNoColorValue : cobBackColor->ColorValue();
  t.Bold = btnBold->isChecked();
  t.Italic = btnItalic->isChecked();
  t.Underline = btnUnderline->isChecked();
  t.Strikeout = btnStrikeThrough->isChecked();
  t.Overline = btnOverline->isChecked();
  t.AllCaps = btnAllCaps->isChecked();
  t.VShift = btnSuperScript->isChecked() ? 50 : btnSubScript->isChecked() ? -50 : 0;
  t.Unicode = xbxUnicode->isChecked();
  t.OptionRtf = rbtCodeRtf->isChecked();
  t.OptionHtml = rbtCodeHtml->isChecked();
  return t;
}

// Draws the sample from the current controls and, once a text style is fully loaded, stores the
// row. Drawing comes first, so the sample follows the controls even where nothing may be stored.
// Exceptions end in the log and leave the dialog open.
void TfrmStyleGallery::UpdateFontPreview() {
  try {
    const TTextStyleRow t = TextValues();
    QFont font(t.FontName);
    // QFont requires a point size above zero, so a stored size of zero or less is drawn as 1; the
    // value in t is not changed.
    font.setPointSize(std::max(1, t.Size));
    font.setBold(t.Bold);
    font.setItalic(t.Italic);
    font.setUnderline(t.Underline);
    font.setStrikeOut(t.Strikeout);
    font.setOverline(t.Overline);
    font.setCapitalization(t.AllCaps ? QFont::AllUppercase : QFont::MixedCase);
    lblTextSample->setFont(font);
    QPalette p = lblTextSample->palette();
    p.setColor(QPalette::WindowText, TColorToQColor(TColor(quint32(t.Color.value_or(0)))));
    p.setColor(QPalette::Window,
               t.BackColor == kNoColorValue ? QColor(Qt::white) : TColorToQColor(TColor(quint32(t.BackColor))));
    lblTextSample->setPalette(p);
    // Uses at most the first 60 characters of the caller's sample text; if that is blank, the
    // style's name stands in for it.
    QString sample = SampleText.trimmed().isEmpty() ? fldStyleName->text() : SampleText.left(60);
    // The label shows the shift through rich text tags. The sample is escaped before it is
    // wrapped, so a "<" in it appears as a character and does not start a tag.
    if (t.VShift == 50) sample = QStringLiteral("<sup>%1</sup>").arg(sample.toHtmlEscaped());
    else if (t.VShift == -50) sample = QStringLiteral("<sub>%1</sub>").arg(sample.toHtmlEscaped());
    lblTextSample->setText(sample);
    if (!FStyleLoaded || !IsTextKind(FKind)) return;
    bool number = false;
    cmbSize->currentText().trimmed().toInt(&number);
    // TextValues falls back to the loaded size silently, so the box is checked again here. While
    // it is empty or reads "1x", the exception skips the store and the row stays as it was.
    if (!number) throw std::runtime_error("the size is not a number: " + cmbSize->currentText().toStdString());
    // StylesChanged is only ever raised, never reset, so one successful store during the session
    // is enough for RunStyleGallery to return true.
    if (StoreTextStyleRow(FStyles, LoadedStyleID, fldStyleName->text(), t, FChanges)) StylesChanged = true;
    // Renames the tree item at once, but only if the current item is the loaded style. A blank
    // name shows as "Style" plus the id, such as Style12 for id 12, while the name box stays
    // blank.
    if (QTreeWidgetItem* node = vtStyles->currentItem(); node && node->data(0, kIdRole).toInt() == LoadedStyleID)
      node->setText(0, fldStyleName->text().trimmed().isEmpty() ? QStringLiteral("Style%1").arg(LoadedStyleID)
                                                                : fldStyleName->text());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdateFontPreview exception: ") + QString::fromUtf8(e.what()));
  }
}

// The paragraph counterpart of UpdateFontPreview: it draws the sample, then stores the row and
// renames the item. The two kind checks are opposites, so a loaded style is stored by just one of
// the two methods.
void TfrmStyleGallery::UpdatePreview() {
  try {
    const TParaStyleRow values = pcStyle->Values();
    rvParaSample->SetValues(values);
    if (!FStyleLoaded || IsTextKind(FKind)) return;
    if (StoreParaStyleRow(FStyles, LoadedStyleID, fldStyleName->text(), values, FChanges)) StylesChanged = true;
    if (QTreeWidgetItem* node = vtStyles->currentItem(); node && node->data(0, kIdRole).toInt() == LoadedStyleID)
      node->setText(0, fldStyleName->text().trimmed().isEmpty() ? QStringLiteral("Style%1").arg(LoadedStyleID)
                                                                : fldStyleName->text());
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("UpdatePreview exception: ") + QString::fromUtf8(e.what()));
  }
}

// Searches both branches by id and leaves the selection alone if none matches. LoadStyle is called
// directly because setCurrentItem signals nothing when the item is already current; after a signal
// the second call returns early.
void TfrmStyleGallery::SelectStyle(int styleId) {
  for (QTreeWidgetItemIterator it(vtStyles); *it; ++it) {
    if ((*it)->data(0, kIdRole).toInt() == styleId) {
      vtStyles->setCurrentItem(*it);
      LoadStyle(*it);
      return;
    }
  }
}

// Serves both add buttons; the handler name is used only in the log. Cancelling, a blank name or
// an existing name leaves before a row is added. The name is trimmed first, so " Title " is
// checked and added as "Title".
void TfrmStyleGallery::AddStyle(TStyleKind kind) {
  const bool paragraph = kind == TStyleKind::Paragraph;
  const char* handler = paragraph ? "btnAddParaStyleClick" : "btnAddTextStyleClick";
  try {
    TfrmGetResponse prompt(this);
    prompt.setWindowTitle(paragraph ? FormText("IDS_NEW_PARAGRAPH_STYLE", "New Paragraph Style")
                                    : FormText("IDS_NEW_TEXT_STYLE", "New Text Style"));
    prompt.lblTitle->setText(FormText("IDS_STYLE_NAME", "Style Name:"));
    prompt.btnHelp->hide();
    if (ExecModal(prompt, QStringLiteral("TfrmGetResponse")) != mrOk) return;
    const QString name = prompt.editText->text().trimmed();
    if (name.isEmpty()) return;
    if (StyleNameExists(FStyles, name)) {
      TranslatedMessageBox(QStringLiteral("IDS_INFORMATION"), QStringLiteral("IDS_STYLE_EXISTS"), {}, MB_OK, this);
      return;
    }
    const int id = AddStyleRow(FStyles, kind, name);
    StylesChanged = true;
    // The new row has no tree item until the tree is rebuilt, so the reload must come before
    // SelectStyle. The reload loads the first root for a moment, then the new style replaces it.
    LoadVStylesTree();
    SelectStyle(id);
  } catch (const std::exception& e) {
    MainLog().LogError(QString::fromLatin1(handler) + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmStyleGallery::btnAddParaStyleClick() { AddStyle(TStyleKind::Paragraph); }
void TfrmStyleGallery::btnAddTextStyleClick() { AddStyle(TStyleKind::Text); }

// Deletes the loaded style after confirmation and moves to a neighbour. LoadedStyleID is -1 until
// a style has been loaded, and then there is nothing to delete.
void TfrmStyleGallery::btnDeleteStyleClick() {
  try {
    QTreeWidgetItem* node = vtStyles->currentItem();
    if (!node || LoadedStyleID < 0) return;
    // The stored flag and the kind are checked separately, so either one is enough to protect a
    // style.
    if (xbxDefaultStyle->isChecked() || FKind == TStyleKind::DefaultText || FKind == TStyleKind::DefaultParagraph) {
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_NO_DELETING_DEFAULT_STYLE"), {}, MB_OK,
                           this);
      return;
    }
    if (TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_DELETE_STYLE"), {},
                             MB_YESNO | MB_ICONQUESTION, this) != mrYes)
      return;
    // The following sibling is chosen, or the previous one if the last was deleted: among A, B, C,
    // deleting B selects C and deleting C selects B. The id is kept instead of the item because
    // the reload destroys all items. With no sibling left, next stays -1 and the first root
    // remains selected.
    int next = -1;
    if (QTreeWidgetItem* parent = node->parent()) {
      const int at = parent->indexOfChild(node);
      if (at + 1 < parent->childCount()) next = parent->child(at + 1)->data(0, kIdRole).toInt();
      else if (at > 0) next = parent->child(at - 1)->data(0, kIdRole).toInt();
    }
    MainLog().LogMessage(QStringLiteral("About to delete from Styles"));
    if (DeleteStyleRow(FStyles, LoadedStyleID, FChanges)) {
      MainLog().LogMessage(QStringLiteral("Deleted Style OK"));
      StylesChanged = true;
    }
    // The tree is rebuilt whether or not the deletion succeeded, so it matches the rows again.
    // This also resets LoadedStyleID, which may name the deleted row.
    LoadVStylesTree();
    if (next >= 0) SelectStyle(next);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnDeleteStyleClick exception: ") + QString::fromUtf8(e.what()));
  }
}

bool RunStyleGallery(zdb::TDataSet& styles, const QString& sample, QStringList& changes, QWidget* owner) {
  TfrmStyleGallery gallery(styles, changes, owner);
  // SampleText is set before the tree is loaded, because loading the first style already draws the
  // preview with it. The modal result is ignored: the rows are written during editing, so only
  // StylesChanged tells whether something happened.
  gallery.SampleText = sample;
  gallery.LoadVStylesTree();
  ExecModal(gallery, QStringLiteral("TfrmStyleGallery"));
  return gallery.StylesChanged;
}

}  // namespace zeruzi
