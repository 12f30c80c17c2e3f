// user_identity.cpp
#include "app/user_identity.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "app/globals.h"
#include "platform/sys/sysinfo.h"

namespace zeruzi {

namespace {

// Builds, splits and judges holder tokens of the form "login@host#pid". TokenPart removes the
// separators from login and host, so a token made here splits again at its only "@" and "#".
// InitializeUserIdentity stores this process's token in the globals, while IsStaleHolder and
// DescribeHolder work on what ParseHolderToken returns.
QString TokenPart(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'=' || c == u':' || c == u'@' || c == u'#' || c.isSpace() || c.category() == QChar::Other_Control) continue;
    out.append(c);
  }
  return out;
}

bool ProcessIsRunning(qint64 pid) {
  // For kill, zero and negative numbers address process groups, not one process.
  if (pid <= 0) return false;
  // Signal 0 delivers nothing; it only tests whether the process exists and may be signalled.
  if (::kill(pid_t(pid), 0) == 0) return true;
  return errno == EPERM;  // running, under another user
}

}  // namespace

QString MakeHolderToken(const QString& login, const QString& host, qint64 pid) {
  return TokenPart(login) + u'@' + TokenPart(host) + u'#' + QString::number(pid);
}

THolderToken ParseHolderToken(const QString& holder) {
  THolderToken token;
  const qsizetype at = holder.lastIndexOf(u'@');
  const qsizetype hash = holder.lastIndexOf(u'#');
  if (at < 0 || hash < at) {
    token.login = holder;
    return token;
  }
  bool ok = false;
  const qint64 pid = holder.mid(hash + 1).toLongLong(&ok);
  token.login = holder.left(at);
  // In "me@box#42" at is 2 and hash is 6, so the 3 characters from position 3 give "box".
  token.host = holder.mid(at + 1, hash - at - 1);
  // An unreadable number becomes 0, which IsStaleHolder never reports as stale.
  token.pid = ok ? pid : 0;
  return token;
}

QString LocalHostToken() {
  static const QString host = [] {
    const QString name = TokenPart(QSysInfo::machineHostName());
    // An empty host would make the token parse as having none.
    return name.isEmpty() ? QStringLiteral("localhost") : name;
  }();
  return host;
}

void InitializeUserIdentity() {
  QString login = GetLoginName();
  if (login.isEmpty()) login = qEnvironmentVariable("USER");
  if (login.isEmpty()) login = QStringLiteral("uid") + QString::number(::getuid());
  WS_LOGIN_NAME = TokenPart(login);
  S_USER_NAME = MakeHolderToken(WS_LOGIN_NAME, LocalHostToken(), QCoreApplication::applicationPid());
}

bool IsStaleHolder(const QString& holder) {
  const THolderToken token = ParseHolderToken(holder);
  if (token.host.isEmpty() || token.pid <= 0 || token.host != LocalHostToken()) return false;
  return !ProcessIsRunning(token.pid);
}

QString DescribeHolder(const QString& holder, const QString& loginField) {
  const THolderToken token = ParseHolderToken(holder);
  const QString login = loginField.isEmpty() && !token.host.isEmpty() ? token.login : loginField;
  if (token.host.isEmpty()) return login;
  // Both values go in with one call, so a "%2" inside the login is not replaced.
  return QStringLiteral("%1 (%2)").arg(login, token.host);
}

}  // namespace zeruzi
