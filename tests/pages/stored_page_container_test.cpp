// stored_page_container_test.cpp
//
// The stored-page container's edge cases as one table: empty documents, bare
// RVF in a field, a foreign member name, damage, and the round trip — for the
// stream-returning, by-reference and page-stream forms.
#include "pages/stored_page_container.h"

#include "platform/sys/platform_log.h"
#include "platform/zip/zip.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <zip.h>

namespace zeruzi {
namespace {

QByteArray Bytes(QBuffer& b) { return b.data(); }

// Emptying first keeps the tail of longer old content from surviving a shorter write. The position
// is left at the end of the data, so a routine given such a buffer cannot rely on finding it
// rewound.
void Fill(QBuffer& b, const QByteArray& data) {
  EmptyStream(b);
  b.write(data);
}

// The compressed data of a container with one byte flipped: still an archive, but damaged.
QByteArray Damaged(const QByteArray& container) {
  QByteArray bytes = container;
  // A ZIP local header is 30 bytes and the name DummyFileName 13, so without extra fields the data
  // begins at offset 43 and byte 50 lies inside it. XOR with a non-zero value is certain to change
  // the byte. The container must be longer than 50 bytes.
  bytes[50] = char(bytes[50] ^ 0x55);
  return bytes;
}

// The sink is shared by the whole program and captures this object, so the destructor has to
// remove it; otherwise later log lines would go to a dead recorder. Levels other than Error are
// gathered under messages.
struct LogRecorder {
  LogRecorder() {
    SetPlatformLogSink([this](TPlatformLogLevel level, const QString& text) {
      (level == TPlatformLogLevel::Error ? errors : messages) << text;
    });
  }
  ~LogRecorder() { SetPlatformLogSink({}); }
  QStringList messages, errors;
};

enum class Reader { Stream, Var, V6 };

// One row of the table. destBefore has no effect for the Stream reader, which returns a new buffer
// and has no destination to start from.
struct Case {
  const char* name;
  Reader reader;
  QByteArray stored;      // what the field holds
  QByteArray destBefore;  // what the destination held before the call
  QByteArray expected;    // the document read back
  const char* logPrefix;  // the one message line expected, or null for none
};

TEST(StoredPageContainer, EdgeCases) {
  // The length 8 is given because the header contains zero bytes, at which a plain string
  // constructor would stop. With 50 times 10 characters the document comes to 508 bytes.
  const QByteArray rvf = QByteArray("ZRVF\x01\x00\x00\x00", 8) + QByteArray("page body ").repeated(50);
  const QByteArray container = ZipOneMember(rvf);
  const QByteArray otherMember = ZipOneMember(rvf, QStringLiteral("Other"));
  const char* plain = "UnCompressStreamVar - passed stream is not compressed.";
  // The three readers differ in what they do without a usable container. For an empty source Var
  // leaves its destination alone while V6 empties it. Bare RVF is passed through by Var and V6
  // with a message, but gives nothing by Stream. A member of another name empties the destination
  // without any message, and damage empties it with one.
  const Case cases[] = {
      {"empty to stream", Reader::Stream, {}, {}, {}, nullptr},
      {"empty keeps Var destination", Reader::Var, {}, "kept", "kept", nullptr},
      {"empty empties V6 page", Reader::V6, {}, "stale", {}, nullptr},
      {"bare RVF by Var", Reader::Var, rvf, "stale", rvf, plain},
      {"bare RVF by V6", Reader::V6, rvf, "stale", rvf, plain},
      {"bare RVF by stream has no fallback", Reader::Stream, rvf, {}, {}, " EXCEPTION: UnCompressStream: "},
      {"other member by Var", Reader::Var, otherMember, "stale", {}, nullptr},
      {"other member by V6", Reader::V6, otherMember, "stale", {}, nullptr},
      {"other member by stream", Reader::Stream, otherMember, {}, {}, nullptr},
      {"damaged by Var", Reader::Var, Damaged(container), "stale", {}, " EXCEPTION: UnCompressStreamVar: "},
      {"damaged by V6", Reader::V6, Damaged(container), "stale", {}, " EXCEPTION: UnCompressStreamVar: "},
      {"damaged by stream", Reader::Stream, Damaged(container), {}, {}, " EXCEPTION: UnCompressStream: "},
      {"round trip by Var", Reader::Var, container, "stale", rvf, nullptr},
      {"round trip by V6", Reader::V6, container, "stale", rvf, nullptr},
      {"round trip by stream", Reader::Stream, container, {}, rvf, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so messages of one row cannot be counted for the next.
    LogRecorder log;
    QByteArray result;
    switch (c.reader) {
      case Reader::Stream: {
        // The buffer is filled but not opened, so the reader has to cope with a closed source.
        QBuffer source;
        source.setData(c.stored);
        auto out = UnCompressStream(source);
        result = out->data();
        break;
      }
      case Reader::Var: {
        QBuffer source, dest;
        source.setData(c.stored);
        Fill(dest, c.destBefore);
        UnCompressStreamVar(source, dest);
        result = Bytes(dest);
        break;
      }
      case Reader::V6: {
        TPageStreams streams;
        Fill(streams.MS_PAGE_ZIP, c.stored);
        Fill(streams.MS_PAGE, c.destBefore);
        streams.UnCompressStreamV6();
        result = Bytes(streams.MS_PAGE);
        break;
      }
    }
    EXPECT_EQ(result, c.expected);
    // Even damage is reported below the Error level: the exception text is expected among the
    // messages.
    EXPECT_TRUE(log.errors.isEmpty());
    if (c.logPrefix) {
      // An ASSERT, because the next line indexes the list and needs an entry to be there.
      ASSERT_EQ(log.messages.size(), 1) << log.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_TRUE(log.messages[0].startsWith(QString::fromLatin1(c.logPrefix))) << log.messages[0].toStdString();
    } else {
      EXPECT_TRUE(log.messages.isEmpty()) << log.messages.join(QLatin1Char('\n')).toStdString();
    }
  }
}

TEST(StoredPageContainer, WritersProduceOneDeflatedMemberOrNothing) {
  const QByteArray rvf = QByteArray("ZRVF").append(QByteArray("x").repeated(1000));
  QBuffer source;
  source.setData(rvf);
  const QByteArray byStream = CompressStream(source)->data();
  QBuffer dest;
  Fill(dest, "stale");
  // The same source was already read by CompressStream above. Both results must hold the whole
  // document, so a writer cannot start from wherever the last one stopped.
  CompressStreamVar(source, dest);
  TPageStreams streams;
  Fill(streams.MS_PAGE, rvf);
  Fill(streams.MS_PAGE_ZIP, "stale");
  streams.CompressStreamV6();
  // The bytes are opened with libzip itself, so the member's name and method are checked
  // independently of the program's own reader, which is tried afterwards.
  for (const QByteArray& stored : {byStream, dest.data(), streams.MS_PAGE_ZIP.data()}) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, so the byte array has to outlive the archive.
    // Once the open succeeds, the archive owns the source.
    zip_source_t* src = zip_source_buffer_create(stored.constData(), zip_uint64_t(stored.size()), 0, &error);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 1);
    EXPECT_STREQ(zip_get_name(za, 0, 0), "DummyFileName");
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // Closes the archive without writing anything and releases its source.
    zip_discard(za);
    zip_error_fini(&error);
    QByteArray back;
    EXPECT_EQ(UnzipOneMember(stored, QStringLiteral("DummyFileName"), back), TZipStatus::Ok);
    EXPECT_EQ(back, rvf);
  }
  // An empty document is stored as zero bytes.
  QBuffer empty;
  EXPECT_TRUE(CompressStream(empty)->data().isEmpty());
  // The destination still holds the archive from above, so an empty result shows it was cleared
  // and not just left untouched. The same goes for MS_PAGE_ZIP below.
  CompressStreamVar(empty, dest);
  EXPECT_TRUE(dest.data().isEmpty());
  EmptyStream(streams.MS_PAGE);
  streams.CompressStreamV6();
  EXPECT_TRUE(streams.MS_PAGE_ZIP.data().isEmpty());
}

}  // namespace
}  // namespace zeruzi
