// code_page_references.h
//
// Text for files that are read as HTML (pages, help-book contents, the Pocket
// PC file) in an 8-bit code page: what the code page has is written in it,
// every other character as a numeric character reference, so nothing the
// author typed turns into "?". Kept apart from text_encoding.h so that output
// code can use it beside the program's settings header.
#pragma once

#include <QByteArray>
#include <QStringView>

namespace zeruzi {

// Code pages of the HTML forms beside the 8-bit ones: UTF-8, and plain ASCII
// for a page that names no character set.
inline constexpr int kUtf8CodePage = 65001;
inline constexpr int kAsciiCodePage = 20127;

// "&#n;" with the code point n.
QByteArray NumericCharacterReference(char32_t c);
// The text in the code page, with a numeric character reference for each
// character the code page lacks (never "?"). No HTML escaping.
QByteArray UnicodeToCodePageOrReferences(int codePage, QStringView text);

}  // namespace zeruzi
