// style_rows.cpp
//
// Reading and writing Styles rows for the style gallery. The routines lift the
// data set's filter while they work (the default rows are filtered out in
// normal use) and restore it afterwards; the sort is left alone.
#include "formatting/style_rows.h"

#include <functional>

#include "app/diagnostic_log.h"
#include "platform/db/dataset.h"

namespace zeruzi {

namespace {

// Lifts the filter for the guard's life.
struct TUnfiltered {
  // The filter's state is noted before anything changes, and a closed set is opened. If the filter
  // was already off, as inside another guard, neither constructor nor destructor touches it.
  explicit TUnfiltered(zdb::TDataSet& set) : set(set), filtered(set.Filtered()) {
    if (!set.Active()) set.Open();
    if (filtered) set.SetFiltered(false);
  }
  // Runs on every way out of the function, exceptions included, so the filter comes back even when
  // a post fails.
  ~TUnfiltered() {
    if (filtered) set.SetFiltered(true);
  }
  zdb::TDataSet& set;
  bool filtered;
};

// Tells a null field from a stored 0: null gives fallback, and 0 stays 0. It reads the row the set
// stands on, as do the other small helpers here.
int IntOr(zdb::TDataSet& s, const char* name, int fallback) {
  const zdb::TField& f = s.FieldByName(QString::fromLatin1(name));
  return f.IsNull() ? fallback : f.AsInteger();
}

bool BoolOr(zdb::TDataSet& s, const char* name, bool fallback) {
  const zdb::TField& f = s.FieldByName(QString::fromLatin1(name));
  return f.IsNull() ? fallback : f.AsBoolean();
}

void SetInt(zdb::TDataSet& s, const char* name, int value) { s.FieldByName(QString::fromLatin1(name)).SetAsInteger(value); }
void SetBool(zdb::TDataSet& s, const char* name, bool value) { s.FieldByName(QString::fromLatin1(name)).SetAsBoolean(value); }
void SetText(zdb::TDataSet& s, const char* name, const QString& value) {
  s.FieldByName(QString::fromLatin1(name)).SetAsString(value);
}

// A blank name for id 7 becomes "Style7". Any other name is kept as typed, with its outer spaces.
QString NameOrDefault(const QString& name, int styleId) {
  return name.trimmed().isEmpty() ? QStringLiteral("Style") + QString::number(styleId) : name;
}

// Runs write on the current row in edit mode and posts it; a failure cancels the edit.
void EditRow(zdb::TDataSet& s, bool append, const std::function<void()>& write) {
  // Without append the set must already stand on the row to change, so callers locate it first.
  append ? s.Append() : s.Edit();
  try {
    write();
    s.Post();
  } catch (...) {
    // Cancelling takes the set out of edit mode before the exception goes on to the caller, so no
    // half-written row is left pending.
    s.Cancel();
    throw;
  }
}

// The two default rows may share a StyleID (the project template gives both
// 0), so a row is found by its id and whether it is a text or paragraph style.
bool LocateUnfiltered(zdb::TDataSet& styles, int styleId, bool text) {
  // On success the set is left standing on the row found, and the callers read or edit it there.
  // It lifts no filter itself, so a TUnfiltered must be alive in the caller, or the default rows
  // could be missed.
  for (styles.First(); !styles.Eof(); styles.Next())
    if (IntOr(styles, "StyleID", -1) == styleId && IsTextKind(TStyleKind(IntOr(styles, "StyleType", 0))) == text)
      return true;
  return false;
}

TStyleRowHead ReadStyleHead(zdb::TDataSet& styles) {
  TStyleRowHead head;
  head.StyleID = IntOr(styles, "StyleID", -1);
  head.Kind = TStyleKind(IntOr(styles, "StyleType", 0));
  head.StyleName = styles.FieldByName(QStringLiteral("StyleName")).AsString();
  head.DefaultStyle = BoolOr(styles, "DefaultStyle", false);
  return head;
}

TTextStyleRow ReadTextStyleRow(zdb::TDataSet& s) {
  TTextStyleRow r;
  if (const zdb::TField& f = s.FieldByName(QStringLiteral("FontName")); !f.IsNull()) r.FontName = f.AsString();
  r.Size = IntOr(s, "Size", r.Size);
  if (const zdb::TField& f = s.FieldByName(QStringLiteral("Charset")); !f.IsNull()) r.Charset = f.AsString();
  // A null colour is a state of its own, an empty optional, and not colour 0. StoreTextStyleRow
  // writes it back as null, so it survives a read and a store.
  if (const zdb::TField& f = s.FieldByName(QStringLiteral("Color")); f.IsNull()) r.Color.reset();
  else r.Color = f.AsInteger();
  r.BackColor = IntOr(s, "BackColor", r.BackColor);
  r.Bold = BoolOr(s, "StyleBold", false);
  r.Italic = BoolOr(s, "StyleItalic", false);
  r.Underline = BoolOr(s, "StyleUnderline", false);
  r.Strikeout = BoolOr(s, "StyleStrikeout", false);
  r.Overline = BoolOr(s, "StyleExOverline", false);
  r.AllCaps = BoolOr(s, "StyleExAllCaps", false);
  r.VShift = IntOr(s, "VShift", 0);
  r.Unicode = BoolOr(s, "Unicode", false);
  r.OptionRtf = BoolOr(s, "OptionRtf", false);
  // The two options exclude each other and RTF wins: a row with both set reads as RTF only.
  // StoreTextStyleRow keeps the same rule when writing.
  r.OptionHtml = !r.OptionRtf && BoolOr(s, "OptionHtml", false);
  return r;
}

// Not every null stands for zero: line spacing falls back to 100, both border widths to 1, the
// four sides to visible and the background to kNoColorValue.
TParaStyleRow ReadParaStyleRow(zdb::TDataSet& s) {
  TParaStyleRow r;
  r.Alignment = IntOr(s, "Alignment", 0);
  r.SpaceBefore = IntOr(s, "SpaceBefore", 0);
  r.SpaceAfter = IntOr(s, "SpaceAfter", 0);
  r.LineSpacing = IntOr(s, "LineSpacing", 100);
  r.LeftIndent = IntOr(s, "LeftIndent", 0);
  r.RightIndent = IntOr(s, "RightIndent", 0);
  r.FirstIndent = IntOr(s, "FirstIndent", 0);
  r.BorderStyle = IntOr(s, "BorderStyle", 0);
  r.BorderColor = IntOr(s, "BorderColor", 0);
  r.BorderWidth = IntOr(s, "BorderWidth", 1);
  r.BorderInternalWidth = IntOr(s, "BorderInternalWidth", 1);
  r.BorderVisibleLeft = BoolOr(s, "BorderVisibleLeft", true);
  r.BorderVisibleTop = BoolOr(s, "BorderVisibleTop", true);
  r.BorderVisibleRight = BoolOr(s, "BorderVisibleRight", true);
  r.BorderVisibleBottom = BoolOr(s, "BorderVisibleBottom", true);
  r.BorderLeft = IntOr(s, "BorderLeft", 0);
  r.BorderTop = IntOr(s, "BorderTop", 0);
  r.BorderRight = IntOr(s, "BorderRight", 0);
  r.BorderBottom = IntOr(s, "BorderBottom", 0);
  r.BackgroundColor = IntOr(s, "BackgroundColor", kNoColorValue);
  r.PadLeft = IntOr(s, "PadLeft", 0);
  r.PadTop = IntOr(s, "PadTop", 0);
  r.PadRight = IntOr(s, "PadRight", 0);
  r.PadBottom = IntOr(s, "PadBottom", 0);
  return r;
}

}  // namespace

void NoteStyleChange(QStringList& changes, int styleId) {
  const QString id = QString::number(styleId);
  // An id is noted once however often its style changes, in the order of the first changes. Only
  // the id is kept, not whether it is a text or a paragraph style.
  if (!changes.contains(id)) changes.append(id);
}

QList<TStyleRowHead> StyleRowsOfKind(zdb::TDataSet& styles, TStyleKind kind) {
  TUnfiltered all(styles);
  QList<TStyleRowHead> rows;
  for (styles.First(); !styles.Eof(); styles.Next()) {
    // A null type reads as -1 here, whereas ReadStyleHead takes it as 0, so a row without a type
    // is not listed under kind 0.
    if (IntOr(styles, "StyleType", -1) == int(kind)) rows.append(ReadStyleHead(styles));
  }
  return rows;
}

std::optional<TStyleRowValues> ReadStyleRow(zdb::TDataSet& styles, int styleId, TStyleKind kind) {
  TUnfiltered all(styles);
  if (!LocateUnfiltered(styles, styleId, IsTextKind(kind))) return std::nullopt;
  // Both sets of values are read whatever the kind, and the caller uses the one that fits. They
  // are copied before the guard restores the filter, while the set still stands on the row.
  return TStyleRowValues{ReadStyleHead(styles), ReadTextStyleRow(styles), ReadParaStyleRow(styles)};
}

bool StoreTextStyleRow(zdb::TDataSet& s, int styleId, const QString& name, const TTextStyleRow& r,
                       QStringList& changes) {
  TUnfiltered all(s);
  // Asking for a text row matters when a text and a paragraph default share an id: with 0 for
  // both, the id alone could hit the wrong one.
  if (!LocateUnfiltered(s, styleId, true)) return false;
  MainLog().LogMessage(QStringLiteral("Style Gallery - updating TextStyle:") + name);
  EditRow(s, false, [&] {
    SetText(s, "StyleName", NameOrDefault(name, styleId));
    SetText(s, "FontName", r.FontName);
    SetInt(s, "Size", r.Size);
    SetText(s, "Charset", r.Charset);
    if (r.Color) SetInt(s, "Color", *r.Color);
    else s.FieldByName(QStringLiteral("Color")).SetValue(QVariant());
    SetInt(s, "BackColor", r.BackColor);
    SetBool(s, "StyleBold", r.Bold);
    SetBool(s, "StyleItalic", r.Italic);
    SetBool(s, "StyleUnderline", r.Underline);
    SetBool(s, "StyleStrikeout", r.Strikeout);
    SetBool(s, "StyleExOverline", r.Overline);
    SetBool(s, "StyleExAllCaps", r.AllCaps);
    SetInt(s, "VShift", r.VShift);
    SetBool(s, "Unicode", r.Unicode);
    SetBool(s, "OptionRtf", r.OptionRtf);
    SetBool(s, "OptionHtml", !r.OptionRtf && r.OptionHtml);
  });
  // Reached only after the post went through; if EditRow throws, changes stays as it was.
  NoteStyleChange(changes, styleId);
  return true;
}

// Works like StoreTextStyleRow on the paragraph row of the id. It writes the fields that
// ReadParaStyleRow reads, so the two lists must be kept in step.
bool StoreParaStyleRow(zdb::TDataSet& s, int styleId, const QString& name, const TParaStyleRow& r,
                       QStringList& changes) {
  TUnfiltered all(s);
  if (!LocateUnfiltered(s, styleId, false)) return false;
  MainLog().LogMessage(QStringLiteral("Style Gallery - updating ParaStyle:") + name);
  EditRow(s, false, [&] {
    SetText(s, "StyleName", NameOrDefault(name, styleId));
    SetInt(s, "Alignment", r.Alignment);
    SetInt(s, "SpaceBefore", r.SpaceBefore);
    SetInt(s, "SpaceAfter", r.SpaceAfter);
    SetInt(s, "LineSpacing", r.LineSpacing);
    SetInt(s, "LeftIndent", r.LeftIndent);
    SetInt(s, "RightIndent", r.RightIndent);
    SetInt(s, "FirstIndent", r.FirstIndent);
    SetInt(s, "BorderColor", r.BorderColor);
    SetInt(s, "BorderWidth", r.BorderWidth);
    SetInt(s, "BorderInternalWidth", r.BorderInternalWidth);
    SetBool(s, "BorderVisibleLeft", r.BorderVisibleLeft);
    SetBool(s, "BorderVisibleTop", r.BorderVisibleTop);
    SetBool(s, "BorderVisibleRight", r.BorderVisibleRight);
    SetBool(s, "BorderVisibleBottom", r.BorderVisibleBottom);
    SetInt(s, "BorderStyle", r.BorderStyle);
    SetInt(s, "BorderLeft", r.BorderLeft);
    SetInt(s, "BorderTop", r.BorderTop);
    SetInt(s, "BorderRight", r.BorderRight);
    SetInt(s, "BorderBottom", r.BorderBottom);
    SetInt(s, "BackgroundColor", r.BackgroundColor);
    SetInt(s, "PadLeft", r.PadLeft);
    SetInt(s, "PadTop", r.PadTop);
    SetInt(s, "PadRight", r.PadRight);
    SetInt(s, "PadBottom", r.PadBottom);
  });
  NoteStyleChange(changes, styleId);
  return true;
}

// Compares with every row, text and paragraph styles and the defaults alike, without regard to
// case: "NOTE" is taken when "Note" exists. The name is not trimmed first.
bool StyleNameExists(zdb::TDataSet& s, const QString& name) {
  TUnfiltered all(s);
  for (s.First(); !s.Eof(); s.Next())
    if (s.FieldByName(QStringLiteral("StyleName")).AsString().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

int AddStyleRow(zdb::TDataSet& s, TStyleKind kind, const QString& name) {
  TUnfiltered all(s);
  int largest = 0;
  // The largest id is sought over all rows of both kinds, with the filter off so that hidden
  // default rows count too. Ids 0, 0, 3 and 7 give 8, and an empty table gives 1. Once the row
  // with the largest id is deleted, its number is given out again.
  for (s.First(); !s.Eof(); s.Next()) largest = std::max(largest, IntOr(s, "StyleID", 0));
  const int id = largest + 1;
  EditRow(s, true, [&] {
    SetInt(s, "StyleID", id);
    SetInt(s, "ParentID", 0);
    SetInt(s, "StyleType", int(kind));
    SetText(s, "StyleName", NameOrDefault(name, id));
    SetBool(s, "DefaultStyle", false);
    if (IsTextKind(kind)) {
      // A fresh value object supplies the starting values, so new rows follow the defaults of the
      // type.
      const TTextStyleRow r;
      SetText(s, "FontName", r.FontName);
      SetInt(s, "Size", r.Size);
      SetText(s, "Charset", r.Charset);
      // A new text style gets a stored colour, 0 if the type's default is empty, and so does not
      // start with the null that ReadTextStyleRow treats as no colour.
      SetInt(s, "Color", r.Color.value_or(0));
      SetInt(s, "BackColor", r.BackColor);
      for (const char* f : {"StyleBold", "StyleItalic", "StyleUnderline", "StyleStrikeout", "StyleExOverline",
                            "StyleExAllCaps", "OptionRtf", "OptionHtml"})
        SetBool(s, f, false);
      SetInt(s, "VShift", 0);
    } else {
      const TParaStyleRow r;
      SetInt(s, "BaseStyleNo", -1);
      SetInt(s, "Alignment", r.Alignment);
      SetInt(s, "LineSpacing", r.LineSpacing);
      SetInt(s, "BackgroundColor", r.BackgroundColor);
      SetInt(s, "BorderWidth", r.BorderWidth);
      SetInt(s, "BorderInternalWidth", r.BorderInternalWidth);
      for (const char* f : {"BorderVisibleLeft", "BorderVisibleTop", "BorderVisibleRight", "BorderVisibleBottom"})
        SetBool(s, f, true);
      // These are stored as zeros instead of being left null; ReadParaStyleRow would read either
      // the same way.
      for (const char* f : {"SpaceBefore", "SpaceAfter", "LeftIndent", "RightIndent", "FirstIndent", "BorderStyle",
                            "BorderColor", "BorderLeft", "BorderTop", "BorderRight", "BorderBottom", "PadLeft",
                            "PadTop", "PadRight", "PadBottom"})
        SetInt(s, f, 0);
    }
  });
  return id;
}

bool DeleteStyleRow(zdb::TDataSet& s, int styleId, QStringList& changes) {
  TUnfiltered all(s);
  bool found = false;
  // The set moves on only while nothing is found, so it still stands on the matching row when
  // Delete is called.
  for (s.First(); !s.Eof() && !found; ) {
    // Default rows never match, so they cannot be deleted here even when the id fits. The kind is
    // not asked for: the first ordinary row with the id goes, which relies on ids being unique
    // among those rows, as AddStyleRow makes them.
    found = IntOr(s, "StyleID", -1) == styleId && !BoolOr(s, "DefaultStyle", false);
    if (!found) s.Next();
  }
  if (!found) return false;
  s.Delete();
  NoteStyleChange(changes, styleId);
  return true;
}

}  // namespace zeruzi
