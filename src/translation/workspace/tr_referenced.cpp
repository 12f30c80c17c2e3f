// tr_referenced.cpp
#include "translation/workspace/tr_referenced.h"

#include "app/diagnostic_log.h"
#include "import/tq_dm2.h"
#include "platform/db/dataset.h"
#include "store/tq_dm.h"

namespace zeruzi {

namespace {

// Brings a page referenced from another project up to date with its source row, and builds the
// program call that opens that source for editing. Both start from the page's own row, whose
// ReferencedProject and ReferencedID lead to the source. Refreshing opens the referenced projects,
// copies the content fields within one edit of the row and closes the projects again. Locating
// rows moves the cursors of the data module's shared datasets, and exceptions caught on the way
// are logged and reported as no result.
QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

zdb::TDataSet& Rows(Tdm& dm, TTrPageKind kind) {
  return kind == TTrPageKind::Popup ? static_cast<zdb::TDataSet&>(*dm.dsTrP) : static_cast<zdb::TDataSet&>(*dm.dsTrT);
}

// The row's ID, ReferencedProject and ReferencedID are left out on purpose: copying them would
// overwrite the link to the source. Popups have no non-scrolling region or search keys in their
// list.
const QStringList& CopiedFields(TTrPageKind kind) {
  static const QStringList topic = {
      QStringLiteral("RVOriginal"),          QStringLiteral("RVNonscrollOriginal"), QStringLiteral("RVTranslation"),
      QStringLiteral("RVNonscrollTranslation"), QStringLiteral("BuildTags"),      QStringLiteral("ModifiedDateTime"),
      QStringLiteral("StatusIndex"),         QStringLiteral("OriginalTitle"),       QStringLiteral("TranslatedTitle"),
      QStringLiteral("OriginalSearchKeys"),  QStringLiteral("TranslatedSearchKeys"), QStringLiteral("TranslationProperties"),
      QStringLiteral("Bookmarks")};
  // A translated popup keeps its page store in Properties.
  static const QStringList popup = {QStringLiteral("RVOriginal"),   QStringLiteral("RVTranslation"),
                                    QStringLiteral("Properties"),   QStringLiteral("BuildTags"),
                                    QStringLiteral("ModifiedDateTime"), QStringLiteral("StatusIndex"),
                                    QStringLiteral("OriginalTitle"), QStringLiteral("TranslatedTitle")};
  return kind == TTrPageKind::Popup ? popup : topic;
}

}  // namespace

// Red, amber and green 0, 1, 2 become 9, 10, 11. Other values pass unchanged, so a status already
// shifted to 10 is not shifted again.
int ReferencedStatus(int status) { return status >= 0 && status <= 2 ? status + 9 : status; }

bool RefreshFromOriginal(Tdm& dm, Tdm2& dm2, TTrPageKind kind, int id, const QString& language) {
  zdb::TDataSet& rows = Rows(dm, kind);
  bool copied = false;
  try {
    if (!rows.Active() || !rows.Locate(QStringLiteral("ID"), id)) return false;
    const int project = rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    const int referencedId = rows.FieldByName(QStringLiteral("ReferencedID")).AsInteger();
    // A page of this project has no source; this return comes before the referenced projects are
    // opened, so there is nothing to close.
    if (project <= 0) return false;
    dm2.OpenReferencedTrProjects(language);
    zdb::TDataSet* source = dm2.GetTrReferencedDataSet(project, kind == TTrPageKind::Topic);
    if (source && source->Active() && source->Locate(QStringLiteral("ID"), referencedId)) {
      rows.Edit();
      for (const QString& field : CopiedFields(kind)) {
        // A field absent from either table is skipped, and the row keeps its present value.
        if (source->FindField(field) && rows.FindField(field))
          rows.FieldByName(field).SetValue(source->FieldByName(field).Value());
      }
      zdb::TField& status = rows.FieldByName(QStringLiteral("StatusIndex"));
      // Runs after the copy, because the source's plain status has just overwritten the row's: a
      // copied 1 is stored as 10.
      status.SetAsInteger(ReferencedStatus(status.AsInteger()));
      rows.Post();
      copied = true;
    } else {
      MainLog().LogWarning(QStringLiteral("btnRefreshClick: the referenced page ") + QString::number(referencedId) +
                           QStringLiteral(" was not found"));
    }
  } catch (const std::exception& e) {
    // Discards a half-copied row and takes the dataset out of edit mode, so a later Post cannot
    // store the mixture.
    if (rows.State() == zdb::DsState::Edit) rows.Cancel();
    MainLog().LogError(QStringLiteral("btnRefreshClick exception: ") + What(e));
    copied = false;
  }
  // Reached after success, a missing source and a caught exception alike. The source dataset comes
  // from dm2 and must not be used after this.
  dm2.CloseReferencedTrProjects();
  return copied;
}

std::optional<TProgramCall> EditOriginalCall(Tdm& dm, TTrPageKind kind, int id, const QString& language,
                                             const QString& program) {
  try {
    zdb::TDataSet& rows = Rows(dm, kind);
    if (!rows.Active() || !rows.Locate(QStringLiteral("ID"), id)) return std::nullopt;
    const int project = rows.FieldByName(QStringLiteral("ReferencedProject")).AsInteger();
    // The register has to be open already; it is not opened here, and a closed one gives no call.
    if (project <= 0 || !dm.dsRegister->Active() || !dm.dsRegister->Locate(QStringLiteral("ID"), project))
      return std::nullopt;
    QString argument = (kind == TTrPageKind::Popup ? QStringLiteral("-opentrpopup=") : QStringLiteral("-opentrtopic=")) +
                       QString::number(rows.FieldByName(QStringLiteral("ReferencedID")).AsInteger()) + u':' + language;
    // Popup 42 in Brazilian Portuguese gives -opentrpopup=42:Brazilian_Portuguese. Just this
    // argument is changed; the project path keeps its spaces.
    argument.replace(u' ', u'_');
    return TProgramCall{program, {Tdm2::RegisteredPath(*dm.dsRegister), argument}};
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnEditOriginalClick exception: ") + What(e));
    return std::nullopt;
  }
}

}  // namespace zeruzi
