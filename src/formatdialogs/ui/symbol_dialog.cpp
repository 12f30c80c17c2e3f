// symbol_dialog.cpp
#include "formatdialogs/ui/symbol_dialog.h"

#include <algorithm>

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "formatdialogs/format_rules.h"
#include "formatdialogs/ui/rv_widgets.h"
#include "platform/richview/rvtypes.h"
#include "platform/sys/codepage.h"
#include "platform/sys/symbol_fonts.h"

namespace zeruzi::fmt {

namespace {

// Lets the user pick one character of a font from a grid and hands back its code, font and
// character set. The model maps a range of codes onto rows of 28 cells, so a cell's code is First
// + row * 28 + column. Choosing a font refills the set list, and the set then fixes the range: a
// Unicode block, or 32 to 255. A new range resets the model and drops the current cell, so a cell
// has to be chosen again. These paths end in ShowCode, which matches label, OK button and zoom
// panel to the current cell.
constexpr int kColumns = 28;

// Both bounds are inclusive. A block's position in kBlocks is also its index in cmbBlock, so the
// list is filled in this order and must stay unsorted.
struct TUniBlock {
  char16_t First, Last;
  const char* Name;
};

// The blocks offered: "All" (every code from the space on), then the blocks
// of the Basic Multilingual Plane as Unicode 4.1 names and bounds them, Basic
// Latin from the space on.
const TUniBlock kBlocks[] = {
    {0x0020, 0xFFFF, "All"},
    {0x0020, 0x007F, "Basic Latin"},
    {0x0080, 0x00FF, "Latin-1 Supplement"},
    {0x0100, 0x017F, "Latin Extended-A"},
    {0x0180, 0x024F, "Latin Extended-B"},
    {0x0250, 0x02AF, "IPA Extensions"},
    {0x02B0, 0x02FF, "Spacing Modifier Letters"},
    {0x0300, 0x036F, "Combining Diacritical Marks"},
    {0x0370, 0x03FF, "Greek and Coptic"},
    {0x0400, 0x04FF, "Cyrillic"},
    {0x0500, 0x052F, "Cyrillic Supplement"},
    {0x0530, 0x058F, "Armenian"},
    {0x0590, 0x05FF, "Hebrew"},
    {0x0600, 0x06FF, "Arabic"},
    {0x0700, 0x074F, "Syriac"},
    {0x0750, 0x077F, "Arabic Supplement"},
    {0x0780, 0x07BF, "Thaana"},
    {0x0900, 0x097F, "Devanagari"},
    {0x0980, 0x09FF, "Bengali"},
    {0x0A00, 0x0A7F, "Gurmukhi"},
    {0x0A80, 0x0AFF, "Gujarati"},
    {0x0B00, 0x0B7F, "Oriya"},
    {0x0B80, 0x0BFF, "Tamil"},
    {0x0C00, 0x0C7F, "Telugu"},
    {0x0C80, 0x0CFF, "Kannada"},
    {0x0D00, 0x0D7F, "Malayalam"},
    {0x0D80, 0x0DFF, "Sinhala"},
    {0x0E00, 0x0E7F, "Thai"},
    {0x0E80, 0x0EFF, "Lao"},
    {0x0F00, 0x0FFF, "Tibetan"},
    {0x1000, 0x109F, "Myanmar"},
    {0x10A0, 0x10FF, "Georgian"},
    {0x1100, 0x11FF, "Hangul Jamo"},
    {0x1200, 0x137F, "Ethiopic"},
    {0x1380, 0x139F, "Ethiopic Supplement"},
    {0x13A0, 0x13FF, "Cherokee"},
    {0x1400, 0x167F, "Unified Canadian Aboriginal Syllabics"},
    {0x1680, 0x169F, "Ogham"},
    {0x16A0, 0x16FF, "Runic"},
    {0x1700, 0x171F, "Tagalog"},
    {0x1720, 0x173F, "Hanunoo"},
    {0x1740, 0x175F, "Buhid"},
    {0x1760, 0x177F, "Tagbanwa"},
    {0x1780, 0x17FF, "Khmer"},
    {0x1800, 0x18AF, "Mongolian"},
    {0x1900, 0x194F, "Limbu"},
    {0x1950, 0x197F, "Tai Le"},
    {0x1980, 0x19DF, "New Tai Lue"},
    {0x19E0, 0x19FF, "Khmer Symbols"},
    {0x1A00, 0x1A1F, "Buginese"},
    {0x1D00, 0x1D7F, "Phonetic Extensions"},
    {0x1D80, 0x1DBF, "Phonetic Extensions Supplement"},
    {0x1DC0, 0x1DFF, "Combining Diacritical Marks Supplement"},
    {0x1E00, 0x1EFF, "Latin Extended Additional"},
    {0x1F00, 0x1FFF, "Greek Extended"},
    {0x2000, 0x206F, "General Punctuation"},
    {0x2070, 0x209F, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, "Currency Symbols"},
    {0x20D0, 0x20FF, "Combining Diacritical Marks for Symbols"},
    {0x2100, 0x214F, "Letterlike Symbols"},
    {0x2150, 0x218F, "Number Forms"},
    {0x2190, 0x21FF, "Arrows"},
    {0x2200, 0x22FF, "Mathematical Operators"},
    {0x2300, 0x23FF, "Miscellaneous Technical"},
    {0x2400, 0x243F, "Control Pictures"},
    {0x2440, 0x245F, "Optical Character Recognition"},
    {0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, "Box Drawing"},
    {0x2580, 0x259F, "Block Elements"},
    {0x25A0, 0x25FF, "Geometric Shapes"},
    {0x2600, 0x26FF, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, "Dingbats"},
    {0x27C0, 0x27EF, "Miscellaneous Mathematical Symbols-A"},
    {0x27F0, 0x27FF, "Supplemental Arrows-A"},
    {0x2800, 0x28FF, "Braille Patterns"},
    {0x2900, 0x297F, "Supplemental Arrows-B"},
    {0x2980, 0x29FF, "Miscellaneous Mathematical Symbols-B"},
    {0x2A00, 0x2AFF, "Supplemental Mathematical Operators"},
    {0x2B00, 0x2BFF, "Miscellaneous Symbols and Arrows"},
    {0x2C00, 0x2C5F, "Glagolitic"},
    {0x2C80, 0x2CFF, "Coptic"},
    {0x2D00, 0x2D2F, "Georgian Supplement"},
    {0x2D30, 0x2D7F, "Tifinagh"},
    {0x2D80, 0x2DDF, "Ethiopic Extended"},
    {0x2E00, 0x2E7F, "Supplemental Punctuation"},
    {0x2E80, 0x2EFF, "CJK Radicals Supplement"},
    {0x2F00, 0x2FDF, "Kangxi Radicals"},
    {0x2FF0, 0x2FFF, "Ideographic Description Characters"},
    {0x3000, 0x303F, "CJK Symbols and Punctuation"},
    {0x3040, 0x309F, "Hiragana"},
    {0x30A0, 0x30FF, "Katakana"},
    {0x3100, 0x312F, "Bopomofo"},
    {0x3130, 0x318F, "Hangul Compatibility Jamo"},
    {0x3190, 0x319F, "Kanbun"},
    {0x31A0, 0x31BF, "Bopomofo Extended"},
    {0x31C0, 0x31EF, "CJK Strokes"},
    {0x31F0, 0x31FF, "Katakana Phonetic Extensions"},
    {0x3200, 0x32FF, "Enclosed CJK Letters and Months"},
    {0x3300, 0x33FF, "CJK Compatibility"},
    {0x3400, 0x4DBF, "CJK Unified Ideographs Extension A"},
    {0x4DC0, 0x4DFF, "Yijing Hexagram Symbols"},
    {0x4E00, 0x9FFF, "CJK Unified Ideographs"},
    {0xA000, 0xA48F, "Yi Syllables"},
    {0xA490, 0xA4CF, "Yi Radicals"},
    {0xA700, 0xA71F, "Modifier Tone Letters"},
    {0xA800, 0xA82F, "Syloti Nagri"},
    {0xAC00, 0xD7AF, "Hangul Syllables"},
    {0xD800, 0xDB7F, "High Surrogates"},
    {0xDB80, 0xDBFF, "High Private Use Surrogates"},
    {0xDC00, 0xDFFF, "Low Surrogates"},
    {0xE000, 0xF8FF, "Private Use Area"},
    {0xF900, 0xFAFF, "CJK Compatibility Ideographs"},
    {0xFB00, 0xFB4F, "Alphabetic Presentation Forms"},
    {0xFB50, 0xFDFF, "Arabic Presentation Forms-A"},
    {0xFE00, 0xFE0F, "Variation Selectors"},
    {0xFE10, 0xFE1F, "Vertical Forms"},
    {0xFE20, 0xFE2F, "Combining Half Marks"},
    {0xFE30, 0xFE4F, "CJK Compatibility Forms"},
    {0xFE50, 0xFE6F, "Small Form Variants"},
    {0xFE70, 0xFEFF, "Arabic Presentation Forms-B"},
    {0xFF00, 0xFFEF, "Halfwidth and Fullwidth Forms"},
    {0xFFF0, 0xFFFF, "Specials"},
};

}  // namespace

// The characters of one block, 28 to a row; in a character set other than
// Unicode the 224 characters from 32 to 255 of that set.
class TSymbolModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  char16_t First = 0x20, Last = 0xFFFF;
  QFont Font;
  int Charset = 1;  // 1: Unicode
  QString Face;     // the face's own name, a symbol face's too where another stands in for it

  // What the cell of code shows: the character itself in Unicode, else the
  // character the byte stands for in the set (a symbol face's picture).
  QChar Shown(int code) const {
    if (Charset == 1) return QChar(char16_t(code));
    // The face is asked before the set number, so a symbol face uses its own mapping even when
    // Charset is 2; the plain Symbol mapping serves the other faces.
    if (IsSymbolFontFace(Face)) return SymbolCharToUnicode(Face, uint8_t(code));
    if (Charset == 2) return SymbolCharToUnicode(QStringLiteral("Symbol"), uint8_t(code));
    const char byte = char(code);
    // The byte is converted on its own. If it gives no text the result is a null QChar, which
    // Symbol() takes as no character.
    const QString text = CodePageToWide(QByteArrayView(&byte, 1), rv::CharsetToCodePage(Charset, 1252));
    return text.isEmpty() ? QChar() : text.at(0);
  }

  // The row count depends on both bounds, so they change only inside a model reset. The reset also
  // clears the view's current cell without a currentChanged signal, so callers choose a cell and
  // call ShowCode themselves.
  void SetRange(char16_t first, char16_t last) {
    beginResetModel();
    First = first;
    Last = last;
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    // The last code counts too: 32 to 255 gives 223 / 28 + 1 = 8 full rows, while 32 to 127 gives
    // 95 / 28 + 1 = 4 rows, the last 16 cells of which hold nothing.
    return parent.isValid() ? 0 : (Last - First) / kColumns + 1;
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  // The code of a cell; -1 past the end of the block.
  int Code(const QModelIndex& index) const {
    // The sum is an int, so it can pass 0xFFFF without wrapping. In "All", row 2339 starts at 32 +
    // 65492 = 65524; column 11 is 65535, and column 12 gives 65536, which lies past Last and
    // becomes -1.
    const int code = First + index.row() * kColumns + index.column();
    return index.isValid() && code <= Last ? code : -1;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    const int code = Code(index);
    if (code < 0) return {};
    if (role == Qt::DisplayRole) {
      const QChar ch = Shown(code);
      // Surrogate halves and unprintable characters leave the cell blank. A blank cell can still
      // hold a code: U+0080 draws nothing here, yet Symbol() returns it.
      return ch.isSurrogate() || !ch.isPrint() ? QVariant() : QVariant(QString(ch));
    }
    if (role == Qt::FontRole) return Font;
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  // A cell past the block's end can be selected too: it says it holds no character.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  }
};

// The selected character enlarged over its cell, in the highlight colours;
// clicks go through it to the grid.
class TZoomPanel : public QWidget {
 public:
  explicit TZoomPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ZoomPanel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child hidden explicitly does not appear along with its parent, so the panel waits for
    // ShowCode to show it.
    hide();
  }
  QString Family;
  QStringList Families;  // when set, the faces that draw the text
  QString Text;

  // Over cell, grown by 10 pixels each side, and wider when the character is.
  void Place(const QRect& cell) {
    QRect area = cell.adjusted(-10, -10, 10, 10);
    // The font size follows the grown height, so the text is measured in the size it is painted
    // in: a 32 by 20 cell becomes 52 by 40 and gets a 30 pixel font.
    const int wide = QFontMetrics(ZoomFont(area.height())).horizontalAdvance(Text) + 10;
    // The extra width is split over both sides and an odd pixel goes to the right: for 61 pixels
    // in a 52 pixel area, 4 are added on the left and 5 on the right.
    if (wide > area.width()) area.adjust(-(wide - area.width()) / 2, 0, (wide - area.width() + 1) / 2, 0);
    setGeometry(area);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Highlight));
    p.setPen(palette().color(QPalette::Mid));
    // A one pixel pen draws the right and bottom edges one pixel beyond the given size, so the
    // rectangle is shrunk to keep them inside the panel.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::HighlightedText));
    p.setFont(ZoomFont(height()));
    p.drawText(rect(), Qt::AlignCenter, Text);
  }

 private:
  QFont ZoomFont(int panelHeight) const {
    QFont font(Family);
    if (!Families.isEmpty()) font.setFamilies(Families);
    // The size leaves 10 pixels of the height free and is kept at 6 or more, because QFont accepts
    // only pixel sizes above zero.
    font.setPixelSize(std::max(6, panelHeight - 10));
    return font;
  }
};

TfrmRVInsertSymbol::TfrmRVInsertSymbol(QWidget* parent) : TfrmRVBase(parent, 211) {
  setObjectName(QStringLiteral("TfrmRVInsertSymbol"));
  HelpContext = 90500;
  setWindowTitle(Msg(364));
  setSizeGripEnabled(true);
  setMinimumSize(630, 300);
  cmbFont = Named<QComboBox>(this, "cmbFont");
  cmbFont->addItems(QFontDatabase::families());
  cmbCharset = Named<QComboBox>(this, "cmbCharset");
  cmbBlock = Named<QComboBox>(this, "cmbBlock");
  for (const TUniBlock& b : kBlocks) cmbBlock->addItem(QString::fromLatin1(b.Name));
  FModel = new TSymbolModel(this);
  dg = Named<QTableView>(this, "dg");
  dg->setModel(FModel);
  dg->horizontalHeader()->hide();
  dg->verticalHeader()->hide();
  dg->horizontalHeader()->setDefaultSectionSize(32);
  dg->verticalHeader()->setDefaultSectionSize(20);
  dg->setSelectionMode(QAbstractItemView::SingleSelection);
  // Room for all 28 columns and for 8 rows at the starting height, which is what the 224
  // characters of a byte set take, with some pixels to spare.
  dg->setMinimumSize(kColumns * 32 + 20, 8 * 20 + 4);
  // Over the grid, not inside it, so a cell at the grid's edge is not cut off.
  FZoom = new TZoomPanel(this);
  dg->installEventFilter(this);
  // The zoom panel belongs to the dialog and does not scroll with the cells, so it is placed anew
  // whenever the grid scrolls.
  connect(dg->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowCode(); });
  Label1 = Named<QLabel>(this, "Label1");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);

  auto* top = new QGridLayout;
  top->addWidget(BuddyLabel(Msg(365), cmbFont), 0, 0);
  top->addWidget(cmbFont, 0, 1);
  lblCharset = BuddyLabel(Msg(366), cmbCharset);
  top->addWidget(lblCharset, 0, 2);
  top->addWidget(cmbCharset, 0, 3);
  lblBlock = BuddyLabel(Msg(368), cmbBlock);
  top->addWidget(lblBlock, 1, 2);
  top->addWidget(cmbBlock, 1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(dg, 1);
  layout->addWidget(Label1);
  layout->addWidget(Buttons());

  connect(cmbFont, &QComboBox::currentIndexChanged, this, [this] { FontChosen(); });
  connect(cmbCharset, &QComboBox::currentIndexChanged, this, [this] { ApplyCharset(); });
  connect(cmbBlock, &QComboBox::currentIndexChanged, this, [this] { BlockChosen(); });
  connect(dg->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowCode(); });
  connect(dg, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (FModel->Code(index) >= 0) accept();
  });
  // Adding the items already selected entry 0, so moving to 1 fires BlockChosen and the grid
  // starts on Basic Latin instead of "All".
  cmbBlock->setCurrentIndex(1);
  // The font list took its first entry before its signal was connected, so the handler is called
  // by hand to set up font, sets and range.
  FontChosen();
  // It opens on the bullet of the Symbol face until a caller chooses otherwise.
  Preselect(183, QStringLiteral("Symbol"), 2);
  resize(kColumns * 32 + 60, 420);
  dg->setFocus();
}

// The set list is rebuilt before it is shown or hidden, and ApplyCharset then reads the choice
// that is left. This ends on the first cell of the range, so a caller that wants a certain
// character calls Preselect after it.
void TfrmRVInsertSymbol::SetUp(bool unicode, bool otherCharsets, bool blocks) {
  FUnicode = unicode;
  FOtherCharsets = otherCharsets;
  FBlocks = blocks;
  FillCharsets();
  if (!otherCharsets) cmbCharset->setCurrentIndex(cmbCharset->findData(1));
  cmbCharset->setVisible(otherCharsets);
  lblCharset->setVisible(otherCharsets);
  ApplyCharset();
}

// The order matters: the font decides which sets are listed, the set decides the range, and only
// then can code be turned into a cell. A set the list lacks leaves the current one in place.
void TfrmRVInsertSymbol::Preselect(int code, const QString& fontName, int charset) {
  int index = cmbFont->findText(fontName, Qt::MatchFixedString);
  // A face this machine lacks shows as the face that stands in for it, else as the first of the list.
  if (index < 0 && !fontName.isEmpty())
    index = cmbFont->findText(QFontInfo(QFont(fontName)).family(), Qt::MatchFixedString);
  if (index < 0) index = 0;
  // Stored before the list changes, because FontChosen asks FontName(), which compares this face
  // with the list's entry.
  FFaceAsked = fontName;
  // The combo box signals only a real change of index. With the same entry the asked face may
  // still differ, so FontChosen is called directly.
  if (cmbFont->currentIndex() != index) cmbFont->setCurrentIndex(index);
  else FontChosen();
  const int entry = cmbCharset->findData(charset);
  if (entry >= 0) cmbCharset->setCurrentIndex(entry);
  ApplyCharset();
  if (code == 0) code = FModel->First;
  if (FModel->Charset == 1) {
    SelectSymbol(QChar(char16_t(code)));
    return;
  }
  // For the bullet, 183 - 32 = 151 gives row 5, column 11. A code outside 32 to 255 leaves the
  // first cell chosen by ApplyCharset.
  const int offset = code - FModel->First;
  if (offset >= 0 && code <= FModel->Last) dg->setCurrentIndex(FModel->index(offset / kColumns, offset % kColumns));
  ShowCode();
}

// Turns the cell back into its code: row 5, column 11 of a range from 32 is 32 + 140 + 11 = 183.
// Without a current cell it is 0, which Preselect reads as the first of the grid.
int TfrmRVInsertSymbol::Code() const {
  const QModelIndex cell = dg->currentIndex();
  return cell.isValid() ? FModel->First + cell.row() * kColumns + cell.column() : 0;
}

int TfrmRVInsertSymbol::Charset() const { return FModel->Charset; }

void TfrmRVInsertSymbol::FillCharsets() {
  // The set is remembered by its number, since its position can differ from font to font.
  const int chosen = cmbCharset->currentIndex() >= 0 ? cmbCharset->currentData().toInt() : FModel->Charset;
  // Clearing and adding items would otherwise run ApplyCharset on a half-filled list. For the same
  // reason the callers run ApplyCharset themselves afterwards.
  const QSignalBlocker block(cmbCharset);
  cmbCharset->clear();
  if (FUnicode) cmbCharset->addItem(Msg(367), 1);
  if (FOtherCharsets) {
    const QString face = cmbFont->currentText();
    for (const TScriptEntry& e : FontScripts(face))
      if (e.Charset != 1) cmbCharset->addItem(e.Name, e.Charset);
    // A symbol face has its own set even where the face standing in for it does not say so.
    if (IsSymbolFontFace(FontName()) && cmbCharset->findData(2) < 0)
      cmbCharset->addItem(QStringLiteral("Symbol"), 2);
  }
  int index = cmbCharset->findData(chosen);
  // When the new font lacks the earlier set the first entry is taken, which is Unicode if that is
  // offered.
  if (index < 0) index = 0;
  cmbCharset->setCurrentIndex(index);
}

// Brings the model's range in line with the chosen set. An empty set list counts as Unicode.
// Outside Unicode the block list is hidden but keeps its index, so returning to Unicode shows the
// same block again.
void TfrmRVInsertSymbol::ApplyCharset() {
  const int charset = cmbCharset->currentIndex() >= 0 ? cmbCharset->currentData().toInt() : 1;
  FModel->Charset = charset;
  const bool unicode = charset == 1;
  if (unicode) {
    const TUniBlock& b = kBlocks[std::max(0, cmbBlock->currentIndex())];
    FModel->SetRange(b.First, b.Last);
  } else {
    FModel->SetRange(32, 255);
  }
  cmbBlock->setVisible(unicode && FBlocks);
  lblBlock->setVisible(unicode && FBlocks);
  // The reset in SetRange has cleared the current cell, so the grid goes back to its first one.
  if (!dg->currentIndex().isValid()) dg->setCurrentIndex(FModel->index(0, 0));
  ShowCode();
}

// Unlike Preselect, a face that is neither listed nor replaced by a listed one changes nothing
// here, and the earlier asked face is kept as well.
void TfrmRVInsertSymbol::SetFontName(const QString& name) {
  int index = cmbFont->findText(name, Qt::MatchFixedString);
  // A face this machine lacks shows as the face that stands in for it.
  if (index < 0 && !name.isEmpty()) index = cmbFont->findText(QFontInfo(QFont(name)).family(), Qt::MatchFixedString);
  if (index >= 0) {
    FFaceAsked = name;
    if (cmbFont->currentIndex() != index) cmbFont->setCurrentIndex(index);
    else FontChosen();
  }
}

QString TfrmRVInsertSymbol::FontName() const {
  // The face asked for stays the text's face while the list shows the one standing in for it.
  if (!FFaceAsked.isEmpty() &&
      QFontInfo(QFont(FFaceAsked)).family().compare(cmbFont->currentText(), Qt::CaseInsensitive) == 0)
    return FFaceAsked;
  return cmbFont->currentText();
}

QChar TfrmRVInsertSymbol::Symbol() const {
  // Code(index) gives -1 for a cell past the block's end and for no cell at all.
  const int code = FModel->Code(dg->currentIndex());
  // Half of a surrogate pair is no character of its own.
  if (code < 0 || QChar::isSurrogate(char32_t(code))) return QChar();
  if (FModel->Charset != 1 && FModel->Shown(code).isNull()) return QChar();
  // In a byte set this is the byte itself, not the character drawn in the cell: the bullet of
  // Symbol comes back as 183, so a caller needs Charset() to read it.
  return QChar(char16_t(code));
}

bool TfrmRVInsertSymbol::eventFilter(QObject* watched, QEvent* event) {
  // The zoom panel shows once the grid has the focus, and follows its size.
  if (watched == dg && event->type() == QEvent::FocusIn) {
    // Set by the first focus and not cleared afterwards, so the enlarged character stays when the
    // focus moves to another control.
    FZoomShown = true;
    ShowCode();
  } else if (watched == dg && event->type() == QEvent::Resize) {
    ShowCode();
  }
  return TfrmRVBase::eventFilter(watched, event);
}

// In a byte set ch is taken as the byte. A code outside the range leaves the selection as it was.
void TfrmRVInsertSymbol::SelectSymbol(QChar ch) {
  const char16_t code = ch.unicode();
  if (FModel->Charset != 1) {
    if (code < FModel->First || code > FModel->Last) return;
    const int offset = code - FModel->First;
    dg->setCurrentIndex(FModel->index(offset / kColumns, offset % kColumns));
    return;
  }
  const TUniBlock& shown = kBlocks[std::max(0, cmbBlock->currentIndex())];
  // A block is looked for only when the shown one lacks the code, so "All" stays, and the search
  // starts at 1 to pass over it. A code in no listed block, such as U+0870, leaves the block
  // unchanged.
  if (code < shown.First || code > shown.Last)
    for (int i = 1; i < int(std::size(kBlocks)); ++i)
      if (code >= kBlocks[i].First && code <= kBlocks[i].Last) cmbBlock->setCurrentIndex(i);
  // First is read only now because changing the list has already run BlockChosen. Going from Basic
  // Latin to U+20AC opens Currency Symbols, where 0x20AC - 0x20A0 = 12 is row 0, column 12.
  const int offset = code - FModel->First;
  if (offset < 0 || code > FModel->Last) return;
  dg->setCurrentIndex(FModel->index(offset / kColumns, offset % kColumns));
}

void TfrmRVInsertSymbol::BlockChosen() {
  // In a byte set the range stays 32 to 255; ApplyCharset reads the block index when Unicode is
  // chosen again.
  if (FModel->Charset != 1) return;
  const TUniBlock& b = kBlocks[std::max(0, cmbBlock->currentIndex())];
  FModel->SetRange(b.First, b.Last);
  dg->setCurrentIndex(FModel->index(0, 0));
  ShowCode();
}

void TfrmRVInsertSymbol::FontChosen() {
  QFont font(cmbFont->currentText());
  font.setPointSize(12);
  // A symbol face's characters are drawn as the page draws them: in the faces that have what they stand for.
  if (IsSymbolFontFace(FontName())) font.setFamilies(SymbolFontDrawingFamilies(FontName()));
  // Plain assignments tell the view nothing. The model reset in ApplyCharset below makes it read
  // the new font and face.
  FModel->Font = font;
  FModel->Face = FontName();
  // Rows tall enough for accents on capitals and for the font's descent.
  const QFontMetrics metrics(font);
  // Never below 20 pixels; a font 19 high with no leading gets rows of 29.
  dg->verticalHeader()->setDefaultSectionSize(std::max(20, metrics.height() + metrics.leading() + 10));
  FillCharsets();
  ApplyCharset();
  dg->setCurrentIndex(FModel->index(0, 0));
  ShowCode();
}

// Called after every change of cell, range, font, scroll position or grid size. The label and the
// OK button follow Symbol(), while the zoom panel needs only a valid cell and appears empty over
// one without a character.
void TfrmRVInsertSymbol::ShowCode() {
  const QModelIndex cell = dg->currentIndex();
  const QChar ch = Symbol();
  if (btnOk) btnOk->setEnabled(!ch.isNull());
  if (ch.isNull()) Label1->setText(Msg(371));
  else if (FModel->Charset != 1) Label1->setText(Msg(369).replace(QStringLiteral("%d"), QString::number(ch.unicode())));
  else
    Label1->setText(Msg(370).replace(QStringLiteral("%d"), QString::number(ch.unicode())) +
                    QStringLiteral(" (U+%1)").arg(ch.unicode(), 4, 16, QChar(u'0')).toUpper());
  FZoom->Family = FModel->Font.family();
  FZoom->Families = FModel->Font.families();
  // Symbol() gives the code, so in a byte set Shown turns it into the character to draw.
  FZoom->Text = ch.isNull() ? QString() : QString(FModel->Shown(ch.unicode()));
  const QRect rect = cell.isValid() ? dg->visualRect(cell) : QRect();
  if (rect.isEmpty() || !FZoomShown) {
    FZoom->hide();
    return;
  }
  // visualRect counts from the grid's viewport and the panel is placed in the dialog, so the
  // corner is converted first.
  FZoom->Place(QRect(dg->viewport()->mapTo(this, rect.topLeft()), rect.size()));
  FZoom->show();
  // The label and buttons are added to the dialog after the panel and would lie above it without
  // this.
  FZoom->raise();
}

}  // namespace zeruzi::fmt
