/*
 * Edits a block's alias in a line editor placed on the canvas. Return hands the text to the canvas
 * before the focus is dropped, and both closing keys end in the focus-out handler.
 */
#include "advanced_trigger/canvas/wexa_rename_edit.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"

#include <QKeyEvent>

WEXA_RENAME_EDIT::WEXA_RENAME_EDIT(WEXA_OBJECT* object, WEXA_OBJECT_WIDGET* canvas, const QString& text)
    : QLineEdit(canvas), m_object(object), m_canvas(canvas)
{
  setFrame(false);
  setText(text);
  setFocus(Qt::MouseFocusReason);
}

void WEXA_RENAME_EDIT::commit_rename() { m_canvas->commit_rename(m_object, text()); }

void WEXA_RENAME_EDIT::keyPressEvent(QKeyEvent* event)
{
  switch (event->key())
  {
  case Qt::Key_Escape:
    clearFocus();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    commit_rename();
    clearFocus();
    return;
  default:
    QLineEdit::keyPressEvent(event);
  }
}

void WEXA_RENAME_EDIT::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  hide();
  // Deletion is deferred because keyPressEvent() may still be running when clearFocus() leads
  // here.
  deleteLater();
}
