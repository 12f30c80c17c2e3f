// tr_xml_documents.h
//
// The translation XML files whose values are whole documents: the translated
// documentation parts (with the web site's top section), the translated
// variable replacements, and one file per translated topic or popup. Each is
// a tree whose root is "topic" and whose children each hold one document in
// the rich-text XML form. Files come from outside: every document of a file
// is read and checked before any row is written, so a file that fails half
// way changes nothing; a page file's two regions are both read before either
// is stored. A file without the root "topic" is refused.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "translation/exchange/tr_xml_lists.h"

namespace zeruzi {

class Tdm;

enum class TTrXmlPageKind { Topic, Popup };

// What reading a rich-text XML file did.
enum class TTrXmlDocResult { Imported, Missing, NotOurXml, Failed };

// Documentation: header, footer, frontcover, foreword, appendix, backcover,
// and websitetopsection when scope.website.
bool ExportTrDocToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);
// Only the parts present are replaced; statuses are not changed.
TTrXmlDocResult ImportTrDocFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);

// Variables: "variable<ID>" per row of the revision (every row without one).
bool ExportTrVariablesToXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);
// A red variable that is taken turns amber; the counters are recounted.
TTrXmlDocResult ImportTrVariablesFromXml(Tdm& dm, const TTrXmlScope& scope, const QString& fileName, QString* error = nullptr);

// The page file's name: "[Topic] <context>.xml" or "[Popup] <context>.xml"
// with the captions of the interface language; "" when the context string
// cannot name a file.
QString TrPageFileName(TTrXmlPageKind kind, const QString& contextString);

// One line of the import log: the text and whether it reports a failure.
struct TTrXmlLogLine {
  QString text;
  bool failed = false;
};

// Writes the page files of the language into folder: every popup, then every
// topic and heading in the navigation order, of the revision (all without
// one), pages of referenced projects left out; a kind not wanted gets no
// files. progress gets each page's title and returns true to cancel. The
// bare names written, in order.
struct TTrXmlPagesWritten {
  QStringList files;
  bool cancelled = false;
  QString error;
};
struct TTrXmlPageKinds {
  bool popups = true, topics = true;
};
TTrXmlPagesWritten ExportTrPageFiles(Tdm& dm, const TTrXmlScope& scope, const QString& folder,
                                     const std::function<bool(const QString&)>& progress = {},
                                     TTrXmlPageKinds kinds = {});

// Reads every page file of folder named after a page of the language: the
// documents are stored, a red page turns amber, and the section's counters
// are recounted. A file without "topic" or without "helptextscroll" leaves
// its row alone; a topic file without "helptextnonscroll" still takes its
// body. Lines for the import log are appended to log.
int ImportTrPageFiles(Tdm& dm, const TTrXmlScope& scope, const QString& folder, QList<TTrXmlLogLine>& log,
                      const std::function<bool(const QString&)>& progress = {});

}  // namespace zeruzi
