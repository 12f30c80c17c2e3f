// make-project.cpp
//
// zeruzi-make-project [--v2 | --rich] [--pages N] [--popups N] [--doc-size BYTES]
//                     [--links-per-page N] <out.mdb>:
// builds a large project database from the schema script for benchmarks and
// tests: N pages (up to 10,000 and more) in a tree of headings and topics,
// each with a document of the given size in RV and RVNonscroll, keywords and
// links between pages.
//
// With --rich the pages are real stored documents, as the editor saves them:
// a heading, running text in the project's text styles (normal, heading,
// bold, link), a bulleted and a numbered list, a table on every fifth page and
// a picture on every tenth, and --links-per-page links (default 7) to other
// pages, each a row of Links whose id the link text carries as its tag. Text
// paragraphs are added until the page holds about --doc-size characters.
//
// With --v2 the project is in the form version 2 of the program kept, marked
// for conversion at its next opening: pages as RTF with hidden-text jumps,
// popups, macros, "{button ...}", "[$TQIMAGE n]", "\{bmc ...\}" and
// "[$TQOBJECT n]" markers, keywords as "a; master:sub" text, option lines,
// MigrateImages and MigrateObjects rows, a variable, and an Images folder
// beside it with the pictures named.
//
// The generated project carries a help title and an output name (project
// properties 8 and 7), so it compiles from a compile settings file as it is.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvgraphic.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvstyle_sample.h"
#include "platform/richview/rvtable.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QGuiApplication>
#include <QImage>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include <cstdio>

namespace {

// A small 24-bit BMP, written by hand so the tool needs no image library.
bool WriteBmp(const QString& path, int width, int height) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const int row = (width * 3 + 3) & ~3;
  QDataStream out(&f);
  out.setByteOrder(QDataStream::LittleEndian);
  out << quint8('B') << quint8('M') << quint32(54 + row * height) << quint32(0) << quint32(54);
  out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0)
      << quint32(row * height) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < row; ++x) out << quint8(x < width * 3 ? (x % 3 == 2 ? 0xC0 : 0x20) : 0);
  return out.status() == QDataStream::Ok;
}

QByteArray V2PageRtf(int i, int pages, int filler) {
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
  rtf += "Page " + QByteArray::number(i + 1) + " of the guide. ";
  rtf += "See {\\uldb the next page}{\\v page_" + QByteArray::number((i + 1) % pages + 1) + "} or ";
  rtf += "{\\ul the glossary}{\\v popup_1}, {\\uldb our site}{\\uldb\\v http://example.com/" +
         QByteArray::number(i) + "}, {\\uldb wide view}{\\uldb\\v page_1>wide} and ";
  rtf += "{\\uldb search}{\\v !Search()}.\\par ";
  rtf += "\\{button Contents,Contents()\\} ";
  if (i % 10 == 0) rtf += "[$TQIMAGE " + QByteArray::number(i / 10 + 1) + "] ";
  rtf += "\\{bmc pic.bmp\\} [$TQOBJECT 1] Made by ProductName for you.\\par ";
  QByteArray text;
  while (text.size() < filler) text += "Plain text of a version-2 page. ";
  return rtf + text + "\\par}";
}

int MakeV2(const QString& out, int pages, int popups, int docSize) {
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.UseInUseMarker = false;
  db.Open(out);
  const QString images = QFileInfo(out).absolutePath() + QStringLiteral("/Images");
  QDir().mkpath(images);
  if (!WriteBmp(images + QStringLiteral("/pic.bmp"), 16, 12) || !WriteBmp(images + QStringLiteral("/shot.bmp"), 24, 16))
    throw std::runtime_error("the pictures could not be written");
  db.BeginTrans();
  QStringList options;
  for (int i = 0; i <= 60; ++i) options << QStringLiteral("option %1").arg(i);
  options[7] = QStringLiteral("Version 2 Guide");
  db.Execute(QStringLiteral("UPDATE Project SET Language = 'Migratev2', Properties = ?"),
             {options.join(QStringLiteral("\r\n")).toLatin1()});
  const QByteArray pageLines = "N\r\nN\r\nN\r\nN\r\nN\r\nA footnote\r\nB footnote\r\nEntryMacro()";
  int parent = 0;
  for (int i = 0; i < pages; ++i) {
    const bool heading = i % 20 == 0;
    db.Execute(QStringLiteral("INSERT INTO Topics (ParentID, Sequence, Title, PageType, ImageIndex, ContextString, "
                              "HelpID, SearchKeys, Rtf, RtfNonscroll, Properties) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {heading ? 0 : parent, (i % 20 + 1) * 10000, QStringLiteral("Page %1").arg(i + 1),
                heading ? QStringLiteral("H") : QStringLiteral("T"), heading ? 1 : 9, QStringLiteral("page_%1").arg(i + 1),
                10000 + i, QStringLiteral("page %1; guide:part %2;").arg(i + 1).arg(i / 20 + 1),
                V2PageRtf(i, pages, docSize), QByteArray("{\\rtf1\\ansi Page ") + QByteArray::number(i + 1) + "[$END]\\par}",
                pageLines});
    if (heading) parent = int(sqlite3_last_insert_rowid(db.Handle()));
  }
  for (int i = 0; i < popups; ++i)
    db.Execute(QStringLiteral("INSERT INTO Popups (Title, ContextString, HelpID, Rtf) VALUES (?, ?, ?, ?)"),
               {QStringLiteral("Popup %1").arg(i + 1), QStringLiteral("popup_%1").arg(i + 1), i + 1,
                QByteArray("{\\rtf1\\ansi A word, and {\\uldb back}{\\v page_1}.\\par}")});
  for (int i = 0; i < pages / 10 + 1; ++i)
    db.Execute(QStringLiteral("INSERT INTO MigrateImages (ID, ImageName, Alignment) VALUES (?, ?, 'bmc')"),
               {i + 1, QStringLiteral("C:\\Help\\Images\\shot.bmp")});
  db.Execute(QStringLiteral("INSERT INTO MigrateObjects (ID, ObjectType, Caption, Macro, Lines) "
                            "VALUES (1, 'Related Topics', 'Related', '', 'page_1')"));
  db.Execute(QStringLiteral("INSERT INTO Variables (Variable, ReplaceWith) VALUES ('ProductName', ?)"),
             {QByteArray("ACME Corporation")});
  db.CommitTrans();
  db.Close();
  return 0;
}


// The project row's name and property store: item 7 the output name (the
// database's base name), item 8 the help title. A compile refuses a project
// without either, and one from a compile settings file cannot ask for them.
void NameTheProject(zdb::TADOConnection& db, const QString& out, int pages) {
  QStringList items(9);
  items[7] = QFileInfo(out).completeBaseName().section(u'.', 0, 0);
  items[8] = QStringLiteral("Generated Help (%1 pages)").arg(pages);
  // The stored form of a property store: UTF-16LE with its mark, CR LF between items.
  const QString text = items.join(QStringLiteral("\r\n"));
  QByteArray stored("\xff\xfe");
  for (const QChar c : text) stored.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  db.Execute(QStringLiteral("UPDATE Project SET Project = ?, Properties = ?"), {items[8], stored});
}

// --- realistic pages -----------------------------------------------------

// Text styles 0 normal, 1 heading, 2 link, 3 bold; paragraph styles 0 normal,
// 1 heading; list styles 0 bullets, 1 numbers.
enum { kNormal = 0, kHeading = 1, kLink = 2, kBold = 3 };
enum { kParaNormal = 0, kParaHeading = 1 };

std::unique_ptr<zeruzi::rv::TRVStyle> PageStyle() { return zeruzi::rv::SampleStyleSheet(); }

const char* const kWords[] = {"help",  "page",   "project", "window", "topic",  "index",  "search", "author",
                              "table", "picture", "list",   "compile", "output", "keyword", "link",  "style"};

// A sentence of ordinary text, varied by seed.
QString Sentence(int seed) {
  QString out = QStringLiteral("The");
  for (int w = 0; w < 11; ++w) out += u' ' + QLatin1String(kWords[(seed * 7 + w * 5) % 16]);
  return out + QStringLiteral(" of this guide, as an author writes it.");
}

// One stored page: its RVF bytes. links(k) adds the page's k-th link row and
// returns its id and the target page's title.
QByteArray RichPage(const zeruzi::rv::TRVStyle& style, int page, int linkCount, int textSize, const QImage* picture,
                    const std::function<std::pair<int, QString>(int)>& links) {
  namespace rv = zeruzi::rv;
  rv::TRichView view(nullptr, const_cast<rv::TRVStyle*>(&style));
  rv::TCustomRVData& d = *view.RVData();
  d.AddNL(QStringLiteral("Page %1").arg(page), kHeading, kParaHeading);
  // Running text; the links spread over the first paragraphs, three to one.
  int written = 0, link = 0, p = 0;
  while (written < textSize || link < linkCount) {
    const QString text = Sentence(page + p) + u' ';
    d.AddNL(text, kNormal, kParaNormal);
    d.Add(QLatin1String(kWords[(page + p) % 16]), kBold);
    d.Add(QStringLiteral(" matters here. ") + Sentence(page * 3 + p), kNormal);
    written += int(text.size()) + 80;
    for (int k = 0; k < 3 && link < linkCount; ++k, ++link) {
      const auto [id, title] = links(link);
      d.Add(QStringLiteral(" See "), kNormal);
      d.Add(title, kLink);
      d.SetItemTag(d.ItemCount() - 1, QString::number(id));
      d.Add(QStringLiteral("."), kNormal);
    }
    if (++p == 2) {
      // A bulleted and a numbered list.
      for (int list = 0; list < 2; ++list)
        for (int item = 0; item < 3; ++item) {
          auto marker = std::make_unique<rv::TRVMarkerItemInfo>(list, 0);
          marker->ParaNo = kParaNormal;
          d.AddItem(std::move(marker));
          d.Add(QStringLiteral("Step %1 of the %2 list").arg(item + 1).arg(list ? QStringLiteral("numbered")
                                                                                : QStringLiteral("bulleted")),
                kNormal);
        }
    }
  }
  if (page % 5 == 0) {
    auto item = std::make_unique<rv::TRVTableItemInfo>(3, 3);
    rv::TRVTableItemInfo* table = item.get();
    item->ParaNo = kParaNormal;
    d.AddItem(std::move(item));
    table->BorderWidth = table->CellBorderWidth = 1;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        table->Cells(r, c)->Clear();
        table->Cells(r, c)->AddNL(QStringLiteral("cell %1,%2").arg(r + 1).arg(c + 1), r == 0 ? kBold : kNormal, kParaNormal);
      }
  }
  if (picture) d.AddPicture(QStringLiteral("shot%1.png").arg(page), rv::TRVGraphic::FromImage(*picture, QStringLiteral("TPNGObject")),
                            kParaNormal, rv::rvvaBaseline);
  view.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!view.SaveRVFToStream(out)) throw std::runtime_error("a page could not be stored");
  return out.data();
}

// The page's non-scrolling region: its title as a heading.
QByteArray HeaderPage(const zeruzi::rv::TRVStyle& style, int page) {
  namespace rv = zeruzi::rv;
  rv::TRichView view(nullptr, const_cast<rv::TRVStyle*>(&style));
  view.RVData()->AddNL(QStringLiteral("Page %1").arg(page), kHeading, kParaHeading);
  view.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  if (!view.SaveRVFToStream(out)) throw std::runtime_error("a page could not be stored");
  return out.data();
}

QImage Picture(int page) {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * 4 + page) % 256, (y * 5) % 256, 160));
  return image;
}

int MakeRich(const QString& out, int pages, int popups, int docSize, int linksPerPage) {
  zdb::TADOConnection db(nullptr, QStringLiteral("db"));
  db.UseInUseMarker = false;
  db.Open(out);
  const std::unique_ptr<zeruzi::rv::TRVStyle> style = PageStyle();
  const auto contextString = [](int page) { return QStringLiteral("page_%1").arg(page); };
  db.BeginTrans();
  NameTheProject(db, out, pages);
  int parent = 0;
  for (int i = 1; i <= pages; ++i) {
    const bool heading = i % 20 == 1;
    // Links to pages spread over the project: the next page, then strides.
    const auto addLink = [&](int k) {
      const int target = (i - 1 + 1 + k * 37) % pages + 1;
      db.Execute(QStringLiteral("INSERT INTO Links (LinkFromCS, LinkToCS, LinkType, HtmlPopupWidth) VALUES (?, ?, 'T', 0)"),
                 {contextString(i), contextString(target)});
      return std::pair<int, QString>(int(sqlite3_last_insert_rowid(db.Handle())), QStringLiteral("Page %1").arg(target));
    };
    const QImage picture = i % 10 == 0 ? Picture(i) : QImage();
    const QByteArray document = RichPage(*style, i, linksPerPage, docSize, picture.isNull() ? nullptr : &picture, addLink);
    db.Execute(QStringLiteral("INSERT INTO Topics (ParentID, Sequence, Title, PageType, ImageIndex, ContextString, HelpID, "
                              "ModifiedDateTime, RV, RVNonscroll) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {heading ? 0 : parent, ((i - 1) % 20 + 1) * 10000, QStringLiteral("Page %1").arg(i),
                heading ? QStringLiteral("H") : QStringLiteral("T"), heading ? 1 : 9, contextString(i), 10000 + i,
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")), document,
                HeaderPage(*style, i)});
    if (heading) parent = int(sqlite3_last_insert_rowid(db.Handle()));
    if (i % 5 == 1) {
      db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"),
                 {i, QStringLiteral("keyword %1").arg(i)});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("keyword %1").arg(i), contextString(i), QStringLiteral("Page %1").arg(i)});
    }
    if (i % 1000 == 0) {
      db.CommitTrans();
      db.BeginTrans();
    }
  }
  for (int i = 0; i < popups; ++i)
    db.Execute(QStringLiteral("INSERT INTO Popups (Title, ContextString, HelpID, RV) VALUES (?, ?, ?, ?)"),
               {QStringLiteral("Popup %1").arg(i + 1), QStringLiteral("popup_%1").arg(i + 1), i + 1,
                RichPage(*style, i + 1, 0, 200, nullptr, {})});
  db.CommitTrans();
  db.Close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Laying out the stored pages needs fonts, not a screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  int pages = 1000, popups = 100, docSize = 20000, linksPerPage = 7;
  bool v2 = false, rich = false;
  QString out;
  const QStringList args = app.arguments();
  const char* usage =
      "usage: zeruzi-make-project [--v2 | --rich] [--pages N] [--popups N] [--doc-size BYTES] "
      "[--links-per-page N] out.mdb\n";
  // A number option takes a whole number; anything else is refused, not read as 0.
  const auto number = [&](int& i, int& value) {
    bool ok = false;
    if (i + 1 < args.size()) value = args[++i].toInt(&ok);
    if (!ok) std::fprintf(stderr, "zeruzi-make-project: %s needs a number\n", qPrintable(args[i]));
    return ok;
  };
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    bool ok = true;
    if (arg == u"--help" || arg == u"-h") {
      std::fputs(usage, stdout);
      return 0;
    }
    if (arg == u"--pages") ok = number(i, pages);
    else if (arg == u"--popups") ok = number(i, popups);
    else if (arg == u"--doc-size") ok = number(i, docSize);
    else if (arg == u"--links-per-page") ok = number(i, linksPerPage);
    else if (arg == u"--v2") v2 = true;
    else if (arg == u"--rich") rich = true;
    else if (arg.startsWith(u'-')) {
      std::fprintf(stderr, "zeruzi-make-project: unknown option %s\n", qPrintable(arg));
      ok = false;
    } else if (!out.isEmpty()) {
      std::fprintf(stderr, "zeruzi-make-project: one output file only (%s and %s)\n", qPrintable(out), qPrintable(arg));
      ok = false;
    } else {
      out = arg;
    }
    if (!ok) {
      std::fputs(usage, stderr);
      return 2;
    }
  }
  if (out.isEmpty() || pages < 0 || docSize < 0 || linksPerPage < 0) {
    std::fputs(usage, stderr);
    return 2;
  }
  try {
    QFile::remove(out);
    zdb::CreateDatabaseFromScript(out, zdb::SchemaScript(), {QStringLiteral("core"), QStringLiteral("seed")});
    if (v2) return MakeV2(out, pages, popups, docSize);
    if (rich) return MakeRich(out, pages, popups, docSize, linksPerPage);
    zdb::TADOConnection db(nullptr, QStringLiteral("db"));
    db.Open(out);
    QRandomGenerator rng(42);
    const auto document = [&](int n) {
      QByteArray b(n, Qt::Uninitialized);
      for (int i = 0; i < n; ++i) b[i] = char('a' + rng.bounded(26));
      return b;
    };
    db.BeginTrans();
    NameTheProject(db, out, pages);
    zdb::TADODataSet t(nullptr, QStringLiteral("dsT"));
    t.SetConnection(&db);
    t.SetCommandText(QStringLiteral("select * from Topics"));
    t.Open();
    int parent = 0;
    for (int i = 0; i < pages; ++i) {
      const bool heading = i % 20 == 0;
      t.Append();
      t.FieldByName(QStringLiteral("ParentID")).SetAsInteger(heading ? 0 : parent);
      t.FieldByName(QStringLiteral("Sequence")).SetAsInteger((i % 20 + 1) * 10000);
      t.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Page %1").arg(i + 1));
      t.FieldByName(QStringLiteral("PageType")).SetAsString(heading ? QStringLiteral("H") : QStringLiteral("T"));
      t.FieldByName(QStringLiteral("ImageIndex")).SetAsInteger(heading ? 1 : 9);
      t.FieldByName(QStringLiteral("ContextString")).SetAsString(QStringLiteral("page_%1").arg(i + 1));
      t.FieldByName(QStringLiteral("HelpID")).SetAsInteger(10000 + i);
      t.FieldByName(QStringLiteral("ModifiedDateTime")).SetAsDateTime(QDateTime::currentDateTime());
      t.FieldByName(QStringLiteral("RV")).SetAsBytes(document(docSize));
      t.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(document(docSize / 10));
      t.Post();
      if (heading) parent = t.FieldByName(QStringLiteral("ID")).AsInteger();
      if (i % 1000 == 999) {
        db.CommitTrans();
        db.BeginTrans();
      }
    }
    t.Close();
    zdb::TADODataSet p(nullptr, QStringLiteral("dsP"));
    p.SetConnection(&db);
    p.SetCommandText(QStringLiteral("select * from Popups"));
    p.Open();
    for (int i = 0; i < popups; ++i) {
      p.Append();
      p.FieldByName(QStringLiteral("Title")).SetAsString(QStringLiteral("Popup %1").arg(i + 1));
      p.FieldByName(QStringLiteral("ContextString")).SetAsString(QStringLiteral("popup_%1").arg(i + 1));
      p.FieldByName(QStringLiteral("HelpID")).SetAsInteger(i + 1);
      p.FieldByName(QStringLiteral("RV")).SetAsBytes(document(docSize / 10));
      p.Post();
    }
    p.Close();
    for (int i = 0; i < pages / 5; ++i) {
      db.Execute(QStringLiteral("INSERT INTO Keys (ParentID, Sequence, Keyword) VALUES (0, ?, ?)"),
                 {i + 1, QStringLiteral("keyword %1").arg(i + 1)});
      db.Execute(QStringLiteral("INSERT INTO KeysTopics (Keyword, ContextString, Title) VALUES (?, ?, ?)"),
                 {QStringLiteral("keyword %1").arg(i + 1), QStringLiteral("page_%1").arg(i * 5 + 1),
                  QStringLiteral("Page %1").arg(i * 5 + 1)});
      db.Execute(QStringLiteral("INSERT INTO Links (LinkToCS, LinkType, LinkFromCS) VALUES (?, 'T', ?)"),
                 {QStringLiteral("page_%1").arg(i * 5 + 2), QStringLiteral("page_%1").arg(i * 5 + 1)});
    }
    db.CommitTrans();
    db.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zeruzi-make-project: %s\n", e.what());
    QFile::remove(out);
    return 1;
  }
  return 0;
}
