// website_index.cpp
//
// The site's keyword index page TQKeywords: the keyword tree as one page,
// keywords indented by level, keywords with sub-keywords as bold italic
// captions, every other keyword a link that opens its first page in the
// site's content frame. Colours, font and background come from the index
// options of the web-site options. A translation's page lists the language's
// keyword texts, sorted and without duplicates, linked to the same pages.
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/textmarkers.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/css_generic_family.h"
#include "output/website/website_compiler.h"
#include "platform/db/dataset.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

bool TWebsiteCompiler::SaveWebsiteIndex(const QString& path) {
  const bool translation = !FLanguage.isEmpty();
  const QString name = translation ? QStringLiteral("SaveTrWebsiteIndex") : QStringLiteral("SaveWebsiteIndex");
  MainLog().LogMessage(QStringLiteral("TfrmCompile.") + name + QStringLiteral(": ") + path);
  try {
    QHash<QString, const THtmlHelpPage*> pages;
    for (const THtmlHelpPage& page : FTree.nodes) {
      if (!pages.contains(page.contextString.toLower())) pages.insert(page.contextString.toLower(), &page);
    }
    zdb::TADODataSet links(nullptr, QStringLiteral("dsWebsiteKeywordPages"));
    links.SetConnection(dm.db);
    links.SetCommandText(QStringLiteral("select ContextString from KeysTopics where Keyword=:K"));
    const auto text = [&](const QString& keyword) {
      QString value = ReplacePagePlaceholders(keyword, [] { return TPageMarkerRow(); }, [] { return QDateTime::currentDateTime(); });
      return Session ? Session->ReplaceAllDmVariables(value) : value;
    };
    QStringList body;
    // A translation's index shows its own texts, sorted at every level, and a
    // text met twice once (the later one goes with its sub-keywords).
    const bool sorted = dm.GetProjectProperty(ProjectProp::AutoSortIndex) == QLatin1String("Yes");
    std::vector<THtmlHelpKeyword> keywords = LoadKeywordTree(dm, sorted && !translation);
    if (translation) ApplyTranslatedKeywords(dm, FLanguage, keywords);
    for (const THtmlHelpKeyword& keyword : keywords) {
      const QString label = translation ? keyword.shown : keyword.keyword;
      ShowStatus(GetUIText(QStringLiteral("IDS_PROGRESS_PROCESSING_INDEX_ENTRY")) + u' ' + label);
      // The keyword's pages are linked by the project's keyword text; whether
      // they are left out is the language's own flag in a translation.
      if (!IncludeKeyword(dm, keyword.keyword, QStringLiteral("Website"), false, FLanguage)) continue;
      QString indent;
      for (int level = 0; level < keyword.level; ++level) indent += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
      const QString shown = HtmlText(text(label));
      if (keyword.hasChildren) {
        body << QStringLiteral("<div>") + indent + QStringLiteral("<b><i>") + shown + QStringLiteral("</i></b></div>");
        continue;
      }
      links.Close();
      links.Parameters().ParamByName(QStringLiteral("K")).SetValue(keyword.keyword);
      links.Open();
      // The keyword opens its first page; a first page left out of the site leaves the keyword out.
      if (links.Eof()) {
        body << QStringLiteral("<div>") + indent + shown + QStringLiteral("</div>");
        continue;
      }
      const THtmlHelpPage* page = pages.value(links.Fields(0).AsString().toLower());
      if (page && (page->revised || page->excludeWebsite)) continue;
      if (!page || page->contextString.isEmpty()) {
        body << QStringLiteral("<div>") + indent + shown + QStringLiteral("</div>");
        continue;
      }
      body << QStringLiteral("<div>") + indent + QStringLiteral("<a href=\"") + HtmlText(page->contextString + FExtension) +
                  QStringLiteral("\" target=\"content\"><font color=") + HtmlText(FRow.Text("IFontColor")) + u'>' + shown +
                  QStringLiteral("</font></a></div>");
    }
    // The background: a picture of the templates when one is chosen, else the colour.
    QString bodyTag = QStringLiteral("<body bgcolor=\"") + HtmlText(FRow.Text("IBackColor")) + QStringLiteral("\">");
    const QString picture = FRow.Text("IBackImage").trimmed();
    if (FRow.Flag("IUseBackImage") && !picture.isEmpty() && IsSafeFileName(picture)) {
      const QString source = JoinPath(JoinPath(FTemplates, QStringLiteral("Images")), picture);
      if (QFileInfo(source).isFile()) {
        CopyFileOver(source, JoinPath(JoinPath(FDestination, QStringLiteral("Images")), picture));
        bodyTag = QStringLiteral("<body background=\"Images/") + HtmlText(picture) + QStringLiteral("\">");
      }
    }
    const QString page =
        QStringLiteral("<!-- saved from url=(0014)about:internet -->\r\n"
                       "<html><head><title>") + HtmlText(ReaderUIText(FLanguage, QStringLiteral("IDS_INDEX"))) +
        QStringLiteral("</title>\r\n<meta name=\"generator\" content=\"Zeruzi\">\r\n"
                       "<style type=\"text/css\"><!-- body{font-size: ") + QString::number(FRow.Number("ISize", 10)) +
        QStringLiteral("pt; font-family: \"") + HtmlText(FRow.Text("IFont")) + QStringLiteral("\", ") +
        QString::fromLatin1(CssGenericFontFamily(FRow.Text("IFont"))) + QStringLiteral("; color: ") +
        HtmlText(FRow.Text("IFontColor")) + QStringLiteral(";} a{text-decoration: none;} a:hover{text-decoration: underline;} --></style></head>\r\n") +
        bodyTag + QStringLiteral("\r\n") + body.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n</body></html>\r\n");
    ShowStatus(LoadStrWV(QStringLiteral("IDS_SAVING_FILE"), GetUIText(QStringLiteral("IDS_INDEX"))) + QStringLiteral("..."));
    return SaveText(path, page, false);
  } catch (const std::exception& e) {
    MainLog().LogError(name + QStringLiteral(" exception: ") + QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace zeruzi
