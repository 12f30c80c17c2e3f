// htmlcodes.h
//
// Unicode titles and keywords turned into 8-bit text for contents and index
// files and web pages: the HTML form of a Unicode run (character references
// for everything outside ASCII), and the fixed tables of three languages whose
// files are written in their own Windows code page whatever the system's is.
#pragma once

#include <QByteArray>
#include <QString>

namespace zeruzi {

// The text as the page HTML writer writes a Unicode run: "&", "<", ">" escaped,
// U+00A0 and the second of two blanks as "&nbsp;", every other character from
// U+0080 on as "&#" + decimal code + ";". Logs its name.
QByteArray GetHtmlCodesForWideString(const QString& text);

// Cyrillic through the 1251 table except Ы, Э, ы, э (and Ё, ё, which the
// Bulgarian table lacks); everything else through otherCodePage, or the
// system code page when it is 0 (the same for the two below).
QByteArray WideToAnsiBulgarian(const QString& text);
QByteArray WideToAnsiBulgarian(const QString& text, int otherCodePage);
// Cyrillic А to я, Ё and ё through the 1251 table.
QByteArray WideToAnsiRussian(const QString& text);
QByteArray WideToAnsiRussian(const QString& text, int otherCodePage);
// The Polish letters and É, é through the 1250 table.
QByteArray WideToAnsiPolish(const QString& text);
QByteArray WideToAnsiPolish(const QString& text, int otherCodePage);

}  // namespace zeruzi
