// rvcontrol.cpp
//
// Control base behaviour, the class registry and the generic classes.
#include "platform/richview/rvcontrol.h"

#include <QMap>
#include <QPainter>

namespace zeruzi::rv {

namespace {

// Turns embedded controls into lists of named values and back, and draws the plain ones. A table
// shared by the whole process maps a stored class name to the factory that builds it; it is a
// static inside a function, so it exists at its first use whatever the start-up order. Loading
// goes from CreateStoredControl to the factory and on to ReadProperty, one entry at a time, and
// names a class does not know collect in Extra. Saving and Clone go the other way through
// WriteProperties, which puts Extra back. Classes must be registered before a load, or their
// controls become placeholders.
QMap<QString, TStoredControlFactory>& Registry() {
  static QMap<QString, TStoredControlFactory> registry;
  return registry;
}

// Searched in both directions, so each shape and each identifier must appear once for a saved
// cursor to come back the same.
const std::pair<Qt::CursorShape, const char*> kCursors[] = {
    {Qt::ArrowCursor, "crArrow"},     {Qt::CrossCursor, "crCross"},
    {Qt::IBeamCursor, "crIBeam"},     {Qt::SizeAllCursor, "crSizeAll"},
    {Qt::SizeFDiagCursor, "crSizeNWSE"}, {Qt::SizeVerCursor, "crSizeNS"},
    {Qt::SizeBDiagCursor, "crSizeNESW"}, {Qt::SizeHorCursor, "crSizeWE"},
    {Qt::WaitCursor, "crHourGlass"},  {Qt::PointingHandCursor, "crHandPoint"},
    {Qt::WhatsThisCursor, "crHelp"},  {Qt::ForbiddenCursor, "crNo"},
};

// Lets a numeric property be stored as any number type. A double loses its fraction toward zero
// (2.9 gives 2, -2.9 gives -2), and strings and identifiers give 0.
qint64 IntOf(const TStoredValue& v) {
  if (v.Type == TStoredType::Int) return v.Int;
  if (v.Type == TStoredType::Double) return qint64(v.Double);
  if (v.Type == TStoredType::Bool) return v.Bool ? 1 : 0;
  return 0;
}

// The bookmark name rule for converted graphic buttons: the longest leading
// run of digits and characters "A" to "z" after skipping other characters.
QString LeadingNameRun(const QString& text) {
  int i = 0;
  // The range also takes in the characters that lie between "Z" and "a", the underscore among
  // them. "  Page_2 next" skips two spaces, runs from 2 to 8 and gives "Page_2".
  auto ok = [](QChar c) { return c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('z')); };
  while (i < text.size() && !ok(text[i])) ++i;
  int j = i;
  while (j < text.size() && ok(text[j])) ++j;
  return text.mid(i, j - i);
}

}  // namespace

TRVControl::~TRVControl() = default;

QString CursorToIdent(Qt::CursorShape cursor) {
  for (const auto& [shape, name] : kCursors)
    if (shape == cursor) return QString::fromLatin1(name);
  // This identifier is not in the table, so a shape without an entry is written as crDefault and
  // reads back as the arrow.
  return QStringLiteral("crDefault");
}

Qt::CursorShape IdentToCursor(const QString& ident) {
  for (const auto& [shape, name] : kCursors)
    if (ident == QLatin1String(name)) return shape;
  return Qt::ArrowCursor;
}

// Position and size are written even when zero; the rest only when they differ from the member
// initialisers. Changing one of those defaults therefore changes what older stored controls load
// as.
void TRVControl::WriteBaseProperties(TStoredProperties& out) const {
  out.push_back({QStringLiteral("Left"), TStoredValue::FromInt(Left)});
  out.push_back({QStringLiteral("Top"), TStoredValue::FromInt(Top)});
  out.push_back({QStringLiteral("Width"), TStoredValue::FromInt(Width)});
  out.push_back({QStringLiteral("Height"), TStoredValue::FromInt(Height)});
  if (Cursor != Qt::ArrowCursor) out.push_back({QStringLiteral("Cursor"), TStoredValue::FromIdent(CursorToIdent(Cursor))});
  if (!Hint.isEmpty()) out.push_back({QStringLiteral("Hint"), TStoredValue::FromString(Hint)});
  if (HelpContext != 0) out.push_back({QStringLiteral("HelpContext"), TStoredValue::FromInt(HelpContext)});
  if (!Caption.isEmpty()) out.push_back({QStringLiteral("Caption"), TStoredValue::FromString(Caption)});
  if (Color != clBtnFace) out.push_back({QStringLiteral("Color"), TStoredValue::FromInt(qint64(Color))});
  if (!Visible) out.push_back({QStringLiteral("Visible"), TStoredValue::FromBool(false)});
}

void TRVControl::WriteProperties(TStoredProperties& out) const {
  WriteBaseProperties(out);
  // Extra follows the known properties, so after a load and a save the unknown names keep their
  // order among themselves but not their place between known ones.
  out.insert(out.end(), Extra.begin(), Extra.end());
}

// Hint, Caption and Cursor are taken only with the expected value type. With another type they
// fall through to Extra, so the entry is still written back instead of being lost.
void TRVControl::ReadProperty(const QString& name, const TStoredValue& value) {
  if (name == QLatin1String("Left")) Left = int(IntOf(value));
  else if (name == QLatin1String("Top")) Top = int(IntOf(value));
  else if (name == QLatin1String("Width")) Width = int(IntOf(value));
  else if (name == QLatin1String("Height")) Height = int(IntOf(value));
  else if (name == QLatin1String("Hint") && value.Type == TStoredType::String) Hint = value.String;
  else if (name == QLatin1String("Caption") && value.Type == TStoredType::String) Caption = value.String;
  else if (name == QLatin1String("Color")) Color = TColor(IntOf(value));
  else if (name == QLatin1String("HelpContext")) HelpContext = int(IntOf(value));
  else if (name == QLatin1String("Visible")) Visible = IntOf(value) != 0;
  else if (name == QLatin1String("Cursor") && value.Type == TStoredType::Ident) Cursor = IdentToCursor(value.String);
  else Extra.push_back({name, value});
}

void TRVControl::Paint(QPainter& p, const QRect& r) const {
  p.fillRect(r, TColorToQColor(Color, Qt::lightGray));
  p.setPen(Qt::darkGray);
  // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle given, so it
  // is shrunk to stay inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  if (!Caption.isEmpty()) p.drawText(r, Qt::AlignCenter, Caption);
}

QImage TRVControl::PrintImage() const {
  // A QImage with a zero side is null and cannot be painted on, so an unsized control still gets
  // one pixel.
  QImage image(qMax(1, Width), qMax(1, Height), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and Paint may leave parts of it untouched.
  image.fill(Qt::transparent);
  QPainter p(&image);
  Paint(p, QRect(0, 0, image.width(), image.height()));
  return image;
}

// The copy is built by whatever factory is registered for ClassName. Values equal to the defaults
// are not in the bag, so the factory has to start from the same defaults for the copy to match.
std::unique_ptr<TRVControl> TRVControl::Clone() const {
  std::unique_ptr<TRVControl> copy = CreateStoredControl(ClassName(), StoredPropertiesOf(*this));
  if (copy) CopyBuiltLookTo(*copy);
  return copy;
}

// Entries are applied in bag order: when a known name occurs twice the last value wins, while
// repeated unknown names are all kept in Extra.
void ApplyStoredProperties(TRVControl& control, const TStoredProperties& bag) {
  for (const auto& p : bag) control.ReadProperty(p.Name, p.Value);
}

TStoredProperties StoredPropertiesOf(const TRVControl& control) {
  TStoredProperties bag;
  control.WriteProperties(bag);
  return bag;
}

void TRVUnknownControl::ReadProperty(const QString& name, const TStoredValue& value) {
  // Size is needed for layout; everything, size included, stays in the bag.
  if (name == QLatin1String("Width")) Width = int(IntOf(value));
  else if (name == QLatin1String("Height")) Height = int(IntOf(value));
  else if (name == QLatin1String("Left")) Left = int(IntOf(value));
  else if (name == QLatin1String("Top")) Top = int(IntOf(value));
  // WriteProperties of this class gives back Extra alone, so the size and position read above must
  // be stored here too, and they still appear only once in the output.
  Extra.push_back({name, value});
}

void TRVUnknownControl::Paint(QPainter& p, const QRect& r) const {
  p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
  p.setPen(Qt::black);
  const bool ole = FClassName == QLatin1String("TOleContainer");
  p.drawText(r, Qt::AlignCenter, ole ? QStringLiteral("OLE object") : FClassName);
}

void TRVGenericControl::WriteProperties(TStoredProperties& out) const {
  // The base part is called instead of TRVControl::WriteProperties because that one appends Extra,
  // which would then be written twice.
  WriteBaseProperties(out);
  if (ImageIndex != -1) out.push_back({QStringLiteral("ImageIndex"), TStoredValue::FromInt(ImageIndex)});
  if (!Flat) out.push_back({QStringLiteral("Flat"), TStoredValue::FromBool(false)});
  if (Transparent) out.push_back({QStringLiteral("Transparent"), TStoredValue::FromBool(true)});
  if (ShowHint) out.push_back({QStringLiteral("ShowHint"), TStoredValue::FromBool(true)});
  out.insert(out.end(), Extra.begin(), Extra.end());
}

void TRVGenericControl::ReadProperty(const QString& name, const TStoredValue& value) {
  if (name == QLatin1String("ImageIndex")) ImageIndex = int(IntOf(value));
  else if (name == QLatin1String("Flat")) Flat = IntOf(value) != 0;
  else if (name == QLatin1String("Transparent")) Transparent = IntOf(value) != 0;
  else if (name == QLatin1String("ShowHint")) ShowHint = IntOf(value) != 0;
  else if (name == QLatin1String("Text") && value.Type == TStoredType::String && Caption.isEmpty()) {
    // Text stands in for a missing caption and also stays in Extra, so a save writes both. On the
    // next load Caption comes first and is not empty, so Text goes straight to Extra and the
    // result is stable.
    Caption = value.String;
    Extra.push_back({name, value});
  } else TRVControl::ReadProperty(name, value);
}

namespace {

// The anchor picture of an anchor button: a ring, a shank with its stock and
// the curved arms, in dark blue on the button face.
void PaintAnchorPicture(QPainter& p, const QRect& r) {
  p.save();
  p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
  p.setPen(QColor(0xA0, 0xA0, 0xA0));
  p.drawRect(r.adjusted(0, 0, -1, -1));
  // Turned on only after the frame is drawn, so the frame keeps sharp edges while the curves are
  // smoothed.
  p.setRenderHint(QPainter::Antialiasing);
  const qreal side = qMin(r.width(), r.height()) - 4;
  // QRect::center rounds down to a whole pixel, and the half brings it to the middle of that
  // pixel. For a 25 by 25 button at 0,0 side is 21, the centre 12.5 and left 2.
  const qreal left = r.center().x() + 0.5 - side / 2, top = r.center().y() + 0.5 - side / 2;
  const qreal middle = left + side / 2;
  p.setPen(QPen(kAnchorPictureColour, qMax(1.5, side / 10), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(middle, top + side * 0.14), side * 0.09, side * 0.09);
  p.drawLine(QPointF(middle, top + side * 0.24), QPointF(middle, top + side * 0.92));
  p.drawLine(QPointF(middle - side * 0.22, top + side * 0.36), QPointF(middle + side * 0.22, top + side * 0.36));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. Starting
  // at 200 and sweeping 140 degrees ends at 340, which is the lower part of the ellipse.
  p.drawArc(QRectF(middle - side * 0.36, top + side * 0.3, side * 0.72, side * 0.62), 200 * 16, 140 * 16);
  p.restore();
}

}  // namespace

void TRVGenericControl::Paint(QPainter& p, const QRect& r) const {
  // Anchors show their picture; the page name they carry is for the outputs.
  if (FClassName == QLatin1String("TRzToolButton") && ImageIndex >= 0) {
    PaintAnchorPicture(p, r);
    return;
  }
  if (FClassName == QLatin1String("TOleContainer")) {
    p.fillRect(r, QColor(0xC0, 0xC0, 0xC0));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("OLE object"));
    return;
  }
  // When Transparent is set nothing is filled, so what was painted before shows behind the
  // caption.
  if (!Transparent) p.fillRect(r, TColorToQColor(Color, Qt::lightGray));
  if (FClassName == QLatin1String("TEdit")) p.drawRect(r.adjusted(0, 0, -1, -1));
  p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, Caption);
}

// Registering a name again replaces the earlier factory.
void RegisterStoredClass(const QString& name, TStoredControlFactory factory) { Registry()[name] = std::move(factory); }

bool IsStoredClassRegistered(const QString& name) { return Registry().contains(name); }

std::unique_ptr<TRVControl> CreateStoredControl(const QString& name, const TStoredProperties& props) {
  const auto it = Registry().constFind(name);
  // constFind leaves the table unchanged, where operator[] would add an empty entry and make the
  // name look registered. An empty factory is skipped because calling it would throw.
  if (it != Registry().constEnd() && *it) {
    if (auto control = (*it)(props)) return control;
  }
  // Reached also when a factory returns null, so the caller gets a control in every case and the
  // bag is kept.
  auto unknown = std::make_unique<TRVUnknownControl>(name);
  ApplyStoredProperties(*unknown, props);
  return unknown;
}

void RegisterGenericControlClasses() {
  for (const char* name : {"TLabel", "TElLabel", "TEdit", "TRzToolButton", "TOleContainer"}) {
    const QString className = QString::fromLatin1(name);
    // The name is captured by value because the factory runs long after this loop variable is
    // gone.
    RegisterStoredClass(className, [className](const TStoredProperties& props) {
      auto control = std::make_unique<TRVGenericControl>(className);
      ApplyStoredProperties(*control, props);
      return control;
    });
  }
  // Only Hint and Caption are read from the bag; the rest takes the fixed values below or the
  // class defaults. The result reports TRzToolButton as its class and is saved under that name.
  RegisterStoredClass(QStringLiteral("TElGraphicButton"), [](const TStoredProperties& props) {
    auto button = std::make_unique<TRVGenericControl>(QStringLiteral("TRzToolButton"));
    const TStoredValue* hint = FindStoredProperty(props, QStringLiteral("Hint"));
    const TStoredValue* caption = FindStoredProperty(props, QStringLiteral("Caption"));
    const QString captionText = caption && caption->Type == TStoredType::String ? LeadingNameRun(caption->String) : QString();
    QString hintText = hint && hint->Type == TStoredType::String ? LeadingNameRun(hint->String) : QString();
    // A hint without a usable run borrows the caption: Hint "..." with Caption "Page3" gives
    // "Page3" for both.
    if (hintText.isEmpty()) hintText = captionText;
    button->Hint = hintText;
    button->Caption = captionText;
    // Any index of zero or more makes Paint show the anchor picture instead of the caption.
    button->ImageIndex = 143;
    button->Width = 25;
    button->Height = 25;
    button->Flat = false;
    button->Transparent = false;
    button->ShowHint = true;
    button->Cursor = Qt::ArrowCursor;
    return button;
  });
}

}  // namespace zeruzi::rv
