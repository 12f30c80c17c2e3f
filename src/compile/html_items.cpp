// html_items.cpp
//
// What each non-text item of a document writes into the topic HTML: tables
// (their cells go through the document walk again), pictures, bullets and
// hotspots, horizontal lines, tabs, list markers shown as text and embedded
// controls, plus the image files those items need. The walk that calls these
// writers is topic_html_writer.cpp.
#include "compile/html_css.h"
#include "compile/html_image_files.h"
#include "compile/html_writer_state.h"
#include "compile/text_encoding.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace zeruzi {

using namespace rv;

namespace {

QByteArray Num(int v) { return QByteArray::number(v); }

// The colour put behind a picture before transparency is lost; white when the page names none.
QColor Backdrop(TColor color) { return color == clNone ? QColor(Qt::white) : TColorToQColor(color); }

QByteArray Joined(const QList<QByteArray>& parts, const QByteArray& separator) {
  QByteArray out;
  for (const QByteArray& p : parts) AddTextWithSeparator(out, p, separator);
  return out;
}

// " name=value" by the attribute rule: nothing for an empty value or the default.
QByteArray Attr(const char* name, const QByteArray& value, const QByteArray& defaultValue, TRVSaveOptions options) {
  if (value.isEmpty() || value == defaultValue) return {};
  return QByteArray(" ") + name + '=' + HtmlStrValue(value, options);
}

// A width code holds its unit in the sign: 0 means no width, a positive value is pixels and a
// negative one percent. 120 gives 120 and -50 gives "50%" in quotes.
QByteArray Length(int value) {
  if (value == 0) return {};
  if (value < 0) return '"' + Num(-value) + "%\"";
  return Num(value);
}

// The same code for use in style declarations, where the percent value must stand without quotes:
// -50 gives 50%.
QByteArray UnquotedLength(int value) {
  if (value == 0) return {};
  if (value < 0) return Num(-value) + '%';
  return Num(value);
}

// The empty word makes Attr leave the attribute out, and a cell without one follows the alignment
// of its row.
const char* VAlignWord(TRVCellVAlign v) {
  switch (v) {
    case rvcTop: return "top";
    case rvcMiddle: return "middle";
    case rvcBottom: return "bottom";
    default: return "";
  }
}

// A single empty text counts as empty only in text style 0 and paragraph style 0. In another style
// it goes through the document walk, which can keep that style's look.
bool EmptyCell(const TRVTableCellData& cell) {
  if (cell.ItemCount() == 0) return true;
  if (cell.ItemCount() != 1) return false;
  const TCustomRVItemInfo* item = cell.GetItem(0);
  return item->IsText() && static_cast<const TRVTextItemInfo*>(item)->Text.isEmpty() && item->StyleNo() == 0 &&
         item->ParaNo == 0;
}

// Backslashes are turned first, because Qt's paths use forward slashes. With the folder /out, the
// file /out/img/a.png gives img/a.png.
QString RelativeTo(const QString& folder, const QString& fileName) {
  QString name = fileName;
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir(folder).relativeFilePath(name);
}

}  // namespace

// ------------------------------------------------------------ image files

QString THtmlSave::SaveHTMLImageFile(const TRVGraphic& graphic, TColor fileColor) {
  QString location;
  // The handler may take over completely. When it clears doDefault its location is returned as it
  // stands, even when empty, and no file is written here.
  if (Owner.OnSaveImage2) {
    bool doDefault = true;
    Owner.OnSaveImage2(&Owner, graphic, rvsfHTML, Path, ImagesPrefix, ImageCounter, location, doDefault);
    if (!doDefault) return location;
  }
  // An empty picture is no failure: the empty location tells the caller that there is nothing to
  // show. A file that cannot be written throws instead.
  if (graphic.IsEmpty()) return {};
  const TRVGraphicClassInfo* info = FindGraphicClass(graphic.ClassName);
  const bool keepFormat = info && info->HtmlKeepsFormat;
  // Picture classes that pages can show keep their bytes and extension. The others become JPEG.
  const QString extension = keepFormat ? info->Extension : QStringLiteral(".jpg");
  QString prefix = ImagesPrefix;
  prefix.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A prefix with a drive or an absolute path stands alone. Otherwise it is appended directly to
  // Path, which must therefore end with its separator: "out/" and "Images/p" give "out/Images/p".
  const QString base = (prefix.contains(QLatin1Char(':')) || QDir::isAbsolutePath(prefix)) ? prefix : Path + prefix;
  QByteArray bytes;
  // JPEG data is copied as it is, since encoding it again would lose quality.
  if (keepFormat || graphic.ClassName == QLatin1String("TJPEGImage")) {
    bytes = graphic.Data;
  } else {
    QImage source = graphic.Image();
    // At least one pixel each way, because a painter cannot work on an image without size.
    QImage canvas(std::max(source.width(), 1), std::max(source.height(), 1), QImage::Format_ARGB32);
    // JPEG has no transparency, so the page colour is filled in first and shows through where the
    // picture is transparent.
    canvas.fill(Backdrop(fileColor));
    QPainter painter(&canvas);
    painter.drawImage(0, 0, source);
    painter.end();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    canvas.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 90);
  }
  QString fileName;
  bool written = false;
  if (Options & rvsoOverrideImages) {
    for (;;) {
      // This mode may overwrite files: the number moves on by one, and only a file that exists and
      // is read-only is passed over. With the counter at 3 and a read-only file 4, the picture
      // becomes number 5. The counter lasts beyond this call, so later pictures do not overwrite
      // this one.
      ++ImageCounter;
      fileName = base + QString::number(ImageCounter) + extension;
      const QFileInfo fi(fileName);
      if (!fi.exists() || fi.isWritable()) break;
    }
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
      throw std::runtime_error("cannot create the image folder " + QFileInfo(fileName).absolutePath().toStdString());
    // A plain write: a page's pictures are many small files, and the page
    // itself is not synced to disk either.
    QFile::remove(fileName);
    QFile out(fileName);
    // A picture without bytes counts as not written, and so does a short write. Both end in the
    // exception below, so no page refers to a missing or cut file.
    written = !bytes.isEmpty() && out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
  } else {
    // The same picture keeps one file however often it is written.
    fileName = bytes.isEmpty() ? QString() : PlaceHtmlPicture(base, extension, bytes);
    written = !fileName.isEmpty();
  }
  const QFileInfo target(fileName);
  if (!written) throw std::runtime_error("cannot write the image file " + fileName.toStdString());
  // The location keeps the prefix's folder as the page refers to it.
  const qsizetype cut = std::max(ImagesPrefix.lastIndexOf(QLatin1Char('\\')), ImagesPrefix.lastIndexOf(QLatin1Char('/')));
  const QString folder = cut >= 0 ? ImagesPrefix.left(cut + 1) : QString();
  // For the prefix "Images/p" and number 4 this gives "Images/p4.jpg". Backslashes in the prefix
  // are kept.
  return folder + target.fileName();
}

QString THtmlSave::SaveBulletImage(const TRVImageListPtr& list, int index, const TRVGraphic* graphic,
                                   TColor fileColor) {
  // Stands in for a missing graphic, so entries can be compared and stored the same way whether
  // the picture comes from a list or from a graphic.
  const TRVGraphic noGraphic;
  const TRVGraphic& g = graphic ? *graphic : noGraphic;
  // Reuses the file of an equal bullet written before. The background colour belongs to the
  // comparison because it is painted into the file: the same bullet on a white page and in a grey
  // cell needs two files.
  for (const TRVHTMLBulletInfo& b : Bullets)
    if (b.ImageList == list && b.ImageIndex == index && b.BackColor == fileColor && b.Graphic == g) return b.FileName;
  QImage picture;
  QSize size;
  if (list) {
    // An index outside the list gives no picture and no error.
    if (index < 0 || index >= list->Images.size()) return {};
    picture = list->Images[index];
    // The list's size counts, not the picture's. A smaller picture sits in the top left corner,
    // and a larger one is cut.
    size = QSize(list->Width, list->Height);
  } else {
    picture = g.Image();
    size = picture.size();
  }
  if (size.isEmpty()) return {};
  QImage canvas(size, QImage::Format_ARGB32);
  canvas.fill(Backdrop(fileColor));
  QPainter painter(&canvas);
  painter.drawImage(0, 0, picture);
  painter.end();
  // The flattened canvas goes through the ordinary image writer, so the handler, the format choice
  // and the numbering apply to bullets as well.
  const QString location = SaveHTMLImageFile(TRVGraphic::FromImage(canvas, QStringLiteral("TBitmap")), fileColor);
  // An empty location is not remembered, so the next equal bullet tries again.
  if (location.isEmpty()) return {};
  QString path = location;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  Bullets.append({path, fileColor, list, index, g});
  return path;
}

// The item's own file name is worked out before the handler is asked, so the handler sees it and
// may change it. If the handler leaves doDefault set, that name is used and no file is written.
// Without a name the picture is saved, and a location the handler filled in then has no effect.
QString THtmlSave::BackgroundLocation(TCustomRVData* data, int itemNo, const TRVGraphic& picture,
                                      const QString& fileName, TColor color) {
  QString location;
  const bool byName = (Options & rvsoUseItemImageFileNames) && !fileName.isEmpty();
  if (byName) location = RelativeTo(Path, fileName);
  if (Owner.OnHTMLSaveImage) {
    bool doDefault = true;
    Owner.OnHTMLSaveImage(&Owner, data, itemNo, Path, color, location, doDefault);
    if (!doDefault) return location;
  }
  if (byName) return location;
  return SaveHTMLImageFile(picture, color);
}

// ------------------------------------------------------------ dispatch

void THtmlSave::WriteItemHTML(TCustomRVData& data, int itemNo, TColor fileColor) {
  if (Owner.OnSaveItemToFile) {
    QString out;
    bool doDefault = true;
    Owner.OnSaveItemToFile(&Owner, Path, &data, itemNo, rvsfHTML, UTF8(), out, doDefault);
    if (!doDefault) {
      // The handler's text goes out without escaping, so it has to be HTML already.
      Write(Enc(out));
      return;
    }
  }
  TCustomRVItemInfo* item = data.GetItem(itemNo);
  // The casts below rely on Kind matching the real class of the item. A new kind needs its own
  // case, or it writes nothing.
  switch (item->Kind()) {
    case TRVItemKind::Table: WriteTable(*static_cast<TRVTableItemInfo*>(item), data, itemNo, fileColor); break;
    case TRVItemKind::Picture:
    case TRVItemKind::HotPicture: WritePicture(data, itemNo, fileColor); break;
    case TRVItemKind::Bullet:
    case TRVItemKind::Hotspot: WriteBullet(data, itemNo, fileColor); break;
    case TRVItemKind::Break: WriteBreak(*item); break;
    case TRVItemKind::Tab: WriteTab(data, itemNo); break;
    case TRVItemKind::Marker:
      // Markers that the browser draws itself write nothing here, since their ol or ul markup
      // shows them.
      if (MarkerAsText(*static_cast<TRVMarkerItemInfo*>(item))) WriteMarkerText(data, itemNo, fileColor);
      break;
    case TRVItemKind::Control: WriteControl(data, itemNo); break;
    case TRVItemKind::Text: break;
  }
}

// ------------------------------------------------------------ pictures and bullets

namespace {

// Baseline, the browser's default, and the other values without a word here write nothing. XHTML
// demands quotes around the value.
QByteArray AlignAttr(TRVVAlign v, bool xhtml) {
  const char* word = nullptr;
  switch (v) {
    case rvvaMiddle: word = "middle"; break;
    case rvvaAbsTop: word = "abstop"; break;
    case rvvaAbsBottom: word = "absbottom"; break;
    case rvvaAbsMiddle: word = "absmiddle"; break;
    default: return {};
  }
  return xhtml ? QByteArray(" align=\"") + word + '"' : QByteArray(" align=") + word;
}

// CSS units are required: a bare number would be ignored by browsers.
QByteArray GetVShiftCSS(const TRVRectItemInfo& item, int imageHeight) {
  // Only pictures on the baseline are shifted. A percentage refers to the picture's height and is
  // rounded half away from zero: 25 percent of 50 pixels is 12.5 and gives 13px. A height of 0
  // drops the shift, even an absolute one.
  if (item.VAlign != rvvaBaseline || item.VShift == 0 || imageHeight == 0) return {};
  const int shift = item.VShiftAbs ? item.VShift
                                   : int(std::lround(double(imageHeight) * item.VShift / 100.0));
  return "vertical-align : " + Num(shift) + "px";
}

}  // namespace

void THtmlSave::WritePicture(TCustomRVData& data, int itemNo, TColor fileColor) {
  auto& item = *static_cast<TRVGraphicItemInfo*>(data.GetItem(itemNo));
  const bool byName = (Options & rvsoUseItemImageFileNames) && !item.ImageFileName.isEmpty();
  // With a file name of its own the picture is only linked, not written. The handler is asked in
  // both cases and can replace the location.
  QString location = byName ? RelativeTo(Path, item.ImageFileName) : QString();
  bool doDefault = true;
  if (Owner.OnHTMLSaveImage) Owner.OnHTMLSaveImage(&Owner, &data, itemNo, Path, fileColor, location, doDefault);
  if (doDefault && !byName) location = SaveHTMLImageFile(item.Graphic, fileColor);
  // No location, no tag: this happens with an empty picture, or when the handler took over and
  // named no file.
  if (location.isEmpty()) return;
  QList<QByteArray> attrs;
  if (Options & rvsoNoHypertextImageBorders) attrs << "border=" + HtmlIntValue(0, Options);
  // -1 means not worked out yet. The size attributes and the vertical shift both need the height,
  // and the second use takes the stored value.
  int height = -1;
  auto naturalHeight = [&] {
    if (height < 0) height = item.ImageHeight > 0 ? item.ImageHeight : item.Graphic.Height();
    return height;
  };
  // A size set on the item is written even when sizes are switched off. The missing side comes
  // from the picture, not from its proportions: a 300 by 150 picture with only a width of 200
  // gives width 200 and height 150.
  if (((Options & rvsoImageSizes) && !item.NoHTMLImageSize) || item.ImageWidth > 0 || item.ImageHeight > 0) {
    const int width = item.ImageWidth > 0 ? item.ImageWidth : item.Graphic.Width();
    attrs << "width=" + HtmlIntValue(width, Options) + " height=" + HtmlIntValue(naturalHeight(), Options);
  }
  // With CSS the attribute is written even when it is empty.
  if (!item.AltText.isEmpty() || UseCss) attrs << "alt=\"" + Enc(EscapeHtmlAttribute(item.AltText)) + '"';
  if (item.Spacing > 0)
    attrs << "hspace=" + HtmlIntValue(item.Spacing, Options) + " vspace=" + HtmlIntValue(item.Spacing, Options);
  attrs << Enc(MakeHintAttribute(rvsfHTML, item.Hint));
  if (UseCss && item.VAlign == rvvaBaseline && item.VShift != 0) {
    const QByteArray css = GetVShiftCSS(item, naturalHeight());
    if (!css.isEmpty()) attrs << "style=\"" + css + '"';
  }
  const QByteArray extra = Joined(attrs, " ");
  // The extra attributes get a space on both sides, and with none of them a single space still
  // parts the tag name or the alignment from src.
  Write("<img" + AlignAttr(item.VAlign, XHTML()) + (extra.isEmpty() ? QByteArray(" ") : ' ' + extra + ' ') + "src=\"" +
        MakeHtmlPath(EscapeHtmlAttribute(location), Options, Style.DefCodePage) + '"' + Slash() + '>');
}

namespace {

// Starts and ends with a space, so src can follow directly. With both options and a 16 by 16 list
// the result is " border=0 width=16 height=16 ".
QByteArray GetBulletImgAttrs(TRVSaveOptions options, int width, int height, bool noSize) {
  QByteArray out = (options & rvsoNoHypertextImageBorders) ? QByteArray(" border=0 ") : QByteArray(" ");
  if ((options & rvsoImageSizes) && !noSize) out += "width=" + Num(width) + " height=" + Num(height) + ' ';
  return out;
}

}  // namespace

void THtmlSave::WriteBullet(TCustomRVData& data, int itemNo, TColor fileColor) {
  auto& item = *static_cast<TRVBulletItemInfo*>(data.GetItem(itemNo));
  QString location;
  bool doDefault = true;
  if (Owner.OnHTMLSaveImage) Owner.OnHTMLSaveImage(&Owner, &data, itemNo, Path, fileColor, location, doDefault);
  // The handler has priority; only when it leaves doDefault set is the bullet painted or found
  // among those already saved.
  if (doDefault) location = SaveBulletImage(item.ImageList, item.ImageIndex, nullptr, fileColor);
  // Without an image list the height is 0, and GetVShiftCSS then writes no shift.
  const int w = item.ImageList ? item.ImageList->Width : 0;
  const int h = item.ImageList ? item.ImageList->Height : 0;
  QList<QByteArray> extra;
  if (UseCss) {
    const QByteArray css = GetVShiftCSS(item, h);
    if (!css.isEmpty()) extra << "style=\"" + css + '"';
  }
  // An empty alt marks a decorative picture, which screen readers pass over.
  if (UseCss) extra << "alt=\"\"";
  extra << Enc(MakeHintAttribute(rvsfHTML, item.Hint));
  if (item.Spacing > 0)
    extra << "hspace=" + HtmlIntValue(item.Spacing, Options) + " vspace=" + HtmlIntValue(item.Spacing, Options);
  QByteArray extraText = Joined(extra, " ");
  if (!extraText.isEmpty()) extraText = ' ' + extraText + ' ';
  Write("<img" + GetBulletImgAttrs(Options, w, h, item.NoHTMLImageSize) + extraText + "src=\"" +
        MakeHtmlPath(EscapeHtmlAttribute(location), Options, Style.DefCodePage) + '"' + Slash() + '>');
}

// ------------------------------------------------------------ lines, tabs, controls

void THtmlSave::WriteBreak(const TCustomRVItemInfo& base) {
  const auto& item = static_cast<const TRVBreakItemInfo&>(base);
  QByteArray hint = Enc(MakeHintAttribute(rvsfHTML, item.Hint));
  if (!hint.isEmpty()) hint += ' ';
  const QByteArray noshade = XhtmlBoolAttr("noshade", Options);
  // The item's Width is the thickness of the line, so it goes into the size attribute and not into
  // width.
  const QByteArray width = HtmlIntValue(item.Width, Options);
  QByteArray style;
  if (NonTextCss()) {
    // A colour or a dotted or dashed line makes the style text non-empty, and that picks the first
    // of the three forms below. Without style declarations the colour goes into the color
    // attribute, and a line without a colour leaves it to the hr rule of the style sheet.
    if (item.Color != clNone) style = "color : " + ColorToHtmlRgb(item.Color, false);
    if (item.BreakStyle == rvbsDotted) AddTextWithSeparator(style, "border-style: dotted", "; ");
    else if (item.BreakStyle == rvbsDashed) AddTextWithSeparator(style, "border-style: dashed", "; ");
  }
  if (!style.isEmpty())
    Write("<hr " + noshade + " size=" + width + ' ' + hint + "style=\"" + style + '"' + Slash() + '>');
  else if (item.Color == clNone)
    Write("<hr " + noshade + ' ' + hint + "size=" + width + Slash() + '>');
  else
    Write("<hr " + noshade + " size=" + width + ' ' + hint + "color=" + ColorToHtmlRgb(item.Color, true) + Slash() +
          '>');
}

void THtmlSave::WriteTab(TCustomRVData& data, int itemNo) {
  // The tab stop of this tab is the one its position in the paragraph reaches.
  int tabIndex = 0;
  for (int i = itemNo - 1; i >= 0; --i) {
    const TCustomRVItemInfo* prev = data.GetItem(i);
    if (prev->Kind() == TRVItemKind::Tab) ++tabIndex;
    // Tested after the count, so a tab that opens the paragraph is included. With a tab, a text
    // and then this tab, tabIndex is 1, the second tab stop.
    if (prev->IsParaStart()) break;
  }
  const TParaInfo& para = ParaStyle(data.GetItem(itemNo)->ParaNo);
  // A tab beyond the last defined stop has no leader and is drawn with spaces.
  const QString leader = tabIndex < para.Tabs.size() ? para.Tabs[tabIndex].Leader : QString();
  // An ordinary space and a fixed one together make two columns: browsers would merge plain spaces
  // into one, and fixed spaces alone would never let the line break.
  QByteArray unit(" &nbsp;");
  int count = 2;
  if (!leader.isEmpty()) {
    unit = UnicodeToHtmlInCodePage(PageCodePage(), leader, false);
    count = int(leader.size());
  }
  const int spaces = Style.SpacesInTab > 0 ? Style.SpacesInTab : 8;
  // Rounded up, so the tab is not narrower than asked. For 8 columns the space pair is written 4
  // times and a one-character leader 8 times. A leader of 3 characters is written 3 times, which
  // gives 9.
  for (int n = (spaces + count - 1) / count; n > 0; --n) Write(unit);
}

void THtmlSave::WriteControl(TCustomRVData& data, int itemNo) {
  auto& item = *static_cast<TRVControlItemInfo*>(data.GetItem(itemNo));
  // Without a handler a control leaves no trace in the page.
  if (!Owner.OnSaveComponentToFile) return;
  QString out;
  Owner.OnSaveComponentToFile(&Owner, Path, item.Control.get(), rvsfHTML, out);
  // The handler's text is the program's own HTML for the control.
  if (!out.isEmpty()) Write(Enc(out));
}

// ------------------------------------------------------------ list markers

QString THtmlSave::MarkerImage(TCustomRVData& data, int itemNo, const TRVMarkerItemInfo& marker,
                               const TRVListLevel& level, TColor fileColor, int& width, int& height, bool& sized) {
  // Shared by the marker written as text and the one drawn by the list item. The width, the height
  // and sized are set only when the level has a picture or an image list. Otherwise width and
  // height keep what the caller put in, so callers start them at 0.
  QString location;
  bool doDefault = true;
  if (Owner.OnHTMLSaveImage) Owner.OnHTMLSaveImage(&Owner, &data, itemNo, Path, fileColor, location, doDefault);
  sized = false;
  if (level.ListType == rvlstPicture) {
    if (!level.Picture.IsEmpty()) {
      width = level.Picture.Width();
      height = level.Picture.Height();
      sized = true;
      // The null list and index -1 make SaveBulletImage compare and paint the graphic itself.
      if (doDefault) location = SaveBulletImage(nullptr, -1, &level.Picture, fileColor);
    }
    return location;
  }
  // Counters start at 1, so the first item shows the picture at ImageIndex: ImageIndex 4 and
  // counter 3 give picture 6.
  const int index = level.ImageIndex + (level.ListType == rvlstImageListCounter ? marker.Counter - 1 : 0);
  if (level.ImageList) {
    width = level.ImageList->Width;
    height = level.ImageList->Height;
    sized = true;
    // A counter past the last picture saves nothing, though the size of the list is still
    // reported.
    if (doDefault && index >= 0 && index < level.ImageList->Images.size())
      location = SaveBulletImage(level.ImageList, index, nullptr, fileColor);
  }
  return location;
}

void THtmlSave::WriteMarkerText(TCustomRVData& data, int itemNo, TColor fileColor) {
  const auto& marker = *static_cast<const TRVMarkerItemInfo*>(data.GetItem(itemNo));
  const TRVListLevel* level = MarkerListLevel(Style, marker.ListNo, marker.Level);
  // A marker without a list style or level writes nothing.
  if (!level) return;
  const bool picture = level->ListType == rvlstPicture;
  if (picture || level->ListType == rvlstImageList || level->ListType == rvlstImageListCounter) {
    int w = 0, h = 0;
    bool sized = false;
    const QString location = MarkerImage(data, itemNo, marker, *level, fileColor, w, h, sized);
    // When the marker does not hang left of the text, a span of fixed width holds the place up to
    // the text: left 20, first 30 and marker 20 give 30 pixels. A hanging marker needs none.
    const bool widthSpan = !picture && UseCss && level->MarkerIndent >= level->LeftIndent;
    if (widthSpan) Write("<span style=\"width:" + Num(level->LeftIndent + level->FirstIndent - level->MarkerIndent) + "px\">");
    if (!location.isEmpty()) {
      // When the size is unknown the size option is masked out, since a width and height of 0
      // would hide the picture.
      const QByteArray attrs = sized ? GetBulletImgAttrs(Options, w, h, marker.NoHTMLImageSize)
                                     : GetBulletImgAttrs(Options & ~rvsoImageSizes, 0, 0, true);
      WriteLn("<img" + attrs + "src=\"" + MakeHtmlPath(EscapeHtmlAttribute(location), Options, Style.DefCodePage) +
              '"' + Slash() + '>');
    }
    if (widthSpan) Write("</span>");
    return;
  }
  const TFontInfo& normal = TextStyle(0);
  if (UseCss) {
    // The marker has its own font, separate from that of the paragraph's text, so the whole look
    // goes into the span.
    QByteArray css = MarkerFontToCss(level->Font, true);
    if (level->MarkerIndent >= level->LeftIndent)
      css += " width: " + Num(level->LeftIndent + level->FirstIndent - level->MarkerIndent) + "px;";
    Write("<span style=\"" + (UTF8() ? AnsiToUtf8InCodePage(0, css) : css) + "\">");
  } else {
    Write(FontMarkup(HtmlOpenMarkerFontTag(level->Font, normal, true, Options)));
  }
  const QString& display = marker.DisplayString;
  // Tested before the font names, because this bullet is Unicode already. With Wingdings or Symbol
  // as its font it would otherwise be mapped a second time. It also takes its text from the
  // level's format and not from DisplayString.
  if (level->ListType == rvlstUnicodeBullet) {
    Write(RawUnicodeToHtmlEntities(level->FormatStringW, false));
  } else if (level->Font.Name.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0) {
    // Only the low byte selects the sign, so a code in the private range works like the plain one:
    // U+F0A7 and U+00A7 both look up 0xA7.
    for (const QChar c : display) Write("&#" + Num(WingdingsToUnicode(uchar(c.unicode() & 0xFF))) + ';');
  } else if (level->Font.Name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0) {
    Write(SymbolTextToHtml(display.toLatin1()));
  } else {
    // Numbering text is text like any other: escaped.
    Write(UnicodeToHtmlInCodePage(PageCodePage(), display, false));
  }
  if (UseCss) WriteLn("</span>");
  else WriteLn(HtmlCloseMarkerFontTag(level->Font, normal, true));
}

bool THtmlSave::MarkerAsText(const TRVMarkerItemInfo& marker) const {
  // The option decides before the level is looked up, so it holds even for a marker whose list is
  // missing. WriteMarkerText then writes nothing for it.
  if (Options & rvsoMarkersAsText) return true;
  const TRVListLevel* level = MarkerListLevel(Style, marker.ListNo, marker.Level);
  if (!level) return false;
  // Clamped as in MarkerListLevel, so the format is compared with the number of the level really
  // shown: level 5 in a list of three levels is tested as index 2.
  return ListLevelNeedsTextNumbers(*level, std::clamp(marker.Level, 0, int(Style.ListStyles[marker.ListNo].Levels.size()) - 1));
}

// Declarations for a list item whose marker the browser draws, the counterpart of WriteMarkerText.
// They come back without the surrounding attribute, and empty when nothing differs.
QByteArray THtmlSave::GetMarkerListItemStyle(TCustomRVData& data, int itemNo, const TRVMarkerItemInfo& marker,
                                             TColor fileColor) {
  const TRVListLevel* level = MarkerListLevel(Style, marker.ListNo, marker.Level);
  if (!level) return {};
  QList<QByteArray> decls;
  if (level->ListType == rvlstPicture || level->ListType == rvlstImageList ||
      level->ListType == rvlstImageListCounter) {
    // Needed only for the call, since list-style-image takes no size.
    int w = 0, h = 0;
    bool sized = false;
    const QString location = MarkerImage(data, itemNo, marker, *level, fileColor, w, h, sized);
    if (!location.isEmpty()) {
      QString url = MakeHtmlPath(location, Options, Style.DefCodePage);
      // The address stands in single quotes inside an attribute in double quotes, so either kind
      // would end it early.
      url.replace(QLatin1Char('\''), QLatin1String("%27"));
      url.replace(QLatin1Char('"'), QLatin1String("%22"));
      decls << "list-style-image: url('" + url.toUtf8() + "')";
    }
  }
  const TParaInfo& para = ParaStyle(marker.ParaNo);
  // The indent already comes from the margin of the list around the item; the paragraph's own
  // would be added to it.
  if (para.LeftIndent != 0) decls << "margin-left: 0";
  const int indent = level->MarkerIndent < level->LeftIndent ? level->FirstIndent
                                                             : level->MarkerIndent - level->LeftIndent;
  // Written only when the paragraph style gives another value. With marker 40 and left 30 the
  // indent is 10, so a paragraph whose first indent is 10 needs nothing.
  if (indent != para.FirstIndent) decls << "text-indent: " + Num(indent) + "px";
  return Joined(decls, "; ");
}

// ------------------------------------------------------------ tables

namespace {

// Browsers shade outset and inset borders themselves. The two coloured kinds name four colours in
// the order top, right, bottom, left: raised puts the light colour on top and left, lowered on
// right and bottom. sep changes only how the colon is written, not the meaning.
QByteArray BorderColorsCss(TRVTableBorderStyle style, TColor color, TColor light, bool useCss, const char* sep) {
  switch (style) {
    case rvtbRaised: return "border-style: outset;";
    case rvtbLowered: return "border-style: inset;";
    case rvtbColor:
      if (!useCss) return {};
      return "border-color: " + ColorToHtmlRgb(color, false) + "; border-style: solid;";
    case rvtbRaisedColor:
      return QByteArray("border-color") + sep + ColorToHtmlRgb(light, false) + ' ' + ColorToHtmlRgb(color, false) +
             ' ' + ColorToHtmlRgb(color, false) + ' ' + ColorToHtmlRgb(light, false) + "; border-style: solid;";
    case rvtbLoweredColor:
      return QByteArray("border-color") + sep + ColorToHtmlRgb(color, false) + ' ' + ColorToHtmlRgb(light, false) +
             ' ' + ColorToHtmlRgb(light, false) + ' ' + ColorToHtmlRgb(color, false) + "; border-style: solid;";
  }
  return {};
}

// Has to come after the border style in the same list, since a later border-style would bring the
// hidden sides back.
void HiddenSides(QList<QByteArray>& decls, quint8 visible) {
  if (!(visible & rvbTop)) decls << "border-top: none;";
  if (!(visible & rvbRight)) decls << "border-right: none;";
  if (!(visible & rvbBottom)) decls << "border-bottom: none;";
  if (!(visible & rvbLeft)) decls << "border-left: none;";
}

// Quotes are encoded because the address is placed in single quotes within an attribute in double
// quotes.
QByteArray CssUrl(const QString& location, TRVSaveOptions options, int codePage) {
  QString url = location;
  url.replace(QLatin1Char('\''), QLatin1String("%27"));
  url.replace(QLatin1Char('"'), QLatin1String("%22"));
  return MakeHtmlPath(url, options, codePage);
}

// An autosized table whose cells all ask for pixels (a new table spread over
// the editor it was made in, a table read from RTF) was sized for that
// editor. In pixels its columns would hold the window the page is read in (a
// help viewer's page pane, a narrower browser) to the editor's width, and the
// page would scroll sideways. Such a table is written as wide as the window,
// no wider than it was in the editor (maxWidth, in pixels, frame included),
// each cell taking its share of its row (the width codes returned, negative
// percent, in the order of the existing cells). Empty for any other table,
// which keeps the widths it has.
QList<int> FittedCellWidths(const TRVTableItemInfo& t, int spacing, int& maxWidth) {
  maxWidth = 0;
  // Only a table without a width of its own is looked at.
  if (t.BestWidth != 0) return {};
  QList<int> widths;
  for (const TRVTableRow& row : t.Rows) {
    int total = 0, cells = 0;
    for (const auto& cell : row.Cells) {
      // Empty places in a row get no code. WriteTable skips the same ones, which keeps its index
      // in step with this list.
      if (!cell) continue;
      // A single cell without a pixel width leaves the whole table as it is.
      if (cell->BestWidth <= 0) return {};
      total += cell->BestWidth;
      ++cells;
    }
    // Shares are worked out per row: cells of 100, 200 and 100 give -25, -50 and -25. Rounding may
    // leave a row at 99, and a very narrow cell keeps at least 1 percent. A row without cells has
    // a total of 0 but does not reach the division.
    for (const auto& cell : row.Cells)
      if (cell) widths << -std::max(1, int(std::lround(100.0 * cell->BestWidth / total)));
    // Adds what surrounds the cell widths. Three cells with spacing 2, table border 1, cell border
    // 1 and padding 3 add 8 + 2 + 24 = 34 pixels. Negative spacing counts as 0.
    const int frame = (cells + 1) * std::max(0, spacing) + 2 * std::max(0, t.BorderWidth) +
                      2 * cells * (std::max(0, t.CellBorderWidth) + std::max(0, t.CellHPadding));
    // The widest row decides, so no row is squeezed below its width in the editor when the window
    // has room.
    maxWidth = std::max(maxWidth, total + frame);
  }
  if (widths.isEmpty()) return {};
  return widths;
}

}  // namespace

QByteArray THtmlSave::CellStyle(const TRVTableItemInfo& t, const TRVTableCellData& cell, int width,
                                const QString& cellImage) const {
  QList<QByteArray> decls;
  const bool ownColors = cell.BorderColor != clNone || cell.BorderLightColor != clNone;
  // A border colour the cell does not set comes from the table, separately for the dark and the
  // light one.
  const TColor color = cell.BorderColor != clNone ? cell.BorderColor : t.CellBorderColor;
  const TColor light = cell.BorderLightColor != clNone ? cell.BorderLightColor : t.CellBorderLightColor;
  (void)ownColors;
  // For any table border above 0 browsers draw cell borders of 1 pixel. The width is therefore
  // left out where that is already right, as with table border 5 and cell border 1, and stated
  // otherwise: a cell border of 2 gives "border-width : 2px;".
  if (!((t.BorderWidth == t.CellBorderWidth && t.BorderWidth <= 1) || (t.CellBorderWidth == 1 && t.BorderWidth > 1)))
    decls << "border-width : " + Num(t.CellBorderWidth) + "px;";
  if (t.CellBorderWidth > 0) {
    const bool colorStyle = t.CellBorderStyle == rvtbRaisedColor || t.CellBorderStyle == rvtbLoweredColor;
    const bool sameAsTable = color == t.BorderColor && light == t.BorderLightColor &&
                             (t.BorderStyle == rvtbRaisedColor || t.BorderStyle == rvtbLoweredColor);
    if (!(colorStyle && sameAsTable)) {
      const QByteArray css = t.CellBorderStyle == rvtbColor
                                 ? "border-color: " + ColorToHtmlRgb(color, false) + "; border-style: solid;"
                                 : BorderColorsCss(t.CellBorderStyle, color, light, true, " : ");
      if (!css.isEmpty()) decls << css;
    }
  }
  if (!cellImage.isEmpty()) {
    // A stretched picture is shown like a centred one: once, in the middle. Where only the table
    // is set that way, its cells go back to tiling from the top left corner.
    if (cell.BackgroundStyle == rvbsStretched || cell.BackgroundStyle == rvbsCentered)
      decls << "background-position: center center; background-repeat: no-repeat;";
    else if (t.BackgroundStyle == rvbsStretched || t.BackgroundStyle == rvbsCentered)
      decls << "background-position: left top; background-repeat: repeat;";
    if (UseCss) decls << "background-image: url('" + CssUrl(cellImage, Options, Style.DefCodePage) + "');";
  }
  // Follows the border declarations above, which would otherwise switch the hidden sides on again.
  if (t.CellBorderWidth > 0) HiddenSides(decls, cell.VisibleBorders);
  // The table's colour shows through a cell without one, so only a different colour is written.
  if (cell.Color != t.Color && cell.Color != clNone)
    decls << "background-color: " + ColorToHtmlRgb(cell.Color, false) + ';';
  // In XHTML with CSS the cell's size stands here; the same test in WriteTable leaves out the
  // width and height attributes.
  if (UseCss && XHTML()) {
    const QByteArray w = UnquotedLength(width), h = UnquotedLength(cell.BestHeight);
    if (!w.isEmpty()) decls << "width: " + w + ';';
    if (!h.isEmpty()) decls << "height: " + h + ';';
  }
  if (decls.isEmpty()) return {};
  return " style=\"" + Joined(decls, " ") + '"';
}

void THtmlSave::WriteTable(TRVTableItemInfo& t, TCustomRVData& data, int itemNo, TColor fileColor) {
  // HTML has one spacing for both directions, so the mean is used, with halves going to the even
  // number: 2 and 3 give 2, 3 and 4 give 4.
  const int spacing = int(std::nearbyint((t.CellHSpacing + t.CellVSpacing) / 2.0));
  const bool css = NonTextCss();
  int maxWidth = 0;
  const QList<int> fitted = FittedCellWidths(t, spacing, maxWidth);
  QByteArray head = "<table";
  // -100 is the width code for 100 percent: a fitted table fills the window, up to the max-width
  // added below.
  head += Attr("width", Length(fitted.isEmpty() ? t.BestWidth : -100), {}, Options);
  // With border 0 browsers would draw no cell borders either. When only the cells have one, the
  // attribute says 1 and the style below takes the table's own frame away with a width of 0.
  head += " border=" + HtmlIntValue((css && t.BorderWidth <= 0 && t.CellBorderWidth != 0) ? 1 : t.BorderWidth, Options);
  // The defaults given here and for cellspacing, 1 and 2, are those of the browsers, so these
  // values are left out.
  head += Attr("cellpadding", Num(t.CellVPadding), "1", Options);
  if (!UseCss) {
    if (t.BorderStyle == rvtbColor) {
      head += Attr("bordercolor", ColorToHtmlRgb(t.BorderColor, true), {}, Options);
    } else if (t.BorderStyle == rvtbRaisedColor) {
      head += Attr("bordercolorlight", ColorToHtmlRgb(t.BorderLightColor, true), {}, Options);
      head += Attr("bordercolordark", ColorToHtmlRgb(t.BorderColor, true), {}, Options);
    } else if (t.BorderStyle == rvtbLoweredColor) {
      // The two colours change places against the raised case, which makes the table look sunken.
      head += Attr("bordercolorlight", ColorToHtmlRgb(t.BorderColor, true), {}, Options);
      head += Attr("bordercolordark", ColorToHtmlRgb(t.BorderLightColor, true), {}, Options);
    }
  }
  head += Attr("cellspacing", Num(spacing), "2", Options);
  QString tableImage;
  // A file name is enough when names are used: the picture itself may be empty.
  if (!t.BackgroundImage.IsEmpty() || ((Options & rvsoUseItemImageFileNames) && !t.BackgroundImageFileName.isEmpty()))
    tableImage = BackgroundLocation(&data, itemNo, t.BackgroundImage, t.BackgroundImageFileName,
                                    t.Color != clNone ? t.Color : fileColor);
  if (!UseCss) {
    if (t.Color != clNone) head += " bgcolor=" + ColorToHtmlRgb(t.Color, true);
    if (!tableImage.isEmpty())
      head += " background=\"" + MakeHtmlPath(EscapeHtmlAttribute(tableImage), Options, Style.DefCodePage) + '"';
  }
  QList<QByteArray> decls;
  // Does not depend on the css switch, because a fitted table without this limit would stretch
  // across a wide window.
  if (!fitted.isEmpty()) decls << "max-width: " + Num(maxWidth) + "px;";
  if (css) {
    if (t.BorderWidth <= 0) {
      decls << "border-width: 0px;";
    } else if (t.BorderStyle != rvtbRaised) {
      const QByteArray b = BorderColorsCss(t.BorderStyle, t.BorderColor, t.BorderLightColor, UseCss, ": ");
      if (!b.isEmpty()) decls << b;
    }
    if (t.BackgroundStyle == rvbsStretched || t.BackgroundStyle == rvbsCentered)
      decls << "background-position: center center; background-repeat: no-repeat;";
    if (UseCss && !tableImage.isEmpty())
      decls << "background-image: url('" + CssUrl(tableImage, Options, Style.DefCodePage) + "');";
    if (t.Color != clNone) decls << "background-color: " + ColorToHtmlRgb(t.Color, false) + ';';
    // Negative spacing stands for borders that overlap, which a page can show only by merging
    // them.
    if (spacing < 0) decls << "border-collapse: collapse;";
    if (t.BorderWidth > 0) HiddenSides(decls, t.VisibleBorders);
  }
  if (!decls.isEmpty()) head += " style=\"" + Joined(decls, " ") + '"';
  WriteLn(head + '>');
  // Runs through the whole table and not per row, as the codes from FittedCellWidths do. It counts
  // only existing cells.
  qsizetype cellIndex = 0;
  for (const TRVTableRow& row : t.Rows) {
    WriteLn("<tr" + Attr("valign", VAlignWord(row.VAlign), {}, Options) + '>');
    for (const auto& cellPtr : row.Cells) {
      if (!cellPtr) continue;
      TRVTableCellData& cell = *cellPtr;
      const int width = fitted.isEmpty() ? cell.BestWidth : fitted[cellIndex];
      ++cellIndex;
      QByteArray td = "<td";
      td += Attr("colspan", Num(cell.ColSpan), "1", Options);
      td += Attr("rowspan", Num(cell.RowSpan), "1", Options);
      // The opposite of the test in CellStyle.
      if (!(UseCss && XHTML())) {
        td += Attr("width", Length(width), {}, Options);
        td += Attr("height", Length(cell.BestHeight), {}, Options);
      }
      td += Attr("valign", VAlignWord(cell.VAlign), {}, Options);
      // The colour really seen behind the cell's content: its own, else the table's, and below
      // that the page's. Pictures in the cell and its background are flattened against it, so a
      // wrong colour would show as a box around transparent pictures.
      const TColor cellBack = cell.Color != clNone ? cell.Color : t.Color;
      QString cellImage;
      if (!cell.BackgroundImage.IsEmpty() ||
          ((Options & rvsoUseItemImageFileNames) && !cell.BackgroundImageFileName.isEmpty()))
        cellImage = BackgroundLocation(&data, itemNo, cell.BackgroundImage, cell.BackgroundImageFileName,
                                       cellBack != clNone ? cellBack : fileColor);
      if (!UseCss) {
        if (cell.Color != t.Color && cell.Color != clNone) td += " bgcolor=" + ColorToHtmlRgb(cell.Color, true);
        if (!cellImage.isEmpty())
          td += " background=\"" + MakeHtmlPath(EscapeHtmlAttribute(cellImage), Options, Style.DefCodePage) + '"';
      }
      if (css) td += CellStyle(t, cell, width, cellImage);
      Write(td + '>');
      if (EmptyCell(cell)) {
        // A line break gives the cell a line of height; browsers may leave out the borders of a
        // cell with nothing in it.
        WriteLn("<br" + Slash() + '>');
      } else {
        const TColor docColor = cellBack != clNone ? cellBack : fileColor;
        // The cell is a document of its own and goes through the same walk, so a table inside it
        // comes back to this method by way of WriteItemHTML.
        if (UseCss) WriteCssBody(cell, docColor);
        else WritePlainBody(cell, docColor);
      }
      WriteLn("</td>");
    }
    WriteLn("</tr>");
  }
  WriteLn("</table>");
}

}  // namespace zeruzi
