// pocketpc_pages.cpp
//
// One page of the Pocket PC file: its stored documents loaded, reserved page
// markers and variables replaced, links that are not topic links made plain
// text, and each document written by the topic HTML writer with the handlers
// for embedded controls (anchors, tag panels, condition markers, expandable
// paragraphs, pictures) and links. Pictures are written into the output
// folder as 24-bit bitmaps ("2bp") at the size the page shows them.
//
// The markers the handlers leave for the joined text are control characters,
// which no author types, so text that reads like a marker stays as written.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <optional>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "compile/compile_session.h"
#include "compile/topic_html_writer.h"
#include "editing/picture_save.h"
#include "output/htmlhelp/page_controls.h"
#include "output/pocketpc/pocketpc_compiler.h"
#include "pages/document_checks.h"
#include "pages/page_documents.h"
#include "platform/image/image.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvexport.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"

namespace zeruzi {

namespace {

const QString kLineBreakMark = QStringLiteral("\x01R\x01");

}  // namespace

bool TPocketPcCompiler::PageHtml(const TNode& node, const QByteArray& body, const QByteArray& region, QString& html) {
  FCurrentPage = node.contextString;
  html.clear();
  bool ok = true;
  if (!region.isEmpty()) {
    rv::TRichViewEdit editor;
    ok = AppendDocument(editor, region, node, true, html) && ok;
  }
  rv::TRichViewEdit editor;
  ok = AppendDocument(editor, body, node, false, html) && ok;
  html.replace(kLineBreakMark, QStringLiteral("\r\n"));
  return ok;
}

bool TPocketPcCompiler::AppendDocument(rv::TRichViewEdit& editor, const QByteArray& stored, const TNode& node,
                                       bool region, QString& html) {
  if (!LoadPageDocument(editor, stored)) {
    MainLog().LogError(QStringLiteral("InsertRVFFromStreamEd F8AN31 exception: the stored page cannot be read: ") +
                       node.contextString);
    editor.Clear();
  }
  // The reserved page markers take this page's values.
  rv::TCustomRVData& data = *editor.RVData();
  const QDateTime now = QDateTime::currentDateTime();
  TPageMarkerRow row;
  row.Title = node.rawTitle;
  row.HelpID = node.helpId;
  row.ContextString = node.contextString;
  for (int i = 0; i < data.ItemCount(); ++i) {
    if (data.GetItem(i)->StyleNo() < 0) continue;
    const QString text = data.GetItemText(i);
    if (text.contains(QLatin1String("[$"))) {
      data.SetItemText(i, ReplacePagePlaceholders(text, [&row] { return row; }, [now] { return now; }));
    }
  }
  if (region && IsRVDocumentEmpty(editor)) return true;
  Session->ReplaceVariables(editor, node.rawTitle);
  TCompileSession::RemoveInvisibleHighlightColors(editor);
  QHash<int, int> plainStyles;
  DeletePopupLinks(editor, data, plainStyles, node.rawTitle);
  editor.Format();
  if (data.ItemCount() == 0) return true;
  InstallHandlers(editor);
  QByteArray written;
  const QString prefix = FImagesFolder.isEmpty() ? QString() : FImagesFolder + u'/';
  // UTF-8 for what the handlers give (the author's own HTML, names and addresses).
  if (!TopicHtmlFragment(editor, JoinPath(FFolder, FNames.file), prefix, rv::rvsoUTF8, false, written)) {
    MainLog().LogError(QStringLiteral("The page could not be written: ") + node.contextString);
    return false;
  }
  html += QString::fromUtf8(written);
  if (!html.endsWith(u'\n')) html += QStringLiteral("\r\n");
  return true;
}

void TPocketPcCompiler::DeletePopupLinks(rv::TCustomRichView& editor, rv::TCustomRVData& data,
                                         QHash<int, int>& plainStyles, const QString& title) {
  rv::TRVStyle& style = *editor.Style();
  for (int i = 0; i < data.ItemCount(); ++i) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Kind() == rv::TRVItemKind::Table) {
      auto* table = static_cast<rv::TRVTableItemInfo*>(item);
      for (int r = 0; r < table->RowCount(); ++r) {
        for (int c = 0; c < table->ColCount(); ++c) {
          if (rv::TRVTableCellData* cell = table->Cells(r, c)) DeletePopupLinks(editor, *cell, plainStyles, title);
        }
      }
      continue;
    }
    if (item->Kind() != rv::TRVItemKind::Text) continue;
    auto* text = static_cast<rv::TRVTextItemInfo*>(item);
    const int styleNo = text->TextStyleNo;
    if (styleNo < 0 || styleNo >= style.TextStyles.size() || !style.TextStyles[styleNo].Jump) continue;
    bool isNumber = false;
    const int linkId = data.GetItemTag(i).toInt(&isNumber);
    if (!isNumber) continue;
    const auto link = FLinks.constFind(linkId);
    if (link == FLinks.constEnd()) continue;
    if (link->type == QLatin1String("T")) {
      // A page deleted since the link was made has no place in the file.
      if (!Session || !Session->LinkTargetPageGone(link->type, link->linkToCS, link->helpFile)) continue;
      Session->NoteLinkToGonePage(title, link->linkToCS);
    }
    // The single file has no popups, macros or expanding text: the link's
    // text stays, in black without underline. The look goes to a style of
    // its own, so topic links that share the text style keep theirs.
    auto plain = plainStyles.constFind(styleNo);
    if (plain == plainStyles.constEnd()) {
      rv::TFontInfo font = style.TextStyles[styleNo];
      font.Jump = false;
      font.Style &= quint8(~rv::fsUnderline);
      font.Color = rv::clBlack;
      font.Standard = false;
      plain = plainStyles.insert(styleNo, style.AddTextStyle(font));
    }
    text->TextStyleNo = *plain;
    data.SetItemTag(i, QString());
  }
}

void TPocketPcCompiler::InstallHandlers(rv::TCustomRichView& editor) {
  // The writer names the link's item, so its tag is read there instead of
  // being found by a walk of the page from its start for every link.
  editor.OnWriteHyperlink = [this](rv::TCustomRichView* sender, int id, rv::TCustomRVData* data, int itemNo,
                                   rv::TRVSaveFormat, QString& url, QString&) {
    try {
      url = LinkUrl(data && itemNo >= 0 && itemNo < data->ItemCount() ? data->GetItemTag(itemNo)
                                                                       : sender->GetJumpTag(id));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvPPCURLNeeded exception: ") + QString::fromUtf8(e.what()));
    }
  };
  editor.OnSaveComponentToFile = [this](rv::TCustomRichView*, const QString&, rv::TRVControl* control,
                                        rv::TRVSaveFormat format, QString& out) {
    if (format != rv::rvsfHTML || !control) return;
    try {
      if (const std::optional<QString> html = ControlHtml(*control)) out = *html;
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvPPCSaveComponentToFile exception: ") + QString::fromUtf8(e.what()));
    }
  };
}

QString TPocketPcCompiler::LinkUrl(const QString& tag) {
  if (tag.isEmpty()) {
    MainLog().LogWarning(QStringLiteral("Compile URL needed - INVALID url for: ") + FCurrentPage);
    return {};
  }
  bool isNumber = false;
  const int linkId = tag.toInt(&isNumber);
  const auto link = isNumber ? FLinks.constFind(linkId) : FLinks.constEnd();
  // A link whose row is gone has no target: its text is written plain.
  if (link == FLinks.constEnd()) {
    MainLog().LogWarning(QStringLiteral("No Links row for LinkID=") + tag + QStringLiteral(" on ") + FCurrentPage);
    return {};
  }
  const QString url =
      PocketPcLinkTarget(link->type, link->linkToCS, link->bookmark, link->frame, link->window, link->helpFile, FNames.file);
  MainLog().LogMessage(QStringLiteral("URL=") + url);
  return url;
}

std::optional<QString> TPocketPcCompiler::ControlHtml(const rv::TRVControl& control) {
  const QString className = control.ClassName();
  if (className == QLatin1String("TRzToolButton")) {
    const QString hint = ControlText(control, "Hint");
    const qsizetype cut = hint.indexOf(QLatin1String(" ["));
    QString name = cut >= 0 ? hint.left(cut) : hint;
    name.replace(u'"', QStringLiteral("&quot;"));
    return QStringLiteral("<a name=\"") + name + QStringLiteral("\"></a>");
  }
  if (className == QLatin1String("TorvButtonPanel")) {
    // The author's own HTML, one line per line.
    QString out;
    for (const QString& line : ControlLines(control)) out += line + kLineBreakMark;
    return out;
  }
  if (className == QLatin1String("TExpandablePara")) return QString();
  if (className == QLatin1String("TCondition")) {
    const QString id = ControlText(control, "Caption");
    if (!FConditionsNotInUse.contains(id)) return QString();
    return (ControlText(control, "Hint") == QLatin1String("IF") ? QStringLiteral("\x01IF") : QStringLiteral("\x01END")) +
           id + u'\x01';
  }
  if (className == QLatin1String("TtqHotImage")) return PictureHtml(control);
  return std::nullopt;
}

QString TPocketPcCompiler::PictureHtml(const rv::TRVControl& control) {
  const QString name = ControlText(control, "ImageName");
  MainLog().LogMessage(QStringLiteral("ImageName=") + name);
  // The name comes from the document: only a plain file name is read and written.
  if (!IsSafeFileName(name) || name.size() < 4) {
    if (!name.isEmpty()) MainLog().LogError(QStringLiteral("Picture left out, no safe file name: ") + name);
    return QString();
  }
  const QString written = ChangeThreeLetterExtension(name, QStringLiteral("2bp"));
  const QString folder = FImagesFolder.isEmpty() ? FFolder : JoinPath(FFolder, FImagesFolder);
  const QString images = FLanguage.isEmpty() ? plIni.DirSharedImages : plIni.DirTrSharedImages;
  const QString source = images.isEmpty() ? QString() : JoinPath(images, name);
  const int width = int(ControlInt(control, "Width"));
  const int height = int(ControlInt(control, "Height"));
  const bool natural = ControlInt(control, "ActualWidth") == width && ControlInt(control, "ActualHeight") == height;
  const QString extension = name.section(u'.', 1).toLower();
  const QString key = source + u'|' + QString::number(width) + u'x' + QString::number(height);
  bool ok = FWrittenPictures.contains(key);
  if (!ok && !source.isEmpty() && QFileInfo::exists(source)) {
    // A bitmap shown at its own size is already what the viewer reads.
    ok = WritePicture(source, JoinPath(folder, written), width, height, natural && extension == QLatin1String("bmp"));
    if (ok) FWrittenPictures.insert(key, written);
  }
  // A picture that is missing or unreadable is left out and said: a reference
  // would name a file the help does not hold.
  if (!ok) {
    const QString text = QStringLiteral("The picture \"%1\" on the page \"%2\" is not in the images folder (%3) or "
                                        "cannot be read: it is left out.")
                             .arg(name, FCurrentPage, images);
    MainLog().LogError(text);
    if (!FWarnings.contains(text)) FWarnings << text;
    if (!FMissingPictures.contains(name)) FMissingPictures << name;
    return QString();
  }
  TPocketPcPicture picture;
  picture.address = FImagesFolder.isEmpty() ? written : FImagesFolder + u'\\' + written;
  picture.border = int(ControlInt(control, "BorderThickness"));
  picture.alignment = int(ControlInt(control, "HtmlAlignment"));
  picture.hSpacing = int(ControlInt(control, "HSpacing"));
  picture.vSpacing = int(ControlInt(control, "VSpacing"));
  picture.altRes = ControlText(control, "HtmlAltRes");
  picture.altText = ControlText(control, "HtmlAltText");
  picture.url = ControlText(control, "Url");
  picture.target = ControlText(control, "Target");
  picture.event = ControlText(control, "HtmlEvent");
  picture.style = ControlText(control, "HtmlStyle");
  const QString out = PocketPcPictureHtml(picture);
  MainLog().LogMessage(QStringLiteral("OutStr=") + out);
  return out;
}

bool TPocketPcCompiler::WritePicture(const QString& source, const QString& target, int width, int height,
                                     bool copyAsItIs) {
  if (copyAsItIs) {
    if (FileCopy(source, target)) return true;
    MainLog().LogError(QStringLiteral("Could not copy ") + source + QStringLiteral(" to ") + target);
    return false;
  }
  MainLog().LogMessage(QStringLiteral("  Loading Image: ") + source);
  QString error;
  const QImage picture = image::LoadPicture(source, &error);
  if (picture.isNull()) {
    MainLog().LogError(QStringLiteral("LoadResizeThenSaveImage exception: ") + error);
    return false;
  }
  const QSize size = width > 0 && height > 0 ? QSize(width, height) : picture.size();
  // 24 bits a pixel, transparency drawn on white, at the size the page shows.
  const QImage shown =
      image::FlattenAlpha(image::ResampleMitchell(picture, size)).convertToFormat(QImage::Format_RGB888);
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || !shown.save(&file, "BMP") || !file.commit()) {
    MainLog().LogError(QStringLiteral("LoadResizeThenSaveImage exception: cannot write ") + target);
    return false;
  }
  MainLog().LogMessage(QStringLiteral("  Image converted to 2bp"));
  return true;
}

}  // namespace zeruzi
