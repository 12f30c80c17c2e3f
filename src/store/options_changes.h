// options_changes.h
//
// Cancel on an options dialog leaves the project as it was. Several things
// such a dialog does take effect at once while it is open: filling in
// defaults for options never set, the popup kind clicked, a picture chosen,
// a help window added, deleted or edited when another window is picked. The
// project's option store and its help-window rows are kept as they were when
// the dialog opened; OK keeps what the dialog did, Cancel (or closing the
// dialog) puts both back. No transaction is held while the dialog is open, so
// other users of a shared project can go on saving meanwhile.
#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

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
  struct TRows {
    QStringList columns;
    QList<QVariantList> values;
    bool operator==(const TRows&) const = default;
  };
  TRows ReadWindows() const;
  void Undo();

  Tdm& dm;
  QStringList FProperties;
  bool FPropertiesModified = false;
  TRows FWindows;
  bool FWindowsRead = false;
  bool FDone = false;
};

}  // namespace zeruzi
