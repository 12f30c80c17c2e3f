// rvexport.h
//
// The export side of documents: save option sets, the writer table the topic
// HTML and RTF writers install once at start-up, and the events those writers
// raise through the document (declared on TCustomRichView). This layer never
// names a writer: without one installed, the entry points log and fail.
#pragma once

#include "platform/richview/rvtypes.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace zeruzi::rv {

class TCustomRichView;

// One bit each, from bit 0, in this order.
using TRVSaveOptions = quint32;
enum : quint32 {
  rvsoOverrideImages = 1u << 0,
  rvsoFirstOnly = 1u << 1,
  rvsoMiddleOnly = 1u << 2,
  rvsoLastOnly = 1u << 3,
  rvsoDefault0Style = 1u << 4,
  rvsoNoHypertextImageBorders = 1u << 5,
  rvsoImageSizes = 1u << 6,
  rvsoForceNonTextCSS = 1u << 7,
  rvsoUseCheckpointsNames = 1u << 8,
  rvsoMarkersAsText = 1u << 9,
  rvsoInlineCSS = 1u << 10,
  rvsoNoDefCSSStyle = 1u << 11,
  rvsoUseItemImageFileNames = 1u << 12,
  rvsoXHTML = 1u << 13,
  rvsoUTF8 = 1u << 14,
};

using TRVRTFOptions = quint32;
enum : quint32 {
  rvrtfSaveStyleSheet = 1u << 0,
  rvrtfDuplicateUnicode = 1u << 1,
  rvrtfSaveDocParameters = 1u << 2,
  rvrtfSaveEMFAsWMF = 1u << 3,
  rvrtfSaveJpegAsJpeg = 1u << 4,
  rvrtfSaveBitmapDefault = 1u << 5,
  rvrtfSaveEMFDefault = 1u << 6,
  rvrtfSavePicturesBinary = 1u << 7,
  rvrtfPNGInsteadOfBitmap = 1u << 8,
};

enum TRVHTMLSaveArea { rv_thms_Head, rv_thms_BodyAttribute, rv_thms_Body, rv_thms_End };
enum TRVRTFSaveArea { rv_rtfs_Doc, rv_rtfs_TextStyle, rv_rtfs_ParaStyle, rv_rtfs_RowProps, rv_rtfs_CellProps };

struct TRVExportWriters {
  std::function<bool(TCustomRichView&, const QString& fileName, const QString& title, const QString& imagesPrefix,
                     TRVSaveOptions)>
      SaveHTML;
  std::function<bool(TCustomRichView&, const QString& fileName, const QString& title, const QString& imagesPrefix,
                     const QString& extraStyles, const QString& externalCSS, const QString& cpPrefix, TRVSaveOptions)>
      SaveHTMLEx;
  std::function<bool(TCustomRichView&, QIODevice&, const QString& path, bool selectionOnly)> SaveRTFToStream;
};

// Installed once at start-up (and by test mains); replaces the previous table.
void RVSetExportWriters(const TRVExportWriters& writers);
const TRVExportWriters& RVExportWriters();

}  // namespace zeruzi::rv
