// What the Find dialog searches, and the targets it makes of it.
//
// The dialog knows the windows it searches only through the two interfaces
// here: the node table implements WEXA_FIND_NODE_TABLE (node mode: its rows'
// names), the advanced-trigger canvas WEXA_FIND_CANVAS (object mode: its
// objects' texts). Each keeps its search options between uses, and the
// dialog reads and writes them there.
#pragma once

#include <faldor/fld_find_target.h>

#include <QList>
#include <QString>

#include <cstddef>

class WEXA_OBJECT;

// Search directions. The direction combo lists Up, Down, All, in this order.
enum WEXA_FIND_DIRECTION : int
{
  WEXA_FIND_DOWN = 1,
  WEXA_FIND_UP = 2,
  WEXA_FIND_ALL = 3,
};

// Match flags.
enum WEXA_FIND_MATCH : int
{
  WEXA_FIND_MATCH_CASE = 1,
  WEXA_FIND_WHOLE_WORDS = 2,
  WEXA_FIND_REGULAR_EXPRESSION = 4,
};

// The find-in bits are WEXA_FIND_IN (advanced_trigger/wexa_object.h): node
// names 1, bus names 2, other names 4, object aliases 8, object types 16.
constexpr int WEXA_FIND_IN_COUNT = 5;
constexpr int WEXA_FIND_IN_ALL_NODE_MODE = 3;
constexpr int WEXA_FIND_IN_ALL_OBJECT_MODE = 31;

// The options of a search, as its caller keeps them between uses.
struct WEXA_FIND_OPTIONS
{
  bool m_match_case = false;
  bool m_whole_words = false;
  bool m_regular_expression = false;
  // "Up", "Down" or "All" (any other text counts as All).
  QString m_direction = QStringLiteral("All");
  // The find-in choices in bit order: node names, bus names, other names,
  // object aliases, object types. Node mode uses the first two.
  bool m_find_in[WEXA_FIND_IN_COUNT] = {true, true, true, true, true};
  QString m_text;
};

// The node table's search state: its options, and where its own Find Next
// found the last match (target index, position and length of the match),
// if it found one.
struct WEXA_NODE_FIND_STATE : WEXA_FIND_OPTIONS
{
  size_t m_index = 0;
  size_t m_position = 0;
  size_t m_length = 0;
  bool m_has_last_match = false;
};

// Implemented by the node table.
class WEXA_FIND_NODE_TABLE
{
public:
  virtual ~WEXA_FIND_NODE_TABLE() = default;

  // The rows of the node list the table shows.
  virtual int get_find_node_count() const = 0;
  // A row's hierarchical name ('|'-separated); *is_parent (may be null)
  // tells whether it is a group's or bus's parent row.
  virtual QString get_find_node_name(int node, bool* is_parent) const = 0;
  // Whether the hierarchy pane hides rows of that name (its path is
  // unchecked there); false without the pane.
  virtual bool is_find_node_hidden(const QString& name) const = 0;
  // Makes the row visible and selects only it.
  virtual void show_find_node(int node) = 0;
  virtual WEXA_NODE_FIND_STATE* get_find_state() = 0;

protected:
  WEXA_FIND_NODE_TABLE() = default;
  WEXA_FIND_NODE_TABLE(const WEXA_FIND_NODE_TABLE&) = default;
  WEXA_FIND_NODE_TABLE& operator=(const WEXA_FIND_NODE_TABLE&) = default;
};

// Implemented by the advanced-trigger canvas.
class WEXA_FIND_CANVAS
{
public:
  virtual ~WEXA_FIND_CANVAS() = default;

  // Every object of the condition the canvas shows (the top objects and
  // their inputs); null or empty when it shows none. The object's own
  // selected mark tells what is selected.
  virtual const QList<WEXA_OBJECT*>* get_find_objects() const = 0;
  // Makes the object visible (its collapsed ancestors open), selects only
  // it and scrolls it to the centre.
  virtual void show_object(WEXA_OBJECT* object) = 0;
  virtual WEXA_FIND_OPTIONS* get_find_options() = 0;

protected:
  WEXA_FIND_CANVAS() = default;
  WEXA_FIND_CANVAS(const WEXA_FIND_CANVAS&) = default;
  WEXA_FIND_CANVAS& operator=(const WEXA_FIND_CANVAS&) = default;
};

// One row of the node table: its name, of type 2 (bus names) for a group's
// or bus's parent row, else 1 (node names).
class WEXA_FIND_TARGET : public FLD_FIND_TARGET
{
public:
  WEXA_FIND_TARGET(WEXA_FIND_NODE_TABLE* table, int node, bool is_parent);

  int get_node() const { return m_node; }
  // The row's name, read again from the table.
  QString get_text() override;
  void show() override;

private:
  WEXA_FIND_NODE_TABLE* m_table;
  int m_node;
};

// One text of one canvas object, of one find-in type: 1 a node's name, 2 a
// bus's bus name, 4 another name, 8 the alias, 16 the kind name.
class WEXA_OBJECT_FIND_TARGET : public FLD_FIND_TARGET
{
public:
  WEXA_OBJECT_FIND_TARGET(WEXA_FIND_CANVAS* canvas, WEXA_OBJECT* object, int find_in);

  WEXA_OBJECT* get_object() const { return m_object; }
  // The object's text of the target's type, read again from the object.
  QString get_text() override;
  void show() override;

private:
  WEXA_FIND_CANVAS* m_canvas;
  WEXA_OBJECT* m_object;
};
