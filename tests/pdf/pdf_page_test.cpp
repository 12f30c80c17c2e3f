// pdf_page_test.cpp
//
// Page operators checked line by line on the content being built.
#include "pdf/pdf_page.h"

#include "pdf/pdf_document.h"
#include "pdf_test_support.h"

#include <QFile>
#include <algorithm>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

class PdfPage : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_.SetFileName(dir_.filePath(QStringLiteral("page.pdf")));
    doc_.BeginDoc();
    page_ = doc_.CurrentPage();
  }
  void TearDown() override {
    if (doc_.Generating()) doc_.Abort();
  }
  // The lines written after the initial "q".
  QList<QByteArray> Lines() const {
    QList<QByteArray> lines = page_->Content().split('\n');
    QList<QByteArray> out;
    for (QByteArray l : lines) {
      l = l.trimmed();
      if (!l.isEmpty()) out << l;
    }
    out.removeFirst();
    return out;
  }
  QTemporaryDir dir_;
  TPDFDocument doc_;
  TPDFPage* page_ = nullptr;
};

TEST_F(PdfPage, RectangleAtResolution72) {
  page_->Rectangle(10, 20, 110, 70);
  page_->Rectangle(110, 70, 10, 20);
  EXPECT_EQ(Lines(), (QList<QByteArray>{"10 822 100 -50 re", "10 822 100 -50 re"}));
}

TEST_F(PdfPage, SizeOrientationAndProgress) {
  page_->SetOrientation(1);
  EXPECT_EQ(page_->Width(), 842);
  EXPECT_EQ(page_->Height(), 595);
  page_->SetOrientation(0);
  EXPECT_EQ(page_->Width(), 595);
  page_->SetSize(20);
  EXPECT_EQ(page_->Width(), 595);
  page_->SetSize(1);
  EXPECT_EQ(page_->Height(), 792);
  page_->AddUrlLink(0, 0, 10, 10, QStringLiteral("http://example.org"));
  EXPECT_THROW(page_->SetSize(2), TPDFException);
  EXPECT_THROW(page_->SetOrientation(1), TPDFException);
  EXPECT_THROW(page_->AddUrlLink(0, 0, 1, 1, QString()), TPDFException);
  EXPECT_THROW(page_->AddLinkToPage(0, 0, 1, 1, -1, 0), TPDFException);
  EXPECT_THROW(page_->AddLinkToPage(0, 0, 1, 1, 0, -1), TPDFException);
}

TEST(PdfPageResolution, WidthInDrawingUnits) {
  QTemporaryDir dir;
  TPDFDocument doc;
  doc.Resolution = 96;
  doc.SetFileName(dir.filePath(QStringLiteral("x.pdf")));
  doc.BeginDoc();
  EXPECT_EQ(doc.CurrentPage()->GetWidth(), 793);
  EXPECT_EQ(doc.CurrentPage()->GetHeight(), 1123);
  doc.Abort();
}

TEST_F(PdfPage, DashPatternsAreWrittenOnlyWhenChanged) {
  page_->SetDash("[4 4] 0");
  page_->SetDash("[4 4] 0");
  page_->NoDash();
  page_->NoDash();
  EXPECT_EQ(Lines(), (QList<QByteArray>{"[4 4] 0 d", "[] 0 d"}));
}

TEST_F(PdfPage, GraphicsStatesBalance) {
  page_->GStateRestore();
  page_->GStateSave();
  page_->GStateSave();
  page_->GStateRestore();
  EXPECT_EQ(Lines(), (QList<QByteArray>{"q", "q", "Q"}));
  doc_.EndDoc();
  const QByteArray qdf = test::QdfOf(dir_.filePath(QStringLiteral("page.pdf")));
  EXPECT_EQ(qdf.count("\nq\n"), qdf.count("\nQ\n"));
}

TEST_F(PdfPage, ArcsAndPies) {
  // Equal angles: a move and a line to the same point.
  page_->ArcByAngles(0, 0, 101, 101, 30, 30);
  QList<QByteArray> lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith(" m"));
  EXPECT_EQ(lines[0].chopped(1), lines[1].chopped(1));
  // Equal rays: the whole ellipse, four quarter curves.
  const qsizetype before = Lines().size();
  const QPointF first = page_->Arc(0, 0, 101, 51, 101, 25, 101, 25);
  lines = Lines().mid(before);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].endsWith(" m"));
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(lines[i].endsWith(" c"));
  EXPECT_NEAR(first.x(), 100.5, 0.01);  // the end ray's point on the ellipse
  EXPECT_NEAR(first.y(), 25.0, 0.01);
  // A quarter arc: one curve. Rays at 0 and 90 degrees of a circle of radius 50.
  const qsizetype mark = Lines().size();
  page_->Arc(0, 0, 101, 101, 101, 50.5, 50.5, 0);
  lines = Lines().mid(mark);
  ASSERT_EQ(lines.size(), 2);
  // The arc is traced from the end ray (top, y = 842 - 0.5) back to the start ray.
  EXPECT_EQ(lines[0], QByteArray("50.4999 841.4999 m"));
  EXPECT_TRUE(lines[1].endsWith("100.4999 791.4999 c")) << lines[1].toStdString();
  const qsizetype pieMark = Lines().size();
  page_->Pie(0, 0, 101, 101, 101, 50.5, 50.5, 0);
  lines = Lines().mid(pieMark);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[2], QByteArray("50.5 791.5 l"));
  EXPECT_EQ(lines[4], QByteArray("50.5 791.5 l"));
}

TEST_F(PdfPage, EllipseAndRoundRect) {
  page_->Ellipse(0, 0, 100, 50);
  QList<QByteArray> lines = Lines();
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QByteArray("100 817 m"));
  EXPECT_TRUE(lines[4].endsWith("100 817 c"));
  page_->RoundRect(0, 0, 100, 50, 20, 10);
  lines = Lines();
  EXPECT_EQ(lines.last(), QByteArray("h"));
  EXPECT_EQ(lines[5], QByteArray("10 842 m"));
}

TEST_F(PdfPage, TextIsEscapedAndSplitIntoRuns) {
  page_->SetFont(QStringLiteral("Arial"), 0, 10);
  page_->WideTextOut(10, 10, 0, QStringLiteral("a(b)\\c\u20AC\u00FF"));
  const QByteArray content = page_->Content();
  EXPECT_TRUE(content.contains("(a\\(b\\)\\\\c\x80) Tj")) << content.toStdString();
  EXPECT_TRUE(content.contains("/TT1 1 Tf"));
  EXPECT_TRUE(content.contains("/TT2 1 Tf\r\n<")) << content.toStdString();  // ÿ through the Unicode font
  page_->TextOut(10, 30, 0, "line\r\nfeed");
  EXPECT_TRUE(page_->Content().contains("(line\\r\\nfeed) Tj"));
}

TEST_F(PdfPage, UnderlineAtSizeTen) {
  page_->SetFont(QStringLiteral("Helvetica"), 4, 10);
  page_->SetTextYIsBaseline(true);
  page_->TextOut(100, 100, 0, "Under");
  const QList<QByteArray> lines = Lines();
  ASSERT_GE(lines.size(), 3);
  // Baseline at 842 - 100 = 742: a 0.5 point bar whose top is 0.5 below it.
  EXPECT_TRUE(lines[lines.size() - 2].startsWith("100 741.5 ")) << lines[lines.size() - 2].toStdString();
  EXPECT_TRUE(lines[lines.size() - 2].endsWith(" -0.5 re"));
  EXPECT_EQ(lines.last(), QByteArray("f"));
}

TEST_F(PdfPage, AutomaticLinksOverAddresses) {
  page_->SetFont(QStringLiteral("Helvetica"), 0, 10);
  page_->TextOut(10, 10, 0, "see http://example.org/x here");
  EXPECT_EQ(page_->AnnotationCount(), 1);
  page_->TextOut(10, 30, 0, "nohttp://glued");
  page_->TextOut(10, 50, 0, "Ftp://a.b");
  EXPECT_EQ(page_->AnnotationCount(), 2);
  doc_.AutoCreateURL = false;
  page_->TextOut(10, 70, 0, "http://off");
  EXPECT_EQ(page_->AnnotationCount(), 2);
  doc_.EndDoc();
  const QByteArray qdf = test::QdfOf(dir_.filePath(QStringLiteral("page.pdf")));
  EXPECT_TRUE(qdf.contains("/URI (http://example.org/x)"));
  EXPECT_TRUE(qdf.contains("/URI (Ftp://a.b)"));
}

TEST_F(PdfPage, ImagesOutOfRangeAreRefused) {
  EXPECT_THROW(page_->ShowImage(0, 0, 0, 10, 10, 0), TPDFException);
}

// A right-to-left line arrives as it stands on the page, letters in their
// plain form: they are written joined, a lam and an alef as their one
// ligature glyph, in a face that has them, and read back as typed.
TEST_F(PdfPage, ArabicLettersAreJoinedAndReadBackAsTyped) {
  const QString word = QStringLiteral(u"\u0645\u0633\u0627\u0639\u062F\u0629");  // "help"
  const QString typed = word + QStringLiteral(u" \u0644\u0627");                  // and "no"
  QString visual = typed;
  std::reverse(visual.begin(), visual.end());
  page_->SetFont(QStringLiteral("Arial"), 0, 20);
  page_->WideTextOut(50, 50, 0, visual);
  QByteArray glyphs;
  for (const QByteArray& line : Lines())
    if (line.startsWith('<') && line.endsWith("> Tj")) glyphs += line.mid(1, line.size() - 5);
  // Six letters and the lam-alef ligature: seven glyphs of four hex digits.
  EXPECT_EQ(glyphs.size(), 7 * 4) << glyphs.toStdString();
  doc_.EndDoc();
  const QString text = test::PdfText(dir_.filePath(QStringLiteral("page.pdf")));
  EXPECT_TRUE(text.contains(word)) << text.toStdString();
  EXPECT_TRUE(doc_.MissingGlyphs().empty());
}

}  // namespace
}  // namespace zeruzi
