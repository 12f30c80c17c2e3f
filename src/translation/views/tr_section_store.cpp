// tr_section_store.cpp
//
// The section tables and the one routine per step that every one-row part of
// a language runs over its table.
#include "translation/views/tr_section_store.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Sections are static tables, so they keep these functions instead of data set pointers; the data
// set is looked up in the given Tdm on each call.
zdb::TDataSet* DocData(Tdm& dm) { return dm.dsTrDoc; }
zdb::TDataSet* WebData(Tdm& dm) { return dm.dsTrWeb; }
zdb::TDataSet* ProjectRowData(Tdm& dm) { return dm.dsTr; }
zdb::TDataSet* StatusRowData(Tdm& dm) { return dm.dsTrStatus; }

using K = TTrFieldKind;

// A column the data set lacks reads as empty, just like NULL. Load can therefore return one value
// per table row, and its list stays in step with the table.
QString FieldText(zdb::TDataSet& ds, const char* name) {
  zdb::TField* field = ds.FindField(QString::fromLatin1(name));
  return !field || field->IsNull() ? QString() : field->AsString();
}

}  // namespace

// The font and size rows name the same column twice and set originalFromProject: the translation
// comes from the language's row, the original from the column of that name in the project's row.
// The text rows keep both in the language's row. The trailing numbers are positional, default size
// and then limit: "true, 0, 50" cuts a font name at 50 characters, "true, 20" saves size 20 for a
// box without a number.
const TTrSection& TrDocTitlesSection() {
  static const TTrSection section{
      "TrDocTitles",
      &DocData,
      {
          {"IDS_TABLE_OF_CONTENTS", "Table of Contents", "IDS_TITLE", "Title", "fldTocTitle", K::Text,
           "TOCTitleTranslated", "TOCTitleOriginal"},
          {nullptr, nullptr, "IDS_FONT", "Font", "cmbTocFont", K::Font, "TOCTitleFont", "TOCTitleFont", true, 0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbTocSize", K::Size, "TOCTitleSize", "TOCTitleSize", true, 20},
          {"IDS_HEADINGS", "Headings", "IDS_FONT", "Font", "cmbTocFontH", K::Font, "TOCHFont", "TOCHFont", true, 0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbTocSizeH", K::Size, "TOCHSize", "TOCHSize", true, 14},
          {"IDS_TOPICS", "Topics", "IDS_FONT", "Font", "cmbTocFontT", K::Font, "TOCTFont", "TOCTFont", true, 0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbTocSizeT", K::Size, "TOCTSize", "TOCTSize", true, 10},
          {"IDS_INDEX", "Index", "IDS_TITLE", "Title", "fldIndexTitle", K::Text, "KTitleTranslated", "KTitleOriginal"},
          {nullptr, nullptr, "IDS_FONT", "Font", "cmbKFont", K::Font, "KFont", "KFont", true, 0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbKSize", K::Size, "KSize", "KSize", true, 20},
          {"IDS_ALPHABETICAL_HEADINGS", "Alphabetical Headings", "IDS_FONT", "Font", "cmbKFontA", K::Font, "KAHFont",
           "KAHFont", true, 0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbKSizeA", K::Size, "KAHSize", "KAHSize", true, 14},
          {"IDS_KEYWORDS", "Keywords", "IDS_FONT", "Font", "cmbKFontK", K::Font, "KWFont", "KWFont", true, 0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbKSizeK", K::Size, "KWSize", "KWSize", true, 10},
      }};
  return section;
}

// These rows stop after the column names, so the struct's defaults apply: the original comes from
// the same row as the translation, and a text is cut at 255 characters.
const TTrSection& TrDocPdfSection() {
  static const TTrSection section{
      "TrDocPDF",
      &DocData,
      {
          {nullptr, nullptr, "IDS_TITLE", "Title", "fldTrPDFTitle", K::Text, "PDFTitleTranslated", "PDFTitleOriginal"},
          {nullptr, nullptr, "IDS_SUBJECT", "Subject", "fldTrPDFSubject", K::Text, "PDFSubjectTranslated",
           "PDFSubjectOriginal"},
          {nullptr, nullptr, "IDS_KEYWORDS", "Keywords", "fldTrPDFKeywords", K::Text, "PDFKeywordsTranslated",
           "PDFKeywordsOriginal"},
      }};
  return section;
}

const TTrSection& TrWebMiscSection() {
  static const TTrSection section{
      "TrWeb",
      &WebData,
      {
          {"IDS_TABLE_OF_CONTENTS", "Table of Contents", "IDS_TITLE", "Title", "fldTocTitle", K::Text,
           "TitleTextTranslated", "TitleTextOriginal"},
          {nullptr, nullptr, "IDS_FONT", "Font", "cmbTocFont", K::Font, "TitleFontTranslated", "TitleFontOriginal",
           false, 0, 100},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbTocSize", K::Size, "TitleSizeTranslated", "TitleSizeOriginal",
           false, 20},
          {"IDS_CONTENTS_ENTRY", "Contents Entry", "IDS_FONT", "Font", "cmbHFont", K::Font, "HeadingFontTranslated",
           "HeadingFontOriginal", false, 0, 100},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbHSize", K::Size, "HeadingSizeTranslated", "HeadingSizeOriginal",
           false, 20},
          {"IDS_COPYRIGHT", "Copyright", "IDS_TEXT", "Text", "fldCopyright", K::Text, "CopyrightTextTranslated",
           "CopyrightTextOriginal"},
          {nullptr, nullptr, "IDS_FONT", "Font", "cmbCFont", K::Font, "CopyrightFontTranslated",
           "CopyrightFontOriginal", false, 0, 100},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbCSize", K::Size, "CopyrightSizeTranslated",
           "CopyrightSizeOriginal", false, 20},
          {"IDS_INDEX", "Index", "IDS_FONT", "Font", "cmbIFont", K::Font, "IFontTranslated", "IFontOriginal", false, 0,
           50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbISize", K::Size, "ISizeTranslated", "ISizeOriginal", false, 20},
          {"IDS_SEARCH", "Search", "IDS_FONT", "Font", "cmbSFont", K::Font, "SFontTranslated", "SFontOriginal", false,
           0, 50},
          {nullptr, nullptr, "IDS_SIZE", "Size", "cmbSSize", K::Size, "SSizeTranslated", "SSizeOriginal", false, 20},
      }};
  return section;
}

// The last true on both rows makes Write pass over a text that equals its original. This section
// lives in dsTr, the data set in which HasRow must first find the open language.
const TTrSection& TrGeneralTitlesSection() {
  static const TTrSection section{
      "TrGeneralTitles",
      &ProjectRowData,
      {
          {nullptr, nullptr, "IDS_HELP_TITLE", "Help Title", "fldZeDaziTitle", K::Text, "TranslatedHelpTitle",
           "OriginalHelpTitle", false, 0, 255, true},
          {"IDS_WINHELP_SPECIFIC", "WinHelp Specific", "IDS_COPYRIGHT", "Copyright", "fldTrCopyright", K::Text,
           "TranslatedCopyright", "OriginalCopyright", false, 0, 255, true},
      }};
  return section;
}

// With no rows Load returns an empty list; only the methods that take a field name are of use on
// this section.
const TTrSection& TrStatusRowSection() {
  static const TTrSection section{"TrStatus", &StatusRowData, {}};
  return section;
}

QStringList TrSizeItems() {
  return {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
          QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
          QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
          QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
}

// Spaces around the number are ignored: " 12 " gives 12, while "", "abc" and "12.5" are no whole
// numbers and give defaultSize.
int TrSizeToSave(const QString& text, int defaultSize) {
  bool ok = false;
  const int size = text.trimmed().toInt(&ok);
  return ok ? size : defaultSize;
}

// The comparison is by exact text. A stored "13" is not among the offered sizes, so it is added
// after "72"; an empty value adds nothing.
QStringList TrBoxItemsFor(const QStringList& items, const QString& stored) {
  if (stored.isEmpty() || items.contains(stored)) return items;
  QStringList all = items;
  all << stored;
  return all;
}

zdb::TDataSet* TTrSectionStore::Data() const { return FSection.dataSet(FDm); }

// More than a query: it may move the data set's cursor to the language's row. The other methods
// call it before they touch Data(), since that pointer may be null and the cursor may stand
// elsewhere.
bool TTrSectionStore::HasRow() const {
  zdb::TDataSet* ds = Data();
  if (!ds || !ds->Active() || ds->IsEmpty()) return false;
  // The TranslatedProject data set holds every language: find the open one.
  if (ds == FDm.dsTr) {
    // With no language open there is nothing to look for, and no row may be taken for a match.
    const QString language = FDm.mw.fldTrLanguage;
    if (language.isEmpty()) return false;
    // The current row is tried first, so a row that is already in place, perhaps with edits
    // pending, is not searched for again.
    if (!ds->Eof() && ds->FieldByName(QStringLiteral("TrLanguage")).AsString() == language) return true;
    return ds->Locate(QStringLiteral("TrLanguage"), language);
  }
  // The other data sets are not searched by language: whatever row is current counts, and a cursor
  // past the end goes back to the first row.
  if (ds->Eof()) ds->First();
  return true;
}

QList<TTrSectionValue> TTrSectionStore::Load() const {
  QList<TTrSectionValue> values;
  if (!HasRow()) return values;
  zdb::TDataSet& ds = *Data();
  // The project's row is optional: when its data set is closed or empty, the originals taken from
  // it come back empty and the translations still load.
  zdb::TDataSet* project = FDm.dsDoc && FDm.dsDoc->Active() && !FDm.dsDoc->IsEmpty() ? FDm.dsDoc : nullptr;
  for (const TTrSectionRow& row : FSection.rows) {
    TTrSectionValue value;
    value.translated = FieldText(ds, row.translated);
    if (row.originalFromProject)
      value.original = project ? FieldText(*project, row.original) : QString();
    else
      value.original = FieldText(ds, row.original);
    values << value;
  }
  return values;
}

// Call only after HasRow has returned true, because Data() is dereferenced unchecked. A row
// already being edited or inserted is left as it is, so several writes can gather in one edit
// before Post.
void TTrSectionStore::Edit() {
  zdb::TDataSet& ds = *Data();
  const zdb::DsState state = ds.State();
  if (state != zdb::DsState::Edit && state != zdb::DsState::Insert && state != zdb::DsState::SetKey) ds.Edit();
}

// The list is matched to the table by position alone, so it must have the order that Load
// returned.
bool TTrSectionStore::Write(const QStringList& translated) {
  if (!HasRow()) return false;
  zdb::TDataSet& ds = *Data();
  Edit();
  for (int i = 0; i < FSection.rows.size(); ++i) {
    const TTrSectionRow& row = FSection.rows[i];
    // A list that is too short gives empty texts here. With only three entries for the
    // documentation's titles, TOCHFont (index 3) would be saved empty and TOCHSize (index 4) as
    // its default 14.
    const QString text = translated.value(i);
    zdb::TField& field = ds.FieldByName(QString::fromLatin1(row.translated));
    switch (row.kind) {
      case TTrFieldKind::Size:
        field.SetAsInteger(TrSizeToSave(text, row.defaultSize));
        break;
      case TTrFieldKind::Text:
      case TTrFieldKind::Font:
        // The break leaves only the switch, so the next row is still handled. The comparison uses
        // the full text, before it is cut to the limit.
        if (row.skipWhenEqualToOriginal && text == FieldText(ds, row.original)) break;
        // A longer text is cut without notice: a font name of 60 characters with limit 50 keeps
        // its first 50.
        field.SetAsString(text.left(row.limit));
        break;
    }
  }
  return true;
}

// An empty result can mean no row, a missing column, NULL or an empty text; call HasRow where the
// difference matters.
QString TTrSectionStore::Text(const char* field) const { return HasRow() ? FieldText(*Data(), field) : QString(); }

QByteArray TTrSectionStore::Bytes(const char* field) const {
  if (!HasRow()) return {};
  zdb::TField& f = Data()->FieldByName(QString::fromLatin1(field));
  return f.IsNull() ? QByteArray() : f.AsBytes();
}

// Like WriteText and WriteBool, this leaves the row in edit mode; the change is posted by Post or
// by a later SetStatus on the same data set.
bool TTrSectionStore::WriteBytes(const char* field, const QByteArray& bytes) {
  if (!HasRow()) return false;
  Edit();
  Data()->FieldByName(QString::fromLatin1(field)).SetAsBytes(bytes);
  return true;
}

// The text is handed over whole: the limits of the section's rows apply only in Write.
bool TTrSectionStore::WriteText(const char* field, const QString& text) {
  if (!HasRow()) return false;
  Edit();
  Data()->FieldByName(QString::fromLatin1(field)).SetAsString(text);
  return true;
}

bool TTrSectionStore::WriteBool(const char* field, bool value) {
  if (!HasRow()) return false;
  Edit();
  Data()->FieldByName(QString::fromLatin1(field)).SetAsBoolean(value);
  return true;
}

// NULL reads as 0, so a part whose status was never set shows as red, while -1 is kept for the
// missing row.
int TTrSectionStore::Status(const char* field) const {
  if (!HasRow()) return -1;
  zdb::TField& f = Data()->FieldByName(QString::fromLatin1(field));
  return f.IsNull() ? 0 : f.AsInteger();
}

// The range is tested before HasRow, so a refused status does not even move the cursor.
bool TTrSectionStore::SetStatus(const char* field, int status) {
  // Without the language's row a status would insert a row of its own.
  if (status < 0 || status > 2 || !HasRow()) return false;
  Edit();
  Data()->FieldByName(QString::fromLatin1(field)).SetAsInteger(status);
  // Posting works on the whole row, so changes left pending by Write or the other writers are
  // posted along with the status.
  Data()->CheckBrowseMode();
  MainLog().LogMessage(QLatin1String(FSection.key) + QStringLiteral(": ") + QLatin1String(field) + u'=' +
                       QString::number(status));
  return true;
}

// Does not go through HasRow, which could move the cursor away from the edited row. A closed or
// absent data set is passed over, so it may also follow a Write that returned false.
void TTrSectionStore::Post() {
  zdb::TDataSet* ds = Data();
  if (ds && ds->Active()) ds->CheckBrowseMode();
}

}  // namespace zeruzi
