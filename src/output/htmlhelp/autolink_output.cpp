// autolink_output.cpp
//
// AutoLink in the HTML Help compile: the phrases of this project (custom
// phrases, the titles of the contents in tree order, the index keywords in
// table order), the link step after each written page and the AutoLink log
// in the project data folder's Reports. A title or keyword whose page the
// output leaves out is not linked, so AutoLink makes no link to a missing page.
#include <QDir>
#include <QFileInfo>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "compile/compile_session.h"
#include "editing/autolink_defaults.h"
#include "output/htmlhelp/autolink.h"
#include "output/htmlhelp/htmlhelp_compiler.h"
#include "platform/db/dataset.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

namespace zeruzi {

void THtmlHelpCompiler::BuildAutoLinkSearchArrays() {
  MainLog().LogMessage(QStringLiteral("BuildAutoLinkSearchArrays"));
  FAutoLinker.reset();
  // A web site has an AutoLink box of its own.
  if (WebsiteMode ? dm.GetProjectProperty(ProjectProp::AutoLinkWeb) != QLatin1String("Y") : !Options.autoLink) return;
  try {
    const TAutoLinkSettings settings = ReadAutoLinkSettings(dm);
    FAutoLinker = std::make_unique<TAutoLinker>();
    FAutoLinker->Start(settings, dm.GetProjectProperty(ProjectProp::AutoLinkIgnoreNonscroll) != QLatin1String("No"), Now());
    const auto written = [this](const THtmlHelpPage* page) {
      return page && !page->revised && !IsOutputExcluded(*page) && page->pageType == QLatin1String("T");
    };
    for (const THtmlHelpPage& page : FTree.nodes) {
      if (written(&page)) FAutoLinker->AddTitle(page.title, page.contextString + FExtension);
    }
    if (settings.Keywords) {
      MainLog().LogMessage(QStringLiteral("Adding Keywords"));
      zdb::TADODataSet rows(nullptr, QStringLiteral("dsAutoLinkKeywords"));
      rows.SetConnection(dm.db);
      rows.SetCommandText(QStringLiteral("select Keyword, ContextString from KeysTopics"));
      rows.Open();
      for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString cs = rows.FieldByName(QStringLiteral("ContextString")).AsString();
        if (written(PageByContextString(cs))) {
          FAutoLinker->AddKeyword(rows.FieldByName(QStringLiteral("Keyword")).AsString(), cs + FExtension);
        }
      }
    }
    FAutoLinker->FinishTable();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("BuildAutoLinkSearchArrays exception: ") + QString::fromUtf8(e.what()));
    if (FAutoLinker) FAutoLinker->FinishTable();
  }
}

void THtmlHelpCompiler::AutoLinkPage(const QString& file, QByteArray& bytes) {
  if (!FAutoLinker || !FAutoLinkThisPage) return;
  MainLog().LogMessage(QStringLiteral("AutoLink: ") + QFileInfo(file).fileName());
  FAutoLinker->LinkPage(bytes, QFileInfo(file).fileName());
}

void THtmlHelpCompiler::SaveAutoLinkLog() {
  if (plIni.CurrentProjectDataPath.isEmpty()) return;
  const QString folder = JoinPath(plIni.CurrentProjectDataPath, QStringLiteral("Reports"));
  if (!QDir().mkpath(folder)) {
    MainLog().LogError(QStringLiteral("The reports folder could not be made: ") + folder);
    return;
  }
  TAutoLinker empty;
  TAutoLinker& linker = FAutoLinker ? *FAutoLinker : empty;
  linker.SaveLog(JoinPath(folder, QStringLiteral("AutoLinkLog.txt")), Now());
  WaitForDelayedWrite();
}

}  // namespace zeruzi
