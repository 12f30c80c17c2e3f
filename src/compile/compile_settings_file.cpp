// compile_settings_file.cpp
//
// The shared sections of a compile settings file: "Translations", the exclude
// flags of topics and popups, conditions and variable values. Each routine
// walks the project's own rows and looks their keys up in the file, never the
// file's keys, so keys that name nothing in the project are ignored. What the
// file sets stays in the project after the run. The outputs' own sections
// are in compile_settings_sections.cpp.
#include <QBuffer>
#include <QCoreApplication>

#include "app/diagnostic_log.h"
#include "compile/compile_session.h"
#include "pageprops/page_conditions.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/richview/richviewedit.h"
#include "platform/sys/profile.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

const QString kTranslations = QStringLiteral("Translations");
const QString kCompileTranslation = QStringLiteral("CompileTranslation");

void HandlePendingEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Sets a Boolean field from a yes/no value: "Y" true, "N" false, anything
// else leaves the row alone. True when the row was changed.
bool ApplyYesNo(zdb::TDataSet& rows, const QString& field, const QString& value) {
  if (value != QLatin1String("Y") && value != QLatin1String("N")) return false;
  rows.Edit();
  rows.FieldByName(field).SetAsBoolean(value == QLatin1String("Y"));
  rows.Post();
  return true;
}

// The project's data set over the same table is cached; after a private
// cursor changed rows it is read again so the compile sees the new values.
void Reread(zdb::TDataSet* dataSet) {
  if (dataSet && dataSet->Active()) dataSet->Requery();
}

}  // namespace

std::unique_ptr<zdb::TDataSet> TCompileSession::OpenRows(const QString& sql) const {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsCompileRows"));
  rows->SetConnection(dm.db);
  rows->SetCommandText(sql);
  rows->Open();
  return rows;
}

std::unique_ptr<zdb::TDataSet> TCompileSession::OpenTranslatedRows(const QString& sql, const QString& language) const {
  auto rows = std::make_unique<zdb::TADODataSet>(nullptr, QStringLiteral("dsCompileTrRows"));
  rows->SetConnection(dm.dbTr && dm.dbTr->Connected() ? dm.dbTr : dm.db);
  rows->SetCommandText(sql);
  rows->Parameters().ParamByName(QStringLiteral("X")).SetValue(language);
  rows->Open();
  return rows;
}

QString TCompileSession::CommandLineIniString(const QString& section, const QString& key) const {
  if (FCommandLineIni.isEmpty()) return {};
  return GetPrivateProfileString(section, key, QString(), FCommandLineIni).trimmed();
}

void TCompileSession::ApplyCommandLineIniTranslation() {
  const QString value = CommandLineIniString(kTranslations, kCompileTranslation);
  if (!value.isEmpty()) SetCompileTranslation(value == QLatin1String("Y"));
}

void TCompileSession::SetCompileTranslation(bool on) {
  CompileTranslation = on;
  Controls.SetChecked(QStringLiteral("xbxCompileTr"), on);
}

void TCompileSession::ApplyCommandLineIniSharedSections(const QString& excludeWord) {
  if (FCommandLineIni.isEmpty()) return;
  ApplyCommandLineIniTranslation();
  ProcessCommandLineIniExcludes(excludeWord);
  ProcessCommandLineIniConditions();
  ProcessCommandLineIniVariables();
}

void TCompileSession::ProcessCommandLineIniExcludes(const QString& word) {
  try {
    const QString field = ExcludeFieldForOutput(word);
    if (field.isEmpty() || FCommandLineIni.isEmpty()) return;
    const bool translated =
        CommandLineIniString(kTranslations, kCompileTranslation) == QLatin1String("Y") && !TranslationLanguage.isEmpty();
    struct TPass {
      QString section, projectSql, translatedSql;
      zdb::TDataSet* cached;
    };
    const TPass passes[] = {
        {QStringLiteral("ExcludeTopics"), QStringLiteral("select * from Topics"),
         QStringLiteral("select * from TranslatedTopics where TrLanguage=:X"), translated ? dm.dsTrT : dm.dsT},
        {QStringLiteral("ExcludePopups"), QStringLiteral("select * from Popups"),
         QStringLiteral("select * from TranslatedPopups where TrLanguage=:X"), translated ? dm.dsTrP : dm.dsP},
    };
    for (const TPass& pass : passes) {
      auto rows = translated ? OpenTranslatedRows(pass.translatedSql, TranslationLanguage) : OpenRows(pass.projectSql);
      bool changed = false;
      for (rows->First(); !rows->Eof(); rows->Next()) {
        HandlePendingEvents();
        const QString contextString = rows->FieldByName(QStringLiteral("ContextString")).AsString();
        if (contextString.isEmpty()) continue;
        changed |= ApplyYesNo(*rows, field, CommandLineIniString(pass.section, contextString));
      }
      if (changed) Reread(pass.cached);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ProcessCommandLineIniExcludes exception: ") + QString::fromUtf8(e.what()));
  }
}

void TCompileSession::ProcessCommandLineIniConditions() {
  try {
    if (FCommandLineIni.isEmpty()) return;
    auto rows = OpenRows(QStringLiteral("select * from Conditions"));
    bool changed = false;
    for (rows->First(); !rows->Eof(); rows->Next()) {
      HandlePendingEvents();
      const QString condition = rows->FieldByName(QStringLiteral("Condition")).AsString();
      if (condition.isEmpty()) continue;
      changed |= ApplyYesNo(*rows, QStringLiteral("Use"), CommandLineIniString(QStringLiteral("Conditions"), condition));
    }
    if (!changed) return;
    Reread(dm.dsConditions);
    // The pages that carry a condition the file switched leave (or rejoin)
    // the outputs, as they do when the switch is changed in the program.
    RefreshAllPages(*dm.db);
    Reread(dm.dsT);
    Reread(dm.dsP);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ProcessCommandLineIniConditions exception: ") + QString::fromUtf8(e.what()));
  }
}

void TCompileSession::ProcessCommandLineIniVariables() {
  try {
    if (FCommandLineIni.isEmpty()) return;
    auto projectRows = OpenRows(QStringLiteral("select * from Variables"));
    if (projectRows->IsEmpty()) return;
    const bool translated =
        CommandLineIniString(kTranslations, kCompileTranslation) == QLatin1String("Y") && !TranslationLanguage.isEmpty();
    auto translatedRows =
        translated ? OpenTranslatedRows(QStringLiteral("select * from TranslatedVariables where TrLanguage=:X"),
                                        TranslationLanguage)
                   : nullptr;
    zdb::TDataSet& rows = translated ? *translatedRows : *projectRows;
    rv::TRichViewEdit scratch;
    bool changed = false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
      HandlePendingEvents();
      const QString marker = rows.FieldByName(QStringLiteral("Variable")).AsString();
      if (marker.size() < 3) continue;
      const QString name = marker.mid(2, marker.size() - 3);
      const QString value = CommandLineIniString(QStringLiteral("Variables"), name);
      if (value.isEmpty()) continue;
      scratch.Clear();
      scratch.RVData()->AddNL(value, 0, 0);
      scratch.Format();
      scratch.DeleteUnusedStyles(true, true, true);
      QBuffer stream;
      stream.open(QIODevice::WriteOnly);
      scratch.SaveRVFToStream(stream);
      rows.Edit();
      if (translated) {
        rows.FieldByName(QStringLiteral("ReplaceWithTranslated")).SetAsBytes(stream.data());
        const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
        if (projectRows->Locate(QStringLiteral("ID"), id)) {
          projectRows->Edit();
          projectRows->FieldByName(QStringLiteral("PlainText")).SetAsBoolean(true);
          projectRows->Post();
        }
      } else {
        rows.FieldByName(QStringLiteral("ReplaceWith")).SetAsBytes(stream.data());
        rows.FieldByName(QStringLiteral("PlainText")).SetAsBoolean(true);
      }
      rows.Post();
      changed = true;
    }
    if (changed) {
      Reread(dm.dsV);
      Reread(dm.dsTrVar);
    }
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("ProcessCommandLineIniVariables exception: ") + QString::fromUtf8(e.what()));
  }
}

}  // namespace zeruzi
