// shared_file_change.h
//
// One read-change-write of a small file that several programs share (the
// page lock file, the sign-on list in the project's settings file), made
// atomic across processes: an advisory lock (flock) on the side file
// "<file>.lck" beside it is held only for the change, and the wait for it is
// bounded. The writer still goes through a temporary file and a rename so that
// a reader that takes no lock never sees half a file. The lock dies with its
// process, so a program that stops in the middle of a change blocks nobody.
// The side file is never deleted: deleting it would let two programs hold
// locks on two different files of one name.
#pragma once

#include <QString>

namespace zeruzi {

class TSharedFileChange {
 public:
  // Waits at most waitMs for the other programs' changes of file to finish.
  TSharedFileChange(const QString& file, int waitMs);
  ~TSharedFileChange();
  TSharedFileChange(const TSharedFileChange&) = delete;
  TSharedFileChange& operator=(const TSharedFileChange&) = delete;

  bool Held() const { return FFd >= 0; }
  // Why the lock is not held: a sentence naming the file and the wait.
  QString Error() const { return FError; }
  // The lock is not held because nothing may be written in the file's folder
  // (a read-only folder or file system), rather than because another program
  // is changing the file.
  bool ReadOnly() const { return FReadOnly; }

  static QString LockPathFor(const QString& file) { return file + QStringLiteral(".lck"); }

 private:
  int FFd = -1;
  QString FError;
  bool FReadOnly = false;
};

// The text of a shared file as read: UTF-8 when the bytes are valid UTF-8 (as
// this program writes them), else the 8-bit code page of files older programs
// wrote. A holder token whose login the code page cannot hold ("Łukasz") must
// read back as written, or the program would not know its own claim.
QString SharedFileText(const QByteArray& bytes);

}  // namespace zeruzi
