// pdf_crypto.cpp
//
// MD5 (RFC 1321) and RC4 (ARCFOUR) plus the key algorithms of the standard
// security handler.
#include "pdf/pdf_crypto.h"

#include "pdf/pdf_helpers.h"

#include <QRandomGenerator>

#include <cstring>

namespace zeruzi {

namespace {

// Builds the values an encrypted PDF needs and encrypts its strings and streams. Passwords are
// padded to 32 bytes; the owner key is computed first, because it is hashed with the permissions
// and file ID into the document key, from which the user key follows. Each string or stream is
// then enciphered with RC4 under a key derived from the document key and its object number. The
// same key length must be used throughout, since it decides key sizes, permission bits and the
// number of rounds.
const uint8_t kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                              0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                              0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

const uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
const int kMd5S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                       5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                       4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                       6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// The count must stay between 1 and 31, as a shift by 32 is undefined; the table's values run from
// 4 to 23.
uint32_t Rotl(uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

int KeyBytes(TPDFKeyLength keyLength) { return keyLength == TPDFKeyLength::kl128 ? 16 : 5; }

// The object number goes in low byte first, so 258 adds 02 01 00, and the two zero bytes are
// generation number 0. An object written with another generation would not decrypt. The result is
// the document key's length plus 5, capped at 16: 10 bytes for 40-bit keys, 16 for 128-bit.
QByteArray ObjectKey(const QByteArray& key, TPDFKeyLength keyLength, int objectNumber) {
  QByteArray material = key.left(KeyBytes(keyLength));
  material.append(char(objectNumber & 0xFF));
  material.append(char((objectNumber >> 8) & 0xFF));
  material.append(char((objectNumber >> 16) & 0xFF));
  material.append(char(0));
  material.append(char(0));
  return MD5Digest(material).left(keyLength == TPDFKeyLength::kl128 ? 16 : 10);
}

QByteArray XorKey(const QByteArray& key, int value) {
  QByteArray k = key;
  for (char& c : k) c = char(uint8_t(c) ^ uint8_t(value));
  return k;
}

}  // namespace

TMD5::TMD5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void TMD5::Transform(const uint8_t block[64]) {
  uint32_t m[16];
  // Words are assembled byte by byte in little-endian order, so the result doesn't depend on the
  // machine's byte order or on the alignment of block.
  for (int i = 0; i < 16; ++i)
    m[i] = uint32_t(block[i * 4]) | (uint32_t(block[i * 4 + 1]) << 8) | (uint32_t(block[i * 4 + 2]) << 16) |
           (uint32_t(block[i * 4 + 3]) << 24);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    // Each group of 16 steps has its own mixing function and its own order of reading the words.
    // In the second, g starts 1, 6, 11, 0, so every word is still used once per group.
    if (i < 16) { f = (b & c) | (~b & d); g = i; }
    else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
    else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
    else { f = c ^ (b | ~d); g = (7 * i) % 16; }
    const uint32_t next = d;
    d = c;
    c = b;
    b = b + Rotl(a + f + kMd5K[i] + m[g], kMd5S[i]);
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void TMD5::Update(const void* data, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // The fill level of buffer_ is derived from length_, so it must be read before the count is
  // added. With 60 bytes held and 10 arriving, 4 complete the block, and the other 6 become the
  // new start of the buffer.
  size_t used = size_t(length_ % 64);
  length_ += count;
  if (used) {
    const size_t take = std::min(count, 64 - used);
    std::memcpy(buffer_ + used, p, take);
    p += take;
    count -= take;
    if (used + take < 64) return;
    Transform(buffer_);
  }
  while (count >= 64) {
    Transform(p);
    p += 64;
    count -= 64;
  }
  std::memcpy(buffer_, p, count);
}

QByteArray TMD5::Final() {
  // The bit length is taken before padding, because Update also counts the padding bytes. A
  // 60-byte message gets 0x80 and zeros up to 120 bytes, then the 8 length bytes complete the
  // second block at 128. The state is consumed by this, so the object can't continue the same
  // message afterwards.
  const uint64_t bits = length_ * 8;
  const uint8_t one = 0x80;
  Update(&one, 1);
  const uint8_t zero = 0;
  while (length_ % 64 != 56) Update(&zero, 1);
  uint8_t tail[8];
  for (int i = 0; i < 8; ++i) tail[i] = uint8_t(bits >> (8 * i));
  Update(tail, 8);
  QByteArray digest(16, '\0');
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[i * 4 + j] = char(uint8_t(state_[i] >> (8 * j)));
  return digest;
}

QByteArray MD5Digest(const QByteArray& data) {
  TMD5 md5;
  md5.Update(data);
  return md5.Final();
}

QByteArray MD5Hex(const QByteArray& data) { return MD5Digest(data).toHex(); }

TRC4::TRC4(const QByteArray& key) {
  // An empty key would make the modulo below divide by zero, and bytes beyond 256 would never
  // enter the schedule.
  if (key.isEmpty() || key.size() > 256) throw std::runtime_error("RC4: Invalid key length");
  for (int i = 0; i < 256; ++i) s_[i] = uint8_t(i);
  uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    j = uint8_t(j + s_[i] + uint8_t(key[i % key.size()]));
    std::swap(s_[i], s_[j]);
  }
}

// i_ and j_ persist between calls, so data passed in pieces gives the same output as in one call.
// Decryption is the same operation, but needs a new object with the same key.
void TRC4::Crypt(char* data, qsizetype count) {
  for (qsizetype n = 0; n < count; ++n) {
    i_ = uint8_t(i_ + 1);
    j_ = uint8_t(j_ + s_[i_]);
    std::swap(s_[i_], s_[j_]);
    data[n] = char(uint8_t(data[n]) ^ s_[uint8_t(s_[i_] + s_[j_])]);
  }
}

QByteArray RC4Crypt(const QByteArray& key, const QByteArray& data) {
  QByteArray out = data;
  TRC4 rc4(key);
  rc4.Crypt(out.data(), out.size());
  return out;
}

int32_t ComputePermissions(TPDFCtiptoOptions options, TPDFKeyLength keyLength) {
  // The start values have the grantable bits clear and the high bits set, so each addition sets
  // one bit without a carry. With 40-bit keys, print and copy give -64 + 4 + 16 = -44. Granting
  // everything gives -4 for either length.
  int32_t p = keyLength == TPDFKeyLength::kl40 ? -64 : -3904;
  if (options & coPrint) p += 4;
  if (options & coModifyStructure) p += 8;
  if (options & coCopyInformation) p += 16;
  if (options & coModifyAnnotation) p += 32;
  if (keyLength == TPDFKeyLength::kl128) {
    if (options & coFillAnnotation) p += 256;
    if (options & coExtractInfo) p += 512;
    if (options & coAssemble) p += 1024;
    if (options & coPrintHi) p += 2048;
  }
  return p;
}

QByteArray PadPassword(const QByteArray& password) {
  // A password of 3 bytes takes 29 from the padding, an empty one takes all 32, and anything past
  // 32 bytes is ignored.
  QByteArray padded = password.left(32);
  padded.append(reinterpret_cast<const char*>(kPadding), 32 - padded.size());
  return padded;
}

QByteArray ComputeOwnerKey(const QByteArray& ownerPassword, const QByteArray& userPassword,
                           TPDFKeyLength keyLength) {
  // Without an owner password the user password takes its place, so the entry is still well
  // defined.
  const QByteArray owner = ownerPassword.isEmpty() ? userPassword : ownerPassword;
  QByteArray digest = MD5Digest(PadPassword(owner));
  if (keyLength == TPDFKeyLength::kl128)
    for (int i = 0; i < 50; ++i) digest = MD5Digest(digest);
  const QByteArray key = digest.left(KeyBytes(keyLength));
  QByteArray result = RC4Crypt(key, PadPassword(userPassword));
  // Together with the pass above this makes 20, each with every key byte XORed with the pass
  // number. A reader has to undo the same passes, so the count can't change.
  if (keyLength == TPDFKeyLength::kl128)
    for (int i = 1; i <= 19; ++i) result = RC4Crypt(XorKey(key, i), result);
  return result;
}

QByteArray ComputeEncryptionKey(const QByteArray& userPassword, const QByteArray& ownerKey, int32_t permissions,
                                const QByteArray& fileId16, TPDFKeyLength keyLength) {
  TMD5 md5;
  // The hashing order is fixed: password, owner key, permissions low byte first, file ID.
  // Permissions of -44 go in as D4 FF FF FF. The document must store the same owner key,
  // permissions and ID, or a reader derives a different key.
  md5.Update(PadPassword(userPassword));
  md5.Update(ownerKey);
  const uint8_t p[4] = {uint8_t(permissions), uint8_t(permissions >> 8), uint8_t(permissions >> 16),
                        uint8_t(permissions >> 24)};
  md5.Update(p, 4);
  md5.Update(fileId16);
  QByteArray digest = md5.Final();
  if (keyLength == TPDFKeyLength::kl128)
    for (int i = 0; i < 50; ++i) digest = MD5Digest(digest);
  return digest.left(KeyBytes(keyLength));
}

QByteArray ComputeUserKey(const QByteArray& key, const QByteArray& fileId16, TPDFKeyLength keyLength) {
  const QByteArray padding(reinterpret_cast<const char*>(kPadding), 32);
  if (keyLength == TPDFKeyLength::kl40) return RC4Crypt(key.left(5), padding);
  QByteArray value = RC4Crypt(key, MD5Digest(padding + fileId16));
  for (int i = 1; i <= 19; ++i) value = RC4Crypt(XorKey(key, i), value);
  // Only the first 16 bytes are computed and checked by readers; random filler brings the entry to
  // 32. Two calls with equal input therefore differ in their second half.
  for (int i = 0; i < 16; ++i) value.append(char(32 + QRandomGenerator::global()->bounded(200)));
  return value;
}

QByteArray EncryptString(bool enabled, const QByteArray& key, TPDFKeyLength keyLength, const QByteArray& text,
                         int objectNumber) {
  if (!enabled || text.isEmpty()) return text;
  return RC4Crypt(ObjectKey(key, keyLength, objectNumber), text);
}

QByteArray EncryptHexString(bool enabled, const QByteArray& key, TPDFKeyLength keyLength, const QByteArray& hex,
                            int objectNumber) {
  if (!enabled || hex.isEmpty()) return hex;
  // The digits are decoded first so that the cipher works on the bytes they stand for, then
  // encoded again, which keeps the length of well-formed input.
  return RC4Crypt(ObjectKey(key, keyLength, objectNumber), QByteArray::fromHex(hex)).toHex().toUpper();
}

// The stream is overwritten in place and keeps its size. Any compression has to come before this,
// and a second call with the same key would turn it back into plain data.
void EncryptStream(bool enabled, const QByteArray& key, TPDFKeyLength keyLength, QByteArray& stream,
                   int objectNumber) {
  if (!enabled || stream.isEmpty()) return;
  TRC4 rc4(ObjectKey(key, keyLength, objectNumber));
  rc4.Crypt(stream.data(), stream.size());
}

}  // namespace zeruzi
