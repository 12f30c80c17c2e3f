// tr_link_text.h
//
// The rules of the link-text prompt of the translated page editors: the
// remembered "Convert Unicode to Ansi" choice and what the conversion leaves
// of a translation (each character the 8-bit code page lacks becomes "?").
#pragma once

#include <QString>

namespace zeruzi {

// "Preferences"/TranslateLinkConvertToAnsi of the program settings file.
bool ReadTranslateLinkConvertToAnsi();
void WriteTranslateLinkConvertToAnsi(bool convert);

// The translation as the 8-bit code page codePage holds it, read back.
QString TrLinkTextAsAnsi(const QString& text, int codePage);

}  // namespace zeruzi
