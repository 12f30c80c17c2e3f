// document_output.cpp
//
// The document compile driver: reads the options, builds the body in contents
// order, hands it to the writer of the output and reports the result.
#include "output/document/document_output.h"

#include "app/diagnostic_log.h"
#include "app/plini.h"
#include "app/ui_texts.h"
#include "compile/compile_session.h"
#include "compile/compiled_output.h"
#include "output/document/document_body.h"
#include "output/document/document_contents.h"
#include "output/document/document_options.h"
#include "platform/db/connection.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "store/property_indexes.h"
#include "store/tq_dm.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace zeruzi {

QString DocumentOutputFile(TCompileSession& session, const TDocumentKind& kind) {
  Tdm& dm = session.dm;
  const bool pdf = kind.word == PdfDocumentKind().word;
  // A translation's documents go to the language's own folders.
  const bool translated = session.CompileTranslation && !session.TranslationLanguage.isEmpty();
  const QString configured = translated ? (pdf ? plIni.DirTrPDF : plIni.DirTrDoc) : (pdf ? plIni.DirPDF : plIni.DirDoc);
  const QString folder =
      !configured.isEmpty()
          ? configured
          : translated ? IncludeTrailingSeparator(plIni.CurrentTrProjectDataPath) +
                             (pdf ? QStringLiteral("PDF") : QStringLiteral("Documents"))
                       : IncludeTrailingSeparator(plIni.CurrentProjectDataPath) +
                             (pdf ? QStringLiteral("PDF") : QStringLiteral("Documentation"));
  QString name = session.Controls.Text(pdf ? QStringLiteral("fldPDFFilename") : QStringLiteral("fldDocFileName"));
  if (name.trimmed().isEmpty()) name = dm.GetProjectProperty(pdf ? ProjectProp::PdfFile : ProjectProp::DocumentFile);
  if (name.trimmed().size() <= 1) name = dm.GetProjectProperty(ProjectProp::OutputFileName);
  if (name.trimmed().isEmpty()) name = QFileInfo(dm.ProjectFile()).completeBaseName();
  name = name.trimmed();
  if (name.endsWith(kind.extension, Qt::CaseInsensitive)) name.chop(kind.extension.size());
  // A name is data: it names a file in the output folder, never a place outside it.
  name = QFileInfo(name).fileName();
  return QDir(folder).filePath(name + kind.extension);
}

TCompileResult CompileDocumentOutput(TCompileSession& session, const TDocumentKind& kind,
                                     const TDocumentPagerFactory& pagers, const TReferencedProjectsSource& referenced) {
  MainLog().LogMessage(QStringLiteral("Document compile: ") + kind.word);
  session.FCancelRequested = false;
  // The progress panel goes before any result is shown, however the run ends.
  const auto finished = qScopeGuard([&session] { session.Finished(); });
  if (!session.FCommandLineIni.isEmpty()) session.ApplyCommandLineIni(kind.word, kind.word);
  session.ShowStatus(GetUIText(QStringLiteral("IDS_2_PREPARING_DOCUMENTATION")));
  TCompileResult result;
  if (session.CompileTranslation) {
    if (session.TranslationLanguage.isEmpty()) {
      result.message = GetUIText(QStringLiteral("IDS_2_SELECT_TR_LANG_TO_COMPILE"));
      MainLog().LogWarning(result.message);
      return result;
    }
    // Without the language's rows the project's own pages would be written
    // under the translation's name.
    if (!(session.dm.dbTr && session.dm.dbTr->Connected()) || plIni.CurrentTrProjectDataPath.isEmpty()) {
      result.message = LoadStrWV(QStringLiteral("IDS_DOCUMENT_TRANSLATION_NOT_AVAILABLE"), session.TranslationLanguage);
      MainLog().LogWarning(result.message);
      return result;
    }
  }
  // A PDF file name with a drive or folder in it is refused, not cut down to
  // its last part: the author meant another file than the one that would be written.
  if (kind.word == PdfDocumentKind().word && OutputFileNameIsAPath(session.Controls.Text(QStringLiteral("fldPDFFilename")))) {
    result.message = GetUIText(QStringLiteral("IDS_PDF_FILE_NAME_IS_PATH"));
    MainLog().LogWarning(result.message);
    return result;
  }
  const QString file = DocumentOutputFile(session, kind);
  if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
    result.message = QStringLiteral("The folder of the document cannot be made: ") + QFileInfo(file).absolutePath();
    MainLog().LogError(result.message);
    return result;
  }
  // The old file goes first; one that cannot go (held by another program,
  // read-only, a folder in its place) stops the compile before anything is assembled.
  if (QFileInfo(file).exists() || QFileInfo(file).isSymLink()) {
    QFile old(file);
    if (!old.remove() || QFileInfo(file).exists()) {
      // The compile dialog shows the reason in its warning, with the file
      // and what the system said; a run from a compile settings file logs it.
      const QString output = kind.word == PdfDocumentKind().word ? QStringLiteral("PDF") : QStringLiteral("RTF");
      result.message = LoadStrWV(QStringLiteral("IDS_CLOSE_FILE_BEFORE_COMPILING"), output) + u'\n' +
                       QDir::toNativeSeparators(file) + QStringLiteral(": ") + old.errorString();
      MainLog().LogWarning(result.message);
      return result;
    }
  }
  TDocumentOptions options = LoadDocumentOptions(session.dm);
  if (session.CompileTranslation && !LoadTranslatedDocumentOptions(session.dm, session.TranslationLanguage, options)) {
    result.message = LoadStrWV(QStringLiteral("IDS_DOCUMENT_TRANSLATION_NOT_AVAILABLE"), session.TranslationLanguage);
    MainLog().LogWarning(result.message);
    return result;
  }
  // The dialog's box (or a settings file's key) goes before the stored value.
  const std::pair<const char*, bool*> boxes[] = {
      {"xbxExternalImages", &options.externalImages},
      {"xbxSaveStyleNames", &options.saveStyleNames},
      {"xbxPDFLinks", &options.pdfLinks},
      {"xbxPrintEditableHeadingsPDF", &options.pdfEditableHeadings},
      {"xbxPrintEditableHeadingsRTF", &options.rtfEditableHeadings},
      {"xbxRtfConvertBMPs2JPGs", &options.bmpToJpg},
      {"xbxConvertPngToJpg", &options.pngToJpg},
      {"xbxAddPageBreakAfterHeading", &options.headingsNewPage},
      {"xbxAddPageBreakAfterTopic", &options.topicsNewPage},
      {"xbxFirstTopicAfterHeadingStartsNewPage", &options.firstTopicNewPage},
      {"xbxPDFCompress", &options.pdfCompress},
  };
  for (const auto& [name, value] : boxes) {
    if (session.Controls.HasCheck(QLatin1String(name))) *value = session.Controls.Checked(QLatin1String(name));
  }
  TDocumentBody body;
  if (!BuildDocumentBody(session.dm, &session, kind, options, body, referenced) ||
      !BuildDocumentContents(session.dm, &session, kind, options, body)) {
    result.message = QStringLiteral("The compile was cancelled; no document was written.");
    MainLog().LogWarning(result.message);
    return result;
  }
  if (kind.word == RtfDocumentKind().word || kind.word == PrintableDocumentKind().word) {
    // The PNG box belongs to the Word document alone; the dialog shows it for that only.
    const int converted = KeepPicturesAsJpeg(body, options.bmpToJpg, kind.word == RtfDocumentKind().word && options.pngToJpg);
    if (converted > 0) MainLog().LogMessage(QStringLiteral("Pictures kept as JPEG: %1").arg(converted));
  }
  if (kind.word == PdfDocumentKind().word) {
    if (!pagers) {
      result.message = OutputNotAvailableText(kind.word);
      return result;
    }
    result = WritePdfDocument(body, options, pagers, file, &session);
  } else if (kind.word == PrintableDocumentKind().word) {
    result = WritePrintableDocument(body, options, pagers, file);
  } else {
    result = WriteRtfDocument(body, options, file);
  }
  if (result.ok) {
    MainLog().LogMessage(QStringLiteral("Document written: ") + file);
  } else {
    MainLog().LogError(QStringLiteral("The document was not written: ") + result.message);
  }
  return result;
}

void RegisterDocumentOutputs(TOutputRegistry& outputs, TDocumentPagerFactory pagers, TReferencedProjectsSource referenced) {
  outputs.Add({PdfDocumentKind().word, [pagers, referenced](TCompileSession& session) {
                 return CompileDocumentOutput(session, PdfDocumentKind(), pagers, referenced);
               }});
  outputs.Add({RtfDocumentKind().word, [pagers, referenced](TCompileSession& session) {
                 const bool printout = session.Controls.Checked(QStringLiteral("cbxDocPrintable"));
                 return CompileDocumentOutput(session, printout ? PrintableDocumentKind() : RtfDocumentKind(), pagers,
                                              referenced);
               }});
}

}  // namespace zeruzi
