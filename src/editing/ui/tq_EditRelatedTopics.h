// tq_EditRelatedTopics.h
//
// TfrmEditRelatedTopic: one entry of a Related Topics control, the topic to
// jump to (picked from the project's pages or typed: a file name or a URL),
// the title shown for it and an optional alternative URL. OK refuses an empty
// topic; the title and the URL are not checked.
#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace zeruzi {

// A page the topic picker offers: its context string and title, in contents order.
struct TTopicChoice {
  QString ContextString, Title;
  int Level = 0;
};

class TfrmEditRelatedTopic : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEditRelatedTopic(QList<TTopicChoice> topics, QWidget* parent = nullptr);
  QLineEdit *fldTopic, *fldTitle, *fldAlt;
  QToolButton* btnTopic;
  QPushButton *btnOK, *btnCancel;

  // The picker: a page chosen fills the topic and the title; Cancel keeps both.
  void fldTopicButtonClick();
  void btnOKClick();

 private:
  QList<TTopicChoice> FTopics;
};

// The plain list of the project's pages the browse button shows.
class TfrmPickTopic : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPickTopic(const QList<TTopicChoice>& topics, QWidget* parent = nullptr);
  QListWidget* vtC;
  QPushButton *btnOK, *btnCancel;
  // The chosen page's index in the list given, -1 when none.
  int Chosen() const;
};

}  // namespace zeruzi
