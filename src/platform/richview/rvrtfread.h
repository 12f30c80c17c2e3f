// rvrtfread.h
//
// The RTF reader: turns RTF text from imports, migrations and the clipboard
// into a document of the model (paragraph and text styles, tables with merged
// and nested cells, lists, pictures, hyperlink fields, bookmarks). RTF comes
// from outside, so the reader is bounded: group nesting, picture size and
// "\bin" lengths are limited, unknown control words are ignored, and a read
// that fails leaves the target untouched.
#pragma once

#include "platform/richview/rvf.h"
#include "platform/richview/rvstyle.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

namespace zeruzi::rv {

class TCustomRichView;
class TCustomRichViewEdit;
class TCustomRVData;

enum TRVRTFReaderStyleMode {
  rvrsAddIfNeeded,   // reuse an equal style, else append one
  rvrsUseClosest,    // reuse an equal style, else one of the same name, else style 0
  rvrsUseSpecified,  // everything in TextStyleNo / ParaStyleNo
};

struct TRVRTFReaderOptions {
  TRVRTFReaderStyleMode StyleMode = rvrsAddIfNeeded;
  int TextStyleNo = 0, ParaStyleNo = 0;
  // For "\ansi" without "\ansicpg"; 0 = the program's 8-bit code page setting.
  int CodePage = 0;
  bool ReadPictures = true, ReadTables = true, ReadLists = true, KeepHiddenText = false;
  int MaxGroupDepth = 256;
  qsizetype MaxPictureBytes = 64 * 1024 * 1024;
  qsizetype MaxInputBytes = qsizetype(512) * 1024 * 1024;
};

class TRVRTFReader {
 public:
  explicit TRVRTFReader(const TRVRTFReaderOptions& options = {});

  // Reads rtf into data, whose style sheet is style: styles the text needs are
  // found in style or appended to it. docParameters receives the page setup
  // when the text has one; events (may be null) gives OnReadHyperlink. On
  // failure returns false; data and style must then be discarded.
  bool ReadToData(const QByteArray& rtf, TRVStyle& style, TCustomRVData& data,
                  std::optional<TRVDocParameters>* docParameters = nullptr, TCustomRichView* events = nullptr);

  // Replaces the target's document (insertAtCaret false) or inserts at its
  // caret as one undoable editing operation. False with the target unchanged
  // on bad input.
  bool ReadRTF(const QByteArray& rtf, TCustomRichViewEdit& target, bool insertAtCaret);
  // The same for a view without a caret: replaces its document.
  bool LoadInto(const QByteArray& rtf, TCustomRichView& target);

  // Why the last read failed, empty after a success.
  const QString& ErrorText() const { return FError; }

 private:
  TRVRTFReaderOptions FOptions;
  QString FError;
};

// The editor's RTF entry points.
bool LoadRTF(TCustomRichView& target, const QString& fileName);
bool LoadRTFFromStream(TCustomRichView& target, QIODevice& stream);
bool InsertRTFFromStreamEd(TCustomRichViewEdit& target, QIODevice& stream);

}  // namespace zeruzi::rv
