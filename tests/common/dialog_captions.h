// dialog_captions.h
//
// What a person reads on a dialog, for the tests that look at a real dialog
// built offscreen: the captions of its labels, buttons, check boxes, radio
// buttons, group boxes and tabs, page by page, and the texts that two
// controls of one page share. A page is a tab of a tab widget (or a page of
// a stacked widget); controls outside any of them are on the dialog's own
// page. Two controls that read alike on one page leave the user guessing
// which is which, so a shared caption is a fault of the texts. Controls the
// dialog keeps hidden, and previews (widgets with the property
// "captionPreview", which picture another window), are not read.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

class QWidget;

namespace zeruzi::test {

// "page: caption (objectA, objectB)" for each caption that more than one
// control of one page shows, compared without accelerator marks, trailing
// colons or case; empty when every caption is unique on its page. The tab
// captions of each tab widget count as one page of their own.
QStringList SharedCaptions(const QWidget& dialog);

// "page: caption (object) needs N px, has M" for each label, button, check box
// or radio button too narrow for its caption, as the dialog is laid out at its
// present size, every page of its tab and stacked widgets in turn (a longer
// word of another language clips where a control has a fixed width). Labels
// that wrap their text are not read.
QStringList ClippedCaptions(QWidget& dialog);

// Saves a picture of the dialog, and of each page of its tab and stacked
// widgets, into the folder named by the environment variable ZERUZI_SHOT_DIR,
// for a person to look at; does nothing when the variable is not set.
void SaveDialogShots(QWidget& dialog, const QString& name);

// "page: caption (object)" for each caption the dialog shows in English where
// the current UI language (language) has its own text for that English: a text
// the dialog did not take from the language's table.
QStringList EnglishLeft(const QWidget& dialog, const QString& language);
// Whether text is an English text that the language words otherwise.
bool IsEnglishLeft(const QString& text, const QString& language);
// Whether the language rightly writes this English text as it stands (a name,
// a borrowed word: a text its file keeps equal to the English).
bool IsKeptAsEnglish(const QString& text, const QString& language);

// Every caption a person reads under root, by where it stands: the object
// names from root down, an unnamed widget named by its class and its place
// among its like siblings ("pcTrEdit/tsTrPropEdit/QLabel#1"), a tab by its tab
// widget and index (".../pcTrEdit tab 0"). Two windows built alike give each
// caption the same place, so a caption of one language can be held against
// the other's. Every page of the tab and stacked widgets is read (each shown
// in turn, then the page shown before put back); hidden controls and previews
// are not.
std::map<QString, QString> CaptionsByPlace(QWidget& root);

// Loads the UI texts of a language (making the tables when there are none),
// for a dialog made next; "English" goes back.
void UseUILanguage(const QString& language);
// A picture's name in a language: the name itself in English, "name_french"…
QString ShotName(const QString& name, const QString& language);

}  // namespace zeruzi::test
