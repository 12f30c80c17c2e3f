// page_document.h
//
// A one-paragraph page document in the rich-text editor's stored form, as
// fixtures write into a page row. Header only, for binaries that link the
// rich-text model.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include "platform/richview/richviewedit.h"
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

}  // namespace zeruzi::test
