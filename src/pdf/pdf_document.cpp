// pdf_document.cpp
//
// Document lifecycle, object numbering and the file structure: header, page
// tree, information dictionary, catalogue, cross-reference table and trailer.
// The file is written through QSaveFile, so an abandoned or failed document
// never leaves a half-written file in place.
//
// A compressed document packs every object that is not a stream into object
// streams and ends with a cross-reference stream (PDF 1.5). An object is
// started without knowing whether it will carry a stream, so its text is kept
// in memory until it either closes (it joins the object stream being filled)
// or begins its stream data (it is written to the file as it stands). Strings
// of a packed object are not encrypted on their own: the object stream that
// holds them is, and the cross-reference stream never is.
#include "pdf/pdf_document.h"

#include "pdf/pdf_fonts.h"
#include "pdf/pdf_images.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_page.h"
#include "platform/metafile/metafile_canvas.h"
#include "platform/sys/codepage.h"
#include "platform/sys/platform_log.h"

#include <QLocale>
#include <QSaveFile>

#include <zlib.h>

namespace zeruzi {

namespace {

constexpr qsizetype kFlushSize = 1 << 20;
// Objects per object stream: enough for deflate to find the repeats among the
// dictionaries, few enough that a reader unpacks little to reach one object.
constexpr size_t kObjectsPerStream = 200;

// Information strings are 8-bit text; one the 8-bit page cannot hold is
// written as UTF-16 with its byte order mark, which every reader understands.
QByteArray InfoText(const QString& text) {
  if (SurvivesAnsiRoundTrip(text)) return WideToAnsi(text);
  QByteArray utf16("\xFE\xFF", 2);
  for (QChar ch : text) {
    utf16.append(char(ch.unicode() >> 8));
    utf16.append(char(ch.unicode() & 0xFF));
  }
  return utf16;
}

}  // namespace

TPDFDocument::TPDFDocument()
    : FontData([](const TFontFace& face, const char tag[4]) { return GetFontData(face, tag); }),
      fonts_(std::make_unique<TPDFFonts>(this)),
      outlines_(std::make_unique<TPDFOutlines>(this)) {}

TPDFDocument::~TPDFDocument() {
  if (file_) file_->cancelWriting();
}

void TPDFDocument::CheckIdle() const {
  if (generating_) throw TPDFException("Generation PDF file in progress");
}

void TPDFDocument::SetFileName(const QString& fileName) {
  CheckIdle();
  fileName_ = fileName;
}
void TPDFDocument::SetProtectionEnabled(bool enabled) {
  CheckIdle();
  protectionEnabled_ = enabled;
}
void TPDFDocument::SetProtectionOptions(TPDFCtiptoOptions options) {
  CheckIdle();
  protectionOptions_ = options;
}
void TPDFDocument::SetOwnerPassword(const QByteArray& password) {
  CheckIdle();
  ownerPassword_ = password;
}
void TPDFDocument::SetUserPassword(const QByteArray& password) {
  CheckIdle();
  userPassword_ = password;
}
void TPDFDocument::SetOnePass(bool onePass) {
  CheckIdle();
  onePass_ = onePass;
}
void TPDFDocument::SetVersion(TPDFVersion version) {
  version_ = version;
  if (version == TPDFVersion::v13) keyLength_ = TPDFKeyLength::kl40;
}
void TPDFDocument::SetProtectionKeyLength(TPDFKeyLength keyLength) {
  if (keyLength == keyLength_) return;
  if (generating_) throw TPDFException("Cannot change this value");
  keyLength_ = keyLength;
  if (keyLength == TPDFKeyLength::kl128) version_ = TPDFVersion::v14;
}
void TPDFDocument::SetUseScreenDC(bool value) {
  if (value == useScreenDC_) return;
  CheckIdle();
  // Text is always measured at the fixed 96 dpi; the choice is kept for callers.
  useScreenDC_ = value;
}
void TPDFDocument::SetEmulateStandardFont(bool value) {
  if (value == emulateStandardFont_) return;
  if (generating_) throw TPDFException("Cannot change this value");
  emulateStandardFont_ = value;
}

void TPDFDocument::ClearDocumentState() {
  objectCount_ = 0;
  DocumentInfo.ObjectNumber = 0;
  pagesObject_ = catalogObject_ = encryptObject_ = 0;
  offsets_.clear();
  ForgetCapturedObject();
  packedNumbers_.clear();
  packedIndex_.clear();
  packedBodies_.clear();
  imageKeys_.clear();
  currentPage_ = nullptr;
  pages_.clear();
  outlines_->Clear();
  fonts_->Clear();
  images_.clear();
  actions_.clear();
  actionSet_.clear();
  buffer_.clear();
  position_ = 0;
  if (file_) {
    file_->cancelWriting();
    file_.reset();
  }
}

void TPDFDocument::BeginDoc() {
  CheckIdle();
  ClearDocumentState();
  missingGlyphs_.clear();
  const QString stamp = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd dd-MM-yyyy hh:mm:ss.zzz"));
  fileId_ = MD5Hex((fileName_ + stamp).toUtf8());
  permissions_ = ComputePermissions(protectionOptions_, keyLength_);
  if (protectionEnabled_) {
    ownerKey_ = ComputeOwnerKey(ownerPassword_, userPassword_, keyLength_);
    encryptionKey_ = ComputeEncryptionKey(userPassword_, ownerKey_, permissions_, QByteArray::fromHex(fileId_),
                                          keyLength_);
  }
  file_ = std::make_unique<QSaveFile>(fileName_);
  if (fileName_.isEmpty() || !file_->open(QIODevice::WriteOnly)) {
    const QString error = file_->errorString();
    file_.reset();
    throw TPDFException(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName_, error).toStdString());
  }
  // Object streams came with PDF 1.5; the structure is chosen once, here.
  packObjects_ = Compression == TCompressionType::ctFlate;
  Write(packObjects_ ? "%PDF-1.5" : version_ == TPDFVersion::v13 ? "%PDF-1.3" : "%PDF-1.4");
  Write(QByteArray("%\xD2\xE5\xD1\xF2"));
  generating_ = true;
  aborted_ = false;
  pagesObject_ = GetNextObjectNumber();
  StartNewPage();
}

void TPDFDocument::StartNewPage() {
  pages_.push_back(std::make_unique<TPDFPage>(this));
  currentPage_ = pages_.back().get();
  currentPage_->CreateCanvas();
}

void TPDFDocument::NewPage() {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  if (currentPage_) {
    currentPage_->EndCanvas();
    if (onePass_) currentPage_->WritePage(*this);
  }
  StartNewPage();
}

void TPDFDocument::EndDoc() {
  try {
    WriteDocument();
    if (!buffer_.isEmpty() && file_->write(buffer_) != buffer_.size())
      throw TPDFException(file_->errorString().toStdString());
    buffer_.clear();
    if (!file_->commit()) throw TPDFException(("Cannot write file: " + file_->errorString()).toStdString());
    file_.reset();
  } catch (const std::exception&) {
    if (generating_) Abort();
    throw;
  }
  ClearDocumentState();
  generating_ = false;
  aborted_ = false;
}

void TPDFDocument::Abort() {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  ClearDocumentState();
  aborted_ = true;
  generating_ = false;
}

TMetafileCanvas* TPDFDocument::GetCanvas() {
  if (!currentPage_) return nullptr;
  currentPage_->MarkCanvasHandedOut();
  return currentPage_->Canvas();
}

void TPDFDocument::NoteMissingGlyph(const TPDFPage* page, QChar ch) {
  // From the last: the page drawn now, whatever the length of the document.
  for (size_t i = pages_.size(); i-- > 0;) {
    if (pages_[i].get() != page) continue;
    QString& missing = missingGlyphs_[int(i)];
    if (!missing.contains(ch)) missing += ch;
    return;
  }
}

TPDFPage* TPDFDocument::GetPage(int index) {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  if (onePass_) throw TPDFException("Cannot access to page in One Pass mode");
  if (index < 0 || index >= int(pages_.size())) throw TPDFException("Out of range");
  return pages_[size_t(index)].get();
}

TPDFAction* TPDFDocument::RegisterAction(TPDFAction* action) {
  if (!generating_) {
    if (!actionSet_.count(action)) delete action;
    throw TPDFException("Generation PDF file not activated");
  }
  if (!actionSet_.insert(action).second) return action;
  actions_.emplace_back(action);
  if (action->ObjectNumber < 1) action->ObjectNumber = GetNextObjectNumber();
  return action;
}

TPDFAction* TPDFDocument::CreateURLAction(const QString& url) {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  return RegisterAction(new TPDFURLAction(url));
}

TPDFAction* TPDFDocument::CreateGoToPageAction(int pageIndex, double topOffset) {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  return RegisterAction(new TPDFGoToPageAction(pageIndex, topOffset));
}

int TPDFDocument::AddImage(const QImage& image, TImageCompression compression, int maskIndex, bool isMask,
                           QRgb transparentColor) {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  // A picture drawn again (a logo on every page, the same picture loaded anew
  // for each page that shows it) is one image object, encoded once: pictures
  // are known by their pixels and by everything that changes their encoding.
  QByteArray key;
  if (!image.isNull()) {
    key = "P" + PictureDigest(image) + char(compression) + char(isMask) + QByteArray::number(maskIndex) + ' ' +
          QByteArray::number(transparentColor);
    if (compression == TImageCompression::JPEG) key += ' ' + QByteArray::number(JPEGQuality);
    if (const int known = FindImage(key); known >= 0) return known;
  }
  auto added = std::make_unique<TPDFImage>(image, compression, this, maskIndex, isMask, transparentColor);
  added->Name = "Im" + QByteArray::number(qsizetype(images_.size()));
  images_.push_back(std::move(added));
  if (!key.isEmpty()) imageKeys_[key] = int(images_.size()) - 1;
  return int(images_.size()) - 1;
}

int TPDFDocument::FindImage(const QByteArray& key) const {
  const auto it = imageKeys_.find(key);
  return it == imageKeys_.end() ? -1 : it->second;
}

int TPDFDocument::AddJpegImage(const QByteArray& jpegData) {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  const QByteArray key = "J" + DataDigest(jpegData);
  if (const int known = FindImage(key); known >= 0) return known;
  auto added = std::make_unique<TPDFImage>(jpegData, this);
  added->Name = "Im" + QByteArray::number(qsizetype(images_.size()));
  images_.push_back(std::move(added));
  imageKeys_[key] = int(images_.size()) - 1;
  return int(images_.size()) - 1;
}

TPDFImage* TPDFDocument::Image(int index) const {
  if (index < 0 || index >= int(images_.size())) throw TPDFException("Out of range");
  return images_[size_t(index)].get();
}

int TPDFDocument::GetNextObjectNumber() {
  ++objectCount_;
  offsets_.push_back(TXrefEntry{});
  return objectCount_;
}

void TPDFDocument::StartObject(int& number) {
  if (number < 1) number = GetNextObjectNumber();
  if (number > objectCount_) throw TPDFException("Out of range");
  if (capturing_) throw TPDFException("An object is already being written");
  // The encryption dictionary is read before any object stream can be
  // decrypted, so it is never packed.
  if (packObjects_ && number != encryptObject_) {
    capturing_ = true;
    capturedNumber_ = number;
    capturedPlainStrings_ = false;
    captured_.clear();
    Write("<<", false);
    return;
  }
  offsets_[size_t(number - 1)] = TXrefEntry{position_};
  Write(QByteArray::number(number) + " 0 obj");
  Write("<<", false);
}

void TPDFDocument::StartStream() {
  if (capturing_) {
    // A stream dictionary holds no strings; one would have been left plain.
    if (capturedPlainStrings_) throw TPDFException("A stream dictionary cannot hold text");
    const QByteArray head = captured_;
    const int number = capturedNumber_;
    ForgetCapturedObject();
    offsets_[size_t(number - 1)] = TXrefEntry{position_};
    Write(QByteArray::number(number) + " 0 obj");
    Write(head, false);
  }
  Write("stream");
}

void TPDFDocument::CloseObject() {
  if (!capturing_) {
    Write("endobj");
    return;
  }
  const QByteArray body = captured_;
  const int number = capturedNumber_;
  ForgetCapturedObject();
  PackObject(number, body);
}

void TPDFDocument::ForgetCapturedObject() {
  capturing_ = false;
  capturedNumber_ = 0;
  capturedPlainStrings_ = false;
  captured_.clear();
}

void TPDFDocument::PackObject(int number, const QByteArray& body) {
  offsets_[size_t(number - 1)] = TXrefEntry{0, 0, int(packedNumbers_.size())};
  packedIndex_ += QByteArray::number(number) + ' ' + QByteArray::number(packedBodies_.size()) + ' ';
  packedNumbers_.push_back(number);
  packedBodies_ += body;
  if (!body.endsWith('\n')) packedBodies_ += "\r\n";
  if (packedNumbers_.size() >= kObjectsPerStream) FlushObjectStream();
}

void TPDFDocument::FlushObjectStream() {
  if (packedNumbers_.empty()) return;
  const int stream = GetNextObjectNumber();
  for (size_t i = 0; i < packedNumbers_.size(); ++i)
    offsets_[size_t(packedNumbers_[i] - 1)] = TXrefEntry{0, stream, int(i)};
  QByteArray data = packedIndex_;
  data.chop(1);
  data += "\r\n";
  const qsizetype first = data.size();
  data += packedBodies_;
  const QByteArray count = QByteArray::number(qsizetype(packedNumbers_.size()));
  packedNumbers_.clear();
  packedIndex_.clear();
  packedBodies_.clear();
  const QByteArray packed = Deflate(data);
  int number = stream;
  WriteStreamObject(number,
                    "/Type /ObjStm\r\n/N " + count + "\r\n/First " + QByteArray::number(first) +
                        "\r\n/Filter /FlateDecode\r\n/Length " + QByteArray::number(packed.size()),
                    packed);
}

void TPDFDocument::WriteNullObject(int number) {
  if (packObjects_) {
    PackObject(number, "null");
    return;
  }
  offsets_[size_t(number - 1)] = TXrefEntry{position_};
  Write(QByteArray::number(number) + " 0 obj");
  Write("null");
  Write("endobj");
}

void TPDFDocument::Write(const QByteArray& text, bool addLineEnd) {
  if (capturing_) {
    captured_.append(text);
    if (addLineEnd) captured_.append("\r\n", 2);
    return;
  }
  buffer_.append(text);
  position_ += text.size();
  if (addLineEnd) {
    buffer_.append("\r\n", 2);
    position_ += 2;
  }
  if (buffer_.size() >= kFlushSize && file_) {
    if (file_->write(buffer_) != buffer_.size()) throw TPDFException(file_->errorString().toStdString());
    buffer_.clear();
  }
}

void TPDFDocument::WriteStreamObject(int& number, const QByteArray& dictionary, QByteArray data,
                                     bool lineEndAfterData) {
  StartObject(number);
  Write(dictionary);
  CloseDictionary();
  StartStream();
  EncryptData(data, number);
  Write(data, false);
  if (lineEndAfterData) Write("");
  CloseStream();
  CloseObject();
}

QByteArray TPDFDocument::EncryptText(const QByteArray& text, int objectNumber) const {
  if (capturing_ && objectNumber == capturedNumber_) {
    capturedPlainStrings_ = capturedPlainStrings_ || (protectionEnabled_ && !text.isEmpty());
    return text;
  }
  return EncryptString(protectionEnabled_, encryptionKey_, keyLength_, text, objectNumber);
}

QByteArray TPDFDocument::EncryptHexText(const QByteArray& hex, int objectNumber) const {
  if (capturing_ && objectNumber == capturedNumber_) {
    capturedPlainStrings_ = capturedPlainStrings_ || (protectionEnabled_ && !hex.isEmpty());
    return hex;
  }
  return EncryptHexString(protectionEnabled_, encryptionKey_, keyLength_, hex, objectNumber);
}

void TPDFDocument::EncryptData(QByteArray& data, int objectNumber) const {
  EncryptStream(protectionEnabled_, encryptionKey_, keyLength_, data, objectNumber);
}

QByteArray TPDFDocument::Deflate(const QByteArray& data, int level) {
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                           level < 0 ? Z_DEFAULT_COMPRESSION : level);
  if (rc != Z_OK) throw TPDFException("Compression error");
  out.truncate(qsizetype(size));
  return out;
}

void TPDFDocument::WriteInfo() {
  StartObject(DocumentInfo.ObjectNumber);
  const int n = DocumentInfo.ObjectNumber;
  auto entry = [&](const char* key, const QByteArray& value) {
    Write(QByteArray("/") + key + " (" + EscapeString(EncryptText(value, n)) + ")");
  };
  entry("Creator", InfoText(DocumentInfo.Creator));
  entry("CreationDate", "D:" + DocumentInfo.CreationDate.toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1());
  entry("Producer", InfoText(DocumentInfo.Producer));
  entry("Author", InfoText(DocumentInfo.Author));
  entry("Title", InfoText(DocumentInfo.Title));
  entry("Subject", InfoText(DocumentInfo.Subject));
  entry("Keywords", InfoText(DocumentInfo.Keywords));
  CloseDictionary();
  CloseObject();
}

void TPDFDocument::WriteDocument() {
  if (!generating_) throw TPDFException("Generation PDF file not activated");
  if (currentPage_) {
    currentPage_->EndCanvas();
    if (onePass_) currentPage_->WritePage(*this);
  }
  WriteInfo();
  for (const auto& action : actions_)
    if (action->ObjectNumber < 1) action->ObjectNumber = GetNextObjectNumber();

  StartObject(pagesObject_);
  Write("/Type /Pages");
  Write("/Kids [");
  for (const auto& page : pages_) Write(QByteArray::number(page->PageObject) + " 0 R");
  Write("]");
  Write("/Count " + QByteArray::number(qsizetype(pages_.size())));
  CloseDictionary();
  CloseObject();

  if (!onePass_)
    for (const auto& page : pages_) page->WritePage(*this);

  // Every number already handed out must be written, or the cross-reference
  // table points at nothing: a failing action becomes a null object.
  for (const auto& action : actions_) {
    const qint64 start = position_;
    const qsizetype buffered = buffer_.size();
    try {
      action->Write(*this);
    } catch (const std::exception& e) {
      PlatformLogError(QStringLiteral("PDF action %1 exception: %2").arg(action->ObjectNumber).arg(QString::fromUtf8(e.what())));
      if (capturing_) {
        ForgetCapturedObject();
      } else if (buffer_.size() >= buffered && position_ - start == buffer_.size() - buffered) {
        buffer_.truncate(buffered);
        position_ = start;
      }
      WriteNullObject(action->ObjectNumber);
    }
  }

  const int outlineRoot = outlines_->Count() > 0 ? outlines_->Write(*this) : 0;

  StartObject(catalogObject_);
  Write("/Type /Catalog");
  Write(" /Pages " + QByteArray::number(pagesObject_) + " 0 R");
  static const char* const layouts[] = {"/PageLayout /SinglePage", "/PageLayout /OneColumn",
                                        "/PageLayout /TwoColumnLeft", "/PageLayout /TwoColumnRight"};
  Write(layouts[int(PageLayout)]);
  if (ViewerPreferences) {
    Write("/ViewerPreferences <<");
    if (ViewerPreferences & vpHideToolBar) Write("/HideToolbar true");
    if (ViewerPreferences & vpHideMenuBar) Write("/HideMenubar true");
    if (ViewerPreferences & vpHideWindowUI) Write("/HideWindowUI true");
    if (ViewerPreferences & vpFitWindow) Write("/FitWindow true");
    if (ViewerPreferences & vpCenterWindow) Write("/CenterWindow true");
    Write(">>");
  }
  static const char* const modes[] = {"/PageMode /UseNone", "/PageMode /UseOutlines", "/PageMode /UseThumbs",
                                      "/PageMode /FullScreen"};
  Write(modes[int(PageMode)]);
  if (outlineRoot) Write("/Outlines " + QByteArray::number(outlineRoot) + " 0 R");
  CloseDictionary();
  CloseObject();

  if (protectionEnabled_) {
    if (encryptObject_ < 1) encryptObject_ = GetNextObjectNumber();
    StartObject(encryptObject_);
    Write("/Filter /Standard");
    if (keyLength_ == TPDFKeyLength::kl128) {
      Write("/V 2");
      Write("/R 3");
      Write("/Length 128");
    } else {
      Write("/V 1");
      Write("/R 2");
    }
    Write("/P " + QByteArray::number(permissions_));
    Write("/O (" + EscapeString(ownerKey_) + ")");
    Write("/U (" + EscapeString(ComputeUserKey(encryptionKey_, QByteArray::fromHex(fileId_), keyLength_)) + ")");
    CloseDictionary();
    CloseObject();
  }

  fonts_->WriteAll(*this);
  if (!onePass_)
    for (const auto& image : images_) image->WriteImage(*this);
  // Pictures added but never shown still hold issued numbers only once written;
  // those not shown were never numbered, so nothing is left dangling.

  if (packObjects_) {
    FlushObjectStream();
    WriteXrefStream();
  } else {
    WriteXref();
    WriteTrailer();
  }
}

void TPDFDocument::WriteXref() {
  xrefOffset_ = position_;
  Write("xref");
  Write("0 " + QByteArray::number(objectCount_ + 1));
  Write("0000000000 65535 f");
  for (int i = 0; i < objectCount_; ++i) Write(ZeroPad(offsets_[size_t(i)].offset, 10) + " 00000 n");
}

void TPDFDocument::WriteXrefStream() {
  const int number = GetNextObjectNumber();
  xrefOffset_ = position_;
  offsets_[size_t(number - 1)] = TXrefEntry{position_};
  // Rows of type (1 byte), offset or object stream number, and generation or
  // index (2 bytes); the middle field as wide as the largest value needs.
  int width = 1;
  while (width < 8 && (std::max<qint64>(position_, objectCount_) >> (8 * width)) != 0) ++width;
  const int rowWidth = 1 + width + 2;
  QByteArray rows;
  rows.reserve(qsizetype(objectCount_ + 1) * (rowWidth + 1));
  QByteArray row(rowWidth, '\0'), above(rowWidth, '\0');
  // Each row is stored as its difference to the one above (the PNG "Up"
  // predictor), which turns the rising offsets into runs deflate packs well.
  const auto put = [&](int type, qint64 field, int last) {
    row[0] = char(type);
    for (int i = 0; i < width; ++i) row[1 + i] = char((field >> (8 * (width - 1 - i))) & 0xFF);
    row[1 + width] = char((last >> 8) & 0xFF);
    row[2 + width] = char(last & 0xFF);
    rows.append(char(2));
    for (int i = 0; i < rowWidth; ++i) rows.append(char(uint8_t(row[i]) - uint8_t(above[i])));
    above = row;
  };
  put(0, 0, 0xFFFF);
  for (const TXrefEntry& entry : offsets_) {
    if (entry.inStream > 0) put(2, entry.inStream, entry.index);
    else if (entry.offset > 0) put(1, entry.offset, 0);
    else put(0, 0, 0);  // a number never written stays free rather than pointing at nothing
  }
  const QByteArray packed = Deflate(rows);
  Write(QByteArray::number(number) + " 0 obj");
  Write("<</Type /XRef");
  Write("/Size " + QByteArray::number(objectCount_ + 1));
  Write("/W [1 " + QByteArray::number(width) + " 2]");
  Write("/Root " + QByteArray::number(catalogObject_) + " 0 R");
  Write("/Info " + QByteArray::number(DocumentInfo.ObjectNumber) + " 0 R");
  if (protectionEnabled_) Write("/Encrypt " + QByteArray::number(encryptObject_) + " 0 R");
  Write("/ID [<" + fileId_ + "><" + fileId_ + ">]");
  Write("/Filter /FlateDecode");
  Write("/DecodeParms <</Predictor 12 /Columns " + QByteArray::number(rowWidth) + ">>");
  Write("/Length " + QByteArray::number(packed.size()));
  Write(">>");
  Write("stream");
  Write(packed, false);
  Write("");
  Write("endstream");
  Write("endobj");
  Write("startxref");
  Write(QByteArray::number(xrefOffset_));
  Write("%%EOF");
}

void TPDFDocument::WriteTrailer() {
  Write("trailer");
  Write("<<");
  Write("/Size " + QByteArray::number(objectCount_ + 1));
  Write("/Root " + QByteArray::number(catalogObject_) + " 0 R");
  Write("/Info " + QByteArray::number(DocumentInfo.ObjectNumber) + " 0 R");
  if (protectionEnabled_) Write("/Encrypt " + QByteArray::number(encryptObject_) + " 0 R");
  Write("/ID [<" + fileId_ + "><" + fileId_ + ">]");
  Write(">>");
  Write("startxref");
  Write(QByteArray::number(xrefOffset_));
  Write("%%EOF");
}

}  // namespace zeruzi
