// demo_package.cpp
//
// zeruzi-demo-package --template <MasterDatabase.mdb> --sources <folder> --out <TrData.zip>:
// builds the translator package the program opens on a first start: a small
// demo project made from the program's own template and the text sources in
// the folder (pages.txt), its pages stored as the program stores them, with
// headings, lists, a table, links to pages and to a popup, an expandable
// paragraph, keywords and a picture, and Images.zip with the project's images.
// The welcome page comes first and is the compiled help's default topic.
//
// With --project <file.mdb> in place of --out it writes only the project
// database; --name and --title set the project's name (also the base name of
// its outputs) and its help title. The program's own help is made this way
// from resources/help and then compiled by the program.
#include <QBuffer>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <string>

#include "pages/page_controls.h"
#include "pages/stored_page_container.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvstyle_sample.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/files.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

namespace {

using namespace zeruzi;

struct TDemoPage {
  QChar kind;  // H, T or P
  QString title, contextString;
  QStringList paragraphs, keywords;
  bool picture = false;
  int helpId = 0;  // 0: the next free number
  bool defaultTopic = false;
};

QList<TDemoPage> ReadPages(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw std::runtime_error("cannot read " + file.toStdString());
  QList<TDemoPage> pages;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(QLatin1String("=="))) {
      const QStringList parts = line.mid(2).split(u'|');
      if (parts.size() != 3 && parts.size() != 4) throw std::runtime_error("bad page line: " + line.toStdString());
      bool numeric = true;
      const int helpId = parts.size() == 4 ? parts[3].trimmed().toInt(&numeric) : 0;
      if (!numeric || helpId < 0) throw std::runtime_error("bad help id: " + line.toStdString());
      pages.append({parts[0].trimmed().at(0), parts[1].trimmed(), parts[2].trimmed(), {}, {}, false, helpId});
    } else if (pages.isEmpty()) {
      throw std::runtime_error("text before the first page");
    } else if (line.startsWith(QLatin1String("keywords:"))) {
      for (const QString& k : line.mid(9).split(u',')) pages.last().keywords << k.trimmed();
    } else if (line.startsWith(QLatin1String("picture:"))) {
      pages.last().picture = true;
      pages.last().paragraphs << QStringLiteral("\x01picture");
    } else if (line == QLatin1String("default topic")) {
      pages.last().defaultTopic = true;
    } else {
      pages.last().paragraphs << line;
    }
  }
  return pages;
}

QImage DemoPicture() {
  QImage image(160, 60, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(48, 159, 214), 3));
  p.drawRoundedRect(QRectF(2, 2, 156, 56), 8, 8);
  QFont font = p.font();
  font.setPixelSize(30);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0, 51, 204));
  p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Zeruzi"));
  return image;
}

// The demo's style sheet: text styles 0 normal, 1 heading, 2 link, 3 bold;
// paragraph styles 0 normal, 1 heading; list styles 0 bullets, 1 numbers.
enum { kNormal = 0, kHeading = 1, kLink = 2, kBold = 3 };
enum { kParaNormal = 0, kParaHeading = 1 };

std::unique_ptr<rv::TRVStyle> DemoStyle() { return rv::SampleStyleSheet(rv::TColor(0x994C00)); }  // dark blue headings

// Links of a page go to the project's Links table; the text of a link
// carries the row's id as its tag, as the link commands store it.
struct TLinkSink {
  zdb::TADOConnection& db;
  QString fromContextString;
  int Add(const QString& type, const QString& to, const QString& bookmark = {}) {
    db.Execute(QStringLiteral("INSERT INTO Links (LinkToCS, LinkType, LinkFromCS, Bookmark, HtmlPopupWidth) "
                              "VALUES (?, ?, ?, ?, 0)"),
               {to, type, fromContextString, bookmark});
    zdb::TADODataSet last(nullptr, QStringLiteral("dsLastLink"));
    last.SetConnection(&db);
    last.SetCommandText(QStringLiteral("select max(LinkID) as Last from Links"));
    last.Open();
    const int id = last.Fields(0).AsInteger();
    last.Close();
    return id;
  }
};

// Text with **bold** parts and [[shown text>context]] or
// [[shown text>popup:context]] links, added to the open paragraph or, with
// newParagraph, starting one (so no empty text item leads the paragraph).
void AddInline(rv::TCustomRVData& d, const QString& text, TLinkSink* links, bool newParagraph = false) {
  static const QRegularExpression markup(QStringLiteral("\\*\\*([^*]+)\\*\\*|\\[\\[([^\\]>]+)>([^\\]]+)\\]\\]"));
  const int plainStyle = kNormal;
  bool first = newParagraph;
  const auto add = [&](const QString& piece, int style) {
    if (first) d.AddNL(piece, style, kParaNormal);
    else d.Add(piece, style);
    first = false;
  };
  qsizetype at = 0;
  for (auto it = markup.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.capturedStart() > at) add(text.mid(at, m.capturedStart() - at), plainStyle);
    if (m.capturedLength(1) > 0) {
      add(m.captured(1), kBold);
    } else {
      QString target = m.captured(3).trimmed();
      const bool popup = target.startsWith(QLatin1String("popup:"));
      if (popup) target = target.mid(6);
      add(m.captured(2), kLink);
      if (links) d.GetItem(d.ItemCount() - 1)->Tag = QString::number(links->Add(popup ? QStringLiteral("P") : QStringLiteral("T"), target));
    }
    at = m.capturedEnd();
  }
  if (at < text.size() || first) add(text.mid(at), plainStyle);
}

const QString kLogoFile = QStringLiteral("zeruzi-logo.png");

// The picture as a page image, as Insert > Image puts one in: the page names
// the file of the shared images folder the package ships beside the project,
// so the Images rows, the reports and the outputs find it.
void AddLogo(rv::TCustomRVData& d, const QImage& picture) {
  auto image = std::make_unique<TtqHotImage>();
  image->ImageName = kLogoFile;
  image->ImageType = QStringLiteral("png");
  image->ActualWidth = image->Width = picture.width();
  image->ActualHeight = image->Height = picture.height();
  image->Transparent = true;
  image->Stretch = true;
  d.AddControl(QStringLiteral("HotImage"), std::move(image), kParaNormal, rv::rvvaBaseline);
  static_cast<rv::TRVControlItemInfo*>(d.GetItem(d.ItemCount() - 1))->Resizable = true;
}

// The bytes of the picture's file, as the folder holds it.
qint64 LogoFileSize(const QImage& picture) {
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!picture.save(&png, "PNG")) throw std::runtime_error("cannot write the picture");
  return png.size();
}

// One paragraph line of pages.txt: "heading: " a heading, "* " a bullet, "1. " a
// numbered item, "| a | b |" a table row (rows in a row form one table),
// "expand: link text | hidden text" an expandable paragraph, the picture
// mark, else a plain paragraph.
void AddParagraphs(rv::TCustomRVData& d, const QStringList& lines, const QImage* picture, TLinkSink* links) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line == QLatin1String("\x01picture")) {
      if (picture) AddLogo(d, *picture);
    } else if (line.startsWith(QLatin1String("heading: "))) {
      d.AddNL(line.mid(9), kHeading, kParaHeading);
    } else if (line.startsWith(QLatin1String("* ")) || QRegularExpression(QStringLiteral("^\\d+\\. ")).match(line).hasMatch()) {
      const bool bullet = line.startsWith(u'*');
      auto marker = std::make_unique<rv::TRVMarkerItemInfo>(bullet ? 0 : 1, 0);
      marker->ParaNo = kParaNormal;
      d.AddItem(std::move(marker));
      AddInline(d, line.mid(line.indexOf(u' ') + 1), links);
    } else if (line.startsWith(u'|')) {
      QList<QStringList> rows;
      for (; i < lines.size() && lines[i].startsWith(u'|'); ++i) {
        QStringList cells = lines[i].split(u'|');
        cells.removeFirst();
        if (!cells.isEmpty() && cells.last().trimmed().isEmpty()) cells.removeLast();
        rows << cells;
      }
      --i;
      const int columns = int(rows.first().size());
      // The table joins the document first, so that its cells see the style sheet.
      auto item = std::make_unique<rv::TRVTableItemInfo>(int(rows.size()), columns);
      rv::TRVTableItemInfo* table = item.get();
      item->ParaNo = kParaNormal;
      d.AddItem(std::move(item));
      table->BestWidth = -90;
      table->BorderWidth = 1;
      table->CellBorderWidth = 1;
      table->CellHPadding = 4;
      table->CellVPadding = 3;
      table->BorderStyle = rv::rvtbColor;
      table->CellBorderStyle = rv::rvtbColor;
      table->CellHSpacing = 0;
      table->CellVSpacing = 0;
      table->BorderColor = table->CellBorderColor = rv::TColor(0x999999);
      for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
          table->Cells(r, c)->Clear();
          table->Cells(r, c)->AddNL(rows[r].value(c).trimmed(), r == 0 ? kBold : kNormal, kParaNormal);
          if (r == 0) table->Cells(r, c)->Color = rv::TColor(0xF0E6DC);  // a light header row
        }
      }
    } else if (line.startsWith(QLatin1String("expand:"))) {
      const QStringList parts = line.mid(7).split(u'|');
      const QString shown = parts.value(0).trimmed(), hidden = parts.value(1).trimmed();
      // The link opens the block between the two markers, hidden at first.
      const int id = links ? links->Add(QStringLiteral("X"), QString(), QStringLiteral("none")) : 0;
      d.AddNL(shown, kLink, kParaNormal);
      d.GetItem(d.ItemCount() - 1)->Tag = QString::number(id);
      auto begin = std::make_unique<TExpandablePara>();
      begin->Caption = QString::number(id);
      begin->Hint = QStringLiteral("BEGIN");
      begin->LabelText = QStringLiteral("Begin");
      d.AddControl(QStringLiteral("ExpandableBegin"), std::move(begin), kParaNormal, rv::rvvaBaseline);
      AddInline(d, hidden, links, true);
      auto end = std::make_unique<TExpandablePara>();
      end->Caption = QString::number(id);
      end->Hint = QStringLiteral("END");
      end->LabelText = QStringLiteral("End");
      d.AddControl(QStringLiteral("ExpandableEnd"), std::move(end), kParaNormal, rv::rvvaBaseline);
    } else {
      AddInline(d, line, links, true);
    }
  }
}

// A document as the page fields hold it: its stored form in the page container.
QByteArray StoredDocument(const QStringList& paragraphs, const QImage* picture, TLinkSink* links) {
  const std::unique_ptr<rv::TRVStyle> style = DemoStyle();
  rv::TRichView view(nullptr, style.get());
  AddParagraphs(*view.RVData(), paragraphs, picture, links);
  view.Format();
  QBuffer plain;
  plain.open(QIODevice::ReadWrite);
  if (!view.SaveRVFToStream(plain)) throw std::runtime_error("a page could not be stored");
  plain.seek(0);
  auto packed = CompressStream(plain);
  return packed ? packed->data() : QByteArray();
}

bool EditableHeading(const TDemoPage& page) { return page.kind == u'H' && !page.paragraphs.isEmpty(); }

struct TProjectNames {
  QString name = QStringLiteral("Demo");
  QString title = QStringLiteral("Zeruzi Demo");
};

void WritePages(const QString& database, const QList<TDemoPage>& pages, const QImage& picture,
                const TProjectNames& names) {
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.Open(database);
  db.Execute(QStringLiteral("UPDATE Project SET Project = ?"), {names.name});
  // A help title and an output name, so the project compiles as it comes.
  TPropertyStore projectProperties;
  projectProperties.SetItem(ProjectProp::OutputFileName, names.name);
  projectProperties.SetItem(ProjectProp::HelpTitle, names.title);
  projectProperties.SetItem(ProjectProp::HtmlNonscrollRegion, QStringLiteral("Y"));  // pages show their titles
  // Both regions white, as the pages show them in the editors: an empty colour
  // would be filled with another default by the first start.
  const QString white = QString::number(rv::clWhite);
  projectProperties.SetItem(ProjectProp::BackColorScroll, white);
  projectProperties.SetItem(ProjectProp::BackColorNonscroll, white);
  for (const TDemoPage& page : pages)
    if (page.defaultTopic) projectProperties.SetItem(ProjectProp::DefaultTopic, page.contextString);
  db.Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {projectProperties.ToStoredBytes()});
  // The main help window holds the same two colours; its options write them back.
  db.Execute(QStringLiteral("UPDATE Windows SET BackColorNonscroll = ?, BackColorScroll = ? WHERE Name = 'Main'"),
             {int(rv::clWhite), int(rv::clWhite)});
  // The project's default paragraph style is the one the pages are written in,
  // so the first edit of a page (which puts the default over paragraph style 0)
  // keeps the space below each paragraph.
  db.Execute(QStringLiteral("UPDATE Styles SET SpaceBefore = ?, SpaceAfter = ? WHERE StyleType = 3 AND DefaultStyle <> 0"),
             {DemoStyle()->ParaStyles[0].SpaceBefore, DemoStyle()->ParaStyles[0].SpaceAfter});
  db.BeginTrans();
  zdb::TADODataSet topics(nullptr, QStringLiteral("dsT"));
  topics.SetConnection(&db);
  topics.SetCommandText(QStringLiteral("select * from Topics"));
  topics.Open();
  zdb::TADODataSet popups(nullptr, QStringLiteral("dsP"));
  popups.SetConnection(&db);
  popups.SetCommandText(QStringLiteral("select * from Popups"));
  popups.Open();
  int parent = 0, topSequence = 0, childSequence = 0, helpId = 10000, popupHelpId = 1, keywordSequence = 0;
  // Numbers the sources give are kept; the others take the next number nobody holds.
  QSet<int> givenIds;
  for (const TDemoPage& page : pages) {
    if (page.helpId == 0) continue;
    if (givenIds.contains(page.helpId)) throw std::runtime_error("help id given twice: " + std::to_string(page.helpId));
    givenIds.insert(page.helpId);
  }
  const auto nextFree = [&givenIds](int& counter) {
    while (givenIds.contains(counter)) ++counter;
    return counter++;
  };
  for (const TDemoPage& page : pages) {
    const bool isPopup = page.kind == u'P';
    zdb::TADODataSet& rows = isPopup ? popups : topics;
    rows.Append();
    if (!isPopup) {
      const bool heading = page.kind == u'H';
      rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(heading ? 0 : parent);
      // Pages at the top (headings and topics before the first heading) share one sequence.
      const bool top = heading || parent == 0;
      rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(top ? (++topSequence) * 10000 : (++childSequence) * 10000);
      rows.FieldByName(QStringLiteral("PageType")).SetAsString(heading ? QStringLiteral("H") : QStringLiteral("T"));
      // A heading with text of its own is an editable heading, so the outputs write its page.
      rows.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(heading ? (EditableHeading(page) ? 21 : 1) : 9);
      rows.FieldByName(QStringLiteral("HelpID")).SetAsInteger(page.helpId ? page.helpId : nextFree(helpId));
    } else {
      rows.FieldByName(QStringLiteral("HelpID")).SetAsInteger(page.helpId ? page.helpId : nextFree(popupHelpId));
    }
    rows.FieldByName(QStringLiteral("Title")).SetAsString(page.title);
    rows.FieldByName(QStringLiteral("ContextString")).SetAsString(page.contextString);
    rows.FieldByName(QStringLiteral("ModifiedDateTime")).SetAsDateTime(QDateTime::currentDateTime());
    TLinkSink links{db, page.contextString};
    rows.FieldByName(QStringLiteral("RV")).SetAsBytes(StoredDocument(page.paragraphs, page.picture ? &picture : nullptr, &links));
    if (!isPopup) rows.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(StoredDocument({QStringLiteral("heading: ") + page.title}, nullptr, nullptr));
    rows.Post();
    const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    if (page.kind == u'H') {
      parent = id;
      childSequence = 0;
    }
    // The page store: the 33 items a new page gets, item 29 the page's id.
    TPropertyStore properties;
    InitialisePageStore(properties, true);
    properties.SetItem(29, QString::number(id));
    if (EditableHeading(page)) properties.SetItem(PageProp::EditableHeading, QStringLiteral("Yes"));
    rows.Edit();
    rows.FieldByName(QStringLiteral("Properties")).SetAsBytes(properties.ToStoredBytes());
    rows.Post();
    // The page's row of the images in use, as saving the page writes it.
    if (page.picture)
      db.Execute(QStringLiteral("INSERT INTO Images (PageID, ImageName, Used, ISize, Missing) VALUES (?, ?, 1, ?, 0)"),
                 {(isPopup ? QStringLiteral("P") : QStringLiteral("T")) + QString::number(id), kLogoFile,
                  LogoFileSize(picture)});
    for (const QString& keyword : page.keywords) {
      db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"), {++keywordSequence, keyword});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {keyword, page.contextString, page.title});
    }
  }
  for (int given : givenIds) helpId = std::max(helpId, given + 1);
  db.Execute(QStringLiteral("UPDATE Project SET NextHelpID = ?, NextPopupHelpID = ?"), {helpId, popupHelpId});
  db.CommitTrans();
  topics.Close();
  popups.Close();
  db.Close();
}

int Run(const QStringList& args) {
  QString templateFile, sources, out, project;
  TProjectNames names;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == u"--template") templateFile = args[i + 1];
    else if (args[i] == u"--sources") sources = args[i + 1];
    else if (args[i] == u"--out") out = args[i + 1];
    else if (args[i] == u"--project") project = args[i + 1];
    else if (args[i] == u"--name") names.name = args[i + 1];
    else if (args[i] == u"--title") names.title = args[i + 1];
  }
  if (templateFile.isEmpty() || sources.isEmpty() || out.isEmpty() == project.isEmpty()) {
    std::fprintf(stderr, "usage: zeruzi-demo-package --template MasterDatabase.mdb --sources folder "
                         "(--out TrData.zip | --project file.mdb) [--name name] [--title title]\n");
    return 2;
  }
  const QImage picture = DemoPicture();
  const QList<TDemoPage> pages = ReadPages(QDir(sources).filePath(QStringLiteral("pages.txt")));
  if (!project.isEmpty()) {
    QFile::remove(project);
    if (!QDir().mkpath(QFileInfo(project).absolutePath()) || !FileCopy(templateFile, project))
      throw std::runtime_error("cannot copy the template to " + project.toStdString());
    WritePages(project, pages, picture, names);
    const QString images = QFileInfo(project).absolutePath() + QStringLiteral("/Images");
    if (!QDir().mkpath(images) || !picture.save(images + QStringLiteral("/zeruzi-logo.png")))
      throw std::runtime_error("cannot write the picture");
    return 0;
  }
  QTemporaryDir work;
  const QString database = work.filePath(names.name + QStringLiteral(".mdb"));
  if (!FileCopy(templateFile, database)) throw std::runtime_error("cannot copy the template");
  WritePages(database, pages, picture, names);
  QDir(work.path()).mkpath(QStringLiteral("Images"));
  if (!picture.save(work.filePath(QStringLiteral("Images/zeruzi-logo.png")))) throw std::runtime_error("cannot write the picture");
  QString error;
  if (!BuildZip({work.filePath(QStringLiteral("Images")), {QStringLiteral("*.*")}, true, true, false, 6,
                 work.filePath(QStringLiteral("Images.zip"))}, nullptr, &error))
    throw std::runtime_error("Images.zip: " + error.toStdString());
  // The pictures also stand in the package as a folder beside the project,
  // so a package unpacked by hand is a project that compiles as it comes.
  if (!BuildZip({work.path(),
                 {names.name + QStringLiteral(".mdb"), QStringLiteral("Images.zip"), QStringLiteral("Images/*.*")},
                 false, true, false, 6, out},
                nullptr, &error))
    throw std::runtime_error("TrData.zip: " + error.toStdString());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);  // pictures and text need fonts
  try {
    return Run(app.arguments());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zeruzi-demo-package: %s\n", e.what());
    return 1;
  }
}
