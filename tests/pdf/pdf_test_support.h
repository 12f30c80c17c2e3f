// pdf_test_support.h
//
// Running the outside PDF tools (qpdf, pdftotext, pdftoppm) on written files.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zeruzi::test {

struct TToolResult {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

TToolResult RunTool(const QString& program, const QStringList& arguments);
// qpdf --check; exit code 0 means no errors and no warnings.
TToolResult QpdfCheck(const QString& file, const QString& password = QString());
QString PdfText(const QString& file, const QString& password = QString());
// Page 1 rendered at the given resolution.
QImage RenderPage(const QString& file, int dpi = 72, const QString& password = QString(), int page = 1);
// The uncompressed, unencrypted form of a file (qpdf --qdf), for looking at content.
QByteArray QdfOf(const QString& file, const QString& password = QString());
// Every object as qpdf reads it (qpdf --json, version 2): "obj:N 0 R" to an
// object with "value" or, for a stream, "stream" and its "dict".
QJsonObject QpdfObjects(const QString& file, const QString& password = QString());
// The objects whose dictionary has /Type (or /Subtype) of the given name;
// the trailer is not counted.
int CountObjectsOfType(const QJsonObject& objects, const QString& key, const QString& name);
// How qpdf --show-xref finds the objects: in object streams or at offsets.
struct TXrefKinds {
  int compressed = 0;
  int uncompressed = 0;
};
TXrefKinds XrefKinds(const QString& file, const QString& password = QString());

}  // namespace zeruzi::test
