// office_links.cpp
//
// Word writes many bookmarks no link uses (the caret's last place, every
// contents entry's heading); the pages keep only the anchors their links
// reach. A link whose part cannot be found is left as plain text and logged:
// the old address led nowhere the help can reach.
#include "import/office/office_links.h"

#include "app/contextstrings.h"
#include "import/office/topic_markers.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "platform/richview/rvstyle.h"
#include "platform/richview/rvtable.h"
#include "platform/sys/platform_log.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace zeruzi {

namespace {

// A link is an item with a target in its Tag that is either a hot picture or text in a style
// marked as a jump. Items with a negative style number are not text and have no entry in
// TextStyles.
bool IsLink(const rv::TCustomRVData& data, int i) {
  const rv::TCustomRVItemInfo* item = data.GetItem(i);
  if (item->Tag.isEmpty()) return false;
  if (item->Kind() == rv::TRVItemKind::HotPicture) return true;
  const int style = data.GetItemStyle(i);
  return style >= 0 && data.GetRVStyle() && data.GetRVStyle()->TextStyles.value(style).Jump;
}

// Visits every item, in cells too, with the top-level item holding it.
void Walk(rv::TCustomRVData& data, int top, int depth,
          const std::function<void(rv::TCustomRVData&, int item, int top)>& visit) {
  for (int i = 0; i < data.ItemCount(); ++i) {
    // A negative top means the top level, where each item is its own holder. Below that the number
    // is handed down, so everything in a table at item 12, nested tables included, is reported
    // with 12.
    const int holder = top < 0 ? i : top;
    visit(data, i, holder);
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    // The depth limit keeps the recursion bounded; tables nested deeper than this are visited as
    // items, but not their cells.
    if (item->Kind() != rv::TRVItemKind::Table || depth >= 32) continue;
    auto* table = static_cast<rv::TRVTableItemInfo*>(item);
    for (int r = 0; r < table->RowCount(); ++r)
      for (int c = 0; c < table->ColCount(); ++c)
        if (rv::TRVTableCellData* cell = table->Cells(r, c)) Walk(*cell, holder, depth + 1, visit);
  }
}

// Joins the text items from first up to the next paragraph start and skips other items such as
// pictures. White space is simplified because the heading it is compared with is simplified too.
QString ParagraphText(const rv::TCustomRVData& data, int first) {
  QString text;
  for (int i = first; i < data.ItemCount() && (i == first || !data.IsParaStart(i)); ++i)
    if (data.GetItem(i)->IsText()) text += data.GetItemText(i);
  return text.simplified();
}

}  // namespace

// Three steps: collect the fragments that links ask for and the named places, find a page and
// perhaps a bookmark for each fragment, then remove the checkpoints no link needs. Resolve
// afterwards only looks up the result.
TOfficeLinks::TOfficeLinks(rv::TCustomRVData& document, const QList<int>& pageStarts, const QString& sourceFile)
    : starts_(pageStarts), source_(sourceFile) {
  // As a set it has each fragment once, so many links to one missing part give a single warning.
  QSet<QString> wanted;
  struct TMark {
    rv::TCustomRVData* data;
    int item, top;
  };
  QHash<QString, TMark> marks;
  QHash<QString, QString> markOfLower;
  Walk(document, -1, 0, [&](rv::TCustomRVData& data, int i, int top) {
    QString fragment;
    if (IsLink(data, i) && InsideFragment(data.GetItem(i)->Tag, fragment)) wanted.insert(fragment);
    if (const auto& cp = data.GetItem(i)->Checkpoint; cp && !cp->Name.trimmed().isEmpty()) {
      const QString name = cp->Name.trimmed();
      // Of several places with the same name, the first in document order is used.
      if (!marks.contains(name)) marks.insert(name, {&data, i, top});
      if (!markOfLower.contains(name.toLower())) markOfLower.insert(name.toLower(), name);
    }
  });

  // Nothing but markers and empty lines before the item: it starts its page.
  auto startsPage = [&](const TMark& m, int page) {
    // A place in a table cell is never taken as the start of a page, so it keeps its bookmark.
    if (m.data != &document) return false;
    for (int i = starts_.value(page); i < m.item; ++i)
      if (!TopicMarkerAt(document, i) && !(document.GetItem(i)->IsText() && document.GetItemText(i).trimmed().isEmpty()))
        return false;
    return true;
  };
  QSet<const rv::TCustomRVItemInfo*> kept;
  // Starts with the names of all marks in the document, so a name made up below cannot meet an
  // existing one on any page.
  QSet<QString> usedNames(marks.keyBegin(), marks.keyEnd());
  for (const QString& fragment : wanted) {
    TPlace place;
    // "#" and "#_top" mean the top of the document, which is the first page without a bookmark.
    if (fragment.isEmpty() || fragment.compare(u"_top", Qt::CaseInsensitive) == 0) {
      place.page = starts_.isEmpty() ? -1 : 0;
    } else if (fragment.endsWith(QLatin1String("|outline"), Qt::CaseInsensitive)) {
      // A heading by its text; the text may follow the heading's number.
      const QString heading = fragment.left(fragment.size() - 8).simplified();
      static const QRegularExpression numbering(QStringLiteral("^[0-9.]+\\s*"));
      QString bare = heading;
      bare.remove(numbering);
      for (int i = 0; i < document.ItemCount() && place.page < 0; ++i) {
        if (!document.IsParaStart(i)) continue;
        const QString text = ParagraphText(document, i);
        if (text.isEmpty() || (text != heading && text != bare)) continue;
        place.page = PageOfItem(i);
        // The search ends at the first matching paragraph. If it stands before the first page, the
        // page stays -1 and the link counts as not found; if it starts its page, no bookmark is
        // needed.
        if (place.page < 0 || startsPage({&document, i, i}, place.page)) break;
        rv::TCustomRVItemInfo* item = document.GetItem(i);
        // A heading that already has a named checkpoint keeps it, so links by name and links by
        // heading share one anchor.
        if (!item->Checkpoint || item->Checkpoint->Name.trimmed().isEmpty()) {
          QString name = ParseContextString(bare);
          if (name.isEmpty()) name = QStringLiteral("section");
          QString candidate = name;
          // With "setup" taken the next tries are "setup1", "setup2" and so on.
          for (int n = 1; usedNames.contains(candidate); ++n) candidate = name + QString::number(n);
          usedNames.insert(candidate);
          item->Checkpoint = rv::TRVCPInfo{candidate, QString(), true};
        }
        place.bookmark = item->Checkpoint->Name.trimmed();
        kept.insert(item);
      }
    } else {
      // The exact name comes first, then one that differs only in case.
      const QString name = marks.contains(fragment) ? fragment : markOfLower.value(fragment.toLower());
      if (!name.isEmpty()) {
        const TMark& m = marks[name];
        // The top-level item decides the page, because a mark in a cell has an item number that
        // counts within its cell.
        place.page = PageOfItem(m.top);
        if (place.page >= 0 && !startsPage(m, place.page)) {
          place.bookmark = name;
          kept.insert(m.data->GetItem(m.item));
        }
      }
    }
    if (place.page >= 0) places_.insert(fragment, place);
    else PlatformLogWarning(QStringLiteral("Office import: no part of the document is named \"%1\"; its link is left as text.").arg(fragment));
  }
  // TurnImportedAnchors makes an anchor of each named checkpoint still in a page, so those no link
  // reaches are removed here.
  Walk(document, -1, 0, [&](rv::TCustomRVData& data, int i, int) {
    rv::TCustomRVItemInfo* item = data.GetItem(i);
    if (item->Checkpoint && !kept.contains(item)) item->Checkpoint.reset();
  });
  document.TrailingCheckpoint.reset();
}

// Finds the last start that is not after topItem, which needs starts_ in ascending order. With
// starts 2, 9 and 20, item 9 and item 15 are on page 1, and item 1 is on none.
int TOfficeLinks::PageOfItem(int topItem) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), topItem);
  return after == starts_.begin() ? -1 : int(after - starts_.begin()) - 1;
}

// The constructor and Resolve both read addresses through this, so the fragments stored as keys
// and those looked up are decoded alike: "#My%20Part" gives "My Part".
bool TOfficeLinks::InsideFragment(const QString& address, QString& fragment) const {
  const QString target = address.trimmed();
  if (target.startsWith(u'#')) {
    fragment = QUrl::fromPercentEncoding(target.mid(1).toUtf8());
    return true;
  }
  const QUrl url(target);
  if (!url.isLocalFile() || source_.isEmpty()) return false;
  // The document itself, or the RTF the converter made of it.
  const QFileInfo file(url.toLocalFile()), source(source_);
  // The file name alone is enough, whatever the folder: for a source Guide.docx, both Guide.docx
  // and Guide.rtf are the document itself.
  const bool self = file.absoluteFilePath() == source.absoluteFilePath() ||
                    file.fileName().compare(source.fileName(), Qt::CaseInsensitive) == 0 ||
                    file.fileName().compare(source.completeBaseName() + QStringLiteral(".rtf"), Qt::CaseInsensitive) == 0;
  if (!self) return false;
  fragment = url.fragment(QUrl::FullyDecoded);
  return true;
}

TOfficeLinkTarget TOfficeLinks::Resolve(const QString& address) const {
  TOfficeLinkTarget target;
  QString fragment;
  if (InsideFragment(address, fragment)) {
    const auto place = places_.constFind(fragment);
    if (place == places_.constEnd()) return target;
    target.kind = TOfficeLinkTarget::Page;
    target.page = place->page;
    target.bookmark = place->bookmark;
    return target;
  }
  target.kind = TOfficeLinkTarget::Outside;
  target.address = address.trimmed();
  const QUrl url(target.address);
  if (url.isLocalFile() && !source_.isEmpty()) {
    const QDir folder = QFileInfo(source_).absoluteDir();
    const QString local = QDir::cleanPath(url.toLocalFile());
    const QString relative = folder.relativeFilePath(local);
    // relativeFilePath returns an absolute path when the file is on another drive; the address
    // then stays as it was. Otherwise a file pics/a.pdf below the source's folder becomes
    // "pics/a.pdf".
    if (!QDir::isAbsolutePath(relative)) {
      target.address = relative;
      // The local path does not include the fragment, so it is put back, still encoded as an
      // address needs it.
      if (url.hasFragment()) target.address += u'#' + url.fragment(QUrl::FullyEncoded);
    }
  }
  return target;
}

}  // namespace zeruzi
