// hhk_writer.cpp
//
// The index file (.hhk) and the keyword filter: one entry per keyword of the
// keyword tree that keeps at least one page in the output, nested like the
// tree, listing the pages linked to it.
#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/dataset.h"
#include "store/property_indexes.h"
#include "store/property_store.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Names and titles go between the quotes of a param tag.
QString SitemapText(QString text) {
  text.replace(u'&', QStringLiteral("&amp;"));
  text.replace(u'<', QStringLiteral("&lt;"));
  text.replace(u'>', QStringLiteral("&gt;"));
  text.replace(u'"', QStringLiteral("&quot;"));
  return text;
}

}  // namespace

void THtmlHelpCompiler::LoadKeywordLinks() {
  FKeywordPages.clear();
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsIndexLinks"));
  rows->SetConnection(dm.db);
  rows->SetCommandText(QStringLiteral("select Keyword, ContextString from KeysTopics"));
  rows->Open();
  for (rows->First(); !rows->Eof(); rows->Next()) {
    FKeywordPages[rows->FieldByName(QStringLiteral("Keyword")).AsString().toLower()]
        << rows->FieldByName(QStringLiteral("ContextString")).AsString();
  }
}

QString ExcludeFieldForIndex(const QString& outputType) {
  static const std::pair<const char*, const char*> fields[] = {
      {"HtmlHelp", "ExcludeHtmlHelp"}, {"Website", "ExcludeWebsiteHelp"}, {"Printable", "ExcludePrintable"},
      {"PDF", "ExcludePDF"},           {"RTF", "ExcludeRTF"},             {"PocketPC", "ExcludePocketPC"}};
  for (const auto& [word, field] : fields) {
    if (outputType == QLatin1String(word)) return QString::fromLatin1(field);
  }
  return {};
}

bool IncludeKeyword(Tdm& module, const QString& keyword, const QString& outputType, bool wxWidgetsTab,
                    const QString& translationLanguage) {
  MainLog().LogMessage(QStringLiteral("BEGIN IncludeKeyword: Keyword=") + keyword + QStringLiteral(", Type=") + outputType);
  bool result = true;
  try {
    const auto open = [&](const QString& sql) {
      auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsIncludeKeyword"));
      rows->SetConnection(module.db);
      rows->SetCommandText(sql);
      return rows;
    };
    auto links = open(QStringLiteral("select ContextString from KeysTopics where Keyword=:K"));
    links->Parameters().ParamByName(QStringLiteral("K")).SetValue(keyword);
    links->Open();
    auto page = open(QStringLiteral("select * from Topics where ContextString=:X"));
    auto translated = open(QStringLiteral("select * from TranslatedTopics where (TrLanguage=:L) AND (ID=:X)"));
    const QString field = ExcludeFieldForIndex(outputType);
    int rows = 0, excluded = 0;
    for (links->First(); !links->Eof(); links->Next()) {
      ++rows;
      const QString cs = links->FieldByName(QStringLiteral("ContextString")).AsString();
      page->Close();
      page->Parameters().ParamByName(QStringLiteral("X")).SetValue(cs);
      page->Open();
      // The link names its page exactly, letter case included.
      while (!page->Eof() && page->FieldByName(QStringLiteral("ContextString")).AsString() != cs) page->Next();
      if (page->Eof() || page->FieldByName(QStringLiteral("Revised")).AsBoolean()) {
        ++excluded;
        continue;
      }
      zdb::TDataSet* flags = page.get();
      if (!translationLanguage.isEmpty()) {
        translated->Close();
        translated->Parameters().ParamByName(QStringLiteral("L")).SetValue(translationLanguage);
        translated->Parameters().ParamByName(QStringLiteral("X")).SetValue(page->FieldByName(QStringLiteral("ID")).AsInteger());
        translated->Open();
        if (translated->Eof()) continue;  // no translated row: not excluded by a flag
        flags = translated.get();
      }
      if ((!field.isEmpty() && flags->FieldByName(field).AsBoolean()) ||
          (wxWidgetsTab && flags->FieldByName(QStringLiteral("ExcludeWxWidgets")).AsBoolean())) {
        ++excluded;
      }
    }
    result = rows == 0 || rows != excluded;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("IncludeKeyword exception: ") + QString::fromUtf8(e.what()));
  }
  MainLog().LogMessage(QStringLiteral("END IncludeKeyword"));
  return result;
}

bool THtmlHelpCompiler::IncludeKeyword(const QString& keyword, const QString& outputType) {
  bool result = true;
  try {
    const QStringList links = FKeywordPages.value(keyword.toLower());
    int excluded = 0;
    for (const QString& cs : links) {
      const THtmlHelpPage* page = PageByContextString(cs);
      // A link to no page, or to a page the output has no file for, counts as
      // excluded: it cannot be listed.
      if (!page || page->revised || (outputType == QLatin1String("HtmlHelp") && CompiledTarget(*page).isEmpty())) {
        ++excluded;
        continue;
      }
    }
    if (links.isEmpty()) return true;
    result = excluded != links.size();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("IncludeKeyword exception: ") + QString::fromUtf8(e.what()));
  }
  return result;
}

bool THtmlHelpCompiler::SaveHtmlHelpIndex(const QString& fileName) {
  MainLog().LogMessage(QStringLiteral("TfrmCompile.SaveHtmlHelpIndex: ") + fileName);
  try {
    const auto prop = [&](int index) { return dm.GetProjectProperty(index); };
    MainLog().LogMessage(QStringLiteral("SaveHtmlHelpIndex CharSet=") + QString::number(FCharsetNumber));
    QStringList lines;
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML//EN\"><html><head><meta name=\"GENERATOR\" "
                            "content=\"") + ProductName() + QStringLiteral("\"><!-- Sitemap 1.0 --></head><body>");
    lines << QStringLiteral("<object type=\"text/site properties\">");
    if (prop(ProjectProp::MergedHtmlHelp) == QLatin1String("Y"))
      lines << QStringLiteral("  <param name=\"WindowName\" value=\"$global_Main\">");
    if (const QString font = FontParamValue(); !font.isEmpty()) {
      lines << QStringLiteral("  <param name=\"Font\" value=\"") + font + QStringLiteral("\">");
    }
    lines << QStringLiteral("</object>") << QStringLiteral("<UL>");
    int lastLevel = 0;
    int open = 0;  // lists opened after a keyword and not yet closed
    for (const THtmlHelpKeyword& k : FKeywords) {
      if (!IncludeKeyword(k.keyword, QStringLiteral("HtmlHelp"))) continue;
      // A translation shows its own text; the pages stay those of the project's keyword.
      const QString shown = k.shown.isNull() ? k.keyword : k.shown;
      ShowStatus(GetUIText(QStringLiteral("IDS_KEYWORD")) + QStringLiteral(": ") + shown);
      for (int l = k.level; l < lastLevel && open > 0; ++l, --open) lines << QStringLiteral("</UL>");
      const QString indent(2 * k.level + 2, u' ');
      lines << indent + QStringLiteral("<LI><OBJECT type=\"text/sitemap\">");
      lines << indent + QStringLiteral(" <param name=\"Name\" value=\"") +
                   SitemapText(SitemapName(TitleText(shown, nullptr))) + QStringLiteral("\">");
      for (const QString& cs : FKeywordPages.value(k.keyword.toLower())) {
        // Only pages the output has a file for: a heading without its own
        // page, say, would give an entry that opens nothing.
        const THtmlHelpPage* page = PageByContextString(cs);
        QString target = page ? CompiledTarget(*page) : QString();
        if (target.isEmpty()) continue;
        {
          // An entry that opens a page at one of its anchors keeps the anchor,
          // as the contents entry does.
          TPropertyStore store;
          store.LoadFromStoredBytes(page->properties);
          const QString external = store.Item(PageProp::ExternalFile).trimmed();
          if (store.Item(PageProp::IsExternalFile) == QLatin1String("Yes") && external.contains(u'#'))
            target += u'#' + external.section(u'#', 1);
        }
        // The keyword's one name, then a Local line per page: readers that
        // take the last name of an entry for its text (kchmviewer) would
        // show a page title where the keyword belongs, and every reader
        // still offers each page of the keyword.
        lines << indent + QStringLiteral(" <param name=\"Local\" value=\"") + SitemapText(target) + QStringLiteral("\">");
      }
      if (!k.frame.isEmpty())
        lines << indent + QStringLiteral(" <param name=\"FrameName\" value=\"") + SitemapText(k.frame) + QStringLiteral("\">");
      if (!k.window.isEmpty()) {
        lines << indent + QStringLiteral(" <param name=\"WindowName\" value=\"") +
                     (FGlobalWindowNames ? QStringLiteral("$global_") : QString()) + SitemapText(k.window) + QStringLiteral("\">");
      }
      if (!k.comment.isEmpty())
        lines << indent + QStringLiteral(" <param name=\"Comment\" value=\"") + SitemapText(k.comment) + QStringLiteral("\">");
      lines << indent + QStringLiteral(" </OBJECT>");
      if (k.hasChildren) {
        lines << QStringLiteral("<UL>");
        ++open;
      }
      lastLevel = k.level;
    }
    for (; open > 0; --open) lines << QStringLiteral("</UL>");
    lines << QStringLiteral("</UL></body></html>");
    if (!SaveSitemapLines(fileName, lines)) return false;
    dm.SetProjectProperty(ProjectProp::IndexChangedSinceCompile, QStringLiteral("No"));
    return true;
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("SaveHtmlHelpIndex exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
