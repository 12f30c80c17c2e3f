// compile_variables.cpp
//
// Variables during a compile: markers "[$" + name + "]" typed into pages and
// titles are replaced by the variable's value, from the current translation
// language's rows while a translation is compiled (a translation never falls
// back to the project's value). Documents are searched without regard to
// case, and each search goes on after the value just inserted, so a value
// that holds its own marker ("ACME" -> "ACME Corporation") is inserted once
// per marker. Texts are replaced from left to right the same way, and the
// markers a value holds are replaced in turn (a product name made of a name
// and a version), up to 20 values deep; a marker is never replaced inside its
// own value. Both keep a cap on the work as a last guard.
//
// A plain-text value is written in the style of the text around its marker:
// the editor shows a marker in a style of its own (blue on yellow), which is
// no part of the page's look; what is left in that style (a reserved marker,
// a marker that names no variable) takes the same look. A value that cannot be inserted leaves its
// marker and the rest of the document as they were, and is kept in
// VariableWarnings for the one warning at the end of the compile.
#include <QBuffer>
#include <QCoreApplication>

#include <functional>

#include "app/diagnostic_log.h"
#include "compile/compile_session.h"
#include "compile/variable_marker_style.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvlinear.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Insertions of one variable into one document per call; the 401st ends it.
constexpr int kMaxReplacementsPerVariable = 400;
// Markers replaced in one text, values within values included.
constexpr int kMaxTextMarkers = 1000;
// Values within values: a value's markers are replaced up to this depth.
constexpr int kMaxValueDepth = 20;

const QString kMarkerStart = QStringLiteral("[$");
// The name of the text style that Insert Variable, Global Changes and the
// version-2 conversion give a marker so the editor shows it apart.
const QString kMarkerStyleName = QStringLiteral("Variable");

bool IsMarkerStyle(const rv::TRVStyle* style, int styleNo) {
  return style && styleNo >= 0 && styleNo < style->TextStyles.size() &&
         style->TextStyles[styleNo].StyleName == kMarkerStyleName;
}

// A marker in the marker style, or in a style of the marker's look whose name
// an earlier load of its page took away (blue on yellow, no name of its own)
// while the item still holds marker text.
bool IsMarkerItem(const rv::TCustomRVData& data, const rv::TRVStyle* style, int itemNo) {
  const rv::TCustomRVItemInfo* info = data.GetItem(itemNo);
  if (!info || !info->IsText()) return false;
  const int styleNo = info->StyleNo();
  if (IsMarkerStyle(style, styleNo)) return true;
  if (!style || styleNo < 0 || styleNo >= style->TextStyles.size()) return false;
  const rv::TFontInfo& font = style->TextStyles[styleNo];
  return font.StyleName.isEmpty() && !font.Standard && font.Color == rv::TColor(0xFF0000) &&
         font.BackColor == rv::TColor(0x00FFFF) && data.GetItemText(itemNo).contains(kMarkerStart);
}

// The text style a plain-text value takes in place of the selected marker
// (TextStyleAroundMarker); a marker the author typed into text, or formatted
// as a whole in a style of the page, keeps that style.
int SurroundingTextStyle(rv::TCustomRichViewEdit& editor) {
  const rv::TCustomRVData* data = editor.CaretData();
  int startItem = 0, startOffset = 0, endItem = 0, endOffset = 0;
  editor.GetSelectionBounds(startItem, startOffset, endItem, endOffset, true);
  if (!data || !data->GetItem(startItem) || !data->GetItem(endItem)) return editor.CurTextStyleNo();
  const int around = TextStyleAroundMarker(*data, editor.Style(), startItem, endItem);
  return around >= 0 ? around : editor.CurTextStyleNo();
}

struct TVariableRow {
  QString marker;
  QByteArray value;
  bool plainText = false;
};

}  // namespace

int TextStyleAroundMarker(const rv::TCustomRVData& data, const rv::TRVStyle* style, int startItem, int endItem) {
  if (!IsMarkerItem(data, style, startItem)) return -1;
  const auto textStyleOf = [&](int item) {
    const rv::TCustomRVItemInfo* info = data.GetItem(item);
    return info && info->IsText() && !IsMarkerItem(data, style, item) ? info->StyleNo() : -1;
  };
  for (int item = startItem; item > 0 && !data.GetItem(item)->IsParaStart();) {
    if (const int found = textStyleOf(--item); found >= 0) return found;
  }
  for (int item = endItem + 1; item < data.ItemCount() && !data.GetItem(item)->IsParaStart(); ++item) {
    if (const int found = textStyleOf(item); found >= 0) return found;
  }
  return 0;
}

std::unique_ptr<zdb::TDataSet> TCompileSession::OpenVariableRows() const {
  if (UsingTranslatedVariables())
    return OpenTranslatedRows(QStringLiteral("select * from TranslatedVariables where TrLanguage=:X order by Variable"),
                              TranslationLanguage);
  return OpenRows(QStringLiteral("select * from Variables order by Variable"));
}

rv::TRichViewEdit& TCompileSession::ScratchEditor() {
  if (!FScratch) FScratch = std::make_unique<rv::TRichViewEdit>();
  return *FScratch;
}

QString TCompileSession::ValueText(const QByteArray& value) {
  rv::TRichViewEdit& scratch = ScratchEditor();
  scratch.Clear();
  if (value.isEmpty()) return {};
  try {
    QBuffer stream;
    stream.setData(value);
    stream.open(QIODevice::ReadOnly);
    if (!scratch.LoadRVFFromStream(stream)) throw std::runtime_error("the value cannot be read");
    scratch.Format();
    scratch.SelectAll();
    return scratch.GetSelText();
  } catch (const std::exception&) {
    scratch.Clear();
    scratch.Format();
    throw;
  }
}

void TCompileSession::ReplaceVariables(rv::TCustomRichViewEdit& editor, const QString& place) {
  MainLog().LogMessage(QStringLiteral("ReplaceVariables"));
  int overall = 0;
  try {
    const bool translated = UsingTranslatedVariables();
    std::unique_ptr<zdb::TDataSet> projectRows = translated ? OpenRows(QStringLiteral("select ID, PlainText from Variables")) : nullptr;
    std::unique_ptr<zdb::TDataSet> rows = OpenVariableRows();
    std::vector<TVariableRow> variables;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      TVariableRow row;
      row.marker = rows->FieldByName(QStringLiteral("Variable")).AsString();
      if (translated) {
        row.value = rows->FieldByName(QStringLiteral("ReplaceWithTranslated")).AsBytes();
        if (projectRows->Locate(QStringLiteral("ID"), rows->FieldByName(QStringLiteral("ID")).AsInteger()))
          row.plainText = projectRows->FieldByName(QStringLiteral("PlainText")).AsBoolean();
      } else {
        row.value = rows->FieldByName(QStringLiteral("ReplaceWith")).AsBytes();
        row.plainText = rows->FieldByName(QStringLiteral("PlainText")).AsBoolean();
      }
      variables.push_back(std::move(row));
    }
    for (const TVariableRow& variable : variables) {
      if (QCoreApplication::instance()) QCoreApplication::processEvents();
      if (variable.marker.isEmpty()) continue;
      int count = 0;
      editor.Format();
      editor.MoveCaretToItem(0, 0);
      while (editor.SearchText(variable.marker, rv::rvseoDown)) {
        // The value may not be typed over protected text, so the marker's
        // style (and every text of that style) loses its protection.
        const int markerStyle = editor.CurTextStyleNo();
        if (rv::TRVStyle* style = editor.Style(); style && markerStyle >= 0 && markerStyle < style->TextStyles.size())
          style->TextStyles[markerStyle].Protection = 0;
        const int valueStyle = variable.plainText ? SurroundingTextStyle(editor) : markerStyle;
        const QString markerText = editor.GetSelText();
        // The value goes where the marker was: once the marker is deleted the
        // caret may stand elsewhere (a marker that was a whole text item
        // leaves it at the next or previous item), so it is put back there.
        int markerStart = 0, markerLength = 0;
        rv::RVGetSelection(&editor, markerStart, markerLength);
        try {
          // A value that cannot be read fails here, before the page is touched.
          const QString text = variable.plainText ? ValueText(variable.value) : QString();
          editor.DeleteSelection();
          editor.Format();
          rv::RVSetLinearCaretPos(&editor, markerStart);
          bool inserted = false;
          if (variable.plainText) {
            editor.SetCurTextStyleNo(valueStyle);
            inserted = text.isEmpty() || editor.InsertText(text);
          } else {
            QBuffer stream;
            stream.setData(variable.value);
            stream.open(QIODevice::ReadOnly);
            inserted = variable.value.isEmpty() || editor.InsertRVFFromStreamEd(stream);
          }
          if (!inserted) {
            // A refused insertion changes nothing, so the marker goes back
            // where it was and the page stays as the author wrote it.
            editor.Format();
            rv::RVSetLinearCaretPos(&editor, markerStart);
            editor.SetCurTextStyleNo(markerStyle);
            editor.InsertText(markerText);
            throw std::runtime_error("the value could not be inserted");
          }
          // Searching on from the end of the value keeps a value that holds
          // the marker from being expanded again and again.
          const int afterValue = rv::RVGetLinearCaretPos(&editor);
          editor.Format();
          rv::RVSetLinearCaretPos(&editor, afterValue);
        } catch (const std::exception& e) {
          MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd F8AN29 exception: ") + QString::fromUtf8(e.what()));
          editor.Format();
          // The search goes on after the marker left in place.
          rv::RVSetLinearCaretPos(&editor, markerStart + markerLength);
          const QString warning = VariableWarningText(variable.marker, place);
          if (!VariableWarnings.contains(warning)) VariableWarnings << warning;
        }
        ++count;
        if (count > kMaxReplacementsPerVariable) break;
      }
      overall += count;
    }
    // What is left in the marker style (the reserved markers, whose values go
    // in as the page is written, and markers that name no variable) takes the
    // look of the text around it as well.
    const rv::TRVStyle* style = editor.Style();
    editor.RVData()->ForEachItem([style](rv::TCustomRVData* data, int itemNo) {
      if (auto* text = dynamic_cast<rv::TRVTextItemInfo*>(data->GetItem(itemNo))) {
        if (const int around = TextStyleAroundMarker(*data, style, itemNo, itemNo); around >= 0) text->TextStyleNo = around;
      }
      return true;
    });
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceVariables exception: ") + QString::fromUtf8(e.what()));
  }
  MainLog().LogMessage(QStringLiteral("Overall=") + QString::number(overall));
}

QString TCompileSession::VariableWarningText(const QString& marker, const QString& place) {
  return place.isEmpty() ? marker : QStringLiteral("%1 (%2)").arg(place, marker);
}

QString TCompileSession::ReplaceAllDmVariables(const QString& text) {
  int budget = kMaxTextMarkers;
  QStringList open;  // the markers whose values are being replaced, outermost first
  const std::function<QString(const QString&)> expand = [&](const QString& in) -> QString {
    QString out;
    qsizetype pos = 0;
    for (;;) {
      const qsizetype start = in.indexOf(kMarkerStart, pos);
      const qsizetype end = start < 0 ? -1 : in.indexOf(u']', start);
      if (end < 0) break;
      const QString marker = in.mid(start, end - start + 1);
      const bool replace = budget > 0 && open.size() < kMaxValueDepth && !open.contains(marker);
      const QString value = replace ? DmVariableLine(marker) : QString();
      if (value.isEmpty()) {
        // A marker that names nothing stays; the search goes on inside it.
        out += in.mid(pos, start + kMarkerStart.size() - pos);
        pos = start + kMarkerStart.size();
        continue;
      }
      --budget;
      open << marker;
      out += in.mid(pos, start - pos) + expand(value);
      open.removeLast();
      pos = end + 1;
    }
    return out + in.mid(pos);
  };
  return expand(text);
}

QString TCompileSession::ReplaceDmVariables(const QString& text) { return ReplaceDmVariableFrom(text, 0, nullptr); }

QString TCompileSession::DmVariableLine(const QString& marker) {
  try {
    const bool translated = UsingTranslatedVariables();
    std::unique_ptr<zdb::TDataSet> rows = OpenVariableRows();
    QByteArray value;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      if (rows->FieldByName(QStringLiteral("Variable")).AsString() != marker) continue;
      value = rows->FieldByName(translated ? QStringLiteral("ReplaceWithTranslated") : QStringLiteral("ReplaceWith"))
                  .AsBytes();
      break;
    }
    QString valueText = ValueText(value);
    // Each paragraph break becomes one space: a title stays on one line.
    valueText.replace(u'\r', u' ').remove(u'\n');
    return valueText;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceDmVariables exception: ") + QString::fromUtf8(e.what()));
    if (FScratch) FScratch->Clear();
    if (!VariableWarnings.contains(VariableWarningText(marker, {}))) VariableWarnings << VariableWarningText(marker, {});
    return {};
  }
}

QString TCompileSession::ReplaceDmVariableFrom(const QString& text, qsizetype from, qsizetype* next) {
  if (next) *next = -1;
  const qsizetype start = text.indexOf(kMarkerStart, from);
  if (start < 0) return text;
  const qsizetype end = text.indexOf(u']', start);
  if (end < 0) return text;
  const QString valueText = DmVariableLine(text.mid(start, end - start + 1));
  if (valueText.isEmpty()) {
    // A marker that names nothing stays; the markers after it are still replaced.
    if (next) *next = start + kMarkerStart.size();
    return text;
  }
  // The next search starts after the value, so a value holding a marker
  // is not expanded again.
  if (next) *next = start + valueText.size();
  return text.left(start) + valueText + text.mid(end + 1);
}

}  // namespace zeruzi
