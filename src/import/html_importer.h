// html_importer.h
//
// The HTML importer: turns the text of one HTML file into a rich-text
// document of the model (paragraphs with their alignment, text styles,
// hyperlinks, named anchors, bullet and numbered lists, tables with merged
// cells and background pictures, pictures and horizontal lines) and reports
// the document's title and its background picture. The style classes of the
// page's own style sheet are applied first (ApplyHtmlStyleClasses).
// It walks the tags once, front to back, without building a tree: every tag
// acts when it is read and an end tag that matches nothing open acts on what
// is open. HTML comes from outside, so the importer is bounded: nested tables
// beyond MaxTableDepth are read as text of the enclosing cell, spans are
// capped, and nothing in the text can make it stop, loop or crash.
//
// DecodeHtmlBytes turns the bytes of a file into text by their charset: a
// byte-order mark, else a meta charset declaration, else the fallback code
// page the caller takes from the settings.
#pragma once

#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvtypes.h"

#include <QByteArray>
#include <QList>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi::rv {
class TCustomRichView;
}

namespace zeruzi {

// The text of an HTML file. fallbackCodePage is a Windows code page number
// (0: the program's 8-bit code page).
QString DecodeHtmlBytes(const QByteArray& bytes, int fallbackCodePage);
// The charset a file declares by its byte-order mark or its meta element
// ("" when it declares none); lower case.
QByteArray DeclaredHtmlCharset(const QByteArray& bytes);
// The Windows code page of a charset name ("windows-1251", "shift_jis",
// "gb2312"); 65001 for UTF-8, 0 when unknown.
int CodePageOfCharsetName(const QByteArray& name);

// The Windows language identifier of a language tag ("fr", "fr-CA", "zh-Hant",
// "de_DE"); 0 for an unknown language.
int LanguageTagLcid(const QString& languageTag);

// What a file tells of its language, as a Windows language identifier: the
// lang (or xml:lang) of its html element or a Content-Language meta element,
// else the language of the charset it declares when only one language uses
// that charset (windows-1251 Russian, shift_jis Japanese, gb2312 Simplified
// Chinese; not windows-1250, windows-1252 or UTF-8); 0 when it tells nothing.
int HtmlFileLanguage(const QByteArray& bytes);
// The language of a set of files: the one most of them tell (the earliest
// told on a tie); 0 when none tells one.
int HtmlFilesLanguage(const QList<QByteArray>& files);

// "&amp;", "&#233;", "&#xE9;" and the named references of HTML 4 give their
// characters; an "&" that starts no known reference stays as written.
QString DecodeHtmlEntities(QStringView text);

class TRvHtmlImporter {
 public:
  QString DefaultFontName = QStringLiteral("Verdana");
  int DefaultFontSize = 10;
  QString DefaultCFontName = QStringLiteral("Courier New");
  int DefaultCFontSize = 10;
  rv::TColor DefaultColor = rv::clBlack;
  rv::TColor DefaultBGColor = rv::clWhite;
  rv::TColor DefaultLinkCol = rv::clBlue;
  quint8 DefaultLinkStyle = 4;  // underline
  bool ClearDocument = true;
  // Hyperlink targets and picture sources without ":" are put behind it.
  QString BasePath;
  int MaxTableDepth = 16;

  // Reads the expandable paragraphs this program's own pages write (a link
  // to "#ExpParaN" that shows and hides the division "ExpParaN") as the
  // editor's: the division between a begin and an end marker whose caption
  // is N, the link's state picture left out. The caller gives the link and
  // the markers the number of the Links row it makes.
  bool OwnExpandableParagraphs = false;
  // Of the last document loaded: each such division's N and whether it
  // starts hidden.
  QHash<int, bool> ExpandableStartsHidden;

  // The title of the last document loaded ("" when it had none).
  QString Title;
  // The picture the body of the last document tiles behind its text, as the
  // file it was read from ("" when it has none or it could not be read).
  QString BackgroundPicture;
  // The pictures of the last document that could not be read, as the files
  // they were looked for at (or the sources as written): each is shown by
  // the red "?!" replacement of its size, so the page keeps its place.
  QStringList MissingPictures;

  // Adds the document in html to view's document and style sheet (emptied
  // first when ClearDocument is set). The caller formats the view.
  void LoadHtml(const QString& html, rv::TCustomRichView& view);
};

}  // namespace zeruzi
