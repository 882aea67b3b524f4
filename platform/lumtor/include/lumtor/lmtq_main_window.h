// Base of the host's main windows and document frames.
#pragma once

#include <QMainWindow>

class LMTQ_MAIN_WINDOW : public QMainWindow
{
  Q_OBJECT

public:
  explicit LMTQ_MAIN_WINDOW(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~LMTQ_MAIN_WINDOW() override;
};
