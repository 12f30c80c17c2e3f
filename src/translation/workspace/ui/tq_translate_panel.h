// tq_translate_panel.h
//
// The floating Translate panel: a text, its translation and, when the check
// box is set, the translation translated back into the source language, so a
// translator who does not read the target language can check a translation.
// Each memo has copy, select-all and paste buttons; the first also has a
// Translate button; "Use the Translation" hands the translation back.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zeruzi {

class ITranslationService;

class TfrmTranslatePanel : public QWidget {
  Q_OBJECT
 public:
  using TServiceFactory = std::function<std::unique_ptr<ITranslationService>()>;
  TfrmTranslatePanel(TServiceFactory service, QWidget* parent = nullptr);

  // The pair the panel translates with (codes), and the caption it shows.
  void SetLanguagePair(const QString& from, const QString& to);
  // Shows the original and its translation; the back-translation when the
  // check box is set and they differ. Shows the panel.
  void Check(const QString& original, const QString& translation);
  // Called with the translation when "Use the Translation" is pressed.
  std::function<void(const QString&)> OnUseTranslation;

  QPlainTextEdit *mTextToTranslate = nullptr, *mTranslation = nullptr, *mReversedTranslation = nullptr;
  QCheckBox* xbxReverseTranslation = nullptr;
  QLabel* labStatus = nullptr;
  QToolButton* btnTranslateString = nullptr;
  QPushButton *btnUseTranslation = nullptr, *btnCancel = nullptr;

  void btnTranslateStringClick();

 private:
  QString TranslateWith(const QString& text, const QString& from, const QString& to);
  TServiceFactory FService;
  QString FFrom, FTo;
};

}  // namespace zeruzi
