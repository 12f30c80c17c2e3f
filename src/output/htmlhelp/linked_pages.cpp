// linked_pages.cpp
//
// Which file a link to a page opens in this output. A page the output writes
// is its own file, and a page that stands for an outside file is that file. A
// heading without a page of its own has no file: a link to it opens the first
// page below it that the output writes, the page a reader meets on opening the
// heading in the contents. A link the output has no page for (no page by that
// name, a page left out of this output, a heading with nothing written below
// it) keeps its address and is named in the end message of the compile, so the
// author learns of it before a reader does. The addresses themselves are made
// in page_pass.cpp.
#include "output/htmlhelp/htmlhelp_compiler.h"

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "store/property_indexes.h"

namespace zeruzi {

QString THtmlHelpCompiler::LinkedPageFile(const QString& contextString, bool* otherPage) {
  if (otherPage) *otherPage = false;
  const THtmlHelpPage* page = PageByContextString(contextString);
  if (!page) {
    // The database compares context strings without regard to case, and so
    // does the compiled file's lookup of page names.
    for (const THtmlHelpPage& candidate : FTree.nodes) {
      if (candidate.contextString.compare(contextString, Qt::CaseInsensitive) == 0) {
        page = &candidate;
        break;
      }
    }
  }
  const QString asWritten = contextString + FExtension;
  if (!page) {
    NoteLinkLeadingNowhere(contextString, QStringLiteral("IDS_LINK_TARGET_NO_PAGE"),
                           QStringLiteral("no page has this context string"));
    return asWritten;
  }
  TPropertyStore store;
  store.LoadFromStoredBytes(page->properties);
  const QString own = CompiledTarget(*page);
  if (!own.isEmpty()) {
    // The whole outside name: it may end in "#" and an anchor of its own.
    if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes")) return store.Item(PageProp::ExternalFile).trimmed();
    return page->contextString + FExtension;
  }
  const bool heading = page->pageType != QLatin1String("T") && store.Item(PageProp::EditableHeading) != QLatin1String("Yes");
  if (!heading || page->revised || IsOutputExcluded(*page)) {
    NoteLinkLeadingNowhere(page->title, QStringLiteral("IDS_LINK_TARGET_LEFT_OUT"),
                           QStringLiteral("the page is left out of this output"));
    return asWritten;
  }
  // The nodes are in contents order, so the pages below a heading follow it
  // until the next node at its level or above.
  const int node = int(page - FTree.nodes.data());
  for (int n = node + 1; n < int(FTree.nodes.size()) && FTree.nodes[size_t(n)].level > page->level; ++n) {
    const QString below = CompiledTarget(FTree.nodes[size_t(n)]);
    if (below.isEmpty()) continue;
    if (otherPage) *otherPage = true;
    TPropertyStore belowStore;
    belowStore.LoadFromStoredBytes(FTree.nodes[size_t(n)].properties);
    if (belowStore.Item(PageProp::IsExternalFile) == QLatin1String("Yes"))
      return belowStore.Item(PageProp::ExternalFile).trimmed();
    return below;
  }
  NoteLinkLeadingNowhere(page->title, QStringLiteral("IDS_LINK_TARGET_EMPTY_HEADING"),
                         QStringLiteral("a heading without a page of its own, and no page below it"));
  return asWritten;
}

void THtmlHelpCompiler::NoteLinkLeadingNowhere(const QString& target, const QString& reasonKey,
                                               const QString& reasonEnglish) {
  const QString from = FCurrentPage ? FCurrentPage->title : QString();
  const QString line = QStringLiteral("%1 \u2192 %2 (%3)").arg(from, target, GetUITextOrDefault(reasonKey, reasonEnglish));
  if (FLinksLeadingNowhereSeen.contains(line)) return;
  FLinksLeadingNowhereSeen.insert(line);
  FLinksLeadingNowhere << line;
  MainLog().LogWarning(QStringLiteral("A link leads nowhere: ") + line);
  if (Session) Session->LinksLeadingNowhere << line;
}

}  // namespace zeruzi
