// The state diagram's list: item 0 is "Start", item s + 1 state s, each 50
// pixels high, one under the other. Each state is a 50 by 20 box centred on
// its item; its goto transitions are arcs from box to box (downward ones to
// the right, upward ones to the left, a state's own as a loop under it).
// States the start does not reach are drawn in their own colour, under the
// others; the state the acquisition reported has a dark yellow frame.
#pragma once

#include <QList>
#include <QListWidget>
#include <QMetaType>
#include <QPoint>
#include <QRect>
#include <QVector>

class QColor;
class QListWidgetItem;
class QPainter;

// One arc of a transition, as draw_transition draws it: the bounding
// rectangle of the arc, its start angle and span in degrees (0 at three
// o'clock, counter-clockwise), and the three points of its arrowhead.
struct WEXA_TRANSITION_GEOMETRY
{
  QRect m_arc;
  int m_start_angle = 0;
  int m_span_angle = 0;
  QVector<QPoint> m_arrow;
};

class WEXA_STATE
{
public:
  explicit WEXA_STATE(QListWidgetItem* item) : m_item(item) {}

  bool m_reachable = false;
  bool m_current = false;
  QList<WEXA_STATE*> m_transitions;  // one per goto to a known state, in text order
  QListWidgetItem* m_item;

  // The state's box, and its edges and middle.
  QRect get_box() const;
  int get_left() const;
  int get_right() const;
  int get_center_y() const;
  // Pen 18 for a reachable state, pen 27 for one the start does not reach.
  QColor get_color() const;
  // Marks this state and every state its transitions reach (depth first).
  void mark_reachable();
  // Draws the state in the pass equal to its reachable mark.
  void draw(QPainter* painter, bool pass);
  // The arc from a box at from_y to one at to_y, both between left and right.
  static WEXA_TRANSITION_GEOMETRY transition_geometry(int from_y, int to_y, int left, int right);
  static void draw_transition(QPainter* painter, int from_y, int to_y, int left, int right);
};

Q_DECLARE_METATYPE(WEXA_STATE*)

class WEXA_STATE_LIST_WIDGET : public QListWidget
{
  Q_OBJECT

public:
  WEXA_STATE_LIST_WIDGET();
  ~WEXA_STATE_LIST_WIDGET() override;

  // Appends an item with its record: "Start" first, then a state.
  void append_state();
  // Drops every item with its record.
  void clear_states();
  // The record of an item; null outside the list.
  WEXA_STATE* get_state(int row) const;

protected:
  void paintEvent(QPaintEvent* event) override;
};
