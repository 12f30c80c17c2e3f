// style_cascade.h
//
// Carrying changed project styles into pages: rewriting the page styles that
// stood for a changed master style in one editor, reworking one stored page
// outside the visible editors (LoadTopicHidden), and the Style Gallery
// command that runs the gallery, asks whether to cascade, backs the project
// up, and rewrites every page. The gallery, the cascade question and the
// progress form are forms of their own, reached through TStyleCascadeHooks.
#pragma once

#include "pages/master_styles.h"
#include "platform/richview/richviewedit.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace zeruzi {

class Tdm;
class TPageEditorCore;

// Rewrites, in the editor's style tables, the first page style equal to each
// old master style whose name (a StyleID) is in changes, from that style's
// current Styles row. Marks the editor modified.
void ApplyStyleChangesForCurrentPage(rv::TCustomRichViewEdit& editor, const QStringList& changes,
                                     const rv::TRVStyle& oldMaster, zdb::TDataSet& dsStyles);

struct TStyleCascadeHooks {
  // Save All before the gallery opens.
  std::function<void()> SaveAll;
  // The style gallery: edits the Styles table, adds the StyleID of every
  // style it changes to changes (each once); true when anything changed.
  std::function<bool(const QString& sample, QStringList& changes)> RunStyleGallery;
  // The cascade question (TfrmStylesCascadeChanges): true on OK; the two
  // boxes come in from the settings and go back as the user left them.
  std::function<bool(const QString& changesText, bool& backupFirst, bool& restorePoints)> AskCascade;
  // The progress form's status line; an empty text with done true hides it.
  std::function<void(const QString& status, bool done)> ShowProgress;
  // The pages in tree order: topics of the contents tree, popups of the list.
  std::function<QList<int>()> TopicIds, PopupIds;
  // The page in the editors is a popup (the popups tab is shown).
  std::function<bool()> PopupShown;
  // Backs the project up into its Backups folder; throws on failure.
  std::function<void()> BackupProject;
};

class TStyleCascade {
 public:
  TStyleCascade(Tdm& dm, TPageEditorCore& core, TMasterStyleSet& master, TStyleCascadeHooks& hooks);

  QStringList SL_CHANGES_STYLES;
  rv::TRVStyle rvsOldMaster;
  bool CascadeRestorePoints = true;

  void mnuFormatStyleGalleryClick(const QString& sample = {});
  // Reworks one stored page in the hidden editor and writes it back. False
  // when the page was not found or could not be read (it is left as stored).
  bool LoadTopicHidden(bool isTopic, int id);
  // "Refresh All Pages": every topic, then every popup, is loaded into the
  // editors (reconciled with the master styles, pictures reloaded) and saved
  // again without a question.
  void mnuRefreshAllPagesClick();

 private:
  bool ReworkField(zdb::TDataSet& rows, const QString& field);

  Tdm& dm;
  TPageEditorCore& core;
  TMasterStyleSet& master;
  TStyleCascadeHooks& hooks;
  rv::TRichViewEdit rvPreSaver;
};

}  // namespace zeruzi
