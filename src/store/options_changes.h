// options_changes.h
//
// Cancel on an options dialog leaves the project as it was. Several things
// such a dialog does take effect at once while it is open: filling in
// defaults for options never set, the popup kind clicked, a picture chosen,
// a help window added, deleted or edited when another window is picked. The
// project's option store is kept as it was when the dialog opened, and every
// row the dialog writes goes into one database transaction; OK keeps both,
// Cancel (or closing the dialog) puts the store back and rolls the rows back.
#pragma once

#include <QStringList>

namespace zeruzi {

class Tdm;

class TOptionsDialogChanges {
 public:
  explicit TOptionsDialogChanges(Tdm& module);
  ~TOptionsDialogChanges();
  TOptionsDialogChanges(const TOptionsDialogChanges&) = delete;
  TOptionsDialogChanges& operator=(const TOptionsDialogChanges&) = delete;

  // The dialog closed with OK: its changes stay.
  void Keep();

 private:
  void Undo();

  Tdm& dm;
  QStringList FProperties;
  bool FPropertiesModified = false;
  bool FInTransaction = false;
  bool FDone = false;
};

}  // namespace zeruzi
