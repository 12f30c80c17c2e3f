// richviewxml.h
//
// The rich-text XML form: one document of the model (style sheet, bullet
// images, view layout and items, tables nested) written into an element of an
// XML tree, or read back from one. Translators' files, Save as XML and the XML
// view of a page use it. Reading treats the element as outside input: counts,
// sizes and nesting are bounded, and a failed read leaves the document and its
// style sheet as they were. The XML tree itself is rvxmlbase.h.
#pragma once

#include "platform/richview/richview.h"
#include "platform/richview/xml/rvxmlbase.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace zeruzi::rv {

struct TRVPrintMargins;

enum TStyleLoadingMode { slmIgnore, slmReplace, slmMerge, slmMap };

class TRichViewXML : public QObject {
 public:
  explicit TRichViewXML(QObject* parent = nullptr);
  ~TRichViewXML() override;

  TCustomRichView* RichView = nullptr;
  // Print settings written with SavePrint and read with LoadPrint (margins in millimetres).
  TRVPrintMargins* RVPrint = nullptr;
  QString BaseFilePath;
  QString RootElement = QStringLiteral("rvxml");
  bool WantTabs = false;
  int DefaultStyleNo = 0;
  int DefaultParaNo = 0;
  TRVVAlign DefaultVAlign = rvvaBaseline;
  TColor DefaultBreakColor = clNone;
  int DefaultBreakWidth = 1;
  bool SaveStyles = true;
  bool SaveStyleNames = true;
  bool UseStyleNames = false;
  bool SaveBackground = true;
  bool SavePrint = false;
  bool SaveImgToFiles = false;
  bool SaveLineBreaks = false;
  bool LoadBackground = true;
  bool LoadPrint = false;
  bool LoadTagMode = true;
  TStyleLoadingMode StyleLoadingMode = slmReplace;

  // Document meta data carried from a loaded document to the next saved one.
  TXMLTag& Meta() { return *FMeta; }

  std::function<void(TRichViewXML* sender, const QString& s, std::unique_ptr<TRVControl>& control)> OnLoadControl;
  std::function<void(TRichViewXML* sender, TRVControl* control, QString& s)> OnSaveControl;
  std::function<void(TRichViewXML* sender, TCustomRVData* rvData, int itemNo, TCustomRVItemInfo* item, TXMLTag* node)>
      OnUnknownItem;
  std::function<void(TRichViewXML* sender, TXMLTag* node, TCustomRVData* rvData, int itemNo)> OnUnknownTag;

  // Writes the attached document into node as children; nothing without RichView.
  void SaveDocumentToTag(TXMLTag* node);
  // Replaces the attached document by the one node holds. False (with
  // ErrorText) when the content is bad; the document is then unchanged.
  bool LoadDocumentFromTag(TXMLTag* node);
  const QString& ErrorText() const { return FError; }

  // Whole files: a tree for "UTF-8" with the root element RootElement holding one document.
  QByteArray SaveToBytes();
  bool LoadFromBytes(const QByteArray& bytes);

  // Limits on what a read may build.
  static constexpr int kMaxTableCells = 1000000;
  static constexpr qsizetype kMaxPictureBytes = qsizetype(64) * 1024 * 1024;

 private:
  std::unique_ptr<TXMLTag> FMeta;
  QString FError;
};

}  // namespace zeruzi::rv
