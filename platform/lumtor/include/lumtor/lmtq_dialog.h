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
};
