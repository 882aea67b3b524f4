// The advanced-trigger canvas: the one widget a frame shows on every
// advanced-trigger and storage-qualifier page, drawing the condition of the
// page as blocks wired into trees under the level's result.
//
// The canvas does not own the condition: the object list, the undo
// snapshots and the undo position belong to the level's tree object, and the
// canvas binds to them whenever the document says the shown condition may
// have changed (hint WEXA_UPDATE_ADVANCED_TRIGGER). Every handler first
// checks that the bound condition still exists (a level deleted before its
// reset hint arrives unbinds the canvas), so the canvas never reads objects
// that are gone.
#pragma once

#include "advanced_trigger/wexa_object_view.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QScrollBar;
class WEXA_DRAW_LIST;
class WEXA_FRAME_WND;
class WEXA_OBJECT;
class WEXA_TRIGGER_OBJECT;
class WEXA_TX_MANAGER;

class WEXA_OBJECT_WIDGET : public QWidget, public WEXA_OBJECT_VIEW
{
  Q_OBJECT

public:
  typedef QList<WEXA_OBJECT*> OBJECT_LIST;

  WEXA_OBJECT_WIDGET(QWidget* parent, WEXA_TX_MANAGER* tx_manager);
  // Deletes the scroll bars, the context menu and the clipboard's copies; the
  // objects it showed read no view any more.
  ~WEXA_OBJECT_WIDGET() override;

  // ---- state of the document the canvas shows
  // The document has a current instance that shows its power-up trigger.
  bool is_power_up_view() const override;
  // The shown condition may not be edited: its pattern is disabled, or the
  // instance is acquiring.
  bool is_read_only() const;
  // No frame (the wizard), or the lock mode "Allow all changes".
  bool is_lock_mode_all() const;
  // Structural edits (wiring, adding, removing) are allowed: the lock mode
  // allows them and the power-up view is not shown.
  bool is_structural_edit_allowed() const;

  // ---- what the canvas shows
  // The bound condition's objects, snapshots and undo index; null (-1) while unbound.
  OBJECT_LIST* get_objects();
  QList<OBJECT_LIST*>* get_snapshots();
  int get_undo_index() const { return m_undo_index; }
  // The checker's verdict of the last paint.
  int get_error_code() const { return m_error_code; }
  WEXA_OBJECT* get_error_object() const { return m_error_object; }
  // Where the mouse was last pressed on the canvas, in widget pixels.
  const QPoint& get_mouse_press_point() const { return m_last_press_point; }
  QScrollBar* get_horizontal_scroll_bar() const { return m_horizontal_scroll_bar; }
  QScrollBar* get_vertical_scroll_bar() const { return m_vertical_scroll_bar; }

  // ---- coordinates and zoom
  // 10 shows the blocks at their own size; 1 to 40.
  int get_zoom_level() const { return m_zoom_level; }
  // Steps the zoom one level at a time toward level, keeping the scroll bars'
  // relative positions; the instance keeps the level as its "advanced trigger
  // zoom level".
  void set_zoom_level(int level);
  QPoint to_model(const QPoint& widget_point) const;
  QRect to_model(const QRect& widget_rect) const;
  // The canvas area (below the title bar, left of the vertical bar) in widget pixels.
  QRect get_canvas_area() const;
  // Where the mouse cursor is, in global coordinates; tests give their own.
  void set_cursor_position_provider(const std::function<QPoint()>& provider);

  // ---- display operations
  // Lays every root's tree out again and repaints.
  void relayout_roots();
  // Makes the object visible, selected alone and centred.
  void show_object(WEXA_OBJECT* object);
  // Selects the object alone (moved to the end of the list, drawn last); null
  // deselects everything.
  void select_only(WEXA_OBJECT* object);
  // Keeps a copy of the condition as the snapshot after the current one (dropping
  // the later ones); every snapshot but the first marks the document modified.
  void save_undo_state(bool content_changed);
  // Recomputes the scroll ranges from the visible objects.
  void update_scroll_bars();

  // Deletes the selected blocks of the list (the canvas's own when null).
  void delete_selected_objects(QList<WEXA_OBJECT*>* list);

  // Zoom In (670) while the zoom level is above 1, Zoom Out (671) while it
  // is below 40, Fit in Window (669) while it is not 10.
  void update_zoom_in_action();
  void update_zoom_out_action();
  void update_fit_in_window_action();

  // The draw lists of the objects, as the next paint draws them (bodies, then wires).
  void build_draw_lists(WEXA_DRAW_LIST* bodies, WEXA_DRAW_LIST* wires) const;

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  void on_hscroll(int value);
  void on_vscroll(int value);
  void on_scroll();
  void on_edit_undo();
  void on_edit_redo();
  // point: the reference point; null for the mouse cursor.
  void on_edit_copy(const QPoint* point);
  void on_edit_paste(const QPoint* point);
  void on_edit_select_all();
  void on_edit_find();
  void on_edit_find_next();
  void on_fit_in_window();
  void on_zoom_in();
  void on_zoom_out();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  // Drops a binding whose condition was destroyed; true while bound.
  bool check_binding();
  void unbind();
  // The objects' owner becomes this canvas (the bank they show follows its view).
  void own_objects();
  WEXA_OBJECT* object_at(const QPoint& model_point);
  void paint_canvas(QPainter* painter);
  void paint_texts(QPainter* painter, const QRect& area, WEXA_OBJECT* result);
  void paint_error(QPainter* painter, const QRect& area);
  // After a paint that found its error object hidden: shows it, once per error.
  void reveal_error_object();
  QRect model_area_for_scrolling(bool only_visible_bars) const;
  // Moves the visible objects so that the bars' values describe them again.
  void move_by_scroll_bars(bool horizontal, bool vertical);

  QScrollBar* m_vertical_scroll_bar;
  QScrollBar* m_horizontal_scroll_bar;
  OBJECT_LIST* m_objects = nullptr;
  OBJECT_LIST m_clipboard;
  OBJECT_LIST m_drag_rest;
  QRect m_rubber_band;
  bool m_moving = false;
  int m_zoom_level = 10;
  QList<OBJECT_LIST*>* m_snapshots = nullptr;
  int m_undo_index = -1;
  bool m_changed_by_mouse = false;
  int m_error_code = 0;
  WEXA_OBJECT* m_error_object = nullptr;
  QMenu* m_context_menu = nullptr;
  QPoint m_last_press_point;
  bool m_find_match_case = false;
  bool m_find_whole_words = false;
  bool m_find_regular_expression = false;
  QString m_find_direction = QStringLiteral("All");
  bool m_find_in[5] = {true, true, true, true, true};
  QByteArray m_find_text;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
  bool m_actions_bound = false;

  // The bound condition: its undo position and whether it still exists.
  WEXA_TRIGGER_OBJECT* m_trigger_object = nullptr;
  int* m_undo_position = nullptr;
  std::weak_ptr<void> m_lifetime;
  bool m_left_button_down = false;
  // The error object last shown by expanding its ancestors.
  const WEXA_OBJECT* m_revealed_error = nullptr;
  bool m_reveal_queued = false;
  std::function<QPoint()> m_cursor_position;
};
