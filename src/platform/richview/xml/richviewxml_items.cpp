// richviewxml_items.cpp
//
// The items of the rich-text XML form: one element per item ("text",
// "utext", "image", "hotimage", "break", "bullet", "hotspot", "control",
// "table" with rows and cells, "marker", "tab") and the directives
// "default", "pagebreak", "linebreak" and "check". The writer leaves out what
// equals the defaults in force; the reader rebuilds items, translates style
// numbers through the style sheet's maps and keeps the model's invariants.
#include "platform/richview/xml/rvxml_internal.h"

#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/xml/rvcontroltext.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace zeruzi::rv::xmlform {

namespace {

// Each of these arrays is indexed by the value of its enum when writing, and the reader casts the
// found index back. Reordering or inserting a word therefore changes the meaning of files already
// saved.
const char* const kVAlign[] = {"baseline", "middle", "abstop", "absbottom", "absmiddle"};
const char* const kBreakStyles[] = {"line", "rectangle", "3d", "dotted", "dashed"};
const char* const kTableBorders[] = {"raised", "lowered", "color", "raisedcolor", "loweredcolor"};
const char* const kRowVAlign[] = {"top", "middle", "bottom", "default"};
const char* const kBackStyles[] = {"color", "stretch", "tile", "center"};

template <size_t N>
bool Keyword(const TXMLTag& tag, const char* name, const char* const (&words)[N], int& value) {
  // Returns true and sets value only for a word in the table, compared without regard to case. A
  // missing attribute and an unknown word both leave value alone, so callers keep the default or
  // the constructor's setting.
  bool found = false;
  const QString v = tag.AttrValue(QString::fromLatin1(name), &found);
  if (!found) return false;
  for (size_t i = 0; i < N; ++i)
    if (v.compare(QLatin1String(words[i]), Qt::CaseInsensitive) == 0) {
      value = int(i);
      return true;
    }
  return false;
}

bool Is(const TXMLTag& t, const char* name) { return t.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// A null image cannot be encoded, so the result is then empty.
QByteArray BmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

TXMLTag* Child(TXMLTag& node, const char* name) {
  return node.Items.AddTag(QString::fromLatin1(name), &node, node.Tree);
}

}  // namespace

// ------------------------------------------------------------------ writing

void TItemWriter::CollectBullets(TCustomRVData& data) {
  // Gathers each distinct pair of image list and index once, in the order ForEachItem meets them.
  // The position in Bullets becomes the number written in the "img" attribute of a bullet. Three
  // bullets using pairs A, B, A give the list A, B and the numbers 0, 1, 0. Bullets without an
  // image list add nothing.
  data.ForEachItem([this](TCustomRVData* d, int i) {
    const TCustomRVItemInfo* item = d->GetItem(i);
    if (item->Kind() == TRVItemKind::Bullet) {
      const auto* b = static_cast<const TRVBulletItemInfo*>(item);
      const std::pair<const TRVImageList*, int> key{b->ImageList.get(), b->ImageIndex};
      if (key.first && std::find(Bullets.begin(), Bullets.end(), key) == Bullets.end()) Bullets.push_back(key);
    }
    return true;
  });
}

// Writes the items of one level as a flat run of children of node. Table cells come back here
// through recursion, with the cell element as node and writeDefault false, so only the top level
// can carry a "default" element while the same Defaults stay in force throughout.
void TItemWriter::WriteItems(TCustomRVData& data, TXMLTag& node, bool writeDefault) {
  const TDefaults builtIn;
  // The values compared here are the ones that need no "default" element. They have to agree with
  // a fresh TDefaults, from which the reader starts, or an omitted value would be read back as
  // another one.
  if (writeDefault && (Defaults.StyleNo != 0 || Defaults.ParaNo != 0 || Defaults.VAlign != rvvaBaseline ||
                       Defaults.BreakColor != clNone || Defaults.BreakWidth != 1)) {
    TXMLTag* d = Child(node, "default");
    d->NameCodePage = d->TextCodePage = Style->DefCodePage;
    if (Defaults.StyleNo) PutInt(*d, "textstyleno", Defaults.StyleNo);
    if (Defaults.ParaNo) PutInt(*d, "parastyleno", Defaults.ParaNo);
    if (Defaults.VAlign != rvvaBaseline) PutText(*d, "valign", QString::fromLatin1(kVAlign[Defaults.VAlign]));
    if (Defaults.BreakColor != clNone) PutColor(*d, "breakcolor", Defaults.BreakColor);
    if (Defaults.BreakWidth != 1) PutInt(*d, "breakwidth", Defaults.BreakWidth);
  }
  for (int i = 0; i < data.ItemCount(); ++i) {
    TCustomRVItemInfo* item = data.GetItem(i);
    // The page break is an empty sibling in front of its item. The reader remembers it until it
    // adds the next item, so the element must come first.
    if (item->PageBreakBefore) Child(node, "pagebreak");
    const char* name = nullptr;
    switch (item->Kind()) {
      case TRVItemKind::Text: {
        // The element name follows the Unicode flag of the text style; a style number outside the
        // sheet falls back to "text". The reader handles both names alike.
        const int s = item->StyleNo();
        const bool uni = s >= 0 && s < Style->TextStyles.size() && Style->TextStyles[s].Unicode;
        name = uni ? "utext" : "text";
        break;
      }
      case TRVItemKind::Break: name = "break"; break;
      case TRVItemKind::Picture: name = "image"; break;
      case TRVItemKind::HotPicture: name = "hotimage"; break;
      case TRVItemKind::Bullet: name = "bullet"; break;
      case TRVItemKind::Hotspot: name = "hotspot"; break;
      case TRVItemKind::Control: name = "control"; break;
      case TRVItemKind::Table: name = "table"; break;
      case TRVItemKind::Marker: name = "marker"; break;
      case TRVItemKind::Tab: name = "tab"; break;
    }
    // A kind without an element name is left to the handler, which receives an element with an
    // empty name to fill in. Without a handler nothing is written for the item itself.
    if (!name) {
      if (Owner->OnUnknownItem) Owner->OnUnknownItem(Owner, &data, i, item, Child(node, ""));
      continue;
    }
    TXMLTag& t = *Child(node, name);
    if (item->IsText()) {
      const int s = item->StyleNo();
      t.NameCodePage = Style->DefCodePage;
      // The text is tied to the code page of its style's charset, while the element name uses the
      // default code page. A number past the end of the sheet counts as DEFAULT_CHARSET.
      t.TextCodePage = CharsetToCodePage(s < Style->TextStyles.size() ? Style->TextStyles[s].Charset : DEFAULT_CHARSET,
                                         Style->DefCodePage);
      t.TextKind = Is(t, "utext") ? 1 : 0;
      // A style equal to the default is left out. With default style 2, an item of style 2 has no
      // style attribute, while one of style 0 must say textstyleno 0, or it would be read back as
      // 2.
      if (s != Defaults.StyleNo) {
        if (UseStyleNames && s < Style->TextStyles.size()) PutText(t, "textstyle", Style->TextStyles[s].StyleName);
        else PutInt(t, "textstyleno", s);
      }
      t.Text = static_cast<const TRVTextItemInfo*>(item)->Text;
    } else if (item->Kind() != TRVItemKind::Table && item->Kind() != TRVItemKind::Break &&
               item->Kind() != TRVItemKind::Marker && item->Kind() != TRVItemKind::Tab) {
      t.Text = item->Name;
    }
    // Group B, hint, group A, delete protection.
    if (!item->Tag.isEmpty()) PutText(t, "tag", item->Tag);
    // Text items have no hint in this form, and the reader asks for one only on other items.
    if (!item->IsText() && !item->Hint.isEmpty()) PutText(t, "hint", item->Hint);
    // br="0" means the item continues the paragraph of the one before it. Its paragraph style is
    // not written, since the reader copies it from the previous item. Only an item that starts a
    // line states its paragraph style, and there newpara="0" marks a line break inside a
    // paragraph.
    if (item->SameAsPrev) {
      PutText(t, "br", QStringLiteral("0"));
    } else {
      if (item->ParaNo != Defaults.ParaNo) {
        if (UseStyleNames && item->ParaNo < Style->ParaStyles.size())
          PutText(t, "parastyle", Style->ParaStyles[item->ParaNo].StyleName);
        else PutInt(t, "parastyleno", item->ParaNo);
      }
      if (item->BR) PutText(t, "newpara", QStringLiteral("0"));
    }
    if (!item->IsText() && item->DeleteProtect) PutFlag(t, "deleteprotect", true);
    // Group D.
    if (auto* r = dynamic_cast<TRVRectItemInfo*>(item)) {
      // Compared with the default in force and not with rvvaBaseline, because the reader gives a
      // rectangle item that default when "valign" is missing.
      if (r->VAlign != Defaults.VAlign) PutText(t, "valign", QString::fromLatin1(kVAlign[r->VAlign]));
      if (r->VShift) PutInt(t, "vshift", r->VShift);
      if (r->VShiftAbs) PutFlag(t, "vshiftabs", true);
      // Written even when it is zero, since a missing attribute would leave the reader with the
      // item's initial spacing. Markers and tabs go without it.
      if (item->Kind() != TRVItemKind::Marker && item->Kind() != TRVItemKind::Tab) PutInt(t, "spacing", r->Spacing);
    }
    switch (item->Kind()) {
      case TRVItemKind::Picture:
      case TRVItemKind::HotPicture: {
        const auto* g = static_cast<const TRVGraphicItemInfo*>(item);
        if (g->ImageWidth) PutInt(t, "width", g->ImageWidth);
        if (g->ImageHeight) PutInt(t, "height", g->ImageHeight);
        // The spelling of this attribute is part of the format: the reader looks for exactly the
        // same name, so changing one side alone would lose the value.
        if (g->MinHeightOnPage) PutInt(t, "minheighonpage", g->MinHeightOnPage);
        if (g->NoHTMLImageSize) PutText(t, "htmlimagesize", QStringLiteral("0"));
        if (!g->AltText.isEmpty()) PutText(t, "alt", g->AltText);
        if (!g->ImageFileName.isEmpty()) PutText(t, "imagefilename", g->ImageFileName);
        // Transparency is stored for bitmaps only, and the reader looks for these attributes only
        // when the class is TBitmap.
        if (g->Graphic.ClassName == QLatin1String("TBitmap") && g->Graphic.Transparent) {
          PutFlag(t, "transparent", true);
          if (g->Graphic.TransparentModeFixed) {
            PutText(t, "transparentmode", QStringLiteral("fixed"));
            // Colour 0 can be left out because the reader sets the colour to 0 when it sees the
            // fixed mode, before it looks for this attribute.
            if (g->Graphic.TransparentColor != 0) PutColor(t, "transparentcolor", g->Graphic.TransparentColor);
          }
        }
        // When the file is written, only its name goes into the element and the break leaves the
        // switch case, skipping the inline data. If SaveImageFile returns an empty name, control
        // falls through to "class" and "img", so the picture is kept inline after a failed write.
        if (ImagesToFiles) {
          // An item named "logo.old.bmp" gives the base "logo.old"; an item without a usable name
          // gives "Image".
          const QString base = QFileInfo(item->Name).completeBaseName();
          const QString file = SaveImageFile(g->Graphic, base.isEmpty() ? QStringLiteral("Image") : base);
          if (!file.isEmpty()) {
            PutText(t, "imgsource", file);
            break;
          }
        }
        PutText(t, "class", g->Graphic.ClassName);
        PutText(t, "img", HexData(g->Graphic.Data));
        break;
      }
      case TRVItemKind::Break: {
        const auto* b = static_cast<const TRVBreakItemInfo*>(item);
        // Compared with the defaults in force, as for text styles, because the reader fills a
        // missing width or colour from them.
        if (b->Width != Defaults.BreakWidth) PutInt(t, "width", b->Width);
        if (b->Color != Defaults.BreakColor) PutColor(t, "color", b->Color);
        if (b->BreakStyle != rvbsLine) PutText(t, "breakstyle", QString::fromLatin1(kBreakStyles[b->BreakStyle]));
        break;
      }
      case TRVItemKind::Bullet:
      case TRVItemKind::Hotspot: {
        const auto* b = static_cast<const TRVBulletItemInfo*>(item);
        if (b->NoHTMLImageSize) PutText(t, "htmlimagesize", QStringLiteral("0"));
        if (item->Kind() == TRVItemKind::Bullet) {
          const std::pair<const TRVImageList*, int> key{b->ImageList.get(), b->ImageIndex};
          const auto at = std::find(Bullets.begin(), Bullets.end(), key);
          // The number is the position in the list built by CollectBullets, which has to match the
          // order of the "img" elements under "bullets".
          PutInt(t, "img", at == Bullets.end() ? 0 : int(at - Bullets.begin()));
        } else if (b->ImageList) {
          const auto* h = static_cast<const TRVHotspotItemInfo*>(item);
          const QVector<QImage>& images = b->ImageList->Images;
          // A hotspot carries its pictures inline instead of using the shared bullet list. The
          // second picture is written only if its index is valid and differs from the first; the
          // reader uses the first picture for both states when "hotimg" is missing.
          if (b->ImageIndex >= 0 && b->ImageIndex < images.size())
            PutText(t, "img", HexData(BmpBytes(images[b->ImageIndex])));
          if (h->HotImageIndex != b->ImageIndex && h->HotImageIndex >= 0 && h->HotImageIndex < images.size())
            PutText(t, "hotimg", HexData(BmpBytes(images[h->HotImageIndex])));
        }
        break;
      }
      case TRVItemKind::Control: {
        const auto* c = static_cast<const TRVControlItemInfo*>(item);
        // An item without a control gets no data, and the reader drops such an element.
        if (!c->Control) break;
        // With a handler, its string is stored as it is, and neither the class nor the bracket
        // replacement below applies. A document saved this way needs a matching OnLoadControl to
        // be read.
        if (Owner->OnSaveControl) {
          QString s;
          Owner->OnSaveControl(Owner, c->Control.get(), s);
          PutText(t, "data", s);
        } else {
          PutText(t, "class", c->Control->ClassName());
          QString text = StoredPropertiesToText(c->Control->ClassName(), StoredPropertiesOf(*c->Control));
          // Angle brackets in the property text are replaced by these two markers, and the reader
          // turns them back. The exact strings belong to the format, whatever their names suggest.
          text.replace(QLatin1Char('<'), QStringLiteral("[$TQCLOSEDBRACE]"));
          text.replace(QLatin1Char('>'), QStringLiteral("[$TQOPENBRACE]"));
          PutText(t, "data", text);
        }
        break;
      }
      case TRVItemKind::Table: {
        auto* tb = static_cast<TRVTableItemInfo*>(item);
        // An untouched table, used only for its initial colours, so the attributes written below
        // are those that differ from what the reader's new table starts with.
        const TRVTableItemInfo d(0, 0);
        // Both counts are written without exception: the reader skips a table element if either is
        // missing or not positive.
        PutInt(t, "rows", tb->RowCount());
        PutInt(t, "cols", tb->ColCount());
        if (tb->BestWidth) PutInt(t, "width", tb->BestWidth);
        if (tb->BorderColor != d.BorderColor) PutColor(t, "bordercolor", tb->BorderColor);
        if (tb->BorderLightColor != d.BorderLightColor) PutColor(t, "borderlightcolor", tb->BorderLightColor);
        if (tb->BorderStyle != rvtbRaised) PutText(t, "borderstyle", QString::fromLatin1(kTableBorders[tb->BorderStyle]));
        if (tb->BorderHSpacing != 2) PutInt(t, "borderhspacing", tb->BorderHSpacing);
        if (tb->BorderVSpacing != 2) PutInt(t, "bordervspacing", tb->BorderVSpacing);
        if (tb->BorderWidth) PutInt(t, "borderwidth", tb->BorderWidth);
        if (tb->CellBorderColor != d.CellBorderColor) PutColor(t, "cellbordercolor", tb->CellBorderColor);
        if (tb->CellBorderLightColor != d.CellBorderLightColor) PutColor(t, "cellborderlightcolor", tb->CellBorderLightColor);
        if (tb->CellBorderStyle != rvtbLowered)
          PutText(t, "cellborderstyle", QString::fromLatin1(kTableBorders[tb->CellBorderStyle]));
        if (tb->CellBorderWidth) PutInt(t, "cellborderwidth", tb->CellBorderWidth);
        if (tb->CellHSpacing != 2) PutInt(t, "cellhspacing", tb->CellHSpacing);
        if (tb->CellVPadding != 1) PutInt(t, "cellpadding", tb->CellVPadding);
        if (tb->CellVSpacing != 2) PutInt(t, "cellvspacing", tb->CellVSpacing);
        if (tb->Color != clWindow) PutColor(t, "color", tb->Color);
        if (tb->HOutermostRule) PutFlag(t, "houtermostrule", true);
        if (tb->HRuleColor != clWindowText) PutColor(t, "hrulecolor", tb->HRuleColor);
        if (tb->HRuleWidth) PutInt(t, "hrulewidth", tb->HRuleWidth);
        // These options count as on when the attribute is missing, so only the ones switched off
        // are written. The next list works the other way round.
        const std::pair<const char*, quint16> onOptions[] = {
            {"editing", rvtoEditing}, {"rowsizing", rvtoRowSizing}, {"colsizing", rvtoColSizing},
            {"rowselect", rvtoRowSelect}, {"colselect", rvtoColSelect}};
        for (const auto& [n, bit] : onOptions)
          if (!(tb->Options & bit)) PutFlag(t, n, false);
        // Options that count as off when the attribute is missing, so only the ones switched on
        // are written. A new option belongs in the list that matches the initial state of a table.
        const std::pair<const char*, quint16> offOptions[] = {
            {"rtfsavecellwidth", rvtoRTFSaveCellPixelBestWidth}, {"rtfallowautofit", rvtoRTFAllowAutofit},
            {"hidegridlines", rvtoHideGridLines}, {"cellbelowborder", rvtoCellBelowBorders},
            {"overlappingcorners", rvtoOverlappingCorners}, {"ignorecontentwidth", rvtoIgnoreContentWidth},
            {"ignorecontentheight", rvtoIgnoreContentHeight}};
        for (const auto& [n, bit] : offOptions)
          if (tb->Options & bit) PutFlag(t, n, true);
        if (!(tb->PrintOptions & rvtoHalftoneBorders)) PutFlag(t, "printhalftoneborders", false);
        if (!(tb->PrintOptions & rvtoRowsSplit)) PutFlag(t, "printsplitrows", false);
        if (tb->PrintOptions & rvtoWhiteBackground) PutFlag(t, "printwhiteback", true);
        if (tb->TextColSeparator != QLatin1String("\r\n")) PutText(t, "textsavecolsep", tb->TextColSeparator);
        if (tb->TextRowSeparator != QLatin1String("\r\n")) PutText(t, "textsaverowsep", tb->TextRowSeparator);
        if (tb->VOutermostRule) PutFlag(t, "voutermostrule", true);
        if (tb->VRuleColor != clWindowText) PutColor(t, "vrulecolor", tb->VRuleColor);
        if (tb->VRuleWidth) PutInt(t, "vrulewidth", tb->VRuleWidth);
        if (tb->HeadingRowCount) PutInt(t, "headerrowcount", tb->HeadingRowCount);
        if (!tb->BackgroundImageFileName.isEmpty()) PutText(t, "imagefilename", tb->BackgroundImageFileName);
        if (tb->BackgroundStyle != rvbsColor) PutText(t, "backstyle", QString::fromLatin1(kBackStyles[tb->BackgroundStyle]));
        if (!tb->BackgroundImage.IsEmpty()) {
          PutText(t, "backimgclass", tb->BackgroundImage.ClassName);
          PutText(t, "backimg", HexData(tb->BackgroundImage.Data));
        }
        for (int r = 0; r < tb->RowCount(); ++r) {
          // Every row gets an element, even one with nothing to say, because the reader finds rows
          // by position and not by name or number.
          TXMLTag& row = *Child(t, "row");
          const TRVCellVAlign va = tb->Rows[size_t(r)].VAlign;
          if (va != rvcTop) PutText(row, "valign", QString::fromLatin1(kRowVAlign[va]));
          for (int c = 0; c < tb->ColCount(); ++c) {
            // The element is created before the check for a missing cell, so a position covered by
            // a merged neighbour still leaves an empty "cell". In a row whose first cell spans two
            // columns, the third cell stays the third child; without the placeholder it would be
            // read into column 1.
            TXMLTag& x = *Child(row, "cell");
            TRVTableCellData* cell = tb->Cells(r, c);
            if (!cell) continue;
            if (cell->RowSpan > 1) PutInt(x, "rowspan", cell->RowSpan);
            if (cell->ColSpan > 1) PutInt(x, "colspan", cell->ColSpan);
            if (cell->BestHeight) PutInt(x, "height", cell->BestHeight);
            if (cell->BestWidth) PutInt(x, "width", cell->BestWidth);
            if (cell->Color != clNone) PutColor(x, "color", cell->Color);
            if (cell->BorderColor != clNone) PutColor(x, "bordercolor", cell->BorderColor);
            if (cell->BorderLightColor != clNone) PutColor(x, "borderlightcolor", cell->BorderLightColor);
            if (cell->VAlign != rvcVDefault) PutText(x, "valign", QString::fromLatin1(kRowVAlign[cell->VAlign]));
            if (cell->BackgroundStyle != rvbsColor)
              PutText(x, "backstyle", QString::fromLatin1(kBackStyles[cell->BackgroundStyle]));
            if (!cell->BackgroundImageFileName.isEmpty()) PutText(x, "imagefilename", cell->BackgroundImageFileName);
            if (!cell->BackgroundImage.IsEmpty()) {
              PutText(x, "backimgclass", cell->BackgroundImage.ClassName);
              PutText(x, "backimg", HexData(cell->BackgroundImage.Data));
            }
            // Borders count as visible, so only hidden ones are written.
            if (!(cell->VisibleBorders & rvbLeft)) PutFlag(x, "leftbordervisible", false);
            if (!(cell->VisibleBorders & rvbRight)) PutFlag(x, "rightbordervisible", false);
            if (!(cell->VisibleBorders & rvbTop)) PutFlag(x, "topbordervisible", false);
            if (!(cell->VisibleBorders & rvbBottom)) PutFlag(x, "bottombordervisible", false);
            // The cell's content uses the same element form as the document itself, including
            // further tables.
            WriteItems(*cell, x, false);
          }
        }
        break;
      }
      case TRVItemKind::Marker: {
        const auto* m = static_cast<const TRVMarkerItemInfo*>(item);
        // By name only if the number lies inside the sheet; otherwise the plain number is used,
        // and the reader translates it through ListMap.
        if (UseStyleNames && m->ListNo >= 0 && m->ListNo < Style->ListStyles.size())
          PutText(t, "style", Style->ListStyles[m->ListNo].StyleName);
        else if (m->ListNo >= 0) PutInt(t, "styleno", m->ListNo);  // a marker without a list has none
        if (m->Level) PutInt(t, "level", m->Level);
        if (m->NoHTMLImageSize) PutText(t, "htmlimagesize", QStringLiteral("0"));
        if (m->StartFrom != 1) PutInt(t, "start", m->StartFrom);
        if (m->Reset) PutFlag(t, "usestart", true);
        break;
      }
      case TRVItemKind::Tab: {
        const auto* tab = static_cast<const TRVTabItemInfo*>(item);
        if (UseStyleNames && tab->TextStyleNo >= 0 && tab->TextStyleNo < Style->TextStyles.size())
          PutText(t, "textstyle", Style->TextStyles[tab->TextStyleNo].StyleName);
        else PutInt(t, "textstyleno", tab->TextStyleNo);
        break;
      }
      case TRVItemKind::Text: break;
    }
    // The checkpoint follows its item as a sibling, and the reader attaches it to the last item
    // added. Nothing may be written between the two.
    if (item->Checkpoint) {
      TXMLTag& c = *Child(node, "check");
      c.NameCodePage = c.TextCodePage = Style->DefCodePage;
      if (!item->Checkpoint->Tag.isEmpty()) PutText(c, "tag", item->Checkpoint->Tag);
      if (!item->Checkpoint->RaiseEvent) PutFlag(c, "vis", false);
      c.Text = item->Checkpoint->Name;
    }
  }
}

// Writes the picture under the first free name made of base, a number from 1 and the extension,
// and returns the name without the folder. If "Image1.emf" and "Image2.emf" exist, the result is
// "Image3.emf". Empty means that the write failed or that all numbers up to 99999 are taken; the
// caller then stores the picture inline.
QString TItemWriter::SaveImageFile(const TRVGraphic& graphic, const QString& base) const {
  const TRVGraphicClassInfo* info = FindGraphicClass(graphic.ClassName);
  // A class that is not registered still gets a file, with the extension ".bin".
  QString ext = info ? info->Extension : QStringLiteral(".bin");
  if (graphic.ClassName == QLatin1String("TMetafile") && graphic.Enhanced) ext = QStringLiteral(".emf");
  for (int n = 1; n < 100000; ++n) {
    const QString name = base + QString::number(n) + ext;
    // Existing files are passed over, not overwritten, so saving again adds new files. The folder
    // and name are simply joined, which means BaseFilePath has to end with a separator.
    if (QFile::exists(BaseFilePath + name)) continue;
    QFile file(BaseFilePath + name);
    // A short write counts as a failure too, since the element would otherwise name an incomplete
    // picture.
    if (!file.open(QIODevice::WriteOnly) || file.write(graphic.Data) != graphic.Data.size()) {
      RVLog(TRVLogLevel::Warning, QStringLiteral("XML save: cannot write ") + BaseFilePath + name);
      return {};
    }
    return name;
  }
  return {};
}

// ------------------------------------------------------------------ reading

void TItemReader::ReadBullets(const TXMLTag* node) {
  if (!node) return;
  // Builds one image list per "img" element, in file order, and stops at 10000. Elements with
  // other names take no number.
  for (int i = 0; i < node->Items.Count() && Bullets.size() < 10000; ++i) {
    const TXMLTag& t = *node->Items.GetTag(i);
    if (!Is(t, "img")) continue;
    QByteArray bmp;
    QImage image;
    // Unreadable data leaves the image null. The list is still added below, only empty, because
    // bullets refer to these lists by position and a gap would shift all later numbers.
    if (ParseHexData(t.Text, bmp)) image = QImage::fromData(bmp, "BMP");
    auto list = std::make_shared<TRVImageList>();
    if (!image.isNull()) {
      list->Width = image.width();
      list->Height = image.height();
      // The top left pixel gives the transparent colour, since the file does not store one.
      list->TransparentColor = QColorToTColor(image.pixelColor(0, 0));
      list->Images.push_back(image);
    }
    Bullets.push_back(list);
  }
}

namespace {

// Style numbers from the file lead through a map; a number outside it is an error.
bool MapNumber(const QVector<int>& map, int number, int& out) {
  // The position in the map is the number in the file and the value is the number in the scratch
  // sheet. With the map 0, 5 the number 1 gives 5, while 2 and -1 return false and leave out
  // untouched.
  if (number < 0 || number >= map.size()) return false;
  out = map[number];
  return true;
}

}  // namespace

// Reads the children of node into data, one item or directive at a time. Each element branch
// builds an item, then the shared part below sets tag, paragraph and placement and appends it. A
// "continue" drops the element and goes on, while ctx.Fail with "break" ends the loop and makes
// the whole load fail. Table cells recurse with depth + 1 and the same defaults object, so text in
// a cell inherits the document's defaults.
void TItemReader::ReadItems(const TXMLTag& node, TCustomRVData& data, TDefaults& defaults, int depth) {
  TReadContext& ctx = *Ctx;
  auto applyDefault = [&](const TXMLTag& d) {
    int n = 0;
    bool found = false;
    // ParseInt comes first in the condition because evaluating its argument is what sets found.
    // The same order is used for the other style numbers below.
    if (ParseInt(d.AttrValue(QStringLiteral("textstyleno"), &found), n) && found) {
      if (!MapNumber(TextMap, n, defaults.StyleNo)) ctx.Fail(QStringLiteral("text style %1 out of range").arg(n));
    }
    if (ParseInt(d.AttrValue(QStringLiteral("parastyleno"), &found), n) && found) {
      if (!MapNumber(ParaMap, n, defaults.ParaNo)) ctx.Fail(QStringLiteral("paragraph style %1 out of range").arg(n));
    }
    const QString tn = d.AttrValue(QStringLiteral("textstyle"), &found);
    // Names are looked at after numbers and win if both are present. A name missing from the sheet
    // gives style 0, not the number read before.
    if (found) defaults.StyleNo = std::max(0, Style->FindTextStyleByName(tn));
    const QString pn = d.AttrValue(QStringLiteral("parastyle"), &found);
    if (found) defaults.ParaNo = std::max(0, Style->FindParaStyleByName(pn));
    int k = 0;
    if (Keyword(d, "valign", kVAlign, k)) defaults.VAlign = TRVVAlign(k);
    ctx.Color(d, "breakcolor", defaults.BreakColor);
    ctx.Int(d, "breakwidth", defaults.BreakWidth);
  };
  // At the top level the first "default" element is applied before any item, wherever it stands.
  // The loop below therefore passes over it at depth 0.
  if (depth == 0)
    if (const TXMLTag* d = node.Items.FindTagByName(QStringLiteral("default"))) applyDefault(*d);

  // Kept across elements that add no item, so the break lands on the next item that is really
  // added. One with no item after it has no effect.
  bool pageBreak = false;
  for (int i = 0; i < node.Items.Count() && !ctx.Failed(); ++i) {
    const TXMLTag& t = *node.Items.GetTag(i);
    if (Is(t, "default")) {
      // Inside a cell, "default" takes effect where it stands and does not touch the items read
      // before it.
      if (depth > 0) applyDefault(t);
      continue;
    }
    if (Is(t, "pagebreak")) {
      pageBreak = true;
      continue;
    }
    if (Is(t, "linebreak")) continue;
    if (Is(t, "check")) {
      // A checkpoint belongs to the item before it, so one at the start of a level is ignored.
      if (data.ItemCount() == 0) continue;
      TRVCPInfo cp;
      cp.Name = t.Text;
      cp.Tag = t.AttrValue(StringTags ? QStringLiteral("tag") : QStringLiteral("tagnumber"));
      ctx.Flag(t, "vis", cp.RaiseEvent);
      data.GetItem(data.ItemCount() - 1)->Checkpoint = cp;
      continue;
    }
    std::unique_ptr<TCustomRVItemInfo> item;
    if (Is(t, "text") || Is(t, "utext")) {
      int styleNo = defaults.StyleNo, n = 0;
      bool found = false;
      // A number outside the map rejects the file instead of falling back, because later numbers
      // could not be relied on either.
      if (ParseInt(t.AttrValue(QStringLiteral("textstyleno"), &found), n) && found &&
          !MapNumber(TextMap, n, styleNo)) {
        ctx.Fail(QStringLiteral("text style %1 out of range").arg(n));
        break;
      }
      const QString name = t.AttrValue(QStringLiteral("textstyle"), &found);
      if (found) {
        // A known name overrides the number. An unknown one is ignored here, which leaves the
        // number or the default in place.
        const int k = Style->FindTextStyleByName(name);
        if (k >= 0) styleNo = k;
      }
      item = std::make_unique<TRVTextItemInfo>(t.Text, styleNo);
    } else if (Is(t, "image") || Is(t, "hotimage")) {
      std::unique_ptr<TRVGraphicItemInfo> g = Is(t, "image") ? std::make_unique<TRVGraphicItemInfo>()
                                                             : std::make_unique<TRVHotGraphicItemInfo>();
      TRVGraphic graphic = RV_CreateGraphics(t.AttrValue(QStringLiteral("class")));
      QByteArray bytes;
      bool found = false;
      const QString img = t.AttrValue(QStringLiteral("img"), &found);
      // Two hex digits make one byte, so half the length is compared with the limit before
      // anything is decoded. Text that is too long or not valid hex leaves the graphic without
      // data.
      if (found && img.size() / 2 <= TRichViewXML::kMaxPictureBytes && ParseHexData(img, bytes)) graphic.Data = bytes;
      const QString source = t.AttrValue(QStringLiteral("imgsource"), &found);
      if (found) {
        // Only a file name: the file lies in the base folder, never elsewhere.
        TRVGraphic fromFile;
        // Folder parts in the attribute are dropped: "../pics/a.bmp" is looked up as "a.bmp" in
        // BaseFilePath.
        const QString path = BaseFilePath + QFileInfo(source).fileName();
        // A missing file fails the whole load, unlike a picture without data, which is only left
        // out.
        if (!fromFile.LoadFromFile(path)) {
          ctx.Fail(QStringLiteral("picture file missing: ") + path);
          break;
        }
        // A class given in the element takes precedence over the one found from the file; the data
        // from the file replaces inline data in either case.
        if (graphic.ClassName.isEmpty()) graphic.ClassName = fromFile.ClassName;
        graphic.Data = fromFile.Data;
      }
      // An element that yields no picture adds no item, and the rest of the document is still
      // read.
      if (graphic.IsEmpty()) continue;
      if (graphic.ClassName == QLatin1String("TBitmap")) {
        ctx.Flag(t, "transparent", graphic.Transparent);
        const QString mode = t.AttrValue(QStringLiteral("transparentmode"));
        if (mode.compare(QLatin1String("fixed"), Qt::CaseInsensitive) == 0) {
          // The colour is reset to 0 before "transparentcolor" is looked up, since the writer
          // leaves that attribute out for 0.
          graphic.TransparentModeFixed = true;
          graphic.TransparentColor = 0;
        }
        ctx.Color(t, "transparentcolor", graphic.TransparentColor);
      }
      g->Graphic = graphic;
      ctx.Int(t, "width", g->ImageWidth);
      ctx.Int(t, "height", g->ImageHeight);
      if (!ParseInt(t.AttrValue(QStringLiteral("minheighonpage")), g->MinHeightOnPage)) g->MinHeightOnPage = 0;
      // The attribute states the opposite of the field, so the value is turned around for the call
      // and back afterwards. Bullets, hotspots and markers do the same.
      bool htmlSize = !g->NoHTMLImageSize;
      ctx.Flag(t, "htmlimagesize", htmlSize);
      g->NoHTMLImageSize = !htmlSize;
      g->AltText = t.AttrValue(QStringLiteral("alt"));
      g->ImageFileName = t.AttrValue(QStringLiteral("imagefilename"));
      item = std::move(g);
    } else if (Is(t, "break")) {
      auto b = std::make_unique<TRVBreakItemInfo>();
      int width = defaults.BreakWidth;
      ctx.Int(t, "width", width);
      // The width is kept in one byte. Limiting it first turns 300 into 255; the cast alone would
      // wrap it to 44. Zero and negative widths become 1.
      b->Width = quint8(std::clamp(width, 1, 255));
      b->Color = defaults.BreakColor;
      ctx.Color(t, "color", b->Color);
      int k = 0;
      bool found = false;
      const QString bs = t.AttrValue(QStringLiteral("breakstyle"), &found);
      // Unlike Keyword, this comparison is case-sensitive. An unknown word keeps k at 0, the plain
      // line.
      for (int j = 0; found && j < 5; ++j)
        if (bs == QLatin1String(kBreakStyles[j])) k = j;
      b->BreakStyle = TRVBreakStyle(k);
      item = std::move(b);
    } else if (Is(t, "bullet")) {
      auto b = std::make_unique<TRVBulletItemInfo>();
      int n = 0;
      // An index without a list is an error. ReadBullets must have run before, which
      // LoadDocumentFromTag sees to.
      if (!ParseInt(t.AttrValue(QStringLiteral("img")), n) || n < 0 || n >= int(Bullets.size())) {
        ctx.Fail(QStringLiteral("bullet picture out of range"));
        break;
      }
      b->ImageList = Bullets[size_t(n)];
      // Each list from ReadBullets holds at most one picture, so the index is 0. Bullets with the
      // same number share one list, which lets CollectBullets find them as one picture on the next
      // save.
      b->ImageIndex = 0;
      bool htmlSize = true;
      ctx.Flag(t, "htmlimagesize", htmlSize);
      b->NoHTMLImageSize = !htmlSize;
      item = std::move(b);
    } else if (Is(t, "hotspot")) {
      auto h = std::make_unique<TRVHotspotItemInfo>();
      auto list = std::make_shared<TRVImageList>();
      // The order matters: the normal picture is added first and gets index 0, the hot one gets
      // index 1. Size and transparent colour come from the first picture that can be read.
      for (const char* attr : {"img", "hotimg"}) {
        QByteArray bmp;
        QImage image;
        if (ParseHexData(t.AttrValue(QString::fromLatin1(attr)), bmp)) image = QImage::fromData(bmp, "BMP");
        if (image.isNull()) continue;
        if (list->Images.isEmpty()) {
          list->Width = image.width();
          list->Height = image.height();
          list->TransparentColor = QColorToTColor(image.pixelColor(0, 0));
        }
        list->Images.push_back(image);
      }
      h->ImageList = list;
      h->ImageIndex = 0;
      // With a single picture both states use index 0.
      h->HotImageIndex = list->Images.size() > 1 ? 1 : 0;
      bool htmlSize = true;
      ctx.Flag(t, "htmlimagesize", htmlSize);
      h->NoHTMLImageSize = !htmlSize;
      item = std::move(h);
    } else if (Is(t, "control")) {
      std::unique_ptr<TRVControl> control;
      bool found = false;
      QString text = t.AttrValue(QStringLiteral("data"), &found);
      // A handler takes over completely and gets the text exactly as stored, with the bracket
      // markers still in it.
      if (found && Owner->OnLoadControl) {
        Owner->OnLoadControl(Owner, text, control);
      } else if (found) {
        text.replace(QStringLiteral("[$TQCLOSEDBRACE]"), QStringLiteral("<"));
        text.replace(QStringLiteral("[$TQOPENBRACE]"), QStringLiteral(">"));
        QString className;
        TStoredProperties bag;
        if (TextToStoredProperties(text, className, bag)) {
          // The "class" attribute, if present, decides which control is created; otherwise the
          // class named in the property text is used.
          const QString cls = t.AttrValue(QStringLiteral("class"), &found);
          control = CreateStoredControl(found ? cls : className, bag);
        }
      }
      // If no control could be made, the element is dropped and reading goes on.
      if (!control) continue;
      item = std::make_unique<TRVControlItemInfo>(std::move(control));
    } else if (Is(t, "table")) {
      int rows = 0, cols = 0;
      if (!ParseInt(t.AttrValue(QStringLiteral("rows")), rows) || !ParseInt(t.AttrValue(QStringLiteral("cols")), cols) ||
          rows <= 0 || cols <= 0)
        continue;
      // The product is taken in 64 bits because two large counts overflow an int: 100000 by 100000
      // is 10 000 000 000. Cells adds up all tables read so far, nested ones included, so after a
      // table of 600 000 cells one of 500 000 is refused although each alone is under the limit.
      // This has to come before the table is built.
      if (depth >= kRVFMaxTableNesting || qint64(rows) * cols + Cells > TRichViewXML::kMaxTableCells) {
        ctx.Fail(QStringLiteral("table too large or nested too deep"));
        break;
      }
      // The product fits an int here, as the check above has limited it.
      Cells += rows * cols;
      auto tb = std::make_unique<TRVTableItemInfo>(rows, cols);
      ctx.Int(t, "width", tb->BestWidth);
      ctx.Color(t, "bordercolor", tb->BorderColor);
      ctx.Color(t, "borderlightcolor", tb->BorderLightColor);
      int k = 0;
      if (Keyword(t, "borderstyle", kTableBorders, k)) tb->BorderStyle = TRVTableBorderStyle(k);
      ctx.Int(t, "borderhspacing", tb->BorderHSpacing);
      ctx.Int(t, "bordervspacing", tb->BorderVSpacing);
      ctx.Int(t, "borderwidth", tb->BorderWidth);
      ctx.Color(t, "cellbordercolor", tb->CellBorderColor);
      ctx.Color(t, "cellborderlightcolor", tb->CellBorderLightColor);
      if (Keyword(t, "cellborderstyle", kTableBorders, k)) tb->CellBorderStyle = TRVTableBorderStyle(k);
      ctx.Int(t, "cellborderwidth", tb->CellBorderWidth);
      ctx.Int(t, "cellhspacing", tb->CellHSpacing);
      // The file holds one padding for both directions. The vertical value is the starting point,
      // as it is the one the writer stores, and the result goes to both fields.
      int padding = tb->CellVPadding;
      ctx.Int(t, "cellpadding", padding);
      tb->CellHPadding = tb->CellVPadding = padding;
      ctx.Int(t, "cellvspacing", tb->CellVSpacing);
      ctx.Color(t, "color", tb->Color);
      ctx.Flag(t, "houtermostrule", tb->HOutermostRule);
      ctx.Color(t, "hrulecolor", tb->HRuleColor);
      ctx.Int(t, "hrulewidth", tb->HRuleWidth);
      ctx.Bit<quint16>(t, "editing", tb->Options, rvtoEditing);
      ctx.Bit<quint16>(t, "rowsizing", tb->Options, rvtoRowSizing);
      ctx.Bit<quint16>(t, "colsizing", tb->Options, rvtoColSizing);
      ctx.Bit<quint16>(t, "rowselect", tb->Options, rvtoRowSelect);
      ctx.Bit<quint16>(t, "colselect", tb->Options, rvtoColSelect);
      ctx.Bit<quint16>(t, "rtfsavecellwidth", tb->Options, rvtoRTFSaveCellPixelBestWidth);
      ctx.Bit<quint16>(t, "rtfallowautofit", tb->Options, rvtoRTFAllowAutofit);
      ctx.Bit<quint16>(t, "hidegridlines", tb->Options, rvtoHideGridLines);
      ctx.Bit<quint16>(t, "cellbelowborder", tb->Options, rvtoCellBelowBorders);
      ctx.Bit<quint16>(t, "overlappingcorners", tb->Options, rvtoOverlappingCorners);
      ctx.Bit<quint16>(t, "ignorecontentwidth", tb->Options, rvtoIgnoreContentWidth);
      ctx.Bit<quint16>(t, "ignorecontentheight", tb->Options, rvtoIgnoreContentHeight);
      ctx.Bit<quint16>(t, "printhalftoneborders", tb->PrintOptions, rvtoHalftoneBorders);
      ctx.Bit<quint16>(t, "printsplitrows", tb->PrintOptions, rvtoRowsSplit);
      ctx.Bit<quint16>(t, "printwhiteback", tb->PrintOptions, rvtoWhiteBackground);
      bool found = false;
      QString v = t.AttrValue(QStringLiteral("textsavecolsep"), &found);
      if (found) tb->TextColSeparator = v;
      v = t.AttrValue(QStringLiteral("textsaverowsep"), &found);
      if (found) tb->TextRowSeparator = v;
      ctx.Flag(t, "voutermostrule", tb->VOutermostRule);
      ctx.Color(t, "vrulecolor", tb->VRuleColor);
      ctx.Int(t, "vrulewidth", tb->VRuleWidth);
      ctx.Int(t, "headerrowcount", tb->HeadingRowCount);
      tb->BackgroundImageFileName = t.AttrValue(QStringLiteral("imagefilename"));
      // Compared with regard to case, unlike the words read through Keyword; an unknown word
      // leaves the style unchanged.
      for (int j = 0; j < 4; ++j)
        if (t.AttrValue(QStringLiteral("backstyle")) == QLatin1String(kBackStyles[j])) tb->BackgroundStyle = TRVItemBackgroundStyle(j);
      const QString backClass = t.AttrValue(QStringLiteral("backimgclass"), &found);
      if (found) {
        tb->BackgroundImage = RV_CreateGraphics(backClass);
        QByteArray bytes;
        if (ParseHexData(t.AttrValue(QStringLiteral("backimg")), bytes)) tb->BackgroundImage.Data = bytes;
      }
      // Row i is the i-th child, cell j the j-th child of its row, whatever their names.
      for (int r = 0; r < rows && r < t.Items.Count() && !ctx.Failed(); ++r) {
        // Missing row elements leave the remaining rows as created, and children beyond the row
        // count are ignored. The same holds for the cells in a row.
        const TXMLTag& row = *t.Items.GetTag(r);
        if (Keyword(row, "valign", kRowVAlign, k)) tb->Rows[size_t(r)].VAlign = TRVCellVAlign(k);
        for (int c = 0; c < cols && c < row.Items.Count() && !ctx.Failed(); ++c) {
          // A cell covered by an earlier merge no longer exists, so its placeholder element is
          // passed over. This relies on reading from left to right and top to bottom, with each
          // merge done before the cells it covers are reached.
          if (!tb->Cells(r, c)) continue;
          const TXMLTag& x = *row.Items.GetTag(c);
          int rowSpan = 1, colSpan = 1;
          ctx.Int(x, "rowspan", rowSpan);
          ctx.Int(x, "colspan", colSpan);
          if (rowSpan > 1 || colSpan > 1) {
            // A span may not reach past the table: with 3 rows, a rowspan of 5 in row 1 becomes 2.
            // If the merge is still not possible, for instance because of an earlier span, the
            // cell stays single.
            rowSpan = std::clamp(rowSpan, 1, rows - r);
            colSpan = std::clamp(colSpan, 1, cols - c);
            if (tb->CanMergeCells(r, c, colSpan, rowSpan, true)) tb->MergeCells(r, c, colSpan, rowSpan, true);
          }
          // Fetched only after the merge, so the attributes and items below go to the cell that
          // remains.
          TRVTableCellData* cell = tb->Cells(r, c);
          ctx.Int(x, "height", cell->BestHeight);
          ctx.Int(x, "width", cell->BestWidth);
          ctx.Color(x, "color", cell->Color);
          ctx.Color(x, "bordercolor", cell->BorderColor);
          ctx.Color(x, "borderlightcolor", cell->BorderLightColor);
          if (Keyword(x, "valign", kRowVAlign, k)) cell->VAlign = TRVCellVAlign(k);
          for (int j = 0; j < 4; ++j)
            if (x.AttrValue(QStringLiteral("backstyle")) == QLatin1String(kBackStyles[j]))
              cell->BackgroundStyle = TRVItemBackgroundStyle(j);
          cell->BackgroundImageFileName = x.AttrValue(QStringLiteral("imagefilename"));
          const QString cellClass = x.AttrValue(QStringLiteral("backimgclass"), &found);
          if (found) {
            cell->BackgroundImage = RV_CreateGraphics(cellClass);
            QByteArray bytes;
            if (ParseHexData(x.AttrValue(QStringLiteral("backimg")), bytes)) cell->BackgroundImage.Data = bytes;
          }
          ctx.Bit<quint8>(x, "leftbordervisible", cell->VisibleBorders, rvbLeft);
          ctx.Bit<quint8>(x, "rightbordervisible", cell->VisibleBorders, rvbRight);
          ctx.Bit<quint8>(x, "topbordervisible", cell->VisibleBorders, rvbTop);
          ctx.Bit<quint8>(x, "bottombordervisible", cell->VisibleBorders, rvbBottom);
          // The cell is emptied first, so that its first item from the file is also the first in
          // the cell. The placement rules below depend on that.
          cell->Clear();
          // A failure inside the cell ends both table loops through ctx.Failed() and is caught
          // again after the branches, so the half-read table is discarded.
          ReadItems(x, *cell, defaults, depth + 1);
        }
      }
      item = std::move(tb);
    } else if (Is(t, "marker")) {
      auto m = std::make_unique<TRVMarkerItemInfo>();
      int n = 0;
      bool found = false;
      // The number -1 stands for no list and skips the map, leaving ListNo as the new marker has
      // it. Other numbers outside the map are an error.
      if (ParseInt(t.AttrValue(QStringLiteral("styleno"), &found), n) && found && n != -1 &&
          !MapNumber(ListMap, n, m->ListNo)) {
        ctx.Fail(QStringLiteral("list style %1 out of range").arg(n));
        break;
      }
      const QString name = t.AttrValue(QStringLiteral("style"), &found);
      // The first style with this name wins over a number given as well; an unknown name changes
      // nothing.
      if (found)
        for (int k = 0; k < Style->ListStyles.size(); ++k)
          if (Style->ListStyles[k].StyleName.compare(name, Qt::CaseInsensitive) == 0) {
            m->ListNo = k;
            break;
          }
      ctx.Int(t, "level", m->Level);
      m->Level = std::clamp(m->Level, 0, 255);
      bool htmlSize = true;
      ctx.Flag(t, "htmlimagesize", htmlSize);
      m->NoHTMLImageSize = !htmlSize;
      ctx.Int(t, "start", m->StartFrom);
      ctx.Flag(t, "usestart", m->Reset);
      item = std::move(m);
    } else if (Is(t, "tab")) {
      auto tab = std::make_unique<TRVTabItemInfo>(defaults.StyleNo);
      int n = 0;
      bool found = false;
      if (ParseInt(t.AttrValue(QStringLiteral("textstyleno"), &found), n) && found &&
          !MapNumber(TextMap, n, tab->TextStyleNo)) {
        ctx.Fail(QStringLiteral("text style %1 out of range").arg(n));
        break;
      }
      const QString name = t.AttrValue(QStringLiteral("textstyle"), &found);
      if (found) {
        const int k = Style->FindTextStyleByName(name);
        if (k >= 0) tab->TextStyleNo = k;
      }
      item = std::move(tab);
    } else {
      // The handler receives the level's data and the index the next item would get. Nothing is
      // added here for the element itself.
      if (Owner->OnUnknownTag) Owner->OnUnknownTag(Owner, const_cast<TXMLTag*>(&t), &data, data.ItemCount());
      continue;
    }
    // Some attribute reads report a problem only through ctx, so it is checked before the item is
    // used.
    if (ctx.Failed()) break;

    // Common attributes: tag, hint, placement, protection, rectangle fields.
    item->Tag = t.AttrValue(StringTags ? QStringLiteral("tag") : QStringLiteral("tagnumber"));
    // Text items already took the element's content as their text. For the others it is the item
    // name, except for the four kinds whose name the writer does not store.
    if (!item->IsText()) {
      item->Hint = t.AttrValue(QStringLiteral("hint"));
      ctx.Flag(t, "deleteprotect", item->DeleteProtect);
      if (item->Kind() != TRVItemKind::Table && item->Kind() != TRVItemKind::Break &&
          item->Kind() != TRVItemKind::Marker && item->Kind() != TRVItemKind::Tab)
        item->Name = t.Text;
    }
    item->ParaNo = defaults.ParaNo;
    bool found = false;
    int n = 0;
    if (ParseInt(t.AttrValue(QStringLiteral("parastyleno"), &found), n) && found && !MapNumber(ParaMap, n, item->ParaNo)) {
      ctx.Fail(QStringLiteral("paragraph style %1 out of range").arg(n));
      break;
    }
    const QString paraName = t.AttrValue(QStringLiteral("parastyle"), &found);
    if (found) {
      const int k = Style->FindParaStyleByName(paraName);
      // An unknown paragraph style name falls back to the default, even if a valid number was
      // given, which differs from the handling of text style names.
      item->ParaNo = k >= 0 ? k : defaults.ParaNo;
    }
    bool continues = item->SameAsPrev;
    const QString br = t.AttrValue(QStringLiteral("br"), &found);
    // Only "0" continues the paragraph; any other value starts a new one. Without the attribute
    // the item's initial state counts.
    if (found) continues = br == QLatin1String("0");
    bool lineBreak = false;
    const QString np = t.AttrValue(QStringLiteral("newpara"), &found);
    if (found) lineBreak = np == QLatin1String("0");
    if (auto* r = dynamic_cast<TRVRectItemInfo*>(item.get())) {
      r->VAlign = defaults.VAlign;
      int k = 0;
      if (Keyword(t, "valign", kVAlign, k)) r->VAlign = TRVVAlign(k);
      ctx.Int(t, "vshift", r->VShift);
      ctx.Flag(t, "vshiftabs", r->VShiftAbs);
      // A spacing that cannot be read becomes 1, while a missing one keeps the item's initial
      // value.
      if (t.Attr.FindAttrByName(QStringLiteral("spacing")) && !ParseInt(t.AttrValue(QStringLiteral("spacing")), r->Spacing))
        r->Spacing = 1;
    }
    if (ctx.Failed()) break;

    // Insertion rules: the first item, and one after a line or a table, starts
    // a paragraph; a continuing item takes its paragraph's style.
    const TCustomRVItemInfo* prev = data.ItemCount() ? data.GetItem(data.ItemCount() - 1) : nullptr;
    // Placement asked for by the file is overruled where the model does not allow it: a table can
    // neither continue a paragraph nor be continued, so text with br="0" right after one starts a
    // new paragraph.
    if (!prev || prev->OwnParagraph() || item->OwnParagraph()) continues = false;
    item->SameAsPrev = continues;
    // A line break needs an ordinary item on both sides. On the first item of a level, or next to
    // a table, newpara="0" is dropped.
    item->BR = !continues && lineBreak && prev && !item->OwnParagraph() && !prev->OwnParagraph();
    // Replaces any paragraph style the element named, so that all items of one paragraph share the
    // same style.
    if (continues) item->ParaNo = prev->ParaNo;
    // Last check before the item enters the model: a number outside the sheet becomes the default,
    // or 0 if the default is outside as well. With 4 styles, a ParaNo of 7 and a default of 2 give
    // 2.
    if (item->ParaNo < 0 || item->ParaNo >= Style->ParaStyles.size())
      item->ParaNo = defaults.ParaNo >= 0 && defaults.ParaNo < Style->ParaStyles.size() ? defaults.ParaNo : 0;
    // Hands over the pending page break and clears it in one step, so that it marks a single item.
    item->PageBreakBefore = std::exchange(pageBreak, false);
    data.AddItem(std::move(item));
  }
}

}  // namespace zeruzi::rv::xmlform
