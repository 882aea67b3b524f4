/*
 * Loads a whole design file into a read-only text window and marks one line of it. The read comes
 * before any change, so after a failure the text, path and line of the last success still belong
 * together.
 */
#include "host/wexa_host_file_viewer.h"

#include <bralin/brl_file_rules.h>

#include <QFileInfo>
#include <QTextBlock>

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
  QByteArray bytes;
  QString reason;
  if (!brl_read_file(path, WEXA_HOST_MAX_DESIGN_FILE_SIZE, &bytes, &reason))
  {
    *error = QStringLiteral("cannot open %1: %2").arg(path, reason);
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
