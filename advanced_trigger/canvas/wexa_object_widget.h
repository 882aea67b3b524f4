// The advanced-trigger canvas: the one widget a frame shows on every
// advanced-trigger and storage-qualifier page, drawing the condition of the
// page as blocks wired into trees under the level's result, and the place
// where the user draws and edits that condition.
//
// The canvas does not own the condition: the object list, the undo
// snapshots and the undo position belong to the level's tree object, and the
// canvas binds to them whenever the document says the shown condition may
// have changed (hint WEXA_UPDATE_ADVANCED_TRIGGER). Every handler first
// checks that the bound condition still exists (a level deleted before its
// reset hint arrives unbinds the canvas), so the canvas never reads objects
// that are gone.
//
// Every edit of the condition is one snapshot of the canvas's own undo list
// and one notice of the document (save_undo_state). The modal parts (the
// internal drag, the context menu, the properties dialog, the Find
// dialog) run through runners that tests replace.
#pragma once

#include "advanced_trigger/canvas/wexa_canvas_rules.h"
#include "advanced_trigger/canvas/wexa_rename_edit.h"
#include "advanced_trigger/wexa_object_view.h"
#include "dialogs/wexa_find_target.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QDrag;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QScrollBar;
class QTreeView;
class WEXA_DRAW_LIST;
class WEXA_FIND_DLG;
class WEXA_FRAME_WND;
class WEXA_OBJECT;
class WEXA_OBJECT_PROPERTIES_DLG;
class WEXA_TRIGGER_OBJECT;
class WEXA_TX_MANAGER;

class WEXA_OBJECT_WIDGET : public QWidget, public WEXA_OBJECT_VIEW, public WEXA_FIND_CANVAS
{
  Q_OBJECT

public:
  typedef QList<WEXA_OBJECT*> OBJECT_LIST;
  // Runs an internal drag to its end (QDrag::exec by default).
  typedef std::function<Qt::DropAction(QDrag* drag, Qt::DropActions actions)> DRAG_RUNNER;
  // Shows the context menu at a global position (QMenu::exec by default).
  typedef std::function<void(QMenu* menu, const QPoint& global)> MENU_RUNNER;
  // Runs the properties dialog; true when it was accepted (exec by default).
  typedef std::function<bool(WEXA_OBJECT_PROPERTIES_DLG* dialog)> DIALOG_RUNNER;
  // Runs the Find dialog built over the canvas: shown modally for Find (next
  // false: exec by default), its search without showing it for Find Next (next
  // true: find_next_object by default).
  typedef std::function<void(WEXA_FIND_DLG* dialog, bool next)> FIND_RUNNER;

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
  // Where the mouse was last pressed on the canvas, in widget pixels and in canvas units.
  const QPoint& get_mouse_press_point() const { return m_last_press_point; }
  QPoint get_mouse_press_model_point() const { return to_model(m_last_press_point); }
  QScrollBar* get_horizontal_scroll_bar() const { return m_horizontal_scroll_bar; }
  QScrollBar* get_vertical_scroll_bar() const { return m_vertical_scroll_bar; }
  QMenu* get_context_menu() const { return m_context_menu; }
  // The canvas's own clipboard: copies, each with its offset from the copy's anchor.
  const OBJECT_LIST& get_clipboard() const { return m_clipboard; }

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

  // ---- seams for the modal parts and the pointer
  // Where the mouse cursor is, in global coordinates; tests give their own.
  void set_cursor_position_provider(const std::function<QPoint()>& provider);
  void set_drag_runner(const DRAG_RUNNER& runner);
  void set_menu_runner(const MENU_RUNNER& runner);
  void set_dialog_runner(const DIALOG_RUNNER& runner);
  void set_find_runner(const FIND_RUNNER& runner);
  // The widget a drop's drag comes from (QDropEvent::source by default); tests give their own.
  void set_drag_source_provider(const std::function<QObject*(const QDropEvent*)>& provider);

  // ---- queries over the shown objects
  bool has_selection();
  int get_selected_object_count();
  WEXA_OBJECT* get_selected_object();
  bool has_selected_connected_object();
  bool has_selected_object_with_inputs();
  WEXA_OBJECT* get_common_parent();
  bool is_selection_fixed();
  // The object the point (canvas units) hits in the list (the canvas's own when null).
  WEXA_OBJECT* object_at(const QPoint& model_point, OBJECT_LIST* list = nullptr);
  // What the enable rules look at, now.
  WEXA_CANVAS_STATE get_state();
  // The canvas has the focus and runs the actions it binds then (zoom, Find
  // and Find Next) itself.
  bool is_actions_bound() const { return m_actions_bound; }

  // ---- display operations
  // Lays every root's tree out again and repaints.
  void relayout_roots();
  // Makes the object visible (its collapsed ancestors expanded), selected alone
  // and centred.
  void show_object(WEXA_OBJECT* object) override;
  // Selects the object alone (moved to the end of the list, drawn last); null
  // deselects everything.
  void select_only(WEXA_OBJECT* object);
  // Keeps a copy of the condition as the snapshot after the current one (dropping
  // the later ones); every snapshot but the first marks the document modified.
  void save_undo_state(bool content_changed);
  // Recomputes the scroll ranges from the visible objects.
  void update_scroll_bars();

  // ---- edits (each of the canvas's list is one undo step when it takes its snapshot)
  // Deletes the selected blocks of the list (the canvas's own when null); the caller
  // takes the snapshot.
  void delete_selected_objects(OBJECT_LIST* list);
  // Runs the properties dialog on the selection; true when it was accepted (the edit
  // is then one undo step).
  bool open_properties(int page, bool new_object);
  // Names every unnamed object of the canvas.
  void assign_default_names();
  // Starts the internal drag of the selection (a press and a move past the drag
  // distance on a selected object start it).
  void start_drag();
  // Blocks for the node table's rows and for the palette's selected kinds.
  void make_node_objects(OBJECT_LIST* list, const QList<int>& rows);
  void make_palette_objects(OBJECT_LIST* list, QTreeView* tree);
  // Searches the canvas's objects: the search text (UTF-8), all five find-in
  // options, no match options, the direction "Up" (1), "Down" (2) or "All" (any
  // other), then Find (the Find dialog, shown).
  void find_text(const char* text, int direction);
  // What the Find dialog searches: the bound condition's objects (null while
  // unbound), and the search options kept between its uses, which it reads
  // and writes.
  const QList<WEXA_OBJECT*>* get_find_objects() const override;
  WEXA_FIND_OPTIONS* get_find_options() override { return &m_find; }

  // ---- drawing
  // The draw lists of the objects, as the next paint draws them (bodies, then wires).
  void build_draw_lists(WEXA_DRAW_LIST* bodies, WEXA_DRAW_LIST* wires) const;

  // ---- the in-place name editor
  WEXA_RENAME_EDIT* get_rename_edit() const { return m_rename_edit.data(); }
  // The alias typed in the editor: one undo step when it changes the alias.
  void commit_rename(WEXA_OBJECT* object, const QString& alias);

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  void on_hscroll(int value);
  void on_vscroll(int value);
  void on_scroll();
  void context_menu(const QPoint& widget_point);
  void on_edit_undo();
  void on_edit_redo();
  void on_edit_cut();
  // Copy and Paste at the last press point.
  void on_edit_copy();
  void on_edit_paste();
  // point: the reference point in canvas units; null for the mouse cursor.
  void on_edit_copy(const QPoint* point);
  void on_edit_paste(const QPoint* point);
  void on_edit_delete();
  void on_edit_select_all();
  void on_edit_arrange_all_objects();
  // The locate submenu's enabler: the locate commands of the node table serve the
  // canvas too once they take a name; until then the canvas offers none.
  void on_update_locate();
  void on_rename();
  void on_detach();
  void on_insert();
  void on_remove();
  void on_append();
  void on_move_up();
  void on_move_down();
  void on_collapse();
  void on_expand();
  void on_properties();
  void on_fit_in_window();
  void on_zoom_in();
  void on_zoom_out();
  // Find: the Find dialog over the canvas's objects, shown modally; each of its
  // searches writes the options back. Find Next: its search from the one
  // selected object (or the start, Up the end) without showing it.
  void on_edit_find();
  void on_edit_find_next();

  // The enablers of the canvas's commands.
  void update_undo_action();
  void update_redo_action();
  void update_cut_action();
  void update_copy_action();
  void update_paste_action();
  void update_delete_action();
  void update_select_all_action();
  void update_rename_action();
  void update_detach_action();
  void update_insert_action();
  void update_remove_action();
  void update_append_action();
  void update_move_up_action();
  void update_move_down_action();
  void update_expand_action();
  void update_collapse_action();
  void update_properties_action();
  void update_find_action();
  void update_find_next_action();
  // Zoom In (670) while the zoom level is above 1, Zoom Out (671) while it
  // is below 40, Fit in Window (669) while it is not 10.
  void update_zoom_in_action();
  void update_zoom_out_action();
  void update_fit_in_window_action();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // Drops a binding whose condition was destroyed; true while bound.
  bool check_binding();
  void unbind();
  // The objects' owner becomes this canvas (the bank they show follows its view).
  void own_objects();
  void paint_canvas(QPainter* painter);
  void paint_texts(QPainter* painter, const QRect& area, WEXA_OBJECT* result);
  void paint_error(QPainter* painter, const QRect& area);
  // After a paint that found its error object hidden: shows it, once per error.
  void reveal_error_object();
  QRect model_area_for_scrolling(bool only_visible_bars) const;
  // Moves the visible objects so that the bars' values describe them again.
  void move_by_scroll_bars(bool horizontal, bool vertical);

  // Editing (wexa_object_widget_edit.cpp).
  void build_context_menu();
  void bind_action(int id, void (WEXA_OBJECT_WIDGET::*slot)());
  void set_action_enabled(int id);
  void run_updaters(std::initializer_list<void (WEXA_OBJECT_WIDGET::*)()> updaters);
  void run_context_menu_updaters();
  void update_cursor(const QPoint& model_point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void set_canvas_cursor(int shape);
  void press(const QPoint& model_point, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers);
  void move_to(const QPoint& model_point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  void release(const QPoint& model_point);
  void move_gesture_step(const QPoint& model_point);
  void connect_gesture_step(const QPoint& model_point);
  void auto_scroll(const QPoint& model_point);
  // Restores the list to the state taken before a cancelled command.
  void restore_objects(const OBJECT_LIST& copy);
  void after_undo_step();

  // Clipboard and drag and drop (wexa_object_widget_clipboard.cpp).
  void clear_drag_rest();
  // Where a drag comes from: its widget, and what it is (a WEXA_DRAG_SOURCE).
  QObject* source_widget_of(const QDropEvent* event) const;
  int drag_source_of(const QDropEvent* event) const;
  // The node rows a drag carries for this document; false for none or others'.
  bool node_rows_of(const QMimeData* data, QList<int>* rows) const;
  void drag_feedback(QDropEvent* event, bool moving);
  void drag_auto_scroll(const QPoint& model_point, QDragMoveEvent* event);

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
  WEXA_FIND_OPTIONS m_find;
  WEXA_FRAME_WND* m_frame;
  WEXA_TX_MANAGER* m_tx_manager;
  // The actions bound only while the canvas has the focus, and whether they are.
  QList<QPair<int, void (WEXA_OBJECT_WIDGET::*)()>> m_focus_actions;
  bool m_actions_bound = false;
  // The state the updaters of one run share (each would otherwise walk the objects again).
  std::optional<WEXA_CANVAS_STATE> m_updater_state;

  // The bound condition: its undo position and whether it still exists.
  WEXA_TRIGGER_OBJECT* m_trigger_object = nullptr;
  int* m_undo_position = nullptr;
  std::weak_ptr<void> m_lifetime;
  bool m_left_button_down = false;
  // The error object last shown by expanding its ancestors.
  const WEXA_OBJECT* m_revealed_error = nullptr;
  bool m_reveal_queued = false;
  // A press on a selected object that becomes the internal drag once the mouse moves
  // past the drag distance (a click below it starts nothing and keeps the clipboard).
  bool m_drag_pending = false;
  QPoint m_drag_press_point;
  Qt::KeyboardModifiers m_press_modifiers;
  QPointer<WEXA_RENAME_EDIT> m_rename_edit;
  std::function<QPoint()> m_cursor_position;
  DRAG_RUNNER m_drag_runner;
  MENU_RUNNER m_menu_runner;
  DIALOG_RUNNER m_dialog_runner;
  FIND_RUNNER m_find_runner;
  std::function<QObject*(const QDropEvent*)> m_drag_source;
};
