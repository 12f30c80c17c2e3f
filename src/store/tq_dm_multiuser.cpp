// tq_dm_multiuser.cpp
//
// Several authors on one project in a shared folder: each program signs on in
// one of ten slots of the project's settings file, and a program that loads a
// topic claims it in the project's lock file, one line "id=holder:login" per
// claim; the lock file is UTF-8 text (one older programs wrote in the 8-bit
// code page still reads). The holder is the program's token (login, host and process, see
// app/user_identity.h), so one person in two windows is two holders. Every
// read-change-write of either file runs under the file's side lock
// (TSharedFileChange), so two programs claiming at the same moment never both
// get a page and never drop each other's entries; the files are written
// through a temporary file renamed over the original, so another program
// never reads half a file. A claim or slot left by a program that died on
// this host is taken over. Popups are never locked.
#include "store/tq_dm.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "app/user_identity.h"
#include "platform/sys/profile.h"
#include "store/project_file_rules.h"
#include "store/shared_file_change.h"

namespace zeruzi {

namespace {

const QString kMultiUsers = QStringLiteral("Multi-Users");

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString SlotKey(int slot) { return QStringLiteral("User%1").arg(slot, 2, 10, QChar(u'0')); }

// The value of the entry "key=value" in the list, and its line; -1 when none.
int FindLockEntry(const QStringList& lines, const QString& key, QString* value) {
  for (int i = 0; i < lines.size(); ++i) {
    const qsizetype eq = lines[i].indexOf(u'=');
    if (eq > 0 && lines[i].left(eq) == key) {
      *value = lines[i].mid(eq + 1);
      return i;
    }
  }
  return -1;
}

}  // namespace

QString Tdm::EffectiveUserName() const { return UserName.isEmpty() ? S_USER_NAME : UserName; }

QString Tdm::EffectiveLoginName() const { return LoginName.isEmpty() ? WS_LOGIN_NAME : LoginName; }

QString Tdm::ProjectSettingsFile() const {
  if (FProjectFile.isEmpty() || mw.fldProject.isEmpty()) return {};
  return QFileInfo(FProjectFile).absolutePath() + u'/' + mw.fldProject + QStringLiteral(".HelpSettings");
}

bool Tdm::MultiUserLogon() {
  try {
    if (!timMultiUser.isActive()) timMultiUser.start();
    const QString file = ProjectSettingsFile();
    if (file.isEmpty()) return false;
    const QString user = EffectiveUserName();
    TSharedFileChange change(file, MultiUserWaitMs);
    if (!change.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserLogon: ") + change.Error());
      return false;
    }
    TIniFileText ini(file);
    bool registered = false;
    int count = 0;
    for (int slot = 1; slot <= 10; ++slot) {
      QString value = ini.ReadString(kMultiUsers, SlotKey(slot), QString());
      if (!value.isEmpty() && value != user && IsStaleHolder(value)) {
        // A program that ended on this host without signing off.
        MainLog().LogMessage(QStringLiteral("Sign-on slot of an ended program freed: ") + value);
        ini.WriteString(kMultiUsers, SlotKey(slot), QString());
        value.clear();
      }
      if (value.isEmpty()) {
        if (!registered) {
          ini.WriteString(kMultiUsers, SlotKey(slot), user);
          registered = true;
          ++count;
        }
      } else if (value == user) {
        registered = true;
        ++count;
      } else {
        ++count;
      }
    }
    mw.SharedUsers = count;
    mw.SharedHint = count == 1 ? GetUIText(QStringLiteral("IDS_STATUS_SHARED_SOLO"))
                               : LoadStrWV(QStringLiteral("IDS_STATUS_SHARED_BY"), QString::number(count - 1));
    if (Hooks.ShowSharedStatus) Hooks.ShowSharedStatus(count, mw.SharedHint);
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserLogon exception: ") + What(e));
    return false;
  }
}

void Tdm::MultiUserLogout() { SignOffIn(ProjectSettingsFile()); }

void Tdm::SignOffIn(const QString& file) {
  try {
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    const QString user = EffectiveUserName();
    TSharedFileChange change(file, MultiUserWaitMs);
    if (!change.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserLogout: ") + change.Error());
      return;
    }
    TIniFileText ini(file);
    for (int slot = 1; slot <= 10; ++slot) {
      if (ini.ReadString(kMultiUsers, SlotKey(slot), QString()) == user) {
        ini.WriteString(kMultiUsers, SlotKey(slot), QString());
      }
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserLogout exception: ") + What(e));
  }
}

void Tdm::MultiUserFollowProjectName(const QString& oldName) {
  try {
    const QString folder = QFileInfo(FProjectFile).absolutePath() + u'/';
    const QString newName = mw.fldProject;
    if (FProjectFile.isEmpty() || oldName.isEmpty() || newName.isEmpty() || oldName == newName) return;
    // The settings file moves whole under its side lock, so a sign-on another
    // program makes meanwhile is not lost; when a file of the new name is
    // there already it is kept, and this program signs off the old one.
    const QString oldSettings = folder + oldName + QStringLiteral(".HelpSettings");
    const QString newSettings = ProjectSettingsFile();
    if (QFileInfo::exists(newSettings)) {
      MainLog().LogMessage(QStringLiteral("Rename: settings file already exists, kept: ") + newSettings);
      SignOffIn(oldSettings);
    } else if (QFileInfo::exists(oldSettings)) {
      TSharedFileChange change(oldSettings, MultiUserWaitMs);
      const bool renamed = change.Held() && QFile::rename(oldSettings, newSettings);
      MainLog().LogMessage(QStringLiteral("Rename: settings file ") + oldSettings +
                           (renamed ? QStringLiteral(" renamed") : QStringLiteral(" not renamed")));
      if (!renamed) SignOffIn(oldSettings);
    }
    MultiUserLogon();

    // Every claim goes with the name, this program's and the others': a claim
    // left under the old name would let the next program edit a page another
    // author has open.
    const QString oldLocks = folder + oldName + QStringLiteral(".TopicLocks");
    const QString newLocks = folder + newName + QStringLiteral(".TopicLocks");
    TopicLockFile = newLocks;
    PopupLockFile = folder + newName + QStringLiteral(".PopupLocks");
    if (!QFileInfo::exists(oldLocks)) return;
    TSharedFileChange oldChange(oldLocks, MultiUserWaitMs);
    TSharedFileChange newChange(newLocks, MultiUserWaitMs);
    if (!oldChange.Held() || !newChange.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserFollowProjectName: ") + oldChange.Error() + u' ' + newChange.Error());
      return;
    }
    TopicLockFile = oldLocks;
    LoadTopicLockFile();
    const QStringList carried = SL_TOPIC_LOCKS;
    TopicLockFile = newLocks;
    LoadTopicLockFile();
    for (const QString& line : carried) {
      const qsizetype eq = line.indexOf(u'=');
      QString held;
      if (eq > 0 && FindLockEntry(SL_TOPIC_LOCKS, line.left(eq), &held) >= 0 && !held.isEmpty()) {
        MainLog().LogMessage(QStringLiteral("Rename: page %1 is claimed under both names, the new name's claim kept: %2")
                                 .arg(line.left(eq), held));
        continue;
      }
      SL_TOPIC_LOCKS << line;
    }
    if (!SaveTopicLockFile()) return;
    MainLog().LogMessage(QStringLiteral("Rename: page claims carried to ") + newLocks + u' ' +
                         (QFile::remove(oldLocks) ? QStringLiteral("and the old file removed")
                                                  : QStringLiteral("but the old file could not be removed")));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserFollowProjectName exception: ") + What(e));
  }
}

void Tdm::LoadTopicLockFile() {
  try {
    SL_TOPIC_LOCKS.clear();
    QFile file(TopicLockFile);
    if (TopicLockFile.isEmpty() || !file.exists()) return;
    if (!file.open(QIODevice::ReadOnly)) {
      MainLog().LogError(QStringLiteral("LoadTopicLockFile exception: cannot read ") + TopicLockFile);
      return;
    }
    QString text = SharedFileText(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (const QString& line : text.split(u'\n')) {
      if (!line.trimmed().isEmpty()) SL_TOPIC_LOCKS << line;
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("LoadTopicLockFile exception: ") + What(e));
  }
}

bool Tdm::SaveTopicLockFile() {
  try {
    if (TopicLockFile.isEmpty()) return false;
    QByteArray bytes;
    // UTF-8, so every holder token reads back as written (see SharedFileText).
    for (const QString& line : SL_TOPIC_LOCKS) bytes += line.toUtf8() + "\r\n";
    bytes += "\r\n";
    QSaveFile file(TopicLockFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      MainLog().LogError(QStringLiteral("SaveTopicLockFile exception: cannot write ") + TopicLockFile);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveTopicLockFile exception: ") + What(e));
    return false;
  }
}

bool Tdm::MultiUserCanWeEditThisPage(bool isTopic) {
  return MultiUserCanWeEditThisPage(isTopic, I_V5_CURRENTLY_LOADED_TOPIC_ID);
}

bool Tdm::MultiUserCanWeEditThisPage(bool isTopic, int pageId) {
  try {
    mw.EditConflictText.clear();
    if (Hooks.ShowEditConflict) Hooks.ShowEditConflict(QString());
    if (!isTopic || TopicLockFile.isEmpty()) return true;
    auto showConflict = [this](const QString& text) {
      mw.EditConflictText = text;
      if (Hooks.ShowEditConflict) Hooks.ShowEditConflict(text);
    };
    TSharedFileChange change(TopicLockFile, MultiUserWaitMs);
    if (!change.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserCanWeEditThisPage: ") + change.Error());
      showConflict(GetUIText(change.ReadOnly() ? QStringLiteral("IDS_MULTI_USER_LOCKS_READ_ONLY")
                                               : QStringLiteral("IDS_MULTI_USER_LOCKS_BUSY")));
      return false;
    }
    LoadTopicLockFile();
    const QString user = EffectiveUserName();
    const QString entry = QString::number(pageId) + u'=' + user + u':' + EffectiveLoginName();
    QString value;
    const int line = FindLockEntry(SL_TOPIC_LOCKS, QString::number(pageId), &value);
    if (line >= 0 && !value.isEmpty()) {
      const qsizetype colon = value.indexOf(u':');
      const QString holder = colon < 0 ? QString() : value.left(colon);
      const QString login = colon < 0 ? QString() : value.mid(colon + 1);
      if (holder == user) return true;
      if (!IsStaleHolder(holder)) {
        showConflict(GetUIText(QStringLiteral("IDS_MULTI_USER_TOPIC_LOCKED")) + u' ' + DescribeHolder(holder, login));
        return false;
      }
      MainLog().LogMessage(QStringLiteral("Page %1: claim of an ended program taken over: %2")
                               .arg(QString::number(pageId), holder));
      SL_TOPIC_LOCKS[line] = entry;
    } else {
      SL_TOPIC_LOCKS << entry;
    }
    // A claim that was not written is no claim: the page stays read-only,
    // and the author is told why when the folder takes no writes.
    if (SaveTopicLockFile()) return true;
    if (!CanCreateFilesIn(QFileInfo(TopicLockFile).absolutePath()))
      showConflict(GetUIText(QStringLiteral("IDS_MULTI_USER_LOCKS_READ_ONLY")));
    return false;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserCanWeEditThisPage exception: ") + What(e));
    return false;
  }
}

QList<int> Tdm::MultiUserClaimPages(const QList<int>& pageIds) {
  QList<int> held;
  try {
    if (TopicLockFile.isEmpty() || pageIds.isEmpty()) return pageIds;
    TSharedFileChange change(TopicLockFile, MultiUserWaitMs);
    if (!change.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserClaimPages: ") + change.Error());
      return held;
    }
    LoadTopicLockFile();
    const QString user = EffectiveUserName();
    const QStringList before = SL_TOPIC_LOCKS;
    QList<int> added;
    for (const int pageId : pageIds) {
      const QString entry = QString::number(pageId) + u'=' + user + u':' + EffectiveLoginName();
      QString value;
      const int line = FindLockEntry(SL_TOPIC_LOCKS, QString::number(pageId), &value);
      if (line >= 0 && !value.isEmpty()) {
        const qsizetype colon = value.indexOf(u':');
        const QString holder = colon < 0 ? QString() : value.left(colon);
        if (holder == user) {
          held << pageId;
          continue;
        }
        if (!IsStaleHolder(holder)) continue;
        MainLog().LogMessage(QStringLiteral("Page %1: claim of an ended program taken over: %2")
                                 .arg(QString::number(pageId), holder));
        SL_TOPIC_LOCKS[line] = entry;
      } else {
        SL_TOPIC_LOCKS << entry;
      }
      added << pageId;
    }
    // Claims that were not written are no claims.
    if (added.isEmpty() || SaveTopicLockFile()) held << added;
    else SL_TOPIC_LOCKS = before;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserClaimPages exception: ") + What(e));
  }
  return held;
}

void Tdm::MultiUserClearModifyRequest(bool isTopic) {
  MultiUserClearModifyRequest(isTopic, I_V5_CURRENTLY_LOADED_TOPIC_ID);
}

void Tdm::MultiUserClearModifyRequest(bool isTopic, int pageId) {
  mw.EditConflictText.clear();
  if (Hooks.ShowEditConflict) Hooks.ShowEditConflict(QString());
  if (isTopic) MultiUserClearModifyRequests({pageId});
}

void Tdm::MultiUserClearModifyRequests(const QList<int>& pageIds) {
  try {
    if (TopicLockFile.isEmpty() || pageIds.isEmpty()) return;
    if (pageIds.contains(ShownTopicClaim)) ShownTopicClaim = -1;
    TSharedFileChange change(TopicLockFile, MultiUserWaitMs);
    if (!change.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserClearModifyRequest: ") + change.Error());
      return;
    }
    LoadTopicLockFile();
    // Every claim of this program on the pages goes: a file written by hand or
    // by another program may hold two, and one left over keeps the page locked.
    QSet<QString> keys;
    for (const int id : pageIds) keys.insert(QString::number(id));
    const QString user = EffectiveUserName();
    const qsizetype removed = SL_TOPIC_LOCKS.removeIf([&keys, &user](const QString& line) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq <= 0 || !keys.contains(line.left(eq))) return false;
      const qsizetype colon = line.indexOf(u':', eq + 1);
      return colon >= 0 && line.mid(eq + 1, colon - eq - 1) == user;
    });
    if (removed > 0) SaveTopicLockFile();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserClearModifyRequest exception: ") + What(e));
  }
}

void Tdm::MultiUserClearAllModifyRequestsOnClosingProject() {
  try {
    ShownTopicClaim = -1;
    mw.EditConflictText.clear();
    if (Hooks.ShowEditConflict) Hooks.ShowEditConflict(QString());
    if (TopicLockFile.isEmpty()) return;
    TSharedFileChange change(TopicLockFile, MultiUserWaitMs);
    if (!change.Held()) {
      MainLog().LogError(QStringLiteral("MultiUserClearAllModifyRequestsOnClosingProject: ") + change.Error());
      return;
    }
    LoadTopicLockFile();
    const QString user = EffectiveUserName();
    bool changed = false;
    for (QString& line : SL_TOPIC_LOCKS) {
      const qsizetype eq = line.indexOf(u'=');
      if (eq < 0) continue;
      const qsizetype colon = line.indexOf(u':', eq + 1);
      if (colon < 0) continue;
      if (line.mid(eq + 1, colon - eq - 1) == user) {
        line.clear();
        changed = true;
      }
    }
    if (changed) SaveTopicLockFile();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("MultiUserClearAllModifyRequestsOnClosingProject exception: ") + What(e));
  }
}

}  // namespace zeruzi
