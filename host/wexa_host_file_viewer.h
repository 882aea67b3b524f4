// The stand-in host's answer to Locate in Design File: a window that shows a
// design file read-only with the located line current and marked.
#pragma once

#include <QPlainTextEdit>
#include <QString>

// Bound of a design file the viewer reads.
constexpr long long WEXA_HOST_MAX_DESIGN_FILE_SIZE = 16ll * 1024 * 1024;

class WEXA_HOST_FILE_VIEWER : public QPlainTextEdit
{
  Q_OBJECT

public:
  explicit WEXA_HOST_FILE_VIEWER(QWidget* parent = nullptr);

  // Reads the file (a regular file of at most WEXA_HOST_MAX_DESIGN_FILE_SIZE
  // bytes, taken as UTF-8) and shows it with the cursor at the start of the
  // line (from 1; 0 or past the end: the nearest line), marked and in view.
  // False with the reason, the window left as it was, when it cannot be read.
  bool show_file(const QString& path, int line, QString* error);

  // What it shows: the file and the line the cursor was put on (from 1).
  const QString& get_path() const { return m_path; }
  int get_line() const { return m_line; }

private:
  QString m_path;
  int m_line = 0;
};
