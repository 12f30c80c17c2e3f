// compile_variables.cpp
//
// Variables during a compile: markers "[$" + name + "]" typed into pages and
// titles are replaced by the variable's value, from the current translation
// language's rows while a translation is compiled (a translation never falls
// back to the project's value). Documents are searched without regard to
// case, and each search goes on after the value just inserted, so a value
// that holds its own marker ("ACME" -> "ACME Corporation") is inserted once
// per marker. Texts are replaced from left to right the same way. Both keep
// a cap on the work as a last guard.
#include <QBuffer>
#include <QCoreApplication>

#include "app/diagnostic_log.h"
#include "compile/compile_session.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvlinear.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Insertions of one variable into one document per call; the 401st ends it.
constexpr int kMaxReplacementsPerVariable = 400;
// Markers looked at in one text.
constexpr int kMaxTextMarkers = 1000;

const QString kMarkerStart = QStringLiteral("[$");

struct TVariableRow {
  QString marker;
  QByteArray value;
  bool plainText = false;
};

}  // namespace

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
    scratch.LoadRVFFromStream(stream);
    scratch.Format();
    scratch.SelectAll();
    return scratch.GetSelText();
  } catch (const std::exception&) {
    scratch.Clear();
    scratch.Format();
    throw;
  }
}

void TCompileSession::ReplaceVariables(rv::TCustomRichViewEdit& editor) {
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
        // The value goes where the marker was: once the marker is deleted the
        // caret may stand elsewhere (a marker that was a whole text item
        // leaves it at the next or previous item), so it is put back there.
        int markerStart = 0, markerLength = 0;
        rv::RVGetSelection(&editor, markerStart, markerLength);
        editor.DeleteSelection();
        editor.Format();
        rv::RVSetLinearCaretPos(&editor, markerStart);
        try {
          bool inserted = false;
          if (variable.plainText) {
            const QString text = ValueText(variable.value);
            editor.SetCurTextStyleNo(markerStyle);
            inserted = text.isEmpty() || editor.InsertText(text);
          } else {
            QBuffer stream;
            stream.setData(variable.value);
            stream.open(QIODevice::ReadOnly);
            inserted = variable.value.isEmpty() || editor.InsertRVFFromStreamEd(stream);
          }
          if (!inserted) throw std::runtime_error("the value could not be inserted");
          // Searching on from the end of the value keeps a value that holds
          // the marker from being expanded again and again.
          const int afterValue = rv::RVGetLinearCaretPos(&editor);
          editor.Format();
          rv::RVSetLinearCaretPos(&editor, afterValue);
        } catch (const std::exception& e) {
          MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd F8AN29 exception: ") + QString::fromUtf8(e.what()));
          editor.Clear();
          editor.Format();
        }
        ++count;
        if (count > kMaxReplacementsPerVariable) break;
      }
      overall += count;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceVariables exception: ") + QString::fromUtf8(e.what()));
  }
  MainLog().LogMessage(QStringLiteral("Overall=") + QString::number(overall));
}

QString TCompileSession::ReplaceAllDmVariables(const QString& text) {
  QString result = text;
  qsizetype from = 0;
  for (int markers = 0; markers < kMaxTextMarkers; ++markers) {
    qsizetype next = -1;
    result = ReplaceDmVariableFrom(result, from, &next);
    if (next < 0) break;
    from = next;
  }
  return result;
}

QString TCompileSession::ReplaceDmVariables(const QString& text) { return ReplaceDmVariableFrom(text, 0, nullptr); }

QString TCompileSession::ReplaceDmVariableFrom(const QString& text, qsizetype from, qsizetype* next) {
  if (next) *next = -1;
  try {
    const qsizetype start = text.indexOf(kMarkerStart, from);
    if (start < 0) return text;
    const qsizetype end = text.indexOf(u']', start);
    if (end < 0) return text;
    const QString marker = text.mid(start, end - start + 1);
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
    if (valueText.isEmpty()) {
      // A marker that names nothing stays; the markers after it are still replaced.
      if (next) *next = start + kMarkerStart.size();
      return text;
    }
    // The next search starts after the value, so a value holding a marker
    // is not expanded again.
    if (next) *next = start + valueText.size();
    return text.left(start) + valueText + text.mid(end + 1);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ReplaceDmVariables exception: ") + QString::fromUtf8(e.what()));
    if (FScratch) FScratch->Clear();
    return text;
  }
}

}  // namespace zeruzi
