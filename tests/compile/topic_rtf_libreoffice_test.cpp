// topic_rtf_libreoffice_test.cpp
//
// The RTF the writer makes must open in a real word processor: the fixture
// page, written as the WinHelp compile and as the Word document compile write
// it, is converted by LibreOffice to plain text and to ODT; the paragraph
// texts, the cell texts of the tables (nested one included) and the pictures
// must survive. Skipped when soffice is not installed.
#include "compile/topic_rtf_writer.h"

#include "platform/zip/zip.h"
#include "rtf_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace zeruzi {
namespace {

bool RunSoffice(const QString& program, const QTemporaryDir& dir, const QString& target, const QStringList& files) {
  QStringList args{QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(dir.filePath(QStringLiteral("lo-profile"))).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), target,
                   QStringLiteral("--outdir"), dir.path()};
  args += files;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, args);
  if (!process.waitForFinished(240000)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(TopicRtfLibreOffice, FixtureOpensWithTextsTablesAndPictures) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "soffice is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList files;
  for (const bool winHelp : {true, false}) {
    rv::TRichView rv;
    test::BuildRtfFixture(rv, winHelp);
    TTopicRtfOptions options;
    options.WinHelpLinks = winHelp;
    bool ok = false;
    const QByteArray rtf = test::WriteRtf(rv, options, &ok);
    ASSERT_TRUE(ok);
    const QString path = dir.filePath(winHelp ? QStringLiteral("winhelp.rtf") : QStringLiteral("word.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    files << path;
  }
  ASSERT_TRUE(RunSoffice(soffice, dir, QStringLiteral("txt:Text (encoded):UTF8"), files));
  ASSERT_TRUE(RunSoffice(soffice, dir, QStringLiteral("odt"), files));

  for (const QString& base : {QStringLiteral("winhelp"), QStringLiteral("word")}) {
    SCOPED_TRACE(base.toStdString());
    QFile txt(dir.filePath(base + QStringLiteral(".txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(txt.readAll());
    for (const char* expected :
         {"Getting started", "Plain text with {braces} and \\ backslash and a link", "Привет € 漢字", "“quotes”",
          "First bullet", "Second bullet", "Step one", "Sub step", "Restarted step", "Name\tValue", "Cell A1",
          "Cell B1", "Cell C1", "Cell A2", "Cell B2", "Inner 1", "Inner 2", "Cell A3", "Cell C3", "Pictures follow.",
          "After the break"}) {
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    TZipStatus status = TZipStatus::Ok;
    auto odt = TZipArchive::Open(dir.filePath(base + QStringLiteral(".odt")), &status);
    ASSERT_TRUE(odt) << int(status);
    QByteArray content;
    ASSERT_EQ(odt->Read(QStringLiteral("content.xml"), content), TZipStatus::Ok);
    // The PNG, the bitmap, the image-list metafile and the JPEG picture.
    EXPECT_GE(content.count("<draw:image"), 4) << content.left(4000).toStdString();
    EXPECT_GE(content.count("<table:table "), 2);  // the outer table and the nested one
  }
}

}  // namespace
}  // namespace zeruzi
