// global_changes.cpp
#include "projecttools/global_changes.h"

#include <algorithm>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/user_identity.h"
#include "pages/editor_utils.h"
#include "pages/page_documents.h"
#include "pages/restore_points.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/jettext.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/files.h"
#include "platform/sys/profile.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Makes one chosen change to many stored pages: fonts, text or paragraph styles, added or deleted
// content, or words turned into variables. The settings come from remembered keys or from a
// changes file, and both go through ReadKeys. RunOverPages then takes the pages one by one: it
// reads the row, lets ChangeRegion load, alter and store each chosen region in a shared work view,
// saves a restore point and writes the row inside a batch transaction. ApplyGlobalChange offers
// the same edits for a single open document. The variable change also covers titles and keywords
// and gathers lines for a report.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Ties an operation to the name used in a changes file; the row's position in the table is the
// number kept in the settings.
struct TOperationRow {
  TGlobalOperation operation;
  const char* name;
};
// The order is part of the stored format: GlobalChangesLastOptionChosen holds the index, so 2 is
// ChangeFontTo and 5 is Add. A row put in the middle would shift the meaning of numbers already
// saved.
constexpr TOperationRow kOperations[] = {
    {TGlobalOperation::ConvertProjectToUnicode, "ConvertProjectToUnicode"},
    {TGlobalOperation::ConvertTranslationToUnicode, "ConvertTranslationToUnicode"},
    {TGlobalOperation::ChangeFontTo, "ChangeFontTo"},
    {TGlobalOperation::FindTextStyles, "FindTextStyles"},
    {TGlobalOperation::FindParaStyles, "FindParaStyles"},
    {TGlobalOperation::Add, "Add"},
    {TGlobalOperation::Delete, "Delete"},
    {TGlobalOperation::ReplaceTextWithVariable, "ReplaceTextWithVariable"},
};

// Every container of the document: the document itself and, depth first,
// the cells of its tables.
void ForEachContainer(rv::TCustomRVData& data, const std::function<void(rv::TCustomRVData&)>& visit) {
  // The container is visited before its items are walked, and ItemCount is asked anew on each
  // pass, so a visit may insert items, as ReplaceWithVariable does.
  visit(data);
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (auto* table = dynamic_cast<rv::TRVTableItemInfo*>(data.GetItem(i))) {
      for (rv::TRVTableCellData* cell : table->MainCells())
        if (cell) ForEachContainer(*cell, visit);
    }
  }
}

// Style 0 is the one a page falls back to; the items that used it move to a
// copy of it, so the changed look stays with them.
void MoveStyleZeroTextItems(rv::TCustomRichView& document) {
  rv::TRVStyle& style = *document.Style();
  if (style.TextStyles.isEmpty()) return;
  // The copy is taken from style 0 as it is now, so a caller changes the style first and calls
  // this afterwards.
  const int moved = style.AddTextStyle(style.TextStyles[0]);
  ForEachContainer(*document.RVData(), [moved](rv::TCustomRVData& data) {
    for (int i = 0; i < data.ItemCount(); ++i)
      if (auto* text = dynamic_cast<rv::TRVTextItemInfo*>(data.GetItem(i)); text && text->TextStyleNo == 0)
        text->TextStyleNo = moved;
  });
}

// The paragraph counterpart, except that the caller has already made the copy and passes its
// number in moved.
void MoveStyleZeroParaItems(rv::TCustomRichView& document, int moved) {
  ForEachContainer(*document.RVData(), [moved](rv::TCustomRVData& data) {
    for (int i = 0; i < data.ItemCount(); ++i)
      if (rv::TCustomRVItemInfo* item = data.GetItem(i); item && item->ParaNo == 0) item->ParaNo = moved;
  });
}

void ChangeAllFonts(rv::TCustomRichView& document, const QString& fontName) {
  // All fonts are set before the items move, so the copy of style 0 carries the new font too.
  for (rv::TFontInfo& font : document.Style()->TextStyles) font.FontName = fontName;
  MoveStyleZeroTextItems(document);
}

void FindTextStyles(rv::TCustomRichView& document, const TGlobalChangeSettings& s) {
  rv::TRVStyle& style = *document.Style();
  if (style.TextStyles.isEmpty()) return;
  // Counts the criteria switched on. A style matches when it meets just as many; one that is
  // switched off adds 0 to both sides. With font and size on, wanted is 2, and a style with the
  // right font but the wrong size reaches 1 and is passed over.
  const int wanted = int(s.FindFontOn) + int(s.FindSizeOn) + int(s.FindColorOn) + int(s.FindStyleOn);
  if (wanted == 0) return;  // no criterion would match every style
  style.AddTextStyle(style.TextStyles[0]);
  // The size is read anew on each pass, so styles appended during the loop are tested as well.
  for (int i = 0; i < style.TextStyles.size(); ++i) {
    rv::TFontInfo& font = style.TextStyles[i];
    const int met = int(s.FindFontOn && font.FontName == s.FindFontName) + int(s.FindSizeOn && font.Size == s.FindSize) +
                    int(s.FindColorOn && font.Color == s.FindColor) +
                    int(s.FindStyleOn && (font.Style & (rv::fsBold | rv::fsItalic | rv::fsUnderline | rv::fsStrikeOut)) ==
                                             s.FindStyle);
    if (met != wanted) continue;
    MainLog().LogMessage(QStringLiteral("Found a matching TextStyle."));
    if (s.ReplaceFontOn) font.FontName = s.ReplaceFontName;
    if (s.ReplaceSizeOn) font.Size = s.ReplaceSize;
    if (s.ReplaceColorOn) font.Color = s.ReplaceColor;
    // Clears the four style bits and sets the chosen ones; other bits of the style stay as they
    // were.
    if (s.ReplaceStyleOn) font.Style = quint8((font.Style & ~(rv::fsBold | rv::fsItalic | rv::fsUnderline | rv::fsStrikeOut)) | s.ReplaceStyle);
    // Comes last in the pass because it appends a style, which may move the list in memory and
    // leave the font reference dangling.
    if (i == 0) MoveStyleZeroTextItems(document);
  }
}

// Works like FindTextStyles: a style must meet every criterion switched on. Indents and spacing
// each count as one criterion made of three values, all of which must agree.
void FindParaStyles(rv::TCustomRichView& document, const TGlobalChangeSettings& s) {
  rv::TRVStyle& style = *document.Style();
  const int wanted = int(s.FindAlignmentOn) + int(s.FindBackColorOn) + int(s.FindIndentsOn) + int(s.FindSpacingOn);
  if (wanted == 0) return;
  // The count is fixed before the loop, so the copy of style 0 appended at the end is not examined
  // again.
  const int count = int(style.ParaStyles.size());
  for (int i = 0; i < count; ++i) {
    rv::TParaInfo& para = style.ParaStyles[i];
    const int met =
        int(s.FindAlignmentOn && para.Alignment == s.FindAlignment) +
        int(s.FindBackColorOn && para.Background.Color == s.FindBackColor) +
        int(s.FindIndentsOn && para.LeftIndent == s.FindLeftIndent && para.RightIndent == s.FindRightIndent &&
            para.FirstIndent == s.FindFirstIndent) +
        int(s.FindSpacingOn && para.SpaceBefore == s.FindSpaceBefore && para.SpaceAfter == s.FindSpaceAfter &&
            para.LineSpacing == s.FindLineSpacing);
    if (met != wanted) continue;
    MainLog().LogMessage(QStringLiteral("Found a matching ParaStyle."));
    if (s.ReplaceAlignmentOn) para.Alignment = s.ReplaceAlignment;
    if (s.ReplaceBackColorOn) para.Background.Color = s.ReplaceBackColor;
    if (s.ReplaceIndentsOn) {
      para.LeftIndent = s.ReplaceLeftIndent;
      para.RightIndent = s.ReplaceRightIndent;
      para.FirstIndent = s.ReplaceFirstIndent;
    }
    if (s.ReplaceSpacingOn) {
      para.SpaceBefore = s.ReplaceSpaceBefore;
      para.SpaceAfter = s.ReplaceSpaceAfter;
      para.LineSpacing = s.ReplaceLineSpacing;
    }
    // Style 0 is copied after its replacements are in, so the items moved to the copy show the new
    // look. The para reference must not be used past this point.
    if (i == 0) MoveStyleZeroParaItems(document, style.AddParaStyle(style.ParaStyles[0]));
  }
}

// Inserts the snippet at the top or the end, and for two of the four placements joins it to the
// neighbouring paragraph. An empty snippet changes nothing.
void AddSnippet(rv::TCustomRichView& document, const TGlobalChangeSettings& s) {
  if (s.Snippet.isEmpty()) return;
  rv::TCustomRVData& data = *document.RVData();
  const int before = data.ItemCount();
  const bool atTop = s.Placement == TAddPlacement::BeginningOfFirstParagraph || s.Placement == TAddPlacement::NewParagraphAtTop;
  const int at = atTop ? 0 : before;
  // QBuffer needs an array it may modify, so it works on a copy of the constant settings.
  QByteArray bytes = s.Snippet;
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  // The exception reaches the catch around the page in RunOverPages, which lists the page as
  // failed and goes on.
  if (!document.InsertRVFFromStream(stream, at)) throw std::runtime_error("the text to add cannot be read");
  const int inserted = data.ItemCount() - before;
  // A page that was empty has no neighbour to join to.
  if (inserted <= 0 || before == 0) return;
  // Appending to a paragraph joins the snippet's first (or the page's first)
  // paragraph to its neighbour; items that stand alone (tables, lines) cannot join.
  auto join = [&data](int index) {
    rv::TCustomRVItemInfo* item = data.GetItem(index);
    rv::TCustomRVItemInfo* previous = data.GetItem(index - 1);
    if (!item || !previous || item->OwnParagraph() || previous->OwnParagraph()) return;
    // Marks the item as a continuation of the paragraph before it, without a line break, and takes
    // over that paragraph's style number.
    item->SameAsPrev = true;
    item->BR = false;
    item->ParaNo = previous->ParaNo;
  };
  // Example: a page of 5 items gets a snippet of 2. Put at the top, the old first item now stands
  // at 2 and joins item 1, the end of the snippet. Put at the end, the snippet starts at 5 and
  // joins item 4.
  if (s.Placement == TAddPlacement::BeginningOfFirstParagraph) join(inserted);
  if (s.Placement == TAddPlacement::EndOfLastParagraph) join(before);
}

// The style of an inserted variable: Arial 10, blue on yellow, Unicode, and
// protected so that editing cannot merge it into the words around it.
rv::TFontInfo VariableTextStyle() {
  rv::TFontInfo font;
  font.StyleName = QStringLiteral("Variable");
  font.FontName = QStringLiteral("Arial");
  font.Size = 10;
  // Colours hold red in the lowest byte: 0xFF0000 is pure blue, and 0x00FFFF is red plus green,
  // which is yellow.
  font.Color = 0xFF0000;
  font.BackColor = 0x00FFFF;
  font.Style = 0;
  font.Unicode = true;
  font.Protection = rv::rvprStyleProtect | rv::rvprModifyProtect | rv::rvprConcateProtect | rv::rvprSticking;
  return font;
}

// Every whole-word occurrence, in any case, becomes the variable. The search
// goes on after the inserted text, so a variable whose text holds the word
// is never matched again.
int ReplaceWithVariable(rv::TCustomRichView& document, const TGlobalChangeSettings& s) {
  if (s.FindText.isEmpty()) return 0;
  // The look-arounds forbid a word character on either side: "cat" is found in "cat, dog" but not
  // in "concat" or "cat_1". The find text is escaped, so signs such as "." or "+" stand for
  // themselves.
  const QRegularExpression word(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(s.FindText) +
                                    QStringLiteral("(?!\\w)"),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  int variableStyle = -1;
  int replaced = 0;
  ForEachContainer(*document.RVData(), [&](rv::TCustomRVData& data) {
    for (int i = 0; i < data.ItemCount(); ++i) {
      auto* text = dynamic_cast<rv::TRVTextItemInfo*>(data.GetItem(i));
      if (!text || text->TextStyleNo == variableStyle) continue;
      const QRegularExpressionMatch match = word.match(text->Text);
      if (!match.hasMatch()) continue;
      // The style is added at the first match, so a document without the text gains no unused
      // style; later matches share it.
      if (variableStyle < 0) variableStyle = document.Style()->AddTextStyle(VariableTextStyle());
      const QString after = text->Text.mid(match.capturedEnd());
      // The original item keeps the part before the match along with its paragraph start and
      // checkpoint. If the match opens the item, it stays as an empty one.
      text->Text = text->Text.left(match.capturedStart());
      auto variable = std::make_unique<rv::TRVTextItemInfo>(s.VariableText, variableStyle);
      variable->ParaNo = text->ParaNo;
      variable->SameAsPrev = true;
      int next = i + 1;
      if (!after.isEmpty()) {
        auto rest = std::unique_ptr<rv::TRVTextItemInfo>(static_cast<rv::TRVTextItemInfo*>(text->Clone().release()));
        rest->Text = after;
        rest->SameAsPrev = true;
        rest->BR = false;
        // The clone would otherwise repeat the checkpoint that the first part still carries.
        rest->Checkpoint.reset();
        data.InsertItem(next, std::move(rest));
      }
      // Inserted at the same index after the rest, which pushes the rest one place on. "see cat
      // now" at index 4 becomes "see " at 4, the variable at 5 and " now" at 6.
      data.InsertItem(next, std::move(variable));
      ++replaced;
      // The rest of the item is looked at next; the variable itself is passed over.
      i = next;
    }
  });
  return replaced;
}

}  // namespace

QString OperationName(TGlobalOperation operation) {
  // TGlobalOperation::None is not in the table and gives an empty name.
  for (const TOperationRow& row : kOperations)
    if (row.operation == operation) return QString::fromLatin1(row.name);
  return {};
}

TGlobalOperation OperationFromName(const QString& name) {
  // Spaces around the name and its case are ignored; a name not in the table gives None.
  for (const TOperationRow& row : kOperations)
    if (name.trimmed().compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) return row.operation;
  return TGlobalOperation::None;
}

// The inverse of OperationFromNumber; -1 stands for an operation without a row, such as None.
int OperationNumber(TGlobalOperation operation) {
  for (int i = 0; i < int(std::size(kOperations)); ++i)
    if (kOperations[i].operation == operation) return i;
  return -1;
}

TGlobalOperation OperationFromNumber(int number) {
  // A number outside the table, perhaps from an edited settings file, becomes None and is never
  // used as an index.
  return number >= 0 && number < int(std::size(kOperations)) ? kOperations[number].operation : TGlobalOperation::None;
}

rv::TRVAlignment AlignmentFromWizard(int number) {
  switch (number) {
    case 1: return rv::rvaCenter;
    case 2: return rv::rvaRight;
    case 3: return rv::rvaJustify;
    // An unknown number falls back to left, which AlignmentToWizard writes as 0.
    default: return rv::rvaLeft;
  }
}

int AlignmentToWizard(rv::TRVAlignment alignment) {
  switch (alignment) {
    case rv::rvaCenter: return 1;
    case rv::rvaRight: return 2;
    case rv::rvaJustify: return 3;
    default: return 0;
  }
}

// List items 0, 1 and 2 stand for 100, 150 and 200 percent; any other item counts as 100.
int LineSpacingFromItem(int item) { return item == 1 ? 150 : item == 2 ? 200 : 100; }

// The way back, with -1 for a percentage the list does not hold.
int LineSpacingItem(int percent) { return percent == 100 ? 0 : percent == 150 ? 1 : percent == 200 ? 2 : -1; }

// False means that the operation is not one of the edits handled here (None and the two
// conversions), and the document is then left as it was.
bool ApplyGlobalChange(rv::TCustomRichView& document, const TGlobalChangeSettings& settings) {
  switch (settings.Operation) {
    case TGlobalOperation::ChangeFontTo: ChangeAllFonts(document, settings.NewFontName); break;
    case TGlobalOperation::FindTextStyles: FindTextStyles(document, settings); break;
    case TGlobalOperation::FindParaStyles: FindParaStyles(document, settings); break;
    case TGlobalOperation::Add: AddSnippet(document, settings); break;
    case TGlobalOperation::Delete: document.Clear(); break;
    // The number of replacements is dropped here. ChangeRegion calls ReplaceWithVariable itself
    // because the run needs that count.
    case TGlobalOperation::ReplaceTextWithVariable: ReplaceWithVariable(document, settings); break;
    default: return false;
  }
  // The edits alter items and styles directly, so the layout must be computed again.
  document.Format();
  return true;
}

// ------------------------------------------------------------------ remembered settings

namespace {

// Reads one key as text; empty when missing.
using TKeyReader = std::function<QString(const QString& key)>;
using TKeyWriter = std::function<void(const QString& key, const QString& value)>;

// A missing key and a text that is no number both give def. Through Flag this means that "2" is
// unchecked, while "yes" falls back to the default.
int Number(const TKeyReader& read, const char* key, int def) {
  bool ok = false;
  const int value = read(QString::fromLatin1(key)).trimmed().toInt(&ok);
  return ok ? value : def;
}
// A box is checked only when its stored value is exactly 1.
bool Flag(const TKeyReader& read, const char* key, bool def) { return Number(read, key, def ? 1 : 0) == 1; }
// An empty stored value counts as missing, so a font name saved empty comes back as the default
// font.
QString Text(const TKeyReader& read, const char* key, const QString& def) {
  const QString value = read(QString::fromLatin1(key));
  return value.isEmpty() ? def : value;
}

// Fills the settings through any reader, so the remembered choices and a changes file share the
// same keys and defaults. Keys that are missing give the defaults written here.
void ReadKeys(const TKeyReader& r, TGlobalChangeSettings& s) {
  s.BackupFirst = Flag(r, "GlobalChangesChangesBackupFirst", true);
  s.RestorePoints = Flag(r, "GlobalChangesChangesRestorePoints", true);
  // Must be known before the switch further down, which chooses the region keys by operation. A
  // missing key gives number 0, the first row of kOperations.
  s.Operation = OperationFromNumber(Number(r, "GlobalChangesLastOptionChosen", 0));
  s.FindFontOn = Flag(r, "GlobalChangesFindTextFontNameChecked", true);
  s.FindSizeOn = Flag(r, "GlobalChangesFindTextFontSizeChecked", true);
  s.FindColorOn = Flag(r, "GlobalChangesFindTextColorChecked", false);
  s.FindStyleOn = Flag(r, "GlobalChangesFindTextStyleOptionsChecked", false);
  s.ReplaceFontOn = Flag(r, "GlobalChangesReplaceTextFontNameChecked", true);
  s.ReplaceSizeOn = Flag(r, "GlobalChangesReplaceTextFontSizeChecked", true);
  s.ReplaceColorOn = Flag(r, "GlobalChangesReplaceTextColorChecked", false);
  s.ReplaceStyleOn = Flag(r, "GlobalChangesReplaceTextStyleOptionsChecked", false);
  s.FindFontName = Text(r, "GlobalChangesFindTextFontName", QStringLiteral("Verdana"));
  s.FindSize = Number(r, "GlobalChangesFindTextFontSize", 10);
  s.FindColor = rv::TColor(Number(r, "GlobalChangesFindTextFontColor", kNoColour));
  s.ReplaceFontName = Text(r, "GlobalChangesReplaceTextFontName", QStringLiteral("Verdana"));
  s.ReplaceSize = Number(r, "GlobalChangesReplaceTextFontSize", 10);
  s.ReplaceColor = rv::TColor(Number(r, "GlobalChangesReplaceTextFontColor", kNoColour));
  // Keeps the low three bits: a stored 9 becomes 1.
  s.FindStyle = quint8(Number(r, "GlobalChangesFindTextStyle", 0) & 7);
  s.ReplaceStyle = quint8(Number(r, "GlobalChangesReplaceTextStyle", 0) & 7);

  s.FindAlignmentOn = Flag(r, "GlobalChangesFindAlignmentChecked", false);
  s.FindAlignment = AlignmentFromWizard(Number(r, "GlobalChangesFindAlignment", 0));
  s.FindBackColorOn = Flag(r, "GlobalChangesFindBackColorChecked", false);
  s.FindBackColor = rv::TColor(Number(r, "GlobalChangesFindBackColor", kNoColour));
  s.FindIndentsOn = Flag(r, "GlobalChangesFindIndentsChecked", false);
  s.FindLeftIndent = Number(r, "GlobalChangesFindIndentLeft", 0);
  s.FindRightIndent = Number(r, "GlobalChangesFindIndentRight", 0);
  s.FindFirstIndent = Number(r, "GlobalChangesFindFirstIndent", 0);
  s.FindSpacingOn = Flag(r, "GlobalChangesFindSpacingChecked", false);
  s.FindSpaceBefore = Number(r, "GlobalChangesFindSpacingBefore", 0);
  s.FindSpaceAfter = Number(r, "GlobalChangesFindSpacingAfter", 0);
  // The round trip limits the value to what the list offers: 150 goes to item 1 and back to 150,
  // while 120 gives -1 and ends as 100.
  s.FindLineSpacing = LineSpacingFromItem(LineSpacingItem(Number(r, "GlobalChangesFindLineSpacing", 100)));
  s.ReplaceAlignmentOn = Flag(r, "GlobalChangesReplaceAlignmentChecked", false);
  s.ReplaceAlignment = AlignmentFromWizard(Number(r, "GlobalChangesReplaceAlignment", 0));
  s.ReplaceBackColorOn = Flag(r, "GlobalChangesReplaceBackColorChecked", false);
  s.ReplaceBackColor = rv::TColor(Number(r, "GlobalChangesReplaceBackColor", kNoColour));
  s.ReplaceIndentsOn = Flag(r, "GlobalChangesReplaceIndentsChecked", false);
  s.ReplaceLeftIndent = Number(r, "GlobalChangesReplaceIndentLeft", 0);
  s.ReplaceRightIndent = Number(r, "GlobalChangesReplaceIndentRight", 0);
  s.ReplaceFirstIndent = Number(r, "GlobalChangesReplaceFirstIndent", 0);
  s.ReplaceSpacingOn = Flag(r, "GlobalChangesReplaceSpacingChecked", false);
  s.ReplaceSpaceBefore = Number(r, "GlobalChangesReplaceSpacingBefore", 0);
  s.ReplaceSpaceAfter = Number(r, "GlobalChangesReplaceSpacingAfter", 0);
  s.ReplaceLineSpacing = LineSpacingFromItem(LineSpacingItem(Number(r, "GlobalChangesReplaceLineSpacing", 100)));

  // The regions each change looks in.
  switch (s.Operation) {
    case TGlobalOperation::FindTextStyles:
      s.Nonscroll = Flag(r, "GlobalChangesFindTextStyleLookInNonscroll", true);
      s.Scroll = Flag(r, "GlobalChangesFindTextStyleLookInScroll", true);
      break;
    case TGlobalOperation::FindParaStyles:
      s.Nonscroll = Flag(r, "GlobalChangesFindParaStyleLookInNonscroll", true);
      s.Scroll = Flag(r, "GlobalChangesFindParaStyleLookInScroll", true);
      break;
    case TGlobalOperation::Add:
      // Adding and deleting touch the non-scrolling region alone unless the stored keys say
      // otherwise, whereas the two style searches look in both.
      s.Nonscroll = Flag(r, "GlobalChangesAddToNonscroll", true);
      s.Scroll = Flag(r, "GlobalChangesAddToScroll", false);
      break;
    case TGlobalOperation::Delete:
      s.Nonscroll = Flag(r, "GlobalChangesDeleteFromNonscroll", true);
      s.Scroll = Flag(r, "GlobalChangesDeleteFromScroll", false);
      break;
    default:
      s.Nonscroll = s.Scroll = true;
      break;
  }
  const bool top = Flag(r, "GlobalChangesAddAsNewParaTop", false);
  const bool bottom = Flag(r, "GlobalChangesAddAsNewParaBottom", false);
  const bool end = Flag(r, "GlobalChangesAppendEndLastPara", false);
  // If several keys are set, top wins over bottom and bottom over end. With none set the snippet
  // goes to the start of the first paragraph, so that placement has no key read here.
  s.Placement = top ? TAddPlacement::NewParagraphAtTop
                : bottom ? TAddPlacement::NewParagraphAtBottom
                : end ? TAddPlacement::EndOfLastParagraph
                      : TAddPlacement::BeginningOfFirstParagraph;
}

// Writes the common keys and then the group of the current operation only. Keys of the other
// groups are not touched, so their last choices remain for the next time.
void WriteKeys(const TKeyWriter& w, const TGlobalChangeSettings& s) {
  auto flag = [&w](const char* key, bool on) { w(QString::fromLatin1(key), on ? QStringLiteral("1") : QStringLiteral("0")); };
  auto number = [&w](const char* key, qint64 value) { w(QString::fromLatin1(key), QString::number(value)); };
  auto text = [&w](const char* key, const QString& value) { w(QString::fromLatin1(key), value); };
  flag("GlobalChangesChangesBackupFirst", s.BackupFirst);
  flag("GlobalChangesChangesRestorePoints", s.RestorePoints);
  flag("GlobalChangesFindTextFontNameChecked", s.FindFontOn);
  flag("GlobalChangesFindTextFontSizeChecked", s.FindSizeOn);
  flag("GlobalChangesFindTextColorChecked", s.FindColorOn);
  flag("GlobalChangesFindTextStyleOptionsChecked", s.FindStyleOn);
  flag("GlobalChangesReplaceTextFontNameChecked", s.ReplaceFontOn);
  flag("GlobalChangesReplaceTextFontSizeChecked", s.ReplaceSizeOn);
  flag("GlobalChangesReplaceTextColorChecked", s.ReplaceColorOn);
  flag("GlobalChangesReplaceTextStyleOptionsChecked", s.ReplaceStyleOn);
  const int chosen = OperationNumber(s.Operation);
  // An operation without a number is not saved, which leaves the last remembered choice standing.
  if (chosen >= 0) number("GlobalChangesLastOptionChosen", chosen);
  switch (s.Operation) {
    case TGlobalOperation::FindTextStyles:
      flag("GlobalChangesFindTextStyleLookInNonscroll", s.Nonscroll);
      flag("GlobalChangesFindTextStyleLookInScroll", s.Scroll);
      // A criterion that is switched off is saved as its neutral value. The empty font name is
      // read back by Text as the default.
      text("GlobalChangesFindTextFontName", s.FindFontOn ? s.FindFontName : QString());
      number("GlobalChangesFindTextFontSize", s.FindSizeOn ? s.FindSize : 10);
      number("GlobalChangesFindTextFontColor", s.FindColorOn ? s.FindColor : kNoColour);
      text("GlobalChangesReplaceTextFontName", s.ReplaceFontName);
      number("GlobalChangesReplaceTextFontSize", s.ReplaceSize);
      number("GlobalChangesReplaceTextFontColor", s.ReplaceColor);
      number("GlobalChangesFindTextStyle", s.FindStyle);
      number("GlobalChangesReplaceTextStyle", s.ReplaceStyle);
      break;
    case TGlobalOperation::FindParaStyles:
      flag("GlobalChangesFindParaStyleLookInNonscroll", s.Nonscroll);
      flag("GlobalChangesFindParaStyleLookInScroll", s.Scroll);
      flag("GlobalChangesFindAlignmentChecked", s.FindAlignmentOn);
      number("GlobalChangesFindAlignment", AlignmentToWizard(s.FindAlignment));
      flag("GlobalChangesFindBackColorChecked", s.FindBackColorOn);
      number("GlobalChangesFindBackColor", s.FindBackColor);
      flag("GlobalChangesFindIndentsChecked", s.FindIndentsOn);
      number("GlobalChangesFindIndentLeft", s.FindLeftIndent);
      number("GlobalChangesFindIndentRight", s.FindRightIndent);
      number("GlobalChangesFindFirstIndent", s.FindFirstIndent);
      flag("GlobalChangesFindSpacingChecked", s.FindSpacingOn);
      number("GlobalChangesFindSpacingBefore", s.FindSpaceBefore);
      number("GlobalChangesFindSpacingAfter", s.FindSpaceAfter);
      number("GlobalChangesFindLineSpacing", s.FindLineSpacing);
      flag("GlobalChangesReplaceAlignmentChecked", s.ReplaceAlignmentOn);
      number("GlobalChangesReplaceAlignment", AlignmentToWizard(s.ReplaceAlignment));
      flag("GlobalChangesReplaceBackColorChecked", s.ReplaceBackColorOn);
      number("GlobalChangesReplaceBackColor", s.ReplaceBackColor);
      flag("GlobalChangesReplaceIndentsChecked", s.ReplaceIndentsOn);
      number("GlobalChangesReplaceIndentLeft", s.ReplaceLeftIndent);
      number("GlobalChangesReplaceIndentRight", s.ReplaceRightIndent);
      number("GlobalChangesReplaceFirstIndent", s.ReplaceFirstIndent);
      flag("GlobalChangesReplaceSpacingChecked", s.ReplaceSpacingOn);
      number("GlobalChangesReplaceSpacingBefore", s.ReplaceSpaceBefore);
      number("GlobalChangesReplaceSpacingAfter", s.ReplaceSpaceAfter);
      number("GlobalChangesReplaceLineSpacing", s.ReplaceLineSpacing);
      break;
    case TGlobalOperation::Add:
      flag("GlobalChangesAddToNonscroll", s.Nonscroll);
      flag("GlobalChangesAddToScroll", s.Scroll);
      flag("GlobalChangesAppendBeginningFirstPara", s.Placement == TAddPlacement::BeginningOfFirstParagraph);
      flag("GlobalChangesAppendEndLastPara", s.Placement == TAddPlacement::EndOfLastParagraph);
      flag("GlobalChangesAddAsNewParaTop", s.Placement == TAddPlacement::NewParagraphAtTop);
      flag("GlobalChangesAddAsNewParaBottom", s.Placement == TAddPlacement::NewParagraphAtBottom);
      break;
    case TGlobalOperation::Delete:
      flag("GlobalChangesDeleteFromNonscroll", s.Nonscroll);
      flag("GlobalChangesDeleteFromScroll", s.Scroll);
      break;
    default: break;
  }
}

const QString kPreferences = QStringLiteral("Preferences");

}  // namespace

// The new font name, the snippet, the find text and the variable are not among the keys ReadKeys
// knows, so they keep the defaults of a new settings object.
TGlobalChangeSettings ReadRememberedSettings(const QString& iniFile) {
  TGlobalChangeSettings settings;
  ReadKeys([&iniFile](const QString& key) { return IniReadString(iniFile, kPreferences, key, QString()); }, settings);
  return settings;
}

void WriteRememberedSettings(const QString& iniFile, const TGlobalChangeSettings& settings) {
  WriteKeys([&iniFile](const QString& key, const QString& value) { IniWriteString(iniFile, kPreferences, key, value); },
            settings);
}

// Reads and checks a change described in a file. Each false return sets error to a message. By
// then settings may already be partly filled, so they are to be used only after true.
bool ReadGlobalChangesFile(const QString& file, TGlobalChangeSettings& settings, QString& error) {
  const QString section = QStringLiteral("Global Changes");
  if (!QFileInfo(file).isFile()) {
    error = QStringLiteral("The global changes file %1 was not found.").arg(file);
    return false;
  }
  const TKeyReader read = [&file, &section](const QString& key) {
    return GetPrivateProfileString(section, key, QString(), file).trimmed();
  };
  const QString operationName = read(QStringLiteral("Operation"));
  const TGlobalOperation operation = OperationFromName(operationName);
  // Only the changes the wizard offers run from a file; the conversions need
  // the translation store and a hidden choice never runs.
  const bool offered = operation == TGlobalOperation::ChangeFontTo || operation == TGlobalOperation::FindTextStyles ||
                       operation == TGlobalOperation::FindParaStyles || operation == TGlobalOperation::Add ||
                       operation == TGlobalOperation::ReplaceTextWithVariable;
  if (!offered) {
    error = QStringLiteral("The global changes file %1 names no change that can run here (Global Changes/Operation = "
                           "\"%2\"; use ChangeFontTo, FindTextStyles, FindParaStyles, Add or ReplaceTextWithVariable).")
                .arg(file, operationName);
    return false;
  }
  // The last choice key must not decide which regions are read for another change.
  const TKeyReader withOperation = [&read, operation](const QString& key) {
    // Answers the choice key with the number of the operation named in the file. For "Add" that is
    // 5, so ReadKeys takes the AddTo region keys; without it a missing key would count as 0 and
    // set both regions on.
    return key == QLatin1String("GlobalChangesLastOptionChosen") ? QString::number(OperationNumber(operation)) : read(key);
  };
  ReadKeys(withOperation, settings);
  settings.Operation = operation;
  switch (operation) {
    case TGlobalOperation::ChangeFontTo:
      settings.NewFontName = read(QStringLiteral("NewFontName"));
      // An empty name would otherwise be written into all text styles of the pages.
      if (settings.NewFontName.isEmpty()) {
        error = QStringLiteral("Global Changes/NewFontName is empty: please name the new font.");
        return false;
      }
      break;
    case TGlobalOperation::FindTextStyles:
      // A search without a criterion changes nothing, and a match without a replacement would
      // rewrite pages to no effect, so both sides need at least one choice.
      if (!(settings.FindFontOn || settings.FindSizeOn || settings.FindColorOn || settings.FindStyleOn) ||
          !(settings.ReplaceFontOn || settings.ReplaceSizeOn || settings.ReplaceColorOn || settings.ReplaceStyleOn)) {
        error = QStringLiteral("Please check at least one Find option and one Replacement option.");
        return false;
      }
      break;
    case TGlobalOperation::FindParaStyles:
      if (!(settings.FindAlignmentOn || settings.FindBackColorOn || settings.FindIndentsOn || settings.FindSpacingOn) ||
          !(settings.ReplaceAlignmentOn || settings.ReplaceBackColorOn || settings.ReplaceIndentsOn ||
            settings.ReplaceSpacingOn)) {
        error = QStringLiteral("Please check at least one Find option and one Replacement option.");
        return false;
      }
      break;
    case TGlobalOperation::Add: {
      QString snippetFile = read(QStringLiteral("SnippetFile"));
      // A relative name is taken from the folder of the changes file, not from the program's
      // working directory.
      if (!snippetFile.isEmpty() && QFileInfo(snippetFile).isRelative())
        snippetFile = QFileInfo(file).absoluteDir().absoluteFilePath(snippetFile);
      // A page-sized document, read from a plain file (never a device that does not end).
      constexpr qint64 kLargestSnippet = qint64(32) << 20;
      const QFileInfo info(snippetFile);
      QFile snippet(snippetFile);
      // The limit is 32 MiB, or 33,554,432 bytes. Size and kind are checked before the file is
      // opened.
      if (snippetFile.isEmpty() || !info.isFile() || info.size() > kLargestSnippet || !snippet.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Global Changes/SnippetFile does not name a readable document: ") + snippetFile;
        return false;
      }
      // The read is limited again, in case the file grew after its size was taken.
      settings.Snippet = snippet.read(kLargestSnippet);
      // Found out now, not on every page of the run.
      QBuffer stream(&settings.Snippet);
      stream.open(QIODevice::ReadOnly);
      rv::TCustomRichView check;
      if (!check.LoadRVFFromStream(stream)) {
        error = QStringLiteral("Global Changes/SnippetFile is no document of the editor (RVF): ") + snippetFile;
        return false;
      }
      break;
    }
    case TGlobalOperation::ReplaceTextWithVariable:
      settings.FindText = read(QStringLiteral("FindText"));
      settings.VariableText = read(QStringLiteral("Variable"));
      if (settings.FindText.isEmpty() || settings.VariableText.isEmpty()) {
        error = QStringLiteral("Global Changes/FindText and Variable must both be given.");
        return false;
      }
      // ReadKeys has set both regions on for this operation; its own two keys decide here, and
      // each counts as 1 when missing.
      settings.Nonscroll = IniFileStrToIntDef(read(QStringLiteral("GlobalChangesVariableNonscroll")), 1) == 1;
      settings.Scroll = IniFileStrToIntDef(read(QStringLiteral("GlobalChangesVariableScroll")), 1) == 1;
      break;
    default: break;
  }
  // The variable change is exempt because it can also work on titles and keywords, which lie
  // outside both regions.
  if (!settings.Nonscroll && !settings.Scroll && operation != TGlobalOperation::ReplaceTextWithVariable) {
    error = QStringLiteral("The file asks for a change in no region of the pages.");
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ the run

namespace {

// The pages another author holds, from the lock file as it is now.
QSet<int> PagesLockedByOthers(Tdm& dm) {
  QSet<int> locked;
  // Read again for each run, since other authors take and release pages while the program is open.
  dm.LoadTopicLockFile();
  const QString me = dm.UserName.isEmpty() ? S_USER_NAME : dm.UserName;
  for (const QString& line : dm.SL_TOPIC_LOCKS) {
    const qsizetype eq = line.indexOf(u'=');
    // Skips lines without "=" and lines with nothing before it.
    if (eq <= 0) continue;
    const QString value = line.mid(eq + 1);
    // The holder is the part up to the first colon: "12=user:rest" says that page 12 is held by
    // "user".
    const QString holder = value.section(u':', 0, 0);
    bool ok = false;
    const int id = line.left(eq).trimmed().toInt(&ok);
    // A page counts as locked when it is held by someone else whose hold is not stale. The user's
    // own locks do not stop the run.
    if (ok && !holder.isEmpty() && holder != me && !IsStaleHolder(holder)) locked.insert(id);
  }
  return locked;
}

int RestorePointsKept(const Tdm& dm) {
  bool ok = false;
  const int kept = dm.GetProjectProperty(ProjectProp::RestorePointsKept).trimmed().toInt(&ok);
  // A missing or unreadable property gives 5. Zero or less turns restore points off, because the
  // run tests for kept > 0.
  return ok ? kept : 5;
}

// Pages are committed in batches: one transaction per batch keeps a run over
// thousands of pages fast, and a failure loses at most the batch.
constexpr int kPagesPerCommit = 200;

// Whose pages a run reads and writes: the project's (Topics and Popups of the
// project database, restore points in the project's data folder), or the
// translated pages of one language (TranslatedTopics and TranslatedPopups of
// that language's database, restore points in the translation's data folder).
struct TPageStore {
  zdb::TADOConnection* connection = nullptr;
  QString language;  // empty for the project
  QString dataFolder;
  // The language alone tells the two kinds of store apart, so a translation must never be built
  // with an empty one.
  bool Translation() const { return !language.isEmpty(); }
};

// The variable report's heading of one part of the run, "Checking Topics";
// the pages of a translation say which language they are.
QString CheckingLine(const TPageStore& store, const char* key, const char* english, bool withLanguage) {
  // The interface text may carry the "&" that marks a menu shortcut, which has no place in a
  // report.
  QString line = QStringLiteral("Checking ") + GetUITextOrDefault(QLatin1String(key), QLatin1String(english)).remove(u'&');
  if (withLanguage && store.Translation()) line += QStringLiteral(" [") + store.language + u']';
  return line;
}

// One transaction on the store's database: begun on construction, rolled
// back on destruction unless committed.
class TPageBatch {
 public:
  explicit TPageBatch(zdb::TADOConnection& connection) : FConnection(connection) { FConnection.BeginTrans(); }
  ~TPageBatch() {
    if (!FOpen) return;
    // A destructor must not let an exception out, least of all while another one is unwinding, so
    // a failed rollback is only logged.
    try {
      FConnection.RollbackTrans();
      MainLog().LogMessage(QStringLiteral("Rolled Back Transaction"));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("RollbackTrans exception: ") + What(e));
    }
  }
  void Commit() {
    FConnection.CommitTrans();
    // Cleared after CommitTrans has returned: if the commit throws, the batch still counts as open
    // and the destructor rolls it back.
    FOpen = false;
  }
  // A copy would roll the same transaction back a second time.
  TPageBatch(const TPageBatch&) = delete;
  TPageBatch& operator=(const TPageBatch&) = delete;

 private:
  zdb::TADOConnection& FConnection;
  bool FOpen = true;
};

// One page as stored. The documents are raw bytes, which also go unchanged into the restore point.
struct TPageRow {
  bool found = false;
  QString title, contextString;
  int referenced = 0;
  QByteArray scroll, nonscroll;
};

TPageRow ReadPage(const TPageStore& store, bool isTopic, int id) {
  TPageRow row;
  zdb::TADOQuery q(nullptr, QStringLiteral("qGlobalChanges"));
  q.SetConnection(store.connection);
  if (store.Translation()) {
    // The aliases give the translated columns the project's names, so the field reads below serve
    // both kinds of store.
    q.SetCommandText(isTopic ? QStringLiteral("SELECT TranslatedTitle AS Title, ContextString, ReferencedProject, RVTranslation AS RV, "
                                              "RVNonscrollTranslation AS RVNonscroll FROM TranslatedTopics "
                                              "WHERE TrLanguage = :L AND ID = :A")
                             : QStringLiteral("SELECT TranslatedTitle AS Title, ContextString, ReferencedProject, RVTranslation AS RV "
                                              "FROM TranslatedPopups WHERE TrLanguage = :L AND ID = :A"));
    q.Parameters().ParamByName(QStringLiteral("L")).SetValue(store.language);
  } else {
    q.SetCommandText(isTopic ? QStringLiteral("SELECT Title, ContextString, ReferencedProject, RV, RVNonscroll FROM Topics WHERE ID = :A")
                             : QStringLiteral("SELECT Title, ContextString, ReferencedProject, RV FROM Popups WHERE ID = :A"));
  }
  q.Parameters().ParamByName(QStringLiteral("A")).SetValue(id);
  q.Open();
  // No such row: found stays false and the run passes over the page.
  if (q.IsEmpty()) return row;
  row.found = true;
  row.title = q.FieldByName(QStringLiteral("Title")).AsString();
  row.contextString = q.FieldByName(QStringLiteral("ContextString")).AsString();
  row.referenced = q.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
  row.scroll = q.FieldByName(QStringLiteral("RV")).AsBytes();
  // Popups have no non-scrolling region, so the query does not name the column and the array stays
  // empty.
  if (isTopic) row.nonscroll = q.FieldByName(QStringLiteral("RVNonscroll")).AsBytes();
  return row;
}

// A translated row keeps its ModifiedDateTime: it is the time of the base
// documents the last cascade brought in, and a newer time here would hide
// the author's later changes from the next cascade.
void WritePage(const TPageStore& store, bool isTopic, int id, const QByteArray& nonscroll, const QByteArray& scroll,
               const QString& now) {
  if (store.Translation()) {
    if (isTopic)
      store.connection->Execute(QStringLiteral("UPDATE TranslatedTopics SET RVNonscrollTranslation = ?, RVTranslation = ? "
                                               "WHERE TrLanguage = ? AND ID = ?"),
                                {nonscroll, scroll, store.language, id});
    else
      store.connection->Execute(QStringLiteral("UPDATE TranslatedPopups SET RVTranslation = ? WHERE TrLanguage = ? AND ID = ?"),
                                {scroll, store.language, id});
  } else if (isTopic) {
    store.connection->Execute(QStringLiteral("UPDATE Topics SET RVNonscroll = ?, RV = ?, ModifiedDateTime = ? WHERE ID = ?"),
                              {nonscroll, scroll, now, id});
  } else {
    store.connection->Execute(QStringLiteral("UPDATE Popups SET RV = ?, ModifiedDateTime = ? WHERE ID = ?"), {scroll, now, id});
  }
}

// The region as changed; false when its stored document cannot be read (it
// is then left as stored: writing back an empty document would lose it).
bool ChangeRegion(rv::TCustomRichView& work, const QByteArray& stored, const TGlobalChangeSettings& settings,
                  QByteArray& changed, int* replaced = nullptr) {
  work.Clear();
  // The view is reused from page to page; without this reset, styles of the page before would end
  // up in this one.
  work.Style()->ResetStyles();
  if (!LoadPageDocument(work, stored)) return false;
  work.Format();
  // Called directly, not through ApplyGlobalChange, to learn how many places changed. The count is
  // added to the caller's, which sums up both regions of a page.
  if (settings.Operation == TGlobalOperation::ReplaceTextWithVariable && replaced) {
    *replaced += ReplaceWithVariable(work, settings);
    work.Format();
  } else if (settings.Operation == TGlobalOperation::ConvertTranslationToUnicode) {
    // A page whose every text is in a Unicode style already is left as stored.
    rv::TRVStyle& style = *work.Style();
    bool needed = false;
    work.RVData()->ForEachItem([&](rv::TCustomRVData* d, int i) {
      const rv::TCustomRVItemInfo* item = d->GetItem(i);
      // Items that are not text get -1 and play no part in the decision.
      const int styleNo = item && item->IsText() ? item->StyleNo() : -1;
      if (styleNo >= 0 && styleNo < style.TextStyles.size() && !style.TextStyles[styleNo].Unicode) needed = true;
      return !needed;
    });
    if (!needed) {
      work.Clear();
      // The stored bytes are handed back as they were, and replaced is not raised, so the run does
      // not write a page on account of this region.
      changed = stored;
      return true;
    }
    // The texts are converted while the styles still carry their old Unicode flags; the flags are
    // set afterwards.
    ConvertDataToUnicode(*work.RVData(), style);
    for (rv::TFontInfo& f : style.TextStyles) f.Unicode = true;
    // Counts the region, not its texts: a page converted in both regions adds 2.
    if (replaced) ++*replaced;
  } else {
    ApplyGlobalChange(work, settings);
  }
  const bool ok = StorePageDocument(work, changed);
  work.Clear();
  return ok;
}

// Contents titles and keywords: the first occurrence, same case, even inside a longer word.
// A translation's titles and keywords are its translated ones only.
void ReplaceInTitlesAndKeywords(const TPageStore& store, const TGlobalChangeSettings& s, TGlobalChangesResult& result) {
  zdb::TADOConnection& db = *store.connection;
  // The rows whose text holds the find text: id, text, text with its first occurrence replaced.
  const auto rowsHolding = [&db, &s, &store](const QString& table, const QString& column) {
    zdb::TADOQuery q(nullptr, QStringLiteral("qGlobalChanges") + table);
    q.SetConnection(&db);
    if (store.Translation()) {
      q.SetCommandText(QStringLiteral("SELECT ID, %1 FROM %2 WHERE TrLanguage = :L").arg(column, table));
      q.Parameters().ParamByName(QStringLiteral("L")).SetValue(store.language);
    } else {
      q.SetCommandText(QStringLiteral("SELECT ID, %1 FROM %2").arg(column, table));
    }
    q.Open();
    QList<std::tuple<int, QString, QString>> changes;
    for (q.First(); !q.Eof(); q.Next()) {
      QString text = q.FieldByName(column).AsString();
      // Looser than the search in the pages: finding "Help" in "Helper for Help" with the variable
      // "X" gives "Xer for Help".
      const qsizetype at = text.indexOf(s.FindText, 0, Qt::CaseSensitive);
      if (at < 0) continue;
      // Copied first, because replace changes text itself, and the old form is needed for the
      // report and for KeysTopics.
      const QString old = text;
      changes.append({q.FieldByName(QStringLiteral("ID")).AsInteger(), old, text.replace(at, s.FindText.size(), s.VariableText)});
    }
    return changes;
  };
  const auto report = [&result](const QString& what, const QString& old) {
    const QString line = QStringLiteral("    Inserted Variable in ") + what + QStringLiteral(" [") + old + u']';
    MainLog().LogMessage(line);
    result.ReportLines << line;
  };
  if (s.VariableContents) {
    result.ReportLines << CheckingLine(store, "IDS_CONTENTS", "Contents", false);
    const QString table = store.Translation() ? QStringLiteral("TranslatedTopics") : QStringLiteral("Topics");
    const QString column = store.Translation() ? QStringLiteral("TranslatedTitle") : QStringLiteral("Title");
    const auto changes = rowsHolding(table, column);
    for (const auto& [id, title, fresh] : changes) {
      if (store.Translation())
        db.Execute(QStringLiteral("UPDATE TranslatedTopics SET TranslatedTitle = ? WHERE ID = ? AND TrLanguage = ?"),
                   {fresh, id, store.language});
      else
        db.Execute(QStringLiteral("UPDATE Topics SET Title = ? WHERE ID = ?"), {fresh, id});
      report(QStringLiteral("Contents Title"), title);
    }
    // Counts rows, which equals the number of replacements, as one row gets at most one.
    result.TitlesChanged += int(changes.size());
  }
  if (s.VariableIndex) {
    result.ReportLines << CheckingLine(store, "IDS_INDEX", "Index", false);
    const QString table = store.Translation() ? QStringLiteral("TranslatedKeys") : QStringLiteral("Keys");
    const QString column = store.Translation() ? QStringLiteral("KeywordTranslated") : QStringLiteral("Keyword");
    const auto changes = rowsHolding(table, column);
    for (const auto& [id, old, fresh] : changes) {
      if (store.Translation()) {
        db.Execute(QStringLiteral("UPDATE TranslatedKeys SET KeywordTranslated = ? WHERE ID = ? AND TrLanguage = ?"),
                   {fresh, id, store.language});
      } else {
        db.Execute(QStringLiteral("UPDATE Keys SET Keyword = ? WHERE ID = ?"), {fresh, id});
        // KeysTopics repeats the keyword as text and has to follow, or its rows would still name
        // the old keyword.
        db.Execute(QStringLiteral("UPDATE KeysTopics SET Keyword = ? WHERE Keyword = ?"), {fresh, old});
      }
      report(QStringLiteral("Keyword"), old);
    }
    result.KeywordsChanged += int(changes.size());
  }
}

}  // namespace

namespace {

// Runs one change over the given pages, topics before popups. Trouble with one page is noted in
// the result and the run goes on, while an error outside the page loop's own catch ends it with
// result.Error set. Pages end up in Changed, Failed, Locked or Referenced; those that no longer
// exist or did not need the change appear in none of them.
TGlobalChangesResult RunOverPages(Tdm& dm, const TPageStore& store, const TGlobalChangeSettings& settings,
                                  const QList<int>& topicIds, const QList<int>& popupIds, const TGlobalChangesHooks& hooks) {
  TGlobalChangesResult result;
  MainLog().EnterMethod(QStringLiteral("RunGlobalChanges: ") + OperationName(settings.Operation) +
                        (store.Translation() ? QStringLiteral(" [") + store.language + u']' : QString()));
  try {
    // The conversion of a translation needs a translation store; the project's conversion is not
    // done by this loop at all.
    if (settings.Operation == TGlobalOperation::None || settings.Operation == TGlobalOperation::ConvertProjectToUnicode ||
        (settings.Operation == TGlobalOperation::ConvertTranslationToUnicode && !store.Translation())) {
      result.Error = QStringLiteral("This change is not made by a run over the pages.");
      MainLog().LeaveMethod(QStringLiteral("RunGlobalChanges"));
      return result;
    }
    if (!store.connection || !store.connection->Connected()) {
      result.Error = store.Translation() ? QStringLiteral("The database of the translation \"") + store.language +
                                               QStringLiteral("\" is not open.")
                                         : QStringLiteral("The project's database is not open.");
      MainLog().LeaveMethod(QStringLiteral("RunGlobalChanges"));
      return result;
    }
    if (settings.BackupFirst && hooks.Backup) {
      if (hooks.Progress)
        hooks.Progress(store.Translation() ? QStringLiteral("Backing up Translation...") : QStringLiteral("Backing up Project..."), 0, 0);
      // Made before any page is read. If it throws, the outer catch ends the run with nothing
      // changed.
      result.BackupFile = hooks.Backup();
    }
    const bool variable = settings.Operation == TGlobalOperation::ReplaceTextWithVariable;
    // Both the variable change and the conversion count what they changed; a
    // page they leave alone is not written.
    const bool counted = variable || settings.Operation == TGlobalOperation::ConvertTranslationToUnicode;
    const QString routine = store.Translation() ? QStringLiteral("LoadranslationTopicHidden") : QStringLiteral("LoadTopicHidden");
    // The lock file holds the project's pages: a translated page is not locked through it.
    const QSet<int> locked = store.Translation() ? QSet<int>() : PagesLockedByOthers(dm);
    // Zero means that no restore points are written, whether by the user's choice or by the
    // project's setting.
    const int kept = settings.RestorePoints ? RestorePointsKept(dm) : 0;
    struct TPage {
      bool isTopic;
      int id;
    };
    QList<TPage> pages;
    // The switches for topics and popups belong to the variable change; other operations take all
    // the ids they are given.
    if (!variable || settings.VariableTopics)
      for (int id : topicIds) pages.append({true, id});
    if (!variable || settings.VariablePopups)
      for (int id : popupIds) pages.append({false, id});

    rv::TCustomRichView work;
    // Opened at the first write, so a run that changes no page up to then holds no transaction.
    std::unique_ptr<TPageBatch> batch;
    int inBatch = 0;
    // One time for the whole run, so all pages it changes carry the same modification time.
    const QString now = zdb::DateToStorage(QDateTime::currentDateTime());
    // The variable report names each part before what was changed in it.
    bool popupsHeaded = false;
    if (variable && settings.VariableTopics) result.ReportLines << CheckingLine(store, "IDS_TOPICS", "Topics", true);
    const auto headPopups = [&] {
      // Writes the heading once: before the first popup, or after the loop when there was none.
      if (!variable || !settings.VariablePopups || popupsHeaded) return;
      result.ReportLines << CheckingLine(store, "IDS_POPUPS", "Popups", true);
      popupsHeaded = true;
    };
    for (int n = 0; n < pages.size(); ++n) {
      const TPage& page = pages[n];
      if (!page.isTopic) headPopups();
      TPageRow row = ReadPage(store, page.isTopic, page.id);
      // The page may have been deleted since the ids were gathered; it is passed over without a
      // note.
      if (!row.found) continue;
      // Cancelling stops before this page but undoes nothing: pages already written, including
      // those of the open batch, are committed below.
      if (hooks.Progress && !hooks.Progress(row.contextString + QStringLiteral("..."), n, int(pages.size()))) {
        result.Cancelled = true;
        break;
      }
      const QString name = row.title.isEmpty() ? row.contextString : row.title;
      // Pages that belong to a referenced project are listed and not changed here.
      if (row.referenced >= 1) {
        result.Referenced << name;
        continue;
      }
      // The lock set holds topic numbers. A popup may have the same number, so only topics are
      // compared with it.
      if (page.isTopic && locked.contains(page.id)) {
        result.Locked << name;
        continue;
      }
      try {
        const bool changeNonscroll = page.isTopic && settings.Nonscroll;
        // Both start as the stored bytes, so a region that was not chosen is written back just as
        // it was.
        QByteArray nonscroll = row.nonscroll, scroll = row.scroll;
        bool ok = true;
        int replaced = 0;
        if (changeNonscroll) ok = ChangeRegion(work, row.nonscroll, settings, nonscroll, &replaced);
        // Not tried once the other region has failed: the page is written whole or not at all.
        if (ok && settings.Scroll) ok = ChangeRegion(work, row.scroll, settings, scroll, &replaced);
        // One line for a page, however many places were replaced in it.
        if (ok && replaced > 0 && variable)
          result.ReportLines << QStringLiteral("    Inserted Variable in Title [") + row.title + u']';
        if (!ok) {
          MainLog().LogError(routine + QStringLiteral(": the stored page cannot be read; left as it is: ") + name);
          result.Failed << name;
          continue;
        }
        // A page without the text keeps its stored form, its time and no
        // restore point: only pages that changed are written and counted.
        if (counted && replaced == 0) continue;
        const TRestorePageKind kind = page.isTopic ? TRestorePageKind::Topic : TRestorePageKind::Popup;
        // The point is taken from row, the documents as stored before the change, and must be
        // written before WritePage touches the database.
        if (kept > 0 && (changeNonscroll || settings.Scroll)) {
          const QString folder = RestorePointFolder(store.dataFolder, kind, page.id);
          QDir().mkpath(folder);
          if (!WriteRestorePoint(folder, kind, row.nonscroll, row.scroll, kept, false)) {
            // Without its restore point the page is not changed.
            result.Failed << name;
            continue;
          }
        }
        // Opened after the restore point has succeeded, so a page that fails earlier does not
        // start a transaction.
        if (!batch) batch = std::make_unique<TPageBatch>(*store.connection);
        WritePage(store, page.isTopic, page.id, nonscroll, scroll, now);
        ++result.Changed;
        if (++inBatch >= kPagesPerCommit) {
          // The restore points reach the disk before the pages they keep change there.
          if (kept > 0) SyncRestorePoints(store.dataFolder);
          batch->Commit();
          batch.reset();
          inBatch = 0;
        }
      } catch (const std::exception& e) {
        MainLog().LogError(routine + QStringLiteral(" exception: ") + What(e));
        result.Failed << name;
      }
    }
    // Titles and keywords come after the pages and share the last open batch, if there is one. A
    // cancelled run leaves them alone.
    if (variable && !result.Cancelled) {
      headPopups();
      if (!batch) batch = std::make_unique<TPageBatch>(*store.connection);
      ReplaceInTitlesAndKeywords(store, settings, result);
    }
    // Commits what is left after the last full batch, and also the pages done before a cancel.
    if (batch) {
      if (kept > 0) SyncRestorePoints(store.dataFolder);
      batch->Commit();
    }
  } catch (const std::exception& e) {
    // By now the batch, a local of the try block, has been destroyed, and its uncommitted changes
    // were rolled back.
    result.Error = What(e);
    MainLog().LogError(QStringLiteral("mnuFormatGlobalChangesClick exception: ") + result.Error);
  }
  MainLog().LeaveMethod(QStringLiteral("RunGlobalChanges"));
  return result;
}

}  // namespace

TGlobalChangesResult RunGlobalChanges(Tdm& dm, const TGlobalChangeSettings& settings, const QList<int>& topicIds,
                                      const QList<int>& popupIds, const TGlobalChangesHooks& hooks) {
  // The empty language marks the store as the project's own.
  return RunOverPages(dm, TPageStore{dm.db, QString(), plIni.CurrentProjectDataPath}, settings, topicIds, popupIds, hooks);
}

TGlobalChangesResult RunGlobalChangesOnTranslation(Tdm& dm, zdb::TADOConnection& connection, const QString& language,
                                                   const QString& translationDataFolder,
                                                   const TGlobalChangeSettings& settings, const QList<int>& topicIds,
                                                   const QList<int>& popupIds, const TGlobalChangesHooks& hooks) {
  // An empty language would make the store count as the project's, and the statements for Topics
  // and Popups would then run on the translation's connection.
  if (language.isEmpty()) {
    TGlobalChangesResult result;
    result.Error = QStringLiteral("No translation language is loaded.");
    return result;
  }
  return RunOverPages(dm, TPageStore{&connection, language, translationDataFolder}, settings, topicIds, popupIds, hooks);
}

namespace {

// Escapes text for RTF: the backslash and braces, which are RTF syntax, get a backslash in front,
// and characters from 128 up become a numeric escape.
QByteArray RtfText(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const ushort u = c.unicode();
    // The number is a signed 16-bit value: U+00E9 gives 233, while U+FF01, which is 65281, gives
    // -255. The "?" is what a reader without Unicode support shows instead.
    if (u == '\\' || u == '{' || u == '}') out += '\\' + QByteArray(1, char(u));
    else if (u < 128) out += char(u);
    else out += "\\u" + QByteArray::number(qint16(u)) + '?';
  }
  return out;
}

}  // namespace

// Writes the report as RTF under Reports in the project's data folder and returns its path, or an
// empty string when it could not be written.
QString WriteVariablesReport(const QString& projectDataFolder, const QString& heading, const QStringList& lines,
                             const QDateTime& when) {
  QString stamp = DateTimeText(when);
  // Colons and slashes from the date and time cannot stand in a file name.
  stamp.replace(u':', u'-');
  stamp.replace(u'/', u'-');
  const QString folder = QDir(projectDataFolder).filePath(QStringLiteral("Reports"));
  const QString path = QDir(folder).filePath(QStringLiteral("Global Changes - Variables ") + stamp + QStringLiteral(".rtf"));
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs20 ";
  rtf += "\\b " + RtfText(heading) + "\\b0\\par\\brdrb\\brdrs\\brdrw10\\brdrcf1\\par\\pard ";
  for (const QString& line : lines) rtf += RtfText(line) + "\\par ";
  rtf += "}";
  QSaveFile out(path);
  // The order matters: the folder must exist before the file is opened, and a short write must
  // stop the commit, so that no partial report appears.
  if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit()) {
    MainLog().LogError(QStringLiteral("The global changes report could not be written: ") + path);
    return {};
  }
  return path;
}

namespace {

// Returns each id once, children right after their parent and siblings by Sequence, then ID. The
// table name becomes part of the statement, so it must come from the code, as it does in both
// callers.
QList<int> OrderedIds(Tdm& dm, const QString& table) {
  zdb::TADOQuery q(nullptr, QStringLiteral("qGlobalChangesOrder"));
  q.SetConnection(dm.db);
  q.SetCommandText(QStringLiteral("SELECT ID, ParentID, Sequence FROM ") + table + QStringLiteral(" ORDER BY Sequence, ID"));
  q.Open();
  QHash<int, QList<int>> children;
  QSet<int> ids;
  QList<int> all;
  for (q.First(); !q.Eof(); q.Next()) {
    const int id = q.FieldByName(QStringLiteral("ID")).AsInteger();
    // Appending in query order keeps the children of each parent sorted.
    children[q.FieldByName(QStringLiteral("ParentID")).AsInteger()].append(id);
    ids.insert(id);
    all.append(id);
  }
  // Depth first from the top level (parents that are no page), as the tree shows them.
  QList<int> ordered;
  QSet<int> seen;
  std::function<void(int)> walk = [&](int parent) {
    for (int id : children.value(parent)) {
      // Also ends the recursion when rows name each other as parents.
      if (seen.contains(id)) continue;
      seen.insert(id);
      ordered.append(id);
      // With pages 1 and 2 at the top level and 3 below 1, the result is 1, 3, 2.
      walk(id);
    }
  };
  for (int id : all) {
    // The first pass places everything reachable from parent 0. A row still missing, whose parent
    // does not exist or lies in a circle, is added here with its own subtree, so no page is lost
    // from the run.
    if (seen.contains(id)) continue;
    // Climb to the row whose parent is no page.
    walk(0);
    if (!seen.contains(id)) {
      seen.insert(id);
      ordered.append(id);
      walk(id);
    }
  }
  return ordered;
}

}  // namespace

QList<int> TopicIdsInTreeOrder(Tdm& dm) { return OrderedIds(dm, QStringLiteral("Topics")); }

QList<int> PopupIdsInListOrder(Tdm& dm) { return OrderedIds(dm, QStringLiteral("Popups")); }

}  // namespace zeruzi
