// demo_package.cpp
//
// zeruzi-demo-package --template <MasterDatabase.mdb> --sources <folder> --out <TrData.zip>:
// builds the translator package the program opens on a first start: a small
// demo project made from the program's own template and the text sources in
// the folder (pages.txt), its pages stored as the program stores them, with
// headings, lists, a table, links to pages and to a popup, an expandable
// paragraph, keywords, variables, strings and a picture, and Images.zip with
// the project's images. The welcome page comes first and is the compiled
// help's default topic. When the folder also holds pages-fr.txt the project
// comes with that French translation: the language is added and translated
// by the program's own routines (demo_translation.h), and its folder below
// "Translations" travels as Translations.zip after Images.zip, which the
// first start unpacks into the project's Translations folder.
//
// With --project <file.mdb> in place of --out it writes only the project
// database; --name and --title set the project's name (also the base name of
// its outputs) and its help title. The program's own help is made this way
// from resources/help and then compiled by the program.
#include <QGuiApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <string>

#include "editing/variables.h"
#include "main/demo_documents.h"
#include "main/demo_translation.h"
#include "pages/page_controls.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/rvstyle.h"
#include "platform/sys/files.h"
#include "platform/zip/zip.h"
#include "store/property_indexes.h"
#include "store/property_store.h"

namespace {

using namespace zeruzi;
using namespace zeruzi::demo;

struct TDemoPage {
  QChar kind;  // H, T or P
  QString title, contextString;
  QStringList paragraphs, keywords;
  bool picture = false;
  int helpId = 0;  // 0: the next free number
  bool defaultTopic = false;
};

struct TDemoSources {
  QList<TDemoPage> pages;
  QList<std::pair<QString, QString>> variables;  // name, value
  QList<std::pair<QString, QString>> strings;    // string id, text
};

// "<name> | <text>"
std::pair<QString, QString> ReadPair(const QString& rest, const QString& line) {
  const qsizetype bar = rest.indexOf(u'|');
  if (bar < 0) throw std::runtime_error("bad line: " + line.toStdString());
  return {rest.left(bar).trimmed(), rest.mid(bar + 1).trimmed()};
}

TDemoSources ReadSources(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) throw std::runtime_error("cannot read " + file.toStdString());
  TDemoSources sources;
  QList<TDemoPage>& pages = sources.pages;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(QLatin1String("variable:"))) {
      sources.variables << ReadPair(line.mid(9), line);
    } else if (line.startsWith(QLatin1String("string:"))) {
      sources.strings << ReadPair(line.mid(7), line);
    } else if (line.startsWith(QLatin1String("=="))) {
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
  return sources;
}


bool EditableHeading(const TDemoPage& page) { return page.kind == u'H' && !page.paragraphs.isEmpty(); }

struct TProjectNames {
  QString name = QStringLiteral("Demo");
  QString title = QStringLiteral("Zeruzi Demo");
};

void WritePages(const QString& database, const TDemoSources& sources, const QImage& picture,
                const TProjectNames& names) {
  const QList<TDemoPage>& pages = sources.pages;
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.Open(database);
  db.Execute(QStringLiteral("UPDATE Project SET Project = ?"), {names.name});
  // A help title and an output name, so the project compiles as it comes.
  TPropertyStore projectProperties;
  projectProperties.SetItem(ProjectProp::OutputFileName, names.name);
  projectProperties.SetItem(ProjectProp::HelpTitle, names.title);
  projectProperties.SetItem(ProjectProp::HtmlNonscrollRegion, QStringLiteral("Y"));  // pages show their titles
  // The pages are English: the compiled file says so, and viewers that need
  // to know the language to read it (kchmviewer) open it.
  projectProperties.SetItem(ProjectProp::HelpLanguage, QStringLiteral("English (United States)"));
  // Both regions white, as the pages show them in the editors: an empty colour
  // would be filled with another default by the first start.
  const QString white = QString::number(rv::clWhite);
  projectProperties.SetItem(ProjectProp::BackColorScroll, white);
  projectProperties.SetItem(ProjectProp::BackColorNonscroll, white);
  // The web site's search finds every word of a page, as the compiled help's does.
  projectProperties.SetItem(ProjectProp::WebFullTextSearch, QStringLiteral("Yes"));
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
    const TLinkSink links = ProjectLinks(db, page.contextString);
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
  // Variables as the variables dialog adds them (plain text, the value a
  // document), strings as an imported strings list holds them.
  for (const auto& [name, value] : sources.variables)
    db.Execute(QStringLiteral("INSERT INTO Variables (Variable, Description, PlainText, ReplaceWith, Modified) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {VariableMarker(name), name, true, ValueDocument(value), QDateTime::currentDateTime()});
  for (const auto& [id, text] : sources.strings)
    db.Execute(QStringLiteral("INSERT INTO Strings (StringID, String, Modified) VALUES (?, ?, ?)"),
               {id, text.left(255), QDateTime::currentDateTime()});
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
  const TDemoSources pages = ReadSources(QDir(sources).filePath(QStringLiteral("pages.txt")));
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
  // The translation the demo comes with, when the sources have one: its
  // database and pictures travel in Translations.zip, which the first start
  // unpacks into the project's Translations folder.
  const QString french = QDir(sources).filePath(QStringLiteral("pages-fr.txt"));
  QStringList members = {names.name + QStringLiteral(".mdb"), QStringLiteral("Images.zip")};
  if (QFileInfo(french).isFile()) {
    const TDemoTranslation translation{QStringLiteral("French"), QStringLiteral("0x040c"), french};
    AddDemoTranslation(database, translation, picture);
    const QString folder = translation.language + u'/';
    if (!BuildZip({work.filePath(QStringLiteral("Translations")),
                   {folder + QStringLiteral("*.mdb"), folder + QStringLiteral("Images/*.*")}, false, true, false, 6,
                   work.filePath(QStringLiteral("Translations.zip"))},
                  nullptr, &error))
      throw std::runtime_error("Translations.zip: " + error.toStdString());
    members << QStringLiteral("Translations.zip");
  }
  if (!BuildZip({work.filePath(QStringLiteral("Images")), {QStringLiteral("*.*")}, true, true, false, 6,
                 work.filePath(QStringLiteral("Images.zip"))}, nullptr, &error))
    throw std::runtime_error("Images.zip: " + error.toStdString());
  // The pictures also stand in the package as a folder beside the project,
  // so a package unpacked by hand is a project that compiles as it comes.
  members << QStringLiteral("Images/*.*");
  if (!BuildZip({work.path(), members, false, true, false, 6, out},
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
