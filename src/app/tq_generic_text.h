// tq_generic_text.h
//
// Small text operations that must behave the same everywhere: replacing with
// whole-word and case options, counting and finding characters, context-string
// words from titles, key classes, marker captions and thousand separators.
// Texts are QString throughout; where the operation was defined on 8-bit text
// the characters are compared as they stand. CountSubstring lives with the UI
// texts (ui_texts.h), which use it first.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QFont>
#include <QString>

namespace zeruzi {

// Flags of ReplaceTextEx.
constexpr int rfWholeWord = 1;
constexpr int rfMatchCase = 2;
constexpr int rfReplaceAll = 4;

// Replaces find by replacement in text; rfWholeWord replaces only between
// delimiters (the start and the end of the text count as delimiters),
// rfMatchCase compares exactly (else without regard to case), rfReplaceAll
// replaces every occurrence (else the first only).
void ReplaceTextEx(QString& text, const QString& find, const QString& replacement, int flags);
// The 30 characters that end a word for ReplaceTextEx. Tabs and line breaks are not among them.
bool IsReplaceDelimiter(QChar c);

QString RemoveChar(const QString& text, QChar c);
int CountChar(const QString& text, QChar c);
QString ReplaceCharByString(const QString& text, QChar c, const QString& replacement);
QString ReplaceCharByStringW(const QString& text, QChar c, const QString& replacement);
QString ReplaceCharAll(const QString& text, QChar c, QChar newChar);
QString ReplaceWideChar(const QString& text, char16_t code, char16_t newCode);
// Every "&" + name, then every remaining bare name, becomes c ("Aacute;" and "Á").
QString ReplaceEntityName(const QString& text, const QString& name, QChar c);
// The last character as a text; "" for "".
QString LastCharOf(const QString& text);
// 1-based position of the last occurrence; 0 when absent.
int LastCharPos(const QString& text, QChar c);
int LastPos(const QString& part, const QString& text);

// "my first page" gives "myFirstPage", "2nd: the (end)" gives "2ndTheEnd".
QString TitleToCamelCase(const QString& title);
// Every character a digit or between "A" and "z" in code; true for "".
bool IsAlphaNumeric(const QString& text);
// Backspace, Delete, the digits and the codes 65 to 220 (virtual-key numbers).
bool IsTextEditKey(int virtualKey);
// True for the begin word of an expandable paragraph: the IDS_BEGIN text of the
// current language or of any shipped language, or "BEGIN", "DEBUT", "ZACZNIJ",
// "KEZDET"; case matters.
bool IsBeginMarkerCaption(const QString& caption);
// Width in pixels of text in the given font (the application font by default);
// 0 on any error.
int TQGetLabelWidth(const QString& text, const QFont& font = QFont());

// "1234567" gives "1,234,567" for 4 to 12 digits; other lengths unchanged. A
// leading minus sign is set apart before grouping.
QString AddThousandSeparators(const QString& digits);

// Unicode text for the body of an RTF file the program writes (reports):
// "\", "{" and "}" escaped, a tab as \tab, a line break as \line, ASCII as it
// stands and every other character as \uN? (N the signed 16-bit code).
QByteArray RtfUnicodeText(const QString& text);

}  // namespace zeruzi
