// page_controls.cpp
//
// Stored properties of embedded controls, and the HTML of pictures with
// hotspots: the picture file copied (or resized to its shown size) into the
// output's Images folder (a referenced page's into the folder there that
// holds its project's pictures), an optional link around it and an image map.
#include "output/htmlhelp/page_controls.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/image/image.h"
#include "platform/richview/rvcontrol.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

const rv::TStoredValue* Find(const rv::TStoredProperties& bag, const char* name) {
  return rv::FindStoredProperty(bag, QString::fromLatin1(name));
}

QString Text(const rv::TStoredProperties& bag, const char* name) {
  const rv::TStoredValue* v = Find(bag, name);
  return v && (v->Type == rv::TStoredType::String || v->Type == rv::TStoredType::Ident) ? v->String : QString();
}

qint64 Int(const rv::TStoredProperties& bag, const char* name) {
  const rv::TStoredValue* v = Find(bag, name);
  if (!v) return 0;
  if (v->Type == rv::TStoredType::Int) return v->Int;
  if (v->Type == rv::TStoredType::Ident || v->Type == rv::TStoredType::String) return v->String.toLongLong();
  return 0;
}

QString Attribute(const QString& text) {
  QString t = text;
  t.replace(u'&', QStringLiteral("&amp;"));
  t.replace(u'<', QStringLiteral("&lt;"));
  t.replace(u'>', QStringLiteral("&gt;"));
  t.replace(u'"', QStringLiteral("&quot;"));
  return t;
}

}  // namespace

QString ControlText(const rv::TRVControl& control, const char* name) {
  if (qstrcmp(name, "Caption") == 0 && !control.Caption.isEmpty()) return control.Caption;
  if (qstrcmp(name, "Hint") == 0 && !control.Hint.isEmpty()) return control.Hint;
  return Text(rv::StoredPropertiesOf(control), name);
}

qint64 ControlInt(const rv::TRVControl& control, const char* name) {
  if (qstrcmp(name, "Width") == 0 && control.Width) return control.Width;
  if (qstrcmp(name, "Height") == 0 && control.Height) return control.Height;
  return Int(rv::StoredPropertiesOf(control), name);
}

QStringList ControlLines(const rv::TRVControl& control) {
  const rv::TStoredProperties bag = rv::StoredPropertiesOf(control);
  for (const char* name : {"Lines.Strings", "Lines"}) {
    const rv::TStoredValue* value = Find(bag, name);
    if (value && value->Type == rv::TStoredType::StringList) return value->List;
  }
  return {};
}

std::vector<rv::TStoredProperties> ControlCollection(const rv::TRVControl& control, const char* name) {
  const rv::TStoredProperties bag = rv::StoredPropertiesOf(control);
  const rv::TStoredValue* value = Find(bag, name);
  return value && value->Type == rv::TStoredType::Collection ? value->Collection : std::vector<rv::TStoredProperties>{};
}

QString THtmlHelpCompiler::HotImageHtml(const rv::TRVControl& control) {
  QString name = ControlText(control, "ImageName");
  MainLog().LogMessage(QStringLiteral("ImageName=") + name + QStringLiteral(", stExt=") +
                       QFileInfo(name).suffix().toUpper());
  // The name comes from the document: only a plain file name is copied into the output.
  if (!IsSafeFileName(name)) {
    if (!name.isEmpty()) MainLog().LogError(QStringLiteral("Picture left out, no safe file name: ") + name);
    return {};
  }
  const int width = int(ControlInt(control, "Width"));
  const int height = int(ControlInt(control, "Height"));
  // A page another project owns shows that project's pictures, kept in a
  // folder of their own so they never replace this project's namesakes.
  const int registerId = FPageIsReferenced && FCurrentPage ? FCurrentPage->referencedProject : 0;
  QString prefix = QStringLiteral("Images");
  QString sourceFolder = plIni.DirSharedImages;
  if (registerId >= 1) {
    prefix = ReferencedImagesFolder(registerId);
    sourceFolder = ReferencedImagesSource(registerId);
    ForceDirectories(JoinPath(FDestination, prefix));
  }
  const QString source = sourceFolder.isEmpty() ? QString() : JoinPath(sourceFolder, name);
  QString target = JoinPath(JoinPath(FDestination, prefix), name);
  if (!source.isEmpty() && QFileInfo::exists(source)) {
    if (ControlInt(control, "ActualWidth") == width && ControlInt(control, "ActualHeight") == height) {
      FileCopy(source, target);
    } else {
      // Shown at another size than its file: the page gets the picture as
      // shown, resampled with the Mitchell filter and written in its own type
      // (a GIF stays a GIF, so the page's reference holds).
      const QImage image = image::LoadPicture(source);
      if (image.isNull() || width <= 0 || height <= 0 ||
          !image::SavePictureByType(image::ResampleMitchell(image, QSize(width, height)), target)) {
        MainLog().LogError(QStringLiteral("LoadResizeThenSaveImage: cannot convert ") + source);
      }
    }
  }
  // "Convert BMPs to JPGs": the page gets a JPEG file in place of the bitmap,
  // at best quality. A bitmap that cannot be converted stays as it is, and
  // the page keeps naming it.
  if (Options.convertBmpsToJpgs && QFileInfo(name).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0 &&
      QFileInfo::exists(target)) {
    const QString jpegName = name.left(name.size() - 3) + QStringLiteral("jpg");
    const QString jpegTarget = JoinPath(JoinPath(FDestination, prefix), jpegName);
    const QImage bitmap = image::LoadPicture(target);
    if (!bitmap.isNull() && image::SaveJpeg(image::FlattenAlpha(bitmap), jpegTarget, 100)) {
      QFile::remove(target);
      name = jpegName;
      target = jpegTarget;
    } else {
      MainLog().LogError(QStringLiteral("Could not convert the picture to JPEG: ") + target);
    }
  }
  // A picture whose file is not in the images folder is left out and said:
  // a reference to it would name a file the compiled help does not hold.
  if (!QFileInfo::exists(target)) {
    const QString text = QStringLiteral("The picture \"%1\" on the page \"%2\" is not in the images folder (%3): "
                                        "it is left out.")
                             .arg(name, FCurrentPage ? FCurrentPage->contextString : QString(), sourceFolder);
    MainLog().LogError(text);
    if (!FWarnings.contains(text)) FWarnings << text;
    return {};
  }
  QString open, close;
  const QString url = ControlText(control, "Url");
  if (!url.isEmpty()) {
    open = QStringLiteral("<a href=\"") + Attribute(url) + u'"';
    const QString frame = ControlText(control, "Target");
    if (!frame.isEmpty()) open += QStringLiteral(" target=\"") + Attribute(frame) + u'"';
    const QString event = ControlText(control, "HtmlEvent");
    if (!event.isEmpty()) open += u' ' + event;  // the author's own script
    open += u'>';
    close = QStringLiteral("</a>");
  }
  QString attributes;
  const auto attribute = [&](const char* attr, const QString& value) {
    if (!value.isEmpty()) attributes += QLatin1String(attr) + QStringLiteral("=\"") + Attribute(value) + QStringLiteral("\" ");
  };
  attribute("lowsrc", ControlText(control, "HtmlAltRes"));
  attribute("alt", ControlText(control, "HtmlAltText"));
  static const char* const alignments[] = {nullptr, "left", "right", "top", "texttop", "middle",
                                           "absmiddle", "baseline", "bottom", "absbottom", "center"};
  const qint64 alignment = ControlInt(control, "HtmlAlignment");
  if (alignment >= 1 && alignment <= 10) attribute("align", QLatin1String(alignments[alignment]));
  if (ControlInt(control, "HSpacing") > 0) attribute("hspace", QString::number(ControlInt(control, "HSpacing")));
  if (ControlInt(control, "VSpacing") > 0) attribute("vspace", QString::number(ControlInt(control, "VSpacing")));

  QString usemap, map, winHelpObjects;
  const std::vector<rv::TStoredProperties> spots = ControlCollection(control, "HotSpots");
  if (!spots.empty()) {
    MainLog().LogMessage(QStringLiteral("Adding Image Map"));
    ++FImageMapNumber;
    usemap = QStringLiteral("usemap=\"#map") + QString::number(FImageMapNumber) + QStringLiteral("\" ");
    map = QStringLiteral("<map name=\"map") + QString::number(FImageMapNumber) + QStringLiteral("\">");
    QString href;  // an area of an unknown kind repeats the last target
    for (const rv::TStoredProperties& spot : spots) {
      QString onclick;
      const QString hint = Text(spot, "Hint");
      const qint64 x = Int(spot, "X"), y = Int(spot, "Y");
      const QString coords = QString::number(x) + u',' + QString::number(y) + u',' + QString::number(x + Int(spot, "Width")) +
                             u',' + QString::number(y + Int(spot, "Height"));
      const qint64 kind = Int(spot, "ID");
      if (Int(spot, "JumpType") == 4 || kind == 4) {
        map += QStringLiteral("<area shape=\"RECT\" coords=\"") + coords + QStringLiteral(",\" nohref alt=\"") +
               Attribute(hint) + QStringLiteral("\">");
        continue;
      }
      if (Int(spot, "JumpType") == 2 || kind == 3) {
        href = hint;
      } else if (kind == 0) {
        if (hint.contains(u'.')) {
          href = hint;
        } else {
          // A page of the project opens as a link to it does (a heading
          // without a page of its own opens the first page below it); a
          // missing page is the picture's own warning.
          const QString page = hint.section(u'#', 0, 0);
          bool otherPage = false;
          href = PageByContextString(page) ? LinkedPageFile(page, &otherPage) : page + FExtension;
          if (hint.contains(u'#') && !otherPage) href += u'#' + hint.section(u'#', 1);
          ReportMissingHotSpotPage(name, page);
        }
      } else if (kind == 1) {
        const qint64 popupWidth = Int(spot, "PopupWidth");
        const QString popupKind = PopupKind();
        if (UsesHtmlPopupScript()) {
          href = hint + FExtension;
          onclick = PopupClick(hint, QString::number(popupWidth == 0 ? 240 : popupWidth));
        } else if (UsesFlyovers()) {
          href = FlyoverLink(hint, QString::number(popupWidth > 0 ? popupWidth : 240), onclick);
        } else if (popupKind == QLatin1String("Text")) {
          href = u'#' + hint;
          onclick = QStringLiteral("onclick=\"TxtPopup.TextPopup(") + Attribute(TextPopupVariable(hint)) +
                    QStringLiteral(",popFont,7,7,-1,-1); return false;\"");
        } else if (popupKind == QLatin1String("WinHelp")) {
          // The popup opens through an object of its own after the map,
          // numbered past every link's object so no two share an id.
          if (!FOwnLinksLoaded) LoadOwnLinks();
          int highest = 0;
          for (const auto& link : FOwnLinks) highest = std::max(highest, link.first);
          const int id = highest + 4300 + ++FHotSpotWinHelpPopups;
          href = QStringLiteral("JavaScript:TQWHPop") + QString::number(id) + QStringLiteral(".Click()");
          winHelpObjects += WinHelpPopupObject(id, hint);
        } else {
          href = hint + FExtension;
        }
      }
      map += QStringLiteral("<area shape=\"RECT\" coords=\"") + coords + QStringLiteral(",\" HREF=\"") + Attribute(href) +
             u'"' + (onclick.isEmpty() ? QString() : u' ' + onclick) + u'>';
    }
    map += QStringLiteral("</map>") + winHelpObjects;
  }
  const QString path = prefix + u'/' + name;
  FImageFiles.insert(path);
  const QString style = ControlText(control, "HtmlStyle");
  const QString styleAttribute = style.isEmpty() ? QString() : QStringLiteral(" style=\"") + Attribute(style) + u'"';
  QString image = QStringLiteral("<img border=\"") + QString::number(ControlInt(control, "BorderThickness")) +
                  QStringLiteral("\" src=\"") + Attribute(path) + QStringLiteral("\" ") + usemap + attributes;
  const bool sizes =
      IniReadInteger(plIni.IniFile, QStringLiteral("Preferences"), QStringLiteral("WhenSavingImagesIgnoreDimensions"), 0) != 1;
  if (sizes) {
    image += QStringLiteral("width=\"") + QString::number(width) + QStringLiteral("\" height=\"") + QString::number(height) +
             u'"' + styleAttribute;
  } else {
    image = (image + styleAttribute).trimmed();
  }
  return open + image + u'>' + close + map;
}

void THtmlHelpCompiler::ReportMissingHotSpotPage(const QString& imageName, const QString& contextString) {
  if (contextString.isEmpty() || PageByContextString(contextString)) return;
  const QString page = FCurrentPage ? FCurrentPage->contextString : QString();
  const QString text = QStringLiteral("A hotspot of the picture \"%1\" on the page \"%2\" links to \"%3\", "
                                      "which is no page of the project: the link is broken.")
                           .arg(imageName, page, contextString);
  if (FWarnings.contains(text)) return;
  MainLog().LogError(text);
  FWarnings << text;
}

}  // namespace zeruzi
