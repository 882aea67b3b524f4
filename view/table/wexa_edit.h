// The node table's in-place editor: a frameless line edit laid over one
// cell, committed as one undo step when it loses the focus (or on Return),
// discarded on Escape. It edits a node's alias (column 1), a node's or
// group's name (column 2), the name of a trigger level (its header cell in
// band 1, node -1, columns 12 to 21) and the trigger value of a bus at a
// level or storage-qualifier pattern (a group row, columns 9 to 21), typed
// in the bus's display format.
#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

class QFocusEvent;
class QKeyEvent;
class WEXA_TX_MANAGER;
class WEXA_VIEW;

class WEXA_EDIT : public QLineEdit
{
  Q_OBJECT

public:
  // Fills, places and shows the editor over the cell; it deletes itself
  // when it closes. Over a cell that is not shown it stays hidden, commits
  // nothing and goes at once.
  WEXA_EDIT(WEXA_VIEW* view, WEXA_TX_MANAGER* tx_manager, int node, int column);

  // The editor's rectangle over its cell; false when the cell is not shown.
  bool place_editor();
  int get_node() const { return m_node; }
  int get_column() const { return m_column; }
  // False once it has committed or discarded its text (or never showed).
  bool is_open() const { return !m_finished; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  enum KIND
  {
    KIND_ALIAS,
    KIND_NAME,
    KIND_LEVEL_NAME,
    KIND_BUS_VALUE,
  };
  // Commits the text when asked and it changed, then closes.
  void finish(bool commit);
  void commit();
  int get_level() const { return m_column - 12; }

  WEXA_VIEW* m_view;
  WEXA_TX_MANAGER* m_tx_manager;
  int m_node;
  int m_column;
  KIND m_kind;
  QString m_initial_text;
  // The characters the bus's display format takes (not checked further).
  QString m_allowed_characters;
  QRect m_geometry;
  bool m_finished = false;
};
