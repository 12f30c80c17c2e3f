// page_document.h
//
// A one-paragraph page document in the rich-text editor's stored form, as
// fixtures write into a page row, a page with a hyperlink and a page showing
// a picture with a hotspot. Header only, for binaries that link the rich-text model.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <memory>

#include "platform/richview/richviewedit.h"
#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"

namespace zeruzi::test {

// The editor's document, formatted, in its stored form.
inline QByteArray StoredDocument(rv::TRichViewEdit& editor) {
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out);
  return out.data();
}

inline QByteArray PageDocument(const QString& text) {
  rv::TRichViewEdit editor;
  editor.RVData()->AddNL(text, 0, 0);
  return StoredDocument(editor);
}

// A paragraph of text, then a paragraph holding one hyperlink whose tag is linkId.
inline QByteArray PageWithLink(const QString& text, const QString& linkText, int linkId) {
  rv::TRichViewEdit editor;
  rv::TFontInfo link;
  link.Jump = true;
  const int linkStyle = editor.Style()->AddTextStyle(link);
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(text, 0, 0);
  d.AddNL(linkText, linkStyle, 0);
  d.SetItemTag(d.ItemCount() - 1, QString::number(linkId));
  return StoredDocument(editor);
}

// A paragraph of text, then the 16 by 16 picture imageName (a file of the
// project's Images folder) with one hotspot that links to the page Welcome.
inline QByteArray PageWithPictureHotspot(const QString& text, const QString& imageName) {
  rv::TRichViewEdit editor;
  editor.Style()->TextStyles[0].Unicode = true;  // as the page editor types
  rv::TCustomRVData& d = *editor.RVData();
  d.AddNL(text, 0, 0);
  auto image = std::make_unique<rv::TRVGenericControl>(QStringLiteral("TtqHotImage"));
  image->Width = 16;
  image->Height = 16;
  rv::TStoredProperties spot{{QStringLiteral("Hint"), rv::TStoredValue::FromString(QStringLiteral("Welcome"))},
                             {QStringLiteral("ID"), rv::TStoredValue::FromInt(0)},
                             {QStringLiteral("JumpType"), rv::TStoredValue::FromInt(0)},
                             {QStringLiteral("X"), rv::TStoredValue::FromInt(1)},
                             {QStringLiteral("Y"), rv::TStoredValue::FromInt(1)},
                             {QStringLiteral("Width"), rv::TStoredValue::FromInt(8)},
                             {QStringLiteral("Height"), rv::TStoredValue::FromInt(8)}};
  image->Extra = {{QStringLiteral("ImageName"), rv::TStoredValue::FromString(imageName)},
                  {QStringLiteral("ActualWidth"), rv::TStoredValue::FromInt(16)},
                  {QStringLiteral("ActualHeight"), rv::TStoredValue::FromInt(16)},
                  {QStringLiteral("HotSpots"), rv::TStoredValue::FromCollection({spot})}};
  d.AddControl(QStringLiteral("img"), std::move(image), 0, rv::rvvaBaseline);
  editor.Format();
  QBuffer out;
  out.open(QIODevice::WriteOnly);
  editor.SaveRVFToStream(out, false);
  return out.data();
}

}  // namespace zeruzi::test
