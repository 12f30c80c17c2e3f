// symbol_fonts.h
//
// The two symbol faces of Windows documents, Symbol and Wingdings, keep their
// pictures at the places of ordinary 8-bit characters ("Symbol" 0xB7 is a
// bullet, "Wingdings" 0xFC a check mark). Neither face is found on most
// systems, so their text is shown, printed and written as the Unicode
// characters it stands for. One table per face serves the editor, the print
// preview, the PDF drawing and the HTML writers alike.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace zeruzi {

// True for "Symbol" and "Wingdings" (any case).
bool IsSymbolFontFace(const QString& face);

// The Unicode character a byte of the Symbol face draws; 0 for the bytes
// without a picture (below 32, 127 to 159, 255).
char16_t SymbolToUnicode(uint8_t code);

// How HTML writes a byte of the Symbol face: an entity name ("forall", "#977")
// or the character itself; "" for nothing.
const char* SymbolToHtml(uint8_t code);

// The Unicode character a byte of the Wingdings face draws; bytes without a
// near equivalent give the bullet U+2022.
char16_t WingdingsToUnicode(uint8_t code);

// A byte of a symbol face as the character it draws; any other face reads
// the byte as Windows-1252.
QChar SymbolCharToUnicode(const QString& face, uint8_t code);

// Text in a symbol face as the characters it draws, one for one, so that
// positions in the text stay the same. Bytes are taken as Latin-1 code points
// or as U+F000 plus the byte (the private-use form of symbol fonts); other
// characters, and the text of any other face, stay as they are.
QString SymbolFontTextToUnicode(const QString& face, const QString& text);

// The families that draw text of face: for a symbol face the installed faces
// that have the characters it stands for (a face found in its place under the
// same name would map its bytes to letters), for any other face the face itself.
// Drawn with SymbolFontTextToUnicode's text, it looks as the editor shows it.
QStringList SymbolFontDrawingFamilies(const QString& face);

}  // namespace zeruzi
