// pdf_document.h
//
// TPDFDocument writes one PDF file at a time: the caller sets its properties,
// calls BeginDoc, draws each page on the canvas of the current page (GetCanvas),
// calls NewPage between pages, adds bookmarks and links, and calls EndDoc, which
// writes whatever is not yet written, the cross-reference table and the trailer.
// A compressed document is a PDF 1.5 file: every object that is not a stream
// (pages, link annotations, actions, outline items, font dictionaries) is packed
// into deflated object streams and the cross-reference table is itself a
// deflated stream, so thousands of small dictionaries take little room.
// The file structure and object numbering live here; pages are pdf_page.h,
// fonts pdf_fonts.h, images pdf_images.h, bookmarks and actions pdf_outlines.h,
// encryption pdf_crypto.h, the replay of the recorded drawing emf_parser.h.
#pragma once

#include "pdf/pdf_crypto.h"
#include "pdf/pdf_helpers.h"
#include "platform/sys/fonts.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class QSaveFile;

namespace zeruzi {

class TMetafileCanvas;
class TPDFPage;
class TPDFFonts;
class TPDFImage;
class TPDFAction;
class TPDFOutlines;

enum class TCompressionType { ctNone, ctFlate };
enum class TPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum class TPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum class TPDFVersion { v13, v14 };
enum TViewerPreference : uint32_t {
  vpHideToolBar = 1, vpHideMenuBar = 2, vpHideWindowUI = 4, vpFitWindow = 8, vpCenterWindow = 16
};
enum class TImageCompression : uint8_t { Flate = 0, JPEG = 1, CCITTGroup3OneD = 2, CCITTGroup3TwoD = 3, CCITTGroup4 = 4 };

struct TPDFDocInfo {
  QString Author = QStringLiteral("Windows 9x/NT/2000/XP User");
  QString Creator = QStringLiteral("Vellomar program");
  QString Keywords = QStringLiteral("Vellomar");
  QString Subject = QStringLiteral("None");
  QString Title = QStringLiteral("No Title");
  QDateTime CreationDate = QDateTime::currentDateTime();
  QString Producer = QStringLiteral("Vellomar 3.x");
  int ObjectNumber = 0;
};

// Face data for embedding: (face, table tag) to the whole table. The default
// reads the installed face; tests hand in damaged tables through it.
using TFontDataSource = std::function<QByteArray(const TFontFace&, const char tag[4])>;

class TPDFDocument {
 public:
  TPDFDocument();
  ~TPDFDocument();
  TPDFDocument(const TPDFDocument&) = delete;
  TPDFDocument& operator=(const TPDFDocument&) = delete;

  // Properties that cannot change while a document is being generated.
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& fileName);
  bool ProtectionEnabled() const { return protectionEnabled_; }
  void SetProtectionEnabled(bool enabled);
  TPDFCtiptoOptions ProtectionOptions() const { return protectionOptions_; }
  void SetProtectionOptions(TPDFCtiptoOptions options);
  const QByteArray& OwnerPassword() const { return ownerPassword_; }
  void SetOwnerPassword(const QByteArray& password);
  const QByteArray& UserPassword() const { return userPassword_; }
  void SetUserPassword(const QByteArray& password);
  bool OnePass() const { return onePass_; }
  void SetOnePass(bool onePass);
  TPDFVersion Version() const { return version_; }
  void SetVersion(TPDFVersion version);
  TPDFKeyLength ProtectionKeyLength() const { return keyLength_; }
  void SetProtectionKeyLength(TPDFKeyLength keyLength);
  bool UseScreenDC() const { return useScreenDC_; }
  void SetUseScreenDC(bool value);
  bool EmulateStandardFont() const { return emulateStandardFont_; }
  void SetEmulateStandardFont(bool value);

  // Properties read when they are used.
  // ctFlate deflates page content; read by BeginDoc, it also makes the file a
  // PDF 1.5 one of object streams whatever Version says.
  TCompressionType Compression = TCompressionType::ctNone;
  TPDFDocInfo DocumentInfo;
  TPageLayout PageLayout = TPageLayout::plSinglePage;
  TPageMode PageMode = TPageMode::pmUseNone;
  QStringList NonEmbeddedFont;
  int JPEGQuality = 80;
  int Resolution = 72;
  uint32_t ViewerPreferences = 0;
  bool AutoCreateURL = true;
  bool EMFImageAsJpeg = false;
  TFontDataSource FontData;

  void BeginDoc();
  void NewPage();
  // Writes the rest of the document and commits the file. Any error abandons
  // the document (no new file is left) and reaches the caller.
  void EndDoc();
  void Abort();
  TMetafileCanvas* GetCanvas();
  TPDFPage* GetPage(int index);
  TPDFPage* CurrentPage() const { return currentPage_; }
  // A page by index whatever the mode, for the writer's own use (go-to actions).
  TPDFPage* PageAt(int index) const {
    return index >= 0 && index < int(pages_.size()) ? pages_[size_t(index)].get() : nullptr;
  }
  int PageCount() const { return int(pages_.size()); }

  TPDFAction* CreateURLAction(const QString& url);
  TPDFAction* CreateGoToPageAction(int pageIndex, double topOffset);
  // Takes ownership of a new action, or does nothing for one already registered.
  TPDFAction* RegisterAction(TPDFAction* action);
  // Adds a picture and returns its index in the image list; "Im" + index names it.
  int AddImage(const QImage& image, TImageCompression compression, int maskIndex = -1, bool isMask = false,
               QRgb transparentColor = QRgb(-1));
  int AddJpegImage(const QByteArray& jpegData);
  TPDFImage* Image(int index) const;
  int ImageCount() const { return int(images_.size()); }

  // Characters that no installed face could show, by page index, in the order
  // first met; the writer names those pages when the document is done.
  void NoteMissingGlyph(const TPDFPage* page, QChar ch);
  const std::map<int, QString>& MissingGlyphs() const { return missingGlyphs_; }

  TPDFOutlines& Outlines() { return *outlines_; }
  TPDFFonts& Fonts() { return *fonts_; }

  bool Generating() const { return generating_; }
  bool Aborted() const { return aborted_; }

  // Object writing, shared by every part of the writer.
  int GetNextObjectNumber();
  void StartObject(int& number);
  void Write(const QByteArray& text, bool addLineEnd = true);
  void CloseDictionary() { Write(">>"); }
  // Ends the object: "endobj", or, in a compressed document, the object joins
  // the object stream being filled.
  void CloseObject();
  // Begins the data of the object started last; that object is then written
  // to the file itself, since a stream cannot sit in an object stream.
  void StartStream();
  void CloseStream() { Write("endstream"); }
  // A complete stream object: dictionary lines, then the data, encrypted with
  // the object's number when protection is on.
  void WriteStreamObject(int& number, const QByteArray& dictionary, QByteArray data, bool lineEndAfterData = true);

  int ObjectCount() const { return objectCount_; }
  int PagesObject() const { return pagesObject_; }
  const QByteArray& FileID() const { return fileId_; }
  const QByteArray& OwnerKey() const { return ownerKey_; }
  const QByteArray& EncryptionKey() const { return encryptionKey_; }
  int32_t Permissions() const { return permissions_; }
  // Strings of an object packed into an object stream stay plain: the object
  // stream is encrypted as a whole, with its own number.
  QByteArray EncryptText(const QByteArray& text, int objectNumber) const;
  QByteArray EncryptHexText(const QByteArray& hex, int objectNumber) const;
  void EncryptData(QByteArray& data, int objectNumber) const;
  // Deflate: default level for content, 9 for font files.
  static QByteArray Deflate(const QByteArray& data, int level = -1);

 private:
  void CheckIdle() const;
  void ClearDocumentState();
  void WriteDocument();
  void WriteInfo();
  void WriteXref();
  void WriteTrailer();
  void WriteXrefStream();
  void StartNewPage();
  void WriteNullObject(int number);
  // Object streams: an object's text joins the open one, which is written
  // when full and at the end of the document.
  void PackObject(int number, const QByteArray& body);
  void FlushObjectStream();
  void ForgetCapturedObject();
  int FindImage(const QByteArray& key) const;

  QString fileName_;
  bool protectionEnabled_ = false;
  TPDFCtiptoOptions protectionOptions_ = 0;
  QByteArray ownerPassword_, userPassword_;
  bool onePass_ = false;
  TPDFVersion version_ = TPDFVersion::v13;
  TPDFKeyLength keyLength_ = TPDFKeyLength::kl40;
  bool useScreenDC_ = true;
  bool emulateStandardFont_ = false;

  bool generating_ = false;
  bool aborted_ = false;
  int objectCount_ = 0;
  // Where each object is: its file offset, or (with inStream >= 0) the object
  // stream and the index it has there.
  struct TXrefEntry {
    qint64 offset = 0;
    int inStream = -1;
    int index = 0;
  };
  std::vector<TXrefEntry> offsets_;
  bool packObjects_ = false;
  // The object being written into memory for an object stream.
  bool capturing_ = false;
  int capturedNumber_ = 0;
  mutable bool capturedPlainStrings_ = false;
  QByteArray captured_;
  // The object stream being filled: "number offset" pairs and the objects.
  std::vector<int> packedNumbers_;
  QByteArray packedIndex_, packedBodies_;
  // Pictures already added, by their content and the way they are encoded.
  std::map<QByteArray, int> imageKeys_;
  int pagesObject_ = 0, catalogObject_ = 0, encryptObject_ = 0;
  qint64 xrefOffset_ = 0;
  qint64 position_ = 0;
  std::vector<std::unique_ptr<TPDFPage>> pages_;
  TPDFPage* currentPage_ = nullptr;
  std::unique_ptr<TPDFFonts> fonts_;
  std::vector<std::unique_ptr<TPDFImage>> images_;
  std::vector<std::unique_ptr<TPDFAction>> actions_;
  std::unordered_set<const TPDFAction*> actionSet_;  // the same, looked up on registering instead of walked
  std::unique_ptr<TPDFOutlines> outlines_;
  std::map<int, QString> missingGlyphs_;
  QByteArray fileId_;  // 32 lower-case hex digits
  QByteArray ownerKey_, encryptionKey_;
  int32_t permissions_ = 0;
  std::unique_ptr<QSaveFile> file_;
  QByteArray buffer_;  // written to the file in large blocks
};

}  // namespace zeruzi
