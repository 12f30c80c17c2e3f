// stored_page_container.h
//
// The stored-page container: every rich-text document kept outside an editor
// (page fields, restore points) is a ZIP archive in memory with the single
// member "DummyFileName" holding the document's RVF, or zero bytes for an
// empty document. Older fields may hold bare RVF; the readers take such data
// as the document itself. None of the six operations raises: each logs its
// own failure and leaves its destination empty or partly written.
#pragma once

#include <QBuffer>
#include <QIODevice>

#include <memory>

namespace zeruzi {

// A new memory stream holding the container of source (read from position 0);
// empty when source is empty. Returned also when the work failed.
std::unique_ptr<QBuffer> CompressStream(QIODevice& source);
// A new memory stream holding the document; no plain-form fallback.
std::unique_ptr<QBuffer> UnCompressStream(QIODevice& source);
// Empties dest, then writes the container of source into it.
void CompressStreamVar(QIODevice& source, QBuffer& dest);
// With an empty source dest keeps what it held; otherwise dest is emptied and
// receives the document, or the source bytes themselves when source is no
// ZIP archive at all.
void UnCompressStreamVar(QIODevice& source, QBuffer& dest);

// The two page streams of the main window shared by page loading, page saving
// and the property loaders: MS_PAGE holds plain RVF, MS_PAGE_ZIP the container.
class TPageStreams {
 public:
  TPageStreams();
  QBuffer MS_PAGE;
  QBuffer MS_PAGE_ZIP;
  // MS_PAGE_ZIP is emptied, then receives the container of MS_PAGE.
  void CompressStreamV6();
  // MS_PAGE is emptied, then receives the document held in MS_PAGE_ZIP.
  void UnCompressStreamV6();
};

// Empties a memory stream and leaves it open for reading and writing.
void EmptyStream(QBuffer& stream);

}  // namespace zeruzi
