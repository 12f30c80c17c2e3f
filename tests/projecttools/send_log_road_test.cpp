// send_log_road_test.cpp
//
// Tools > Maintenance > Send Diagnostic Log to Support in the real main
// window, with the support servers of the program settings running on this
// machine (a real SMTP and a real FTP server, tests/projecttools/
// support_servers.py): Send uploads the zipped project to the FTP server's
// support folder, then mails the log, whose last lines carry the author's
// address and comments; a mail server that cannot be reached is told in the
// status line and a warning, and the dialog stays for another try.
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTest>

#include "app/diagnostic_log.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "common/demo_window_test.h"
#include "platform/ui/scripted_responder.h"
#include "platform/zip/zip.h"

namespace zeruzi {
namespace {

using namespace Qt::StringLiterals;

const QString kPython = u"/usr/bin/python3"_s;

// The two servers, for as long as the object lives.
class TSupportServers {
 public:
  explicit TSupportServers(const QString& folder) : mail(folder + u"/mail"_s), ftpRoot(folder + u"/ftp"_s) {
    process.setProgram(kPython);
    process.setArguments({QStringLiteral(ZERUZI_SOURCE_DIR "/tests/projecttools/support_servers.py"), mail, ftpRoot,
                          u"helpdesk"_s, u"s3cret-ftp"_s});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    if (!process.waitForStarted(5000)) return;
    QByteArray out;
    for (int i = 0; i < 100 && (smtpPort == 0 || ftpPort == 0); ++i) {
      process.waitForReadyRead(100);
      out += process.readAllStandardOutput();
      for (const QByteArray& line : out.split('\n')) {
        if (line.startsWith("SMTP ")) smtpPort = line.mid(5).trimmed().toInt();
        if (line.startsWith("FTP ")) ftpPort = line.mid(4).trimmed().toInt();
      }
    }
  }
  ~TSupportServers() {
    process.closeWriteChannel();
    if (!process.waitForFinished(3000)) process.kill();
    process.waitForFinished(1000);
  }
  bool Ready() const { return smtpPort > 0 && ftpPort > 0; }
  // The messages the mail server took, in order.
  QList<QByteArray> Messages() const {
    QList<QByteArray> messages;
    for (int n = 1; QFileInfo::exists(mail + u'/' + QString::number(n) + u".eml"_s); ++n) {
      QFile file(mail + u'/' + QString::number(n) + u".eml"_s);
      file.open(QIODevice::ReadOnly);
      messages << file.readAll();
    }
    return messages;
  }
  QString Envelope(int n) const {
    QFile file(mail + u'/' + QString::number(n) + u".envelope"_s);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
  }

  QString mail, ftpRoot;
  int smtpPort = 0, ftpPort = 0;

 private:
  QProcess process;
};

// The decoded parts of a MIME message, by the file name each is attached under.
QMap<QString, QByteArray> Attachments(const QByteArray& message) {
  QMap<QString, QByteArray> parts;
  const int b = message.indexOf("boundary=\"");
  if (b < 0) return parts;
  const QByteArray boundary = "--" + message.mid(b + 10, message.indexOf('"', b + 10) - b - 10);
  for (qsizetype at = message.indexOf(boundary); at >= 0;) {
    const qsizetype next = message.indexOf(boundary, at + boundary.size());
    const QByteArray part = message.mid(at, next < 0 ? -1 : next - at);
    at = next;
    const qsizetype name = part.indexOf("filename=\"");
    if (name < 0) continue;
    const QByteArray file = part.mid(name + 10, part.indexOf('"', name + 10) - name - 10);
    const qsizetype body = part.indexOf("\r\n\r\n");
    parts.insert(QString::fromUtf8(file), QByteArray::fromBase64(part.mid(body + 4)));
  }
  return parts;
}

class SendLogRoadTest : public test::DemoWindowTest {
 protected:
  // The diagnostic log in a file, as the program keeps it.
  void SetUp() override {
    DemoWindowTest::SetUp();
    wasEnabled = MainLog().Enabled();
    MainLog().SetFile(tmp.path() + u"/ZeruziDiagnosticLog.log"_s);
    MainLog().SetEnabled(true);
  }
  void TearDown() override {
    MainLog().SetFile(QString());
    MainLog().SetEnabled(wasEnabled);
    DemoWindowTest::TearDown();
  }
  bool wasEnabled = false;
  void UseServers(const QString& mailServer, const QString& ftpServer) {
    const QString section = u"Preferences"_s;
    IniWriteString(plIni.IniFile, section, u"SupportMailServer"_s, mailServer);
    IniWriteString(plIni.IniFile, section, u"SupportEmailAddress"_s, u"support@zeruzi.test"_s);
    IniWriteString(plIni.IniFile, section, u"SupportFtpServer"_s, ftpServer);
    IniWriteString(plIni.IniFile, section, u"SupportFtpUser"_s, u"helpdesk"_s);
    IniWriteString(plIni.IniFile, section, u"SupportFtpPassword"_s, u"s3cret-ftp"_s);
  }
  // What a person does in the dialog: address, comments and port typed, boxes clicked.
  static void FillIn(QDialog& d, int port, bool attachImages) {
    auto* email = d.findChild<QLineEdit*>(u"fldEmail"_s);
    QTest::mouseClick(email, Qt::LeftButton);
    email->selectAll();
    QTest::keyClicks(email, u"author@example.org"_s);
    auto* notes = d.findChild<QPlainTextEdit*>(u"rvNotes"_s);
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    QTest::keyClicks(notes, u"The index loses its letters."_s);
    auto* spin = d.findChild<QSpinBox*>(u"fldPort"_s);
    ASSERT_TRUE(spin->isEnabled());
    QTest::mouseClick(spin, Qt::LeftButton);
    spin->selectAll();
    QTest::keyClicks(spin, QString::number(port));
    auto click = [&d](const char* name) {
      auto* box = d.findChild<QCheckBox*>(QString::fromLatin1(name));
      ASSERT_TRUE(box->isVisible() && box->isEnabled()) << name;
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    click("xbxAttach");
    if (attachImages) click("xbxImages");
    // No language is loaded: the translation's files cannot be ticked.
    EXPECT_FALSE(d.findChild<QCheckBox*>(u"xbxTr"_s)->isEnabled());
  }
};

TEST_F(SendLogRoadTest, SendUploadsTheZippedProjectThenMailsTheLogToSupport) {
  if (!QFileInfo::exists(kPython)) GTEST_SKIP() << "python3 is not installed";
  TSupportServers servers(tmp.path() + u"/servers"_s);
  if (!servers.Ready()) GTEST_SKIP() << "the support test servers did not start (python3-aiosmtpd, python3-pyftpdlib)";
  UseServers(u"127.0.0.1"_s, u"127.0.0.1:"_s + QString::number(servers.ftpPort));
  Open();
  DeleteTheDemoLanguage();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_LOG_SENT_SUCCESSFULLY"_s, Ok());
  dialogs->ExpectForm(u"TfrmSendLog"_s, [&](QDialog& d) {
    EXPECT_TRUE(d.findChild<QLabel*>(u"labInfo"_s)->text().contains(u"attempt to send the diagnostic log"_s));
    FillIn(d, servers.smtpPort, true);
    Shot(&d, "send_log_servers");
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnSend"_s), Qt::LeftButton);
    return d.result();
  });
  window->Action(u"mnuSendDiagnosticLog"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());

  // The archive in the support folder holds the project database and its pictures.
  QStringList uploaded;
  for (QDirIterator it(servers.ftpRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    uploaded << QDir(servers.ftpRoot).relativeFilePath(it.next());
  ASSERT_EQ(uploaded.size(), 1) << uploaded.join(u' ').toStdString();
  EXPECT_TRUE(uploaded.first().startsWith(u"Customers/ToSupport/"_s)) << uploaded.first().toStdString();
  EXPECT_TRUE(uploaded.first().endsWith(u".zip"_s));
  TZipStatus status;
  auto archive = TZipArchive::Open(servers.ftpRoot + u'/' + uploaded.first(), &status);
  ASSERT_TRUE(archive);
  const QStringList members = archive->MemberNames();
  EXPECT_TRUE(members.contains(QFileInfo(project).fileName())) << members.join(u' ').toStdString();
  EXPECT_TRUE(std::any_of(members.begin(), members.end(), [](const QString& m) { return m.contains(u'/'); }))
      << "the images folder: " << members.join(u' ').toStdString();
  // Nothing is left behind in the settings folder.
  EXPECT_FALSE(QFileInfo::exists(SettingsFolder() + u'/' + QFileInfo(uploaded.first()).fileName()));

  // One message, from and to the support mailbox, answering to the author.
  const QList<QByteArray> messages = servers.Messages();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(servers.Envelope(1).contains(u"FROM support@zeruzi.test"_s)) << servers.Envelope(1).toStdString();
  EXPECT_TRUE(servers.Envelope(1).contains(u"TO support@zeruzi.test"_s));
  const QByteArray& message = messages.first();
  EXPECT_TRUE(message.contains("Reply-To: author@example.org"));
  EXPECT_TRUE(message.contains("Subject: Diagnostic Log AND ftp UPLOAD of " + QFileInfo(uploaded.first()).fileName().toUtf8()))
      << message.left(600).constData();
  const auto parts = Attachments(message);
  ASSERT_EQ(parts.size(), 1) << "the log only: the archive went by FTP";
  const QString log = QString::fromUtf8(parts.first());
  EXPECT_TRUE(log.contains(u"Customers Notes: The index loses its letters."_s)) << log.right(1500).toStdString();
  EXPECT_TRUE(log.contains(u"E-mail: author@example.org"_s));
  EXPECT_TRUE(log.contains(u" Uploaded the following file: "_s + QFileInfo(project).fileName()));
  // The server's answers were the status lines; no password is in the log.
  QFile logFile(MainLog().FileName());
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  const QString wholeLog = QString::fromUtf8(logFile.readAll());
  EXPECT_TRUE(wholeLog.contains(u"STATUS: - 250"_s)) << wholeLog.right(1500).toStdString();
  EXPECT_FALSE(wholeLog.contains(u"s3cret-ftp"_s));
  // The port typed is kept for the project.
  EXPECT_EQ(HelpSettingsReadInteger(u"Internet Preferences"_s, u"SmtpPort"_s, 25), servers.smtpPort);
}

TEST_F(SendLogRoadTest, AMailServerThatCannotBeReachedIsToldAndTheDialogStaysForAnotherTry) {
  // A port nothing listens on.
  int closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  UseServers(u"127.0.0.1"_s, QString());
  Open();
  DeleteTheDemoLanguage();
  dialogs->Expect(TDialogKind::MessageBox, u"IDS_PROBLEM_SENDING_LOG"_s, Ok());
  dialogs->ExpectForm(u"TfrmSendLog"_s, [&](QDialog& d) {
    FillIn(d, closedPort, false);
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnSend"_s), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    const QString status = d.findChild<QLabel*>(u"labStatus"_s)->text();
    EXPECT_TRUE(status.contains(u": ERROR: "_s)) << status.toStdString();
    EXPECT_TRUE(d.findChild<QPushButton*>(u"btnSend"_s)->isEnabled());
    QTest::mouseClick(d.findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    return d.result();
  });
  window->Action(u"mnuSendDiagnosticLog"_s)->trigger();
  ASSERT_TRUE(dialogs->AllConsumed()) << Dump(dialogs->Shown());
  // Without an FTP server the archive was to travel in the message; it is kept for the author.
  EXPECT_EQ(QDir(SettingsFolder()).entryList({u"*.zip"_s}).size(), 1);
}

}  // namespace
}  // namespace zeruzi
