// Base of the editor's dialogs.
#pragma once

#include <QDialog>

// A QDialog without the context-help button in its title bar.
class LMTQ_DIALOG : public QDialog
{
  Q_OBJECT

public:
  explicit LMTQ_DIALOG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~LMTQ_DIALOG() override;

public Q_SLOTS:
  // A dialog's Help button: shows the host's help topic for the dialog.
  // The stand-in host has no help system, so it tells the sender only
  // through help_requested.
  virtual void help_button_clicked();

Q_SIGNALS:
  void help_requested();
};
