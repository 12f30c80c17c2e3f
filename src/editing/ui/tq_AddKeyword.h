// tq_AddKeyword.h
//
// TfrmAddKeyword, the Add Keyword dialog: a new keyword of the index and the
// topic it points to. It only checks and returns; the caller writes the Keys
// and KeysTopics rows. A keyword that exists already, in any letter case, is
// refused, as is one longer than the 100 characters a page's keyword holds.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zeruzi {

struct TPickedTopic {
  QString Title, ContextString;
};

class TfrmAddKeyword : public QDialog {
  Q_OBJECT
 public:
  // keywordExists: true when a Keys row holds the text (letter case aside).
  // pickTopic: the topic picker behind the ellipsis button.
  TfrmAddKeyword(std::function<bool(const QString&)> keywordExists,
                 std::function<std::optional<TPickedTopic>()> pickTopic, QWidget* parent = nullptr);

  QLineEdit *fldKeyword, *fldTopicTitle;
  QLabel *labKeyword, *labLink, *labCS;
  QPushButton *btnPickTopic, *btnOK, *btnCancel;

  void fldDefaultTopicButtonClick();
  void btnOKClick();

 private:
  std::function<bool(const QString&)> FKeywordExists;
  std::function<std::optional<TPickedTopic>()> FPickTopic;
};

// The longest keyword a page can carry (KeysTopics.Keyword).
constexpr int kMaxKeywordLength = 100;

}  // namespace zeruzi
