// expandable_paragraph.cpp
#include "editing/expandable_paragraph.h"

#include "app/diagnostic_log.h"
#include "editing/link_rows.h"
#include "pages/page_controls.h"
#include "platform/db/connection.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvlinear.h"
#include "platform/richview/rvstyle.h"
#include "store/tq_dm.h"

namespace zeruzi {

// Turns selected text into a link and builds the block it shows and hides behind it. A selection
// has to pass RefuseExpandableSelection beforehand, as MakeExpandableParagraph does not test it.
// The Links row is inserted first, because its number becomes the tag of the link text and the
// number of both markers. The edits share one undo group, so a failure is taken back by one undo
// and the deletion of the row.
QString RefuseExpandableSelection(const QString& selectedText) {
  if (selectedText.isEmpty()) return QStringLiteral("IDS_MSG_EXPANDABLE_SELECT_TEXT");
  if (selectedText.contains(u'\n') || selectedText.contains(u'\r')) return QStringLiteral("IDS_SELECT_ONLY_ONE_PARAGRAPH");
  return {};
}

// Caption gets the bare number, the same text as the link's tag; the worded caption goes to
// RebuildExpandableMarker instead.
std::unique_ptr<TExpandablePara> MakeExpandableMarker(int linkId, bool begin, const QString& hint, const QString& caption) {
  auto marker = std::make_unique<TExpandablePara>();
  marker->Caption = QString::number(linkId);
  marker->Hint = hint;
  marker->Color = rv::clWhite;
  RebuildExpandableMarker(*marker, begin, caption);
  return marker;
}

int MakeExpandableParagraph(Tdm& dm, rv::TCustomRichViewEdit& edit, const TExpandableParagraphRequest& r) {
  TLinkRow row;
  // Type "X" uses the row's fields in its own way: LinkToCS holds the picture for the hidden
  // state, HelpFile the one for the visible state, and Bookmark is "none" when the block starts
  // hidden, else empty.
  row.LinkFromCS = r.LinkFromCS;
  row.LinkToCS = r.HiddenImage;
  row.LinkType = QStringLiteral("X");
  row.HelpFile = r.VisibleImage;
  row.Bookmark = r.StartsHidden ? QStringLiteral("none") : QString();
  const int linkId = InsertLinkRow(dm, row);
  // The document has not been touched yet, so there is nothing to take back.
  if (linkId <= 0) return 0;
  bool grouped = false, changed = false;
  try {
    rv::TRVStyle& style = *edit.Style();
    int startItem = 0, startOffs = 0, endItem = 0, endOffs = 0;
    edit.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
    // Starting from the current text style keeps the font and size of the text; just the link's
    // features are changed.
    rv::TFontInfo font = style.TextStyles.value(edit.CurTextStyleNo());
    font.StyleName = QStringLiteral("Expandable Paragraph Link");
    font.Standard = false;
    font.Color = font.HoverColor = rv::TColor(0xFF0000);  // blue
    font.Style |= rv::fsUnderline;
    font.Jump = true;
    edit.BeginUndoGroup(QStringLiteral("Expandable Paragraph"));
    grouped = true;
    style.TextStyles.append(font);
    if (!edit.ApplyTextStyle(int(style.TextStyles.size()) - 1)) throw std::runtime_error("the link style could not be applied");
    changed = true;  // from here on the undo group holds the document as it was
    MainLog().LogMessage(QStringLiteral("Setting Tag"));
    if (!edit.SetCurrentTag(QString::number(linkId))) throw std::runtime_error("the link text could not be tagged");
    // Behind the link text; a link at the very end of the page gets a space
    // in the normal style, so the text after it is no link.
    edit.GetSelectionBounds(startItem, startOffs, endItem, endOffs, true);
    // The bounds count items within the data holding the caret, which may be a table cell; the
    // page's own data is the fallback.
    rv::TCustomRVData* data = edit.CaretData() ? edit.CaretData() : edit.RVData();
    edit.SetCaretPosition({data, endItem, endOffs}, {data, endItem, endOffs});
    const bool endOfPage = endItem == data->ItemCount() - 1 && endOffs >= rv::RVItemEndOffset(*data, endItem);
    edit.SetCurTextStyleNo(0);
    if (endOfPage) {
      MainLog().LogMessage(QStringLiteral("End Of Page"));
      if (!edit.InsertText(QStringLiteral(" "))) throw std::runtime_error("the space could not be typed");
    }
    if (!edit.InsertParagraphBreak()) throw std::runtime_error("the paragraph could not be broken");
    if (!edit.InsertControl(QStringLiteral("ExpandablePara"), MakeExpandableMarker(linkId, true, r.BeginHint, r.BeginCaption),
                            rv::rvvaBaseline))
      throw std::runtime_error("the begin marker could not be inserted");
    // Set again after the marker, so the placeholder is typed in style 0 whatever the insertion
    // left current.
    edit.SetCurTextStyleNo(0);
    if (!edit.InsertText(r.Placeholder)) throw std::runtime_error("the placeholder could not be typed");
    if (!edit.InsertParagraphBreak()) throw std::runtime_error("the paragraph could not be broken");
    if (!edit.InsertControl(QStringLiteral("ExpandablePara"), MakeExpandableMarker(linkId, false, r.EndHint, r.EndCaption),
                            rv::rvvaBaseline))
      throw std::runtime_error("the end marker could not be inserted");
    edit.EndUndoGroup();
    return linkId;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("mnuExpandableParagraphClick exception: ") + QString::fromUtf8(e.what()));
    // The group must be closed before Undo, so that one step takes back all of it. The changed
    // flag keeps Undo from reverting an earlier edit when no style had been applied.
    if (grouped) edit.EndUndoGroup();
    if (changed) edit.Undo();
    dm.db->Execute(QStringLiteral("DELETE FROM Links WHERE LinkID = ?"), {linkId});
    return 0;
  }
}

}  // namespace zeruzi
