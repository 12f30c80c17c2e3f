// send_log.h
//
// Handing the diagnostic log to support through the user's own mail
// program: nothing is sent or uploaded by the program itself and no account
// or password is kept. Send writes a ready message file (MIME, the log and,
// when the author asks, a zip of the project database and images attached)
// into the settings folder and gives the "mailto:" address that opens the
// mail program; the author attaches or sends the message file from there.
#pragma once

#include <QString>
#include <QStringList>

namespace zeruzi {

class Tdm;

struct TSendLogRequest {
  QString Email;     // the author's address, for support's answer
  QString Comments;  // plain text
  QString SupportAddress;  // "Preferences"/SupportEmailAddress; may be empty
  QString ProductName = QStringLiteral("Zeruzi");
  QString Version;
  bool Attach = false, Project = true, Images = false;
  QString LogFile;         // the diagnostic log
  QString SettingsFolder;  // where the message file goes
};

// An address with "@" and "." in it.
bool IsPlausibleEmailAddress(const QString& address);

// The comments as the log gets them: trimmed, cut to 400 characters and "...".
QString CommentsForLog(const QString& comments);

struct TSendLogResult {
  bool Ok = false;
  QString MessageFile;  // the .eml written
  QString MailtoUrl;
  QString Archive;      // the project zip attached, when one was made
  QString Error;
  bool TooLarge = false;
};

// The largest archive that is attached: from 101,000,000 bytes it is refused.
inline constexpr qint64 kLargestAttachment = 100999999;

// Writes the closing lines to the log, the archive when asked (dm may be
// null when nothing of the project is attached) and the message file.
TSendLogResult PrepareSupportMessage(Tdm* dm, const TSendLogRequest& request);

// "mailto:" + address with the subject and a body that names the message file.
QString SupportMailtoUrl(const QString& supportAddress, const QString& subject, const QString& messageFile);

}  // namespace zeruzi
