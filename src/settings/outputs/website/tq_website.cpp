// tq_website.cpp
#include "settings/outputs/website/tq_website.h"

#include "platform/ui/format_bar_icons.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QColor>
#include <QFontComboBox>
#include <QSignalBlocker>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/window_help.h"
#include "editing/picture_insert.h"
#include "editing/picture_rebind.h"
#include "platform/richview/actions/rvactions.h"
#include "pages/master_styles.h"
#include "formatting/ui/form_parts.h"
#include "formatting/paragraph_styles.h"
#include "editing/link_rows.h"
#include "editing/ui/page_image_dialogs.h"
#include "editing/ui/picture_into_editor.h"
#include "settings/outputs/website/tq_web_color.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/view/rvwidget.h"
#include "platform/sys/colors.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/ui/combo_return.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Builds the web site options dialog, fills it from the project and writes it back on OK. The
// values come from three places: the record in dm.dsWeb, the project properties and the help
// settings file. The constructor creates the pages and a preview, then loads with FLoading set, so
// that the change signals of half-filled fields do not reach the preview. After that, edits flow
// from the fields to LoadCurrentSimulation and ShowTopLook, which only display. btnOKClick checks
// the input, stores it and closes the dialog by returning true. FMaster, the project's styles, has
// to be built before the top section is loaded.
const QStringList kSizes = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

QString T(const char* key) { return GetUIText(QString::fromLatin1(key)); }
// Adds the colon of a field label unless the translated text already ends with one, so a
// translation may carry its own.
QString TC(const char* key) {
  QString text = T(key);
  if (!text.endsWith(u':')) text += u':';
  return text;
}

// Accepts "#" and exactly six hex digits in either case. "#FFF", "red" and an empty text fail,
// which is why btnOKClick refuses an empty colour field.
bool IsColourText(const QString& text) {
  static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
  return colour.match(text).hasMatch();
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12pt" and an empty text give
// the fallback. Negative numbers pass, so callers that need a positive value test for it
// themselves.
int WholeNumber(const QString& text, int fallback) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// The object name matters beyond lookup: withButton in the constructor builds the name of the
// button beside the field from it.
QLineEdit* Field(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

QCheckBox* Check(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

QComboBox* SizeList(const char* name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->addItems(kSizes);
  return list;
}

QFontComboBox* FontBox(const char* name, QWidget* parent) {
  auto* box = new QFontComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(true);
  return box;
}

// A font box shows the stored name even when this computer has no such font.
void ShowFont(QFontComboBox* box, const QString& name) { box->setEditText(name); }

// A size that is not in the list gives index -1, which shows no selection. btnOKClick's setSize
// treats that state as "no size" and clears the field of the record.
void SelectSize(QComboBox* list, const QString& size) { list->setCurrentIndex(list->findText(size.trimmed())); }

}  // namespace

// The order here carries meaning. Widgets come first, since the loading code writes into them; the
// signal connections follow; then the styles, the stored values and finally one refresh of the
// style box and the preview. A new field needs its widget, its row, a line in LoadFieldsFromTable
// and a line in btnOKClick.
TfrmWebsite::TfrmWebsite(Tdm& module, QWidget* parent) : QDialog(parent), dm(module) {
  setObjectName(QStringLiteral("TfrmWebsite"));
  setWindowTitle(T("IDS_WEBSITE_OPTIONS"));
  // ShowCaretStyle and LoadCurrentSimulation return at once while this is set. Loading fires many
  // change signals, and the preview would otherwise be rebuilt for each of them from fields that
  // are only partly filled.
  FLoading = true;
  pcMain = new QTabWidget(this);
  pcMain->setObjectName(QStringLiteral("pcMain"));
  // Takes the member pointer by reference, so creating the page also sets tsTopSection and its
  // fellows. The page has no parent at first; addTab gives it to pcMain. The returned form layout
  // is where the caller adds its rows.
  const auto page = [this](QWidget*& tab, const char* name, const char* caption) {
    tab = new QWidget;
    tab->setObjectName(QString::fromLatin1(name));
    pcMain->addTab(tab, T(caption));
    auto* form = new QFormLayout(tab);
    return form;
  };
  // A box with a button beside it that fills the box.
  const auto withButton = [this](QLineEdit* field, bool colour) {
    // Adding the field to this layout moves it from the tab page into the row, and the form layout
    // later takes the row itself. The form therefore gets one widget for the field and its button.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    auto* button = new QToolButton(row);
    // For the field fldBackImage the button is named fldBackImageButton.
    button->setObjectName(field->objectName() + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    layout->addWidget(button);
    // The field pointer and the flag are captured by value, because the lambda runs long after
    // withButton has returned. The flag decides between the colour picker and the file dialog.
    connect(button, &QToolButton::clicked, this, [this, field, colour] {
      if (colour) ColorButtonClick(field);
      else PictureButtonClick(field);
    });
    return row;
  };

  // Top section: the editor with its bar, height, colour, pictures and tabs.
  QFormLayout* top = page(tsTopSection, "tsTopSection", "IDS_TOP_SECTION");
  rvVDocument = new rv::TRichViewEdit(this);
  rvV = rv::CreateView(*rvVDocument, tsTopSection);
  rvV->setObjectName(QStringLiteral("rvV"));
  rvV->WantTabs = true;
  rvV->setMinimumHeight(90);
  // The callback marks the document as modified, and btnOKClick stamps RVModified in the record
  // only for a modified document.
  ResamplePicturesWhenResized(*rvVDocument, plIni.DirSharedImages, [this] { rvVDocument->Modified = true; });
  auto* bar = new QToolBar(tsTopSection);
  cmbRvFonts = FontBox("cmbRvFonts", bar);
  // Narrow enough that the whole bar fits the page of the dialog.
  cmbRvFonts->setMaximumWidth(150);
  cmbRvFontSize = SizeList("cmbRvFontSize", bar);
  cmbRvFontSize->setEditable(true);
  bar->addWidget(cmbRvFonts);
  bar->addWidget(cmbRvFontSize);
  ApplyOnReturn(cmbRvFonts);
  ApplyOnReturn(cmbRvFontSize);
  // Changes one property of the font at the caret. The current style is copied, the copy is
  // changed and appended to the list, and the editor is told to use the new last index. Changing
  // the style in place would alter other text that shares it. With 5 styles in the list, the copy
  // becomes number 5. Styles that end up unused are dropped by btnOKClick before saving.
  const auto applyFont = [this](const std::function<void(rv::TFontInfo&)>& change) {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(rvVDocument);
    rv::TFontInfo font = rvVDocument->Style()->TextStyles.value(edit->CurTextStyleNo());
    change(font);
    font.Standard = false;
    rvVDocument->Style()->TextStyles.append(font);
    edit->ApplyTextStyle(int(rvVDocument->Style()->TextStyles.size()) - 1);
    // The click took the focus to the bar; giving it back lets the author type on in the new font.
    rvV->setFocus();
  };
  const auto tool = [bar](const char* name, const QString& text, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    // A caption's accelerator mark means nothing in a tip.
    button->setToolTip(QString(hint).remove(u'&'));
    bar->addWidget(button);
    return button;
  };
  btnBold = tool("btnBold", QStringLiteral("B"), T("IDS_BOLD"));
  btnItalic = tool("btnItalic", QStringLiteral("I"), T("IDS_ITALIC"));
  btnUnderline = tool("btnUnderline", QStringLiteral("U"), T("IDS_UNDERLINE"));
  // The letters show what they do: a bold B, an italic I, an underlined U.
  for (const auto& [button, setStyle] : {std::pair{btnBold, &QFont::setBold}, {btnItalic, &QFont::setItalic},
                                         {btnUnderline, &QFont::setUnderline}}) {
    QFont face = button->font();
    (face.*setStyle)(true);
    button->setFont(face);
  }
  for (const auto& [button, flag] : {std::pair{btnBold, rv::fsBold}, {btnItalic, rv::fsItalic}, {btnUnderline, rv::fsUnderline}}) {
    // A lambda cannot capture a structured binding in C++17, hence the plain copy. The exclusive
    // or flips just this bit: bold italic text turns italic on a click on B, and bold italic again
    // on the next.
    const quint8 style = flag;
    connect(button, &QToolButton::clicked, this, [applyFont, style] { applyFont([style](rv::TFontInfo& f) { f.Style ^= style; }); });
  }
  bar->addSeparator();
  // The hint text may hold two parts divided by "|"; section keeps the part before the first bar,
  // or the whole text when there is no bar.
  btnAlignLeft = tool("btnAlignLeft", QStringLiteral("L"), T("IDS_ALIGN_LEFT_HINT").section(u'|', 0, 0));
  btnAlignLeft->setIcon(FormatBarIcon(TFormatBarIcon::AlignLeft));
  btnAlignCenter = tool("btnAlignCenter", QStringLiteral("C"), T("IDS_ALIGN_CENTER_HINT").section(u'|', 0, 0));
  btnAlignCenter->setIcon(FormatBarIcon(TFormatBarIcon::AlignCenter));
  btnAlignRight = tool("btnAlignRight", QStringLiteral("R"), T("IDS_ALIGN_RIGHT_HINT").section(u'|', 0, 0));
  btnAlignRight->setIcon(FormatBarIcon(TFormatBarIcon::AlignRight));
  for (const auto& [button, alignment] :
       {std::pair{btnAlignLeft, rv::rvaLeft}, {btnAlignCenter, rv::rvaCenter}, {btnAlignRight, rv::rvaRight}}) {
    // Copied out of the structured binding so that the lambda can capture it.
    const rv::TRVAlignment a = alignment;
    connect(button, &QToolButton::clicked, this, [this, a] {
      rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(rvVDocument);
      // Paragraph styles are shared like text styles, so this too works on a copy: take the
      // paragraph style at the caret, set the alignment, append it and apply the last index.
      rv::TParaInfo para = rvVDocument->Style()->ParaStyles.value(edit->CurParaStyleNo());
      para.Alignment = a;
      rvVDocument->Style()->ParaStyles.append(para);
      edit->ApplyParaStyle(int(rvVDocument->Style()->ParaStyles.size()) - 1);
      rvV->setFocus();
    });
  }
  btnInsertLine = tool("btnInsertLine", QStringLiteral("―"), T("IDS_ADD_HORIZONTAL_LINE").section(u'|', 0, 0));
  btnInsertLine->setIcon(FormatBarIcon(TFormatBarIcon::HorizontalLine));
  connect(btnInsertLine, &QToolButton::clicked, this, [this] {
    rv::RVInnermostEditor(rvVDocument)->InsertBreak(1, rv::rvbsLine, rv::TColor(0));
    rvV->setFocus();
  });
  btnInsertImage = tool("btnInsertImage", QStringLiteral("▣"), T("IDS_INSERT_IMAGE").section(u'|', 0, 0));
  btnInsertImage->setIcon(FormatBarIcon(TFormatBarIcon::Picture));
  connect(btnInsertImage, &QToolButton::clicked, this, [this] { btnInsertImageClick(); });
  btnBackColor = tool("btnBackColor", QStringLiteral("ab"), T("IDS_TEXT_BACK_COLOR_HINT").section(u'|', 0, 0));
  btnBackColor->setIcon(FormatBarIcon(TFormatBarIcon::TextBackColor));
  btnFontColor = tool("btnFontColor", QStringLiteral("A"), T("IDS_TEXT_COLOR_HINT").section(u'|', 0, 0));
  btnFontColor->setIcon(FormatBarIcon(TFormatBarIcon::TextColor));
  // The flag selects the background colour of the text; the button below passes false for the
  // colour of the letters.
  connect(btnBackColor, &QToolButton::clicked, this, [this] { ColorTextClick(true); });
  connect(btnFontColor, &QToolButton::clicked, this, [this] { ColorTextClick(false); });
  cmbS = new QComboBox(bar);
  cmbS->setObjectName(QStringLiteral("cmbS"));
  cmbS->setMinimumWidth(120);
  cmbS->setMaximumWidth(150);
  cmbS->setToolTip(T("IDS_STYLE"));
  // The style box is created last but inserted before the first action, so it stands at the left
  // end of the bar, ahead of the font boxes.
  bar->insertWidget(bar->actions().value(0), cmbS);
  // activated comes from the user's choice and not from setCurrentIndex, so ShowCaretStyle can
  // follow the caret without applying a style.
  connect(cmbS, &QComboBox::activated, this, [this] { cmbSSelect(); });
  connect(cmbRvFonts, &QComboBox::activated, this, [this, applyFont](int) {
    const QString name = cmbRvFonts->currentText();
    applyFont([name](rv::TFontInfo& f) { f.FontName = name; });
  });
  connect(cmbRvFontSize, &QComboBox::activated, this, [this, applyFont](int) {
    // The size box is editable, so the text may be anything. Text that is no whole number becomes
    // 0 and is turned away with the same beep as 0 or a negative size, before a style is made from
    // it.
    const int size = WholeNumber(cmbRvFontSize->currentText(), 0);
    if (size <= 0) {
      QApplication::beep();
      return;
    }
    applyFont([size](rv::TFontInfo& f) { f.Size = size; });
  });
  top->addRow(bar);
  top->addRow(rvV);
  fldTopSectionHeight = Field("fldTopSectionHeight", tsTopSection);
  cobBackColor = Field("cobBackColor", tsTopSection);
  fldBackImage = Field("fldBackImage", tsTopSection);
  // The colour and the picture have an effect in two places: ShowTopLook paints the editor's
  // background, and a second connection further down refreshes the preview for the colour.
  connect(cobBackColor, &QLineEdit::textChanged, this, [this] { ShowTopLook(); });
  connect(fldBackImage, &QLineEdit::textChanged, this, [this] { ShowTopLook(); });
  // The font boxes show the font at the caret.
  rvVDocument->OnCurTextStyleChanged = [this](rv::TCustomRichViewEdit* edit) {
    // LoadFieldsFromTable also calls this handler directly, to fill the boxes before the caret has
    // moved.
    if (!edit || !edit->Style()) return;
    const rv::TFontInfo font = edit->Style()->TextStyles.value(edit->CurTextStyleNo());
    // Showing the caret's font is not an edit, so both boxes stay silent until the handler
    // returns.
    const QSignalBlocker fonts(cmbRvFonts), sizes(cmbRvFontSize);
    cmbRvFonts->setCurrentText(font.FontName);
    cmbRvFontSize->setCurrentText(QString::number(font.Size));
    ShowCaretStyle();
  };
  top->addRow(TC("IDS_HEIGHT"), fldTopSectionHeight);
  top->addRow(TC("IDS_3_BACK_COLOR"), withButton(cobBackColor, true));
  top->addRow(TC("IDS_BACKGROUND_IMAGE"), withButton(fldBackImage, false));
  xbxContentsTab = Check("xbxContentsTab", T("IDS_SHOW_CONTENTS_TAB"), tsTopSection);
  xbxIndexTab = Check("xbxIndexTab", T("IDS_SHOW_INDEX_TAB"), tsTopSection);
  xbxSearchTab = Check("xbxSearchTab", T("IDS_SHOW_SEARCH_TAB"), tsTopSection);
  fldContentsTab = Field("fldContentsTab", tsTopSection);
  fldIndexTab = Field("fldIndexTab", tsTopSection);
  fldSearchTab = Field("fldSearchTab", tsTopSection);
  // The check box takes the place of the row's label, and the picture name stands beside it.
  top->addRow(xbxContentsTab, withButton(fldContentsTab, false));
  top->addRow(xbxIndexTab, withButton(fldIndexTab, false));
  top->addRow(xbxSearchTab, withButton(fldSearchTab, false));

  // Contents frame.
  QFormLayout* contents = page(tsContents, "tsContents", "IDS_CONTENTS");
  fldCBackColor = Field("fldCBackColor", tsContents);
  fldCWidth = Field("fldCWidth", tsContents);
  fldCActiveColor = Field("fldCActiveColor", tsContents);
  fldCLastVisitedColor = Field("fldCLastVisitedColor", tsContents);
  fldTOCTitle = Field("fldTOCTitle", tsContents);
  cmbTOCFont = FontBox("cmbTOCFont", tsContents);
  fldTOCSize = Field("fldTOCSize", tsContents);
  fldCTOCColor = Field("fldCTOCColor", tsContents);
  fldHFont = FontBox("fldHFont", tsContents);
  fldHSize = Field("fldHSize", tsContents);
  fldHColor = Field("fldHColor", tsContents);
  xbxHBold = Check("xbxHBold", T("IDS_BOLD"), tsContents);
  fldCText = Field("fldCText", tsContents);
  fldCFont = FontBox("fldCFont", tsContents);
  fldCSize = Field("fldCSize", tsContents);
  fldCColor = Field("fldCColor", tsContents);
  fldImageTopic = Field("fldImageTopic", tsContents);
  fldImageClosed = Field("fldImageClosed", tsContents);
  fldImageOpen = Field("fldImageOpen", tsContents);
  fldPosFromTop = Field("fldPosFromTop", tsContents);
  xbxFrame = Check("xbxFrame", T("IDS_RESIZABLE_FRAMES"), tsContents);
  // The second argument is shown when the language file has no text for the key, so the box does
  // not appear without a caption.
  xbxScroll = Check("xbxScroll", GetUITextOrDefault(QStringLiteral("IDS_AUTO_SCROLL"), QStringLiteral("Automatically Scroll to the current page")), tsContents);
  xbxCollapse = Check("xbxCollapse", GetUITextOrDefault(QStringLiteral("IDS_AUTO_COLLAPSE_OTHER_HEADINGS"), QStringLiteral("Automatically Collapse other headings")), tsContents);
  // The <b> makes the label read its text as HTML, so the translated part is escaped first; a "&"
  // or "<" in it would otherwise be taken as markup.
  contents->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_COLORS_AND_WIDTH").toHtmlEscaped() + QStringLiteral("</b>")));
  contents->addRow(TC("IDS_3_BACK_COLOR"), withButton(fldCBackColor, true));
  contents->addRow(TC("IDS_WIDTH"), fldCWidth);
  contents->addRow(TC("IDS_ACTIVE_COLOR"), withButton(fldCActiveColor, true));
  contents->addRow(TC("IDS_LAST_VISITED_COLOR"), withButton(fldCLastVisitedColor, true));
  contents->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_TOC_TITLE").toHtmlEscaped() + QStringLiteral("</b>")));
  contents->addRow(TC("IDS_TITLE"), fldTOCTitle);
  contents->addRow(TC("IDS_FONT"), cmbTOCFont);
  contents->addRow(TC("IDS_SIZE"), fldTOCSize);
  contents->addRow(TC("IDS_COLOR"), withButton(fldCTOCColor, true));
  contents->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_CONTENTS_ENTRY").toHtmlEscaped() + QStringLiteral("</b>")));
  contents->addRow(TC("IDS_FONT"), fldHFont);
  contents->addRow(TC("IDS_SIZE"), fldHSize);
  contents->addRow(TC("IDS_COLOR"), withButton(fldHColor, true));
  contents->addRow(QString(), xbxHBold);
  contents->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_COPYRIGHT_NOTICE").toHtmlEscaped() + QStringLiteral("</b>")));
  contents->addRow(TC("IDS_TEXT"), fldCText);
  contents->addRow(TC("IDS_FONT"), fldCFont);
  contents->addRow(TC("IDS_SIZE"), fldCSize);
  contents->addRow(TC("IDS_COLOR"), withButton(fldCColor, true));
  contents->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_IMAGES").toHtmlEscaped() + QStringLiteral("</b>")));
  contents->addRow(TC("IDS_HEADING_CLOSED"), fldImageClosed);
  contents->addRow(TC("IDS_HEADING_OPEN"), fldImageOpen);
  contents->addRow(TC("IDS_TOPIC"), fldImageTopic);
  contents->addRow(TC("IDS_POSITION_FROM_TOP"), fldPosFromTop);
  contents->addRow(QString(), xbxFrame);
  contents->addRow(new QLabel(GetUITextOrDefault(QStringLiteral("IDS_WEBSITE_BEHAVIOR"), QStringLiteral("When you click on a contents entry..."))));
  contents->addRow(QString(), xbxScroll);
  contents->addRow(QString(), xbxCollapse);

  // Index frame.
  QFormLayout* index = page(tsIndex, "tsIndex", "IDS_INDEX");
  xbxIUseBackImage = Check("xbxIUseBackImage", T("IDS_USE_BACKGROUND_IMAGE"), tsIndex);
  cobIBackColor = Field("cobIBackColor", tsIndex);
  fldIBackImage = Field("fldIBackImage", tsIndex);
  cmbIFont = FontBox("cmbIFont", tsIndex);
  cmbISize = SizeList("cmbISize", tsIndex);
  cobIFontColor = Field("cobIFontColor", tsIndex);
  index->addRow(QString(), xbxIUseBackImage);
  index->addRow(TC("IDS_3_BACK_COLOR"), withButton(cobIBackColor, true));
  index->addRow(TC("IDS_BACKGROUND_IMAGE"), withButton(fldIBackImage, false));
  index->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_FONT_SETTINGS").toHtmlEscaped() + QStringLiteral("</b>")));
  index->addRow(TC("IDS_FONT"), cmbIFont);
  index->addRow(TC("IDS_SIZE"), cmbISize);
  index->addRow(TC("IDS_COLOR"), withButton(cobIFontColor, true));

  // Search frame and results.
  QFormLayout* search = page(tsSearch, "tsSearch", "IDS_SEARCH");
  xbxSUseBackImage = Check("xbxSUseBackImage", T("IDS_USE_BACKGROUND_IMAGE"), tsSearch);
  cobSBackColor = Field("cobSBackColor", tsSearch);
  fldSBackImage = Field("fldSBackImage", tsSearch);
  cmbSFont = FontBox("cmbSFont", tsSearch);
  cmbSSize = SizeList("cmbSSize", tsSearch);
  cobSFontColor = Field("cobSFontColor", tsSearch);
  xbxPrefixSearchWithNumbers = Check("xbxPrefixSearchWithNumbers", T("IDS_PREFIX_RESULTS_WITH_NUMBERS"), tsSearch);
  xbxHighlightSearchResults = Check("xbxHighlightSearchResults", T("IDS_HIGHLIGHT_RESULTS_IN_BOLD"), tsSearch);
  xbxSResultsUseBackImage = Check("xbxSResultsUseBackImage", T("IDS_USE_BACKGROUND_IMAGE"), tsSearch);
  cobSResultsBackColor = Field("cobSResultsBackColor", tsSearch);
  fldSResultsBackImage = Field("fldSResultsBackImage", tsSearch);
  search->addRow(QString(), xbxSUseBackImage);
  search->addRow(TC("IDS_3_BACK_COLOR"), withButton(cobSBackColor, true));
  search->addRow(TC("IDS_BACKGROUND_IMAGE"), withButton(fldSBackImage, false));
  search->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_FONT_SETTINGS").toHtmlEscaped() + QStringLiteral("</b>")));
  search->addRow(TC("IDS_FONT"), cmbSFont);
  search->addRow(TC("IDS_SIZE"), cmbSSize);
  search->addRow(TC("IDS_COLOR"), withButton(cobSFontColor, true));
  search->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_SEARCH_RESULTS").toHtmlEscaped() + QStringLiteral("</b>")));
  search->addRow(QString(), xbxPrefixSearchWithNumbers);
  search->addRow(QString(), xbxHighlightSearchResults);
  search->addRow(QString(), xbxSResultsUseBackImage);
  search->addRow(TC("IDS_3_BACK_COLOR"), withButton(cobSResultsBackColor, true));
  search->addRow(TC("IDS_BACKGROUND_IMAGE"), withButton(fldSResultsBackImage, false));

  // Ranking.
  QFormLayout* rank = page(tsRank, "tsRank", "IDS_RANKING");
  xbxEnableRanking = Check("xbxEnableRanking", T("IDS_ENABLE_RANKING"), tsRank);
  xbxShowRankingCaption = Check("xbxShowRankingCaption", T("IDS_SHOW_RANKING_CAPTION"), tsRank);
  fldRankingCaption = Field("fldRankingCaption", tsRank);
  xbxUsePercentageSymbol = Check("xbxUsePercentageSymbol", T("IDS_USE_PERCENTAGE_SYMBOL"), tsRank);
  fldPercentageTitle = Field("fldPercentageTitle", tsRank);
  fldPercentageKeywords = Field("fldPercentageKeywords", tsRank);
  fldPercentageHelpText = Field("fldPercentageHelpText", tsRank);
  rank->addRow(QString(), xbxEnableRanking);
  rank->addRow(QString(), xbxShowRankingCaption);
  rank->addRow(T("IDS_RANKING_CAPTION"), fldRankingCaption);
  rank->addRow(QString(), xbxUsePercentageSymbol);
  rank->addRow(new QLabel(QStringLiteral("<b>") + T("IDS_ALLOCATION_OF_PERCENTAGE_VALUES").toHtmlEscaped() + QStringLiteral("</b>")));
  rank->addRow(TC("IDS_TITLE"), fldPercentageTitle);
  rank->addRow(TC("IDS_KEYWORDS"), fldPercentageKeywords);
  rank->addRow(TC("IDS_HELP_TEXT"), fldPercentageHelpText);
  // clicked is sent for the user's clicks and not for setChecked. LoadFieldsFromTable therefore
  // calls the method itself after it has set the box.
  connect(xbxEnableRanking, &QCheckBox::clicked, this, [this] { xbxEnableRankingClick(); });

  // Head text.
  QFormLayout* header = page(tsHeader, "tsHeader", "IDS_HEADER");
  // The page lambda has already set a caption through T; this replaces it with one that falls back
  // to the English word.
  pcMain->setTabText(pcMain->indexOf(tsHeader), GetUITextOrDefault(QStringLiteral("IDS_HEADER"), QStringLiteral("Header")));
  fldHEAD = Field("fldHEAD", tsHeader);
  header->addRow(new QLabel(GetUITextOrDefault(QStringLiteral("IDS_WEBSITE_HEADER_INFO"),
                                               QStringLiteral("The text below will be added to the <head> section of every page:"))
                                .toHtmlEscaped()));
  header->addRow(fldHEAD);

  // The preview of the contents frame.
  pnlTOC = new QWidget(this);
  pnlTOC->setObjectName(QStringLiteral("pnlTOC"));
  // A plain QWidget paints its palette's window colour only with this set, and
  // LoadCurrentSimulation shows the contents background through that colour.
  pnlTOC->setAutoFillBackground(true);
  pnlTOC->setFixedWidth(190);
  auto* preview = new QVBoxLayout(pnlTOC);
  pnlImages = new QWidget(pnlTOC);
  // This name is also the selector "#pnlImages" of the style sheet in LoadCurrentSimulation;
  // renaming it here alone would lose the background colour.
  pnlImages->setObjectName(QStringLiteral("pnlImages"));
  pnlImages->setAutoFillBackground(true);
  auto* images = new QHBoxLayout(pnlImages);
  images->setContentsMargins(0, 0, 0, 0);
  images->setSpacing(0);
  // Makes labels for the preview, both those that show pictures and those that show text; their
  // content is set later.
  const auto picture = [](const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
  };
  imgContents = picture("imgContents", pnlImages);
  imgIndex = picture("imgIndex", pnlImages);
  imgSearch = picture("imgSearch", pnlImages);
  images->addWidget(imgContents);
  images->addWidget(imgIndex);
  images->addWidget(imgSearch);
  images->addStretch(1);
  labWTitle = picture("labWTitle", pnlTOC);
  imgClosed = picture("imgClosed", pnlTOC);
  labHeadingTitle = picture("labHeadingTitle", pnlTOC);
  imgOpen = picture("imgOpen", pnlTOC);
  labLastVisited = picture("labLastVisited", pnlTOC);
  imgTopic = picture("imgTopic", pnlTOC);
  labTopicTitle = picture("labTopicTitle", pnlTOC);
  labActiveColor = picture("labActiveColor", pnlTOC);
  labCopyright = picture("labCopyright", pnlTOC);
  // The sample entries are fixed texts: two headings and two topics, one pair in the normal
  // colours and the other as last visited and active entry. LoadCurrentSimulation changes their
  // font and colour, not their words.
  labHeadingTitle->setText(T("IDS_NORMAL_HEADING_TITLE"));
  labLastVisited->setText(T("IDS_NORMAL_HEADING_TITLE"));
  labTopicTitle->setText(T("IDS_NORMAL_TOPIC_TITLE"));
  labActiveColor->setText(T("IDS_NORMAL_TOPIC_TITLE"));
  // Adds one line of the sample contents tree. Headings start at 0, the topic at 16 with its
  // picture, and the active topic at 36 since it passes no picture.
  const auto entry = [preview](QLabel* image, QLabel* text, int indent) {
    auto* row = new QHBoxLayout;
    row->addSpacing(indent);
    if (image) row->addWidget(image);
    row->addWidget(text, 1);
    preview->addLayout(row);
  };
  preview->addWidget(pnlImages);
  preview->addWidget(labWTitle);
  entry(imgClosed, labHeadingTitle, 0);
  entry(imgOpen, labLastVisited, 0);
  entry(imgTopic, labTopicTitle, 16);
  entry(nullptr, labActiveColor, 36);
  preview->addStretch(1);
  preview->addWidget(labCopyright);
  labCopyright->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton(T("IDS_OK"), QDialogButtonBox::AcceptRole);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = buttons->addButton(T("IDS_CANCEL"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto* btnHelp = NewHelpButton(this);
  buttons->addButton(btnHelp, QDialogButtonBox::HelpRole);
  InstallWindowHelp(this, {0, QStringLiteral("TfrmWebsite")}, btnHelp, [this] {
    // Each page has its page of the help; the header page has none of its own.
    const std::pair<QWidget*, int> pages[] = {
        {tsTopSection, 10201}, {tsContents, 10202}, {tsIndex, 10203}, {tsSearch, 10204}, {tsRank, 10383}};
    // The current tab decides which help page opens. The header page matches no entry, so it falls
    // through to the empty topic below.
    for (const auto& [page, context] : pages)
      if (pcMain->currentWidget() == page) return THelpTopic{context, {}};
    return THelpTopic{};
  });
  // Accepting depends on the result: when btnOKClick finds a bad field or fails to save, it
  // returns false and the dialog stays open with the author's input.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (btnOKClick()) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* body = new QHBoxLayout;
  body->addWidget(pnlTOC);
  body->addWidget(pcMain, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(buttons);
  resize(900, 640);

  // The preview follows the edits.
  for (QLineEdit* field : {fldTOCTitle, fldTOCSize, fldHSize, fldCText, fldCSize, fldCBackColor, fldCActiveColor,
                           fldCLastVisitedColor, fldCTOCColor, fldHColor, fldCColor, cobBackColor, fldContentsTab,
                           fldIndexTab, fldSearchTab, fldImageTopic, fldImageClosed, fldImageOpen}) {
    // textChanged also fires for setText, so the picture and colour buttons refresh the preview by
    // filling the field. During loading the call returns at once because of FLoading.
    connect(field, &QLineEdit::textChanged, this, [this] { LoadCurrentSimulation(); });
  }
  for (QFontComboBox* box : {cmbTOCFont, fldHFont, fldCFont}) {
    connect(box, &QComboBox::currentTextChanged, this, [this] { LoadCurrentSimulation(); });
  }
  for (QCheckBox* box : {xbxHBold, xbxContentsTab, xbxIndexTab, xbxSearchTab}) {
    connect(box, &QCheckBox::clicked, this, [this] { LoadCurrentSimulation(); });
  }

  for (QLabel* part : {imgContents, imgIndex, imgSearch, labWTitle, labLastVisited, labActiveColor, labTopicTitle,
                      labHeadingTitle, labCopyright}) {
    // A QLabel has no click signal, so the dialog watches the mouse presses of these labels in
    // eventFilter. A label added to this list needs a branch there, or its press is passed on with
    // no effect.
    part->installEventFilter(this);
    part->setCursor(Qt::PointingHandCursor);
  }

  // Has to come before LoadFieldsFromTable, which matches the styles of the stored top section
  // against FMaster.
  BuildMasterStyles();
  // A failure while loading is logged and the dialog still opens, with the fields that were filled
  // up to that point. The steps after the catch run in both cases, so FLoading cannot stay set.
  try {
    LoadFieldsFromTable();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmWebsite.FormCreate exception: ") + QString::fromUtf8(e.what()));
  }
  FLoading = false;
  // Both calls were held back while FLoading was set; now they bring the style box and the preview
  // in line with the loaded values once.
  ShowCaretStyle();
  LoadCurrentSimulation();
  pcMain->setCurrentWidget(tsTopSection);
}

TfrmWebsite::~TfrmWebsite() = default;

// Called after the document is loaded and again after a picture is inserted. The link targets are
// passed as a function, so the list of pages is read when it is asked for and not at this moment.
// A change made through the dialogs marks the document as modified.
void TfrmWebsite::AttachPictureDialogs() {
  // A hotspot of the top section may open any page of the project.
  OpenPictureDialogsOnDoubleClick(
      *rvVDocument, plIni.DirSharedImages,
      [this] { return THotSpotTargets{PageContextStrings(dm, false), PageContextStrings(dm, true), plIni.DefaultHtmlExtension}; },
      this, [this] { rvVDocument->Modified = true; });
}

// Fills FMaster from the project's style table and the style box from FMaster. With no open style
// table the box stays empty and FMaster stays unset; ShowCaretStyle and cmbSSelect test for that
// and do nothing.
void TfrmWebsite::BuildMasterStyles() {
  try {
    cmbS->clear();
    if (!dm.dsStyles || !dm.dsStyles->Active()) return;
    FMaster = std::make_unique<TMasterStyleSet>();
    // The qualified name is needed: inside the class the plain name would find this method instead
    // of the free function.
    zeruzi::BuildMasterStyles(*dm.dsStyles, *FMaster);
    for (const TStyleBoxItem& item : FMaster->StyleBox) {
      // The visible text is indented by three spaces per level, so a style with Indent 2 starts
      // after six spaces. That text is unfit for comparing, hence the bare caption and the kind
      // are kept as item data, which ShowCaretStyle and cmbSSelect read.
      cmbS->addItem(StyleKindIcon(TStyleKind(item.ImageIndex)), QString(item.Indent * 3, u' ') + item.Caption);
      cmbS->setItemData(cmbS->count() - 1, item.Caption, Qt::UserRole);
      cmbS->setItemData(cmbS->count() - 1, item.ImageIndex, Qt::UserRole + 1);
    }
    // Adding items to an empty box selects the first one; nothing is selected until ShowCaretStyle
    // knows the style at the caret.
    cmbS->setCurrentIndex(-1);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("BuildMasterStyles exception: ") + QString::fromUtf8(e.what()));
  }
}

// Shows in the style box which style the caret stands in. It is called by the editor's style
// change handler and once at the end of the constructor.
void TfrmWebsite::ShowCaretStyle() {
  if (FLoading || !FMaster) return;
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(rvVDocument);
    // Number 0 stands for the project's default style and is shown under its name; other numbers
    // are translated through the style name they carry.
    const int styleNo = edit->CurTextStyleNo();
    const QString shown = styleNo == 0 ? FMaster->DefaultStyleName
                                       : MasterStyleDisplayName(*FMaster, edit->Style()->TextStyles.value(styleNo).StyleName);
    const QSignalBlocker block(cmbS);
    int found = -1;
    // Compares the bare captions and stops at the first match. If the text has a style that the
    // box does not list, found stays -1 and the box goes blank.
    for (int i = 0; i < cmbS->count() && found < 0; ++i)
      if (cmbS->itemData(i, Qt::UserRole).toString() == shown) found = i;
    cmbS->setCurrentIndex(found);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvVCurTextStyleChanged exception: ") + QString::fromUtf8(e.what()));
  }
}

// Applies the style chosen in the box to the top section. The caption and the kind come from the
// item data that BuildMasterStyles stored, since the visible text has leading spaces.
void TfrmWebsite::cmbSSelect() {
  if (cmbS->currentIndex() < 0 || !FMaster) return;
  try {
    MainLog().LogMessage(QStringLiteral("Select Style in Website"));
    const QString caption = cmbS->currentData(Qt::UserRole).toString();
    const auto kind = TStyleKind(cmbS->currentData(Qt::UserRole + 1).toInt());
    // Handed on as a question for ApplyStyleBoxChoice to put. It agrees without a message when the
    // selection holds no links; otherwise the author has to answer Yes before links are
    // overwritten.
    const auto linksAgreed = [this] {
      if (!SelectionHoldsLinks(*rvVDocument)) return true;
      return TranslatedMessageBox(QStringLiteral("IDS_CONFIRM"), QStringLiteral("IDS_OVERWRITE_LINKS_WITH_STYLE"), {},
                                  MB_YESNO | MB_ICONQUESTION, this) == mrYes;
    };
    // A result of 0 or more is the number of the applied style. A negative one means that none was
    // applied; for a paragraph style this is logged as a missing name.
    const int no = ApplyStyleBoxChoice(*rvVDocument, FMaster->StyleNames, caption, kind, linksAgreed);
    if (no >= 0 && kind == TStyleKind::Paragraph)
      MainLog().LogMessage(QStringLiteral("Applied Paragraph Style: ") + QString::number(no));
    else if (no >= 0 && kind == TStyleKind::Text)
      MainLog().LogMessage(QStringLiteral("Applied Text Style: ") + QString::number(no));
    else if (no < 0 && kind == TStyleKind::Paragraph)
      MainLog().LogError(QStringLiteral("cmbSSelect exception: no paragraph style is named ") + caption);
    rvV->SyncCaretFromModel();
    rvV->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("cmbSSelect exception: ") + QString::fromUtf8(e.what()));
    // The exception may have come halfway through a change, so the document is laid out again
    // before it is shown.
    rvVDocument->Format();
  }
}

// Sets the colour of the text or of its background with the web colour picker, starting from the
// colour at the caret.
void TfrmWebsite::ColorTextClick(bool background) {
  try {
    rv::TCustomRichViewEdit* edit = rv::RVInnermostEditor(rvVDocument);
    const rv::TFontInfo font = edit->Style()->TextStyles.value(edit->CurTextStyleNo());
    const TColor current = background ? font.BackColor : font.Color;
    // "No colour" and "default colour" have no HTML form, so they become an empty text. The picker
    // then starts at #000000.
    const QString start = current == clNone || current == clDefault ? QString() : ColorToHtml(current);
    const QString chosen = PickWebColor(start, this);
    // PickWebColor returns its input on Cancel, so an unchanged text means there is nothing to do.
    // It is empty when there was no colour to start with. Black chosen over an empty start differs
    // from it and is applied.
    if (chosen.isEmpty() || chosen == start) return;
    rv::TrvActionFontColor action(nullptr, background);
    // The colour has been chosen already, so the action runs with its own user interface off and
    // takes the colour set below.
    action.UserInterface = false;
    action.Color = HtmlColorToColor(chosen);
    action.ExecuteTarget(edit);
    rvV->SyncCaretFromModel();
    rvV->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ColorTextClick exception: ") + QString::fromUtf8(e.what()));
  }
}

// Makes the preview a way into the pages: pressing a part of it opens the tab where that part is
// set. Other events, and presses on other objects, go on to QDialog.
bool TfrmWebsite::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonPress) return QDialog::eventFilter(watched, event);
  // Opens the page and moves the focus. A line edit also gets its text selected, ready to be typed
  // over; the font box passed as the third argument gets the focus alone. The result true tells Qt
  // that the press has been dealt with.
  const auto show = [this](QWidget* page, QLineEdit* field, QWidget* other = nullptr) {
    pcMain->setCurrentWidget(page);
    if (field) {
      field->setFocus();
      field->selectAll();
    } else if (other) {
      other->setFocus();
    }
    return true;
  };
  if (watched == imgContents) return show(tsContents, nullptr);
  if (watched == imgIndex) return show(tsIndex, nullptr);
  if (watched == imgSearch) return show(tsSearch, nullptr);
  if (watched == labWTitle) return show(tsContents, fldTOCTitle);
  if (watched == labCopyright) return show(tsContents, fldCText);
  // The four sample entries share one font setting, so they all lead to the same font box.
  if (watched == labLastVisited || watched == labActiveColor || watched == labTopicTitle || watched == labHeadingTitle)
    return show(tsContents, nullptr, fldHFont);
  return QDialog::eventFilter(watched, event);
}

// The one place for the pictures of the web site: PictureButtonClick copies into it, and the
// preview and ShowTopLook read from it. The fields therefore need to hold no more than a file
// name.
QString TfrmWebsite::ImagesFolder() const {
  return JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Website")), QStringLiteral("Images"));
}

// Fills the dialog from the record, the project properties and the help settings. The constructor
// calls it with FLoading set, and after BuildMasterStyles.
void TfrmWebsite::LoadFieldsFromTable() {
  zdb::TDataSet* web = dm.dsWeb;
  // With no open table or no record yet, the two lambdas below give an empty text and false
  // without touching the table. The dialog then opens with blank fields, apart from those that
  // have a default of their own.
  const bool row = web && web->Active() && !web->IsEmpty();
  const auto text = [&](const char* name) { return row ? web->FieldByName(QString::fromLatin1(name)).AsString() : QString(); };
  const auto flag = [&](const char* name) { return row && web->FieldByName(QString::fromLatin1(name)).AsBoolean(); };
  fldCBackColor->setText(text("BackColor"));
  fldCWidth->setText(text("Width"));
  fldCActiveColor->setText(text("Activecolor"));
  fldCLastVisitedColor->setText(text("LastVisitedColor"));
  fldTOCTitle->setText(text("TitleText"));
  ShowFont(cmbTOCFont, text("TitleFont"));
  fldTOCSize->setText(text("TitleSize"));
  fldCTOCColor->setText(text("TitleColor"));
  ShowFont(fldHFont, text("HeadingFont"));
  fldHSize->setText(text("HeadingSize"));
  fldHColor->setText(text("HeadingColor"));
  // A value of fewer than two characters counts as not set and is stored as "No" right here, not
  // on OK. After that the box is checked for whatever differs from "No".
  if (dm.GetProjectProperty(ProjectProp::WebBoldHeadings).size() < 2) dm.SetProjectProperty(ProjectProp::WebBoldHeadings, QStringLiteral("No"));
  xbxHBold->setChecked(dm.GetProjectProperty(ProjectProp::WebBoldHeadings) != QLatin1String("No"));
  fldCText->setText(text("CopyrightText"));
  ShowFont(fldCFont, text("CopyrightFont"));
  fldCSize->setText(text("CopyrightSize"));
  fldCColor->setText(text("CopyrightColor"));
  fldImageClosed->setText(text("ImageClosed"));
  fldImageOpen->setText(text("ImageOpen"));
  fldImageTopic->setText(text("ImageTopic"));
  fldPosFromTop->setText(text("ImagePosFromTop"));
  xbxFrame->setChecked(flag("FrameBorder"));
  // These two options live in the help settings and not in the record. Where nothing is stored,
  // scrolling is on and collapsing is off.
  xbxScroll->setChecked(HelpSettingsReadInteger(QStringLiteral("Website"), QStringLiteral("AutoScroll"), 1) == 1);
  xbxCollapse->setChecked(HelpSettingsReadInteger(QStringLiteral("Website"), QStringLiteral("AutoCollapseHeadings"), 0) == 1);
  // The top section: the document stream itself (a stored page container is read too).
  rvVDocument->Clear();
  const QByteArray stored = row ? web->FieldByName(QStringLiteral("RV")).AsBytes() : QByteArray();
  // An empty field is a normal state and leaves the editor empty. Data that cannot be read is
  // logged, and the document is cleared once more so that no half-read part stays behind.
  if (!stored.isEmpty()) {
    QBuffer buffer;
    buffer.setData(stored);
    buffer.open(QIODevice::ReadOnly);
    if (!rvVDocument->LoadRVFFromStream(buffer)) {
      rvVDocument->Clear();
      MainLog().LogError(QStringLiteral("LoadRVFFromStream ABC58 exception: the top section cannot be read"));
    }
  }
  // Its styles are the project's: a style equal to a master style takes its name.
  if (FMaster) LoadMasterStylesForEditor(FMaster->rvsMaster, *rvVDocument);
  rvVDocument->Format();
  RebindDocumentPictures(*rvVDocument, plIni.DirSharedImages);
  AttachPictureDialogs();
  // Reset after the loading steps above, so that only later changes count as edits and set the
  // time in RVModified on OK.
  rvVDocument->Modified = false;
  // The boxes start with the font at the caret, as they show it later.
  if (rvVDocument->OnCurTextStyleChanged) rvVDocument->OnCurTextStyleChanged(rvVDocument);
  cobBackColor->setText(text("TopBackColor"));
  fldBackImage->setText(text("TopBackImage"));
  // setText signals a change only when the text differs from the old one. Two blank settings would
  // send no signal, so the editor's look is set here in any case.
  ShowTopLook();
  // 50 is also what btnOKClick stores when the height is no whole number; change both together.
  fldTopSectionHeight->setText(text("TopSectionHeight").isEmpty() ? QStringLiteral("50") : text("TopSectionHeight"));
  // The tab picture names are kept as loaded. btnOKClick compares the fields with them and writes
  // just those that the author changed.
  FContentsTab = text("ContentsImage");
  FIndexTab = text("IndexImage");
  FSearchTab = text("SearchImage");
  fldContentsTab->setText(FContentsTab);
  fldIndexTab->setText(FIndexTab);
  fldSearchTab->setText(FSearchTab);
  xbxContentsTab->setChecked(flag("UseContentsImage"));
  xbxIndexTab->setChecked(flag("UseIndexImage"));
  xbxSearchTab->setChecked(flag("UseSearchImage"));
  xbxSUseBackImage->setChecked(flag("SUseBackImage"));
  cobSBackColor->setText(text("SBackColor"));
  fldSBackImage->setText(text("SBackImage"));
  ShowFont(cmbSFont, text("SFont"));
  SelectSize(cmbSSize, text("SSize"));
  cobSFontColor->setText(text("SFontColor"));
  xbxPrefixSearchWithNumbers->setChecked(flag("SPrefixNumbers"));
  xbxHighlightSearchResults->setChecked(flag("SExactMatchBold"));
  xbxSResultsUseBackImage->setChecked(flag("SResultsUseBackImage"));
  cobSResultsBackColor->setText(text("SResultsBackColor"));
  fldSResultsBackImage->setText(text("SResultsBackImage"));
  xbxIUseBackImage->setChecked(flag("IUseBackImage"));
  cobIBackColor->setText(text("IBackColor"));
  fldIBackImage->setText(text("IBackImage"));
  ShowFont(cmbIFont, text("IFont"));
  SelectSize(cmbISize, text("ISize"));
  cobIFontColor->setText(text("IFontColor"));
  // A project with nothing stored gets ranking on and its caption off: the first test is "not No",
  // the second "is Yes".
  xbxEnableRanking->setChecked(dm.GetProjectProperty(ProjectProp::WebSearchRanking) != QLatin1String("No"));
  // setChecked sends no clicked signal, so the dependent fields are enabled or disabled by this
  // direct call.
  xbxEnableRankingClick();
  xbxShowRankingCaption->setChecked(dm.GetProjectProperty(ProjectProp::WebSearchShowRankingCaption) == QLatin1String("Yes"));
  // The first time ranking is seen with this program settings file, the caption gets its text.
  if (IniReadInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("RankedBefore"), 0) == 0) {
    IniWriteInteger(plIni.IniFile, QStringLiteral("IDE"), QStringLiteral("RankedBefore"), 1);
    dm.SetProjectProperty(ProjectProp::WebSearchRankingCaption, GetUIText(QStringLiteral("IDS_RANK")));
  }
  // A lone "N" or "Y" in these text properties is no text of the author's and is shown as an empty
  // field.
  const auto shown = [](const QString& value) {
    return value == QLatin1String("N") || value == QLatin1String("Y") ? QString() : value;
  };
  fldRankingCaption->setText(shown(dm.GetProjectProperty(ProjectProp::WebSearchRankingCaption)));
  fldHEAD->setText(shown(dm.GetProjectProperty(ProjectProp::HtmlHeadText)));
  xbxUsePercentageSymbol->setChecked(dm.GetProjectProperty(ProjectProp::WebSearchPercent) != QLatin1String("No"));
  // Shows one of the three ranking weights. An empty value, or one that does not start with a
  // digit, is replaced by the fallback in the project as well. "25" is shown as 25; "25x" starts
  // with a digit but is no number, so the field shows the fallback and the stored text stays.
  const auto weight = [this](int property, int fallback, QLineEdit* field) {
    const QString value = dm.GetProjectProperty(property).trimmed();
    int n = fallback;
    if (value.isEmpty() || !value[0].isDigit()) dm.SetProjectProperty(property, QString::number(fallback));
    else n = WholeNumber(value, fallback);
    field->setText(QString::number(n));
  };
  // The three fallbacks add up to 15 + 25 + 60 = 100, the total that btnOKClick asks for. Changing
  // one means changing another.
  weight(ProjectProp::WebSearchWeightTitle, 15, fldPercentageTitle);
  weight(ProjectProp::WebSearchWeightKeywords, 25, fldPercentageKeywords);
  weight(ProjectProp::WebSearchWeightText, 60, fldPercentageHelpText);
}

// Switches the ranking options with the main check box. The caption field is not disabled; its
// background takes the colour of a button to show that it has no effect while ranking is off.
void TfrmWebsite::xbxEnableRankingClick() {
  const bool on = xbxEnableRanking->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{xbxShowRankingCaption, xbxUsePercentageSymbol, fldPercentageTitle,
                                                   fldPercentageKeywords, fldPercentageHelpText}) {
    w->setEnabled(on);
  }
  QPalette palette = fldRankingCaption->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Button));
  fldRankingCaption->setPalette(palette);
}

// Redraws the preview from the texts in the fields, not from the stored values, so it shows edits
// before OK. It runs at each keystroke in the connected fields and has to cope with half-typed
// colours, sizes and file names.
void TfrmWebsite::LoadCurrentSimulation() {
  if (FLoading) return;
  // A colour that cannot be read yet, such as "#12345" during typing, gives the fallback instead
  // of an invalid colour.
  const auto colour = [](const QString& text, const QColor& fallback) {
    const QColor c(text.trimmed());
    return c.isValid() ? c : fallback;
  };
  QPalette toc = pnlTOC->palette();
  toc.setColor(QPalette::Window, colour(fldCBackColor->text(), Qt::white));
  pnlTOC->setPalette(toc);
  // Gives a sample label its look. An empty font name becomes Verdana, and a size of 0 or less
  // becomes 10, since a point size has to be positive. The colour goes into the style sheet
  // through name(), so the text from the field never ends up in the sheet itself.
  const auto style = [&](QLabel* label, const QString& font, int size, const QString& colourText, bool bold) {
    QFont f(font.isEmpty() ? QStringLiteral("Verdana") : font);
    f.setPointSize(size > 0 ? size : 10);
    f.setBold(bold);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: ") + colour(colourText, Qt::black).name() + u';');
  };
  labWTitle->setText(fldTOCTitle->text());
  style(labWTitle, cmbTOCFont->currentText(), WholeNumber(fldTOCSize->text(), 12), fldCTOCColor->text(), true);
  style(labHeadingTitle, fldHFont->currentText(), WholeNumber(fldHSize->text(), 10), fldHColor->text(), false);
  style(labTopicTitle, fldHFont->currentText(), WholeNumber(fldHSize->text(), 10), fldHColor->text(), xbxHBold->isChecked());
  style(labLastVisited, fldHFont->currentText(), WholeNumber(fldHSize->text(), 10), fldCLastVisitedColor->text(), false);
  style(labActiveColor, fldHFont->currentText(), WholeNumber(fldHSize->text(), 10), fldCActiveColor->text(), false);
  labCopyright->setText(fldCText->text());
  style(labCopyright, fldCFont->currentText(), WholeNumber(fldCSize->text(), 8), fldCColor->text(), false);
  // There are three cases. A plain file name that exists in the images folder is shown; an empty
  // name clears the label; another name leaves the previous picture, so it does not flicker away
  // while a name is being typed.
  const auto load = [this](QLabel* label, const QString& name, int width = 0) {
    const QString file = JoinPath(ImagesFolder(), name.trimmed());
    if (!name.trimmed().isEmpty() && IsSafeFileName(name.trimmed()) && QFileInfo(file).isFile()) {
      const QPixmap picture(file);
      // The three tab pictures share the preview's width.
      label->setPixmap(width > 0 && picture.width() > width ? picture.scaledToWidth(width, Qt::SmoothTransformation) : picture);
    } else if (name.trimmed().isEmpty()) {
      label->clear();
    }
  };
  load(imgOpen, fldImageOpen->text());
  load(imgClosed, fldImageClosed->text());
  load(imgTopic, fldImageTopic->text());
  // The "#pnlImages" selector limits the colour to the panel; without it the style sheet would
  // apply to the labels inside as well.
  pnlImages->setStyleSheet(QStringLiteral("#pnlImages { background-color: ") + colour(cobBackColor->text(), Qt::white).name() +
                           QStringLiteral("; }"));
  // Pairs each tab picture with its check box and its name field. An unchecked tab is hidden and
  // its file is not read.
  for (const auto& [image, box, field] : {std::tuple{imgContents, xbxContentsTab, fldContentsTab},
                                          {imgIndex, xbxIndexTab, fldIndexTab},
                                          {imgSearch, xbxSearchTab, fldSearchTab}}) {
    image->setVisible(box->isChecked());
    // Three pictures of at most 56 pixels take 168, which fits the preview's fixed width of 190.
    // One 112 pixels wide is halved in width and height; a narrower one keeps its size.
    if (box->isChecked()) load(image, field->text(), 56);
  }
}

void TfrmWebsite::ShowTopLook() {
  // The editor shows the top section as the site will: its background
  // colour, and its picture tiled over it.
  const QString colour = cobBackColor->text().trimmed();
  // The "#" may be missing in the field: "FF8000" is read as "#FF8000". btnOKClick is stricter and
  // wants it written out.
  const QColor parsed(colour.startsWith(u'#') ? colour : u'#' + colour);
  // TColor keeps red in the lowest byte and blue in the third, the reverse of the HTML order:
  // #FF8000 becomes 0x0080FF. An empty or unreadable text gives clNone, so the editor has no
  // colour of its own.
  rvVDocument->Color = colour.isEmpty() || !parsed.isValid()
                           ? rv::clNone
                           : rv::TColor(quint32(parsed.blue()) << 16 | quint32(parsed.green()) << 8 | quint32(parsed.red()));
  rv::TRVGraphic picture;
  const QString image = fldBackImage->text().trimmed();
  // An absolute path is used as it stands and a bare name is looked up in the images folder. An
  // empty field gives an empty path, which the test below turns into "no picture".
  const QString file = image.isEmpty() ? QString() : QFileInfo(image).isAbsolute() ? image : JoinPath(ImagesFolder(), image);
  if (!file.isEmpty() && picture.LoadFromFile(file)) {
    rvVDocument->BackgroundBitmap = picture;
    rvVDocument->BackgroundStyle = rv::bsTiled;
  } else {
    // Reached for an empty field and for a file that does not load. The old picture must go, or
    // the editor would still show it after the name was changed.
    rvVDocument->BackgroundBitmap = rv::TRVGraphic();
    rvVDocument->BackgroundStyle = rv::bsNoBitmap;
  }
  // Formatting tells the view, which repaints its background.
  rvVDocument->Format();
}

// Lets the author choose a picture file, puts a copy into the images folder if none of that name
// is there, and writes the bare name into the field. Cancel leaves the field alone.
void TfrmWebsite::PictureButtonClick(QLineEdit* field) {
  try {
    TDialogRequest request;
    request.kind = TDialogKind::OpenFile;
    request.formName = QStringLiteral("dlgFile");
    request.caption = QStringLiteral("Select an Icon");
    request.filter = QStringLiteral("Images|*.jpg;*.jpeg;*.gif;*.bmp;*.shg;*.png");
    request.owner = this;
    const TDialogAnswer answer = RunDialog(request);
    if (answer.result != mrOk || answer.text.isEmpty()) return;
    const QString name = QFileInfo(answer.text).fileName();
    const QString target = JoinPath(ImagesFolder(), name);
    // A picture of that name in the images folder is kept as it is.
    if (!QFileInfo::exists(target)) {
      // A project or template folder without any images yet has no such directory, and the copy
      // needs one.
      ForceDirectories(ImagesFolder());
      if (!CopyFileOver(answer.text, target)) MainLog().LogError(QStringLiteral("FileCopy Failed: ") + target);
    }
    // The new text fires textChanged, which refreshes the preview or the editor for the fields
    // connected to it.
    field->setText(name);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("PictureButtonClick exception: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmWebsite::btnInsertImageClick() {
  try {
    // An empty answer means that there is no new picture, so the steps for one are skipped.
    if (InsertChosenPicture(*rvVDocument, plIni.DirSharedImages, this).isEmpty()) return;
    AttachPictureDialogs();
    rvV->SyncCaretFromModel();
    rvV->setFocus();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("RzToolButton1Click exception: ") + QString::fromUtf8(e.what()));
  }
}

// On Cancel the picker returns the text it was given, so the field keeps its colour.
void TfrmWebsite::ColorButtonClick(QLineEdit* field) { field->setText(PickWebColor(field->text().trimmed(), this)); }

// Checks and then stores the whole dialog. The result is true only when the last step has been
// reached; a refused field or an exception gives false, and the caller keeps the dialog open.
bool TfrmWebsite::btnOKClick() {
  try {
    // Every field is checked before anything is written.
    const auto refuse = [this](QWidget* tab, QWidget* field, const QString& textKey, const QString& argument) {
      pcMain->setCurrentWidget(tab);
      field->setFocus();
      TranslatedMessageBox(QStringLiteral("IDS_WARNING"), textKey, argument, MB_OK | MB_ICONWARNING, this);
      return false;
    };
    const int title = WholeNumber(fldPercentageTitle->text(), 0), keywords = WholeNumber(fldPercentageKeywords->text(), 0),
              text = WholeNumber(fldPercentageHelpText->text(), 0);
    // The numbers are read a second time with the fallback -1, which tells a typed 0 from a text
    // that is no number and catches negatives too. "abc", 40 and 60 add up to 100 above, yet are
    // refused here.
    const bool numbers = WholeNumber(fldPercentageTitle->text(), -1) >= 0 && WholeNumber(fldPercentageKeywords->text(), -1) >= 0 &&
                         WholeNumber(fldPercentageHelpText->text(), -1) >= 0;
    const int total = title + keywords + text;
    // Three zeros are taken as "not allocated" and the title gets the full 100. Otherwise the sum
    // has to be exactly 100: 15, 25 and 60 pass, while 20, 25 and 60 lead to the message.
    if (numbers && total == 0) fldPercentageTitle->setText(QStringLiteral("100"));
    else if (!numbers || total != 100) return refuse(tsRank, fldPercentageTitle, QStringLiteral("IDS_RANK_PERCENTAGES_MUST_BE_100"), {});
    const std::pair<QLineEdit*, QWidget*> colours[] = {
        {cobBackColor, tsTopSection},   {fldCBackColor, tsContents},   {fldCActiveColor, tsContents},
        {fldCLastVisitedColor, tsContents}, {fldCTOCColor, tsContents}, {fldHColor, tsContents},
        {fldCColor, tsContents},        {cobIBackColor, tsIndex},      {cobIFontColor, tsIndex},
        {cobSBackColor, tsSearch},      {cobSFontColor, tsSearch},     {cobSResultsBackColor, tsSearch}};
    // The colours are checked on the pages from left to right as listed, and the first bad one
    // ends the saving. A colour is required even where a background picture is switched on.
    for (const auto& [field, tab] : colours) {
      if (!IsColourText(field->text().trimmed())) return refuse(tab, field, QStringLiteral("IDS_WEBSITE_INVALID_COLOR"), field->text());
    }
    const std::pair<QLineEdit*, QWidget*> pictures[] = {
        {fldBackImage, tsTopSection}, {fldContentsTab, tsTopSection}, {fldIndexTab, tsTopSection},
        {fldSearchTab, tsTopSection}, {fldImageTopic, tsContents},    {fldImageClosed, tsContents},
        {fldImageOpen, tsContents},   {fldIBackImage, tsIndex},       {fldSBackImage, tsSearch},
        {fldSResultsBackImage, tsSearch}};
    // An empty name is allowed and means no picture. Other names must be plain file names, since
    // they are joined to the images folder.
    for (const auto& [field, tab] : pictures) {
      const QString name = field->text().trimmed();
      if (!name.isEmpty() && !IsSafeFileName(name)) return refuse(tab, field, QStringLiteral("IDS_INVALID_CHAR_IN_FILENAME"), name);
    }
    zdb::TDataSet* web = dm.dsWeb;
    // Still before the first write, so a closed table leaves the project properties as they were.
    if (!web || !web->Active()) return refuse(tsTopSection, rvV, QStringLiteral("IDS_FILE_COULD_NOT_BE_SAVED"), QStringLiteral("Website"));

    const auto yesNo = [](const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"); };
    dm.SetProjectProperty(ProjectProp::WebSearchRanking, yesNo(xbxEnableRanking));
    dm.SetProjectProperty(ProjectProp::WebSearchShowRankingCaption, yesNo(xbxShowRankingCaption));
    dm.SetProjectProperty(ProjectProp::WebSearchRankingCaption, fldRankingCaption->text());
    dm.SetProjectProperty(ProjectProp::WebSearchPercent, yesNo(xbxUsePercentageSymbol));
    // Read from the field again and not from the variable title: for three zeros the field was set
    // to 100 above, while the variable still holds 0.
    dm.SetProjectProperty(ProjectProp::WebSearchWeightTitle, QString::number(WholeNumber(fldPercentageTitle->text(), 0)));
    dm.SetProjectProperty(ProjectProp::WebSearchWeightKeywords, QString::number(keywords));
    dm.SetProjectProperty(ProjectProp::WebSearchWeightText, QString::number(text));
    MainLog().LogMessage(QStringLiteral("Saving Website Options"));
    dm.SetProjectProperty(ProjectProp::HtmlHeadText, fldHEAD->text());

    // The settings are a single record. An empty table gets it now; otherwise the record is put
    // into edit state, unless it is in one already.
    if (web->IsEmpty()) web->Insert();
    else if (web->State() != zdb::DsState::Edit && web->State() != zdb::DsState::Insert) web->Edit();
    const auto setText = [&](const char* name, const QString& value) { web->FieldByName(QString::fromLatin1(name)).SetAsString(value); };
    const auto setFlag = [&](const char* name, bool value) { web->FieldByName(QString::fromLatin1(name)).SetAsBoolean(value); };
    // Text that is no whole number is stored as the fallback and not refused: a width of "wide" is
    // saved as 200.
    const auto setNumber = [&](const char* name, const QString& value, int fallback) {
      web->FieldByName(QString::fromLatin1(name)).SetAsInteger(WholeNumber(value, fallback));
    };
    // An index of -1 means that no size is selected, and the field is then cleared instead of
    // being set to 0.
    const auto setSize = [&](const char* name, const QComboBox* list) {
      if (list->currentIndex() < 0) web->FieldByName(QString::fromLatin1(name)).Clear();
      else web->FieldByName(QString::fromLatin1(name)).SetAsInteger(list->currentText().toInt());
    };
    if (rvVDocument->Modified) web->FieldByName(QStringLiteral("RVModified")).SetAsDateTime(QDateTime::currentDateTime());
    // Each click on a font, colour or alignment button may leave a style behind that no text uses
    // any more; they are removed so that they are not saved with the document.
    rvVDocument->DeleteUnusedStyles(true, true, true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The colour and picture the editor shows are the top section's own
    // settings, stored apart: the document keeps none of its own.
    const rv::TColor shownColor = rvVDocument->Color;
    const rv::TRVGraphic shownPicture = rvVDocument->BackgroundBitmap;
    const rv::TBackgroundStyle shownStyle = rvVDocument->BackgroundStyle;
    rvVDocument->Color = rv::clNone;
    rvVDocument->BackgroundBitmap = rv::TRVGraphic();
    rvVDocument->BackgroundStyle = rv::bsNoBitmap;
    // The look is taken off just for this call and put back before the result is tested, so the
    // editor keeps its background even when saving fails and the dialog stays open.
    const bool saved = rvVDocument->SaveRVFToStream(buffer);
    rvVDocument->Color = shownColor;
    rvVDocument->BackgroundBitmap = shownPicture;
    rvVDocument->BackgroundStyle = shownStyle;
    // Leads to the catch below, which cancels the record's edit; the stored top section is not
    // replaced.
    if (!saved) throw std::runtime_error("the top section could not be written");
    web->FieldByName(QStringLiteral("RV")).SetAsBytes(buffer.data());
    MainLog().LogMessage(QStringLiteral("  Saved RV"));
    setText("TopBackColor", cobBackColor->text().trimmed().toUpper());
    setText("TopBackImage", fldBackImage->text().trimmed());
    // The top section has no check box for its picture: the flag simply follows from whether a
    // name is entered.
    setFlag("UseBackImage", !fldBackImage->text().trimmed().isEmpty());
    setFlag("UseContentsImage", xbxContentsTab->isChecked());
    setFlag("UseIndexImage", xbxIndexTab->isChecked());
    setFlag("UseSearchImage", xbxSearchTab->isChecked());
    setNumber("TopSectionHeight", fldTopSectionHeight->text(), 50);
    MainLog().LogMessage(QStringLiteral("  Saved Top Section"));
    setFlag("SUseBackImage", xbxSUseBackImage->isChecked());
    setText("SBackColor", cobSBackColor->text().trimmed().toUpper());
    setText("SBackImage", fldSBackImage->text().trimmed());
    setText("SFont", cmbSFont->currentText());
    setSize("SSize", cmbSSize);
    setText("SFontColor", cobSFontColor->text().trimmed().toUpper());
    setFlag("SPrefixNumbers", xbxPrefixSearchWithNumbers->isChecked());
    setFlag("SExactMatchBold", xbxHighlightSearchResults->isChecked());
    setFlag("SResultsUseBackImage", xbxSResultsUseBackImage->isChecked());
    setText("SResultsBackColor", cobSResultsBackColor->text().trimmed().toUpper());
    setText("SResultsBackImage", fldSResultsBackImage->text().trimmed());
    MainLog().LogMessage(QStringLiteral("  Saved Search Settings"));
    setFlag("IUseBackImage", xbxIUseBackImage->isChecked());
    setText("IBackColor", cobIBackColor->text().trimmed().toUpper());
    setText("IBackImage", fldIBackImage->text().trimmed());
    setText("IFont", cmbIFont->currentText());
    setSize("ISize", cmbISize);
    setText("IFontColor", cobIFontColor->text().trimmed().toUpper());
    // The colours of the contents frame are stored in the case in which they were typed, unlike
    // those of the top section, search and index.
    setText("BackColor", fldCBackColor->text().trimmed());
    setNumber("Width", fldCWidth->text(), 200);
    setText("Activecolor", fldCActiveColor->text().trimmed());
    setText("LastVisitedColor", fldCLastVisitedColor->text().trimmed());
    setText("TitleText", fldTOCTitle->text());
    setText("TitleFont", cmbTOCFont->currentText());
    setNumber("TitleSize", fldTOCSize->text(), 12);
    setText("TitleColor", fldCTOCColor->text().trimmed());
    setText("HeadingFont", fldHFont->currentText());
    setNumber("HeadingSize", fldHSize->text(), 10);
    setText("HeadingColor", fldHColor->text().trimmed());
    // This one belongs to the contents page but is kept as a project property, in the "Yes" and
    // "No" form that LoadFieldsFromTable expects.
    dm.SetProjectProperty(ProjectProp::WebBoldHeadings, yesNo(xbxHBold));
    setText("CopyrightText", fldCText->text());
    setText("CopyrightFont", fldCFont->currentText());
    setNumber("CopyrightSize", fldCSize->text(), 8);
    setText("CopyrightColor", fldCColor->text().trimmed());
    setText("ImageClosed", fldImageClosed->text().trimmed());
    setText("ImageOpen", fldImageOpen->text().trimmed());
    setText("ImageTopic", fldImageTopic->text().trimmed());
    setNumber("ImagePosFromTop", fldPosFromTop->text(), 50);
    setFlag("FrameBorder", xbxFrame->isChecked());
    // Compared with the names remembered at loading; an untouched field leaves the stored value
    // exactly as it is, without trimming.
    if (fldContentsTab->text() != FContentsTab) setText("ContentsImage", fldContentsTab->text().trimmed());
    if (fldIndexTab->text() != FIndexTab) setText("IndexImage", fldIndexTab->text().trimmed());
    if (fldSearchTab->text() != FSearchTab) setText("SearchImage", fldSearchTab->text().trimmed());
    web->Post();
    // Written after Post, so an exception from there leaves these two settings unchanged.
    HelpSettingsWriteInteger(QStringLiteral("Website"), QStringLiteral("AutoScroll"), xbxScroll->isChecked() ? 1 : 0);
    HelpSettingsWriteInteger(QStringLiteral("Website"), QStringLiteral("AutoCollapseHeadings"), xbxCollapse->isChecked() ? 1 : 0);
    MainLog().LogMessage(QStringLiteral("Saved all Website data OK"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmWebsite.btnOKClick exception: ") + QString::fromUtf8(e.what()));
    // Takes the record out of its edit state, so the half-set fields are dropped and the next OK
    // can begin with Insert or Edit again. The test is needed because the exception may have come
    // before the edit began or after Post.
    if (dm.dsWeb && (dm.dsWeb->State() == zdb::DsState::Edit || dm.dsWeb->State() == zdb::DsState::Insert)) dm.dsWeb->Cancel();
    return false;
  }
}

// Runs the dialog modally. By the time it returns true, btnOKClick has stored the settings, so the
// caller has nothing left to save.
bool ShowWebsiteOptions(Tdm& module, QWidget* owner) {
  TfrmWebsite dialog(module, owner);
  return ExecModal(dialog, QStringLiteral("TfrmWebsite")) == mrOk;
}

}  // namespace zeruzi
