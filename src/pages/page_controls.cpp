// page_controls.cpp
//
// Markers, their arrow, and the class registration of page documents.
#include "pages/page_controls.h"

#include "pages/tq_hot_image.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace zeruzi {

using rv::TStoredType;
using rv::TStoredValue;

namespace {

// LabelWidth measures with this font and Paint draws with it; if the two used different fonts,
// labels would no longer fit the arrows sized for them.
QFont MarkerFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  return font;
}

template <class T>
void RegisterClass(const QString& className) {
  rv::RegisterStoredClass(className, [](const rv::TStoredProperties& props) {
    auto control = std::make_unique<T>();
    rv::ApplyStoredProperties(*control, props);
    return control;
  });
}

}  // namespace

// The arrow is sized from the initial label and the panel takes the arrow's width. Without a GUI
// application "Test" counts as 4 * 7 = 28, which gives 28 + 18 + 10 = 56.
TMarkerPanel::TMarkerPanel() {
  Arrow.Shape = jstFatArrowRight;
  Arrow.Height = 18;
  Arrow.byUser = true;
  Color = rv::clWhite;
  Height = 18;
  Arrow.Width = LabelWidth() + LabelLeft + 10;
  Width = Arrow.Width;
}

int TMarkerPanel::LabelWidth() const {
  // Fonts need a GUI application; tools that only read and write pages have
  // none, and there an estimate of the label's width is enough.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return int(LabelText.size()) * 7;
  return QFontMetrics(MarkerFont()).horizontalAdvance(LabelText);
}

void TMarkerPanel::WriteProperties(rv::TStoredProperties& out) const {
  WriteBaseProperties(out);
  out.push_back({QStringLiteral("BevelOuter"), TStoredValue::FromIdent(BevelOuter)});
  out.insert(out.end(), Extra.begin(), Extra.end());
}

void TMarkerPanel::ReadProperty(const QString& name, const TStoredValue& value) {
  // The bevel is stored as an identifier, so an entry of this name with another value type goes to
  // the base class and BevelOuter keeps its value.
  if (name == QLatin1String("BevelOuter") && value.Type == TStoredType::Ident) BevelOuter = value.String;
  else TRVControl::ReadProperty(name, value);
}

void TMarkerPanel::Paint(QPainter& p, const QRect& r) const {
  p.fillRect(r, rv::TColorToQColor(Color, Qt::white));
  // The arrow is drawn at its own size, not stretched to r, which is why the rebuild functions set
  // the marker's Width and Height together with the arrow's.
  Arrow.Paint(p, r.topLeft());
  p.save();
  p.setFont(MarkerFont());
  p.setPen(rv::TColorToQColor(LabelColor, Qt::black));
  // Drawing text at a point places its baseline there; adding the ascent makes LabelTop the top of
  // the text.
  p.drawText(r.topLeft() + QPoint(LabelLeft, LabelTop + QFontMetrics(MarkerFont()).ascent()), LabelText);
  p.restore();
}

// Carries over what WriteProperties leaves out, so a copy need not be rebuilt from the project's
// tables to look the same. A copy that is not a marker is left unchanged.
void TMarkerPanel::CopyBuiltLookTo(rv::TRVControl& copy) const {
  auto* marker = dynamic_cast<TMarkerPanel*>(&copy);
  if (!marker) return;
  marker->Arrow = Arrow;
  marker->LabelText = LabelText;
  marker->LabelLeft = LabelLeft;
  marker->LabelTop = LabelTop;
  marker->LabelColor = LabelColor;
}

TCondition::TCondition() = default;

void TCondition::CopyBuiltLookTo(rv::TRVControl& copy) const {
  TMarkerPanel::CopyBuiltLookTo(copy);
  if (auto* marker = dynamic_cast<TCondition*>(&copy)) marker->imgInclude = imgInclude;
}

void TCondition::Paint(QPainter& p, const QRect& r) const {
  TMarkerPanel::Paint(p, r);
  // The picture covers columns 3 to 15, which is why the label of a begin marker starts at 17.
  if (!imgInclude.isNull()) p.drawImage(QRect(r.topLeft() + QPoint(3, 3), QSize(13, 13)), imgInclude);
}

// The base constructor has already sized the arrow for a label at 18, so the width is worked out
// again for the smaller indent: without a GUI application, 28 + 10 = 38.
TExpandablePara::TExpandablePara() {
  LabelLeft = 2;
  Arrow.Width = LabelWidth() + 10;
  Width = Arrow.Width;
}

void RebuildConditionMarker(TCondition& marker, const TConditionLook& look, const QString& ifText,
                            const QString& endIfText, const QImage& includeImage, const QImage& excludeImage) {
  // A marker whose condition is gone keeps its id and says so, in the
  // neutral colours of an unknown condition; it never takes another's name.
  const QString name = look.Found ? look.Name : QStringLiteral("?");
  if (!marker.IsBegin()) {
    marker.LabelText = endIfText + QLatin1Char(' ') + name;
    marker.Arrow.Shape = jstFatArrowLeft;
    marker.LabelLeft = 10;
    // Paint draws whatever picture is not null, so one left from an earlier rebuild has to be
    // cleared on an end marker.
    marker.imgInclude = QImage();
  } else {
    marker.LabelText = ifText + QLatin1Char(' ') + name;
    marker.Arrow.Shape = jstFatArrowRight;
    marker.LabelLeft = 17;
    marker.imgInclude = look.Use ? includeImage : excludeImage;
  }
  marker.LabelTop = 2;
  marker.LabelColor = look.FontColor;
  marker.Arrow.BrushColor = look.Color;
  // Must follow the settings of LabelText and LabelLeft, since both enter the width. Without a GUI
  // application "IF Web" on a begin marker gives 6 * 7 + 17 + 6 = 65.
  marker.Arrow.Width = marker.LabelWidth() + marker.LabelLeft + 6;
  marker.Arrow.Height = 18;
  marker.Height = 18;
  marker.Width = marker.Arrow.Width;
}

void RebuildExpandableMarker(TExpandablePara& marker, bool begin, const QString& caption) {
  // With the caption "Begin" and a marker Caption of "12" a begin marker reads "Begin#12"; an end
  // marker puts a dot and two spaces before its word.
  marker.LabelText = (begin ? caption : QStringLiteral(".  ") + caption) + u'#' + marker.Caption;
  marker.LabelTop = 2;
  marker.LabelLeft = 4;
  marker.LabelColor = rv::TColor(0x800000);  // navy
  marker.Arrow.BrushColor = rv::clWhite;
  marker.Arrow.Shape = begin ? jstFatArrowRight : jstFatArrowLeft;
  // The 14 includes the label's indent of 4, so a change to LabelLeft above needs the same change
  // here.
  marker.Arrow.Width = marker.LabelWidth() + 14;
  marker.Arrow.Height = 18;
  marker.Height = 18;
  marker.Width = marker.Arrow.Width;
}

void RegisterPageControlClasses() {
  rv::RegisterGenericControlClasses();
  RegisterClass<TCondition>(QStringLiteral("TCondition"));
  RegisterClass<TtqHotImage>(QStringLiteral("TtqHotImage"));
  RegisterClass<TExpandablePara>(QStringLiteral("TExpandablePara"));
}

}  // namespace zeruzi
