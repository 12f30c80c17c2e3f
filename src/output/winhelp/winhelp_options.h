// winhelp_options.h
//
// The WinHelp project options as the options dialog edits them: the project
// properties of the help file (title, default topic, language, character
// sets, dialog font, search, compression, copyright, icon, map files), the
// project texts of the project-file sections and contents lists, and the
// WinHelp columns of the Windows table. Loading gives an empty language and
// character set their defaults in the project at once; storing writes the
// properties and texts in one transaction. Window rows change at once.
#pragma once

#include <QString>
#include <QMap>
#include <QStringList>

#include "output/winhelp/winhelp_compiler.h"

namespace zeruzi {

class Tdm;

struct TWinHelpOptions {
  QString helpTitle, defaultTopic, language, charset, fontName, fontSize, dialogCharset, copyright, icon;
  QString precede, constantPrefix;
  bool fts = false, compress = false, dbcs = false, bas = false, hh = false;
  // The project texts by column: VbAppend, HpjCitation, HpjOptions, HpjConfig,
  // HpjFiles, HpjMap, HpjAlias, HpjOther, HpjWindows, HlpCntLinkFiles,
  // HlpCntIndexFiles, HlpCntTabs; lines separated by "\n".
  QMap<QString, QString> texts;
  bool citationModified = false;
};

// The project text columns in the order they are loaded and stored.
const QStringList& WinHelpTextColumns();

// A stored text as a box shows it: older texts carry line breaks as U+25D9
// with U+266A; "?" shows as empty.
QString WinHelpTextForBox(const QByteArray& stored);
// A box's text as stored: UTF-16LE with the byte-order mark, CR LF between lines.
QByteArray WinHelpTextToStore(const QString& text);

TWinHelpOptions LoadWinHelpOptions(Tdm& dm);
bool StoreWinHelpOptions(Tdm& dm, const TWinHelpOptions& options, QString* error = nullptr);

// Window rows by name (names compare exactly).
QStringList WinHelpWindowNames(Tdm& dm);
bool LoadWinHelpWindow(Tdm& dm, const QString& name, TWinHelpWindow& window);
// Writes the row; for "Main" also the editors' colours (items 28, 29) and the
// browse buttons flag (item 30).
bool SaveWinHelpWindow(Tdm& dm, const QString& name, const TWinHelpWindow& window);

}  // namespace zeruzi
