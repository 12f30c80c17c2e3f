// demo_translation.h
//
// The translation the demo project comes with: a language added to the demo
// through the program's own language routines, then translated as a person
// does it on the Translations tab, from a text source beside pages.txt
// (pages-<code>.txt): each named page loaded into the translation editors,
// its title typed, its text replaced and saved, its status set with the
// buttons' routine; strings, index keywords and variables through their
// lists, the help title through the general texts. Pages the source leaves
// out stay red, as a new language has them. Counters follow each status
// change and every section is recounted at the end.
#pragma once

#include <QImage>
#include <QString>

namespace zeruzi::demo {

struct TDemoTranslation {
  QString language;   // "French"
  QString lid;        // "0x040c"
  QString source;     // the text source of the translation
};

// Adds and translates the language in the closed project database; the
// language's database and folder are made below the project's folder
// ("Translations/<language>/"). The settings of the run (program settings
// file, projects folder) are a private folder of its own. Throws with the
// reason when anything fails.
void AddDemoTranslation(const QString& projectDatabase, const TDemoTranslation& translation, const QImage& picture);

}  // namespace zeruzi::demo
