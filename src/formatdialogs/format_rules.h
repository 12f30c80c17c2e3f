// format_rules.h
//
// The rules of the formatting dialogs that need no window: the English texts
// of the dialog language's message table, the corrections the font and
// paragraph dialogs make while the user types, the equal-sides rule of the
// four-sides prompt, and the width codes of a new table. The dialogs call
// these so what they show and what they apply follow one definition.
#pragma once

#include <QColor>
#include <QString>
#include <QVector>

#include <optional>

namespace zeruzi::fmt {

// The text of a message number in the dialog language: the language's own
// text when it has one, else the English text (every language holds English
// until it is translated); an unknown number gives "".
QString RVMessage(int number);
// The dialog language's own texts are the lines "IDS_RV_<number>=text" of the
// UI language's text table; this reads them (an empty table leaves English).
// "\n" in such a text stands for a line break, which a line cannot hold.
// Every dialog reads them again as it is made, so a change of the UI
// language shows in the next dialog.
void LoadDialogMessages(const QStringList& uiTable);
// The 40 named colours of the colour boxes, in palette order: the message
// number of each name (247 to 286) and the colour.
struct TPaletteColor {
  int Message;
  QRgb Color;
};
const QVector<TPaletteColor>& Palette();

// " " + text + " ", the form group boxes and tabs take.
QString RVGroupCaption(int number);

// ---------------------------------------------------------------- font dialog

// The size text the sample and OK use: below 1 becomes "1", above 100
// becomes "100"; a text that is not a number and an empty text stay as they are.
QString CorrectFontSizeText(const QString& text);
// The size a size text applies: its whole number, 10 when it is not one.
int FontSizeFromText(const QString& text);
// The scripts (character sets) a font offers, from the writing systems it
// covers, in the order of the script list: "(Default)" (DEFAULT_CHARSET 1)
// first, then each script once. A Latin font offers Western, Central
// European, Turkish and Baltic.
struct TScriptEntry {
  QString Name;
  int Charset;
};
QVector<TScriptEntry> FontScripts(const QList<int>& writingSystems);
// The scripts of a font family; for a family the machine lacks, those of the
// family the font system draws it in.
QVector<TScriptEntry> FontScripts(const QString& family);

// The largest character spacing: 100 when expanded, 20 when condensed.
int MaxCharSpacing(bool condensed);

// ---------------------------------------------------------------- paragraph dialog

// With Hanging checked, a left indent that would put the first line left of
// the editor's left margin is raised: left := leftMin + firstLine when
// left - firstLine < leftMin. leftMin is minus the editor's left margin.
int HangingLeftIndent(int left, int firstLine, int leftMin);
// Line spacing from the list entry (0 single, 1 one and a half, 2 double,
// 3 multiple) and the "at" value; nothing for multiple without a value.
std::optional<int> LineSpacingPercent(int entry, std::optional<double> at);
// The list entry a percentage shows.
int LineSpacingEntry(int percent);

// ---------------------------------------------------------------- four sides

// The value all four sides take when "Equal values" is checked: their sum
// divided by four, truncated toward zero.
int EqualSidesValue(int left, int top, int right, int bottom);

// ---------------------------------------------------------------- tables

// The table width code: 0 autosize, positive pixels, negative percent of the
// available width (-100 the whole width).
enum class TTableWidthChoice { Autosize, FitWindow, Custom };
struct TTableWidth {
  TTableWidthChoice Choice = TTableWidthChoice::Autosize;
  int Value = 100;       // of the custom choice
  bool Percent = true;   // of the custom choice
};
int TableWidthCode(const TTableWidth& width);
TTableWidth TableWidthFromCode(int code);

// ---------------------------------------------------------------- print preview

// What the preview's zoom box asks for. Its text is trimmed; the two named
// entries zoom to the page width or the full page; otherwise one trailing
// "%" is dropped and a whole number from 10 to 500 is the zoom, anything
// else (0 when not a number) is out of range.
struct TZoomRequest {
  enum TKind { PageWidth, FullPage, Zoom, OutOfRange };
  TKind Kind = OutOfRange;
  int Percent = 0;
};
TZoomRequest ParseZoomText(const QString& text, const QString& pageWidthText, const QString& fullPageText);
// The page the page box shows: its number held between 1 and pageCount, the
// current page when the text is not a number.
int PageFromText(const QString& text, int current, int pageCount);

}  // namespace zeruzi::fmt
