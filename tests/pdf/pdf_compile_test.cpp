// pdf_compile_test.cpp
//
// The size and speed of document compiles, through a real compile of a
// project made from the template: a picture on every page is embedded once, a
// compressed document packs its objects into object streams with a
// cross-reference stream, a protected one still opens with its password, and
// the prepared pages reach the page cache in a few commits rather than one per
// page. Every file is read back with qpdf, pdftotext and pdfimages.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/plini.h"
#include "common/page_document.h"
#include "compile/compile_session.h"
#include "compile/topic_rtf_writer.h"
#include "output/document/document_output.h"
#include "pdf_test_support.h"
#include "platform/richview/richviewedit.h"
#include "platform/richview/rvgraphic.h"
#include "settings/outputs/document/rv_document_pager.h"
#include "store/property_indexes.h"
#include "store_fixture.h"

namespace zeruzi::test {
namespace {

using namespace Qt::StringLiterals;

constexpr int kTopics = 8;

// A page with a line of text and the product picture, stored as each page's own copy.
QByteArray PageWithPicture(int topic) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(u"Topic %1 shows the product."_s.arg(topic), 0, 0);
  QImage picture(60, 40, QImage::Format_RGB32);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) picture.setPixel(x, y, qRgb(30 + 3 * x, 200, 5 * y));
  editor.RVData()->AddPicture(u"product.png"_s, rv::TRVGraphic::FromImage(picture, u"TPNGObject"_s), 0,
                              rv::rvvaBaseline);
  return StoredDocument(editor);
}

class PdfCompileTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (QStandardPaths::findExecutable(u"qpdf"_s).isEmpty()) GTEST_SKIP() << "qpdf is not installed";
    InstallTopicRtfWriter();
    const QString project = MakeProject(u"Book"_s);
    Exec(project, u"DELETE FROM Topics"_s);
    for (int id = 1; id <= kTopics; ++id) {
      Exec(project, u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID) "
                    "VALUES (%1, 0, %1, 'Topic %1', 'T', 'Topic%1', %1)"_s.arg(id));
    }
    ASSERT_TRUE(module->OpenProjectDatabase(project, false));
    for (int id = 1; id <= kTopics; ++id)
      module->db->Execute(u"UPDATE Topics SET RV = ? WHERE ID = ?"_s, {PageWithPicture(id), id});
    module->SetProjectProperty(ProjectProp::OutputFileName, u"Book"_s);
    module->SetProjectProperty(ProjectProp::HelpTitle, u"Book"_s);
    plIni.DirPDF = tmp.path() + u"/out/pdf"_s;
    plIni.DirDoc = tmp.path() + u"/out/doc"_s;
    RegisterDocumentOutputs(outputs, &NewRichViewDocumentPager);
  }
  void TearDown() override {
    plIni.DirPDF.clear();
    plIni.DirDoc.clear();
    StoreTest::TearDown();
  }
  QString CompilePdf() {
    TCompileSession session(*module, outputs);
    const TCompileResult result = session.Compile(u"pdf"_s);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return result.ok ? result.outputFile : QString();
  }
  // Image objects of the picture's size.
  static int PictureObjects(const QJsonObject& objects) {
    int count = 0;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      const QJsonObject dict = it.value().toObject()[u"stream"_s].toObject()[u"dict"_s].toObject();
      if (dict[u"/Subtype"_s].toString() == u"/Image"_s && dict[u"/Width"_s].toInt() == 60 &&
          dict[u"/Height"_s].toInt() == 40)
        ++count;
    }
    return count;
  }
  // True when the page content streams are deflated.
  static bool PagesDeflated(const QJsonObject& objects) {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
      const QJsonObject page = it.value().toObject()[u"value"_s].toObject();
      if (page[u"/Type"_s].toString() != u"/Page"_s) continue;
      const QString contents = page[u"/Contents"_s].toArray().at(0).toString();
      const QJsonObject dict = objects[u"obj:"_s + contents].toObject()[u"stream"_s].toObject()[u"dict"_s].toObject();
      return dict[u"/Filter"_s].toString() == u"/FlateDecode"_s;
    }
    return false;
  }

  TOutputRegistry outputs;
};

// Each page loads its own copy of the picture; the document holds it once,
// and every page shows it.
TEST_F(PdfCompileTest, APictureOnEveryPageIsEmbeddedOnce) {
  for (int compress : {0, 1}) {
    SCOPED_TRACE(compress);
    module->db->Execute(u"UPDATE Documentation SET PDFCompress = ?"_s, {compress});
    const QString file = CompilePdf();
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(QpdfCheck(file).exitCode, 0) << QpdfCheck(file).out.toStdString();
    EXPECT_EQ(PictureObjects(QpdfObjects(file)), 1);
    const QString text = PdfText(file);
    for (int topic = 1; topic <= kTopics; ++topic)
      EXPECT_TRUE(text.contains(u"Topic %1 shows the product."_s.arg(topic))) << topic;
    // pdfimages lists the picture once per page that shows it, always the same object.
    const QByteArray list = RunTool(u"pdfimages"_s, {u"-list"_s, file}).out;
    QStringList objectsShown;
    for (const QByteArray& line : list.split('\n')) {
      const QStringList columns = QString::fromLatin1(line).simplified().split(u' ');
      if (columns.size() > 11 && columns[3] == u"60"_s && columns[4] == u"40"_s) objectsShown << columns[10];
    }
    EXPECT_GE(objectsShown.size(), kTopics) << list.toStdString();
    objectsShown.removeDuplicates();
    EXPECT_EQ(objectsShown.size(), 1) << list.toStdString();
  }
}

// Whichever stored value means compression, the document with deflated pages
// is a PDF 1.5 file of object streams and a cross-reference stream, and the
// other keeps the classic table; both read the same.
TEST_F(PdfCompileTest, ACompressedDocumentHasObjectStreamsAndAnXrefStream) {
  QString texts[2];
  int deflated = 0;
  for (int compress : {0, 1}) {
    SCOPED_TRACE(compress);
    module->db->Execute(u"UPDATE Documentation SET PDFCompress = ?"_s, {compress});
    const QString file = CompilePdf();
    ASSERT_FALSE(file.isEmpty());
    const TToolResult check = QpdfCheck(file);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    const QJsonObject objects = QpdfObjects(file);
    const bool packed = PagesDeflated(objects);
    deflated += packed;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.startsWith("%PDF-1.5"), packed);
    EXPECT_EQ(CountObjectsOfType(objects, u"/Type"_s, u"ObjStm"_s) > 0, packed);
    EXPECT_EQ(CountObjectsOfType(objects, u"/Type"_s, u"XRef"_s), packed ? 1 : 0);
    EXPECT_EQ(bytes.contains("\r\nxref\r\n"), !packed);
    const TXrefKinds kinds = XrefKinds(file);
    if (packed) {
      EXPECT_GT(kinds.compressed, kinds.uncompressed);
    } else {
      EXPECT_EQ(kinds.compressed, 0);
    }
    texts[compress] = PdfText(file);
  }
  EXPECT_EQ(deflated, 1);
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_TRUE(texts[0].contains(u"Topic 8 shows the product."_s));
}

// A protected compile, compressed or not, opens with its password in qpdf and
// pdftotext and keeps its permissions.
TEST_F(PdfCompileTest, AProtectedDocumentOpensWithItsPassword) {
  for (int key40 : {1, 0}) {
    for (int compress : {0, 1}) {
      SCOPED_TRACE(QStringLiteral("key40 %1, compress %2").arg(key40).arg(compress).toStdString());
      module->db->Execute(u"UPDATE Documentation SET PDFCompress = ?, PDFUseProtection = 1, PDFKey40 = ?, PDFKey128 = ?, "
                          "PDFPassword = 'owner-pw'"_s,
                          {compress, key40, 1 - key40});
      const QString file = CompilePdf();
      ASSERT_FALSE(file.isEmpty());
      const TToolResult check = QpdfCheck(file, u"owner-pw"_s);
      EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
      const QString shown = QString::fromUtf8(RunTool(u"qpdf"_s, {u"--show-encryption"_s, u"--password=owner-pw"_s, file}).out);
      EXPECT_TRUE(shown.contains(key40 ? u"R = 2"_s : u"R = 3"_s)) << shown.toStdString();
      const QString text = QString::fromUtf8(RunTool(u"pdftotext"_s, {u"-opw"_s, u"owner-pw"_s, file, u"-"_s}).out);
      EXPECT_TRUE(text.contains(u"Topic 5 shows the product."_s)) << text.toStdString();
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_FALSE(f.readAll().contains("Topic 5"));
      EXPECT_EQ(PictureObjects(QpdfObjects(file, u"owner-pw"_s)), 1);
    }
  }
}

// A commit per prepared page kept the first compile of a thousand pages
// waiting on the disk for seconds; the pages now go in batches, and every one
// of them is in the cache afterwards, for the PDF and the Word RTF alike.
TEST_F(PdfCompileTest, PreparedPagesReachThePageCacheInAFewCommits) {
  constexpr int kPages = 230;
  const QByteArray page = PageDocument(u"A page of the long book."_s);
  for (int id = kTopics + 1; id <= kPages; ++id) {
    module->db->Execute(u"INSERT INTO Topics (ID, ParentID, Sequence, Title, PageType, ContextString, HelpID, RV) "
                        "VALUES (?, 0, ?, ?, 'T', ?, ?, ?)"_s,
                        {id, id, u"Topic %1"_s.arg(id), u"Topic%1"_s.arg(id), id, page});
  }
  struct Case {
    const char* word;
    const char* column;
  };
  for (const Case& c : {Case{"pdf", "PDF"}, Case{"rtf", "RTF"}}) {
    SCOPED_TRACE(c.word);
    int commits = 0;
    sqlite3_commit_hook(module->db->Handle(), [](void* counter) { ++*static_cast<int*>(counter); return 0; }, &commits);
    TCompileSession session(*module, outputs);
    const TCompileResult result = session.Compile(QLatin1String(c.word));
    sqlite3_commit_hook(module->db->Handle(), nullptr, nullptr);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_LE(commits, kPages / 100 + 6);
    int kept = 0;
    module->db->ForEachRow(u"SELECT COUNT(*) FROM PreCompile WHERE %1 IS NOT NULL"_s.arg(QLatin1String(c.column)), {},
                           [&](const QVector<QVariant>& row) { kept = row.value(0).toInt(); });
    EXPECT_EQ(kept, kPages);
  }
  EXPECT_TRUE(PdfText(plIni.DirPDF + u"/Book.pdf"_s).contains(u"Topic 230"_s));
}

}  // namespace
}  // namespace zeruzi::test
