#include "host/wexa_host_file_viewer.h"

#include <fileio/fio_read_file.h>

#include <QFileInfo>
#include <QTextBlock>

#include <unistd.h>

#include <algorithm>
#include <string>

WEXA_HOST_FILE_VIEWER::WEXA_HOST_FILE_VIEWER(QWidget* parent) : QPlainTextEdit(parent)
{
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWindowFlag(Qt::Window, true);
  QFont font(QStringLiteral("Monospace"));
  font.setStyleHint(QFont::TypeWriter);
  setFont(font);
  resize(720, 480);
}

bool WEXA_HOST_FILE_VIEWER::show_file(const QString& path, int line, QString* error)
{
  std::string reason;
  const int descriptor = fio_open_for_reading(path.toStdString(), &reason);
  if (descriptor < 0)
  {
    *error = QStringLiteral("cannot open %1: %2").arg(path, QString::fromStdString(reason));
    return false;
  }
  QByteArray bytes;
  char buffer[65536];
  bool too_large = false;
  for (;;)
  {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0)
    {
      ::close(descriptor);
      *error = QStringLiteral("cannot read %1").arg(path);
      return false;
    }
    if (got == 0)
      break;
    bytes.append(buffer, static_cast<int>(got));
    if (bytes.size() > WEXA_HOST_MAX_DESIGN_FILE_SIZE)
    {
      too_large = true;
      break;
    }
  }
  ::close(descriptor);
  if (too_large)
  {
    *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(WEXA_HOST_MAX_DESIGN_FILE_SIZE);
    return false;
  }
  setPlainText(QString::fromUtf8(bytes));
  const int count = document()->blockCount();
  m_path = QFileInfo(path).absoluteFilePath();
  m_line = std::max(1, std::min(line, count));
  QTextCursor cursor(document()->findBlockByNumber(m_line - 1));
  setTextCursor(cursor);
  QTextEdit::ExtraSelection mark;
  mark.format.setBackground(palette().highlight().color().lighter(160));
  mark.format.setProperty(QTextFormat::FullWidthSelection, true);
  mark.cursor = cursor;
  setExtraSelections({mark});
  centerCursor();
  setWindowTitle(QStringLiteral("%1:%2").arg(QFileInfo(path).fileName()).arg(m_line));
  return true;
}
