// tq_doc.cpp
#include "settings/outputs/document/tq_doc.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/colors.h"
#include "editing/picture_rebind.h"
#include "formatdialogs/ui/format_dialogs.h"
#include "platform/richview/print/rvprint.h"
#include "platform/ui/combo_return.h"
#include "editing/ui/page_image_dialogs.h"
#include "editing/ui/picture_into_editor.h"
#include "pages/page_images.h"
#include "platform/ui/format_bar_icons.h"
#include "platform/ui/modal.h"

namespace zeruzi {

namespace {

// Shows the options of the printed document in a dialog and stores them when the author confirms.
// The constructor builds the pages, registering controls by field name in FBindings and
// FAlignments, then FormShow loads FValues and fills the controls from it. btnOKClick walks the
// same lists back into a copy and stores that. The six rich-text documents listed in FDocuments
// share one formatting bar, which acts on FCurrent, the editor entered last. FFilling silences the
// previews and the bar while values are loaded, and the Simulate methods redraw the samples from
// the controls, not from stored values.
QString T(const char* key) { return GetUIText(QLatin1String(key)); }

// A hint's short form ("Align Left|Aligns the selected paragraphs..."), as a button's tip.
QString Tip(const char* key) { return T(key).section(u'|', 0, 0).remove(u'&'); }

// The picture of an alignment button (the letters stay as the buttons' text for readers of the screen).
QIcon AlignmentIcon(rv::TRVAlignment alignment) {
  return FormatBarIcon(alignment == rv::rvaCenter  ? TFormatBarIcon::AlignCenter
                       : alignment == rv::rvaRight ? TFormatBarIcon::AlignRight
                                                   : TFormatBarIcon::AlignLeft);
}
// A label's text ending in one colon, whether or not the UI text has its own.
QString Label(const char* key) {
  const QString text = GetUIText(QLatin1String(key));
  return text.endsWith(u':') ? text : text + u':';
}
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Hands the same widget back, typed as it came, so creation and naming fit in one expression. The
// names matter at run time: SampleColor finds the colour boxes by them.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The colours of the colour boxes, as Windows colour values.
const struct {
  const char* name;
  // Blue is the high byte and red the low one, the reverse of HTML order: Red is 0x0000FF here and
  // Blue 0xFF0000.
  TColor color;
} kColors[] = {{"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000},   {"Olive", 0x008080},
               {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},    {"Gray", 0x808080},
               {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},    {"Yellow", 0x00FFFF},
               {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},   {"White", 0xFFFFFF}};

QIcon Swatch(TColor color) {
  QPixmap pixmap(14, 14);
  pixmap.fill(TColorToQColor(color));
  QPainter p(&pixmap);
  p.setPen(Qt::darkGray);
  // A one-pixel pen draws a rectangle one pixel larger than its width and height, so 13 by 13
  // outlines the full 14 by 14 picture.
  p.drawRect(0, 0, 13, 13);
  return QIcon(pixmap);
}

QComboBox* ColorBox(const char* name) {
  auto* box = Named(new QComboBox, name);
  // Marks the box for FormShow and btnOKClick, which then exchange the item's colour value instead
  // of its text.
  box->setProperty("colorBox", true);
  for (const auto& c : kColors) box->addItem(Swatch(c.color), QLatin1String(c.name), int(c.color));
  return box;
}

// Selects a colour, adding it to the list when it is not one of the sixteen named ones. The first
// such colour lands at index 16 with its HTML notation as text, so a stored colour outside the
// table is shown and survives OK unchanged.
void SetColor(QComboBox* box, TColor color) {
  int index = box->findData(int(color));
  if (index < 0) {
    box->addItem(Swatch(color), ColorToHtml(color), int(color));
    index = box->count() - 1;
  }
  box->setCurrentIndex(index);
}

QComboBox* SizeBox(const char* name, bool editable) {
  auto* box = Named(new QComboBox, name);
  box->setEditable(editable);
  for (int size : kSizes) box->addItem(QString::number(size));
  return box;
}

// Font groups keep the button checkable, since its state is a stored value; the formatting bar
// switches that off again. The letter passed as text also decides which style the button's own
// font shows.
QToolButton* StyleButton(const char* name, const QString& text, const char* hint) {
  auto* b = Named(new QToolButton, name);
  b->setText(text);
  b->setCheckable(true);
  b->setToolTip(Tip(hint));
  QFont f = b->font();
  if (text == QLatin1String("B")) f.setBold(true);
  if (text == QLatin1String("I")) f.setItalic(true);
  if (text == QLatin1String("U")) f.setUnderline(true);
  b->setFont(f);
  return b;
}

QCheckBox* Check(const char* name, const char* key) { return Named(new QCheckBox(T(key)), name); }

// The large bold heading of a page.
QLabel* Heading(const QString& text) {
  auto* heading = new QLabel(text);
  QFont big = heading->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  heading->setFont(big);
  return heading;
}

// The white panel of a preview.
QFrame* SamplePanel() {
  auto* sample = new QFrame;
  sample->setFrameShape(QFrame::StyledPanel);
  // QLabel is itself a QFrame, so this rule also turns the labels placed on the panel white.
  sample->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
  return sample;
}

// The range also limits values set from code: a stored 1200 put into a box of 0 to 999 shows as
// 999.
QSpinBox* Spin(const char* name, int low, int high) {
  auto* box = Named(new QSpinBox, name);
  box->setRange(low, high);
  return box;
}

// The paper sizes by number, from 1.
const char* const kPaperSizes[] = {"Letter",        "A4",          "A3",          "Legal",       "B5",
                                   "C5",            "8x11",        "B4",          "A5",          "Folio",
                                   "Executive",     "Envelope B4", "Envelope B5", "Envelope C6", "Envelope DL",
                                   "Envelope Monarch", "Envelope #9", "Envelope #10", "Envelope #11"};

}  // namespace

// FormShow runs as the last step, outside the building block, so the dialog holds the stored
// values before it is first shown. The pages have to exist by then, because filling goes through
// the controls registered while they were built.
TfrmDoc::TfrmDoc(Tdm& module, QWidget* parent) : QDialog(parent), dm(module) {
  setObjectName(QStringLiteral("frmDoc"));
  setWindowTitle(T("IDS_DOC_OPTIONS"));
  try {
    // Section bar.
    auto* bar = new QVBoxLayout;
    // Creates one entry of the section bar. Auto-exclusive buttons with the same parent release
    // one another, so one section is open at a time. The slot hangs on clicked, which setChecked
    // does not emit; code that opens a section calls ShowSection itself.
    const auto section = [&](const char* name, const char* key) {
      auto* b = Named(new QToolButton, name);
      b->setText(T(key));
      b->setCheckable(true);
      b->setAutoExclusive(true);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      b->setMinimumHeight(34);
      bar->addWidget(b);
      FSections.push_back(b);
      connect(b, &QToolButton::clicked, this, [this, b] { ShowSection(b); });
      return b;
    };
    btnWinHelp = section("btnWinHelp", "IDS_LAYOUT");
    btnFrontCover = section("btnFrontCover", "IDS_FRONT_COVER");
    btnForeword = section("btnForeword", "IDS_FOREWORD");
    btnTOC = section("btnTOC", "IDS_TOC");
    btnHelpText = section("btnHelpText", "IDS_HELP_TEXT");
    btnAppendix = section("btnAppendix", "IDS_APPENDIX");
    btnIndex = section("btnIndex", "IDS_INDEX");
    btnBackCover = section("btnBackCover", "IDS_BACK_COVER");
    bar->addStretch();

    pcDoc = Named(new QStackedWidget, "pcDoc");
    tsLayout = BuildLayoutPage();
    pcDoc->addWidget(tsLayout);

    // The documents under one formatting bar.
    tsRichText = Named(new QWidget, "tsRichText");
    auto* rich = new QVBoxLayout(tsRichText);
    labSection = Named(Heading(T("IDS_FRONT_COVER")), "labSection");
    rich->addWidget(labSection);
    rich->addWidget(BuildFormattingBar());
    pcDocuments = Named(new QStackedWidget, "pcDocuments");
    // The editor and view members are passed by reference and receive their objects inside these
    // calls. FDocuments copies the pointers further down, so it has to be filled after the pages
    // are built.
    pnlDocFC = BuildDocumentPage("pnlDocFC", "FrontCover", rvFrontCover, rvFrontCoverView);
    pnlDocFW = BuildDocumentPage("pnlDocFW", "Foreword", rvForeword, rvForewordView);
    pnlDocHT = BuildHelpTextPage();
    pnlDocAP = BuildDocumentPage("pnlDocAP", "Appendix", rvAppendix, rvAppendixView);
    pnlDocBC = BuildDocumentPage("pnlDocBC", "BackCover", rvBackCover, rvBackCoverView);
    for (QWidget* page : {pnlDocFC, pnlDocFW, pnlDocHT, pnlDocAP, pnlDocBC}) pcDocuments->addWidget(page);
    rich->addWidget(pcDocuments, 1);
    pcDoc->addWidget(tsRichText);
    tsTOC = BuildTocPage();
    pcDoc->addWidget(tsTOC);
    tsIndex = BuildIndexPage();
    pcDoc->addWidget(tsIndex);
    // The documents in the order they are loaded and stored.
    FDocuments = {{"FrontCover", rvFrontCover, rvFrontCoverView}, {"Foreword", rvForeword, rvForewordView},
                  {"Header", rvHeader, rvHeaderView},             {"Footer", rvFooter, rvFooterView},
                  {"Appendix", rvAppendix, rvAppendixView},       {"BackCover", rvBackCover, rvBackCoverView}};

    btnOK = Named(new QPushButton(T("IDS_OK")), "btnOK");
    btnCancel = Named(new QPushButton(T("IDS_CANCEL")), "btnCancel");
    btnHelp = Named(new QPushButton(T("IDS_HELP")), "btnHelp");
    btnOK->setDefault(true);
    auto* box = new QDialogButtonBox;
    box->addButton(btnOK, QDialogButtonBox::AcceptRole);
    box->addButton(btnCancel, QDialogButtonBox::RejectRole);
    box->addButton(btnHelp, QDialogButtonBox::HelpRole);
    auto* top = new QHBoxLayout;
    top->addLayout(bar);
    top->addWidget(pcDoc, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(box);
    // OK goes to btnOKClick rather than straight to accept, so the dialog can stay open when
    // storing fails.
    connect(btnOK, &QPushButton::clicked, this, &TfrmDoc::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The topic is handed over as a function, so it can follow the section open at the moment help
    // is asked for.
    InstallWindowHelp(this, {10206, QStringLiteral("TfrmDoc")}, btnHelp, [this] { return HelpTopic(); });
    resize(900, 640);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDoc.FormCreate exception: ") + What(e));
  }
  FormShow();
}

TfrmDoc::~TfrmDoc() = default;

// Returns the keyboard to the document after a click on the bar. FCurrent is the editor object,
// while focus belongs to its view, so the pair is looked up in FDocuments; the caret is brought in
// line with the editor before the view takes focus.
void TfrmDoc::FocusCurrent() {
  for (const TDocumentEditor& d : FDocuments) {
    if (d.editor == FCurrent) {
      d.view->SyncCaretFromModel();
      d.view->setFocus();
    }
  }
}

QWidget* TfrmDoc::BuildFormattingBar() {
  auto* bar = Named(new QToolBar, "tbDocuments");
  cmbRvFonts = Named(new QFontComboBox, "cmbRvFonts");
  cmbRvFontSize = SizeBox("cmbRvFontSize", true);
  cmbRvFontSize->setMaximumWidth(70);
  bar->addWidget(cmbRvFonts);
  bar->addWidget(cmbRvFontSize);
  ApplyOnReturn(cmbRvFonts);
  ApplyOnReturn(cmbRvFontSize);
  // Changes the current editor's text at the caret or in its selection.
  const auto applyFont = [this](const std::function<void(rv::TFontInfo&)>& change) {
    // The first test stops changes that come from ShowCaretFont writing into the font boxes; the
    // second covers the time before a document is current.
    if (FUpdatingBar || !FCurrent) return;
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(FCurrent);
    // The style number comes from the innermost editor, but the style list is that of the outer
    // document. value returns a default style when the number is out of range, so no bounds check
    // is needed.
    rv::TFontInfo font = FCurrent->Style()->TextStyles.value(edit->CurTextStyleNo());
    change(font);
    font.Standard = false;
    // A changed copy is appended instead of editing the style in place, which would alter other
    // text using it. With seven styles in the list the copy becomes number 7, the new size less
    // one. Styles left without text are dropped in btnOKClick.
    FCurrent->Style()->TextStyles.append(font);
    edit->ApplyTextStyle(int(FCurrent->Style()->TextStyles.size()) - 1);
    FocusCurrent();
  };
  const auto styleButton = [this, bar, applyFont](const char* name, const QString& text, const char* hint, quint8 flag) {
    auto* b = StyleButton(name, text, hint);
    b->setCheckable(false);
    bar->addWidget(b);
    // Exclusive or flips the one flag and leaves the others: bold text loses fsBold and plain text
    // gains it, while an underline stays. The flag is flipped on the style at the caret, also when
    // there is a selection.
    connect(b, &QToolButton::clicked, this, [applyFont, flag] { applyFont([flag](rv::TFontInfo& f) { f.Style ^= flag; }); });
  };
  styleButton("btnBold", QStringLiteral("B"), "IDS_BOLD_HINT", rv::fsBold);
  styleButton("btnItalic", QStringLiteral("I"), "IDS_ITALIC_HINT", rv::fsItalic);
  styleButton("btnUnderline", QStringLiteral("U"), "IDS_UNDERLINE_HINT", rv::fsUnderline);
  bar->addSeparator();
  const struct {
    const char* name;
    const char* text;
    const char* hint;
    rv::TRVAlignment alignment;
  } alignments[] = {{"btnAlignLeft", "L", "IDS_ALIGN_LEFT_HINT", rv::rvaLeft},
                    {"btnAlignCenter", "C", "IDS_ALIGN_CENTER_HINT", rv::rvaCenter},
                    {"btnAlignRight", "R", "IDS_ALIGN_RIGHT_HINT", rv::rvaRight}};
  for (const auto& a : alignments) {
    auto* b = Named(new QToolButton, a.name);
    b->setText(QLatin1String(a.text));
    b->setIcon(AlignmentIcon(a.alignment));
    b->setToolTip(Tip(a.hint));
    bar->addWidget(b);
    // Copied because the slot outlives the array, which is local to this function.
    const rv::TRVAlignment alignment = a.alignment;
    connect(b, &QToolButton::clicked, this, [this, alignment] {
      if (!FCurrent) return;
      rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(FCurrent);
      rv::TParaInfo para = FCurrent->Style()->ParaStyles.value(edit->CurParaStyleNo());
      para.Alignment = alignment;
      // Same approach as for text: a changed copy of the paragraph style is appended and applied
      // by its number, so other paragraphs with the old style keep their alignment.
      FCurrent->Style()->ParaStyles.append(para);
      edit->ApplyParaStyle(int(FCurrent->Style()->ParaStyles.size()) - 1);
    });
  }
  bar->addSeparator();
  auto* color = Named(new QToolButton, "btnTextColor");
  color->setToolTip(Tip("IDS_TEXT_COLOR_HINT"));
  color->setText(QStringLiteral("A"));
  color->setIcon(FormatBarIcon(TFormatBarIcon::TextColor));
  color->setPopupMode(QToolButton::InstantPopup);
  auto* colors = new QMenu(color);
  for (const auto& c : kColors) {
    const TColor value = c.color;
    colors->addAction(Swatch(value), QLatin1String(c.name), this,
                      [applyFont, value] { applyFont([value](rv::TFontInfo& f) { f.Color = value; }); });
  }
  color->setMenu(colors);
  bar->addWidget(color);
  // The text's background colour, "none" first.
  auto* back = Named(new QToolButton, "btnBackColor");
  back->setToolTip(Tip("IDS_TEXT_BACK_COLOR_HINT"));
  back->setText(QStringLiteral("ab"));
  back->setIcon(FormatBarIcon(TFormatBarIcon::TextBackColor));
  back->setPopupMode(QToolButton::InstantPopup);
  auto* backs = new QMenu(back);
  backs->addAction(GetUIText(QStringLiteral("IDS_NO_BACK_COLOR")), this,
                   [applyFont] { applyFont([](rv::TFontInfo& f) { f.BackColor = rv::clNone; }); });
  for (const auto& c : kColors) {
    const TColor value = c.color;
    backs->addAction(Swatch(value), QLatin1String(c.name), this,
                     [applyFont, value] { applyFont([value](rv::TFontInfo& f) { f.BackColor = value; }); });
  }
  back->setMenu(backs);
  bar->addWidget(back);
  bar->addSeparator();
  auto* line = Named(new QToolButton, "btnInsertLine");
  line->setToolTip(Tip("IDS_ADD_HORIZONTAL_LINE"));
  line->setText(QStringLiteral("―"));
  line->setIcon(FormatBarIcon(TFormatBarIcon::HorizontalLine));
  bar->addWidget(line);
  connect(line, &QToolButton::clicked, this, [this] {
    if (!FCurrent) return;
    rv::RVInnermostEditor(FCurrent)->InsertBreak(1, rv::rvbsLine, rv::TColor(0));
    FocusCurrent();
  });
  // The document in front, laid out on the chosen paper as it will print.
  auto* preview = Named(new QToolButton, "btnPrintPreview");
  preview->setToolTip(Tip("IDS_PRINT_PAGE_PREVIEW"));
  preview->setIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
  // Shown in place of the picture when the icon theme has none.
  preview->setText(QStringLiteral("\u2399"));
  bar->addWidget(preview);
  connect(preview, &QToolButton::clicked, this, [this] { PrintPreviewClick(); });
  auto* picture = Named(new QToolButton, "btnInsertImage");
  picture->setToolTip(Tip("IDS_INSERT_IMAGE_HINT"));
  picture->setText(QStringLiteral("▣"));
  picture->setIcon(FormatBarIcon(TFormatBarIcon::Picture));
  bar->addWidget(picture);
  connect(picture, &QToolButton::clicked, this, [this] {
    try {
      // The picture goes into the project's images folder and the document
      // names that file, so the printed outputs find it as any page's.
      if (!FCurrent || InsertChosenPicture(*FCurrent, plIni.DirSharedImages, this).isEmpty()) return;
      // Captured by value: the handler must mark the document that received the picture, even if
      // FCurrent has moved to another one by the time it runs.
      rv::TRichViewEdit* edited = FCurrent;
      OpenPictureDialogsOnDoubleClick(*edited, plIni.DirSharedImages, {}, this, [edited] { edited->Modified = true; });
      FocusCurrent();
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("btnImageClick exception: ") + What(e));
    }
  });
  // activated fires on the author's choice and not on setEditText, so showing the font at the
  // caret does not apply it back to the text.
  connect(cmbRvFonts, &QComboBox::activated, this, [this, applyFont](int index) {
    // cmbRvFontsSelect
    try {
      const QString name = cmbRvFonts->itemText(index);
      if (name.isEmpty()) {
        QApplication::beep();
        return;
      }
      applyFont([name](rv::TFontInfo& f) { f.FontName = name; });
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("cmbRvFontsChange exception: ") + What(e));
    }
  });
  connect(cmbRvFontSize, &QComboBox::activated, this, [this, applyFont](int) {
    // cmbRvFontSizeSelect
    try {
      bool ok = false;
      // Text that is not a whole number, and zero or less, gets a beep and changes nothing: " 12 "
      // gives 12, while "10.5" is refused.
      const int size = cmbRvFontSize->currentText().trimmed().toInt(&ok);
      if (!ok || size <= 0) {
        QApplication::beep();
        return;
      }
      applyFont([size](rv::TFontInfo& f) { f.Size = size; });
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("cmbRvFontSizeSelect exception: ") + What(e));
    }
  });
  return bar;
}

// Builds one scrollable page with an editor and its view, and returns both through the reference
// parameters. The editor holds the document and is owned by the dialog; the view displays it on
// the sheet. Both carry the same object name, so a lookup by name has to give the type too.
QWidget* TfrmDoc::BuildDocumentPage(const char* name, const char* field, rv::TRichViewEdit*& editor,
                                    rv::TRichViewEditWidget*& view) {
  // The document on a drawn sheet: a white page with a shadow, the editor in a dotted frame.
  auto* page = Named(new QScrollArea, name);
  page->setWidgetResizable(true);
  page->setBackgroundRole(QPalette::Mid);
  auto* sheet = new QFrame;
  sheet->setObjectName(QStringLiteral("sheet"));
  // The name selector keeps the background and shadow borders on the sheet itself; a plain QFrame
  // rule would match child frames as well.
  sheet->setStyleSheet(QStringLiteral("QFrame#sheet { background: white; border-right: 4px solid #777; "
                                      "border-bottom: 4px solid #777; }"));
  auto* sheetLayout = new QVBoxLayout(sheet);
  sheetLayout->setContentsMargins(41, 41, 41, 41);
  editor = new rv::TRichViewEdit(this);
  editor->setObjectName(QLatin1String("rv") + QLatin1String(field));
  view = rv::CreateView(*editor, sheet);
  view->setObjectName(QLatin1String("rv") + QLatin1String(field));
  view->WantTabs = true;
  view->ShowPageBreaks = true;
  view->setFrameStyle(QFrame::NoFrame);
  view->setStyleSheet(QStringLiteral("border: 1px dotted #888;"));
  view->setMinimumHeight(420);
  sheetLayout->addWidget(view);
  auto* outer = new QWidget;
  auto* outerLayout = new QVBoxLayout(outer);
  outerLayout->addWidget(sheet);
  page->setWidget(outer);
  // The slot needs the editor itself: the parameter is a reference that ends with this call.
  rv::TRichViewEdit* entered = editor;
  view->OnEnter = [this, entered](rv::TRichViewEditWidget*) { EnterEditor(entered); };
  editor->OnCurTextStyleChanged = [this](rv::TCustomRichViewEdit*) { ShowCaretFont(); };
  return page;
}

// Builds the font, size, colour and three style controls of one text kind, in the order of names,
// and binds them under prefix plus a fixed ending: HTH gives HTHFont, HTHSize, HTHColor,
// HTHStyleBold, HTHStyleItalic and HTHStyleUnderline. SampleFont looks for the same endings, so a
// renamed one has to change in both places.
QWidget* TfrmDoc::FontGroup(const std::array<const char*, 6>& names, const char* prefix, bool editableSize,
                            const std::function<void()>& changed) {
  const QString p = QLatin1String(prefix);
  auto* group = new QWidget;
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* font = Named(new QFontComboBox, names[0]);
  auto* size = SizeBox(names[1], editableSize);
  auto* color = ColorBox(names[2]);
  auto* bold = StyleButton(names[3], QStringLiteral("B"), "IDS_BOLD_HINT");
  auto* italic = StyleButton(names[4], QStringLiteral("I"), "IDS_ITALIC_HINT");
  auto* underline = StyleButton(names[5], QStringLiteral("U"), "IDS_UNDERLINE_HINT");
  grid->addWidget(new QLabel(Label("IDS_FONT")), 0, 0);
  grid->addWidget(font, 0, 1, 1, 4);
  grid->addWidget(new QLabel(Label("IDS_SIZE")), 1, 0);
  grid->addWidget(size, 1, 1);
  grid->addWidget(bold, 1, 2);
  grid->addWidget(italic, 1, 3);
  grid->addWidget(underline, 1, 4);
  grid->addWidget(new QLabel(Label("IDS_COLOR")), 2, 0);
  grid->addWidget(color, 2, 1, 1, 4);
  Bind(p + QStringLiteral("Font"), font);
  Bind(p + QStringLiteral("Size"), size);
  Bind(p + QStringLiteral("Color"), color);
  Bind(p + QStringLiteral("StyleBold"), bold);
  Bind(p + QStringLiteral("StyleItalic"), italic);
  Bind(p + QStringLiteral("StyleUnderline"), underline);
  // An empty function means the group has no sample, as for the page numbers. With one, the slots
  // stay quiet while FormShow fills the controls; otherwise the sample would be redrawn again and
  // again from half-filled values.
  if (changed) {
    connect(font, &QComboBox::currentTextChanged, this, [this, changed] { if (!FFilling) changed(); });
    connect(size, &QComboBox::currentTextChanged, this, [this, changed] { if (!FFilling) changed(); });
    connect(color, &QComboBox::currentIndexChanged, this, [this, changed] { if (!FFilling) changed(); });
    for (QToolButton* b : {bold, italic, underline}) connect(b, &QToolButton::toggled, this, [this, changed] { if (!FFilling) changed(); });
  }
  return group;
}

// Builds three mutually exclusive buttons for one alignment field, whose stored value is 0 for
// left, 1 for centre and 2 for right. They are kept in FAlignments instead of the bindings, since
// three buttons stand for one number.
QWidget* TfrmDoc::AlignmentButtons(const std::array<const char*, 3>& names, const char* field,
                                   const std::function<void()>& changed) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* group = new QButtonGroup(row);
  group->setExclusive(true);
  const char* hints[] = {"IDS_ALIGN_LEFT_HINT", "IDS_ALIGN_CENTER_HINT", "IDS_ALIGN_RIGHT_HINT"};
  const char* texts[] = {"L", "C", "R"};
  QToolButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    buttons[i] = Named(new QToolButton, names[size_t(i)]);
    buttons[i]->setText(QLatin1String(texts[i]));
    buttons[i]->setIcon(AlignmentIcon(i == 0 ? rv::rvaLeft : i == 1 ? rv::rvaCenter : rv::rvaRight));
    buttons[i]->setToolTip(Tip(hints[i]));
    buttons[i]->setCheckable(true);
    group->addButton(buttons[i]);
    layout->addWidget(buttons[i]);
    if (changed) connect(buttons[i], &QToolButton::toggled, this, [this, changed] { if (!FFilling) changed(); });
  }
  layout->addStretch();
  // The field name is kept as a plain pointer, so callers have to pass a literal or something that
  // lives as long as the dialog.
  FAlignments.push_back({field, buttons[0], buttons[1], buttons[2]});
  return row;
}

// Margins, distances, page choices and line counts are bound by field name; paper size and
// orientation are not, and FormShow and btnOKClick move those two by hand.
QWidget* TfrmDoc::BuildLayoutPage() {
  auto* page = Named(new QWidget, "pnlDocLayout");
  auto* grid = new QGridLayout(page);

  auto* margins = new QGroupBox(T("IDS_MARGINS") + QStringLiteral(" (mm)"));
  auto* marginsLayout = new QFormLayout(margins);
  fldLeft = Spin("fldLeft", 0, 999);
  fldRight = Spin("fldRight", 0, 999);
  fldTop = Spin("fldTop", 0, 999);
  fldBottom = Spin("fldBottom", 0, 999);
  marginsLayout->addRow(Label("IDS_LEFT"), fldLeft);
  marginsLayout->addRow(Label("IDS_RIGHT"), fldRight);
  marginsLayout->addRow(Label("IDS_TOP"), fldTop);
  marginsLayout->addRow(Label("IDS_BOTTOM"), fldBottom);
  Bind(QStringLiteral("LeftM"), fldLeft);
  Bind(QStringLiteral("RightM"), fldRight);
  Bind(QStringLiteral("TopM"), fldTop);
  Bind(QStringLiteral("BottomM"), fldBottom);

  auto* distance = new QGroupBox(T("IDS_DISTANCE_FROM_PAGE") + QStringLiteral(" (mm)"));
  auto* distanceLayout = new QFormLayout(distance);
  fldHeaderGap = Spin("fldHeaderGap", 0, 999);
  fldFooterGap = Spin("fldFooterGap", 0, 999);
  distanceLayout->addRow(Label("IDS_HEADER"), fldHeaderGap);
  distanceLayout->addRow(Label("IDS_FOOTER"), fldFooterGap);
  Bind(QStringLiteral("HeaderSpacing"), fldHeaderGap);
  Bind(QStringLiteral("FooterSpacing"), fldFooterGap);

  auto* include = new QGroupBox(T("IDS_INCLUDE_THESE_PAGES"));
  auto* includeLayout = new QGridLayout(include);
  const struct {
    // Addresses of the members, so the loop can create a box and store it in the right member.
    QCheckBox** include;
    const char* name;
    const char* key;
    const char* field;
    QCheckBox** blank;
    const char* blankName;
    const char* blankKey;
    const char* blankField;
  } parts[] = {
      {&xbxIncludeCoverPage, "xbxIncludeCoverPage", "IDS_FRONT_COVER", "IncludeFrontPage", &xbxAddBlankAfterFP,
       "xbxAddBlankAfterFP", "IDS_ADD_BLANK_AFTER_FRONT_COVER", "AddBlankAfterFP"},
      {&xbxIncludeForeword, "xbxIncludeForeword", "IDS_FOREWORD", "IncludeForewordPage", &xbxAddBlankAfterForeword,
       "xbxAddBlankAfterForeword", "IDS_ADD_BLANK_AFTER_FOREWORD", "AddBlankAfterForeword"},
      {&xbxIncludeTOC, "xbxIncludeTOC", "IDS_TABLE_OF_CONTENTS", "IncludeTOC", &xbxAddBlankAfterTOC, "xbxAddBlankAfterTOC",
       "IDS_ADD_BLANK_AFTER_TOC", "AddBlankAfterTOC"},
      {&xbxIncludeAppendix, "xbxIncludeAppendix", "IDS_APPENDIX", "IncludeAppendix", &xbxAddBlankAfterAppendix,
       "xbxAddBlankAfterAppendix", "IDS_ADD_BLANK_AFTER_APPENDIX", "AddBlankAfterAppendix"},
      {&xbxIncludeIndex, "xbxIncludeIndex", "IDS_INDEX", "IncludeIndex", &xbxAddBlankAfterIndex,
       "xbxAddBlankAfterIndex", "IDS_ADD_BLANK_AFTER_INDEX", "AddBlankAfterIndex"},
      {&xbxIncludeBackCover, "xbxIncludeBackCover", "IDS_BACK_COVER", "IncludeBackCover", nullptr, nullptr, nullptr,
       nullptr},
  };
  int r = 0;
  for (const auto& part : parts) {
    *part.include = Check(part.name, part.key);
    Bind(QLatin1String(part.field), *part.include);
    includeLayout->addWidget(*part.include, r, 0);
    // The back cover row has null here and so gets no second box.
    if (part.blank) {
      *part.blank = Check(part.blankName, part.blankKey);
      Bind(QLatin1String(part.blankField), *part.blank);
      includeLayout->addWidget(*part.blank, r, 1);
    }
    ++r;
  }
  // The index lists the pages of the contents: no contents, no index.
  connect(xbxIncludeTOC, &QCheckBox::clicked, this, [this](bool ticked) {
    // Unticking the contents clears the index as well, and ticking them again enables the index
    // box but does not restore its tick. The slot runs on clicks only, so FormShow applies the
    // same rule itself.
    xbxIncludeIndex->setEnabled(ticked);
    if (!ticked) xbxIncludeIndex->setChecked(false);
  });

  auto* spacing = new QGroupBox(T("IDS_SPACE_AFTER_HEADING"));
  auto* spacingLayout = new QFormLayout(spacing);
  fldLinesAfterHeadings = Spin("fldLinesAfterHeadings", 0, 99);
  fldLinesAfterTopics = Spin("fldLinesAfterTopics", 0, 99);
  spacingLayout->addRow(T("IDS_BLANK_LINES_AFTER_HEADINGS"), fldLinesAfterHeadings);
  spacingLayout->addRow(T("IDS_BLANK_LINES_AFTER_TITLES"), fldLinesAfterTopics);
  Bind(QStringLiteral("NoLinesAfterHeadingTitle"), fldLinesAfterHeadings);
  Bind(QStringLiteral("NoLinesAfterTopicTitle"), fldLinesAfterTopics);

  auto* after = new QGroupBox(T("IDS_LAYOUT_AFTER_HELP_TEXT"));
  auto* afterLayout = new QFormLayout(after);
  fldTextAfterHelpText = Named(new QLineEdit, "fldTextAfterHelpText");
  fldTextAfterHelpText->setMaxLength(255);
  Bind(QStringLiteral("TextAfterHelpText"), fldTextAfterHelpText);
  afterLayout->addRow(T("IDS_TEXT_AFTER_HELP_TEXT"), fldTextAfterHelpText);
  afterLayout->addRow(QString(), AlignmentButtons({"btnAHTLeft", "btnAHTCenter", "btnAHTRight"},
                                                  "TextAfterHelpTextAlignment", nullptr));
  xbxAddHLineAHT = Check("xbxAddHLineAHT", "IDS_ADD_HORIZONTAL_LINE");
  Bind(QStringLiteral("AfterHTAddHLine"), xbxAddHLineAHT);
  afterLayout->addRow(xbxAddHLineAHT);
  fldBlankLinesAHT = Named(new QLineEdit, "fldBlankLinesAHT");
  fldBlankLinesAHT->setMaximumWidth(60);
  Bind(QStringLiteral("BlankLinesAfterHT"), fldBlankLinesAHT);
  afterLayout->addRow(T("IDS_BLANK_LINES"), fldBlankLinesAHT);

  auto* printer = new QGroupBox(T("IDS_PRINTER_SETTINGS"));
  auto* printerLayout = new QFormLayout(printer);
  fldPageSize = Named(new QComboBox, "fldPageSize");
  // The order is part of the stored data: the saved number is the position plus one, so A4, second
  // in the list, is stored as 2. New sizes belong at the end.
  for (const char* paper : kPaperSizes) fldPageSize->addItem(QLatin1String(paper));
  printerLayout->addRow(Label("IDS_PAGE_SIZE"), fldPageSize);
  auto* orientation = new QWidget;
  auto* orientationLayout = new QHBoxLayout(orientation);
  orientationLayout->setContentsMargins(0, 0, 0, 0);
  xbxPortrait = Named(new QRadioButton(T("IDS_PORTRAIT")), "xbxPortrait");
  xbxLandscape = Named(new QRadioButton(T("IDS_LANDSCAPE")), "xbxLandscape");
  orientationLayout->addWidget(xbxPortrait);
  orientationLayout->addWidget(xbxLandscape);
  printerLayout->addRow(Label("IDS_PAGE_ORIENTATION"), orientation);

  auto* heading = Heading(T("IDS_LAYOUT"));
  grid->addWidget(heading, 0, 0, 1, 2);
  grid->addWidget(margins, 1, 0);
  grid->addWidget(distance, 2, 0);
  grid->addWidget(spacing, 3, 0);
  grid->addWidget(include, 1, 1, 2, 1);
  grid->addWidget(after, 3, 1);
  grid->addWidget(printer, 4, 0, 1, 2);
  grid->setRowStretch(5, 1);
  return page;
}

// Builds the two tabs of the help text section: titles with a live sample, and header, footer and
// page numbers. Controls that do not map one to one to a field, such as the radio pairs, stay
// unbound and are handled one by one in FormShow and btnOKClick.
QWidget* TfrmDoc::BuildHelpTextPage() {
  auto* page = Named(new QWidget, "pnlDocHT");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  pcHT = Named(new QTabWidget, "pcHT");
  layout->addWidget(pcHT);
  const auto preview = [this] { SimulateHelpText(); };

  // Heading and topic titles.
  auto* titles = Named(new QWidget, "tsHeadngTopicTitles");
  auto* titlesLayout = new QVBoxLayout(titles);
  cbxUseNonscroll = Named(new QRadioButton(T("IDS_USE_EXISTING_NONSCROLL")), "cbxUseNonscroll");
  cbxUseTitle = Named(new QRadioButton(T("IDS_IGNORE_NONSCROLL_USE_TOPIC_TITLE_INSTEAD")), "cbxUseTitle");
  titlesLayout->addWidget(cbxUseNonscroll);
  titlesLayout->addWidget(cbxUseTitle);
  // Collected in one widget so that choosing the existing nonscroll regions can disable the whole
  // set at once.
  pnlgnoreNonscrollSettings = Named(new QWidget, "pnlgnoreNonscrollSettings");
  auto* settings = new QGridLayout(pnlgnoreNonscrollSettings);
  auto* headingGroup = new QGroupBox(T("IDS_HEADING_TITLE"));
  auto* headingLayout = new QVBoxLayout(headingGroup);
  headingLayout->addWidget(FontGroup({"fldHTHFont", "fldHTHSize", "cobHTHColor", "btnHTHBold", "btnHTHItalic", "btnHTHUnderline"},
                                     "HTH", true, preview));
  headingLayout->addWidget(AlignmentButtons({"btnHTHAlignLeft", "btnHTHAlignCenter", "btnHTHAlignRight"}, "HTHAlignment", preview));
  xbxHTHAddLine = Check("xbxHTHAddLine", "IDS_ADD_HORIZONTAL_LINE");
  // This box and the next are not bound: their values are kept as the texts Yes and No outside the
  // field map.
  xbxAddPageBreakAfterHeading = Check("xbxAddPageBreakAfterHeading", "IDS_START_ON_NEW_PAGE");
  xbxDoNotAddHeadings = Check("xbxDoNotAddHeadings", "IDS_DO_NOT_ADD_HEADINGS");
  Bind(QStringLiteral("HTHAddLine"), xbxHTHAddLine);
  for (QCheckBox* b : {xbxHTHAddLine, xbxAddPageBreakAfterHeading, xbxDoNotAddHeadings}) headingLayout->addWidget(b);
  auto* topicGroup = new QGroupBox(T("IDS_TOPIC_TITLE"));
  auto* topicLayout = new QVBoxLayout(topicGroup);
  topicLayout->addWidget(FontGroup({"fldHTTFont", "fldHTTSize", "cobHTTColor", "btnHTTBold", "btnHTTItalic", "btnHTTUnderline"},
                                   "HTT", true, preview));
  topicLayout->addWidget(AlignmentButtons({"btnHTTAlignLeft", "btnHTTAlignCenter", "btnHTTAlignRight"}, "HTTAlignment", preview));
  xbxHTTAddLine = Check("xbxHTTAddLine", "IDS_ADD_HORIZONTAL_LINE");
  xbxAddPageBreakAfterTopic = Check("xbxAddPageBreakAfterTopic", "IDS_START_ON_NEW_PAGE");
  xbxFirstTopicAfterHeadingStartsNewPage = Check("xbxFirstTopicAfterHeadingStartsNewPage", "IDS_2_FIRST_TOPIC_AFTER_HEADING");
  Bind(QStringLiteral("HTTAddLine"), xbxHTTAddLine);
  for (QCheckBox* b : {xbxHTTAddLine, xbxAddPageBreakAfterTopic, xbxFirstTopicAfterHeadingStartsNewPage}) topicLayout->addWidget(b);
  auto* sample = SamplePanel();
  auto* sampleLayout = new QVBoxLayout(sample);
  labHTH = Named(new QLabel, "labHTH");
  labHTT = Named(new QLabel, "labHTT");
  labHT = Named(new QLabel, "labHT");
  labHT->setWordWrap(true);
  sampleLayout->addWidget(labHTH);
  sampleLayout->addWidget(labHTT);
  sampleLayout->addWidget(labHT);
  sampleLayout->addStretch();
  settings->addWidget(headingGroup, 0, 0);
  settings->addWidget(topicGroup, 0, 1);
  settings->addWidget(sample, 1, 0, 1, 2);
  titlesLayout->addWidget(pnlgnoreNonscrollSettings, 1);
  pcHT->addTab(titles, T("IDS_HEADING_TOPIC_TITLE_SETTINGS"));

  // Header, footer and page numbers.
  auto* header = Named(new QWidget, "tsHeader");
  auto* headerLayout = new QGridLayout(header);
  // A smaller relative of BuildDocumentPage: the same pair of editor and view with the same slots,
  // but without a sheet. The view starts without a parent and gets one when the grid takes it.
  const auto band = [this](const char* field, rv::TRichViewEdit*& editor, rv::TRichViewEditWidget*& view) {
    editor = new rv::TRichViewEdit(this);
    editor->setObjectName(QLatin1String("rv") + QLatin1String(field));
    view = rv::CreateView(*editor, nullptr);
    view->setObjectName(QLatin1String("rv") + QLatin1String(field));
    view->WantTabs = true;
    view->setStyleSheet(QStringLiteral("border: 1px dotted #888; background: white;"));
    view->setMinimumHeight(70);
    rv::TRichViewEdit* entered = editor;
    view->OnEnter = [this, entered](rv::TRichViewEditWidget*) { EnterEditor(entered); };
    editor->OnCurTextStyleChanged = [this](rv::TCustomRichViewEdit*) { ShowCaretFont(); };
    return view;
  };
  headerLayout->addWidget(new QLabel(Label("IDS_HEADER")), 0, 0);
  headerLayout->addWidget(band("Header", rvHeader, rvHeaderView), 1, 0);
  headerLayout->addWidget(new QLabel(Label("IDS_FOOTER")), 2, 0);
  headerLayout->addWidget(band("Footer", rvFooter, rvFooterView), 3, 0);
  grpIncludePageNumbers = Named(new QGroupBox(T("IDS_2_INCLUDE_PAGE_NUMBERS")), "grpIncludePageNumbers");
  // A checkable group box disables its contents while unticked, so the number settings cannot be
  // edited when numbers are off.
  grpIncludePageNumbers->setCheckable(true);
  Bind(QStringLiteral("IncludePageNumbers"), grpIncludePageNumbers);
  auto* numbers = new QFormLayout(grpIncludePageNumbers);
  fldPageNumberFormat = Named(new QLineEdit, "fldPageNumberFormat");
  fldPageNumberFormat->setMaxLength(255);
  Bind(QStringLiteral("PageNumberFormat"), fldPageNumberFormat);
  numbers->addRow(T("IDS_PAGE_NUMBER_FORMAT"), fldPageNumberFormat);
  auto* where = new QWidget;
  auto* whereLayout = new QHBoxLayout(where);
  whereLayout->setContentsMargins(0, 0, 0, 0);
  cbxPNHeader = Named(new QRadioButton(T("IDS_HEADER")), "cbxPNHeader");
  cbxPNFooter = Named(new QRadioButton(T("IDS_FOOTER")), "cbxPNFooter");
  whereLayout->addWidget(cbxPNHeader);
  whereLayout->addWidget(cbxPNFooter);
  numbers->addRow(T("IDS_SHOW_HEADER_FOOTER"), where);
  numbers->addRow(FontGroup({"fldPNFont", "fldPNSize", "fldPNColor", "btnPNBold", "btnPNItalic", "btnPNUnderline"}, "PN",
                            true, nullptr));
  numbers->addRow(AlignmentButtons({"btnPNAlignLeft", "btnPNAlignCenter", "btnPNAlignRight"}, "PNAlignment", nullptr));
  // Negative values are allowed here, unlike in the margin and gap boxes, so a number can be moved
  // in both directions.
  fldHeaderVPos = Spin("fldHeaderVPos", -300, 300);
  fldFooterVPos = Spin("fldFooterVPos", -300, 300);
  auto* positions = new QWidget;
  auto* positionsLayout = new QHBoxLayout(positions);
  positionsLayout->setContentsMargins(0, 0, 0, 0);
  positionsLayout->addWidget(new QLabel(Label("IDS_HEADER")));
  positionsLayout->addWidget(fldHeaderVPos);
  positionsLayout->addWidget(new QLabel(Label("IDS_FOOTER")));
  positionsLayout->addWidget(fldFooterVPos);
  numbers->addRow(T("IDS_VERTICAL_SPACING"), positions);
  headerLayout->addWidget(grpIncludePageNumbers, 0, 1, 4, 1);
  headerLayout->setColumnStretch(0, 3);
  headerLayout->setColumnStretch(1, 2);
  pcHT->addTab(header, T("IDS_HEADER_FOOTER"));

  // The title layout decides how every page is laid out: a change makes the
  // next compiles lay out every page anew (the author's click only).
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           xbxHTHAddLine, xbxAddPageBreakAfterHeading, xbxDoNotAddHeadings, xbxHTTAddLine, xbxAddPageBreakAfterTopic,
           xbxFirstTopicAfterHeadingStartsNewPage, cbxUseNonscroll, cbxUseTitle}) {
    connect(b, &QAbstractButton::clicked, this, [this, b] { TitleLayoutClicked(b); });
  }
  // QGroupBox is not a QAbstractButton, so it cannot join the list above and is connected on its
  // own.
  connect(grpIncludePageNumbers, &QGroupBox::clicked, this, [this] { TitleLayoutClicked(grpIncludePageNumbers); });
  return page;
}

// Builds the contents page. Its font groups, alignment and page number box all lead to
// SimulateTOC, and so does the title field, where SimulateTOC stops early because the field has
// the focus.
QWidget* TfrmDoc::BuildTocPage() {
  auto* page = Named(new QWidget, "tsTOC");
  auto* grid = new QGridLayout(page);
  const auto preview = [this] { SimulateTOC(); };
  auto* heading = Heading(T("IDS_TABLE_OF_CONTENTS"));
  grid->addWidget(heading, 0, 0, 1, 2);

  auto* title = new QGroupBox(T("IDS_TOC_TITLE"));
  auto* titleLayout = new QFormLayout(title);
  fldTocTitle = Named(new QLineEdit, "fldTocTitle");
  fldTocTitle->setMaxLength(255);
  Bind(QStringLiteral("TOCTitle"), fldTocTitle);
  connect(fldTocTitle, &QLineEdit::textChanged, this, [this] { if (!FFilling) SimulateTOC(); });
  titleLayout->addRow(Label("IDS_TITLE"), fldTocTitle);
  titleLayout->addRow(FontGroup({"fldTocTitleFont", "fldTocTitleSize", "cobTocTitleColor", "btnTitleBold", "btnTitleItalic",
                                 "btnTitleUnderline"}, "TOCTitle", false, preview));
  titleLayout->addRow(AlignmentButtons({"btnTitleAlignLeft", "btnTitleAlignCenter", "btnTitleAlignRight"}, "TOCTitleAlign", preview));
  auto* headings = new QGroupBox(T("IDS_HEADINGS"));
  (new QVBoxLayout(headings))->addWidget(FontGroup({"fldTocHFont", "fldTocHSize", "fldTocHColor", "btnHBold", "btnHItalic",
                                                    "btnHUnderline"}, "TOCH", false, preview));
  auto* topics = new QGroupBox(T("IDS_TOPICS"));
  (new QVBoxLayout(topics))->addWidget(FontGroup({"fldTocTFont", "fldTocTSize", "fldTocTColor", "btnTBold", "btnTItalic",
                                                  "btnTUnderline"}, "TOCT", false, preview));
  auto* numbers = new QGroupBox(T("IDS_PAGE_NUMBERS"));
  auto* numbersLayout = new QVBoxLayout(numbers);
  xbxTocShowPageNumbers = Check("xbxTocShowPageNumbers", "IDS_SHOW_PAGE_NUMBERS");
  Bind(QStringLiteral("TOCShowPageNumbers"), xbxTocShowPageNumbers);
  connect(xbxTocShowPageNumbers, &QCheckBox::toggled, this, [this] { if (!FFilling) SimulateTOC(); });
  numbersLayout->addWidget(xbxTocShowPageNumbers);

  auto* sample = SamplePanel();
  auto* sampleLayout = new QGridLayout(sample);
  labTOCTitle = Named(new QLabel, "labTOCTitle");
  labTOCHeading = Named(new QLabel(T("IDS_HEADING_TITLE")), "labTOCHeading");
  labTOCTopic = Named(new QLabel(T("IDS_TOPIC_TITLE")), "labTOCTopic");
  labTOCPage1 = Named(new QLabel(QStringLiteral("1")), "labTOCPage1");
  labTOCPage2 = Named(new QLabel(QStringLiteral("2")), "labTOCPage2");
  sampleLayout->addWidget(labTOCTitle, 0, 0, 1, 2);
  sampleLayout->addWidget(labTOCHeading, 1, 0);
  sampleLayout->addWidget(labTOCPage1, 1, 1, Qt::AlignRight);
  sampleLayout->addWidget(labTOCTopic, 2, 0);
  sampleLayout->addWidget(labTOCPage2, 2, 1, Qt::AlignRight);
  sampleLayout->setColumnMinimumWidth(0, 200);
  sampleLayout->setRowStretch(3, 1);
  labTOCTopic->setIndent(20);

  grid->addWidget(title, 1, 0);
  grid->addWidget(numbers, 2, 0);
  grid->addWidget(headings, 1, 1);
  grid->addWidget(topics, 2, 1);
  grid->addWidget(sample, 3, 0, 1, 2);
  grid->setRowStretch(3, 1);
  return page;
}

// Builds the index page on the pattern of the contents page: bound controls in groups, a white
// sample panel, and SimulateIndex after a change. Its prefixes K, KAH and KW overlap, which
// SampleFont copes with by comparing the whole rest of the name.
QWidget* TfrmDoc::BuildIndexPage() {
  auto* page = Named(new QWidget, "tsIndex");
  auto* grid = new QGridLayout(page);
  const auto preview = [this] { SimulateIndex(); };
  auto* heading = Heading(T("IDS_INDEX"));
  grid->addWidget(heading, 0, 0, 1, 2);

  auto* title = new QGroupBox(T("IDS_INDEX_TITLE"));
  auto* titleLayout = new QFormLayout(title);
  fldKTitle = Named(new QLineEdit, "fldKTitle");
  fldKTitle->setMaxLength(255);
  Bind(QStringLiteral("KTitle"), fldKTitle);
  connect(fldKTitle, &QLineEdit::textChanged, this, [this] { if (!FFilling) SimulateIndex(); });
  titleLayout->addRow(Label("IDS_TITLE"), fldKTitle);
  titleLayout->addRow(FontGroup({"fldKFont", "fldKSize", "fldKColor", "btnKStyleBold", "btnKStyleItalic", "btnKStyleUnderline"},
                                "K", false, preview));
  titleLayout->addRow(AlignmentButtons({"btnKAlignLeft", "btnKAlignCenter", "btnKAlignRight"}, "KAlignment", preview));
  auto* headings = new QGroupBox;
  auto* headingsLayout = new QVBoxLayout(headings);
  grpUseAH = Check("grpUseAH", "IDS_ALPHABETICAL_HEADINGS");
  Bind(QStringLiteral("KUseAlphabeticalHeadings"), grpUseAH);
  // clicked is not emitted by setChecked, so this slot needs no FFilling test; FormShow draws the
  // sample once near its end.
  connect(grpUseAH, &QCheckBox::clicked, this, [this] { SimulateIndex(); });
  headingsLayout->addWidget(grpUseAH);
  headingsLayout->addWidget(FontGroup({"fldAHFont", "fldAHSize", "fldAHColor", "btnAHBold", "btnAHItalic", "btnAHUnderline"},
                                      "KAH", false, preview));
  auto* keywords = new QGroupBox(T("IDS_KEYWORDS"));
  (new QVBoxLayout(keywords))->addWidget(FontGroup({"fldKWFont", "fldKWSize", "fldKWColor", "btnKWBold", "btnKWItalic",
                                                    "btnKWUnderline"}, "KW", false, preview));
  auto* sample = SamplePanel();
  auto* sampleLayout = new QVBoxLayout(sample);
  labIndex = Named(new QLabel, "labIndex");
  labAH = Named(new QLabel(QStringLiteral("-A-")), "labAH");
  labKW = Named(new QLabel(T("IDS_KEYWORDS")), "labKW");
  sampleLayout->addWidget(labIndex);
  sampleLayout->addWidget(labAH);
  sampleLayout->addWidget(labKW);
  sampleLayout->addStretch();
  grid->addWidget(title, 1, 0);
  grid->addWidget(headings, 1, 1);
  grid->addWidget(keywords, 2, 1);
  grid->addWidget(sample, 2, 0);
  grid->setRowStretch(3, 1);
  return page;
}

// Previews the current document with the paper and orientation now chosen in the controls, stored
// or not.
void TfrmDoc::PrintPreviewClick() {
  try {
    if (!FCurrent) return;
    rv::TRVPrint print;
    // Follows the first eleven names of kPaperSizes in order, with 8x11 shown as Letter. This
    // local table hides the font sizes of the same name above.
    static const QPageSize::PageSizeId kSizes[] = {QPageSize::Letter, QPageSize::A4, QPageSize::A3, QPageSize::Legal,
                                                    QPageSize::B5, QPageSize::C5E, QPageSize::Letter, QPageSize::B4,
                                                    QPageSize::A5, QPageSize::Folio, QPageSize::Executive};
    const int paper = fldPageSize->currentIndex();
    // The envelope formats after Executive, and -1 for no choice, fall back to A4: index 1 gives
    // A4 itself, index 12 lies beyond the eleven entries and gives A4 too.
    print.PageSize = QPageSize(paper >= 0 && paper < int(std::size(kSizes)) ? kSizes[paper] : QPageSize::A4);
    print.Orientation = xbxLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    fmt::TFormatDialogs dialogs(this);
    if (dialogs.PreviewPageCount(*FCurrent, &print) <= 0) {
      QApplication::beep();
      return;
    }
    dialogs.PreviewDialog(*FCurrent, &print, false);
    FocusCurrent();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PrintPreviewClick exception: ") + What(e));
  }
}

// Fills one editor from its stored bytes and attaches the picture handlers. Missing or empty data
// gives an empty document; data that cannot be read is logged and gives an empty one too, so the
// dialog still opens.
void TfrmDoc::LoadDocument(const TDocumentEditor& document) {
  const QString name = QString::fromLatin1(document.field);
  const QByteArray data = FValues.documents[name].data;
  document.editor->Clear();
  if (!data.isEmpty()) {
    QBuffer stream;
    // QBuffer takes new data only while it is closed, so this precedes open.
    stream.setData(data);
    stream.open(QIODevice::ReadOnly);
    if (!document.editor->LoadRVFFromStream(stream)) {
      // A load that breaks off may have left part of the text behind.
      document.editor->Clear();
      MainLog().LogError(QStringLiteral("The %1 document could not be read; it is shown empty.").arg(name));
    }
  }
  document.editor->Format();
  // Its pictures come back from their files; one resized with the mouse from
  // now on is resampled from its file.
  RebindDocumentPictures(*document.editor, plIni.DirSharedImages);
  // The handlers run long after this call, so they keep the editor's pointer and not the reference
  // to the list entry.
  rv::TRichViewEdit* edited = document.editor;
  ResamplePicturesWhenResized(*edited, plIni.DirSharedImages, [edited] { edited->Modified = true; });
  OpenPictureDialogsOnDoubleClick(*edited, plIni.DirSharedImages, {}, this, [edited] { edited->Modified = true; });
  // Loading and rebinding must not count as edits: btnOKClick passes Modified on with the document
  // when storing.
  document.editor->SetModified(false);
  // A document grown large through unused styles is reduced and stored again on OK.
  if (data.size() > 100000) {
    MainLog().LogWarning(QStringLiteral("WARNING - %1 seems huge - attempting to reduce it.").arg(name));
    try {
      document.editor->DeleteUnusedStyles(true, true, true);
    } catch (const std::exception&) {
    }
    // Set after the reset above, otherwise the reduced document would pass as unchanged. The limit
    // is exclusive: 100000 bytes are left alone and 100001 are reduced. A failed reduction is
    // ignored and the document is still marked.
    document.editor->SetModified(true);
  }
}

// Loads the stored values and moves them into the controls: first the bound fields, then the
// alignments, then what has no binding, and last the documents. The samples are drawn once after
// that, and the layout section is opened.
void TfrmDoc::FormShow() {
  // While this is set, the preview slots and ShowCaretFont return at once. It is cleared after the
  // handler, so an exception cannot leave the dialog mute.
  FFilling = true;
  try {
    FValues = LoadDocOptionValues(dm);
    for (const TBinding& b : FBindings) {
      // A lookup with find, so a field without a stored value is reported and its control keeps
      // its initial state.
      const auto found = FValues.fields.find(b.field);
      if (found == FValues.fields.end()) {
        MainLog().LogError(QStringLiteral("TfrmDoc: no stored value for ") + b.field);
        continue;
      }
      const QVariant& value = found->second;
      if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
        edit->setText(value.toString());
      } else if (auto* spin = qobject_cast<QSpinBox*>(b.widget)) {
        // Numbers arrive as text; an empty or unreadable one becomes 0.
        spin->setValue(value.toString().trimmed().toInt());
      } else if (auto* font = qobject_cast<QFontComboBox*>(b.widget)) {
        // QFontComboBox has to be tested before its base class QComboBox. Setting the edit text
        // also shows a font that is not installed, which choosing from the list could not.
        font->setEditText(value.toString());
      } else if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
        if (combo->property("colorBox").toBool()) SetColor(combo, TColor(value.toInt()));
        else if (combo->isEditable()) combo->setEditText(value.toString());
        else combo->setCurrentIndex(combo->findText(value.toString().trimmed()));
      } else if (auto* group = qobject_cast<QGroupBox*>(b.widget)) {
        group->setChecked(value.toBool());
      } else if (auto* button = qobject_cast<QAbstractButton*>(b.widget)) {
        button->setChecked(value.toBool());
      }
    }
    for (const TAlignment& a : FAlignments) {
      // For a stored number outside 0 to 2 no button is pressed, and btnOKClick then keeps that
      // number.
      const int value = FValues.Integer(a.field);
      QAbstractButton* pressed = value == 0 ? a.left : value == 1 ? a.center : value == 2 ? a.right : nullptr;
      if (pressed) pressed->setChecked(true);
    }
    // Layout: the index needs the contents; paper and orientation.
    xbxIncludeIndex->setEnabled(xbxIncludeTOC->isChecked());
    if (!xbxIncludeTOC->isChecked()) xbxIncludeIndex->setChecked(false);
    // Turns the number into a list position: 2 selects index 1. Numbers outside the list, such as
    // 0, leave nothing selected.
    fldPageSize->setCurrentIndex(FValues.paperSize >= 1 && FValues.paperSize <= fldPageSize->count() ? FValues.paperSize - 1 : -1);
    (FValues.landscape ? xbxLandscape : xbxPortrait)->setChecked(true);
    // Help text.
    (FValues.Flag("UseExistingNonscroll") ? cbxUseNonscroll : cbxUseTitle)->setChecked(true);
    pnlgnoreNonscrollSettings->setEnabled(cbxUseTitle->isChecked());
    // These are stored as words and compared exactly, so "yes" counts as not set. The first-topic
    // option uses Y where the others use Yes.
    xbxAddPageBreakAfterHeading->setChecked(FValues.headingsNewPage == QLatin1String("Yes"));
    xbxAddPageBreakAfterTopic->setChecked(FValues.topicsNewPage == QLatin1String("Yes"));
    xbxFirstTopicAfterHeadingStartsNewPage->setChecked(FValues.firstTopicNewPage == QLatin1String("Y"));
    xbxDoNotAddHeadings->setChecked(FValues.noHeadingTitles == QLatin1String("Yes"));
    (FValues.Flag("PNShowInHeader") ? cbxPNHeader : cbxPNFooter)->setChecked(true);
    fldHeaderVPos->setValue(FValues.headerPosition.toInt());
    fldFooterVPos->setValue(FValues.footerPosition.toInt());
    for (const TDocumentEditor& d : FDocuments) LoadDocument(d);
    // Gives the formatting bar a target before the author has entered a document.
    FCurrent = rvFrontCover;
    SimulateTOC();
    SimulateHelpText();
    SimulateIndex();
    labHT->setText(QString(T("IDS_YOUR_HELP_TEXT_WILL_APPEAR_HERE") + u' ').repeated(8));
    pcHT->setCurrentIndex(0);
    btnWinHelp->setChecked(true);
    // setChecked emits no clicked signal, so the page is brought up by this call.
    ShowSection(btnWinHelp);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDoc.FormShow exception: ") + What(e));
  }
  FFilling = false;
}

// Opens the page of a section through one table. The sections with a document share tsRichText and
// differ in the inner page and caption. Help text names no view, since it holds two editors; the
// header or footer becomes current when it is entered.
void TfrmDoc::ShowSection(QToolButton* section) {
  section->setChecked(true);
  const struct {
    QToolButton* button;
    QWidget* page;
    QWidget* document;
    const char* caption;
    rv::TRichViewEditWidget* view;
  } sections[] = {
      {btnWinHelp, tsLayout, nullptr, nullptr, nullptr},
      {btnFrontCover, tsRichText, pnlDocFC, "IDS_FRONT_COVER", rvFrontCoverView},
      {btnForeword, tsRichText, pnlDocFW, "IDS_FOREWORD", rvForewordView},
      {btnTOC, tsTOC, nullptr, nullptr, nullptr},
      {btnHelpText, tsRichText, pnlDocHT, "IDS_HELP_TEXT", nullptr},
      {btnAppendix, tsRichText, pnlDocAP, "IDS_APPENDIX", rvAppendixView},
      {btnIndex, tsIndex, nullptr, nullptr, nullptr},
      {btnBackCover, tsRichText, pnlDocBC, "IDS_BACK_COVER", rvBackCoverView},
  };
  for (const auto& s : sections) {
    if (s.button != section) continue;
    pcDoc->setCurrentWidget(s.page);
    if (s.document) {
      pcDocuments->setCurrentWidget(s.document);
      labSection->setText(T(s.caption));
    }
    if (s.view) {
      // Editor returns the base type; the cast holds because the views in the table were created
      // by BuildDocumentPage on a TRichViewEdit. Making the editor current first lets the bar show
      // its font before the view takes focus.
      EnterEditor(&static_cast<rv::TRichViewEdit&>(s.view->Editor()));
      s.view->setFocus();
    }
  }
}

// Reached from a view's OnEnter and from ShowSection, so the formatting bar follows both a click
// into a document and a change of section.
void TfrmDoc::EnterEditor(rv::TRichViewEdit* editor) {
  FCurrent = editor;
  ShowCaretFont();
}

void TfrmDoc::ShowCaretFont() {
  if (FFilling || !FCurrent) return;
  try {
    // Marks the writes to the boxes as coming from the program, so applyFont ignores a change they
    // might trigger. Cleared after the handler, also when reading the style throws.
    FUpdatingBar = true;
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(FCurrent);
    const rv::TFontInfo font = FCurrent->Style()->TextStyles.value(edit->CurTextStyleNo());
    cmbRvFonts->setEditText(font.FontName);
    cmbRvFontSize->setEditText(QString::number(font.Size));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvFrontCoverCurTextStyleChanged exception: ") + What(e));
  }
  FUpdatingBar = false;
}

// Clears the flags at the click and not on OK, so cancelling the dialog does not bring them back.
// A failure is logged and the click still counts as a layout change.
void TfrmDoc::TitleLayoutClicked(QWidget* control) {
  FTitleLayoutChanged = true;
  try {
    ClearDocumentOptimiseFlags(dm);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDocHT title layout exception: ") + What(e));
  }
  if (control == cbxUseNonscroll || control == cbxUseTitle) pnlgnoreNonscrollSettings->setEnabled(cbxUseTitle->isChecked());
}

// Builds the sample font of one group from its bound controls. The whole rest after the prefix has
// to match: for TOCT, the field TOCTFont leaves "Font" and is taken, while TOCTitleFont leaves
// "itleFont" and is passed over. That keeps overlapping prefixes such as K and KAH apart.
QFont TfrmDoc::SampleFont(const char* prefix, int fallbackSize) const {
  const QString p = QLatin1String(prefix);
  QFont font;
  bool bold = false, italic = false, underline = false;
  for (const TBinding& b : FBindings) {
    if (!b.field.startsWith(p)) continue;
    const QString rest = b.field.mid(p.size());
    if (rest == QLatin1String("Font")) {
      // The casts rely on FontGroup, which binds these endings to combo boxes and tool buttons; a
      // field with such an ending bound to another widget would break them.
      font.setFamily(static_cast<QComboBox*>(b.widget)->currentText());
    } else if (rest == QLatin1String("Size")) {
      bool ok = false;
      const int size = static_cast<QComboBox*>(b.widget)->currentText().trimmed().toInt(&ok);
      // setPointSize needs a number above zero, so an empty or half-typed size uses the fallback,
      // for example 20 for the contents title.
      font.setPointSize(ok && size > 0 ? size : fallbackSize);
    } else if (rest == QLatin1String("StyleBold")) {
      bold = static_cast<QAbstractButton*>(b.widget)->isChecked();
    } else if (rest == QLatin1String("StyleItalic")) {
      italic = static_cast<QAbstractButton*>(b.widget)->isChecked();
    } else if (rest == QLatin1String("StyleUnderline")) {
      underline = static_cast<QAbstractButton*>(b.widget)->isChecked();
    }
  }
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  return font;
}

namespace {

// Looks the box up by object name. Black results when there is no such box, and also when nothing
// is selected, as an invalid variant converts to 0.
QColor SampleColor(QDialog* dialog, const char* colorBox) {
  auto* box = dialog->findChild<QComboBox*>(QLatin1String(colorBox));
  return box ? TColorToQColor(TColor(box->currentData().toInt())) : QColor(Qt::black);
}

void Dress(QLabel* label, const QFont& font, const QColor& color) {
  label->setFont(font);
  QPalette palette = label->palette();
  // A label draws its text in the WindowText role, so the colour is set there.
  palette.setColor(QPalette::WindowText, color.isValid() ? color : QColor(Qt::black));
  label->setPalette(palette);
}

// Left is the answer when no button is pressed. The vertical flag is repeated because setAlignment
// replaces both directions.
Qt::Alignment AlignmentOf(QAbstractButton* center, QAbstractButton* right) {
  if (center->isChecked()) return Qt::AlignHCenter | Qt::AlignVCenter;
  if (right->isChecked()) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// Redraws the contents sample from the controls. The title comes first because the rest is skipped
// while its field has the focus. The number given to SampleFont is used when the size box holds
// none.
void TfrmDoc::SimulateTOC() {
  try {
    labTOCTitle->setText(fldTocTitle->text());
    Dress(labTOCTitle, SampleFont("TOCTitle", 20), SampleColor(this, "cobTocTitleColor"));
    for (const TAlignment& a : FAlignments) {
      if (QLatin1String(a.field) == QLatin1String("TOCTitleAlign")) labTOCTitle->setAlignment(AlignmentOf(a.center, a.right));
    }
    // Typing the title refreshes the title alone.
    if (fldTocTitle->hasFocus()) return;
    const bool numbers = xbxTocShowPageNumbers->isChecked();
    labTOCPage1->setVisible(numbers);
    labTOCPage2->setVisible(numbers);
    Dress(labTOCHeading, SampleFont("TOCH", 12), SampleColor(this, "fldTocHColor"));
    // The page number follows the style of its line: the first that of the heading, the second
    // that of the topic.
    Dress(labTOCPage1, SampleFont("TOCH", 12), SampleColor(this, "fldTocHColor"));
    Dress(labTOCTopic, SampleFont("TOCT", 10), SampleColor(this, "fldTocTColor"));
    Dress(labTOCPage2, SampleFont("TOCT", 10), SampleColor(this, "fldTocTColor"));
    labTOCHeading->setText(T("IDS_HEADING_TITLE"));
    labTOCTopic->setText(T("IDS_TOPIC_TITLE"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SimulateTOC exception: ") + What(e));
  }
}

// Needs no early exit like the contents sample, as no typed title feeds it. Alignments are found
// by field name, since FAlignments holds the groups of the other pages too.
void TfrmDoc::SimulateHelpText() {
  try {
    labHTH->setText(T("IDS_HEADING_TITLE"));
    labHTT->setText(T("IDS_TOPIC_TITLE"));
    Dress(labHTH, SampleFont("HTH", 16), SampleColor(this, "cobHTHColor"));
    Dress(labHTT, SampleFont("HTT", 14), SampleColor(this, "cobHTTColor"));
    for (const TAlignment& a : FAlignments) {
      if (QLatin1String(a.field) == QLatin1String("HTHAlignment")) labHTH->setAlignment(AlignmentOf(a.center, a.right));
      if (QLatin1String(a.field) == QLatin1String("HTTAlignment")) labHTT->setAlignment(AlignmentOf(a.center, a.right));
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SimulateHelpText exception: ") + What(e));
  }
}

void TfrmDoc::SimulateIndex() {
  try {
    labIndex->setText(fldKTitle->text());
    Dress(labIndex, SampleFont("K", 20), SampleColor(this, "fldKColor"));
    for (const TAlignment& a : FAlignments) {
      if (QLatin1String(a.field) == QLatin1String("KAlignment")) labIndex->setAlignment(AlignmentOf(a.center, a.right));
    }
    // A hidden label takes no space in the layout, so the keyword line moves up.
    labAH->setVisible(grpUseAH->isChecked());
    Dress(labAH, SampleFont("KAH", 12), SampleColor(this, "fldAHColor"));
    Dress(labKW, SampleFont("KW", 10), SampleColor(this, "fldKWColor"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SimulateIndex exception: ") + What(e));
  }
}

// Collects the controls into a copy, saves the documents into it, stores the whole and closes the
// dialog. A failure on the way shows a message and leaves the dialog open with the author's input.
void TfrmDoc::btnOKClick() {
  try {
    // FValues stays as loaded, so after a failed attempt the next OK starts from the same values,
    // and the width test below compares with what was stored before.
    TDocOptionValues v = FValues;
    for (const TBinding& b : FBindings) {
      QVariant& value = v.fields[b.field];
      if (auto* edit = qobject_cast<QLineEdit*>(b.widget)) {
        value = edit->text();
      } else if (auto* spin = qobject_cast<QSpinBox*>(b.widget)) {
        value = QString::number(spin->value());
      } else if (auto* combo = qobject_cast<QComboBox*>(b.widget)) {
        // A colour is taken from the item data, since its text is a name. Font boxes also pass
        // through this branch, because on the way out they need the same text as other boxes.
        if (combo->property("colorBox").toBool()) value = combo->currentData().toInt();
        else value = combo->currentIndex() < 0 && !combo->isEditable() ? QString() : combo->currentText();
      } else if (auto* group = qobject_cast<QGroupBox*>(b.widget)) {
        value = group->isChecked();
      } else if (auto* button = qobject_cast<QAbstractButton*>(b.widget)) {
        value = button->isChecked();
      }
    }
    // An alignment keeps its stored value when no button of its group is pressed.
    for (const TAlignment& a : FAlignments) {
      if (a.left->isChecked()) v.fields[QLatin1String(a.field)] = 0;
      else if (a.center->isChecked()) v.fields[QLatin1String(a.field)] = 1;
      else if (a.right->isChecked()) v.fields[QLatin1String(a.field)] = 2;
    }
    // The reverse of FormShow: index 1 is stored as 2, and no choice, index -1, as 0.
    v.paperSize = fldPageSize->currentIndex() + 1;
    v.landscape = xbxLandscape->isChecked();
    v.fields[QStringLiteral("UseExistingNonscroll")] = cbxUseNonscroll->isChecked();
    v.fields[QStringLiteral("PNShowInHeader")] = cbxPNHeader->isChecked();
    v.headingsNewPage = xbxAddPageBreakAfterHeading->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    v.topicsNewPage = xbxAddPageBreakAfterTopic->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    v.firstTopicNewPage = xbxFirstTopicAfterHeadingStartsNewPage->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    v.noHeadingTitles = xbxDoNotAddHeadings->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    v.headerPosition = QString::number(fldHeaderVPos->value());
    v.footerPosition = QString::number(fldFooterVPos->value());
    for (const TDocumentEditor& d : FDocuments) {
      TDocOptionDocument& document = v.documents[QString::fromLatin1(d.field)];
      // A picture pasted onto the front cover has no file yet: it becomes one
      // in the images folder, so the printed outputs can show it.
      if (d.editor == rvFrontCover) {
        TPageImagePass pass;
        pass.ImagesFolder = plIni.DirSharedImages;
        // Runs before Modified is read below, so a document changed by giving its pictures files
        // counts as edited.
        if (SaveAllUnknownImages(*d.editor->RVData(), pass) > 0) {
          d.editor->Format();
          d.editor->Modified = true;
        }
      }
      // Read before the unused styles are removed, so that tidying does not count as an edit by
      // the author.
      document.modified = d.editor->Modified;
      d.editor->DeleteUnusedStyles(true, true, true);
      QBuffer stream;
      stream.open(QIODevice::WriteOnly);
      if (!d.editor->SaveRVFToStream(stream)) {
        // Thrown before StoreDocOptionValues is reached, so one document that cannot be saved
        // keeps the whole set from being written.
        throw std::runtime_error(std::string("the ") + d.field + " document could not be saved");
      }
      document.data = stream.data();
    }
    QString problem;
    if (!StoreDocOptionValues(dm, v, &problem)) {
      ShowMessageBox(windowTitle(), QStringLiteral("The options were not stored: ") + problem, MB_OK | MB_ICONWARNING, this);
      return;
    }
    // Pages are prepared for the print width: a new width makes the next compiles prepare every page anew.
    if (v.Text("LeftM") != FValues.Text("LeftM") || v.Text("RightM") != FValues.Text("RightM") ||
        v.paperSize != FValues.paperSize || v.landscape != FValues.landscape) {
      // Reached when a side margin, the paper or the orientation differs, for example LeftM going
      // from 20 to 25; the top and bottom margins do not change the width. It follows a successful
      // store, so a failed one leaves the flags alone.
      ClearDocumentOptimiseFlags(dm);
    }
    accept();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmDoc.btnOKClick exception: ") + What(e));
    ShowMessageBox(windowTitle(), QStringLiteral("The options were not stored: ") + What(e), MB_OK | MB_ICONWARNING, this);
  }
}

// Maps the pressed section button to its help context. One button at most is down, so the first
// hit decides; with none down the layout topic is used.
THelpTopic TfrmDoc::HelpTopic() const {
  const std::pair<QToolButton*, int> contexts[] = {{btnWinHelp, 10206}, {btnFrontCover, 10207}, {btnForeword, 10208},
                                                   {btnTOC, 10209},     {btnHelpText, 10210},   {btnAppendix, 10211},
                                                   {btnIndex, 10212},   {btnBackCover, 10213}};
  for (const auto& [button, context] : contexts) {
    if (button->isChecked()) return THelpTopic{context, {}};
  }
  return THelpTopic{10206, {}};
}

// Builds, fills and runs the dialog in one call; the result is true when it closed through OK,
// which requires that storing succeeded.
bool ShowDocOptions(Tdm& module, QWidget* owner) {
  TfrmDoc dialog(module, owner);
  return ExecModal(dialog, QStringLiteral("TfrmDoc")) == mrOk;
}

}  // namespace zeruzi
