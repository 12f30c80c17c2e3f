// user_identity.h
//
// Who this program is to the other programs sharing a project folder. The
// login name comes from the system once at start-up; the holder token that
// sign-on slots and page locks carry adds the host and the process, so one
// person running the program in two windows counts as two holders and never
// edits one page twice. A token names its process, so a claim left behind by a
// program that ended without closing its project can be recognised as stale
// on the host that wrote it.
#pragma once

#include <QString>

namespace zeruzi {

// Sets WS_LOGIN_NAME to the system login name and S_USER_NAME to this
// process's holder token "login@host#pid". Called once, before any project opens.
void InitializeUserIdentity();

// "login@host#pid" with every character that would break a lock entry or an
// ini line ('=', ':', '@', '#', controls, blanks) left out of each part.
QString MakeHolderToken(const QString& login, const QString& host, qint64 pid);

// The parts of a holder token; a name without "@" (as older programs and
// hand-made entries write it) is all login, with no host and pid 0.
struct THolderToken {
  QString login, host;
  qint64 pid = 0;
};
THolderToken ParseHolderToken(const QString& holder);

// This machine's host name as tokens carry it.
QString LocalHostToken();

// True only when the token was written on this host by a process that is no
// longer running. A holder from another host, or a name without a token, is
// never stale: nothing here can tell.
bool IsStaleHolder(const QString& holder);

// How messages name a holder: the login name and, when the token has one, the
// host ("alice (build-07)"). loginField is the login part of a lock entry,
// used when the token carries none.
QString DescribeHolder(const QString& holder, const QString& loginField);

}  // namespace zeruzi
