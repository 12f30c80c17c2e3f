// child_pages.h
//
// "Apply all these Property settings to all Child pages": the General tab's
// settings of one page (ghost, lock, the eight output exclusions, the
// documentation and AutoLink items) copied to the pages below it, in one
// transaction.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <stdexcept>

namespace zdb {
class TADOConnection;
}

namespace zeruzi {

struct TChildPageSettings {
  bool Ghost = false;
  bool Locked = false;
  // ExcludeHtmlHelp, ExcludeWinHelp, ExcludeWebsiteHelp, ExcludePrintable,
  // ExcludeRTF, ExcludePDF, ExcludePocketPC, ExcludeWxWidgets.
  std::array<bool, 8> Exclusions{};
  QString DocNoNewPage, AutoLinkIgnore;  // items 31 and 32, "Y" or "N"
};

class TChildPagesFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the settings to every page of ids (their property stores and rows);
// the picture becomes 46 for a ghost, else 1 for a heading and 9 otherwise.
// Returns the pages written; ids without a row are passed over.
int ApplyToChildPages(zdb::TADOConnection& db, const QList<int>& ids, const TChildPageSettings& settings);

}  // namespace zeruzi
