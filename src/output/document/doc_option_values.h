// doc_option_values.h
//
// What the documentation options dialog shows and stores, without a window:
// the Documentation row's layout, contents, title, page-number and index
// settings, its six documents (cover, foreword, header, footer, appendix,
// back cover) and the project properties of page breaks, header and footer
// positions, paper size and orientation. The dialog only moves these values
// in and out of its controls; every value is checked before anything is
// written, so a value the row cannot take stores nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

namespace zeruzi {

class Tdm;

// How a Documentation column is held.
enum class TDocFieldKind {
  Text,     // wide text
  Flag,     // Boolean
  Integer,  // colour or alignment: a whole number
  Number,   // a whole number the author types: kept as its text, empty stores an empty field
};

struct TDocField {
  const char* name;
  TDocFieldKind kind;
};

// The columns the dialog edits (not the documents, not the PDF settings).
const std::vector<TDocField>& DocumentationOptionFields();

// One of the row's documents in the rich-text component's stored form.
struct TDocOptionDocument {
  QByteArray data;
  bool modified = false;  // a new change time when stored
};

// The documents of the row, in the order they are loaded and stored.
const std::vector<const char*>& DocumentationDocuments();

struct TDocOptionValues {
  // By column name; Text and Number as QString, Flag as bool, Integer as int.
  std::map<QString, QVariant> fields;
  std::map<QString, TDocOptionDocument> documents;
  // Project properties as their stored texts.
  QString headingsNewPage = QStringLiteral("No");   // 41: "Yes"/"No"
  QString topicsNewPage = QStringLiteral("No");     // 42: "Yes"/"No"
  QString firstTopicNewPage = QStringLiteral("N");  // 17: "Y"/"N"
  QString noHeadingTitles = QStringLiteral("No");   // 191: "Yes"/"No"
  QString footerPosition = QStringLiteral("150");   // 151: -300 to 300
  QString headerPosition = QStringLiteral("10");    // 152: -300 to 300
  int paperSize = 2;                                // 192: 1 to 19, 0 for none
  bool landscape = false;                           // 193

  QString Text(const char* name) const;
  bool Flag(const char* name) const;
  int Integer(const char* name) const;
};

// The values of the open project; a missing row gives empty values.
TDocOptionValues LoadDocOptionValues(Tdm& module);

// The first value the row or the properties cannot take, as the message
// shown to the author; empty when every value can be stored.
QString CheckDocOptionValues(const TDocOptionValues& values);

// OK: checks, then writes the properties and the row. False (nothing
// written, the reason in message and the log) when a value cannot be stored.
bool StoreDocOptionValues(Tdm& module, const TDocOptionValues& values, QString* message = nullptr);

// A change of title layout makes the next PDF and document compiles lay out every page anew.
void ClearDocumentOptimiseFlags(Tdm& module);

}  // namespace zeruzi
