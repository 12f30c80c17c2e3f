// hhc_writer.cpp
//
// The contents file (.hhc): the site properties of the contents pane, then
// one entry per page of the contents tree that belongs to the output, nested
// in lists like the tree, with the lists balanced at the end.
#include <algorithm>

#include "app/charsets.h"
#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/sys/colors.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QFileInfo>

namespace zeruzi {

namespace {

QString HexStyle(quint32 value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

// Values go between double quotes of a param tag: a quote becomes two
// apostrophes, and markup characters are written as entities so a title can
// never close the tag or open another one.
QString SitemapValue(QString text) {
  text.replace(u'&', QStringLiteral("&amp;"));
  text.replace(u'<', QStringLiteral("&lt;"));
  text.replace(u'>', QStringLiteral("&gt;"));
  text.replace(u'"', QStringLiteral("''"));
  return text;
}

// A stored date and time ("…:… PM") in a page property is no address.
QString AddressValue(const QString& value) {
  const QString v = value.trimmed();
  if (v.contains(u':') && (v.contains(QLatin1String(" PM")) || v.contains(QLatin1String(" AM")))) return {};
  return v;
}

}  // namespace

bool THtmlHelpCompiler::SaveHtmlHelpContents(const QString& fileName) {
  MainLog().LogMessage(QStringLiteral("TfrmCompile.SaveHtmlHelpContents: ") + fileName);
  try {
    const auto prop = [&](int index) { return dm.GetProjectProperty(index); };
    const auto yes = [&](int index) { return prop(index) == QLatin1String("Y"); };
    MainLog().LogMessage(QStringLiteral("SaveHtmlHelpContents CharSet=") + QString::number(FCharsetNumber));
    QStringList lines;
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><html><head><meta name=\"GENERATOR\" "
                            "content=\"") + ProductName() + QStringLiteral("\"><!-- Sitemap 1.0 --></head><body>");
    lines << QStringLiteral("<OBJECT type=\"text/site properties\">");
    if (yes(ProjectProp::MergedHtmlHelp)) lines << QStringLiteral("  <param name=\"WindowName\" value=\"$global_Main\">");
    const auto colour = [&](int index) {
      bool ok = false;
      const int value = prop(index).toInt(&ok);
      return ColorToHtml(ok ? TColor(value) : TColor(16777215)).mid(1);
    };
    if (!prop(ProjectProp::ContentsBackColor).isEmpty())
      lines << QStringLiteral("  <param name=\"Background\" value=\"0x") + colour(ProjectProp::ContentsBackColor) + QStringLiteral("\">");
    if (!prop(ProjectProp::ContentsForeColor).isEmpty())
      lines << QStringLiteral("  <param name=\"Foreground\" value=\"0x") + colour(ProjectProp::ContentsForeColor) + QStringLiteral("\">");
    quint32 style = 0, extended = 0;
    // The Contents tab's boxes as the contents pane's window styles.
    using namespace ProjectProp;
    const std::pair<int, quint32> styleFlags[] = {
        {ContentsPlusMinus, 0x1},         {ContentsLines, 0x2},          {ContentsLinesFromRoot, 0x4},
        {ContentsShowSelectionAlways, 0x20}, {ContentsTrackSelection, 0x200}, {ContentsSingleExpand, 0x400},
        {ContentsFullRowSelect, 0x1000},  {ContentsDialogFrame, 0x400000}, {ContentsBorder, 0x800000}};
    for (const auto& [index, bit] : styleFlags) if (yes(index)) style += bit;
    const std::pair<int, quint32> extendedFlags[] = {
        {ContentsRaisedEdge, 0x100}, {ContentsRightToLeft, 0x2000}, {ContentsScrollBarLeft, 0x4000}};
    for (const auto& [index, bit] : extendedFlags) if (yes(index)) extended += bit;
    lines << QStringLiteral("  <param name=\"ExWindow Styles\" value=\"") + HexStyle(extended) + QStringLiteral("\">");
    lines << QStringLiteral("  <param name=\"Window Styles\" value=\"") + HexStyle(style) + QStringLiteral("\">");
    if (const QString font = FontParamValue(); !font.isEmpty()) {
      lines << QStringLiteral("  <param name=\"Font\" value=\"") + font + QStringLiteral("\">");
    }
    lines << QStringLiteral("</OBJECT>") << QStringLiteral("<UL>");

    const THtmlHelpTree& tree = FTree;
    const auto flagOf = [&](int node) { return IsOutputExcluded(tree.nodes[node]); };
    const auto isClear = [&](int node) { return node >= 0 && !tree.nodes[node].revised && !flagOf(node); };
    // However deep the page: a branch left out leaves out all of it.
    const auto ancestorExcluded = [&](int node) {
      for (int a = tree.nodes[node].parent; a >= 0; a = tree.nodes[a].parent) {
        if (flagOf(a)) return true;
      }
      return false;
    };
    const auto isIncluded = [&](int node) {
      return !tree.nodes[node].revised && !flagOf(node) && !ancestorExcluded(node);
    };
    // The last child of parent whose flags are clear; node itself when none is; -2 when parent has no children.
    const auto lastIncludedChild = [&](int parent, int node) {
      const std::vector<int>& children = tree.ChildrenOf(parent);
      if (children.empty()) return -2;
      for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (isClear(*it)) return *it;
      }
      return node;
    };
    const auto anyDescendantCounts = [&](int node) {
      std::vector<int> stack(tree.nodes[node].children.begin(), tree.nodes[node].children.end());
      while (!stack.empty()) {
        const int d = stack.back();
        stack.pop_back();
        if (!flagOf(d)) return true;
        stack.insert(stack.end(), tree.nodes[d].children.begin(), tree.nodes[d].children.end());
      }
      return false;
    };
    const QString extension = FExtension;
    const auto externalTarget = [&](const TPropertyStore& store) {
      const QString t = store.Item(PageProp::ExternalFile);
      const QString u = t.trimmed().toUpper();
      if (u.startsWith(QLatin1String("ITS:")) || u.contains(QLatin1String("HTTP:")) || u.contains(QLatin1String("WWW."))) {
        return t.trimmed();
      }
      if (QFileInfo::exists(JoinPath(FDestination, ForeignToNativePath(t.trimmed())))) return t.trimmed();
      QString name = t.trimmed();
      const qsizetype cut = std::max(name.lastIndexOf(u'\\'), std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u':')));
      return name.mid(cut + 1).trimmed();
    };

    MainLog().LogMessage(QStringLiteral("About to process each Contents item"));
    TPropertyStore pageStore;
    for (int n = 0; n < int(tree.nodes.size()); ++n) {
      const THtmlHelpPage& page = tree.nodes[n];
      MainLog().LogMessage(QStringLiteral("Processing node: ") + QString::number(n) + QStringLiteral(": ") + page.title);
      const bool included = isIncluded(n);
      if (!included) {
        // Only a heading that is in the contents opened a list to close: the
        // sole child of a heading left out closes nothing.
        const int parent = page.parent;
        if (parent >= 0 && tree.nodes[parent].children.size() == 1 && isIncluded(parent) && !flagOf(n)) {
          MainLog().LogMessage(QStringLiteral("The Heading is not excluded, so we add </UL>"));
          lines << QStringLiteral("</UL>");
        }
        continue;
      }
      pageStore.LoadFromStoredBytes(page.properties);
      const QString indent(2 * page.level + 2, u' ');
      const bool heading = page.pageType == QLatin1String("H");
      const bool topic = page.pageType == QLatin1String("T");
      const bool merge = page.pageType == QLatin1String("I");
      const bool ghost = topic && (page.imageIndex == 46 || page.imageIndex == 57);
      if ((heading || topic) && !ghost) {
        lines << indent + QStringLiteral("<LI><OBJECT type=\"text/sitemap\">");
        lines << indent + QStringLiteral(" <param name=\"Name\" value=\"") +
                     SitemapValue(SitemapName(TitleText(page.title, &page))) + QStringLiteral("\">");
        const bool external = pageStore.Item(PageProp::IsExternalFile) == QLatin1String("Yes");
        QString local;
        if (external) local = externalTarget(pageStore);
        else local = CompiledTarget(page);  // empty for a heading without a page of its own
        if (external || !local.isEmpty()) {
          lines << indent + QStringLiteral(" <param name=\"Local\" value=\"") + SitemapValue(local) + QStringLiteral("\">");
        }
        const QString url = AddressValue(pageStore.Item(PageProp::HtmlHelpAlternativeUrl));
        if (!url.isEmpty()) lines << indent + QStringLiteral(" <param name=\"URL\" value=\"") + SitemapValue(url) + QStringLiteral("\">");
        const QString frame = pageStore.Item(PageProp::HtmlHelpFrame).trimmed();
        if (!frame.isEmpty()) lines << indent + QStringLiteral(" <param name=\"FrameName\" value=\"") + SitemapValue(frame) + QStringLiteral("\">");
        const QString window = AddressValue(pageStore.Item(PageProp::HtmlHelpWindow));
        if (!window.isEmpty()) {
          lines << indent + QStringLiteral(" <param name=\"WindowName\" value=\"") +
                       (FGlobalWindowNames ? QStringLiteral("$global_") : QString()) + SitemapValue(window) + QStringLiteral("\">");
        }
        const int image = page.imageIndex;
        const bool defaultImage = image == 0 || image == 1 || image == 9 || image == 45 || (topic && image == 55);
        if (!defaultImage) {
          lines << indent + QStringLiteral(" <param name=\"ImageNumber\" value=\"") + QString::number(page.imageIndex) + QStringLiteral("\">");
        }
        lines << indent + QStringLiteral(" </OBJECT>");
      } else if (merge && page.title.contains(QLatin1String("::"))) {
        lines << indent + (page.level == 0 ? QStringLiteral("<OBJECT type=\"text/sitemap\">")
                                           : QStringLiteral("<LI><OBJECT type=\"text/sitemap\">"));
        lines << indent + QStringLiteral(" <param name=\"Merge\" value=\"") + SitemapValue(page.title) + QStringLiteral("\">");
        lines << indent + QStringLiteral(" </OBJECT>");
      }
      const bool hasChildren = !page.children.empty();
      if (hasChildren && !anyDescendantCounts(n)) lines << QStringLiteral("</UL>");
      if (merge && page.imageIndex == 46) continue;
      if (hasChildren) {
        lines << QStringLiteral("<UL>");
        continue;
      }
      // Closing cascade: each ancestor that is its parent's last included
      // child closes its list, at any depth. Stopping after eight levels would
      // leave the lists of a deeper branch open, and the pages after it would
      // be shown inside that branch.
      std::vector<int> a{n};
      while (a.back() >= 0) a.push_back(tree.nodes[a.back()].parent);
      for (std::size_t step = 1; step < a.size(); ++step) {
        const int tested = a[step - 1];
        if (tested < 0) break;
        const int parent = tree.nodes[tested].parent;
        if (lastIncludedChild(parent, tested) != tested) break;
        MainLog().LogMessage(QStringLiteral("PASS ") + QString::number(step));
        if (step == 2 || step == 3) {
          if (isClear(a[step])) lines << QStringLiteral("</UL>");
        } else {
          lines << QStringLiteral("</UL>");
        }
      }
    }
    MainLog().LogMessage(QStringLiteral("All Contents Entries have now been added"));
    // A page under a heading that its conditions leave out closes a list that
    // was never opened; such a closing tag would end the file's lists early
    // and leave more "</UL>" than "<UL>", so it is dropped.
    int depth = 0, dropped = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i] == QLatin1String("<UL>")) {
        ++depth;
      } else if (lines[i] == QLatin1String("</UL>")) {
        if (depth == 0) {
          lines.removeAt(i--);
          ++dropped;
        } else {
          --depth;
        }
      }
    }
    if (dropped > 0) {
      MainLog().LogError(QStringLiteral("OOPS - SaveHtmlHelpContents should not be doing this. There are ") +
                         QString::number(dropped) + QStringLiteral(" </UL> extra tags."));
    }
    const QString all = lines.join(u'\n');
    const qsizetype opened = all.count(QLatin1String("<UL>"), Qt::CaseInsensitive);
    const qsizetype closed = all.count(QLatin1String("</UL>"), Qt::CaseInsensitive);
    QString last = QStringLiteral("</body></html>");
    if (closed < opened) {
      last = QStringLiteral("</UL>").repeated(opened - closed) + last;
    } else if (closed > opened) {
      const QString text = QStringLiteral("OOPS - SaveHtmlHelpContents should not be doing this. There are ") +
                           QString::number(closed - opened) + QStringLiteral(" </UL> extra tags.");
      MainLog().LogError(text);
    }
    lines << last;
    MainLog().LogMessage(QStringLiteral("About to save to: ") + fileName);
    if (!SaveSitemapLines(fileName, lines)) return false;
    MainLog().LogMessage(QStringLiteral("Save successful"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveHtmlHelpContents exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
