// make-project.cpp
//
// zeruzi-make-project [--pages N] [--popups N] [--doc-size BYTES] <out.mdb>:
// builds a large project database from the schema script for benchmarks and
// tests: N pages in a tree of headings and topics, each with a document of the
// given size in RV and RVNonscroll, keywords and links between pages.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int pages = 1000, popups = 100, docSize = 20000;
  QString out;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == u"--pages" && i + 1 < args.size()) pages = args[++i].toInt();
    else if (args[i] == u"--popups" && i + 1 < args.size()) popups = args[++i].toInt();
    else if (args[i] == u"--doc-size" && i + 1 < args.size()) docSize = args[++i].toInt();
    else out = args[i];
  }
  if (out.isEmpty() || pages < 0 || docSize < 0) {
    std::fprintf(stderr, "usage: zeruzi-make-project [--pages N] [--popups N] [--doc-size BYTES] out.mdb\n");
    return 2;
  }
  try {
    QFile::remove(out);
    zdb::CreateDatabaseFromScript(out, zdb::SchemaScript(), {QStringLiteral("core"), QStringLiteral("seed")});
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
