// demo_package.cpp
//
// zeruzi-demo-package --template <MasterDatabase.mdb> --sources <folder> --out <TrData.zip>:
// builds the translator package the program opens on a first start: a small
// demo project made from the program's own template and the text sources in
// the folder (pages.txt), its pages stored as the program stores them, with
// keywords, a popup and a picture, and Images.zip with the project's images.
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
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <string>

#include "pages/stored_page_container.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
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

// A document as the page fields hold it: its stored form in the page container.
// A title is set large and bold, the way the non-scrolling region shows a page's name.
QByteArray StoredDocument(const QStringList& paragraphs, const QImage* picture, bool title = false) {
  rv::TRichView view;
  int textStyle = 0;
  if (title) {
    rv::TFontInfo font;
    font.StyleName = QStringLiteral("Title");
    font.Standard = false;
    font.Size = 14;
    font.Style = rv::fsBold;
    textStyle = view.Style()->AddTextStyle(font);
  }
  // Body paragraphs keep a line's space between them, as a reader expects of help text.
  rv::TParaInfo spaced;
  spaced.StyleName = QStringLiteral("Body");
  spaced.Standard = false;
  spaced.SpaceAfter = 8;
  const int paraStyle = title ? 0 : view.Style()->AddParaStyle(spaced);
  if (picture) view.RVData()->AddPicture(QStringLiteral("zeruzi-logo"), rv::TRVGraphic::FromImage(*picture, QStringLiteral("TPNGObject")), paraStyle, rv::rvvaBaseline);
  for (const QString& paragraph : paragraphs) view.RVData()->AddNL(paragraph, textStyle, paraStyle);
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
  db.Execute(QStringLiteral("UPDATE Project SET Properties = ?"), {projectProperties.ToStoredBytes()});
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
      rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(heading ? (++topSequence) * 10000 : (++childSequence) * 10000);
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
    rows.FieldByName(QStringLiteral("RV")).SetAsBytes(StoredDocument(page.paragraphs, page.picture ? &picture : nullptr));
    if (!isPopup) rows.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(StoredDocument({page.title}, nullptr, true));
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
  if (!BuildZip({work.path(), {names.name + QStringLiteral(".mdb"), QStringLiteral("Images.zip")}, false, false, false, 6, out},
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
