// orv_controls.cpp
#include "pages/orv_controls.h"

#include <QPainter>

namespace zeruzi {
namespace {

using rv::TStoredType;
using rv::TStoredValue;

// An empty value is not written at all, so on loading, a missing entry simply leaves the field at
// its initial empty string.
void WriteText(rv::TStoredProperties& out, const char* name, const QString& value) {
  if (!value.isEmpty()) out.push_back({QString::fromLatin1(name), TStoredValue::FromString(value)});
}

// Answers true only when both the name and the String type fit. A known name with another value
// type leaves the field alone and answers false, so the caller passes it on to the base class.
bool ReadText(const QString& name, const TStoredValue& value, const char* wanted, QString& field) {
  if (name != QLatin1String(wanted) || value.Type != TStoredType::String) return false;
  field = value.String;
  return true;
}

template <class T>
void RegisterClass(const QString& name) {
  rv::RegisterStoredClass(name, [](const rv::TStoredProperties& props) {
    auto control = std::make_unique<T>();
    rv::ApplyStoredProperties(*control, props);
    return control;
  });
}

}  // namespace

void TorvButton::WriteProperties(rv::TStoredProperties& out) const {
  WriteBaseProperties(out);
  WriteText(out, "Macro", Macro);
  out.insert(out.end(), Extra.begin(), Extra.end());
}

void TorvButton::ReadProperty(const QString& name, const TStoredValue& value) {
  if (!ReadText(name, value, "Macro", Macro)) TRVControl::ReadProperty(name, value);
}

void TorvButton::Paint(QPainter& p, const QRect& r) const {
  p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
  p.setPen(Qt::darkGray);
  // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so the
  // shrink by 1 keeps the outline inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setPen(Qt::black);
  p.drawText(r, Qt::AlignCenter, Caption);
}

void TorvButtonPanel::WriteProperties(rv::TStoredProperties& out) const {
  WriteBaseProperties(out);
  WriteText(out, "Macro", Macro);
  WriteText(out, "HHType", HHType);
  WriteText(out, "CommandValue", CommandValue);
  WriteText(out, "ButtonValue", ButtonValue);
  if (!Lines.isEmpty()) out.push_back({QStringLiteral("Lines.Strings"), TStoredValue::FromStringList(Lines)});
  // Black is the field's initial value, so it is left out and a control without this entry comes
  // back black.
  if (FontColor != rv::clBlack) out.push_back({QStringLiteral("Font.Color"), TStoredValue::FromInt(FontColor)});
  out.insert(out.end(), Extra.begin(), Extra.end());
}

void TorvButtonPanel::ReadProperty(const QString& name, const TStoredValue& value) {
  if (ReadText(name, value, "Macro", Macro) || ReadText(name, value, "HHType", HHType) ||
      ReadText(name, value, "CommandValue", CommandValue) || ReadText(name, value, "ButtonValue", ButtonValue))
    return;
  // Both names are accepted, but WriteProperties uses only Lines.Strings, so a control read with
  // Lines is stored under the longer name next time.
  if ((name == QLatin1String("Lines.Strings") || name == QLatin1String("Lines")) &&
      value.Type == TStoredType::StringList) {
    Lines = value.List;
    return;
  }
  if (name == QLatin1String("Font.Color") && value.Type == TStoredType::Int) {
    FontColor = rv::TColor(value.Int);
    return;
  }
  TRVControl::ReadProperty(name, value);
}

void TorvButtonPanel::Paint(QPainter& p, const QRect& r) const {
  // The button-face colour stands for yellow here, not for the grey a button would have.
  p.fillRect(r, Color == rv::clBtnFace ? QColor(Qt::yellow) : rv::TColorToQColor(Color, Qt::yellow));
  // A raised inner and a lowered outer bevel.
  p.setPen(Qt::darkGray);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  // For a 20 by 18 panel at the origin the dark outline takes columns 0 to 19, and this white line
  // runs along row 1 from column 1 to 17.
  p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-2, 1));
  p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -2));
  p.setPen(rv::TColorToQColor(FontColor, Qt::black));
  // A panel without a caption shows its kind of control instead, so it can still be told apart in
  // the editor.
  p.drawText(r, Qt::AlignCenter, Caption.isEmpty() ? HHType : Caption);
}

void RegisterOrvControlClasses() {
  RegisterClass<TorvButton>(QStringLiteral("TorvButton"));
  RegisterClass<TorvButtonPanel>(QStringLiteral("TorvButtonPanel"));
}

}  // namespace zeruzi
