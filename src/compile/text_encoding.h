// text_encoding.h
//
// Small, stateless text routines the topic writers share: escaping for HTML,
// character references, conversions between document text and 8-bit code
// pages or UTF-8, the charset and code-page description tables, colour and
// size forms for HTML and CSS, the attribute forms of the XHTML variant, font
// markup without CSS, numbering text, and the escaping of text for RTF.
//
// Document text is a QString; "raw Unicode" byte strings (UTF-16LE) exist only
// at the boundary of CopyItemTextChars and friends. 8-bit and UTF-8 results are
// QByteArray, ready to be written to a file.
#pragma once

#include "compile/code_page_references.h"
#include "compile/css_generic_family.h"
#include "platform/richview/rvexport.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/symbol_fonts.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace zeruzi {

using rv::TColor;
using rv::TRVSaveOptions;

// ------------------------------------------------------------ item text
// Item options flag of a Unicode item.
inline constexpr int rvioUnicode = 8;
// Thrown for a raw Unicode text of odd byte length.
QByteArray CopyItemTextChars(const QByteArray& text, int from, int count, int itemOptions);
int GetItemTextLength(const QByteArray& text, int itemOptions);
QString RawUnicodeToWide(const QByteArray& raw);
QByteArray WideToRawUnicode(QStringView text);

// ------------------------------------------------------------ code pages
// Characters that do not convert become "?"; an unusable code page falls back to
// code page 0 (the program's 8-bit code page).
QString AnsiToRawUnicode(int codePage, const QByteArray& text);
QByteArray RawUnicodeToAnsi(int codePage, QStringView text);
QByteArray AnsiToUtf8InCodePage(int codePage, const QByteArray& text);
// Exact, case-sensitive match against the sixteen descriptions ("1252 ANSI - Latin I" …).
bool GetCodePageFromDescription(const QString& description, int& codePage);
// The description the lookup above reads as codePage; empty for a code page it has none for.
QString CodePageToDescription(int codePage);
// Empty for a charset without an HTML name.
QByteArray CharsetToHtmlCharsetName(int charset);
// The same names by code page (and "UTF-8" for 65001); empty for the others.
QByteArray CodePageToHtmlCharsetName(int codePage);
int CharsetToLanguageId(int charset);

// ------------------------------------------------------------ HTML text
QByteArray MakeHtmlText(const QByteArray& text, bool asCode);
// ASCII escaped, every other code unit as "&#n;" (8-bit result).
QByteArray RawUnicodeToHtmlEntities(QStringView text, bool asCode);
// The same escaping with the other characters UTF-8 encoded.
QByteArray RawUnicodeToHtml(QStringView text, bool asCode);
// The text escaped as MakeHtmlText escapes it, in the code page with character
// references for what it lacks, or as UTF-8 for kUtf8CodePage.
QByteArray UnicodeToHtmlInCodePage(int codePage, QStringView text, bool asCode);
// Symbol-font text as HTML entities. The characters "&", "<" and ">" are
// escaped: the font draws them as themselves.
QByteArray SymbolTextToHtml(const QByteArray& text);
QByteArray RawUnicodeSymbolTextToHtml(QStringView text);

// "title=" + the hint in double quotes (HTML; quotes become apostrophes and
// "&", "<", ">" are escaped so the hint stays text) or the RTF hint argument.
// Empty for an empty hint. The text is returned as a QString; the caller
// encodes it.
QString MakeHintAttribute(rv::TRVSaveFormat format, const QString& hint);
QByteArray MakeHtmlPath(const QString& path, TRVSaveOptions options, int codePage);
QByteArray XhtmlSlash(TRVSaveOptions options);
QByteArray XhtmlBoolAttr(const QByteArray& name, TRVSaveOptions options);
QByteArray HtmlIntValue(int value, TRVSaveOptions options);
QByteArray HtmlStrValue(const QByteArray& value, TRVSaveOptions options);
// Text placed inside a double-quoted attribute that the writer itself quotes.
QString EscapeHtmlAttribute(const QString& value);
// A font name as CSS quotes it: characters that could end the quotes, the
// declaration, the rule or the style element are dropped.
QString CssFontName(const QString& name);
QByteArray ColorToHtmlRgb(TColor color, bool quotes);
QByteArray ColorToCssBackground(TColor color);
void AddTextWithSeparator(QByteArray& text, const QByteArray& addition, const QByteArray& separator);
void AddTextWithSpace(QByteArray& text, const QByteArray& addition);

// ------------------------------------------------------------ font markup
int FontSizeToHtmlSize(int size);
int GetSubSuperScriptSize(int size);
QByteArray HtmlOpenFontTag(const rv::TFontInfo& style, const rv::TFontInfo& normal, bool relative,
                           TRVSaveOptions options);
QByteArray HtmlCloseFontTag(const rv::TFontInfo& style, const rv::TFontInfo& normal, bool relative);
QByteArray HtmlOpenMarkerFontTag(const rv::TRVMarkerFont& font, const rv::TFontInfo& normal, bool useFontName,
                                 TRVSaveOptions options);
QByteArray HtmlCloseMarkerFontTag(const rv::TRVMarkerFont& font, const rv::TFontInfo& normal, bool useFontName);
QByteArray MarkerFontToCss(const rv::TRVMarkerFont& font, bool useFontName);

// ------------------------------------------------------------ numbering
QString IntToRoman(int number);
QString IntToAlpha(int number);

// ------------------------------------------------------------ other helpers
void ReplaceTextRepeatedly(QString& text, const QString& oldText, const QString& newText);
void ReplaceTextAll(QString& text, const QString& oldText, const QString& newText);
int HexDigitValue(QChar c);
QString DecodePercentEscapes(const QString& text, bool decodeLineBreaks);

// ------------------------------------------------------------ RTF forms
void ReplaceCharsInSet(QByteArray& text, char replacement, const QByteArray& charSet);
void InsertCharBefore(QByteArray& text, char c, const QByteArray& charSet);
void EscapeRtfNonAscii(QByteArray& text, bool specialChars);
QByteArray MakeRtfText(const QByteArray& text, bool asCode, bool specialChars);
QByteArray MakeRtfFieldText(const QByteArray& text);
QByteArray MakeRtfSafeText(const QByteArray& text);
QByteArray MakeRtfBookmarkName(const QByteArray& text);

}  // namespace zeruzi
