// style_rows.h
//
// The rows of the project's Styles table as the style gallery edits them:
// one text style or paragraph style per row, read into a plain value, written
// back field by field, added with the next free StyleID and deleted. Every
// store and delete notes the row's StyleID once in the caller's change list,
// which the Style Gallery command reads to carry the changes into the pages.
// A value a form cannot show (a size, font or character set its box does not
// list) travels through these values unchanged, so it is written back as
// stored.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zdb {
class TDataSet;
}

namespace zeruzi {

// StyleType of a Styles row.
enum class TStyleKind { Text = 0, Paragraph = 1, DefaultText = 2, DefaultParagraph = 3 };

inline bool IsTextKind(TStyleKind kind) { return kind == TStyleKind::Text || kind == TStyleKind::DefaultText; }

// The no-colour value of BackColor and BackgroundColor.
inline constexpr int kNoColorValue = 536870911;

struct TTextStyleRow {
  QString FontName = QStringLiteral("Verdana");
  int Size = 10;
  QString Charset = QStringLiteral("1");  // a character-set number as text
  std::optional<int> Color = 0;  // none: the row leaves the colour undefined (NULL)
  int BackColor = kNoColorValue;
  bool Bold = false, Italic = false, Underline = false, Strikeout = false, Overline = false, AllCaps = false;
  int VShift = 0;  // -50 subscript, 50 superscript
  bool Unicode = true;
  bool OptionRtf = false, OptionHtml = false;
  bool operator==(const TTextStyleRow&) const = default;
};

struct TParaStyleRow {
  int Alignment = 0;  // 0 left, 1 centre, 2 right, 3 justify
  int SpaceBefore = 0, SpaceAfter = 0;
  int LineSpacing = 100;
  int LeftIndent = 0, RightIndent = 0, FirstIndent = 0;
  int BorderStyle = 0;  // 0 none … 5 thick outside
  int BorderColor = 0;
  int BorderWidth = 1, BorderInternalWidth = 1;
  bool BorderVisibleLeft = true, BorderVisibleTop = true, BorderVisibleRight = true, BorderVisibleBottom = true;
  int BorderLeft = 0, BorderTop = 0, BorderRight = 0, BorderBottom = 0;
  int BackgroundColor = kNoColorValue;
  int PadLeft = 0, PadTop = 0, PadRight = 0, PadBottom = 0;
  bool operator==(const TParaStyleRow&) const = default;
};

struct TStyleRowHead {
  int StyleID = -1;
  TStyleKind Kind = TStyleKind::Text;
  QString StyleName;
  bool DefaultStyle = false;
};

// The rows of one kind, in the data set's order (unfiltered afterwards).
QList<TStyleRowHead> StyleRowsOfKind(zdb::TDataSet& styles, TStyleKind kind);

struct TStyleRowValues {
  TStyleRowHead Head;
  TTextStyleRow Text;
  TParaStyleRow Para;
};
// The row of styleId of that kind's group, text or paragraph (the two default
// rows may share an id); a NULL field gives the value's default; nullopt when
// there is none. Stores find their row the same way.
std::optional<TStyleRowValues> ReadStyleRow(zdb::TDataSet& styles, int styleId, TStyleKind kind);

// Writes the name and values to the row of styleId and notes the id in
// changes (once). An empty name becomes "Style" followed by the id. False
// when the row is gone.
bool StoreTextStyleRow(zdb::TDataSet& styles, int styleId, const QString& name, const TTextStyleRow& values,
                       QStringList& changes);
bool StoreParaStyleRow(zdb::TDataSet& styles, int styleId, const QString& name, const TParaStyleRow& values,
                       QStringList& changes);

// True when a row of any kind has that name (compared without regard to case,
// as the database compares).
bool StyleNameExists(zdb::TDataSet& styles, const QString& name);
// Adds a row of kind Text or Paragraph named name with the default values
// above (a text style: Verdana 10, black, no background, character set "1");
// its StyleID is the largest in the table plus 1. Returns the id. A new row
// is no change for the pages until it is first stored.
int AddStyleRow(zdb::TDataSet& styles, TStyleKind kind, const QString& name);
// Deletes the row of that id that is not a default row; false when there is none.
bool DeleteStyleRow(zdb::TDataSet& styles, int styleId, QStringList& changes);

// Adds id to changes unless it is there.
void NoteStyleChange(QStringList& changes, int styleId);

}  // namespace zeruzi
