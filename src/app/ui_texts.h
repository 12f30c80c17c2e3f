// ui_texts.h
//
// Every text the user sees is a key beginning "IDS_" looked up in the table of
// the current UI language, with the English table behind it. The tables are
// read from the UTF-16LE text resources compiled into the program (one per
// language: byte-order mark, "KEY=text" lines, "$THE_END"). Message boxes take
// keys for caption and text and put one argument in place of "%s"; they go
// through the modal seam. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace zeruzi {

// The languages a resource exists for, as "IDE"/Language names them.
QStringList UILanguageNames();

// Creates the two tables empty (the main window does this before the first
// load) and frees them again.
void CreateUITextTables();
void FreeUITextTables();

// Fills table from the resource of that language, then loads the English table
// behind it (or empties it when English is current). A language without a
// resource is logged and leaves the table as it was.
void LoadLanguage(const QString& name, QStringList& table);
void LoadEnglish();

// Reads the lines of one stored table: up to "$THE_END", the third empty line
// or the end of the data. A missing byte-order mark is logged and the data read
// as UTF-16LE all the same (as UTF-8 when it plainly is not UTF-16).
QStringList ReadUITextResource(const QByteArray& data, const QString& nameForLog = {});

// The text after the first "=" of the first line whose key matches without
// regard to case; empty when none does.
QString UITextValue(const QStringList& table, const QString& key);

// One text of a language's resource, read without touching the tables (the
// splash needs its word before the tables are loaded); "" when the language or
// the key is unknown.
QString UITextOfLanguage(const QString& language, const QString& key);

// A text a reader of a translated output meets (a search page's words, a
// button's hint): the text in the UI language the translation's language
// names ("French (Canada)" reads the French texts), else in the current UI
// language. An empty translation language gives the current UI language's.
QString ReaderUIText(const QString& translationLanguage, const QString& key);

// The texts a key has in every UI language (English first). A project keeps
// a language's or character set's name as the author's UI language wrote it,
// so a name must still be recognised under another UI language. Read once;
// safe from any thread.
QStringList UITextInEveryLanguage(const QString& key);

QString GetUIText(const QString& key);
QString GetUITextOrDefault(const QString& key, const QString& def);
QString LoadStrWV(const QString& key, const QString& argument);
// The key of a message that counts something, for that count: a count of one
// takes the key's "_ONE" text (its noun in the singular) when the languages
// have it, every other count the key itself.
QString CountedKey(const QString& key, qint64 count);

// A caption as a window title or a prompt shows it: a menu's or button's text
// without its accelerator mark ("&Compile" gives "Compile"; "&&" stays "&").
QString WithoutAcceleratorMark(const QString& caption);
// A text as the label of a field: ended by one colon, whether or not the
// language's text already has one (":" or the full-width colon U+FF1A).
QString AsFieldLabel(const QString& text);

// Places where part begins in text; occurrences may overlap ("aaaa", "aa" is 3).
int CountSubstring(const QString& text, const QString& part);

// Caption, text and argument that begin "IDS_" are looked up; a non-empty
// argument replaces every "%s" of caption and text. Returns the button pressed
// (1, 2, 6, 7) or 0 when the box was not shown.
int TranslatedMessageBox(const QString& caption, const QString& text, const QString& argument, int flags,
                         QWidget* owner = nullptr);
// As TranslatedMessageBox; when the text key gives an empty text, the default
// text is shown instead.
int TranslatedMessageBoxWithDefault(const QString& caption, const QString& textKey, const QString& defaultText,
                                    const QString& argument, int flags, QWidget* owner = nullptr);

}  // namespace zeruzi
