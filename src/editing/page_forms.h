// page_forms.h
//
// A page written to files of its own, outside any compile, and read back:
// the page XML (root "topic" with the project's name, the non-scrolling
// region in "helptextnonscroll" and the body in "helptextscroll", each in the
// rich-text XML form), the page template pair (the body in name.tqt, a
// non-empty non-scrolling region in nameNonscroll.tqt), and the settings of
// the four Save As kinds. Documents pass through a scratch editor on their
// way, so the styles no item uses are left out and the page itself is never
// changed by a save.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

namespace rv {
class TCustomRichView;
class TCustomRichViewEdit;
class TRVStyle;
class TXMLTag;
}

// One document into an element of a page XML, through a scratch copy (the
// styles no item uses are left out).
void WritePageDocumentToTag(rv::TCustomRichView& view, rv::TXMLTag* tag);
// One document out of such an element into editor (formatted, unused styles
// dropped). False, with error, when the content is bad.
bool ReadPageDocumentFromTag(rv::TXMLTag* tag, rv::TCustomRichView& editor, QString* error = nullptr);
// List bullets that came back as the UTF-8 bytes of a middle dot, a section
// sign or a u with diaeresis become that character again.
void RepairBullets(rv::TRVStyle& style);

// The page XML of the editors; nonscroll may be null (a popup: the element
// stays empty).
QByteArray PageToXml(rv::TCustomRichView* nonscroll, rv::TCustomRichView& scroll, const QString& projectName);

// Where a text stops being well-formed XML (lines and columns from 1).
struct TXmlFault {
  qint64 Line = 0;
  qint64 Column = 0;
  QString Message;
};
// True when xml is one well-formed document; otherwise fault tells where and why.
bool XmlIsWellFormed(const QByteArray& xml, TXmlFault* fault = nullptr);

enum class TPageXmlResult { Loaded, NotOurXml, Refused, BadContent, Malformed };
// Reads a page XML into the editors. Nothing changes unless the whole file
// reads: a DTD or an entity declaration is refused, the root must be "topic"
// (any letter case) and hold "helptextscroll", and the text must be
// well-formed to its end (a fault after the body's start would otherwise give
// a page cut short); without "helptextnonscroll" the non-scrolling region
// stays as it is. Each region is replaced as one editing step of its editor:
// Undo gives back the page as it was. error tells what was wrong, fault where
// a Malformed text goes wrong.
TPageXmlResult LoadPageXml(const QByteArray& xml, rv::TCustomRichViewEdit& nonscroll, rv::TCustomRichViewEdit& scroll,
                           QString* error = nullptr, TXmlFault* fault = nullptr);

// The second file of a template pair: "Page.tqt" -> "PageNonscroll.tqt".
QString NonscrollTemplateName(const QString& bodyFile);

// The Save As kinds: "HTML", "RTF", "TQT", "RVF".
struct TSaveAsKind {
  QString Kind;
  QString FilterKey;       // UI text of the filter, empty for a fixed filter
  QString Filter;          // the fixed or English filter
  QString Extension;       // added to a name without "." ("" for RVF)
  QString LastUsedKey;     // key in section "LastUsed" of the program settings
};
const TSaveAsKind* SaveAsKind(const QString& kind);
// A chosen name without "." gets the kind's extension.
QString WithSaveAsExtension(const TSaveAsKind& kind, const QString& fileName);

}  // namespace zeruzi
