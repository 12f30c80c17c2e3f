// pdf_document_test.cpp
#include "pdf/pdf_document.h"

#include "pdf/pdf_outlines.h"
#include "pdf/pdf_page.h"
#include "platform/metafile/metafile_canvas.h"
#include "pdf_test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Writes small documents with TPDFDocument and checks them twice: as raw bytes, for layout and
// escaping, and through qpdf and the pdf command line tools, for what a reader sees. The tests set
// the options first, then call BeginDoc, which opens the first page, add content, and finish with
// EndDoc or Abort; several tests check that calls outside this order throw. The plain tests search
// the file text directly, while the compressed ones need qpdf to unpack the objects. A file that
// cannot be opened reads here as empty bytes, so a check for expected content then fails.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder lives as long as one test and is deleted with it. The default name is the same on
// each call, so a test that writes twice overwrites its file.
class PdfDocument : public ::testing::Test {
 protected:
  QString File(const char* name = "doc.pdf") { return dir_.filePath(QLatin1String(name)); }
  QTemporaryDir dir_;
};

TEST_F(PdfDocument, OneEmptyPageHasSixObjectsInOrder) {
  for (bool onePass : {false, true}) {
    SCOPED_TRACE(onePass);
    TPDFDocument doc;
    doc.SetFileName(File());
    doc.SetOnePass(onePass);
    doc.BeginDoc();
    doc.EndDoc();
    const QByteArray pdf = ReadAll(File());
    // The second line is a comment of four bytes above 127, which tells transfer programs that the
    // file is binary.
    EXPECT_TRUE(pdf.startsWith("%PDF-1.3\r\n%\xD2\xE5\xD1\xF2\r\n"));
    EXPECT_TRUE(pdf.contains("xref\r\n0 7\r\n0000000000 65535 f\r\n"));
    EXPECT_TRUE(pdf.contains("/Size 7\r\n"));
    EXPECT_TRUE(pdf.contains("1 0 obj\r\n<</Type /Pages"));
    EXPECT_TRUE(pdf.contains("2 0 obj\r\n<</Type /Page\r\n"));
    EXPECT_TRUE(pdf.contains("6 0 obj\r\n<</Type /Catalog"));
    // The mode changes the numbering: with one pass the page content is object 4 and the
    // information object 5, otherwise the information is 3 and the content 5. Pages, page and
    // catalog keep 1, 2 and 6 in both.
    EXPECT_TRUE(pdf.contains(onePass ? "5 0 obj\r\n<</Creator" : "3 0 obj\r\n<</Creator"));
    // The length counts the line ends too: q, CR, LF, Q, CR, LF make 6 bytes.
    EXPECT_TRUE(pdf.contains(onePass ? "4 0 obj\r\n<</Length 6\r\n>>\r\nstream\r\nq\r\nQ\r\n"
                                     : "5 0 obj\r\n<</Length 6\r\n>>\r\nstream\r\nq\r\nQ\r\n"));
    EXPECT_TRUE(pdf.contains("<< /ProcSet [/PDF ]\r\n>>"));
    EXPECT_FALSE(pdf.contains("/Font"));
    EXPECT_FALSE(pdf.contains("/XObject"));
    // Every cross-reference entry points at its object.
    const qsizetype xref = pdf.lastIndexOf("\r\nxref\r\n") + 2;
    for (int n = 1; n <= 6; ++n) {
      // Skips "xref" with its line end (6 bytes), "0 7" with its line end (5) and n entries of 20
      // bytes. For n = 1 that is 31 bytes on, just past the free entry 0. The first ten digits of
      // an entry are the byte offset of its object.
      const qsizetype entry = xref + 6 + 5 + 20 * n;
      const qsizetype offset = pdf.mid(entry, 10).toLongLong();
      EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(n) + " 0 obj")) << n;
    }
    EXPECT_EQ(test::QpdfCheck(File()).exitCode, 0);
  }
}

TEST_F(PdfDocument, VersionAndKeyLengthFollowEachOther) {
  TPDFDocument doc;
  // A 128-bit key raises the version to 1.4, and going back to 1.3 drops the key to 40 bits. The
  // last setting wins, so the long key is set again before the document begins.
  doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
  EXPECT_EQ(doc.Version(), TPDFVersion::v14);
  doc.SetVersion(TPDFVersion::v13);
  EXPECT_EQ(doc.ProtectionKeyLength(), TPDFKeyLength::kl40);
  doc.SetProtectionKeyLength(TPDFKeyLength::kl128);
  doc.SetFileName(File());
  doc.BeginDoc();
  // While the document is generated, setting the value it already has is accepted; a real change
  // throws, because the header and keys depend on it.
  EXPECT_NO_THROW(doc.SetProtectionKeyLength(TPDFKeyLength::kl128));
  EXPECT_THROW(doc.SetProtectionKeyLength(TPDFKeyLength::kl40), TPDFException);
  EXPECT_THROW(doc.SetFileName(File("other.pdf")), TPDFException);
  EXPECT_THROW(doc.SetOwnerPassword("x"), TPDFException);
  EXPECT_THROW(doc.BeginDoc(), TPDFException);
  doc.EndDoc();
  EXPECT_TRUE(ReadAll(File()).startsWith("%PDF-1.4"));
}

TEST_F(PdfDocument, InfoStringsAreEscaped) {
  TPDFDocument doc;
  doc.SetFileName(File());
  // The title holds both parentheses, a backslash and a line break, the characters that would end
  // or alter a PDF string if written bare. The null subject must still appear, as an empty string.
  doc.DocumentInfo.Title = QStringLiteral("A(B)\\C\r\nD");
  doc.DocumentInfo.Subject = QString();
  doc.BeginDoc();
  doc.EndDoc();
  const QByteArray pdf = ReadAll(File());
  EXPECT_TRUE(pdf.contains("/Title (A\\(B\\)\\\\C\\r\\nD)\r\n"));
  EXPECT_TRUE(pdf.contains("/Subject ()\r\n"));
  EXPECT_TRUE(pdf.contains("/Creator (Vellomar program)"));
  EXPECT_EQ(test::QpdfCheck(File()).exitCode, 0);
}

TEST_F(PdfDocument, InfoTextOutsideTheEightBitPageIsUtf16) {
  TPDFDocument doc;
  doc.SetFileName(File());
  // Cyrillic does not fit the eight-bit page, so the whole title goes out as UTF-16, parentheses
  // included. The author fits and stays one byte per letter, with the o umlaut as F6.
  doc.DocumentInfo.Title = QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 (1)");
  doc.DocumentInfo.Author = QStringLiteral("J\u00F6rg");
  doc.BeginDoc();
  doc.EndDoc();
  const QByteArray info = test::RunTool(QStringLiteral("pdfinfo"), {File()}).out;
  EXPECT_TRUE(QString::fromUtf8(info).contains(QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 (1)")))
      << info.toStdString();
  EXPECT_TRUE(QString::fromUtf8(info).contains(QStringLiteral("J\u00F6rg")));
  EXPECT_TRUE(ReadAll(File()).contains("/Author (J\xF6rg)"));
}

TEST_F(PdfDocument, OnePassWritesEachPageAsItEnds) {
  TPDFDocument doc;
  doc.SetFileName(File());
  doc.SetOnePass(true);
  doc.Compression = TCompressionType::ctFlate;
  doc.BeginDoc();
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  for (int i = 0; i < 3; ++i) {
    // BeginDoc has already opened the first page, so only the later rounds add one.
    if (i) doc.NewPage();
    TPDFPage* page = doc.CurrentPage();
    page->SetFont(QStringLiteral("Arial"), 0, 12);
    page->TextOut(72, 72, 0, "Page " + QByteArray::number(i + 1));
    page->ShowImage(doc.AddImage(picture, TImageCompression::Flate), 72, 100, 32, 32, 0);
    // The targets are pages 2, 1 and 0 in turn: the first link points ahead to a page not yet
    // created, the second to its own page and the third back to a finished one.
    page->AddLinkToPage(72, 60, 200, 80, 2 - i, 10);
    doc.Outlines().Add(nullptr, QStringLiteral("Page %1").arg(i + 1), doc.CreateGoToPageAction(i, 0));
  }
  doc.EndDoc();
  EXPECT_EQ(test::QpdfCheck(File()).exitCode, 0) << test::QpdfCheck(File()).out.toStdString();
  const QString text = test::PdfText(File());
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1")) && text.contains(QStringLiteral("Page 3")));
  EXPECT_EQ(ReadAll(File()).count("/Subtype /Image"), 1);  // the picture is shared
}

TEST_F(PdfDocument, PageCannotEndWhileItsCanvasIsPainted) {
  TPDFDocument doc;
  doc.SetFileName(File());
  doc.BeginDoc();
  {
    // The inner block matters: the painter must be destroyed before the page can end. The refused
    // NewPage leaves the document usable, so the same call succeeds after the block.
    QPainter painter(doc.GetCanvas());
    painter.drawLine(0, 0, 10, 10);
    EXPECT_THROW(doc.NewPage(), TPDFException);
  }
  doc.NewPage();
  doc.EndDoc();
  EXPECT_EQ(test::QpdfCheck(File()).exitCode, 0);
}

TEST_F(PdfDocument, AbortAndMisuse) {
  TPDFDocument doc;
  // Before BeginDoc there is no document to act on, so each of these calls throws, including
  // creating an action and adding an outline item.
  EXPECT_THROW(doc.Abort(), TPDFException);
  EXPECT_THROW(doc.NewPage(), TPDFException);
  EXPECT_THROW(doc.EndDoc(), TPDFException);
  EXPECT_THROW(doc.CreateURLAction(QStringLiteral("http://x")), TPDFException);
  EXPECT_THROW(doc.Outlines().Add(nullptr, QStringLiteral("t"), new TPDFURLAction(QStringLiteral("http://x"))),
               TPDFException);
  doc.SetFileName(File());
  doc.BeginDoc();
  doc.NewPage();
  // Page indexes start at 0, so with two pages the current one is 1, and 2 and -1 lie outside the
  // range.
  EXPECT_EQ(doc.GetPage(1), doc.CurrentPage());
  EXPECT_THROW(doc.GetPage(2), TPDFException);
  EXPECT_THROW(doc.GetPage(-1), TPDFException);
  doc.Abort();
  EXPECT_TRUE(doc.Aborted());
  EXPECT_FALSE(QFile::exists(File()));
  TPDFDocument onePass;
  onePass.SetFileName(File());
  onePass.SetOnePass(true);
  onePass.BeginDoc();
  // With one pass even the page still open cannot be fetched by index.
  EXPECT_THROW(onePass.GetPage(0), TPDFException);
  onePass.Abort();
}

TEST_F(PdfDocument, FileIdentifierChangesAndAppearsTwice) {
  QByteArray ids[2];
  const char* names[2] = {"first.pdf", "second.pdf"};
  for (int i = 0; i < 2; ++i) {
    TPDFDocument doc;
    doc.SetFileName(File(names[i]));
    doc.BeginDoc();
    ids[i] = doc.FileID();
    doc.EndDoc();
    EXPECT_TRUE(ReadAll(File(names[i])).contains("/ID [<" + ids[i] + "><" + ids[i] + ">]"));
  }
  // The identifier is hex text: 32 characters stand for 16 bytes.
  EXPECT_EQ(ids[0].size(), 32);
  EXPECT_NE(ids[0], ids[1]);
}

TEST_F(PdfDocument, UncreatableAndUnwritableFilesAreReported) {
  TPDFDocument doc;
  doc.SetFileName(dir_.filePath(QStringLiteral("missing/folder/x.pdf")));
  // A missing folder is reported by BeginDoc at once, not after the pages are made, and the
  // document does not count as started.
  EXPECT_THROW(doc.BeginDoc(), TPDFException);
  EXPECT_FALSE(doc.Generating());

  // The folder disappears while the document is written: the final write fails.
  QTemporaryDir gone;
  const QString target = gone.filePath(QStringLiteral("x.pdf"));
  TPDFDocument late;
  late.SetFileName(target);
  late.BeginDoc();
  ASSERT_TRUE(QDir(gone.path()).removeRecursively());
  EXPECT_THROW(late.EndDoc(), TPDFException);
  // A failed EndDoc still ends the generating state and leaves no partial file.
  EXPECT_FALSE(late.Generating());
  EXPECT_FALSE(QFile::exists(target));
}

TEST_F(PdfDocument, ActionThatCannotBeWrittenBecomesNull) {
  TPDFDocument doc;
  doc.SetFileName(File());
  doc.BeginDoc();
  doc.CurrentPage()->AddLinkToPage(10, 10, 50, 20, 7, 0);  // page 7 does not exist
  doc.CurrentPage()->AddUrlLink(10, 30, 50, 40, QStringLiteral("http://example.org/"));
  doc.EndDoc();
  const QByteArray pdf = ReadAll(File());
  // The annotation refers to its action by object number, so that number must still exist. Writing
  // null there keeps the reference and the cross-reference table valid, and the URL link beside it
  // is unaffected.
  EXPECT_TRUE(pdf.contains("0 obj\r\nnull\r\nendobj"));
  EXPECT_TRUE(pdf.contains("/S /URI /URI (http://example.org/)"));
  EXPECT_EQ(test::QpdfCheck(File()).exitCode, 0);
}

// A compressed document is PDF 1.5: every dictionary (pages, annotations,
// actions, outline items, fonts, information) sits in deflated object streams
// and the cross-reference table is a stream; an uncompressed one keeps the
// classic table. With encryption the strings of packed objects are encrypted
// once, with the object stream, so readers show them as written.
TEST_F(PdfDocument, CompressedDocumentsPackTheirObjectsIntoObjectStreams) {
  struct Case {
    const char* name;
    bool compressed;
    bool protect;
    TPDFKeyLength keyLength;
    bool onePass;
  };
  const Case cases[] = {
      {"plain", false, false, TPDFKeyLength::kl40, false},
      {"plain, protected", false, true, TPDFKeyLength::kl128, false},
      {"compressed", true, false, TPDFKeyLength::kl40, false},
      {"compressed, one pass", true, false, TPDFKeyLength::kl40, true},
      {"compressed, 40-bit key", true, true, TPDFKeyLength::kl40, false},
      {"compressed, 128-bit key, one pass", true, true, TPDFKeyLength::kl128, true},
  };
  constexpr int kPages = 3, kLinksPerPage = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = File("packed.pdf");
    // An empty password stands for an unprotected file in the helper calls below.
    const QString password = c.protect ? QStringLiteral("reader") : QString();
    TPDFDocument doc;
    doc.SetFileName(file);
    doc.Resolution = 96;
    doc.SetOnePass(c.onePass);
    doc.Compression = c.compressed ? TCompressionType::ctFlate : TCompressionType::ctNone;
    if (c.protect) {
      doc.SetProtectionEnabled(true);
      doc.SetProtectionKeyLength(c.keyLength);
      doc.SetOwnerPassword("owner");
      doc.SetUserPassword("reader");
      doc.SetProtectionOptions(coPrint);
    }
    doc.DocumentInfo.Title = QStringLiteral("Handbook (draft)");
    doc.BeginDoc();
    for (int page = 0; page < kPages; ++page) {
      if (page) doc.NewPage();
      {
        // The painter ends with this block, since NewPage throws while the canvas is being
        // painted.
        QPainter p(doc.GetCanvas());
        p.setFont(QFont(QStringLiteral("Arial"), 14));
        p.drawText(QPointF(96, 96), QStringLiteral("Packed page %1 (of three)").arg(page + 1));
      }
      for (int link = 0; link < kLinksPerPage; ++link) {
        // Rows are 6 units apart and 5 high, so the links never overlap: link 0 covers 120 to 125
        // and link 119 covers 834 to 839.
        const int top = 120 + 6 * link;
        // Odd links go to the next page, with the last page wrapping round to page 0; even links
        // open a URL naming page and link. Both kinds of action are thus present 60 times on each
        // page.
        if (link % 2) doc.CurrentPage()->AddLinkToPage(96, top, 300, top + 5, (page + 1) % kPages, 40);
        else doc.CurrentPage()->AddUrlLink(96, top, 300, top + 5, QStringLiteral("https://example.org/p%1/%2").arg(page).arg(link));
      }
      // The snowman in the second title forces UTF-16, while the parentheses in the others test
      // the escaping of eight-bit strings.
      doc.Outlines().Add(nullptr, page == 1 ? QStringLiteral("\u00DCberblick \u2603") : QStringLiteral("(Page) %1").arg(page + 1),
                         doc.CreateGoToPageAction(page, 0));
    }
    doc.EndDoc();

    const test::TToolResult check = test::QpdfCheck(file, password);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    const QByteArray bytes = ReadAll(file);
    const QJsonObject objects = test::QpdfObjects(file, password);
    const test::TXrefKinds kinds = test::XrefKinds(file, password);
    const int annotations = kPages * kLinksPerPage;
    if (c.compressed) {
      EXPECT_TRUE(bytes.startsWith("%PDF-1.5\r\n"));
      EXPECT_FALSE(bytes.contains("\r\nxref\r\n"));
      // The dictionary of the cross-reference stream takes over the trailer's entries, so the
      // keyword must be gone as well.
      EXPECT_FALSE(bytes.contains("trailer"));
      EXPECT_EQ(test::CountObjectsOfType(objects, QStringLiteral("/Type"), QStringLiteral("XRef")), 1);
      // 360 annotations, 360 actions and the rest do not fit one object stream.
      EXPECT_GE(test::CountObjectsOfType(objects, QStringLiteral("/Type"), QStringLiteral("ObjStm")), 4);
      // The lower bound is 732: 720 annotations and actions, and 12 more for the pages, outline
      // and document-wide dictionaries.
      EXPECT_GE(kinds.compressed, 2 * annotations + kPages * 2 + kPages + 3);
      // Packed dictionaries are deflated, so their text must not show up in the raw bytes.
      EXPECT_FALSE(bytes.contains("/Subtype /Link"));
      EXPECT_FALSE(bytes.contains("/Type /Page\r\n"));
    } else {
      EXPECT_TRUE(bytes.contains("\r\nxref\r\n0 "));
      EXPECT_EQ(test::CountObjectsOfType(objects, QStringLiteral("/Type"), QStringLiteral("ObjStm")), 0);
      EXPECT_EQ(kinds.compressed, 0);
      // This holds for the protected case too: PDF encryption covers strings and streams, not the
      // names in a dictionary.
      EXPECT_EQ(bytes.count("/Subtype /Link"), annotations);
    }
    // Streams may not be placed inside an object stream, so even a compressed document has objects
    // with a plain offset.
    EXPECT_GT(kinds.uncompressed, 0);
    EXPECT_EQ(test::CountObjectsOfType(objects, QStringLiteral("/Subtype"), QStringLiteral("Link")), annotations);
    if (c.protect) {
      EXPECT_FALSE(bytes.contains("example.org"));
      EXPECT_FALSE(bytes.contains("Handbook"));
      // The user password is not empty, so a reader given no password must fail.
      EXPECT_NE(test::RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).exitCode, 0);
    }

    // What readers see: the text, the information, the outline titles (one
    // of them UTF-16), the links' targets and the fonts as embedded subsets.
    const QString text = test::PdfText(file, password);
    for (int page = 1; page <= kPages; ++page)
      EXPECT_TRUE(text.contains(QStringLiteral("Packed page %1 (of three)").arg(page))) << text.toStdString();
    const QStringList withPassword =
        (c.protect ? QStringList{QStringLiteral("-upw"), password} : QStringList()) << file;
    const QString info = QString::fromUtf8(test::RunTool(QStringLiteral("pdfinfo"), withPassword).out);
    EXPECT_TRUE(info.contains(QStringLiteral("Handbook (draft)"))) << info.toStdString();
    const QByteArray json = test::RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"),
                                                                  QStringLiteral("--password=") + password, file}).out;
    const QJsonArray outline = QJsonDocument::fromJson(json).object().value(QStringLiteral("outlines")).toArray();
    // A hard stop, because the items are read by index below.
    ASSERT_EQ(outline.size(), kPages) << json.toStdString();
    EXPECT_EQ(outline[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("(Page) 1"));
    EXPECT_EQ(outline[1].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("\u00DCberblick \u2603"));
    // qpdf counts this position from 1, so page index 2 is reported as 3.
    EXPECT_EQ(outline[2].toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 3);
    const QByteArray qdf = test::QdfOf(file, password);
    // 118 is the last even link of the last page, so finding it shows that the links were written
    // to the end.
    EXPECT_TRUE(qdf.contains("/URI (https://example.org/p2/118)"));
    const QByteArray fonts = test::RunTool(QStringLiteral("pdffonts"), withPassword).out;
    // The first two lines of the list are the column titles and the rule under them.
    const QList<QByteArray> fontLines = fonts.trimmed().split('\n').mid(2);
    ASSERT_FALSE(fontLines.isEmpty()) << fonts.toStdString();
    // A subset font name starts with six capitals and a plus sign. The three "yes" columns say
    // embedded, subset and with a Unicode map, and the object number follows.
    const QRegularExpression subset(QStringLiteral("^[A-Z]{6}\\+\\S+ .* yes +yes +yes +\\d+"));
    for (const QByteArray& line : fontLines) EXPECT_TRUE(subset.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
    // Removes the file so that the next case cannot pass by reading this one's output.
    QFile::remove(file);
  }
}

// An action that cannot be written is a null object in an object stream too.
TEST_F(PdfDocument, ActionThatCannotBeWrittenIsNullInACompressedDocument) {
  TPDFDocument doc;
  doc.SetFileName(File());
  doc.Compression = TCompressionType::ctFlate;
  doc.BeginDoc();
  doc.CurrentPage()->AddLinkToPage(10, 10, 50, 20, 7, 0);
  doc.CurrentPage()->AddUrlLink(10, 30, 50, 40, QStringLiteral("http://example.org/"));
  doc.EndDoc();
  EXPECT_EQ(test::QpdfCheck(File()).exitCode, 0) << test::QpdfCheck(File()).out.toStdString();
  // The null object is packed and deflated, so it cannot be searched for in the raw bytes as in
  // the uncompressed test; qpdf lists it instead.
  const QJsonObject objects = test::QpdfObjects(File());
  int nulls = 0;
  // Streams are listed without a "value" member and are passed over; only an object whose value is
  // null counts. Exactly one is expected, the action for the absent page 7.
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (it.value().toObject().contains(QStringLiteral("value")) && it.value().toObject().value(QStringLiteral("value")).isNull()) ++nulls;
  EXPECT_EQ(nulls, 1);
  EXPECT_TRUE(test::QdfOf(File()).contains("/URI (http://example.org/)"));
}

}  // namespace
}  // namespace zeruzi
