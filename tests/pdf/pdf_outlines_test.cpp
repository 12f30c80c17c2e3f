// pdf_outlines_test.cpp
#include "pdf/pdf_outlines.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf_test_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// The dictionary text of object n of an uncompressed file.
QByteArray Object(const QByteArray& pdf, int n) {
  // The leading newline ties the match to the start of a line, so asking for object 2 does not
  // stop at the tail of "12 0 obj". The text must already have plain newline line ends.
  const QByteArray head = "\n" + QByteArray::number(n) + " 0 obj";
  const qsizetype at = pdf.indexOf(head);
  if (at < 0) return QByteArray();
  return pdf.mid(at + 1, pdf.indexOf("endobj", at) - at - 1);
}

// Goes backwards from the title: to the nearest " 0 obj" before it, then to the start of that
// line, and reads the digits between, so "12 0 obj" gives 12. The title is passed in its written
// form, with delimiters and escapes.
int NumberOf(const QByteArray& pdf, const QByteArray& title) {
  const qsizetype at = pdf.indexOf("/Title " + title);
  const qsizetype start = pdf.lastIndexOf(" 0 obj", at);
  const qsizetype line = pdf.lastIndexOf('\n', start);
  return pdf.mid(line + 1, start - line - 1).toInt();
}

// Builds A, B, C at the top level, two children under A and two under B, then reads the links back
// from the written bytes.
TEST(PdfOutlines, SiblingsChildrenCountsAndTitles) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("o.pdf"));
  TPDFDocument doc;
  doc.SetFileName(file);
  doc.BeginDoc();
  TPDFOutlines& outlines = doc.Outlines();
  TPDFOutlineNode* a = outlines.Add(nullptr, QStringLiteral("A(B)"), doc.CreateGoToPageAction(0, 0));
  TPDFOutlineNode* b = outlines.Add(a, QStringLiteral("B"), nullptr);
  outlines.Add(b, QStringLiteral("C"), nullptr);
  outlines.AddChild(a, QStringLiteral("A1"), nullptr);
  outlines.AddChild(a, QStringLiteral("A2"), nullptr);
  // Only A is opened, which is why its count is expected as 2 while B, with as many children, is
  // expected as -2.
  a->SetExpanded(true);
  TPDFOutlineNode* bChild = outlines.AddChild(b, QStringLiteral("\u041F\u0440\u0438"), nullptr, 204);
  outlines.AddChild(b, QStringLiteral("B2"), nullptr);
  EXPECT_EQ(bChild->Parent(), b);
  doc.EndDoc();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray pdf = f.readAll();
  // Both helpers and the patterns below look for a bare newline.
  pdf.replace("\r\n", "\n");
  const int na = NumberOf(pdf, "(A\\(B\\))"), nb = NumberOf(pdf, "(B)"), nc = NumberOf(pdf, "(C)");
  const QByteArray objA = Object(pdf, na), objB = Object(pdf, nb), objC = Object(pdf, nc);
  auto r = [](int n) { return QByteArray::number(n) + " 0 R"; };
  EXPECT_TRUE(objB.contains("/Prev " + r(na)));
  EXPECT_TRUE(objB.contains("/Next " + r(nc)));
  // The closing newline keeps a longer number such as 20 from matching.
  EXPECT_TRUE(objA.contains("/Count 2\n"));
  EXPECT_TRUE(objB.contains("/Count -2\n"));
  EXPECT_FALSE(objC.contains("/Count"));
  EXPECT_FALSE(objC.contains("/First"));
  EXPECT_TRUE(objA.contains("/A "));
  EXPECT_TRUE(pdf.contains("/Title <FEFF041F04400438>"));
  // Seven is the three top items plus four children, those of the closed B included. First and
  // last name top items only.
  const QRegularExpression rootRe(QStringLiteral("/Type /Outlines\n/Count 7\n/First %1\n/Last %2").arg(QString::fromLatin1(r(na)), QString::fromLatin1(r(nc))));
  EXPECT_TRUE(rootRe.match(QString::fromLatin1(pdf)).hasMatch());
  // The action was made with a vertical position of 0, measured from the top, which is 842 on this
  // page.
  EXPECT_TRUE(pdf.contains("/S /GoTo /D [2 0 R /FitH 842]"));
  EXPECT_EQ(test::QpdfCheck(file).exitCode, 0);
}

// Bytes CF and F0 in charset 204 are U+041F and U+0440, each written as four hex digits after the
// FEFF byte order mark.
TEST(PdfOutlines, UnicodeHexOfCharsetText) {
  EXPECT_EQ(CharsetTextToUnicodeHex("\xCF\xF0", 204), QByteArray("FEFF041F0440"));
  EXPECT_EQ(CharsetTextToUnicodeHex("A", 0), QByteArray("FEFF0041"));
  EXPECT_EQ(CharsetTextToUnicodeHex("", 204), QByteArray());
}

}  // namespace
}  // namespace zeruzi
