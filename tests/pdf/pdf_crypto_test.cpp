// pdf_crypto_test.cpp
#include "pdf/pdf_crypto.h"

#include "pdf/pdf_document.h"
#include "pdf_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

// Compares the MD5, RC4, permission and key functions with fixed expected values, then checks the
// result against qpdf. The hash and the cipher are tested alone first, so a failure there explains
// failures further down. The key tests follow the order of the derivation: the owner value feeds
// the document key, and the document key feeds the user value and the string encryption. The last
// test writes protected documents and lets qpdf work out the same key from the file alone.
TEST(MD5, PublishedTestVectors) {
  struct Case { const char* in; const char* digest; };
  const Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                        {"a", "0cc175b9c0f1b6a831c399e269772661"},
                        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                         "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(MD5Hex(c.in), QByteArray(c.digest));
  }
  // The digest must not depend on how the input is cut. 8 and then 6 bytes give the digest of
  // "message digest" from the table, so bytes of an unfinished block have to survive between the
  // calls.
  TMD5 split;
  split.Update(QByteArray("message "));
  split.Update(QByteArray("digest"));
  EXPECT_EQ(split.Final().toHex(), QByteArray("f96b697d7cb7938d525a2f31aaf161d0"));
}

TEST(RC4, KnownStreamAndKeyLimits) {
  // The classic test vectors of the cipher.
  EXPECT_EQ(RC4Crypt("Key", "Plaintext").toHex(), QByteArray("bbf316e8d940af0ad3"));
  EXPECT_EQ(RC4Crypt("Secret", "Attack at dawn").toHex(), QByteArray("4543cb48deea40ac797757fb1333"));
  // A key has 1 to 256 bytes: 0 and 257 are refused and 256 is the longest accepted.
  EXPECT_THROW(TRC4{QByteArray()}, std::runtime_error);
  EXPECT_THROW(TRC4{QByteArray(257, 'k')}, std::runtime_error);
  EXPECT_NO_THROW(TRC4{QByteArray(256, 'k')});
}

TEST(Permissions, OptionsByKeyLength) {
  struct Case { TPDFCtiptoOptions options; TPDFKeyLength length; int32_t p; };
  // With a 40-bit key the base is -64, and the four basic options add 4 + 8 + 16 + 32, giving -4.
  // The options of the fourth row count only for 128 bits, so they leave -64 here. With a 128-bit
  // key the base is -3904, because the four bits worth 256 to 2048 also start cleared: printing
  // gives -3904 + 4 = -3900.
  const Case cases[] = {{0, TPDFKeyLength::kl40, -64},
                        {coPrint, TPDFKeyLength::kl40, -60},
                        {coPrint | coModifyStructure | coCopyInformation | coModifyAnnotation, TPDFKeyLength::kl40, -4},
                        {coPrintHi | coFillAnnotation | coExtractInfo | coAssemble, TPDFKeyLength::kl40, -64},
                        {coPrint, TPDFKeyLength::kl128, -3900},
                        {coPrintHi | coAssemble, TPDFKeyLength::kl128, -3904 + 2048 + 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    EXPECT_EQ(ComputePermissions(c.options, c.length), c.p);
  }
}

TEST(EncryptionKeys, KnownPasswordsGiveKnownKeys) {
  const QByteArray fileId = QByteArray::fromHex("0123456789abcdeffedcba9876543210");
  struct Case {
    const char* owner; const char* user; int32_t p; TPDFKeyLength length; const char* o; const char* key;
  };
  const Case cases[] = {
      {"owner", "", -60, TPDFKeyLength::kl40,
       "c92422687facee686e373f10b5c7d04738053152f7e2ee30e11c69ec442576ab", "dec8d5bf26"},
      {"owner", "user", -3900, TPDFKeyLength::kl128,
       "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671", "a18e68cf2ee9b4f494c0a6d7cbfc9fe6"},
      {"", "", -64, TPDFKeyLength::kl40,
       "2055c756c72e1ad702608e8196acad447ad32d17cff583235f6dd15fed7dab67", "035a61fc41"},
      // A password longer than 32 bytes counts as its first 32.
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "", -64, TPDFKeyLength::kl40,
       "2eff643b3ee32643fa98e5ecc25a9411b2a1a989219af5faab19745ef20d2e04", "f215b8deb2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    // The owner value must be computed first, since it is an input of the document key. A wrong
    // owner value therefore fails both expectations.
    const QByteArray o = ComputeOwnerKey(c.owner, c.user, c.length);
    EXPECT_EQ(o.toHex(), QByteArray(c.o));
    EXPECT_EQ(ComputeEncryptionKey(c.user, o, c.p, fileId, c.length).toHex(), QByteArray(c.key));
  }
  // This is the document key of the first row, and the 40-bit user value has no random part, so
  // all 32 bytes can be compared.
  EXPECT_EQ(ComputeUserKey(QByteArray::fromHex("dec8d5bf26"), fileId, TPDFKeyLength::kl40).toHex(),
            QByteArray("505acb2f639047a5f9948249a239e2037a13acd64c20d7fc422d29aa20d64874"));
  // The 128-bit /U value ends in random padding.
  const QByteArray key128 = QByteArray::fromHex("a18e68cf2ee9b4f494c0a6d7cbfc9fe6");
  const QByteArray u1 = ComputeUserKey(key128, fileId, TPDFKeyLength::kl128);
  const QByteArray u2 = ComputeUserKey(key128, fileId, TPDFKeyLength::kl128);
  EXPECT_EQ(u1.left(16), u2.left(16));
  EXPECT_NE(u1.mid(16), u2.mid(16));
}

TEST(EncryptString, EmptyAndDisabledStayUnchanged) {
  const QByteArray key = QByteArray::fromHex("dec8d5bf26");
  EXPECT_EQ(EncryptString(true, key, TPDFKeyLength::kl40, QByteArray(), 3), QByteArray());
  EXPECT_EQ(EncryptString(false, key, TPDFKeyLength::kl40, "abc", 3), QByteArray("abc"));
  // RC4 is its own inverse, so encrypting twice for object 3 returns "abc". The object number
  // takes part in the key: object 4 gives other bytes, and a string must be encrypted under the
  // number of the object that holds it.
  const QByteArray once = EncryptString(true, key, TPDFKeyLength::kl40, "abc", 3);
  EXPECT_NE(once, QByteArray("abc"));
  EXPECT_EQ(EncryptString(true, key, TPDFKeyLength::kl40, once, 3), QByteArray("abc"));
  EXPECT_NE(EncryptString(true, key, TPDFKeyLength::kl40, "abc", 4), once);
  // The hex variant takes the digits of "abc" and returns the same cipher bytes as upper-case hex.
  EXPECT_EQ(EncryptHexString(true, key, TPDFKeyLength::kl40, "616263", 3), once.toHex().toUpper());
}

// A real reader derives the same document key from the file we wrote.
TEST(EncryptionKeys, QpdfAgreesOnTheDocumentKey) {
  for (TPDFKeyLength length : {TPDFKeyLength::kl40, TPDFKeyLength::kl128}) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locked.pdf"));
    TPDFDocument doc;
    doc.SetFileName(file);
    doc.SetProtectionEnabled(true);
    doc.SetProtectionKeyLength(length);
    doc.SetOwnerPassword("secret");
    doc.SetUserPassword("user");
    doc.SetProtectionOptions(coPrint);
    doc.DocumentInfo.Title = QStringLiteral("Locked (title)");
    doc.BeginDoc();
    // The key is read while the document is being generated, after the passwords, options and key
    // length were set.
    const QByteArray key = doc.EncryptionKey();
    doc.EndDoc();
    const test::TToolResult shown = test::RunTool(
        QStringLiteral("qpdf"), {QStringLiteral("--show-encryption-key"), QStringLiteral("--show-encryption"),
                                 QStringLiteral("--password=user"), file});
    EXPECT_TRUE(shown.out.contains("Encryption key = " + key.toHex())) << shown.out.toStdString() << shown.err.toStdString();
    // The key above came from the user password; here the owner password has to open the same
    // file.
    EXPECT_EQ(test::QpdfCheck(file, QStringLiteral("secret")).exitCode, 0);
    EXPECT_TRUE(test::QdfOf(file, QStringLiteral("secret")).contains("/Title (Locked \\(title\\))"));
  }
}

}  // namespace
}  // namespace zeruzi
