// richview.h
//
// Document owners: TCustomRichView holds one document (items, style sheet,
// layout, background), loads and saves it in the stored form and as plain
// text, numbers its hyperlinks, removes unused styles, and offers the export
// entry points and events the topic writers use. TRichView is the read-only
// view. Editing at a caret is in richviewedit.h. No widget is involved: a
// visible editor builds its view on top of this object.
#pragma once

#include "platform/richview/rvcontrol.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvexport.h"
#include "platform/richview/rvf.h"
#include "platform/richview/rvstyle.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace zeruzi::rv {

class TRVTableItemInfo;

class TCustomRichView : public QObject {
 public:
  // Without a style sheet the view owns a default one.
  explicit TCustomRichView(QObject* parent = nullptr, TRVStyle* style = nullptr);
  ~TCustomRichView() override;

  // The document; for an in-place cell editor, its cell.
  virtual TCustomRVData* RVData() { return &FData; }
  virtual const TCustomRVData* RVData() const { return &FData; }
  TRVStyle* Style() const { return FStyle; }
  void SetStyle(TRVStyle* style);

  TColor Color = clNone;
  TRVGraphic BackgroundBitmap;
  TBackgroundStyle BackgroundStyle = bsNoBitmap;
  int LeftMargin = 5, TopMargin = 5, RightMargin = 5, BottomMargin = 5;
  int MinTextWidth = 0, MaxTextWidth = 0, FirstJumpNo = 0, VSmallStep = 10;
  TRVBiDiMode BiDiMode = rvbdUnspecified;
  std::optional<TRVDocParameters> DocParameters;
  QString Hint;
  bool ShowHint = false;
  TRVRTFOptions RTFOptions = rvrtfSaveStyleSheet | rvrtfSaveDocParameters;
  // Width used for table layout when no view gives one.
  int TextWidth = 600;

  // Removes all items and the trailing checkpoint; keeps styles and layout.
  virtual void Clear();
  // Restores the invariants, numbers lists and hyperlinks, lays out tables.
  virtual void Format();
  void Reformat() { Format(); }
  // The cheap part of Format(): list numbers and hyperlink ids only.
  void RefreshNumbering();
  void RefreshListMarkers() { FData.RefreshListMarkers(); }
  // Scrolling belongs to a view; without one these do nothing and report 0.
  virtual void ScrollTo(int y) { (void)y; }
  virtual int GetHScrollPos() const { return 0; }
  virtual int GetVScrollPos() const { return 0; }

  // ------------------------------------------------------------ stored form
  // Clears, then reads; on failure false and an empty document. The file's
  // styles replace the sheet's, and its layout and background are applied.
  bool LoadRVFFromStream(QIODevice& stream);
  // Content-level insertion before item index (ItemCount appends); styles merged.
  bool InsertRVFFromStream(QIODevice& stream, int index);
  // The same for a document already read into data, whose style sheet is
  // style: the styles merged, the items moved in (data is left empty).
  void InsertDocument(const TRVStyle& style, TCustomRVData& data, int index);
  virtual bool SaveRVFToStream(QIODevice& stream, bool selectionOnly = false);
  bool LoadRVF(const QString& fileName);
  bool SaveRVF(const QString& fileName, bool selectionOnly = false);
  // RVF by its magic, else RTF by "{\rtf" (needs the RTF reader), else text.
  bool LoadFromStream(QIODevice& stream, TRVLoadFormat* detected = nullptr);
  TRVDocumentProps DocumentProps() const;
  void SetDocumentProps(const TRVDocumentProps& props);

  // ------------------------------------------------------------ plain text
  // 8-bit text in codePage, or when -1 the code page of text style 0.
  bool LoadText(const QString& fileName, int styleNo, int paraNo, bool asSingleParagraph = false, int codePage = -1);
  bool LoadTextFromStream(QIODevice& stream, int styleNo, int paraNo, bool asSingleParagraph = false,
                          int codePage = -1);
  // UTF-16: FEFF skipped, FFFE byte-swapped, no mark = little-endian.
  bool LoadTextW(const QString& fileName, int styleNo, int paraNo, bool asSingleParagraph = false);
  bool LoadTextFromStreamW(QIODevice& stream, int styleNo, int paraNo, bool asSingleParagraph = false);
  bool LoadTextFromStreamUTF8(QIODevice& stream, int styleNo, int paraNo, bool asSingleParagraph = false);
  bool SaveText(const QString& fileName, int lineWidth, int codePage = -1);
  virtual bool SaveTextToStream(QIODevice& stream, int lineWidth, bool selectionOnly = false, int codePage = -1);
  bool SaveTextW(const QString& fileName, int lineWidth, bool withBOM = true);
  virtual bool SaveTextToStreamW(QIODevice& stream, int lineWidth, bool selectionOnly = false, bool withBOM = true);
  bool SaveTextToStreamUTF8(QIODevice& stream, int lineWidth, bool selectionOnly = false, bool withBOM = false);

  // ------------------------------------------------------------ styles
  // Removes styles no item of any document on this sheet uses, except style 0
  // and styles marked Standard; renumbers items and references.
  void DeleteUnusedStyles(bool textStyles, bool paraStyles, bool listStyles);

  // ------------------------------------------------------------ hyperlinks
  // Ids are FirstJumpNo + the jump index Format() gave.
  bool GetJumpItem(int id, TCustomRVData*& data, int& itemNo);
  QString GetJumpTag(int id);
  int JumpCount() const { return FJumpCount; }

  // ------------------------------------------------------------ export
  bool SaveHTML(const QString& fileName, const QString& title, const QString& imagesPrefix, TRVSaveOptions options);
  bool SaveHTMLEx(const QString& fileName, const QString& title, const QString& imagesPrefix,
                  const QString& extraStyles, const QString& externalCSS, const QString& cpPrefix,
                  TRVSaveOptions options);
  bool SaveRTF(const QString& fileName, bool selectionOnly = false);
  bool SaveRTFToStream(QIODevice& stream, bool selectionOnly = false);
  // More than five bytes and starts "{\rtf"; the position is restored.
  static bool IsRTFStream(QIODevice& stream);

  // Raises OnControlAction for every control, cells included, in document order.
  void RaiseControlActions(TRVControlAction action);

  // ------------------------------------------------------------ events
  std::function<void(TCustomRichView*, TRVControlAction, int itemNo, TRVControl*)> OnControlAction;
  std::function<void(TCustomRichView*, int id)> OnJump;
  std::function<void(TCustomRichView*, const QString& clickedWord, int styleNo)> OnRVDblClick;
  std::function<void(TCustomRichView*, int id)> OnRVMouseMove;
  std::function<void(TCustomRichView*, int id, QString& url)> OnURLNeeded;
  std::function<void(TCustomRichView*, int id, TCustomRVData*, int itemNo, TRVSaveFormat, QString& target,
                     QString& extras)>
      OnWriteHyperlink;
  std::function<void(TCustomRichView*, const QString& path, TRVControl* saveMe, TRVSaveFormat, QString& outStr)>
      OnSaveComponentToFile;
  std::function<void(TCustomRichView*, const QString& path, TCustomRVData*, int itemNo, TRVSaveFormat, bool unicode,
                     QString& outStr, bool& doDefault)>
      OnSaveItemToFile;
  std::function<void(TCustomRichView*, TCustomRVData*, int itemNo, const QString& path, TColor backgroundColor,
                     QString& location, bool& doDefault)>
      OnHTMLSaveImage;
  std::function<void(TCustomRichView*, const TRVGraphic&, TRVSaveFormat, const QString& path,
                     const QString& imagePrefix, int& imageSaveNo, QString& location, bool& doDefault)>
      OnSaveImage2;
  std::function<void(TCustomRichView*, TRVHTMLSaveArea, bool cssVersion, QString& htmlCode)> OnSaveHTMLExtra;
  std::function<void(TCustomRichView*, TRVRTFSaveArea, void* obj, int index1, int index2, bool inStyleSheet,
                     QByteArray& code)>
      OnSaveRTFExtra;
  std::function<void(TCustomRichView*, const QString& target, const QString& extras, TRVLoadFormat, int& styleNo,
                     QString& tag, QString& itemName)>
      OnReadHyperlink;
  // Told after Format() and Clear(); a visible editor's view brings its mirror up to date here.
  std::function<void(TCustomRichView*)> OnViewUpdate;
  // Color, BackgroundBitmap and BackgroundStyle are plain fields: code that
  // sets them after the document was laid out calls this so a visible view
  // paints them now rather than at the next change of the text.
  void BackgroundChanged() {
    if (OnBackgroundChange) OnBackgroundChange(this);
  }
  std::function<void(TCustomRichView*)> OnBackgroundChange;

 protected:
  // The document a selection-only writer or save works on; the whole document here.
  virtual std::unique_ptr<TCustomRichView> SelectionCopy();
  // Reads RVF into a scratch document; nothing of this view changes.
  bool ParseRVF(QIODevice& stream, TRVStyle& style, TCustomRVData& data, TRVDocumentProps& props);
  // Merges the scratch document's styles into ours and renumbers its items.
  void MergeInto(const TRVStyle& source, TCustomRVData& data);
  bool LoadTextLines(const QString& text, int styleNo, int paraNo, bool asSingleParagraph);
  virtual void AfterLoad();
  // Called after unused styles were removed; editors renumber their current styles.
  virtual void StylesRenumbered(const QVector<int>& textMap, const QVector<int>& paraMap) {
    (void)textMap;
    (void)paraMap;
  }

 private:
  TCustomRVData FData;
  // A shared sheet may go first; the pointer then clears itself.
  QPointer<TRVStyle> FStyle;
  QMetaObject::Connection FStyleGone;
  TRVStyle* FOwnStyle = nullptr;
  int FJumpCount = 0;
};

class TRichView : public TCustomRichView {
 public:
  using TCustomRichView::TCustomRichView;
};

// Renumbers style references in data (cells included) through the maps; an
// index outside a map becomes 0 (lists: -1).
void RemapStyles(TCustomRVData& data, const QVector<int>& textMap, const QVector<int>& paraMap,
                 const QVector<int>& listMap);

}  // namespace zeruzi::rv
