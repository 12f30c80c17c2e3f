// pdf_crypto.h
//
// The standard security handler of PDF: MD5 and RC4 written here from their
// published algorithms, the /O, /U and document keys for 40-bit (revision 2)
// and 128-bit (revision 3) encryption, and per-object encryption of strings
// and streams.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace zeruzi {

enum class TPDFKeyLength { kl40, kl128 };

enum TPDFCriptoOption : uint32_t {
  coPrint = 1, coModifyStructure = 2, coCopyInformation = 4, coModifyAnnotation = 8,
  coPrintHi = 16, coFillAnnotation = 32, coExtractInfo = 64, coAssemble = 128
};
using TPDFCtiptoOptions = uint32_t;  // a set of TPDFCriptoOption bits

class TMD5 {
 public:
  TMD5();
  void Update(const void* data, size_t count);
  void Update(const QByteArray& data) { Update(data.constData(), size_t(data.size())); }
  QByteArray Final();  // 16 bytes

 private:
  void Transform(const uint8_t block[64]);
  uint32_t state_[4];
  uint64_t length_ = 0;
  uint8_t buffer_[64];
};

QByteArray MD5Digest(const QByteArray& data);
QByteArray MD5Hex(const QByteArray& data);  // 32 lower-case hex digits

class TRC4 {
 public:
  // Raises "RC4: Invalid key length" for keys outside 1..256 bytes.
  explicit TRC4(const QByteArray& key);
  void Crypt(char* data, qsizetype count);

 private:
  uint8_t s_[256];
  uint8_t i_ = 0, j_ = 0;
};

QByteArray RC4Crypt(const QByteArray& key, const QByteArray& data);

int32_t ComputePermissions(TPDFCtiptoOptions options, TPDFKeyLength keyLength);
QByteArray PadPassword(const QByteArray& password);
QByteArray ComputeOwnerKey(const QByteArray& ownerPassword, const QByteArray& userPassword, TPDFKeyLength keyLength);
QByteArray ComputeEncryptionKey(const QByteArray& userPassword, const QByteArray& ownerKey, int32_t permissions,
                                const QByteArray& fileId16, TPDFKeyLength keyLength);
// The /U value; with kl128 the last 16 bytes are random padding.
QByteArray ComputeUserKey(const QByteArray& key, const QByteArray& fileId16, TPDFKeyLength keyLength);

QByteArray EncryptString(bool enabled, const QByteArray& key, TPDFKeyLength keyLength, const QByteArray& text,
                         int objectNumber);
QByteArray EncryptHexString(bool enabled, const QByteArray& key, TPDFKeyLength keyLength, const QByteArray& hex,
                            int objectNumber);
void EncryptStream(bool enabled, const QByteArray& key, TPDFKeyLength keyLength, QByteArray& stream,
                   int objectNumber);

}  // namespace zeruzi
