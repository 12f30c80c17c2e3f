// winhelp_links.cpp
//
// What the topic RTF writer asks of the WinHelp pass while it writes a topic
// file: the code after each hotspot's text (jump, popup, macro, internet
// address) and the RTF that stands for each embedded control (anchor
// footnote, picture by reference, macro button, condition markers).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <map>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "compile/compile_session.h"
#include "compile/plain_link_style.h"
#include "output/htmlhelp/page_controls.h"
#include "output/winhelp/winhelp_compiler.h"
#include "pages/tq_hot_image.h"
#include "platform/db/dataset.h"
#include "platform/image/image.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/paths.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Text from the project goes inside a hidden RTF group: a brace or backslash
// there would end the group early or start a control word.
QString RtfSafe(QString text) {
  text.replace(u'\\', QStringLiteral("\\\\"));
  text.replace(u'{', QStringLiteral("\\{"));
  text.replace(u'}', QStringLiteral("\\}"));
  return text;
}

}  // namespace

bool SaveWinHelpBitmap(const QImage& picture, const QString& path) {
  if (picture.isNull()) return false;
  // The WinHelp compiler reads 1-, 4-, 8- and 24-bit bitmaps only: a picture
  // with transparent parts is laid on white (what the topic shows behind it)
  // and every picture is written with 24 bits a pixel.
  QImage flat(picture.size(), QImage::Format_RGB888);
  flat.setDotsPerMeterX(picture.dotsPerMeterX());
  flat.setDotsPerMeterY(picture.dotsPerMeterY());
  flat.fill(Qt::white);
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!flat.save(&file, "BMP")) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QString WinHelpLinkCode(const QString& linkType, const QString& rawLinkToCS, const QString& bookmark,
                        const QString& window, const QString& helpFile) {
  const QString linkToCS = RtfSafe(rawLinkToCS);
  QString mark = bookmark;
  const qsizetype cut = mark.indexOf(QLatin1String(" ["));
  if (cut >= 0) mark.truncate(cut);
  QString target = rawLinkToCS + mark;
  if (target.size() > 1 && target.startsWith(u'%')) target.remove(0, 1);
  target = RtfSafe(target);
  if (!window.isEmpty()) target += u'>' + RtfSafe(window);
  if (!helpFile.isEmpty() && helpFile.contains(QLatin1String(".HLP"), Qt::CaseInsensitive)) {
    target += u'@' + RtfSafe(helpFile);
  }
  if (linkType == QLatin1String("T")) return QStringLiteral("\\uldb\\v ") + target + u'}';
  if (linkType == QLatin1String("P")) return QStringLiteral("\\ul\\v ") + target + u'}';
  if (linkType == QLatin1String("M")) {
    return QStringLiteral("\\v ") + (target.startsWith(u'!') ? target : u'!' + target) + u'}';
  }
  if (linkType == QLatin1String("I")) {
    const QString upper = linkToCS.toUpper();
    static const QStringList documents{QStringLiteral("doc"), QStringLiteral("xls"), QStringLiteral("txt"),
                                       QStringLiteral("exe"), QStringLiteral("ppt"), QStringLiteral("rtf"),
                                       QStringLiteral("com")};
    if (upper.startsWith(QLatin1String("HTTP")) || upper.startsWith(QLatin1String("MAILTO")) ||
        upper.startsWith(QLatin1String("WWW")) || documents.contains(linkToCS.right(3).toLower())) {
      return QStringLiteral("\\uldb\\v !EF(\"") + linkToCS + QStringLiteral("\",\"\",5,\"\")}");
    }
    return QStringLiteral("\\uldb\\v ") + linkToCS + u'}';
  }
  return QStringLiteral(" ");
}

QString TWinHelpCompiler::LinkCode(int linkId) {
  try {
    FLinks->Close();
    FLinks->Parameters().ParamByName(QStringLiteral("X")).SetValue(linkId);
    FLinks->Open();
    if (FLinks->Eof()) return QStringLiteral(" ");
    const auto f = [this](const char* name) { return FLinks->FieldByName(QLatin1String(name)).AsString(); };
    QString code = WinHelpLinkCode(f("LinkType"), f("LinkToCS"), f("Bookmark"), f("Window"), f("HelpFile"));
    MainLog().LogMessage(QStringLiteral("  rvAllURLNeeded=") + code);
    return code;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("rvAllURLNeeded exception: ") + QString::fromUtf8(e.what()));
    return QStringLiteral(" ");
  }
}

void TWinHelpCompiler::PlainLinksToGonePages(rv::TRichViewEdit& work, const QString& title) {
  rv::TRVStyle* style = work.Style();
  if (!Session || !style) return;
  std::map<int, int> plainOf;  // link style -> its plain copy
  work.RVData()->ForEachItem([&](rv::TCustomRVData* data, int itemNo) {
    auto* text = dynamic_cast<rv::TRVTextItemInfo*>(data->GetItem(itemNo));
    if (!text || text->TextStyleNo < 0 || text->TextStyleNo >= style->TextStyles.size() ||
        !style->TextStyles[text->TextStyleNo].Jump)
      return true;
    bool numeric = false;
    const int linkId = data->GetItemTag(itemNo).trimmed().toInt(&numeric);
    if (!numeric) return true;
    try {
      FLinks->Close();
      FLinks->Parameters().ParamByName(QStringLiteral("X")).SetValue(linkId);
      FLinks->Open();
      if (FLinks->Eof()) return true;
      const auto f = [this](const char* name) { return FLinks->FieldByName(QLatin1String(name)).AsString(); };
      if (!Session->LinkTargetPageGone(f("LinkType"), f("LinkToCS"), f("HelpFile"))) return true;
      Session->NoteLinkToGonePage(title, f("LinkToCS"));
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("PlainLinksToGonePages exception: ") + QString::fromUtf8(e.what()));
      return true;
    }
    text->TextStyleNo = PlainLinkTextStyle(*style, text->TextStyleNo, plainOf);
    data->SetItemTag(itemNo, QString());
    return true;
  });
}

QString TWinHelpCompiler::PictureName(const rv::TRVControl& control) {
  const QString file = ControlText(control, "ImageName");
  const auto* image = dynamic_cast<const TtqHotImage*>(&control);
  // A translation compile shows the language's pictures.
  const QString folder =
      !FTrLanguage.isEmpty() && !plIni.DirTrSharedImages.isEmpty() ? plIni.DirTrSharedImages : plIni.DirSharedImages;
  // The WinHelp compiler looks for pictures where the project file's
  // "BMROOT=..\Images" points, seen from the folder of the sources: the
  // images folder itself in a project's compile, a folder of the language's
  // own in a translation compile.
  const QString bitmaps = FFolder.isEmpty() ? folder : QDir::cleanPath(QDir(FFolder).absoluteFilePath(QStringLiteral("../Images")));
  QString name;
  // Only a plain file name of the images folder is looked at.
  const bool safe = !file.isEmpty() && !file.contains(u'/') && !file.contains(u'\\') && file != QLatin1String("..");
  const QString path = safe ? JoinPath(folder, file) : QString();
  const QString suffix = QFileInfo(file).suffix().toLower();
  // WinHelp shows only bitmaps: JPEG, GIF and PNG pictures get a BMP under
  // the name the topic names. A picture of another kind (a BMP, a metafile)
  // is named as it is and never written over: it is the author's own file.
  const bool converted = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
                         suffix == QLatin1String("gif") || suffix == QLatin1String("png");
  const bool hotspots = image && image->HotSpots().Count() > 0;
  if (safe && QFileInfo::exists(path)) {
    if (converted) {
      QDir().mkpath(bitmaps);
      const QString bmp = JoinPath(bitmaps, QFileInfo(file).completeBaseName() + QStringLiteral(".bmp"));
      QImage picture(path);
      const int width = int(ControlInt(control, "Width")), height = int(ControlInt(control, "Height"));
      if (!picture.isNull() && width > 0 && height > 0 &&
          (width != ControlInt(control, "ActualWidth") || height != ControlInt(control, "ActualHeight"))) {
        MainLog().LogMessage(QStringLiteral("Resizing..."));
        picture = image::ResampleMitchell(picture, QSize(width, height));
        MainLog().LogMessage(QStringLiteral("Resizing Done"));
      }
      if (!SaveWinHelpBitmap(picture, bmp)) MainLog().LogError(QStringLiteral("Could not convert ") + path);
      name = QFileInfo(bmp).fileName();
    } else {
      name = file;
    }
    if (hotspots) name = name.left(name.size() - 3) + QStringLiteral("shg");
    // A file taken as it is (a bitmap, a metafile, the hotspot file) is
    // copied where the compiler looks when that is another folder.
    const QString from = JoinPath(folder, name), to = JoinPath(bitmaps, name);
    if ((!converted || hotspots) && QFileInfo::exists(from) &&
        QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath()) {
      QDir().mkpath(bitmaps);
      QFile::remove(to);
      if (!QFile::copy(from, to)) MainLog().LogError(QStringLiteral("Could not copy ") + from + QStringLiteral(" to ") + to);
    }
  } else {
    name = JoinPath(JoinPath(plIni.DirTemplates, QStringLiteral("Images")), QStringLiteral("ImageNotFound.bmp"));
    if (hotspots) name = name.left(name.size() - 3) + QStringLiteral("shg");
  }
  if (!FPictures.contains(name)) FPictures << name;
  return name;
}

QString TWinHelpCompiler::ComponentRtf(const rv::TRVControl& control) {
  const QString cls = control.ClassName();
  if (cls == QLatin1String("TRzToolButton")) {
    QString anchor = ControlText(control, "Hint");
    const qsizetype cut = anchor.indexOf(QLatin1String(" ["));
    if (cut >= 0) anchor.truncate(cut);
    return QStringLiteral("{#{\\footnote{#} ") + ControlText(control, "Caption") + anchor + QStringLiteral("}}");
  }
  if (cls == QLatin1String("TorvButton")) {
    return QStringLiteral("\\{button ") + ControlText(control, "Caption") + u',' + ControlText(control, "Macro") +
           QStringLiteral("\\}");
  }
  if (cls == QLatin1String("TCondition")) {
    const QString id = ControlText(control, "Caption");
    if (!FConditionsNotInUse.contains(id)) return {};
    return (ControlText(control, "Hint") == QLatin1String("IF") ? QStringLiteral("[$X$IF_CON")
                                                                 : QStringLiteral("[$X$END_CON")) +
           id + u']';
  }
  if (cls == QLatin1String("TtqHotImage")) {
    const auto* image = dynamic_cast<const TtqHotImage*>(&control);
    const int alignment = image ? image->WinHelpAlignment : int(ControlInt(control, "WinHelpAlignment"));
    static const char* const kWords[] = {"bml", "bmc", "bmr"};
    if (alignment < 0 || alignment > 2) return {};
    const QString out = QStringLiteral("\\{") + QLatin1String(kWords[alignment]) + u' ' + PictureName(control) +
                        QStringLiteral("\\}");
    MainLog().LogMessage(out);
    return out;
  }
  return {};
}

void TWinHelpCompiler::InstallWriterEvents(rv::TCustomRichView& view) {
  // The writer names the link's item: its tag is read there, not found by a
  // walk of the whole file's document from its start for every link.
  view.OnWriteHyperlink = [this](rv::TCustomRichView* sender, int id, rv::TCustomRVData* data, int itemNo,
                                 rv::TRVSaveFormat, QString& url, QString&) {
    bool isNumber = false;
    const QString tag =
        data && itemNo >= 0 && itemNo < data->ItemCount() ? data->GetItemTag(itemNo) : sender->GetJumpTag(id);
    const int linkId = tag.toInt(&isNumber);
    url = isNumber ? LinkCode(linkId) : QStringLiteral(" ");
  };
  view.OnSaveComponentToFile = [this](rv::TCustomRichView*, const QString&, rv::TRVControl* control,
                                      rv::TRVSaveFormat format, QString& out) {
    if (format != rv::rvsfRTF || !control) return;
    try {
      out = ComponentRtf(*control);
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("rvAllSaveComponentToFile exception: ") + QString::fromUtf8(e.what()));
    }
  };
}

}  // namespace zeruzi
