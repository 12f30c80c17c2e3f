// doc_option_values.cpp
#include "output/document/doc_option_values.h"

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QDateTime>

#include <stdexcept>

namespace zeruzi {

namespace {

// StoreDocOptionValues asks this twice: before writing, so as not to open an edit that is already
// open, and after a failure, to know whether there is something to cancel.
bool Editing(const zdb::TDataSet& d) { return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert; }

// A whole number's text; fallback when it is not one.
int WholeNumber(const QString& text, int fallback) {
  // Spaces around the number are accepted, so " 150 " gives 150, while "", "12.5" and a value too
  // large for an int give the fallback.
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// The maximum length of a text column; 0 for none the dialog needs to know.
int MaxLength(const QString& name) {
  // TOCTitleFont, for example, is limited to 50 characters, while TOCTitle falls through to 255.
  if (name.endsWith(QLatin1String("Font"))) return 50;
  if (name == QLatin1String("TOCTrailingCharacter")) return 1;
  return 255;
}

}  // namespace

// This one list drives loading, checking and storing. Each name is both the key in the values and
// the column of the Documentation row, so a new entry needs a column of the same name. Number is
// an amount that may be left empty and travels as text; Integer always has a value.
const std::vector<TDocField>& DocumentationOptionFields() {
  using K = TDocFieldKind;
  static const std::vector<TDocField> fields = {
      // Layout.
      {"LeftM", K::Number}, {"RightM", K::Number}, {"TopM", K::Number}, {"BottomM", K::Number},
      {"HeaderSpacing", K::Number}, {"FooterSpacing", K::Number},
      {"IncludeFrontPage", K::Flag}, {"AddBlankAfterFP", K::Flag},
      {"IncludeForewordPage", K::Flag}, {"AddBlankAfterForeword", K::Flag},
      {"IncludeTOC", K::Flag}, {"AddBlankAfterTOC", K::Flag},
      {"IncludeAppendix", K::Flag}, {"AddBlankAfterAppendix", K::Flag},
      {"IncludeIndex", K::Flag}, {"AddBlankAfterIndex", K::Flag}, {"IncludeBackCover", K::Flag},
      {"NoLinesAfterHeadingTitle", K::Number}, {"NoLinesAfterTopicTitle", K::Number},
      {"TextAfterHelpText", K::Text}, {"TextAfterHelpTextAlignment", K::Integer}, {"AfterHTAddHLine", K::Flag},
      {"BlankLinesAfterHT", K::Number},
      // Contents.
      {"TOCTitle", K::Text}, {"TOCTitleAlign", K::Integer}, {"TOCTitleFont", K::Text}, {"TOCTitleSize", K::Number},
      {"TOCTitleColor", K::Integer}, {"TOCTitleStyleBold", K::Flag}, {"TOCTitleStyleItalic", K::Flag},
      {"TOCTitleStyleUnderline", K::Flag}, {"TOCShowPageNumbers", K::Flag}, {"TOCTrailingCharacter", K::Text},
      {"TOCHFont", K::Text}, {"TOCHSize", K::Number}, {"TOCHColor", K::Integer},
      {"TOCHStyleBold", K::Flag}, {"TOCHStyleItalic", K::Flag}, {"TOCHStyleUnderline", K::Flag},
      {"TOCTFont", K::Text}, {"TOCTSize", K::Number}, {"TOCTColor", K::Integer},
      {"TOCTStyleBold", K::Flag}, {"TOCTStyleItalic", K::Flag}, {"TOCTStyleUnderline", K::Flag},
      // Help text: titles and page numbers.
      {"UseExistingNonscroll", K::Flag},
      {"HTHFont", K::Text}, {"HTHSize", K::Number}, {"HTHColor", K::Integer}, {"HTHStyleBold", K::Flag},
      {"HTHStyleItalic", K::Flag}, {"HTHStyleUnderline", K::Flag}, {"HTHAlignment", K::Integer}, {"HTHAddLine", K::Flag},
      {"HTTFont", K::Text}, {"HTTSize", K::Number}, {"HTTColor", K::Integer}, {"HTTStyleBold", K::Flag},
      {"HTTStyleItalic", K::Flag}, {"HTTStyleUnderline", K::Flag}, {"HTTAlignment", K::Integer}, {"HTTAddLine", K::Flag},
      {"IncludePageNumbers", K::Flag}, {"PageNumberFormat", K::Text}, {"PNShowInHeader", K::Flag},
      {"PNFont", K::Text}, {"PNSize", K::Number}, {"PNColor", K::Integer}, {"PNStyleBold", K::Flag},
      {"PNStyleItalic", K::Flag}, {"PNStyleUnderline", K::Flag}, {"PNAlignment", K::Integer},
      // Index.
      {"KTitle", K::Text}, {"KFont", K::Text}, {"KSize", K::Number}, {"KColor", K::Integer},
      {"KStyleBold", K::Flag}, {"KStyleItalic", K::Flag}, {"KStyleUnderline", K::Flag}, {"KAlignment", K::Integer},
      {"KUseAlphabeticalHeadings", K::Flag},
      {"KAHFont", K::Text}, {"KAHSize", K::Number}, {"KAHColor", K::Integer},
      {"KAHStyleBold", K::Flag}, {"KAHStyleItalic", K::Flag}, {"KAHStyleUnderline", K::Flag},
      {"KWFont", K::Text}, {"KWSize", K::Number}, {"KWColor", K::Integer},
      {"KWStyleBold", K::Flag}, {"KWStyleItalic", K::Flag}, {"KWStyleUnderline", K::Flag},
  };
  return fields;
}

// Each name is a column holding the document's bytes, and the name with "Modified" appended is the
// column for the time of its last change. Both must exist for a name added here.
const std::vector<const char*>& DocumentationDocuments() {
  static const std::vector<const char*> documents = {"FrontCover", "Foreword", "Header", "Footer", "Appendix", "BackCover"};
  return documents;
}

// An unknown name throws instead of giving an empty text, so a misspelt option shows at once.
// After LoadDocOptionValues every listed option is present, even when there was no row to read.
QString TDocOptionValues::Text(const char* name) const {
  const auto found = fields.find(QString::fromLatin1(name));
  if (found == fields.end()) throw std::logic_error(std::string("no documentation option ") + name);
  return found->second.toString();
}

bool TDocOptionValues::Flag(const char* name) const {
  const auto found = fields.find(QString::fromLatin1(name));
  if (found == fields.end()) throw std::logic_error(std::string("no documentation option ") + name);
  return found->second.toBool();
}

// An empty Number option comes back as 0 here, the same as a real 0; use Text where the difference
// matters.
int TDocOptionValues::Integer(const char* name) const {
  const auto found = fields.find(QString::fromLatin1(name));
  if (found == fields.end()) throw std::logic_error(std::string("no documentation option ") + name);
  return found->second.toInt();
}

// Gives a complete set of values even when the row is closed or empty: empty texts, false, 0 and
// empty documents. The project properties are read in either case, since they do not live in the
// row.
TDocOptionValues LoadDocOptionValues(Tdm& module) {
  TDocOptionValues v;
  zdb::TDataSet* row = module.dsDoc;
  const bool hasRow = row && row->Active() && !row->IsEmpty();
  for (const TDocField& field : DocumentationOptionFields()) {
    const QString name = QString::fromLatin1(field.name);
    switch (field.kind) {
      case TDocFieldKind::Text:
      case TDocFieldKind::Number:
        // Numbers stay text so that an empty column is not turned into 0; StoreDocOptionValues
        // clears the column again for an empty text.
        v.fields[name] = hasRow ? row->FieldByName(name).AsString() : QString();
        break;
      case TDocFieldKind::Flag:
        v.fields[name] = hasRow && row->FieldByName(name).AsBoolean();
        break;
      case TDocFieldKind::Integer:
        v.fields[name] = hasRow ? row->FieldByName(name).AsInteger() : 0;
        break;
    }
  }
  for (const char* document : DocumentationDocuments()) {
    v.documents[QString::fromLatin1(document)].data =
        hasRow ? row->FieldByName(QString::fromLatin1(document)).AsBytes() : QByteArray();
  }
  // Only the exact word "Yes" counts; an unset property or another spelling becomes "No", so the
  // values hold one of two words.
  v.headingsNewPage = module.GetProjectProperty(ProjectProp::DocHeadingsNewPage) == QLatin1String("Yes")
                          ? QStringLiteral("Yes") : QStringLiteral("No");
  v.topicsNewPage = module.GetProjectProperty(ProjectProp::DocTopicsNewPage) == QLatin1String("Yes")
                        ? QStringLiteral("Yes") : QStringLiteral("No");
  // This property is stored as "Y" or "N", unlike its neighbours. A "Yes" written here would be
  // read back as "N".
  v.firstTopicNewPage = module.GetProjectProperty(ProjectProp::DocFirstTopicNewPage) == QLatin1String("Y")
                            ? QStringLiteral("Y") : QStringLiteral("N");
  v.noHeadingTitles = module.GetProjectProperty(ProjectProp::DocNoHeadingTitles) == QLatin1String("Yes")
                          ? QStringLiteral("Yes") : QStringLiteral("No");
  // The positions are not held to their range while loading: a stored 400 is loaded as it is and
  // refused by CheckDocOptionValues when the values are saved.
  v.footerPosition = QString::number(WholeNumber(module.GetProjectProperty(ProjectProp::DocFooterPosition), 150));
  v.headerPosition = QString::number(WholeNumber(module.GetProjectProperty(ProjectProp::DocHeaderPosition), 10));
  v.paperSize = WholeNumber(module.GetProjectProperty(ProjectProp::DocPageSize), 2);
  v.landscape = WholeNumber(module.GetProjectProperty(ProjectProp::DocOrientation), 0) != 0;
  return v;
}

// Returns the first problem found, in the order of the field list and then the two positions, or
// an empty string when there is none. It changes nothing. Options missing from the values are
// passed over, as they are when storing, so a partial set is accepted; flags and Integer options
// are not checked.
QString CheckDocOptionValues(const TDocOptionValues& v) {
  for (const TDocField& field : DocumentationOptionFields()) {
    const QString name = QString::fromLatin1(field.name);
    const auto found = v.fields.find(name);
    if (found == v.fields.end()) continue;
    const QString text = found->second.toString();
    if (field.kind == TDocFieldKind::Number) {
      bool ok = false;
      text.trimmed().toInt(&ok);
      // The blank lines after each page are a number even when the box is empty.
      if (!ok && (!text.trimmed().isEmpty() || name == QLatin1String("BlankLinesAfterHT"))) {
        return QStringLiteral("\"%1\" is not a whole number (%2).").arg(text, name);
      }
    } else if (field.kind == TDocFieldKind::Text && text.size() > MaxLength(name)) {
      return QStringLiteral("%1 is longer than %2 characters.").arg(name).arg(MaxLength(name));
    }
  }
  for (const QString* position : {&v.footerPosition, &v.headerPosition}) {
    bool ok = false;
    const int value = position->trimmed().toInt(&ok);
    // Unlike most numbers above, a position may not be empty. Both limits are allowed: "-300"
    // passes and "301" does not.
    if (!ok || value < -300 || value > 300) {
      return QStringLiteral("\"%1\" is not a vertical position from -300 to 300.").arg(*position);
    }
  }
  return QString();
}

// Works in three steps: check the values, write and post the row, then set the project properties.
// A failure in the first two is logged, put in message if the caller gave one, and answered with
// false before a property is touched.
bool StoreDocOptionValues(Tdm& module, const TDocOptionValues& v, QString* message) {
  const QString problem = CheckDocOptionValues(v);
  if (!problem.isEmpty()) {
    MainLog().LogError(QStringLiteral("TfrmDoc.btnOKClick exception: ") + problem);
    if (message) *message = problem;
    return false;
  }
  zdb::TDataSet* row = module.dsDoc;
  try {
    // Thrown inside the try so that a closed row takes the same way out as a failed write: logged,
    // reported and answered with false.
    if (!row || !row->Active()) throw std::runtime_error("the Documentation row is not open");
    // An edit the caller has already begun is carried on and posted with these values. Otherwise
    // an empty table gets its first row, and an existing row is edited in place.
    if (!Editing(*row)) {
      if (row->IsEmpty()) row->Append(); else row->Edit();
    }
    for (const TDocField& field : DocumentationOptionFields()) {
      const QString name = QString::fromLatin1(field.name);
      const auto found = v.fields.find(name);
      if (found == v.fields.end()) continue;
      zdb::TField& column = row->FieldByName(name);
      switch (field.kind) {
        case TDocFieldKind::Text: column.SetAsString(found->second.toString()); break;
        case TDocFieldKind::Flag: column.SetAsBoolean(found->second.toBool()); break;
        case TDocFieldKind::Integer: column.SetAsInteger(found->second.toInt()); break;
        case TDocFieldKind::Number: {
          const QString text = found->second.toString().trimmed();
          // An empty box becomes a cleared column, not 0. The conversion needs no test of its own
          // because CheckDocOptionValues has already refused text that is not a whole number.
          if (text.isEmpty()) column.Clear(); else column.SetAsInteger(text.toInt());
          break;
        }
      }
    }
    // Taken once, so that all documents changed in one save carry the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const char* document : DocumentationDocuments()) {
      const auto found = v.documents.find(QString::fromLatin1(document));
      if (found == v.documents.end()) continue;
      row->FieldByName(QString::fromLatin1(document)).SetAsBytes(found->second.data);
      // The bytes are written for every document in the values, but the time moves only for those
      // marked as modified.
      if (found->second.modified) {
        row->FieldByName(QString::fromLatin1(document) + QStringLiteral("Modified")).SetAsDateTime(now);
      }
    }
    row->Post();
  } catch (const std::exception& e) {
    const QString what = QString::fromUtf8(e.what());
    MainLog().LogError(QStringLiteral("TfrmDoc.btnOKClick exception: ") + what);
    // The row can be null here, and the failure may have come before the edit began. Cancelling
    // also drops changes the caller had pending in an edit that was already open.
    if (row && Editing(*row)) row->Cancel();
    if (message) *message = what;
    return false;
  }
  // Reached only after the row has been posted, so a refused row leaves these properties as they
  // were.
  module.SetProjectProperty(ProjectProp::DocHeadingsNewPage, v.headingsNewPage);
  module.SetProjectProperty(ProjectProp::DocTopicsNewPage, v.topicsNewPage);
  module.SetProjectProperty(ProjectProp::DocFirstTopicNewPage, v.firstTopicNewPage);
  module.SetProjectProperty(ProjectProp::DocNoHeadingTitles, v.noHeadingTitles);
  // Going through a number stores a plain form: " +010 " is saved as "10".
  module.SetProjectProperty(ProjectProp::DocFooterPosition, QString::number(v.footerPosition.trimmed().toInt()));
  module.SetProjectProperty(ProjectProp::DocHeaderPosition, QString::number(v.headerPosition.trimmed().toInt()));
  module.SetProjectProperty(ProjectProp::DocPageSize, QString::number(v.paperSize));
  // Loading takes any number other than 0 as landscape, but only 1 and 0 are written.
  module.SetProjectProperty(ProjectProp::DocOrientation, v.landscape ? QStringLiteral("1") : QStringLiteral("0"));
  return true;
}

// StoreDocOptionValues does not call this, so a caller that wants both flags reset along with a
// save has to call it as well.
void ClearDocumentOptimiseFlags(Tdm& module) {
  module.SetProjectProperty(ProjectProp::PdfOptimise, QStringLiteral("N"));
  module.SetProjectProperty(ProjectProp::DocOptimise, QStringLiteral("N"));
}

}  // namespace zeruzi
