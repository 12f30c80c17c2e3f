// tq_dm_project_store.cpp
//
// Writing the project store back into the Project row when several authors
// share the project. Each program holds the whole store in memory from the
// moment it opened the project; writing that block back as it stands would
// put back every setting another author saved since. So a save takes the
// write lock, reads the store as it now is in the file, and writes only the
// items this program changed since it last read or wrote them; the others
// keep what is in the file, and this program takes them over. Where both
// changed one item, this save's value stands (the author is saving it now)
// and the author is told whose value it replaced. Which value the file held
// when this program read it is kept per project file: after New Project or
// Save As the store belongs to another file and is written whole.
#include <utility>

#include "store/tq_dm.h"

#include <QScopeGuard>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "platform/ui/modal.h"
#include "store/property_indexes.h"

namespace zeruzi {

namespace {

bool Editing(const zdb::TDataSet& d) {
  return d.State() == zdb::DsState::Edit || d.State() == zdb::DsState::Insert;
}

// The label the settings dialogs give an item, where there is one; the
// others are called a setting the program keeps, since an item's number
// tells the author nothing.
QString SettingName(int index) {
  struct TNamed {
    int index;
    const char* key;
  };
  static constexpr TNamed kNamed[] = {
      {ProjectProp::RestorePointsKept, "IDS_MAX_RESTORE_POINTS"},
      {ProjectProp::TemplatesFolder, "IDS_TEMPLATES_FOLDER"},
      {ProjectProp::ThemesFolder, "IDS_THEMES_FOLDER"},
      {ProjectProp::StatusImagesFolder, "IDS_STATUS_IMAGES_FOLDER"},
      {ProjectProp::BackgroundImage, "IDS_BACKGROUND_IMAGE"},
      {ProjectProp::StringsImportPattern, "IDS_IMPORT_FORMAT"},
      {ProjectProp::StringsExportPattern, "IDS_EXPORT_FORMAT"},
      {ProjectProp::CsPrefix, "IDS_CS_PREFIX"},
  };
  const auto label = [](const char* key) {
    QString text = GetUIText(QString::fromLatin1(key)).trimmed();
    while (text.endsWith(u':') || text.endsWith(QChar(0xFF1A))) text.chop(1);
    return text;
  };
  for (const TNamed& named : kNamed) {
    if (named.index != index) continue;
    if (const QString text = label(named.key); !text.isEmpty()) return text;
  }
  return label("IDS_OTHER_PROJECT_SETTING");
}

}  // namespace

QStringList MergeProjectStore(const QStringList& asRead, const QStringList& ours, const QStringList& theirs,
                              QList<int>* bothChanged) {
  const qsizetype count = std::max({asRead.size(), ours.size(), theirs.size()});
  QStringList merged;
  merged.reserve(count);
  for (qsizetype i = 0; i < count; ++i) {
    const QString before = asRead.value(i), mine = ours.value(i), other = theirs.value(i);
    if (mine == before) {
      merged << other;
      continue;
    }
    merged << mine;
    if (other != before && other != mine && bothChanged) *bothChanged << int(i);
  }
  // Items past the end read as empty, so trailing empty items carry nothing.
  while (!merged.isEmpty() && merged.last().isEmpty() && merged.size() > ours.size()) merged.removeLast();
  return merged;
}

void Tdm::NoteProjectStoreRead() {
  FProjectStoreAsRead = rvProperties.Items();
  FProjectStoreFile = FProjectFile;
}

QList<TProjectSettingConflict> Tdm::PostProjectProperties() {
  QList<TProjectSettingConflict> conflicts;
  const QStringList ours = rvProperties.Items();
  const bool ownFile = !FProjectStoreFile.isEmpty() && FProjectStoreFile == FProjectFile;
  // BEGIN IMMEDIATE at the outer level, a savepoint inside a save that holds
  // it already: either way nobody writes between the read and the write.
  db->BeginTrans();
  bool done = false;
  const auto undo = qScopeGuard([&] {
    if (done) return;
    if (db->Connected() && db->InTransaction()) db->RollbackTrans();
    rvProperties.SetItems(ours);
    rvProperties.SetModified(true);
  });
  QStringList merged = ours;
  if (ownFile) {
    QByteArray stored;
    bool found = false;
    db->ForEachRow(QStringLiteral("select Properties from Project"), {}, [&](const QVector<QVariant>& row) {
      if (found) return;
      found = true;
      stored = row.value(0).toByteArray();
    });
    QStringList theirs;
    // A store another program left unreadable has nothing to keep: ours is written whole.
    if (found && TPropertyStore::TryParseStoredBytes(stored, theirs)) {
      QList<int> both;
      merged = MergeProjectStore(FProjectStoreAsRead, ours, theirs, &both);
      for (int index : both) conflicts << TProjectSettingConflict{index, theirs.value(index), ours.value(index)};
    }
  }
  rvProperties.SetItems(merged);
  if (!Editing(*ds)) ds->Edit();
  SaveStoreToField(rvProperties, ds->FieldByName(QStringLiteral("Properties")));
  ds->Post();
  db->CommitTrans();
  done = true;
  const bool tookOthers = merged != ours;
  NoteProjectStoreRead();
  if (tookOthers) {
    MainLog().LogMessage(QStringLiteral("Project settings saved by another author were kept"));
    ApplyProjectStoreFlags();
  }
  if (!conflicts.isEmpty()) {
    QString list;
    for (const TProjectSettingConflict& c : conflicts) {
      QString other = GetUIText(QStringLiteral("IDS_OTHER_AUTHOR_SAVED"));
      other.replace(other.indexOf(QLatin1String("%s")), 2, c.theirs);
      list += QStringLiteral("\n%1: \"%2\" ").arg(SettingName(c.index), c.ours) + other;
      MainLog().LogMessage(QStringLiteral("Project setting %1 changed by another author: \"%2\" replaced by \"%3\"")
                               .arg(QString::number(c.index), c.theirs, c.ours));
    }
    FUntoldSettingConflicts += list;
    // Inside a save's own transaction the values are not in the file yet: the
    // message that calls them saved waits for that save's commit.
    if (!db->InTransaction()) TellProjectSettingConflicts();
  }
  return conflicts;
}

void Tdm::TellProjectSettingConflicts() {
  if (FUntoldSettingConflicts.isEmpty()) return;
  const QString list = std::exchange(FUntoldSettingConflicts, QString());
  TranslatedMessageBox(QStringLiteral("IDS_WARNING"), QStringLiteral("IDS_MSG_PROJECT_SETTINGS_CHANGED_BY_OTHER"), list,
                       MB_OK | MB_ICONWARNING);
}

void Tdm::ApplyProjectStoreFlags() {
  mw.fldFilename = GetProjectProperty(ProjectProp::OutputFileName);
  mw.fldHelpTitle = GetProjectProperty(ProjectProp::HelpTitle);
  mw.BO_STATUS_IMAGES_SHOWN = GetProjectProperty(ProjectProp::StatusImagesShown) == u"Yes";
  mw.BO_AUTO_SAVE = GetProjectProperty(ProjectProp::AutoSave) == u"Yes";
  QString kept = GetProjectProperty(ProjectProp::RestorePointsKept).trimmed();
  if (kept.isEmpty()) kept = QStringLiteral("5");
  bool ok = false;
  const int count = kept.toInt(&ok);
  mw.I_RESTORE_POINTS_KEPT = ok ? count : 5;
}

}  // namespace zeruzi
