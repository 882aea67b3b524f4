// The in-place editor of a block's alias on the canvas (F2).
#pragma once

#include <QLineEdit>

class WEXA_OBJECT;
class WEXA_OBJECT_WIDGET;

// Return or Enter writes the text as the block's alias (through the canvas, one
// undo step) and closes the editor; Escape closes it and keeps the alias; so
// does a click elsewhere. The editor deletes itself (later) when it loses the
// focus. The canvas closes it when its objects change under it, so it never
// writes into a block that is gone.
class WEXA_RENAME_EDIT : public QLineEdit
{
  Q_OBJECT

public:
  WEXA_RENAME_EDIT(WEXA_OBJECT* object, WEXA_OBJECT_WIDGET* canvas, const QString& text);

  WEXA_OBJECT* get_object() const { return m_object; }
  // Writes the text as the alias (Return does it).
  void commit_rename();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  WEXA_OBJECT* m_object;
  WEXA_OBJECT_WIDGET* m_canvas;
};
