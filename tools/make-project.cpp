// make-project.cpp
//
// zeruzi-make-project [--v2] [--pages N] [--popups N] [--doc-size BYTES] <out.mdb>:
// builds a large project database from the schema script for benchmarks and
// tests: N pages in a tree of headings and topics, each with a document of the
// given size in RV and RVNonscroll, keywords and links between pages.
//
// With --v2 the project is in the form version 2 of the program kept, marked
// for conversion at its next opening: pages as RTF with hidden-text jumps,
// popups, macros, "{button ...}", "[$TQIMAGE n]", "\{bmc ...\}" and
// "[$TQOBJECT n]" markers, keywords as "a; master:sub" text, option lines,
// MigrateImages and MigrateObjects rows, a variable, and an Images folder
// beside it with the pictures named.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <stdexcept>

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int pages = 1000, popups = 100, docSize = 20000;
  bool v2 = false;
  QString out;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--pages" && i + 1 < args.size()) pages = args[++i].toInt();
    else if (args[i] == u"--popups" && i + 1 < args.size()) popups = args[++i].toInt();
    else if (args[i] == u"--doc-size" && i + 1 < args.size()) docSize = args[++i].toInt();
    else if (args[i] == u"--v2") v2 = true;
    else out = args[i];
  }
  if (out.isEmpty() || pages < 0 || docSize < 0) {
    std::fprintf(stderr, "usage: zeruzi-make-project [--v2] [--pages N] [--popups N] [--doc-size BYTES] out.mdb\n");
    return 2;
  }
  try {
    QFile::remove(out);
    zdb::CreateDatabaseFromScript(out, zdb::SchemaScript(), {QStringLiteral("core"), QStringLiteral("seed")});
    if (v2) return MakeV2(out, pages, popups, docSize);
    zdb::TADOConnection db(nullptr, QStringLiteral("db"));
    db.Open(out);
    QRandomGenerator rng(42);
    const auto document = [&](int n) {
      QByteArray b(n, Qt::Uninitialized);
      for (int i = 0; i < n; ++i) b[i] = char('a' + rng.bounded(26));
      return b;
    };
    db.BeginTrans();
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
