// tq_tr_doc_view.cpp
#include "translation/views/ui/tq_tr_doc_view.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/ui_texts.h"
#include "translation/views/tr_status_rules.h"
#include "translation/views/ui/tq_tr_doc_pair.h"
#include "translation/views/ui/tq_tr_section_form.h"
#include "translation/views/ui/tq_tr_status_group.h"

namespace zeruzi {

namespace {

// Builds the tabs for document titles, header and footer, cover texts and PDF options, and moves
// their contents between the editors and the project's row. The constructor creates the pages and
// routes their status buttons to StatusClicked, which stores a choice at once. LoadFields clears
// the editors and then fills them, while SaveChanges gathers the texts and posts them together.
// FTitles holds the documents and the statuses, including the PDF page's, whereas the PDF texts go
// through FPdf. UpdateStatus reads the stored statuses back into tab icons, so it has to run after
// a status is stored.
QString Text(const char* key, const char* english) {
  return GetUITextOrDefault(QLatin1String(key), QLatin1String(english));
}

QString What(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The page has no parent yet; addTab hands it to pcTrDoc, which then owns it. Its layout is a
// QVBoxLayout, and the casts in the constructor rely on that.
QWidget* Page(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  return page;
}

}  // namespace

TfrmMainTrDoc::TfrmMainTrDoc(Tdm& dm, QWidget* parent)
    : QWidget(parent), FDm(dm), FTitles(dm, TrDocTitlesSection()),
      FPdf(dm, TrDocPdfSection()) {
  setObjectName(QStringLiteral("frmMainTrDoc"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pcTrDoc = new QTabWidget(this);
  pcTrDoc->setObjectName(QStringLiteral("pcTrDoc"));
  outer->addWidget(pcTrDoc);

  tsDocMisc = Page("tsDocMisc");
  MiscStatus = new TTrStatusGroup(QStringLiteral("btnTrDocMisc"), tsDocMisc);
  MiscStatus->OnClick = [this](int status) { StatusClicked(MiscStatus, "MiscStatusIndex", status); };
  // QLayout::addWidget takes no alignment, hence the cast; without AlignLeft the group would be
  // given the page's whole width.
  static_cast<QVBoxLayout*>(tsDocMisc->layout())->addWidget(MiscStatus, 0, Qt::AlignLeft);
  Titles = new TTrSectionForm(TrDocTitlesSection(), tsDocMisc);
  tsDocMisc->layout()->addWidget(Titles);
  pcTrDoc->addTab(tsDocMisc, QString());

  tsDocHF = Page("tsDocHF");
  // The target is the address of the member, so one loop can build both pairs and still set Header
  // and Footer.
  const struct {
    TTrDocPair** target;
    const char* name;
    const char* field;
  } hf[] = {{&Header, "Header", "HeaderStatusIndex"}, {&Footer, "Footer", "FooterStatusIndex"}};
  for (const auto& one : hf) {
    TTrDocPair::Options options;
    options.name = QLatin1String(one.name);
    options.statusName = QStringLiteral("btnTrDoc") + QLatin1String(one.name);
    options.copyName = QStringLiteral("btnCopyOriginalToTrDoc") + QLatin1String(one.name);
    auto* pair = new TTrDocPair(options, tsDocHF);
    // The handler outlives this table, so it keeps a copy of the pointer to the string literal,
    // which lives as long as the program.
    const char* field = one.field;
    pair->Status->OnClick = [this, pair, field](int status) { StatusClicked(pair->Status, field, status); };
    tsDocHF->layout()->addWidget(pair);
    *one.target = pair;
  }
  pcTrDoc->addTab(tsDocHF, QString());

  // The translated and original names are the fields read and written through FTitles. The closing
  // flag decides whether SetRightToLeft reaches the page's pair: true for the front cover and
  // foreword, false for the appendix and back cover. The pair and page pointers stay null until
  // the loop below sets them.
  DocPages = {
      {"tsDocFrontCover", "IDS_FRONT_COVER", "Front Cover", "FrontCover", "FrontCoverStatusIndex",
       "FrontCoverTranslated", "FrontCoverOriginal", "btnCopyOriginalToTrDocFC", true},
      {"tsDocForeword", "IDS_FOREWORD", "Foreword", "Foreword", "ForewordStatusIndex", "ForewordTranslated",
       "ForewordOriginal", "btnCopyOriginalToTrDocForeword", true},
      {"tsDocAppendix", "IDS_APPENDIX", "Appendix", "Appendix", "AppendixStatusIndex", "AppendixTranslated",
       "AppendixOriginal", "btnCopyOriginalToTrDocAppendix", false},
      {"tsDocBackCover", "IDS_BACK_COVER", "Back Cover", "BackCover", "BackCoverStatusIndex", "BackCoverTranslated",
       "BackCoverOriginal", "btnCopyOriginalToTrDocBC", false},
  };
  // The reference must not be const: the page and pair are stored in the list's own elements,
  // which the other methods read.
  for (TDocPage& docPage : DocPages) {
    docPage.page = Page(docPage.tab);
    TTrDocPair::Options options;
    options.name = QLatin1String(docPage.name);
    options.statusName = QStringLiteral("btnTrDoc") + QLatin1String(docPage.name);
    options.copyName = QLatin1String(docPage.copyName);
    docPage.pair = new TTrDocPair(options, docPage.page);
    TTrDocPair* pair = docPage.pair;
    const char* field = docPage.statusField;
    pair->Status->OnClick = [this, pair, field](int status) { StatusClicked(pair->Status, field, status); };
    docPage.page->layout()->addWidget(pair);
    pcTrDoc->addTab(docPage.page, QString());
  }

  tsDocPDF = Page("tsDocPDF");
  PdfStatus = new TTrStatusGroup(QStringLiteral("btnTrDocPDF"), tsDocPDF);
  PdfStatus->OnClick = [this](int status) { StatusClicked(PdfStatus, "PDFStatusIndex", status); };
  static_cast<QVBoxLayout*>(tsDocPDF->layout())->addWidget(PdfStatus, 0, Qt::AlignLeft);
  Pdf = new TTrSectionForm(TrDocPdfSection(), tsDocPDF, "P");
  tsDocPDF->layout()->addWidget(Pdf);
  pcTrDoc->addTab(tsDocPDF, QString());
  // This comes last because it uses Header, Footer and the pair of each DocPages entry. The tabs
  // have empty captions until it runs.
  LoadInternationalStrings();
}

void TfrmMainTrDoc::LoadInternationalStrings() {
  // Tabs are looked up by their page, so their order can change without touching the captions or
  // icons.
  pcTrDoc->setTabText(pcTrDoc->indexOf(tsDocMisc), Text("IDS_TITLES_AND_FONTS", "Titles and Fonts"));
  pcTrDoc->setTabText(pcTrDoc->indexOf(tsDocHF), Text("IDS_HEADER_FOOTER", "Header and Footer"));
  for (const TDocPage& docPage : DocPages) pcTrDoc->setTabText(pcTrDoc->indexOf(docPage.page), Text(docPage.captionKey, docPage.caption));
  pcTrDoc->setTabText(pcTrDoc->indexOf(tsDocPDF), Text("IDS_PDF_OPTIONS", "PDF Options"));
  for (TTrDocPair* pair : {Header, Footer}) pair->LoadInternationalStrings();
  for (const TDocPage& docPage : DocPages) docPage.pair->LoadInternationalStrings();
  // Set after the pairs have reloaded their own texts, so that these more specific captions have
  // the last word.
  Header->labTranslation->setText(Text("IDS_HEADER_TRANSLATION", "Header of the translation"));
  Footer->labTranslation->setText(Text("IDS_FOOTER_TRANSLATION", "Footer of the translation"));
  for (TTrStatusGroup* group : {MiscStatus, PdfStatus}) group->LoadInternationalStrings();
  Titles->LoadInternationalStrings();
  Pdf->LoadInternationalStrings();
}

// The status is stored before anything is shown. When SetStatus returns false, the buttons, icons
// and OnStatusChanged are left alone. UpdateStatus then reads the new value back from the store.
void TfrmMainTrDoc::StatusClicked(TTrStatusGroup* group, const char* field, int status) {
  try {
    if (!FTitles.SetStatus(field, status)) return;
    group->Show(status);
    UpdateStatus();
    if (OnStatusChanged) OnStatusChanged();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("btnTrDoc") + QLatin1String(field) + QStringLiteral("Click exception: ") + What(e));
  }
}

void TfrmMainTrDoc::ClearFields() {
  Titles->Clear();
  Pdf->Clear();
  for (TTrDocPair* pair : {Header, Footer}) pair->Clear();
  for (const TDocPage& docPage : DocPages) docPage.pair->Clear();
}

void TfrmMainTrDoc::LoadFields() {
  MainLog().LogMessage(QStringLiteral("frmMainTrDoc.LoadFields;"));
  try {
    // Cleared before the row is checked, so without a row the editors end up empty instead of
    // keeping the texts of the previous load.
    ClearFields();
    if (!FTitles.HasRow()) return;
    Header->Load(FTitles.Bytes("HeaderTranslated"), FTitles.Bytes("HeaderOriginal"));
    Header->Status->Show(FTitles.Status("HeaderStatusIndex"));
    Footer->Load(FTitles.Bytes("FooterTranslated"), FTitles.Bytes("FooterOriginal"));
    Footer->Status->Show(FTitles.Status("FooterStatusIndex"));
    for (const TDocPage& docPage : DocPages) {
      docPage.pair->Load(FTitles.Bytes(docPage.translated), FTitles.Bytes(docPage.original));
      docPage.pair->Status->Show(FTitles.Status(docPage.statusField));
    }
    Titles->Load(FTitles.Load());
    MiscStatus->Show(FTitles.Status("MiscStatusIndex"));
    Pdf->Load(FPdf.Load());
    // The PDF texts come from FPdf, but their status is a field of FTitles. Tab icons are not
    // refreshed by this method; UpdateStatus does that.
    PdfStatus->Show(FTitles.Status("PDFStatusIndex"));
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainTrDoc.LoadFields exception: ") + What(e));
  }
}

void TfrmMainTrDoc::SaveChanges() {
  try {
    if (!FTitles.HasRow()) return;
    // An empty optional means the document was unmodified or could not be read, and the stored
    // bytes then stay as they are. Passing false keeps the editor's modified flag, while the
    // header and footer below pass true and have it cleared.
    for (const TDocPage& docPage : DocPages)
      if (const std::optional<QByteArray> document = docPage.pair->Changes(false)) FTitles.WriteBytes(docPage.translated, *document);
    if (const std::optional<QByteArray> document = Header->Changes(true)) FTitles.WriteBytes("HeaderTranslated", *document);
    if (const std::optional<QByteArray> document = Footer->Changes(true)) FTitles.WriteBytes("FooterTranslated", *document);
    FTitles.Write(Titles->Values());
    FPdf.Write(Pdf->Values());
    // Post comes after both sections have handed over their values.
    FTitles.Post();
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainTrDoc.SaveChanges exception: ") + What(e));
  }
}

int TfrmMainTrDoc::UpdateStatus() {
  try {
    // Emptied first, so without a row the map holds no statuses from an earlier call; the result
    // is then 0 and the icons keep their pictures.
    PartStatuses.clear();
    if (!FTitles.HasRow()) return 0;
    const auto status = [this](const char* field) { return FTitles.Status(field); };
    const int misc = status("MiscStatusIndex"), pdf = status("PDFStatusIndex");
    const int header = status("HeaderStatusIndex"), footer = status("FooterStatusIndex");
    pcTrDoc->setTabIcon(pcTrDoc->indexOf(tsDocMisc), TrStatusIcon(misc));
    // Header and footer share one tab, so their two statuses are merged into one icon.
    pcTrDoc->setTabIcon(pcTrDoc->indexOf(tsDocHF), TrStatusIcon(TrPairStatus(header, footer)));
    pcTrDoc->setTabIcon(pcTrDoc->indexOf(tsDocPDF), TrStatusIcon(pdf));
    PartStatuses = {{QStringLiteral("DocMisc"), misc},
                    {QStringLiteral("DocHF"), TrPairStatus(header, footer)},
                    {QStringLiteral("DocPDF"), pdf}};
    // Header and footer enter the overall result separately, not as their merged value: four
    // statuses here and one for each of the four DocPages entries make eight.
    QList<int> all{misc, pdf, header, footer};
    for (const TDocPage& docPage : DocPages) {
      const int value = status(docPage.statusField);
      pcTrDoc->setTabIcon(pcTrDoc->indexOf(docPage.page), TrStatusIcon(value));
      // The key is built from the page's name, for example "Doc" and "FrontCover" give
      // "DocFrontCover".
      PartStatuses[QStringLiteral("Doc") + QLatin1String(docPage.name)] = value;
      all << value;
    }
    return TrAllStatus(all);
  } catch (const std::exception& e) {
    MainLog().LogError(QStringLiteral("TfrmMainTrDoc.UpdateStatuss exception: ") + What(e));
    return 0;
  }
}

void TfrmMainTrDoc::SetRightToLeft(bool rightToLeft) {
  Header->SetRightToLeft(rightToLeft);
  Footer->SetRightToLeft(rightToLeft);
  for (const TDocPage& docPage : DocPages)
    if (docPage.rightToLeft) docPage.pair->SetRightToLeft(rightToLeft);
  pcTrDoc->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

// Only a translation editor that itself has the focus counts; focus in an original or on a button
// gives nullptr.
TTrDocPair* TfrmMainTrDoc::FocusedPair() const {
  QWidget* focus = QApplication::focusWidget();
  for (TTrDocPair* pair : {Header, Footer})
    if (focus == pair->rvTrView) return pair;
  for (const TDocPage& docPage : DocPages)
    if (focus == docPage.pair->rvTrView) return docPage.pair;
  return nullptr;
}

TTrDocPair* TfrmMainTrDoc::ShownPair() const {
  QWidget* shown = pcTrDoc->currentWidget();
  QWidget* focus = QApplication::focusWidget();
  // Focus on any control inside Footer selects it, unlike in FocusedPair. Header is the answer in
  // the other cases, including when no widget has the focus.
  if (shown == tsDocHF) return focus && Footer->isAncestorOf(focus) ? Footer : Header;
  for (const TDocPage& docPage : DocPages)
    if (shown == docPage.page) return docPage.pair;
  return nullptr;
}

}  // namespace zeruzi
