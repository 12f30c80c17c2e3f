// richviewxml.cpp
//
// TRichViewXML: the document element of the rich-text XML form ("meta",
// "style", "bullets", "print", "document" with the view layout) and the order
// of saving and loading. A load is built on a scratch copy of the style sheet
// and a scratch item list, and only a complete read replaces the document, so
// bad input leaves the editor as it was. The style sheet is in
// richviewxml_styles.cpp, the items in richviewxml_items.cpp.
#include "platform/richview/xml/richviewxml.h"

#include "platform/richview/rvprintmargins.h"
#include "platform/richview/xml/rvxml_internal.h"

#include <QBuffer>

#include <cmath>

namespace zeruzi::rv {

using namespace xmlform;

namespace {

const char* const kBackStyleNames[] = {"color", "stretch", "tile", "fixedtile", "center"};
// Runs parallel to kBackStyleNames: entry i here belongs to name i there. The loops over both
// arrays run to a literal 5, so a new entry has to change that bound as well.
const TBackgroundStyle kBackStyles[] = {bsNoBitmap, bsStretched, bsTiledAndScrolled, bsTiled, bsCentered};
// Indexed by the value of TRVBiDiMode on saving, and the index is cast back on loading, so the
// order must follow the enum.
const char* const kBiDiNames[] = {"none", "ltr", "rtl"};

QByteArray BmpBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

void WriteLayout(const TCustomRichView& rv, TXMLTag& doc) {
  // If the view's style has no entry, -1 stays and "backstyle" is left out; a later load then
  // keeps the style its view already has.
  int style = -1;
  for (int i = 0; i < 5; ++i)
    if (kBackStyles[i] == rv.BackgroundStyle) style = i;
  if (style >= 0) PutText(doc, "backstyle", QString::fromLatin1(kBackStyleNames[style]));
  const bool noImage = rv.BackgroundBitmap.IsEmpty();
  // The colour is saved for the plain and centered styles and whenever there is no image. With a
  // stretched or tiled image it is left out, and a load keeps the colour of the view.
  if (rv.BackgroundStyle == bsNoBitmap || rv.BackgroundStyle == bsCentered || noImage)
    PutColor(doc, "backcolor", rv.Color);
  if (rv.BackgroundStyle != bsNoBitmap && !noImage) {
    const QImage image = rv.BackgroundBitmap.Image();
    // The reader labels every "backimg" as TBitmap, so a graphic of another class has to be
    // converted to BMP bytes here; a TBitmap goes out unchanged.
    PutText(doc, "backimg", HexData(rv.BackgroundBitmap.ClassName == QLatin1String("TBitmap")
                                        ? rv.BackgroundBitmap.Data
                                        : BmpBytes(image)));
  }
  PutInt(doc, "vsmallstep", rv.VSmallStep);
  PutInt(doc, "maxtextwidth", rv.MaxTextWidth);
  PutInt(doc, "mintextwidth", rv.MinTextWidth);
  PutInt(doc, "leftmargin", rv.LeftMargin);
  PutInt(doc, "rightmargin", rv.RightMargin);
  PutInt(doc, "topmargin", rv.TopMargin);
  PutInt(doc, "bottommargin", rv.BottomMargin);
  PutText(doc, "bidimode", QString::fromLatin1(kBiDiNames[rv.BiDiMode]));
  PutFlag(doc, "rtfsavestylesheet", rv.RTFOptions & rvrtfSaveStyleSheet);
  PutFlag(doc, "rtfunicodetoansi", rv.RTFOptions & rvrtfDuplicateUnicode);
  PutFlag(doc, "rtfemftowmf", rv.RTFOptions & rvrtfSaveEMFAsWMF);
  PutFlag(doc, "rtftransformjpeg", !(rv.RTFOptions & rvrtfSaveJpegAsJpeg));
  // The bitmap flag is tested first, so it wins when both default-format flags are set.
  const char* def = (rv.RTFOptions & rvrtfSaveBitmapDefault) ? "bmp"
                    : (rv.RTFOptions & rvrtfSaveEMFDefault)  ? "emf"
                                                              : "wmf";
  PutText(doc, "rtfdefaultimgformat", QString::fromLatin1(def));
}

// The layout read from "document"; applied to the view only when the whole load succeeded.
struct TLayout {
  // Not owned, and changed only by Apply.
  TCustomRichView* View;
  TColor Color;
  TBackgroundStyle BackStyle;
  TRVGraphic Back;
  int VSmallStep, MaxTextWidth, MinTextWidth, LeftMargin, RightMargin, TopMargin, BottomMargin;
  TRVBiDiMode BiDi;
  TRVRTFOptions RTFOptions;

  // Starts from the view's present values, so an attribute missing from the file leaves that
  // setting as it is.
  explicit TLayout(TCustomRichView& rv)
      : View(&rv),
        Color(rv.Color),
        BackStyle(rv.BackgroundStyle),
        Back(rv.BackgroundBitmap),
        VSmallStep(rv.VSmallStep),
        MaxTextWidth(rv.MaxTextWidth),
        MinTextWidth(rv.MinTextWidth),
        LeftMargin(rv.LeftMargin),
        RightMargin(rv.RightMargin),
        TopMargin(rv.TopMargin),
        BottomMargin(rv.BottomMargin),
        BiDi(rv.BiDiMode),
        RTFOptions(rv.RTFOptions) {}

  void Read(const TXMLTag& doc, TReadContext& ctx) {
    const QString bs = doc.AttrValue(QStringLiteral("backstyle"));
    for (int i = 0; i < 5; ++i)
      if (bs.compare(QLatin1String(kBackStyleNames[i]), Qt::CaseInsensitive) == 0) BackStyle = kBackStyles[i];
    ctx.Color(doc, "backcolor", Color);
    QByteArray bytes;
    // An unreadable or empty "backimg" keeps the old image instead of replacing it with nothing.
    if (ParseHexData(doc.AttrValue(QStringLiteral("backimg")), bytes) && !bytes.isEmpty()) {
      Back.ClassName = QStringLiteral("TBitmap");
      Back.Data = bytes;
    }
    ctx.Int(doc, "vsmallstep", VSmallStep);
    ctx.Int(doc, "maxtextwidth", MaxTextWidth);
    ctx.Int(doc, "mintextwidth", MinTextWidth);
    ctx.Int(doc, "leftmargin", LeftMargin);
    ctx.Int(doc, "rightmargin", RightMargin);
    ctx.Int(doc, "topmargin", TopMargin);
    ctx.Int(doc, "bottommargin", BottomMargin);
    const QString bidi = doc.AttrValue(QStringLiteral("bidimode"));
    for (int i = 0; i < 3; ++i)
      if (bidi.compare(QLatin1String(kBiDiNames[i]), Qt::CaseInsensitive) == 0) BiDi = TRVBiDiMode(i);
    ctx.Bit<TRVRTFOptions>(doc, "rtfsavestylesheet", RTFOptions, rvrtfSaveStyleSheet);
    ctx.Bit<TRVRTFOptions>(doc, "rtfunicodetoansi", RTFOptions, rvrtfDuplicateUnicode);
    ctx.Bit<TRVRTFOptions>(doc, "rtfemftowmf", RTFOptions, rvrtfSaveEMFAsWMF);
    // The extra argument pairs with the negated flag that WriteLayout stores: the attribute says
    // "transform", the option says "keep as JPEG".
    ctx.Bit<TRVRTFOptions>(doc, "rtftransformjpeg", RTFOptions, rvrtfSaveJpegAsJpeg, true);
    const QString def = doc.AttrValue(QStringLiteral("rtfdefaultimgformat")).toLower();
    // "bmp" can leave the EMF bit alone because the bitmap bit outranks it in WriteLayout; "emf"
    // must clear the bitmap bit for the same reason.
    if (def == QLatin1String("bmp")) RTFOptions |= rvrtfSaveBitmapDefault;
    else if (def == QLatin1String("emf")) RTFOptions = (RTFOptions & ~rvrtfSaveBitmapDefault) | rvrtfSaveEMFDefault;
    else if (def == QLatin1String("wmf")) RTFOptions &= ~rvrtfSaveBitmapDefault;
  }

  void Apply() const {
    View->Color = Color;
    View->BackgroundStyle = BackStyle;
    View->BackgroundBitmap = Back;
    View->VSmallStep = VSmallStep;
    View->MaxTextWidth = MaxTextWidth;
    View->MinTextWidth = MinTextWidth;
    View->LeftMargin = LeftMargin;
    View->RightMargin = RightMargin;
    View->TopMargin = TopMargin;
    View->BottomMargin = BottomMargin;
    View->BiDiMode = BiDi;
    View->RTFOptions = RTFOptions;
  }
};

}  // namespace

// The meta element exists from the start, which lets Meta() dereference it without a check.
TRichViewXML::TRichViewXML(QObject* parent) : QObject(parent), FMeta(std::make_unique<TXMLTag>()) {
  FMeta->Name = QStringLiteral("meta");
}

TRichViewXML::~TRichViewXML() = default;

void TRichViewXML::SaveDocumentToTag(TXMLTag* node) {
  if (!RichView || !node) return;
  TRVStyle& style = *RichView->Style();
  auto child = [&](const char* name) {
    TXMLTag* t = node->Items.AddTag(QString::fromLatin1(name), node, node->Tree);
    t->NameCodePage = t->TextCodePage = style.DefCodePage;
    return t;
  };
  if (!FMeta->Text.isEmpty() || FMeta->Items.Count() > 0) {
    // A copy is attached, so the original stays here for the next save. The copy still carries its
    // old parent, tree and levels, which are set anew below.
    TXMLTag* meta = node->Items.Append(FMeta->Copy());
    meta->Parent = node;
    meta->Tree = node->Tree;
    // Levels follow the new place in the tree.
    std::vector<TXMLTag*> pending{meta};
    // Walks the subtree with an explicit stack. A tag's level is final before its children are
    // pushed, so each child can take its parent's level plus one: under a node of level 0, meta
    // gets 1 and its children 2.
    while (!pending.empty()) {
      TXMLTag* t = pending.back();
      pending.pop_back();
      t->Level = t->Parent ? t->Parent->Level + 1 : 0;
      t->Tree = node->Tree;
      for (int i = 0; i < t->Items.Count(); ++i) {
        t->Items.GetTag(i)->Parent = t;
        pending.push_back(t->Items.GetTag(i));
      }
    }
  }
  if (SaveStyles) WriteStyleSheet(style, *child("style"), SaveStyleNames);
  TItemWriter writer;
  writer.Owner = this;
  writer.Style = &style;
  writer.UseStyleNames = UseStyleNames;
  writer.ImagesToFiles = SaveImgToFiles;
  writer.BaseFilePath = node->Tree ? node->Tree->BaseFilePath : BaseFilePath;
  writer.Defaults = {DefaultStyleNo, DefaultParaNo, DefaultVAlign, DefaultBreakColor, DefaultBreakWidth};
  // Has to run before WriteItems, because a bullet item is saved as its position in this collected
  // list.
  writer.CollectBullets(*RichView->RVData());
  if (!writer.Bullets.empty()) {
    TXMLTag* bullets = child("bullets");
    // An "img" element is added even when the index has no picture; skipping it would shift the
    // numbers of the bullets after it.
    for (const auto& [list, index] : writer.Bullets) {
      TXMLTag* img = bullets->Items.AddTag(QStringLiteral("img"), bullets, bullets->Tree);
      if (index >= 0 && index < list->Images.size()) img->Text = HexData(BmpBytes(list->Images[index]));
    }
  }
  if (SavePrint && RVPrint) {
    TXMLTag& pr = *child("print");
    // Margins are stored in whole millimetres: 12.4 becomes 12 and 12.5 becomes 13.
    PutInt(pr, "bottommargin", int(std::lround(RVPrint->BottomMarginMM)));
    PutInt(pr, "leftmargin", int(std::lround(RVPrint->LeftMarginMM)));
    PutInt(pr, "rightmargin", int(std::lround(RVPrint->RightMarginMM)));
    PutInt(pr, "topmargin", int(std::lround(RVPrint->TopMarginMM)));
    PutInt(pr, "headermarginy", int(std::lround(RVPrint->HeaderYMM)));
    PutInt(pr, "footermarginy", int(std::lround(RVPrint->FooterYMM)));
    PutFlag(pr, "mirrormargins", RVPrint->MirrorMargins);
    PutFlag(pr, "previewcorrect", RVPrint->PreviewCorrection);
    PutFlag(pr, "printback", !RVPrint->TransparentBackground);
  }
  TXMLTag* doc = child("document");
  // Tells the reader to take item tags from "tag", the attribute WriteItems uses, and not from
  // "tagnumber".
  PutFlag(*doc, "stringtags", true);
  if (SaveBackground) WriteLayout(*RichView, *doc);
  writer.WriteItems(*RichView->RVData(), *doc, true);
}

bool TRichViewXML::LoadDocumentFromTag(TXMLTag* node) {
  FError.clear();
  if (!RichView || !node) return true;
  TReadContext ctx;
  const TXMLTag* meta = node->Items.FindTagByName(QStringLiteral("meta"));

  // Everything is read into scratch copies first.
  TRVStyle style;
  // The scratch sheet begins as a copy of the current one, so ReadStyleSheet can combine the two
  // according to StyleLoadingMode. The two inactive selection colours are carried over separately,
  // here and on the way back.
  style.AssignStyles(*RichView->Style(), true, true, true);
  style.InactiveSelColor = RichView->Style()->InactiveSelColor;
  style.InactiveSelTextColor = RichView->Style()->InactiveSelTextColor;
  TItemReader reader;
  reader.Owner = this;
  reader.Style = &style;
  reader.Ctx = &ctx;
  reader.BaseFilePath = node->Tree ? node->Tree->BaseFilePath : BaseFilePath;
  // Styles come before items: ReadItems needs the three maps filled here to turn the file's style
  // numbers into numbers of the scratch sheet.
  ReadStyleSheet(node->Items.FindTagByName(QStringLiteral("style")), style, StyleLoadingMode, reader.TextMap,
                 reader.ParaMap, reader.ListMap, ctx);
  reader.ReadBullets(node->Items.FindTagByName(QStringLiteral("bullets")));
  // Declared after the scratch sheet it points to, so it is destroyed before it.
  TCustomRVData data;
  data.SetRVStyle(&style);
  TLayout layout(*RichView);
  // A missing "document" element is not an error; the load then succeeds with an empty document.
  if (const TXMLTag* doc = node->Items.FindTagByName(QStringLiteral("document")); doc && !ctx.Failed()) {
    bool found = false;
    const QString tags = doc->AttrValue(QStringLiteral("stringtags"), &found);
    if (LoadTagMode && found) reader.StringTags = tags != QLatin1String("0");
    if (LoadBackground) layout.Read(*doc, ctx);
    // Reading starts from the built-in defaults, not from the Default fields of this object; a
    // file made with others carries them in its "default" element.
    TDefaults defaults;
    if (!ctx.Failed()) reader.ReadItems(*doc, data, defaults, 0);
  }
  // Last exit before the view is touched. Anything that may reject the file has to happen above
  // this point.
  if (ctx.Failed()) {
    FError = ctx.Error;
    RVLog(TRVLogLevel::Warning, QStringLiteral("XML load: ") + FError);
    return false;
  }

  // A complete read: the document, its sheet and its layout are replaced.
  FMeta = meta ? meta->Copy() : std::make_unique<TXMLTag>();
  FMeta->Name = QStringLiteral("meta");
  // The old items go before the sheet changes, so none of them is left pointing at style numbers
  // of the new sheet.
  RichView->Clear();
  TRVStyle& target = *RichView->Style();
  target.AssignStyles(style, true, true, true);
  target.InactiveSelColor = style.InactiveSelColor;
  target.InactiveSelTextColor = style.InactiveSelTextColor;
  // The items carry style numbers of the scratch sheet, which stay valid because that sheet was
  // assigned to the view just above.
  RichView->RVData()->ReplaceItems(data.TakeAllItems());
  RichView->RVData()->TrailingCheckpoint = data.TrailingCheckpoint;
  if (LoadBackground) layout.Apply();
  if (LoadPrint && RVPrint) {
    if (const TXMLTag* pr = node->Items.FindTagByName(QStringLiteral("print"))) {
      // Reads one margin as whole millimetres and limits it to 0..10000, so -5 becomes 0.
      auto mm = [&](const char* name, double& value) {
        int v = int(std::lround(value));
        ctx.Int(*pr, name, v);
        value = std::clamp(v, 0, 10000);
      };
      mm("bottommargin", RVPrint->BottomMarginMM);
      mm("leftmargin", RVPrint->LeftMarginMM);
      mm("rightmargin", RVPrint->RightMarginMM);
      mm("topmargin", RVPrint->TopMarginMM);
      mm("headermarginy", RVPrint->HeaderYMM);
      mm("footermarginy", RVPrint->FooterYMM);
      ctx.Flag(*pr, "mirrormargins", RVPrint->MirrorMargins);
      ctx.Flag(*pr, "previewcorrect", RVPrint->PreviewCorrection);
      bool back = !RVPrint->TransparentBackground;
      ctx.Flag(*pr, "printback", back);
      RVPrint->TransparentBackground = !back;
    }
  }
  RichView->RVData()->NormalizeItems(true);
  RichView->Format();
  return true;
}

QByteArray TRichViewXML::SaveToBytes() {
  TXMLTree tree(QStringLiteral("UTF-8"));
  tree.BaseFilePath = BaseFilePath;
  TXMLTag* root = tree.Items.AddTag(RootElement, &tree, &tree);
  SaveDocumentToTag(root);
  return tree.SaveToBytes(WantTabs);
}

bool TRichViewXML::LoadFromBytes(const QByteArray& bytes) {
  TXMLTree tree(QStringLiteral("UTF-8"));
  tree.BaseFilePath = BaseFilePath;
  tree.Parse(bytes);
  TXMLTag* root = tree.Items.FindTagByName(RootElement);
  // Without the root element the load is refused before the document is looked at.
  if (!root) {
    FError = QStringLiteral("no \"%1\" element").arg(RootElement);
    return false;
  }
  return LoadDocumentFromTag(root);
}

}  // namespace zeruzi::rv
