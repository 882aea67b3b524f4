// A line edit for a file name with a "..." button beside it that picks the
// file in the host's file dialog (LMTQ_FILE_DLG, so a runner can answer it).
#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;

class LMTQ_LINE_EDIT_BROWSE_BUTTON : public QWidget
{
  Q_OBJECT

public:
  // filters: the file dialog's name filters, in order, written as
  // "Text(*.a;*.b)"; must_exist: the dialog picks a file that exists (to
  // open), else any name (to save).
  LMTQ_LINE_EDIT_BROWSE_BUTTON(QWidget* parent, const QStringList& filters, bool must_exist);
  ~LMTQ_LINE_EDIT_BROWSE_BUTTON() override;

  QString text() const;
  void set_text(const QString& text);
  QLineEdit* get_line_edit() const { return m_edit; }
  QToolButton* get_browse_button() const { return m_button; }
  // The filters as Qt's file dialog takes them ("Text (*.a *.b)"; "*.*" as "*").
  QStringList get_name_filters() const;

public Q_SLOTS:
  void on_browse();

Q_SIGNALS:
  // A file was picked in the dialog.
  void browse_editing_finished();

private:
  QLineEdit* m_edit;
  QToolButton* m_button;
  QStringList m_filters;
  bool m_must_exist;
};
