// page_file_load.h
//
// Load Page From RTF Document and Html: the body of the page in the editor
// is replaced by the document of an RTF or HTML file, as one editing step
// (Undo brings back what the author had). Pictures are kept as page images:
// those an RTF file carries are written as files of the images folder, those
// an HTML file names are copied there. Links of an HTML file to web or mail
// addresses become the page's links through linkTag; others are dropped.
// The file's named places (RTF bookmarks, HTML anchors) become the page's
// anchors under their own names, so links by name still find them.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zeruzi {

namespace rv {
class TCustomRichViewEdit;
}

enum class TPageFileKind { Rtf, Html };

struct TPageFileLoad {
  QString file;
  TPageFileKind kind = TPageFileKind::Rtf;
  QString imagesFolder;
  int fallbackCodePage = 0;  // HTML without a charset
  QString contextString;     // the page's, which its anchors carry
  // The office converter that renders an RTF file's vector pictures (WMF,
  // EMF) to pictures the editor and the outputs show; "" renders none.
  QString converter;
  // The tag of a link to target ("" drops the link); only web and mail targets are asked.
  std::function<QString(const QString& target)> linkTag;
};

// False with error set, and the editor unchanged, when the file cannot be
// read or holds no document.
// unrendered names each vector picture that stays a placeholder.
bool LoadPageBodyFromFile(const TPageFileLoad& load, rv::TCustomRichViewEdit& scroll, QString& error,
                          QStringList* unrendered = nullptr);

}  // namespace zeruzi
