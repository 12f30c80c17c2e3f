// demo_documents.h
//
// The documents of the demo project, made from the text sources' markup:
// the demo's style sheet, its picture, and the paragraphs of a page (headings,
// lists, tables, links, expandable paragraphs, the picture) put into a
// document, for the project's pages and for their translations alike. A link
// gets its id from a link sink: a new row of the project's Links table for a
// page of the project, the id the original's link has for its translation.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

namespace rv {
class TCustomRVData;
class TRVStyle;
}  // namespace rv

namespace demo {

// The demo's style sheet: text styles 0 normal, 1 heading, 2 link, 3 bold;
// paragraph styles 0 normal, 1 heading; list styles 0 bullets, 1 numbers.
enum { kNormal = 0, kHeading = 1, kLink = 2, kBold = 3 };
enum { kParaNormal = 0, kParaHeading = 1 };

std::unique_ptr<rv::TRVStyle> DemoStyle();

// The link id for a link of type "T" (page), "P" (popup) or "X" (expandable
// paragraph) to a context string, with its bookmark.
using TLinkSink = std::function<int(const QString& type, const QString& to, const QString& bookmark)>;
// New rows of the project's Links table, from the page with that context string.
TLinkSink ProjectLinks(zdb::TADOConnection& db, const QString& fromContextString);

// The program's picture, shown on the welcome page.
QImage DemoPicture();
extern const QString kLogoFile;
// The bytes of the picture's file, as the folder holds it.
qint64 LogoFileSize(const QImage& picture);

// The paragraph lines of a page (the markup of pages.txt) added to d; the
// picture mark adds picture when one is given, links get their ids from links.
void AddParagraphs(rv::TCustomRVData& d, const QStringList& lines, const QImage* picture, const TLinkSink* links);
// A document as the page fields hold it: its stored form in the page container.
QByteArray StoredDocument(const QStringList& paragraphs, const QImage* picture, const TLinkSink* links);
// A variable's value: one paragraph of text in the editor's document format.
QByteArray ValueDocument(const QString& text);

}  // namespace demo
}  // namespace zeruzi
