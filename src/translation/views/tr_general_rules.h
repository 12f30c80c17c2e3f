// tr_general_rules.h
//
// The language-wide settings of a translation: which way it is written, the
// default direction of its HTML pages, whether the open project is a
// translator's package (which hides the author's settings), and the repair of
// citation and header texts stored with stand-in characters for line breaks.
#pragma once

#include <QString>

namespace zeruzi {

class Tdm;

// Right to left on loading a language: translation project property 20 when
// it says "Yes" or "No", else the language row's RightToLeft column.
bool TrRightToLeftOnLoad(Tdm& dm);
// Property 21: the translated HTML pages default to right to left.
bool TrHtmlRightToLeft(Tdm& dm);
// A translator's package holds the translation tables in the project database
// itself; an author's project keeps them in each language's own database.
bool TrIsTranslatorPackage(Tdm& dm);
// A text holding U+266A loses every U+266A and has every U+25D9 turned into a
// line break; any other text comes back unchanged.
QString TrRepairedText(const QString& text);

}  // namespace zeruzi
