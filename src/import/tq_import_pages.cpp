// tq_import_pages.cpp
//
// Copies pages of the import project (Tdm2's db3, opened read-only) into the
// open project. Every page is posted first with its identifying fields, so a
// failing copy of the rest still leaves a page to fix by hand; the documents
// are converted last: their link numbers point into the source's Links, so
// each hyperlink gets a row of its own in the open project.
#include "import/tq_import_pages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QStringList>

#include <algorithm>

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "import/page_row_copy.h"
#include "import/tq_dm2.h"
#include "pages/page_controls.h"
#include "pages/page_documents.h"
#include "pages/tq_hot_image.h"
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/richview/richview.h"
#include "platform/richview/rvdata.h"
#include "platform/richview/rvitem.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// The fields copied after the new row is posted, in three groups: those every
// source has, those only a project has (a translation database has no such
// column, or its value belongs to the translator's copy), and the stored
// outputs. The documents (RV, RVNonscroll) are converted separately.
const QStringList kTopicFields = {
    QStringLiteral("FileName"),        QStringLiteral("HLPContentsJump"), QStringLiteral("CHMContentsJump"),
    QStringLiteral("MarkAsNew"),       QStringLiteral("MergeFile"),       QStringLiteral("ModifiedDateTime"),
    QStringLiteral("Completed"),       QStringLiteral("ReadOnly"),        QStringLiteral("ExternalOnly"),
    QStringLiteral("BrowseName"),      QStringLiteral("RtfNeedsWriting"), QStringLiteral("HtmlNeedsWriting")};
const QStringList kTopicProjectOnlyFields = {
    QStringLiteral("Properties"), QStringLiteral("CompileFor"), QStringLiteral("Level"),
    QStringLiteral("PrimaryEditor"), QStringLiteral("Version"), QStringLiteral("Revised"),
    QStringLiteral("Filter"), QStringLiteral("UserFlag"), QStringLiteral("UserField")};
const QStringList kTopicStoredFields = {
    QStringLiteral("Rtf"),  QStringLiteral("RtfNonscroll"),  QStringLiteral("RtfPrepared"), QStringLiteral("Html"),
    QStringLiteral("HtmlNonscroll"), QStringLiteral("HtmlPrepared"), QStringLiteral("Bookmarks"),
    QStringLiteral("BuildTags")};

const QStringList kPopupFields = {
    QStringLiteral("FileName"),        QStringLiteral("ModifiedDateTime"), QStringLiteral("Completed"),
    QStringLiteral("PrimaryEditor"),   QStringLiteral("PlainText"),       QStringLiteral("ReadOnly"),
    QStringLiteral("ExternalOnly"),    QStringLiteral("CompileFor"),      QStringLiteral("UserFlag"),
    QStringLiteral("UserField"),       QStringLiteral("RtfNeedsWriting"), QStringLiteral("HtmlNeedsWriting"),
    QStringLiteral("Revised")};
const QStringList kPopupProjectOnlyFields = {QStringLiteral("Properties"), QStringLiteral("Version"),
                                             QStringLiteral("Filter"), QStringLiteral("Bookmarks")};
const QStringList kPopupStoredFields = {QStringLiteral("Rtf"), QStringLiteral("RtfPrepared"), QStringLiteral("Html"),
                                        QStringLiteral("Plain"), QStringLiteral("BuildTags")};

QStringList FieldsToCopy(bool topics, bool translation) {
  QStringList fields = topics ? kTopicFields : kPopupFields;
  if (!translation) fields += topics ? kTopicProjectOnlyFields : kPopupProjectOnlyFields;
  fields += topics ? kTopicStoredFields : kPopupStoredFields;
  return fields;
}

// A document field of the source row; a translation keeps the translated
// text in its own columns, and a translated popup has no non-scrolling region.
QByteArray SourceDocument(zdb::TDataSet& source, const QString& field, bool translation) {
  zdb::TField* f = source.FindField(translation ? field + QStringLiteral("Translation") : field);
  return f ? f->AsBytes() : QByteArray();
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

bool Exists(zdb::TDataSet& rows, const QString& field, const QVariant& value, bool ignoreCase = false) {
  if (!rows.Active()) return false;
  const int index = rows.FieldByName(field).Index();
  for (int row = 0; row < rows.RecordCount(); ++row) {
    const QVariant v = rows.RowValue(row, index);
    if (ignoreCase ? v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0 : v == value) return true;
  }
  return false;
}

// A picture by its extension and its content: the formats Qt reads must load,
// metafiles and hotspot pictures must start with their signature.
bool IsPictureFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  static const QStringList readable = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                       QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("ico")};
  if (readable.contains(suffix)) {
    QImageReader reader(path);
    return reader.canRead();
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(44);
  if (suffix == u"wmf") return head.startsWith("\xD7\xCD\xC6\x9A") || head.startsWith(QByteArray("\x01\x00\x09\x00", 4)) ||
                               head.startsWith(QByteArray("\x02\x00\x09\x00", 4));
  if (suffix == u"emf") return head.size() >= 44 && head.mid(40, 4) == " EMF";
  if (suffix == u"shg") return head.startsWith("lp") || head.startsWith("lP");
  return false;
}

class TPageImporter {
 public:
  TPageImporter(Tdm& store, Tdm2& source) : FStore(store), FSource(source) {}

  // Pages posted before an error stay, and are reported in result.
  void Run(const TImportPagesRequest& request, TImportPagesResult& result) {
    zdb::TDataSet& dsT = *FStore.dsT;
    int sequence = 1;
    const int index = dsT.FieldByName(QStringLiteral("Sequence")).Index();
    for (int row = 0; row < dsT.RecordCount(); ++row) sequence = std::max(sequence, dsT.RowValue(row, index).toInt());
    ++sequence;
    FTranslation = request.translation;
    for (int id : request.topicIds) {
      FStore.ProcessMessages();
      const int newId = ImportPage(FTranslation ? *FSource.dsTrIT : *FSource.dsIT, dsT, id, true, sequence);
      if (newId) {
        result.newTopicIds << newId;
        ++sequence;
      }
    }
    MainLog().LogMessage(QStringLiteral("Finished Importing Topics"));
    FNewIdOf.clear();
    for (int id : request.popupIds) {
      FStore.ProcessMessages();
      if (const int newId = ImportPage(FTranslation ? *FSource.dsTrIP : *FSource.dsIP, *FStore.dsP, id, false, 0))
        result.newPopupIds << newId;
    }
    MainLog().LogMessage(QStringLiteral("Finished Importing Popups"));
  }

 private:
  int ImportPage(zdb::TDataSet& source, zdb::TDataSet& rows, int sourceId, bool topics, int sequence) {
    if (!source.Locate(QStringLiteral("ID"), sourceId)) return 0;
    const QString title =
        source.FieldByName(FTranslation ? QStringLiteral("TranslatedTitle") : QStringLiteral("Title")).AsString();
    if (topics && !FTranslation) MainLog().LogMessage(QStringLiteral("Importing Topic Page: ") + title);
    int helpId = source.FieldByName(QStringLiteral("HelpID")).AsInteger();
    // Popups take a replacement from the topics' counter too. That counter
    // only skips the numbers topics use, so a popup draws again until its
    // number is free among the popups as well.
    if (Exists(rows, QStringLiteral("HelpID"), helpId)) {
      do {
        helpId = FStore.GetNextHelpID();
      } while (helpId > 0 && Exists(rows, QStringLiteral("HelpID"), helpId));
    }
    QString contextString = source.FieldByName(QStringLiteral("ContextString")).AsString();
    if (ContextStringTaken(contextString))
      contextString = FStore.GetContextString(contextString, QString::number(helpId));

    rows.Insert();
    if (topics) {
      rows.FieldByName(QStringLiteral("ImageIndex")).SetValue(source.FieldByName(QStringLiteral("ImageIndex")).Value());
      rows.FieldByName(QStringLiteral("PageType")).SetAsString(source.FieldByName(QStringLiteral("PageType")).AsString());
      rows.FieldByName(QStringLiteral("Sequence")).SetAsInteger(sequence);
      rows.FieldByName(QStringLiteral("BrowseID")).SetAsString(QString::number(helpId));
    }
    rows.FieldByName(QStringLiteral("HelpID")).SetAsInteger(helpId);
    rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
    rows.FieldByName(QStringLiteral("ContextString")).SetAsString(contextString);
    rows.FieldByName(QStringLiteral("Title")).SetAsString(title);
    rows.FieldByName(QStringLiteral("ReferencedProject")).SetAsInteger(0);
    rows.FieldByName(QStringLiteral("ReferencedID")).SetAsInteger(0);
    rows.Post();
    const int newId = rows.FieldByName(QStringLiteral("ID")).AsInteger();
    MainLog().LogInteger(QStringLiteral("NewID"), newId);
    FNewIdOf.insert(sourceId, newId);

    try {
      if (!rows.Locate(QStringLiteral("ID"), newId)) throw std::runtime_error("the new row was not found");
      rows.Edit();
      const int sourceParent = source.FieldByName(QStringLiteral("ParentID")).AsInteger();
      rows.FieldByName(QStringLiteral("ParentID")).SetAsInteger(sourceParent != 0 ? FNewIdOf.value(sourceParent, 0) : 0);
      CopyFields(source, rows, FieldsToCopy(topics, FTranslation));
      rows.Post();
      rows.Edit();
      CopyFields(source, rows, PageExcludeFlags());
      rows.Post();
    } catch (const std::exception& e) {
      if (rows.State() != zdb::DsState::Browse && rows.State() != zdb::DsState::Inactive) rows.Cancel();
      MainLog().LogError((topics ? QStringLiteral("Import Topic exception CONTINUING: ")
                                 : QStringLiteral("Import Popup exception CONTINUING: ")) +
                         What(e));
    }

    const QByteArray nonscroll = SourceDocument(source, QStringLiteral("RVNonscroll"), FTranslation);
    const QByteArray body = SourceDocument(source, QStringLiteral("RV"), FTranslation);
    MainLog().LogMessage(QStringLiteral("Loading Nonscroll"));
    const QByteArray newNonscroll = topics ? ConvertDocument(nonscroll, contextString) : nonscroll;
    MainLog().LogMessage(QStringLiteral("Loading Scroll"));
    const QByteArray newBody = ConvertDocument(body, contextString);
    if (rows.Locate(QStringLiteral("ID"), newId)) {
      rows.Edit();
      rows.FieldByName(QStringLiteral("RVNonscroll")).SetAsBytes(newNonscroll);
      rows.FieldByName(QStringLiteral("RV")).SetAsBytes(newBody);
      rows.Post();
    }
    return newId;
  }

  // Context strings are file names and link targets, and topics and popups
  // share them: a name is taken when either table has it, in any letter case.
  bool ContextStringTaken(const QString& contextString) {
    return Exists(*FStore.dsT, QStringLiteral("ContextString"), contextString, true) ||
           Exists(*FStore.dsP, QStringLiteral("ContextString"), contextString, true);
  }

  // The folders the source's page pictures may be in: the source file's own
  // Images folder, and for a translation also that of its project.
  QStringList SourceImageFolders() const {
    QStringList folders;
    const auto add = [&folders](const zdb::TADOConnection* db) {
      if (db && db->Connected()) folders << QFileInfo(db->DatabasePath()).absolutePath() + QStringLiteral("/Images/");
    };
    add(FTranslation ? FSource.db4 : FSource.db3);
    if (FTranslation) add(FSource.db3);
    return folders;
  }

  // The document with its links pointing at rows of the open project and the
  // variables it uses defined there. A document that cannot be read is kept
  // as stored rather than lost.
  QByteArray ConvertDocument(const QByteArray& stored, const QString& contextString) {
    if (stored.isEmpty()) return stored;
    rv::TCustomRichView view;
    if (!LoadPageDocument(view, stored)) {
      MainLog().LogWarning(QStringLiteral("Imported page document could not be read; kept as stored"));
      return stored;
    }
    view.Format();
    CopyAnyImagesNeeded(*view.RVData());
    ScanLinks(*view.RVData(), view.Style(), contextString);
    CopyAnyVariablesNeeded(view.RVData()->GetPlainText());
    CopyAnyConditionsNeeded(*view.RVData());
    QByteArray container;
    if (!StorePageDocument(view, container)) return stored;
    return container;
  }

  // Page images whose file the open project lacks are copied from the source
  // project's images folder; one already there is never overwritten. Only
  // plain file names of pictures are taken, so a page cannot pull another
  // file into the project.
  void CopyAnyImagesNeeded(rv::TCustomRVData& data) {
    MainLog().LogMessage(QStringLiteral("CopyAnyImagesNeeded"));
    const QStringList sourceFolders = SourceImageFolders();
    QString targetFolder = plIni.DirSharedImages;
    if (targetFolder.isEmpty()) return;
    if (!targetFolder.endsWith(u'/')) targetFolder += u'/';
    try {
      data.ForEachItem([&](rv::TCustomRVData* owner, int itemNo) {
        QString name, tag;
        rv::TRVControl* control = nullptr;
        rv::TRVVAlign align{};
        if (!owner->GetControlInfo(itemNo, name, control, align, tag)) return true;
        const auto* image = dynamic_cast<const TtqHotImage*>(control);
        if (!image || image->ImageName.isEmpty()) return true;
        const QString file = image->ImageName;
        if (!IsSafeFileName(file) || QFileInfo::exists(targetFolder + file)) return true;
        const auto found = std::find_if(sourceFolders.cbegin(), sourceFolders.cend(),
                                        [&file](const QString& folder) { return QFileInfo::exists(folder + file); });
        if (found == sourceFolders.cend()) return true;
        if (!IsPictureFile(*found + file)) {
          MainLog().LogWarning(QStringLiteral("Not copied, not a picture: ") + file);
          return true;
        }
        MainLog().LogMessage(QStringLiteral("Copied across new image: ") + file);
        // A project need not have its images folder yet; without it the page
        // would come across with its picture missing.
        QDir().mkpath(targetFolder);
        if (!FileCopy(*found + file, targetFolder + file))
          MainLog().LogWarning(QStringLiteral("Image not copied: ") + file);
        return true;
      });
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("SaveAllUnknownImages exception: ") + What(e));
    }
  }

  void ScanLinks(rv::TCustomRVData& data, const rv::TRVStyle* style, const QString& contextString) {
    MainLog().LogMessage(QStringLiteral("ScanLinks2"));
    try {
      data.ForEachItem([&](rv::TCustomRVData* owner, int itemNo) {
        rv::TCustomRVItemInfo* item = owner->GetItem(itemNo);
        if (!item || item->Kind() != rv::TRVItemKind::Text || !item->IsHyperlinkItem(style)) return true;
        bool ok = false;
        const int linkId = owner->GetItemTag(itemNo).toInt(&ok);
        if (!ok || linkId <= 0) return true;
        // The walk meets every item once, so each link is converted exactly
        // once. Telling a converted link by its number would be wrong: the
        // numbers of the two projects overlap, and a source link numbered like
        // a row just made here would keep pointing at the wrong target.
        zdb::TDataSet& links = *FSource.dsILinks;
        if (!links.Active() || !links.Locate(QStringLiteral("LinkID"), linkId)) return true;
        const auto field = [&links](const char* name) { return links.FieldByName(QString::fromLatin1(name)).AsString(); };
        const int newId = FStore.GetNewLinkID(contextString, field("LinkToCS"), field("LinkType"), field("HelpFile"),
                                              field("Window"), field("Frame"), field("Bookmark"),
                                              field("HtmlPopupWidth"));
        if (newId > 0) {
          owner->SetItemTag(itemNo, QString::number(newId));
          if (field("LinkType") == u"X") FExpandable.insert(linkId, newId);
        }
        return true;
      });
    } catch (const std::exception& e) {
      MainLog().LogError(QStringLiteral("ScanLinks2 exception: ") + What(e));
    }
  }

  // Condition markers name their condition by the row's ID, which differs
  // between projects: they take the ID of the open project's condition of the
  // same name, added when missing. Expandable paragraphs name their link.
  void CopyAnyConditionsNeeded(rv::TCustomRVData& data) {
    zdb::TDataSet& sourceConditions = *FSource.dsICon;
    zdb::TDataSet& conditions = *FStore.dsConditions;
    data.ForEachItem([&](rv::TCustomRVData* owner, int itemNo) {
      QString name, tag;
      rv::TRVControl* control = nullptr;
      rv::TRVVAlign align{};
      if (!owner->GetControlInfo(itemNo, name, control, align, tag)) return true;
      if (dynamic_cast<TExpandablePara*>(control)) {
        // A paragraph whose link was not found in the source keeps its number,
        // as that link does, so the two still name each other.
        const int newLink = FExpandable.value(control->Caption.toInt(), 0);
        if (newLink > 0) control->Caption = QString::number(newLink);
        return true;
      }
      if (!dynamic_cast<TCondition*>(control)) return true;
      bool ok = false;
      const int id = control->Caption.toInt(&ok);
      if (!ok || !sourceConditions.Active() || !conditions.Active()) return true;
      if (!sourceConditions.Locate(QStringLiteral("ID"), id)) return true;
      const QString condition = sourceConditions.FieldByName(QStringLiteral("Condition")).AsString();
      if (!conditions.Locate(QStringLiteral("Condition"), condition)) {
        conditions.Insert();
        CopyFields(sourceConditions, conditions,
             {QStringLiteral("Condition"), QStringLiteral("Use"), QStringLiteral("Color"), QStringLiteral("FontColor"),
              QStringLiteral("Notes")});
        conditions.FieldByName(QStringLiteral("ParentID")).SetAsInteger(0);
        conditions.Post();
      }
      control->Caption = QString::number(conditions.FieldByName(QStringLiteral("ID")).AsInteger());
      return true;
    });
  }

  void CopyAnyVariablesNeeded(const QString& text) {
    zdb::TDataSet& sourceVars = FTranslation ? *FSource.dsTrIVar : *FSource.dsIVar;
    zdb::TDataSet& vars = *FStore.dsV;
    if (!sourceVars.Active() || !vars.Active()) return;
    for (sourceVars.First(); !sourceVars.Eof(); sourceVars.Next()) {
      FStore.ProcessMessages();
      const QString name = sourceVars.FieldByName(QStringLiteral("Variable")).AsString();
      if (name.isEmpty() || !text.contains(name, Qt::CaseInsensitive)) continue;
      if (Exists(vars, QStringLiteral("Variable"), name, true)) continue;
      vars.Insert();
      CopyFields(sourceVars, vars,
                 {QStringLiteral("Variable"), QStringLiteral("Description"), QStringLiteral("PlainText")});
      vars.FieldByName(QStringLiteral("ReplaceWith"))
          .SetValue(sourceVars
                        .FieldByName(FTranslation ? QStringLiteral("ReplaceWithTranslated")
                                                  : QStringLiteral("ReplaceWith"))
                        .Value());
      vars.Post();
    }
  }

  Tdm& FStore;
  Tdm2& FSource;
  bool FTranslation = false;
  QHash<int, int> FNewIdOf;
  QHash<int, int> FExpandable;     // source link id of an expandable paragraph -> new link id
};

}  // namespace

TImportPagesResult ImportPagesFromProject(Tdm& store, Tdm2& source, const TImportPagesRequest& request) {
  TImportPagesResult result;
  try {
    TPageImporter(store, source).Run(request, result);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnOKClick exception: ") + What(e));
    result.failed = true;
  }
  return result;
}

}  // namespace zeruzi
