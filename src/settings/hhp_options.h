// hhp_options.h
//
// The HTML Help options of a project without a window: which controls of the
// options dialog hold which project items, the defaults a loading writes into
// the project store at once, the eight text sections kept in the Project row,
// the merge preferences of the per-project settings file, and OK's storing in
// one transaction. The text sections are stored in one form only, UTF-16LE
// with a byte-order mark, which the compile outputs read back; older 8-bit
// sections still read. The dialog itself is tq_hhp.h; the window definitions
// are hhp_windows.h.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace zeruzi {

class Tdm;

// A check box stored as "Y"/"N" in a project item; checked only for "Y".
struct THhpFlagBox {
  const char* control;
  int property;
  bool defaultOn;  // an unset item ("" or " ") is written as "Y" when loading
};
extern const THhpFlagBox kHhpFlagBoxes[];
extern const int kHhpFlagBoxCount;

// A text field or pick list holding a project item's text.
struct THhpTextControl {
  const char* control;
  int property;
};
extern const THhpTextControl kHhpTextControls[];
extern const int kHhpTextControlCount;

// The eight text sections: Project column and editor.
struct THhpSection {
  const char* column;
  const char* editor;
};
extern const THhpSection kHhpSections[8];

inline constexpr const char* kMergeSection = "HtmlHelp Merge Preferences";
inline constexpr const char* kDefaultThemeName = "Long Arrow Pale Blue";

struct THhpOptionValues {
  QMap<int, bool> Flags;      // kHhpFlagBoxes by property
  QMap<int, QString> Texts;   // kHhpTextControls by property; 7 as shown, with ".chm"
  QString ContentsBackColor;  // item 86: "" means the default colour, else a decimal colour number
  QString ContentsForeColor;  // item 87
  QString BrowseLeft, BrowseRight;  // items 54, 55 (written at once by their pickers)
  QString PopupStyle;               // item 53 (written at once by its buttons)
  QMap<QString, QString> Sections;  // by Project column
  bool Master = false, AddSlaveSupport = false;
  QString InternalFileName;
};

// Fills the values from the project and writes the load defaults into the
// project store at once (items 53, 54, 55, 65, 66, 70, 84 and the blank
// 81, 86, 87), as an opening of the dialog does whether or not OK follows.
THhpOptionValues LoadHhpOptions(Tdm& dm);
// OK: the items, the text sections in one transaction on the Project row, then
// item 4 and the merge preferences. False (transaction rolled back, error in
// *error) on a failure; items written before the failure keep their values.
bool StoreHhpOptions(Tdm& dm, const THhpOptionValues& values, QString* error = nullptr);

// Item 7 as OK stores it: without a final ".chm" (any case) when longer than 4.
QString CompiledNameToStore(const QString& shown);
// The one stored form of a text section, and its reading (by byte-order mark;
// without one, 8-bit text in the system code page).
QByteArray EncodeHhpText(const QString& text);
QString DecodeHhpText(const QByteArray& bytes);
// What an editor shows of a stored section: the code-page-437 glyphs of CR LF
// turned back into line breaks, and "?" or a leaked strings pattern emptied.
QString SectionTextForEditor(const QString& stored);

// The popup style word for a stored item 53 ("Html" for anything unknown,
// compared with case).
QString PopupStyleOf(const QString& stored);
void SetPopupStyle(Tdm& dm, const QString& style);

// The keys of the language list (135) and of the character-set list (21).
QStringList HhpLanguageKeys();
QStringList HhpCharsetKeys();
inline const QStringList kHhpFontSizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
                                          QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                                          QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                                          QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};

// The browse button picture of an item: an unset item takes the templates
// folder's picture; a path not on a fixed drive or missing is replaced by it.
QString CheckedBrowseImage(Tdm& dm, int property, const QString& fileName);

}  // namespace zeruzi
