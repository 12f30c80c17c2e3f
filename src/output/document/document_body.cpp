// document_body.cpp
#include "output/document/document_body.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/print_preparation.h"
#include "compile/referenced_projects.h"
#include "platform/image/image.h"
#include "output/document/document_markers.h"
#include "output/document/document_options.h"
#include "output/document/document_page_layout.h"
#include "pages/page_documents.h"
#include "pages/page_properties.h"
#include "pages/tq_hot_image.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "app/plini.h"
#include "app/ini_helpers.h"
#include "compile/compile_settings_keys.h"
#include "platform/sys/paths.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvtable.h"
#include "platform/richview/rvitem.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>

#include <limits>
#include <map>
#include <memory>

namespace zeruzi {

const TDocumentKind& PdfDocumentKind() {
  static const TDocumentKind kind{QStringLiteral("pdf"), QStringLiteral("ExcludePDF"), QStringLiteral(".pdf")};
  return kind;
}

const TDocumentKind& RtfDocumentKind() {
  static const TDocumentKind kind{QStringLiteral("rtf"), QStringLiteral("ExcludeRTF"), QStringLiteral(".rtf")};
  return kind;
}

const TDocumentKind& PrintableDocumentKind() {
  static const TDocumentKind kind{QStringLiteral("printable"), QStringLiteral("ExcludePrintable"), QStringLiteral(".tqd")};
  return kind;
}

namespace {

// The text style of the body's own paragraphs; the title styles come from the options.
constexpr int kBodyText = 0;

struct TRow {
  int id = 0, parentId = 0;
  QString title, pageType;
  bool excluded = false;
  bool editableHeading = false;  // a heading with text of its own
  bool keepOnSheet = false;      // "do not start this topic on a new page"
  bool neverPrinted = false;     // left out of every language: conditions, placeholders, merged files
  int referencedProject = 0;     // the register row of the project that owns the page, or 0
  int referencedId = 0;          // the page's ID there
};

// The mark of a page an import added only to stand for a link target outside
// the contents: it has nothing of its own to print.
constexpr int kImportPlaceholderImage = 46;

std::unique_ptr<zdb::TADODataSet> Query(Tdm& module, const QString& sql) {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsDocumentRows"));
  rows->SetConnection(module.db);
  rows->SetCommandText(sql);
  return rows;
}

// The connection of a translation's rows: the language's own database once
// it is open, else the project's.
zdb::TADOConnection* TranslationConnection(Tdm& module) {
  return module.dbTr && module.dbTr->Connected() ? module.dbTr : module.db;
}

// A translation's document walks the language's contents: each page with a
// translated row takes its translated title, its place (parent and
// sequence) and the translation's own flag for leaving it out of this
// output; the project's conditions still leave pages out of every language.
// A page without a translated row keeps the project's title and place and
// is not left out by a flag. Rows come back in contents order, indexOf
// pointing into them.
void ApplyTranslatedRows(Tdm& module, const QString& language, const TDocumentKind& kind, std::vector<TRow>& flat,
                         std::map<int, int>& indexOf) {
  struct TTranslated {
    QString title;
    int parentId = 0, sequence = 0;
    bool excluded = false;
    int referencedProject = 0, referencedId = 0;
  };
  std::map<int, TTranslated> translated;
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsDocumentTrRows"));
  rows->SetConnection(TranslationConnection(module));
  rows->SetCommandText(QStringLiteral("select ID, ParentID, Sequence, TranslatedTitle, ReferencedProject, ReferencedID, "
                                      "%1 from TranslatedTopics where TrLanguage=:L").arg(kind.excludeColumn));
  rows->Parameters().ParamByName(QStringLiteral("L")).SetValue(language);
  rows->Open();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    translated[rows->FieldByName(QStringLiteral("ID")).AsInteger()] = {
        rows->FieldByName(QStringLiteral("TranslatedTitle")).AsString(),
        rows->FieldByName(QStringLiteral("ParentID")).AsInteger(), rows->FieldByName(QStringLiteral("Sequence")).AsInteger(),
        rows->FieldByName(kind.excludeColumn).AsBoolean(),
        std::max(0, rows->FieldByName(QStringLiteral("ReferencedProject")).AsInteger()),
        rows->FieldByName(QStringLiteral("ReferencedID")).AsInteger()};
  }
  std::vector<std::pair<int, int>> order(flat.size());  // sequence, row as read
  for (size_t i = 0; i < flat.size(); ++i) {
    TRow& row = flat[i];
    const auto found = translated.find(row.id);
    if (found == translated.end()) {
      MainLog().LogWarning(QStringLiteral("The page has no translated row, it keeps its own title: ") + row.title);
      row.excluded = row.neverPrinted;
      row.referencedProject = 0;
      order[i] = {std::numeric_limits<int>::max(), int(i)};
      continue;
    }
    if (!found->second.title.trimmed().isEmpty()) row.title = found->second.title;
    row.parentId = found->second.parentId;
    row.excluded = row.neverPrinted || found->second.excluded;
    // A translated page another project owns is that project's translation of it.
    row.referencedProject = found->second.referencedProject;
    row.referencedId = found->second.referencedId;
    order[i] = {found->second.sequence, int(i)};
  }
  std::vector<size_t> sorted(flat.size());
  for (size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
  std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
    if (flat[a].parentId != flat[b].parentId) return flat[a].parentId < flat[b].parentId;
    return order[a] < order[b];
  });
  std::vector<TRow> reordered;
  reordered.reserve(flat.size());
  indexOf.clear();
  for (size_t i : sorted) {
    indexOf[flat[i].id] = int(reordered.size());
    reordered.push_back(std::move(flat[i]));
  }
  flat = std::move(reordered);
}

// When the translation editors last saved a translated page (they keep the
// time in its properties, not in the row's change time, which follows the
// project's page); invalid when never.
QDateTime TranslationLastSaved(zdb::TDataSet& row) {
  TPropertyStore properties;
  LoadTranslationPageProperties(properties, row);
  return QDateTime::fromString(properties.Item(TrPageProp::LastSaved).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}


// Page images keep no picture of their own in the stored page: each becomes
// a picture item read from its file in the images folder, at the size the
// page shows it. A picture whose file is missing or cannot be read is left
// out (no empty frame prints), or shown as notFound when that is given; its
// file name goes to missing.
// The picture a page image shows, as the document carries it: resampled once
// to the size the page gives it, so the document holds no full-size
// originals. A PDF resamples every picture with the Mitchell filter and keeps
// a GIF or JPEG file as it is when its box is at least as large (a PNG is
// always resampled, onto white); the flowing documents resample with the
// Lanczos filter only a picture shown at another size than its file's, or a PNG.
QImage PictureAtShownSize(const QImage& file, const QString& name, QSize shown, bool pdf) {
  if (!shown.isValid() || shown.isEmpty()) shown = file.size();
  const QString type = QFileInfo(name).suffix().toUpper();
  const bool png = type == QLatin1String("PNG");
  if (pdf) {
    const bool fileKind = type == QLatin1String("GIF") || type == QLatin1String("JPG") || type == QLatin1String("JPEG");
    if (fileKind && shown.width() >= file.width() && shown.height() >= file.height()) return file;
    const QImage resampled = image::ResampleMitchell(file, shown);
    return resampled.isNull() ? file : resampled;
  }
  if (shown == file.size() && !png) return file;
  const QImage resampled = image::ResampleLanczos(file, shown);
  return resampled.isNull() ? file : resampled;
}

void PicturesFromPageImages(rv::TCustomRVData& data, const QImage& notFound, QStringList& missing,
                            const QString& folder, bool pdf) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      for (rv::TRVTableCellData* cell : static_cast<rv::TRVTableItemInfo*>(item)->MainCells())
        if (cell) PicturesFromPageImages(*cell, notFound, missing, folder, pdf);
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Control) continue;
    const rv::TRVControl* control = static_cast<rv::TRVControlItemInfo*>(item)->Control.get();
    if (!control || control->ClassName() != QLatin1String("TtqHotImage")) continue;
    // Read as the stored page gives it, whether or not its class is registered.
    const auto* known = dynamic_cast<const TtqHotImage*>(control);
    QString name = known ? known->ImageName : QString();
    if (!known) {
      const rv::TStoredValue* stored = rv::FindStoredProperty(rv::StoredPropertiesOf(*control), QStringLiteral("ImageName"));
      if (stored && stored->Type == rv::TStoredType::String) name = stored->String;
    }
    QImage picture;
    if (IsSafeFileName(name)) picture = image::LoadPicture(QDir(folder).filePath(name));
    if (picture.isNull()) {
      MainLog().LogWarning(QStringLiteral("    Image does not exist, skipping: ") + QDir(folder).filePath(name));
      if (!name.isEmpty()) missing << name;
      if (notFound.isNull()) {
        rv::TCustomRVItemInfo* next = data.GetItem(i + 1);
        if (next && data.IsParaStart(i) && next->SameAsPrev) next->SameAsPrev = false;
        data.DeleteItems(i--, 1);
        continue;
      }
      picture = notFound;
      name = QStringLiteral("ImageNotFound.bmp");
    } else {
      picture = PictureAtShownSize(picture, name, QSize(control->Width, control->Height), pdf);
    }
    auto replacement = std::make_unique<rv::TRVGraphicItemInfo>();
    replacement->Graphic = rv::TRVGraphic::FromImage(picture, QStringLiteral("TPNGObject"));
    replacement->ImageWidth = control->Width > 0 ? control->Width : picture.width();
    replacement->ImageHeight = control->Height > 0 ? control->Height : picture.height();
    replacement->ImageFileName = name;
    replacement->ParaNo = item->ParaNo;
    replacement->SameAsPrev = item->SameAsPrev;
    data.DeleteItems(i, 1);
    data.InsertItem(i, std::move(replacement));
  }
}

// The corrections a PDF makes to a page's text styles: text of 5 points or
// less is printed at 6, which a reader can still make out, and the symbol
// faces ("Wingdings", "Webdings") keep their 8-bit codes, whose pictures the
// PDF draws, instead of being read as Unicode text.
void CorrectPdfTextStyles(rv::TRVStyle& style) {
  for (rv::TFontInfo& font : style.TextStyles) {
    if (font.Size <= 5) font.Size = 6;
    if (font.FontName.contains(QLatin1String("dings"))) font.Unicode = false;
  }
}

bool IsAddress(const QString& text) {
  return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// The link items of the body: a jump-style text whose tag is a Links row
// leading to a page (type "T") or to an internet address (type "I"), or whose
// tag is an address itself.
// A link to a page or popup no longer in the project (its row stays after the
// page is deleted) is named in the end message; it is written plain below.
void CollectLinks(Tdm& module, TCompileSession* session, TDocumentBody& body, const std::map<int, int>& entryOfPage) {
  std::map<int, QString> pageLinks;     // LinkID -> context string
  std::map<int, QString> addressLinks;  // LinkID -> address
  std::map<int, QString> goneLinks;     // LinkID -> context string no page has
  auto links = Query(module, QStringLiteral("select LinkID, LinkType, LinkToCS, HelpFile from Links"));
  links->Open();
  for (links->First(); !links->Eof(); links->Next()) {
    const QString type = links->FieldByName(QStringLiteral("LinkType")).AsString().trimmed().toUpper();
    const int id = links->FieldByName(QStringLiteral("LinkID")).AsInteger();
    const QString target = links->FieldByName(QStringLiteral("LinkToCS")).AsString().trimmed();
    if (session &&
        session->LinkTargetPageGone(type, target, links->FieldByName(QStringLiteral("HelpFile")).AsString()))
      goneLinks[id] = target;
    if (type == QLatin1String("T")) pageLinks[id] = target.toLower();
    else if (type == QLatin1String("I") && !target.isEmpty()) addressLinks[id] = target;
  }
  int shownEntry = -1;  // the entry whose page the walk is in
  std::map<QString, int> pageOfContext;
  auto pages = Query(module, QStringLiteral("select ID, ContextString from Topics"));
  pages->Open();
  for (pages->First(); !pages->Eof(); pages->Next()) {
    pageOfContext[pages->FieldByName(QStringLiteral("ContextString")).AsString().toLower()] =
        pages->FieldByName(QStringLiteral("ID")).AsInteger();
  }
  const rv::TRVStyle& style = body.Style;
  body.View.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    if (data == body.View.RVData())
      while (shownEntry + 1 < int(body.Entries.size()) && body.Entries[size_t(shownEntry + 1)].bodyItem >= 0 &&
             body.Entries[size_t(shownEntry + 1)].bodyItem <= itemNo)
        ++shownEntry;
    const rv::TCustomRVItemInfo* item = data->GetItem(itemNo);
    const int styleNo = item->StyleNo();
    if (!item->IsText() || styleNo < 0 || styleNo >= int(style.TextStyles.size()) || !style.TextStyles[styleNo].Jump) {
      return true;
    }
    const QString tag = data->GetItemTag(itemNo).trimmed();
    bool numeric = false;
    const int linkId = tag.toInt(&numeric);
    if (!numeric) {
      if (IsAddress(tag)) body.Links[item] = {-1, tag};
      return true;
    }
    if (const auto gone = goneLinks.find(linkId); gone != goneLinks.end()) {
      session->NoteLinkToGonePage(shownEntry >= 0 ? body.Entries[size_t(shownEntry)].title : QString(), gone->second);
      return true;
    }
    if (const auto address = addressLinks.find(linkId); address != addressLinks.end()) {
      // An address as typed ("www.example.org") opens on the web.
      const QString url = IsAddress(address->second) || address->second.contains(QLatin1String("://"))
                              ? address->second
                              : QStringLiteral("http://") + address->second;
      body.Links[item] = {-1, url};
      return true;
    }
    const auto link = pageLinks.find(linkId);
    if (link == pageLinks.end()) return true;
    const auto page = pageOfContext.find(link->second);
    if (page == pageOfContext.end()) return true;
    const auto entry = entryOfPage.find(page->second);
    if (entry != entryOfPage.end()) body.Links[item] = {entry->second, QString()};
    return true;
  });
}

// Links that do not lead anywhere in the document (popups, macros, other help
// files, pages left out) and, with keepLinks off, every link, become plain
// black text: the item's tag is cleared and it gets a copy of its style that
// is neither a link nor underlined. Other items of that style keep theirs.
void PlainDeadLinks(TDocumentBody& body, bool keepLinks) {
  if (!keepLinks) body.Links.clear();
  rv::TRVStyle& style = body.Style;
  std::map<int, int> plainOf;  // jump style -> its plain copy
  body.View.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    rv::TCustomRVItemInfo* item = data->GetItem(itemNo);
    auto* text = dynamic_cast<rv::TRVTextItemInfo*>(item);
    if (!text || text->TextStyleNo < 0 || text->TextStyleNo >= int(style.TextStyles.size()) ||
        !style.TextStyles[text->TextStyleNo].Jump || body.Links.count(item)) {
      return true;
    }
    auto plain = plainOf.find(text->TextStyleNo);
    if (plain == plainOf.end()) {
      rv::TFontInfo font = style.TextStyles[text->TextStyleNo];
      font.Jump = false;
      font.Standard = false;
      font.Color = rv::clBlack;
      font.HoverColor = rv::clNone;
      font.HoverEffects = 0;
      font.UnderlineColor = rv::clNone;
      font.Style = quint8(font.Style & ~rv::fsUnderline);
      style.TextStyles.append(font);
      plain = plainOf.emplace(text->TextStyleNo, int(style.TextStyles.size()) - 1).first;
    }
    text->TextStyleNo = plain->second;
    data->SetItemTag(itemNo, QString());
    return true;
  });
}

// The links of the flowing documents. A Word RTF document with page
// references on: each link's text is followed by a blank, the start mark, the
// title of the page it leads to and the end mark, and the link itself goes
// (a link whose page is not found keeps its text as it is). With links kept
// ("LinksInRtf"), a Word RTF document keeps the links that lead somewhere in
// it, a page's to the bookmark named after its context string, and the
// printout keeps its links as they look. Every other link is plain text.
void FlowingDocumentLinks(Tdm& module, TDocumentBody& body, bool word) {
  if (word && ReadCompileSetting(CompileKeys::LinksToPageReferences) != 0) {
    const QString start = IniReadString(plIni.IniFile, CompileKeys::LinksToPageReferences.section,
                                        CompileKeys::LinkStartKey, CompileKeys::LinkStartDefault);
    const QString end = IniReadString(plIni.IniFile, CompileKeys::LinksToPageReferences.section,
                                      CompileKeys::LinkEndKey, CompileKeys::LinkEndDefault);
    std::map<int, QString> targetOf;  // LinkID -> context string, lower case
    auto links = Query(module, QStringLiteral("select LinkID, LinkToCS from Links"));
    links->Open();
    for (links->First(); !links->Eof(); links->Next()) {
      targetOf[links->FieldByName(QStringLiteral("LinkID")).AsInteger()] =
          links->FieldByName(QStringLiteral("LinkToCS")).AsString().trimmed().toLower();
    }
    std::map<QString, QString> titleOf;  // context string, lower case -> title
    auto pages = Query(module, QStringLiteral("select ContextString, Title from Topics"));
    pages->Open();
    for (pages->First(); !pages->Eof(); pages->Next()) {
      titleOf.emplace(pages->FieldByName(QStringLiteral("ContextString")).AsString().toLower(),
                      pages->FieldByName(QStringLiteral("Title")).AsString());
    }
    const rv::TRVStyle& style = body.Style;
    body.View.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
      const rv::TCustomRVItemInfo* item = data->GetItem(itemNo);
      const int styleNo = item->StyleNo();
      if (!item->IsText() || styleNo < 0 || styleNo >= int(style.TextStyles.size()) || !style.TextStyles[styleNo].Jump)
        return true;
      bool numeric = false;
      const auto link = targetOf.find(data->GetItemTag(itemNo).trimmed().toInt(&numeric));
      if (!numeric || link == targetOf.end()) return true;
      const auto title = titleOf.find(link->second);
      if (title == titleOf.end()) return true;
      data->SetItemText(itemNo, data->GetItemText(itemNo) + u' ' + start + title->second + end);
      return true;
    });
    PlainDeadLinks(body, false);
    return;
  }
  if (ReadCompileSetting(CompileKeys::LinksInRtf) == 0) {
    PlainDeadLinks(body, false);
    return;
  }
  if (!word) return;
  PlainDeadLinks(body, true);
  auto pages = Query(module, QStringLiteral("select ID, ContextString from Topics"));
  pages->Open();
  for (pages->First(); !pages->Eof(); pages->Next()) {
    const QString bookmark = pages->FieldByName(QStringLiteral("ContextString")).AsString().trimmed();
    if (!bookmark.isEmpty()) body.LinkBookmarks[pages->FieldByName(QStringLiteral("ID")).AsInteger()] = bookmark;
  }
}

// A page document made ready for a printed document: conditions not in use
// left out, controls that only work on screen removed (an expandable
// paragraph's text stays, always shown), page images given their pictures
// (a missing one left out, or shown as notFound when that is given),
// pictures fitted to the print width, variables replaced and, for a page,
// the reserved markers that take its values (place names it in a warning).
struct TPictureSource {
  QString folder = plIni.DirSharedImages;  // where the page's image files are
  bool pdf = false;
};

void PreparePrintedDocument(rv::TRichViewEdit& page, TCompileSession* session, const QSet<int>& conditionsNotInUse,
                            int printWidth, const QString& place, const QImage& notFound = QImage(),
                            const TPageMarkerRow* markers = nullptr, const TPictureSource& pictures = {}) {
  RemoveConditions(*page.RVData(), conditionsNotInUse);
  RemoveScreenControls(*page.RVData());
  if (pictures.pdf) CorrectPdfTextStyles(*page.Style());
  QStringList missing;
  PicturesFromPageImages(*page.RVData(), notFound, missing, pictures.folder, pictures.pdf);
  if (session) {
    for (const QString& name : missing) {
      const QString warning = QStringLiteral("%1 (%2)").arg(place, name);
      if (!session->MissingPictureWarnings.contains(warning)) session->MissingPictureWarnings << warning;
    }
  }
  FitToPrintWidth(*page.RVData(), printWidth);
  page.RVData()->NormalizeItems(true);
  if (session) {
    session->ReplaceVariables(page, place);
    TCompileSession::RemoveInvisibleHighlightColors(page);
  }
  // After the variables: a value may hold a marker.
  if (markers) ReplaceDocumentMarkers(*page.RVData(), TMarkerValues::Page, *markers, QDateTime());
}

// The picture a Word RTF document or a printout shows for one whose file is
// missing: the templates' ImageNotFound.bmp; a PDF leaves such a picture out.
QImage NotFoundPicture(const TDocumentKind& kind) {
  if (kind.word == PdfDocumentKind().word) return QImage();
  return QImage(QDir(QDir(plIni.DirTemplates).filePath(QStringLiteral("Images"))).filePath(QStringLiteral("ImageNotFound.bmp")));
}

// Appends the page's non-scrolling region, made ready as its text is, in
// place of its title; false when the page has none to print.
bool AddNonscrollTitle(const QByteArray& stored, TCompileSession* session, const QSet<int>& conditionsNotInUse,
                       int printWidth, const QString& title, int whiteTextColor, rv::TCustomRichView& into,
                       const TPageMarkerRow* markers, const TPictureSource& pictures) {
  if (stored.isEmpty()) return false;
  rv::TRichViewEdit region;
  if (!LoadPageDocument(region, stored)) {
    MainLog().LogError(QStringLiteral("The non-scrolling region cannot be read, the title line is printed instead: ") + title);
    return false;
  }
  PreparePrintedDocument(region, session, conditionsNotInUse, printWidth, title, QImage(), markers, pictures);
  return AddNonscrollRegion(into, region, whiteTextColor);
}

// The sections of the Documentation row that the options include and that hold something.
// False when the compile was cancelled at the cover's or foreword's progress step.
bool PrepareSections(TCompileSession* session, const TDocumentOptions& options, const QSet<int>& conditionsNotInUse,
                     int printWidth, bool pdf, TDocumentBody& body) {
  const struct {
    TDocumentSection section;
    bool included;
    const QByteArray* stored;
    const char* name;
  } sections[] = {
      {TDocumentSection::FrontCover, options.includeFrontPage, &options.frontCover, "front cover"},
      {TDocumentSection::Foreword, options.includeForeword, &options.foreword, "foreword"},
      {TDocumentSection::Appendix, options.includeAppendix, &options.appendix, "appendix"},
      {TDocumentSection::BackCover, options.includeBackCover, &options.backCover, "back cover"},
      {TDocumentSection::Header, true, &options.header, "header"},
      {TDocumentSection::Footer, true, &options.footer, "footer"},
  };
  for (const auto& s : sections) {
    if (!s.included) continue;
    const char* progress = s.section == TDocumentSection::FrontCover ? "IDS_PROGRESS_ADDING_COVER_PAGE"
                           : s.section == TDocumentSection::Foreword ? "IDS_PROGRESS_ADDING_FOREWORD"
                                                                     : nullptr;
    if (session && progress) {
      session->ShowStatus(GetUIText(QLatin1String(progress)) + QStringLiteral("..."));
      if (session->FCancelRequested) return false;
    }
    if (s.stored->isEmpty()) continue;
    auto view = std::make_unique<rv::TRichViewEdit>();
    if (!LoadPageDocument(*view, *s.stored)) {
      // The section is left out; the document goes on without it.
      MainLog().LogError(QStringLiteral("The %1 document cannot be read; the document is made without it.")
                             .arg(QLatin1String(s.name)));
      continue;
    }
    TPictureSource pictures;
    pictures.pdf = pdf;
    PreparePrintedDocument(*view, session, conditionsNotInUse, printWidth, QLatin1String(s.name), QImage(), nullptr,
                           pictures);
    view->Format();
    // A document of blank lines alone adds nothing.
    const bool blank = view->RVData()->ForEachItem([](rv::TCustomRVData* data, int item) {
      return data->GetItem(item)->IsText() && data->GetItemText(item).trimmed().isEmpty();
    });
    if (blank) continue;
    body.Sections[s.section] = std::move(view);
  }
  return true;
}

// A paragraph of one space starting a new page: a blank page between sections.
std::unique_ptr<rv::TCustomRVItemInfo> BlankPage() {
  auto item = std::make_unique<rv::TRVTextItemInfo>(QStringLiteral(" "), 0);
  item->PageBreakBefore = true;
  return item;
}

// Copies a section's document into data before index; returns the items added.
int InsertSection(rv::TCustomRichView& into, rv::TCustomRichView* section, int index) {
  if (!section) return 0;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!section->SaveRVFToStream(buffer)) return 0;
  buffer.seek(0);
  const int before = into.RVData()->ItemCount();
  if (!into.InsertRVFFromStream(buffer, index)) return 0;
  return into.RVData()->ItemCount() - before;
}

// Makes the writer restate the item's paragraph and text formatting, so that
// text put before its paragraph leaves it as it was: it gets copies of its
// styles of its own.
void StartsAfresh(rv::TRVStyle& style, rv::TCustomRVItemInfo& item) {
  if (item.ParaNo >= 0 && item.ParaNo < int(style.ParaStyles.size())) {
    style.ParaStyles.append(style.ParaStyles[item.ParaNo]);
    item.ParaNo = int(style.ParaStyles.size()) - 1;
  }
  if (auto* text = dynamic_cast<rv::TRVTextItemInfo*>(&item);
      text && text->TextStyleNo >= 0 && text->TextStyleNo < int(style.TextStyles.size())) {
    style.TextStyles.append(style.TextStyles[text->TextStyleNo]);
    text->TextStyleNo = int(style.TextStyles.size()) - 1;
  }
}

// Prepared pages go to the page cache in transactions of up to kPagesPerCommit
// pages: a commit of its own for every page had the first compile of a large
// project wait on the disk once per page (seconds for a thousand pages). The
// write lock is held for one batch at a time only. A cache that cannot be
// written costs time only, so failures are logged and the compile goes on.
class TPageCacheWrites {
 public:
  explicit TPageCacheWrites(zdb::TADOConnection& db) : db_(db) {}
  ~TPageCacheWrites() { Commit(); }
  TPageCacheWrites(const TPageCacheWrites&) = delete;
  TPageCacheWrites& operator=(const TPageCacheWrites&) = delete;

  // Before each write: the open batch, or a new one when it is full. When
  // no transaction can begin (a busy or read-only project), each page's write
  // stands alone, as it did before, and no further batch is tried.
  void BeforeWrite() {
    if (unbatched_ || (open_ && ++written_ < kPagesPerCommit)) return;
    Commit();
    try {
      db_.BeginTrans();
      open_ = true;
      written_ = 0;
    } catch (const std::exception& error) {
      unbatched_ = true;
      MainLog().LogWarning(QStringLiteral("The prepared pages are kept one by one: ") + QString::fromUtf8(error.what()));
    }
  }
  void Commit() {
    if (!open_) return;
    open_ = false;
    try {
      db_.CommitTrans();
    } catch (const std::exception& error) {
      MainLog().LogWarning(QStringLiteral("The prepared pages could not be kept for the next compile: ") +
                           QString::fromUtf8(error.what()));
      try {
        db_.RollbackTrans();
      } catch (const std::exception&) {
        // The connection reports its own state; the pages are only a cache.
      }
    }
  }

 private:
  static constexpr int kPagesPerCommit = 100;
  zdb::TADOConnection& db_;
  bool open_ = false;
  bool unbatched_ = false;
  int written_ = 0;
};

}  // namespace

const QString kDocumentFrontMark = QStringLiteral("zfront");
const QString kDocumentBackMark = QStringLiteral("zback");

TJoinedSections JoinDocumentSections(TDocumentBody& body, const TDocumentOptions& options) {
  TJoinedSections joined;
  rv::TCustomRVData& data = *body.View.RVData();
  rv::TRichViewEdit* cover = body.Section(TDocumentSection::FrontCover);
  int front = 0;
  if (cover) {
    front += InsertSection(body.View, cover, front);
    if (options.blankAfterFrontPage) data.InsertItem(front++, BlankPage());
  }
  if (options.includeForeword) {
    rv::TRichViewEdit* foreword = body.Section(TDocumentSection::Foreword);
    const int added = InsertSection(body.View, foreword, front);
    if (added == 0) data.InsertItem(front, BlankPage());  // an empty foreword keeps its page
    if (front > 0) data.GetItem(front)->PageBreakBefore = true;
    front += std::max(added, 1);
    if (options.blankAfterForeword) data.InsertItem(front++, BlankPage());
  }
  if (front > 0) {
    if (!data.GetItem(0)->Checkpoint) data.GetItem(0)->Checkpoint = rv::TRVCPInfo{.Name = kDocumentFrontMark, .Tag = {}};
    if (front < data.ItemCount() && !options.includeToc) data.GetItem(front)->PageBreakBefore = true;
  }
  if (options.includeAppendix) {
    const int at = data.ItemCount();
    if (InsertSection(body.View, body.Section(TDocumentSection::Appendix), at) == 0) data.InsertItem(at, BlankPage());
    data.GetItem(at)->PageBreakBefore = true;
    if (options.blankAfterAppendix) data.InsertItem(data.ItemCount(), BlankPage());
  }
  if (options.includeBackCover) {
    int at = data.ItemCount();
    if (options.blankAfterIndex) data.InsertItem(at++, BlankPage());
    if (InsertSection(body.View, body.Section(TDocumentSection::BackCover), at) == 0) data.InsertItem(at, BlankPage());
    data.GetItem(at)->PageBreakBefore = true;
    rv::TCustomRVItemInfo* first = data.GetItem(options.blankAfterIndex ? at - 1 : at);
    if (!first->Checkpoint) {
      first->Checkpoint = rv::TRVCPInfo{.Name = kDocumentBackMark, .Tag = {}};
      StartsAfresh(body.Style, *first);
      joined.backMarked = true;
    }
  }
  // The contents go before the first title, after the front sections.
  if (front > 0 && !body.Entries.empty() && front < data.ItemCount()) StartsAfresh(body.Style, *data.GetItem(front));
  data.NormalizeItems(true);

  joined.frontItems = front;
  return joined;
}

rv::TRichViewEdit* TDocumentBody::Section(TDocumentSection section) const {
  const auto found = Sections.find(section);
  return found == Sections.end() ? nullptr : found->second.get();
}

TDocumentBody::TDocumentBody() : View(nullptr, &Style) {
  Style.TextStyles[kBodyText].FontName = QStringLiteral("Arial");
}

bool BuildDocumentBody(Tdm& module, TCompileSession* session, const TDocumentKind& kind,
                       const TDocumentOptions& options, TDocumentBody& body, const TReferencedProjectsSource& referencedSource) {
  // The contents tree: rows by parent, then sequence; a page whose parent is
  // missing stands at the top; a page left out leaves out its children too.
  auto rows = Query(module, QStringLiteral("select ID, ParentID, Title, PageType, Revised, Properties, ImageIndex, "
                                           "ReferencedProject, ReferencedID, %1 from Topics "
                                           "order by ParentID, Sequence").arg(kind.excludeColumn));
  rows->Open();
  std::vector<TRow> flat;
  std::map<int, int> indexOf;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    TRow r;
    r.id = rows->FieldByName(QStringLiteral("ID")).AsInteger();
    r.parentId = rows->FieldByName(QStringLiteral("ParentID")).AsInteger();
    r.title = rows->FieldByName(QStringLiteral("Title")).AsString();
    r.pageType = rows->FieldByName(QStringLiteral("PageType")).AsString();
    // A merged help file's entry in the contents has no page to print, nor
    // has a placeholder an import made for a link target.
    r.neverPrinted = rows->FieldByName(QStringLiteral("Revised")).AsBoolean() || r.pageType == QLatin1String("I") ||
                     rows->FieldByName(QStringLiteral("ImageIndex")).AsInteger() == kImportPlaceholderImage;
    r.excluded = r.neverPrinted || rows->FieldByName(kind.excludeColumn).AsBoolean();
    r.referencedProject = std::max(0, rows->FieldByName(QStringLiteral("ReferencedProject")).AsInteger());
    r.referencedId = rows->FieldByName(QStringLiteral("ReferencedID")).AsInteger();
    {
      TPropertyStore properties;
      properties.LoadFromStoredBytes(rows->FieldByName(QStringLiteral("Properties")).AsBytes());
      r.editableHeading = r.pageType != QLatin1String("T") && properties.Item(PageProp::EditableHeading) == QLatin1String("Yes");
      r.keepOnSheet = properties.Item(PageProp::DocNoNewPage).trimmed() == QLatin1String("Y");
    }
    indexOf[r.id] = int(flat.size());
    flat.push_back(std::move(r));
  }
  const bool translation = !options.language.isEmpty();
  if (translation) ApplyTranslatedRows(module, options.language, kind, flat, indexOf);
  // Pages another project owns print from that project's current documents
  // (for a translation, that project's translation into the language), with
  // the pictures of its own Images folder (the language's there); a project
  // that cannot be read leaves them to the copies this project keeps.
  std::unique_ptr<TReferencedProjects> referenced;
  QHash<int, QString> referencedImages;
  if (referencedSource &&
      std::any_of(flat.begin(), flat.end(), [](const TRow& r) { return r.referencedProject >= 1 && !r.excluded; })) {
    referenced = referencedSource(module);
    if (referenced && !referenced->Open()) referenced.reset();
    if (referenced) {
      const QHash<int, QString> files = referenced->ProjectFiles();
      for (auto it = files.cbegin(); it != files.cend(); ++it)
        referencedImages.insert(it.key(), QFileInfo(it.value()).absolutePath() +
                                              (translation ? QStringLiteral("/Translations/") + options.language +
                                                                 QStringLiteral("/Images")
                                                           : QStringLiteral("/Images")));
    }
  }
  // field: "RV" or "RVNonscroll"; a translation reads its translated form.
  const auto referencedDocument = [&](const TRow& row, const QString& field) {
    if (!referenced || row.referencedProject < 1) return QByteArray();
    if (translation) {
      return referenced
          ->CurrentTranslatedValue(row.referencedProject, row.referencedId, options.language,
                                   field + QStringLiteral("Translation"))
          .toByteArray();
    }
    return referenced->CurrentValue(row.referencedProject, row.referencedId, true, field).toByteArray();
  };
  std::map<int, std::vector<int>> childrenOf;
  std::vector<int> tops;
  for (int i = 0; i < int(flat.size()); ++i) {
    const int parent = flat[size_t(i)].parentId;
    if (parent != 0 && parent != flat[size_t(i)].id && indexOf.count(parent)) childrenOf[parent].push_back(i);
    else tops.push_back(i);
  }
  struct TFrame { int row; int level; QString number; };
  std::vector<TFrame> stack;
  const auto pushChildren = [&](const std::vector<int>& children, int level, const QString& prefix) {
    // Numbers count included pages only.
    std::vector<int> kept;
    for (int child : children) if (!flat[size_t(child)].excluded) kept.push_back(child);
    for (int k = int(kept.size()) - 1; k >= 0; --k) {
      stack.push_back({kept[size_t(k)], level, prefix + QString::number(k + 1)});
    }
  };
  pushChildren(tops, 0, QString());
  std::vector<bool> visited(flat.size(), false);
  while (!stack.empty()) {
    const TFrame f = stack.back();
    stack.pop_back();
    if (visited[size_t(f.row)]) continue;  // a cycle in ParentID: each row once
    visited[size_t(f.row)] = true;
    const TRow& row = flat[size_t(f.row)];
    body.Entries.push_back({row.id, f.level, f.number, row.title, -1});
    const auto found = childrenOf.find(row.id);
    if (found != childrenOf.end()) pushChildren(found->second, f.level + 1, f.number + u'.');
  }

  // The print area's width in pixels at 96 per inch.
  const QSizeF paper = PaperSizeMM(options.paperSize);
  const double pageWidthMM = options.landscape ? paper.height() : paper.width();
  int printWidth = std::max(
      50, int((pageWidthMM - MarginOrDefaultMM(options.leftMM) - MarginOrDefaultMM(options.rightMM)) * 96 / 25.4) - 4);
  if (kind.word == PdfDocumentKind().word) {
    // The PDF page is the one the PDF writer makes for the paper-size number,
    // which for a few numbers is not the printer's paper of that name.
    TPDFDocument measure;
    measure.Resolution = 96;
    TPDFPage pdfPage(&measure);
    pdfPage.SetSize(options.paperSize);
    pdfPage.SetOrientation(options.landscape ? 1 : 0);
    const int pageUnits = pdfPage.GetWidth();
    printWidth = std::max(50, int(pageUnits - (MarginOrDefaultMM(options.leftMM) + MarginOrDefaultMM(options.rightMM)) *
                                                  96 / 25.4) - 4);
    // "Reduce image width by" of PDF Options: from the page's width in drawing
    // units less the margins taken as plain numbers, the width authors tuned
    // the reduction against. It only ever narrows the pictures further.
    printWidth = std::min(printWidth, std::max(50, pageUnits - options.leftMM - options.rightMM - options.pdfReduceImagesBy));
  }

  const QSet<int> conditionsNotInUse = ConditionsNotInUse(module);
  if (!PrepareSections(session, options, conditionsNotInUse, printWidth, kind.word == PdfDocumentKind().word, body))
    return false;
  const QImage notFound = NotFoundPicture(kind);
  std::map<int, TPageMarkerRow> markerRows = DocumentMarkerRows(module);
  // A translated page's [$TITLE] is the title it is printed under, the
  // language's own, as the translated HTML outputs give it.
  if (translation) {
    for (const TRow& row : flat) {
      if (const auto found = markerRows.find(row.id); found != markerRows.end()) found->second.Title = row.title;
    }
  }

  // The body: each entry's title, then its page's document. A page is prepared
  // once and kept in the page cache (PreCompile) with the change time of the
  // page it came from; with optimise compile time on, an unchanged page is
  // taken from there as it was prepared.
  const bool pdf = kind.word == PdfDocumentKind().word;
  const bool printEditableHeadings = pdf ? options.pdfEditableHeadings : options.rtfEditableHeadings;
  const QString cacheColumn = pdf                                            ? QStringLiteral("PDF")
                              : kind.word == PrintableDocumentKind().word ? QStringLiteral("Printable")
                                                                          : QStringLiteral("RTF");
  const bool optimise =
      session && session->Controls.Checked(pdf ? QStringLiteral("xbxPDFOptimize") : QStringLiteral("xbxDocOptimize"));
  // A translation's pages are its translated documents, kept prepared in its own page cache.
  zdb::TADOConnection* pageDb = translation ? TranslationConnection(module) : module.db;
  const QString cacheTable = translation ? QStringLiteral("TranslatedPreCompile") : QStringLiteral("PreCompile");
  auto documents = Query(module, translation ? QStringLiteral("select RVTranslation as RV, ModifiedDateTime, "
                                                              "TranslationProperties from TranslatedTopics "
                                                              "where TrLanguage=:L and ID=:X")
                                             : QStringLiteral("select RV, ModifiedDateTime from Topics where ID=:X"));
  documents->SetConnection(pageDb);
  if (translation) documents->Parameters().ParamByName(QStringLiteral("L")).SetValue(options.language);
  auto cache = Query(module, QStringLiteral("select PageID, %1, %1Modified from %2 where PageID=:X").arg(cacheColumn, cacheTable));
  cache->SetConnection(pageDb);
  int fromCache = 0;
  rv::TRichViewEdit page;
  rv::TCustomRVData& data = *body.View.RVData();
  TDocumentPageBreaks breaks(options);
  const TDocumentTitleStyles titleStyles = AddDocumentTitleStyles(body.Style, options);
  // A translated page's title region is the translation's own.
  auto nonscroll = Query(module, translation ? QStringLiteral("select RVNonscrollTranslation as RVNonscroll from "
                                                              "TranslatedTopics where TrLanguage=:L and ID=:X")
                                             : QStringLiteral("select RVNonscroll from Topics where ID=:X"));
  nonscroll->SetConnection(pageDb);
  if (translation) nonscroll->Parameters().ParamByName(QStringLiteral("L")).SetValue(options.language);
  const auto PicturesOf = [&](const TRow& row) {
    TPictureSource source;
    source.pdf = pdf;
    if (referenced && row.referencedProject >= 1 && referencedImages.contains(row.referencedProject))
      source.folder = referencedImages.value(row.referencedProject);
    return source;
  };
  const auto NonscrollOf = [&](const TRow& row) {
    const QByteArray other = referencedDocument(row, QStringLiteral("RVNonscroll"));
    if (!other.isEmpty()) return other;
    nonscroll->Close();
    nonscroll->Parameters().ParamByName(QStringLiteral("X")).SetValue(row.id);
    nonscroll->Open();
    return nonscroll->Eof() ? QByteArray() : nonscroll->FieldByName(QStringLiteral("RVNonscroll")).AsBytes();
  };
  TPageCacheWrites cacheWrites(*pageDb);
  for (size_t e = 0; e < body.Entries.size(); ++e) {
    TDocumentEntry& entry = body.Entries[e];
    const TRow& row = flat[size_t(indexOf[entry.pageId])];
    if (session) {
      // The PDF names the page by its contents title, the flowing documents by the page's own.
      session->ShowStatus(pdf ? QStringLiteral("Adding ") + entry.title
                              : GetUIText(QStringLiteral("IDS_2_ADDING")) + u' ' + row.title);
      if (session->FCancelRequested) return false;
    }
    const bool heading = row.pageType != QLatin1String("T");
    entry.bodyItem = data.ItemCount();
    const bool newSheet = breaks.StartsNewSheet(heading, e == 0, row.keepOnSheet);
    // A heading prints its title only, unless it is an editable heading and
    // the compile prints those: then its text follows as a topic's does,
    // under a topic's title.
    const bool withText = !heading || (row.editableHeading && printEditableHeadings);
    if (!withText) {
      AddDocumentTitleLine(data, titleStyles.headingText, titleStyles.headingPara,
                           options.noHeadingTitles ? QString() : entry.title, options.headingTitle);
    } else if (const auto markers = markerRows.find(entry.pageId);
               options.useExistingNonscroll &&
               AddNonscrollTitle(NonscrollOf(row), session, conditionsNotInUse, printWidth, entry.title,
                                 options.topicTitle.color, body.View,
                                 markers == markerRows.end() ? nullptr : &markers->second, PicturesOf(row))) {
      AddDocumentTitleEnd(data, options.topicTitle);
    } else {
      // A page without a non-scrolling region keeps its title line.
      AddDocumentTitleLine(data, titleStyles.topicText, titleStyles.topicPara, entry.title, options.topicTitle);
    }
    entry.bodyItem = MarkDocumentPageStart(data, entry.bodyItem, QStringLiteral("p%1").arg(entry.pageId), newSheet);
    if (!withText) continue;
    // However the page's text turns out (empty, unreadable), what follows it follows.
    const auto afterText = qScopeGuard([&] { AddAfterHelpText(data, body.Style, options); });
    documents->Close();
    documents->Parameters().ParamByName(QStringLiteral("X")).SetValue(entry.pageId);
    documents->Open();
    if (documents->Eof()) continue;
    // A referenced page's document changes in its own project, unseen by the
    // page cache's change time: it is prepared afresh every time.
    const QByteArray fromOwner = referencedDocument(row, QStringLiteral("RV"));
    const QByteArray stored = fromOwner.isEmpty() ? documents->FieldByName(QStringLiteral("RV")).AsBytes() : fromOwner;
    if (stored.isEmpty()) continue;
    bool dated = !documents->FieldByName(QStringLiteral("ModifiedDateTime")).IsNull();
    QDateTime modified = documents->FieldByName(QStringLiteral("ModifiedDateTime")).AsDateTime();
    if (translation) {
      const QDateTime saved = TranslationLastSaved(*documents);
      if (saved.isValid() && (!dated || saved > modified)) modified = saved;
      dated = dated || saved.isValid();
    }
    const QString cacheKey = QStringLiteral("T%1").arg(entry.pageId);
    cache->Close();
    cache->Parameters().ParamByName(QStringLiteral("X")).SetValue(cacheKey);
    cache->Open();
    const bool cached = !cache->Eof();
    QByteArray prepared;
    if (optimise && fromOwner.isEmpty() && cached && dated && !cache->FieldByName(cacheColumn + QStringLiteral("Modified")).IsNull() &&
        cache->FieldByName(cacheColumn + QStringLiteral("Modified")).AsDateTime() == modified) {
      prepared = cache->FieldByName(cacheColumn).AsBytes();
      if (!prepared.isEmpty()) ++fromCache;
    }
    if (prepared.isEmpty()) {
      if (!LoadPageDocument(page, stored)) {
        MainLog().LogError(QStringLiteral("The stored page cannot be read, it is left empty in the document: ") + entry.title);
        body.Unreadable << entry.title;
        continue;
      }
      const auto markers = markerRows.find(entry.pageId);
      PreparePrintedDocument(page, session, conditionsNotInUse, printWidth, entry.title, notFound,
                             markers == markerRows.end() ? nullptr : &markers->second, PicturesOf(row));
      QBuffer buffer;
      buffer.open(QIODevice::WriteOnly);
      if (!page.SaveRVFToStream(buffer)) continue;
      prepared = buffer.data();
      // Kept for the next compile; a cache that cannot be written costs time only.
      cacheWrites.BeforeWrite();
      try {
        const QVariant when = dated ? QVariant(modified) : QVariant();
        if (cached) {
          pageDb->Execute(QStringLiteral("UPDATE %2 SET %1 = ?, %1Modified = ? WHERE PageID = ?").arg(cacheColumn, cacheTable),
                          {prepared, when, cacheKey});
        } else {
          pageDb->Execute(QStringLiteral("INSERT INTO %2 (PageID, %1, %1Modified) VALUES (?, ?, ?)").arg(cacheColumn, cacheTable),
                          {cacheKey, prepared, when});
        }
      } catch (const std::exception& error) {
        MainLog().LogWarning(QStringLiteral("The prepared page could not be kept for the next compile: ") +
                             QString::fromUtf8(error.what()));
      }
    }
    QBuffer buffer(&prepared);
    buffer.open(QIODevice::ReadOnly);
    if (!body.View.InsertRVFFromStream(buffer, data.ItemCount())) {
      MainLog().LogError(QStringLiteral("A page could not be added to the document: ") + entry.title);
      body.Unreadable << entry.title;
    }
  }
  cacheWrites.Commit();
  if (optimise) MainLog().LogMessage(QStringLiteral("Pages taken as prepared by an earlier compile: %1").arg(fromCache));
  // The clock's markers at every compile, in pages taken as prepared too.
  const QDateTime now = QDateTime::currentDateTime();
  ReplaceDocumentMarkers(data, TMarkerValues::Clock, {}, now);
  for (auto& [section, view] : body.Sections)
    ReplaceDocumentMarkers(*view->RVData(), TMarkerValues::Clock, {}, now);
  body.PagesFromCache = fromCache;
  // The title keeps its own paragraph: a page's first item starts a new one.
  data.NormalizeItems(true);

  std::map<int, int> entryOfPage;
  for (int e = 0; e < int(body.Entries.size()); ++e) entryOfPage[body.Entries[size_t(e)].pageId] = e;
  CollectLinks(module, session, body, entryOfPage);
  if (pdf) PlainDeadLinks(body, options.pdfLinks);
  else FlowingDocumentLinks(module, body, kind.word == RtfDocumentKind().word);

  NameProjectStyles(module, body.Style);
  for (auto& [section, view] : body.Sections) NameProjectStyles(module, *view->Style());
  return true;
}

int KeepPicturesAsJpeg(TDocumentBody& body, bool bmp, bool png) {
  if (!bmp && !png) return 0;
  int changed = 0;
  // A document repeats its pictures (a logo on every page): each is encoded once.
  QHash<QByteArray, rv::TRVGraphic> done;
  const auto convert = [&](rv::TCustomRVData* data, int itemNo) {
    auto* picture = dynamic_cast<rv::TRVGraphicItemInfo*>(data->GetItem(itemNo));
    if (!picture || picture->Graphic.IsEmpty()) return true;
    QString kind = QFileInfo(picture->ImageFileName).suffix().toLower();
    if (kind.isEmpty()) {
      kind = picture->Graphic.ClassName == QLatin1String("TBitmap")     ? QStringLiteral("bmp")
             : picture->Graphic.ClassName == QLatin1String("TPNGObject") ? QStringLiteral("png")
                                                                         : QString();
    }
    if (!((bmp && kind == QLatin1String("bmp")) || (png && kind == QLatin1String("png")))) return true;
    if (const auto known = done.constFind(picture->Graphic.Data); known != done.cend()) {
      picture->Graphic = *known;
      ++changed;
      return true;
    }
    const QByteArray source = picture->Graphic.Data;
    const QImage image = picture->Graphic.Image();
    if (image.isNull()) return true;
    // JPEG has no transparency: what shows through is the paper.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
      QPainter painter(&flat);
      painter.drawImage(0, 0, image);
    }
    rv::TRVGraphic jpeg = rv::TRVGraphic::FromImage(flat, QStringLiteral("TJPEGImage"));
    if (jpeg.IsEmpty()) return true;
    done.insert(source, jpeg);
    picture->Graphic = std::move(jpeg);
    ++changed;
    return true;
  };
  body.View.RVData()->ForEachItem(convert);
  for (auto& [section, view] : body.Sections) view->RVData()->ForEachItem(convert);
  return changed;
}

void NameProjectStyles(Tdm& module, rv::TRVStyle& style) {
  // A page that followed the project's styles in the editor names them by
  // their StyleID; a document's style sheet shows the names the author gave.
  std::map<int, QString> textNames, paraNames;
  auto rows = Query(module, QStringLiteral("select StyleID, StyleType, StyleName from Styles"));
  rows->Open();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const QString name = rows->FieldByName(QStringLiteral("StyleName")).AsString().trimmed();
    if (name.isEmpty()) continue;
    const int type = rows->FieldByName(QStringLiteral("StyleType")).AsInteger();
    // Types 0 and 2 are text styles (2 the default), 1 and 3 paragraph styles (3 the default).
    auto& names = (type == 0 || type == 2) ? textNames : paraNames;
    names.emplace(rows->FieldByName(QStringLiteral("StyleID")).AsInteger(), name);
  }
  const auto rename = [](QString& styleName, const std::map<int, QString>& names) {
    bool isNumber = false;
    const int id = styleName.toInt(&isNumber);
    if (!isNumber) return;
    const auto found = names.find(id);
    if (found != names.end()) styleName = found->second;
  };
  for (rv::TFontInfo& f : style.TextStyles) rename(f.StyleName, textNames);
  for (rv::TParaInfo& p : style.ParaStyles) rename(p.StyleName, paraNames);
}

}  // namespace zeruzi
