// office_metafiles.cpp
//
// One converter run renders all pictures of a document: the converter starts
// slowly, and a document seldom holds many metafiles. When the run gives
// another number of pictures than it was given, none is taken, as their order
// could no longer be trusted; the pictures then stay metafiles and are named.
#include "import/office/office_metafiles.h"

#include "app/ui_texts.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/sys/platform_log.h"
#include "platform/sys/process.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace zeruzi {

namespace {

// One converter run renders all metafiles of the document, so these two minutes cover the whole
// set. When they run out, no picture is replaced and RenderOfficeMetafiles returns every name.
constexpr int kRenderTimeoutMs = 120 * 1000;

// item points into the document, which keeps owning it. The pointer holds only because no item is
// inserted or deleted between the collecting walk and the loop that puts the PNGs in.
struct TFound {
  rv::TRVGraphicItemInfo* item;
  QString name;
};

// Reads two bytes, low byte first: D7 CD gives 0xCDD7. The uchar casts keep a byte above 0x7F from
// being sign-extended over the other half. There is no length test, so callers check the size
// first, as IsPlaceable does.
quint16 Le16(const QByteArray& b, int at) { return quint16(uchar(b[at]) | (uchar(b[at + 1]) << 8)); }

// A placeable metafile begins with the bytes D7 CD C6 9A and a header of 22 bytes. Asking for more
// than 22 means that offsets up to 12 can be read and that something is left once the header is
// cut off.
bool IsPlaceable(const QByteArray& wmf) {
  return wmf.size() > 22 && Le16(wmf, 0) == 0xCDD7 && Le16(wmf, 2) == 0x9AC6;
}

// The paragraph around item i, shortened: where the author finds the picture.
QString PlaceOf(const rv::TCustomRVData& data, int i) {
  // Walks back to the item that starts the paragraph; item 0 serves as the start even when it is
  // not marked as one.
  int first = i;
  while (first > 0 && !data.IsParaStart(first)) --first;
  QString text;
  // The first item is itself a paragraph start, so k == first lets it through the test that ends
  // the loop at the next paragraph.
  for (int k = first; k < data.ItemCount() && (k == first || !data.IsParaStart(k)); ++k)
    if (data.GetItem(k)->IsText()) text += data.GetItemText(k);
  text = text.simplified();
  // 57 characters and three dots make 60, so a shortened text is never longer than an uncut one
  // may be.
  if (text.size() > 60) text = text.left(57) + QStringLiteral("...");
  return text;
}

// The picture as RTF writes it: a Windows metafile without its placeable
// header, its size in hundredths of millimetres and its displayed size in twips.
QByteArray PictRtf(const rv::TRVGraphicItemInfo& item) {
  const rv::TRVGraphic& g = item.Graphic;
  QByteArray data = g.Data;
  // The item's size is in pixels at 96 to the inch, which makes 15 twips each: 200 pixels become
  // 3000 twips. A 0 means the document gives no size, and the steps below look for another source.
  int goalW = item.ImageWidth > 0 ? item.ImageWidth * 15 : 0, goalH = item.ImageHeight > 0 ? item.ImageHeight * 15 : 0;
  QByteArray kind = "\\emfblip";
  if (!g.Enhanced) {
    kind = "\\wmetafile8";
    if (IsPlaceable(data)) {
      // The header holds the left, top, right and bottom edges at offsets 6, 8, 10 and 12. They
      // must be read before the header is cut off below.
      if (goalW <= 0) goalW = Le16(data, 10) - Le16(data, 6);
      if (goalH <= 0) goalH = Le16(data, 12) - Le16(data, 8);
      // Only the local copy loses its header. The item's own data stays whole, as
      // RenderOfficeMetafiles reads the edges from it again when it sets the displayed size.
      data = data.mid(22);
    }
  }
  // An inch is 2540 hundredths of a millimetre or 1440 twips. The lower bound of 1 keeps the goal
  // size above zero when the metafile states no size either.
  if (goalW <= 0) goalW = std::max(1, g.MMWidth * 1440 / 2540);
  if (goalH <= 0) goalH = std::max(1, g.MMHeight * 1440 / 2540);
  // The way back for a metafile without a stored size: a goal of 3000 twips gives 5291 hundredths
  // of a millimetre.
  const int mmW = g.MMWidth > 0 ? g.MMWidth : goalW * 2540 / 1440, mmH = g.MMHeight > 0 ? g.MMHeight : goalH * 2540 / 1440;
  // The line break before the hex data ends the number of \pichgoal; without it the first hex
  // digits could be read as part of that number. Each picture gets a paragraph of its own.
  return "\\pard{\\pict" + kind + "\\picw" + QByteArray::number(mmW) + "\\pich" + QByteArray::number(mmH) +
         "\\picwgoal" + QByteArray::number(goalW) + "\\pichgoal" + QByteArray::number(goalH) + "\n" + data.toHex() +
         "}\\par\n";
}

// The pictures come in the order of the text, which the caller relies on to pair them with the
// metafiles. An image that is not an inlined PNG is not matched, so it shows up as a wrong count
// there.
QList<QByteArray> RenderedPngs(const QString& html) {
  static const QRegularExpression inlined(QStringLiteral("<img\\b[^>]*\\bsrc=\"data:image/png;base64,([A-Za-z0-9+/=\\s]+)\""));
  QList<QByteArray> pngs;
  for (auto it = inlined.globalMatch(html); it.hasNext();)
    pngs << QByteArray::fromBase64(it.next().captured(1).remove(QRegularExpression(QStringLiteral("\\s"))).toLatin1());
  return pngs;
}

}  // namespace

// Collects the metafiles, writes them into one RTF, converts it and puts the PNGs back by
// position. Each exit before the last loop leaves the document as it was and returns all names.
QStringList RenderOfficeMetafiles(const QString& program, rv::TCustomRVData& data, const QString& workFolder) {
  QList<TFound> found;
  data.ForEachItem([&](rv::TCustomRVData* d, int i) {
    rv::TCustomRVItemInfo* item = d->GetItem(i);
    // The kind is checked first because the static_cast below does not check the type itself.
    if (item->Kind() != rv::TRVItemKind::Picture && item->Kind() != rv::TRVItemKind::HotPicture) return true;
    auto* picture = static_cast<rv::TRVGraphicItemInfo*>(item);
    if (picture->Graphic.ClassName != u"TMetafile" || picture->Graphic.Data.isEmpty()) return true;
    const QString kind = picture->Graphic.Enhanced ? QStringLiteral("an enhanced metafile") : QStringLiteral("a Windows metafile");
    const QString place = PlaceOf(*d, i);
    // The number counts metafiles, not all pictures: the second metafile is "picture 2" even when
    // other pictures stand before it. The paragraph's text goes into a template of its own, so a
    // "%1" in it is kept as written.
    found << TFound{picture, QStringLiteral("picture %1 (%2)").arg(found.size() + 1).arg(kind) +
                                 (place.isEmpty() ? QString() : QStringLiteral(" in \"%1\"").arg(place))};
    return true;
  });
  QStringList names;
  for (const TFound& f : found) names << f.name;
  // Without a converter program every metafile is reported as left over; without metafiles the
  // list is empty and no program is started.
  if (found.isEmpty() || program.isEmpty()) return names;

  const QDir folder(workFolder);
  QDir().mkpath(folder.filePath(QStringLiteral("pictures")));
  const QString source = folder.filePath(QStringLiteral("pictures/metafiles.rtf"));
  QFile rtf(source);
  if (!rtf.open(QIODevice::WriteOnly)) return names;
  rtf.write("{\\rtf1\\ansi\n");
  for (const TFound& f : found) rtf.write(PictRtf(*f.item));
  rtf.write("}\n");
  rtf.close();
  const QString out = folder.filePath(QStringLiteral("pictures/out"));
  // The profile inside the work folder keeps this run apart from a LibreOffice the author has
  // open, which holds the lock of its own profile.
  const QStringList args{QStringLiteral("--headless"),
                         QStringLiteral("--norestore"),
                         QStringLiteral("--nolockcheck"),
                         QStringLiteral("-env:UserInstallation=") +
                             QUrl::fromLocalFile(folder.filePath(QStringLiteral("profile"))).toString(),
                         QStringLiteral("--convert-to"),
                         QStringLiteral("html:XHTML Writer File:UTF8"),
                         QStringLiteral("--outdir"),
                         out,
                         source};
  const TProcessResult run = ProcessRunner().Run(program, args, workFolder, kRenderTimeoutMs, nullptr, true);
  QFile html(QDir(out).filePath(QStringLiteral("metafiles.html")));
  // The output is opened only after a run that ended well, and a missing output file counts as a
  // failure even with exit code 0.
  if (!run.started || run.timedOut || run.exitCode != 0 || !html.open(QIODevice::ReadOnly)) {
    PlatformLogWarning(QStringLiteral("The metafile pictures could not be rendered (exit code %1).").arg(run.exitCode));
    return names;
  }
  const QList<QByteArray> pngs = RenderedPngs(QString::fromUtf8(html.readAll()));
  if (pngs.size() != found.size()) {
    PlatformLogWarning(QStringLiteral("Rendering %1 metafile pictures gave %2.").arg(found.size()).arg(pngs.size()));
    return names;
  }
  QStringList left;
  for (int k = 0; k < found.size(); ++k) {
    rv::TRVGraphicItemInfo& item = *found[k].item;
    const QImage image = QImage::fromData(pngs[k], "PNG");
    // One picture that cannot be decoded keeps its metafile and is named; the others are still
    // replaced.
    if (image.isNull()) {
      left << found[k].name;
      continue;
    }
    // The picture keeps the size the document shows it at.
    if (item.ImageWidth <= 0 || item.ImageHeight <= 0) {
      // The size has to be worked out before Graphic is replaced below, since it comes from the
      // metafile. In pixels at 96 to the inch, 3000 twips give 200, and 2540 hundredths of a
      // millimetre give 96.
      int w = 0, h = 0;
      if (!item.Graphic.Enhanced && IsPlaceable(item.Graphic.Data)) {
        w = (Le16(item.Graphic.Data, 10) - Le16(item.Graphic.Data, 6)) / 15;
        h = (Le16(item.Graphic.Data, 12) - Le16(item.Graphic.Data, 8)) / 15;
      } else {
        w = item.Graphic.MMWidth * 96 / 2540;
        h = item.Graphic.MMHeight * 96 / 2540;
      }
      // Each side is filled in on its own, so one the document does set is kept. When the metafile
      // gives no size, that of the PNG is used.
      if (item.ImageWidth <= 0) item.ImageWidth = std::clamp(w > 0 ? w : image.width(), 1, 20000);
      if (item.ImageHeight <= 0) item.ImageHeight = std::clamp(h > 0 ? h : image.height(), 1, 20000);
    }
    // A new graphic replaces the old one whole, so no metafile field such as Enhanced stays
    // behind. The displayed size lives in the item and is not touched.
    rv::TRVGraphic png;
    png.ClassName = QStringLiteral("TPNGObject");
    png.Data = pngs[k];
    item.Graphic = png;
  }
  return left;
}

// Writes one line per name below the introduction. An empty list would give the introduction
// alone, so the wizard asks for the text only when names are left.
QString UnrenderedMetafilesText(const QStringList& pictures) {
  QString text = GetUITextOrDefault(
      QStringLiteral("IDS_OFFICE_METAFILES_NOT_RENDERED"),
      QStringLiteral("These vector pictures (WMF or EMF) could not be turned into pictures the help can show. They "
                     "are kept as they are but show only as a placeholder; please replace them in the page editor:"));
  for (const QString& p : pictures) text += QStringLiteral("\n- ") + p;
  return text;
}

}  // namespace zeruzi
