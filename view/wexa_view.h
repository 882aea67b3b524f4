// The node table and waveform view: the one widget a frame shows on every
// Data, Setup and advanced-trigger page of every instance. It keeps no copy
// of the document: each paint, hit test and command asks the manager for
// the current instance's node list and setup.
//
// The view's source is split by topic: construction, geometry, sample
// mapping and permissions (wexa_view.cpp); notifications, action binding
// and persisted view state (wexa_view_update.cpp); the node table's picture
// (wexa_view_paint.cpp); tool tips (wexa_view_tool_tips.cpp); the waveform
// column, its time axis and the time bars (wexa_view_waveform.cpp); the
// mouse, keyboard and selection (wexa_view_input.cpp); drag and drop
// (wexa_view_drag.cpp); the in-place editor's commands
// (wexa_view_edit.cpp); the context menu and node commands
// (wexa_view_commands.cpp); the trigger-setup commands
// (wexa_view_trigger_setup.cpp).
#pragma once

#include "dialogs/wexa_find_target.h"
#include "view/table/wexa_node_selection.h"
#include "view/table/wexa_table_geometry.h"
#include "view/table/wexa_table_model.h"
#include "view/waveforms/wexa_time_bars.h"
#include "view/waveforms/wexa_time_format.h"
#include "view/waveforms/wexa_zoom_state.h"
#include "view/wexa_view_dialogs.h"

#include <lumtor/lmt_clsid.h>
#include <lumtor/lmtq_action.h>
#include <nuvrel/nvrq_notify_target.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class KRN_DATA_LOG;
class MRV_CMP_ACTION_PT_INSTANCE;
class MRV_INSTANCE_NAME;
class QAction;
class QActionGroup;
class QComboBox;
class QDrag;
class QMenu;
class QMimeData;
class QPainter;
class QPrinter;
class QRubberBand;
class QScrollBar;
class QTimer;
class QToolButton;
class WEXA_EDIT;
class WEXA_FRAME_WND;
class WEXA_LOCATE_NETLISTS;
class WEXA_TX_MANAGER;
class WEXA_VIEW;
class WEXA_VIEW_FRAME;
class WEXA_VIEW_LAYOUT;
class WEXA_WAVE_PAINTER;
struct WEXA_EDIT_STATE;
enum WEXA_CHECK_COMPILATION_STATUS : int;
struct WEXA_PRINT_STATE;
class WEXA_NUMBER;
struct WEXA_TIME_AXIS_STATE;
struct WEXA_WAVE_BUS;
struct WEXA_WAVE_SPAN;
struct WEXA_EDIT_NODE;
struct WEXA_IMAGE_EXPORT_STATUS;

// Receives the host's notification that the project's assignments changed
// and has the owning view read its device capabilities again.
class WEXA_VIEW_NVRQ_HANDLER : public NVRQ_NOTIFY_TARGET
{
public:
  void set_owner(WEXA_VIEW* owner) { m_owner = owner; }
  bool nvrq_msg_assignments_changed() override;

private:
  WEXA_VIEW* m_owner = nullptr;
};

// Runs a node drag the view started: QDrag::exec in the window system;
// tests install a runner that delivers the drag's events themselves.
class WEXA_DRAG_RUNNER
{
public:
  virtual ~WEXA_DRAG_RUNNER() = default;
  // The action the drop took; Qt::IgnoreAction when nothing was dropped.
  virtual Qt::DropAction run(QDrag* drag, Qt::DropActions actions) = 0;

protected:
  WEXA_DRAG_RUNNER() = default;
  WEXA_DRAG_RUNNER(const WEXA_DRAG_RUNNER&) = default;
  WEXA_DRAG_RUNNER& operator=(const WEXA_DRAG_RUNNER&) = default;
};

// The cursor a pointer move offered over a cell; the next press acts on
// what the last move offered.
enum WEXA_VIEW_CURSOR : int
{
  WEXA_VIEW_CURSOR_ARROW = 0,
  WEXA_VIEW_CURSOR_IBEAM = 1,          // an editable cell
  WEXA_VIEW_CURSOR_SPLIT = 2,          // a column border in the header bands
  WEXA_VIEW_CURSOR_SIZE = 3,           // a time bar
  WEXA_VIEW_CURSOR_POINTING_HAND = 4,  // a free place of the time-bar band
  WEXA_VIEW_CURSOR_ZOOM_IN = 5,        // the waveforms
  WEXA_VIEW_CURSOR_ZOOM_OUT = 6,       // the waveforms, Shift held
};

class WEXA_VIEW : public QWidget, public WEXA_FIND_NODE_TABLE
{
  Q_OBJECT

public:
  // Most time bars a view holds; index 0 is the master bar.
  static constexpr int MAX_TIME_BARS = WEXA_TIME_BARS::MAX_TIME_BARS;
  // Number of level-type combos: the conditional, start and stop patterns,
  // then trigger levels 1 to 10.
  static constexpr int ADVANCED_TRIGGER_COMBO_COUNT = 13;
  // Device capabilities read from the project (flags 1 to 3 are read by the
  // signal-configuration pane): 0 the family has the first capability the
  // hint 0x20000005 announces, 1 the family offers no choice of memory
  // block type, 2 only the two smaller memory kinds, 3 the part has no
  // hard-processor trigger resource.
  static constexpr int DEVICE_FLAG_COUNT = 4;

  // The frame is taken from the manager (null in wizard mode: no menus,
  // combos, drops or action binding). A view in a frame is made by the
  // frame's pane layout, which it asks for the frame's menus and the state
  // of the pages and panes; it is given with a frame and only then.
  WEXA_VIEW(QWidget* parent, WEXA_TX_MANAGER* tx_manager, WEXA_VIEW_LAYOUT* layout = nullptr);
  ~WEXA_VIEW() override;

  WEXA_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
  virtual std::string get_help_prefix() const;
  // Draws the whole table into area of the painter (the view itself or an
  // exported image). The int, widget and bool arguments are unused.
  virtual void paint(QPainter* painter, int, QWidget*, const QRect& area, bool);

  // ------------------------------------------------------------ table model and geometry

  // Height of a row, 0 when hidden; width of a column in the current mode,
  // 0 when hidden. Rows 0 to 2 are the header bands, row r of 3 and more
  // shows node r - 3 of the current node list.
  int get_row_height(int row);
  int get_column_width(int column);
  int get_row_count();
  bool hit_test(const QPoint& point, int* row, int* column, QRect* cell);
  bool get_cell_rect(int row, int column, QRect* cell);
  // The column's extent from row 0, vertically the node area down to the
  // view's bottom.
  bool get_column_rect(int column, QRect* rect);
  // The size the table is laid out for: the view's own, or the picture's
  // while a picture of the whole table is drawn.
  int get_layout_width() const;
  int get_layout_height() const;
  // Forgets the cached row and column geometry; the next query rebuilds it.
  // The view does it itself on every update hint, resize, scroll and paint.
  void invalidate_geometry() { m_geometry_valid = false; }

  // ------------------------------------------------------------ sample mapping and zoom

  // The viewed log's depth when it holds data, else the signal set's, 0
  // without an instance.
  int get_sample_depth();
  double get_pixels_per_sample();
  int sample_to_x(int sample);
  int x_to_sample(const QPoint& point, bool round);
  int get_zoom_end_sample();
  int normalize_zoom(bool reset_offset);
  bool can_zoom_in();
  bool can_zoom_out();
  bool has_samples();
  bool has_time_bars();
  bool center_on_sample(int sample, bool apply);
  // Offset of a sample from the first trigger sample of its segment.
  int get_segment_sample(int sample, int* segment);
  void update_transition_buttons();
  const WEXA_DOUBLE& get_zoom_level() const { return m_zoom.m_level; }
  const WEXA_DOUBLE& get_zoom_offset() const { return m_zoom.m_offset; }

  // ------------------------------------------------------------ permissions

  bool is_trigger_change_allowed();
  bool is_setup_change_allowed();
  bool can_change_node_enable(int node, bool data_column, bool enabled_now);

  // ------------------------------------------------------------ node queries and selection

  bool is_parent_item(int node);
  bool is_member_item(int node);
  int get_group_width(int node);
  // Selects a group row and its members; the last member's index, 0 for a
  // row that is no group.
  int select_group(int node, bool selected);
  // Selects (true) or clears every node row.
  void select_all_rows(bool select);
  bool is_node_selected(int node) const { return m_selection.is_selected(node); }
  WEXA_NODE_SELECTION& get_selection() { return m_selection; }
  // A group's bus trigger pattern at a level (storage-qualifier patterns
  // -3..-1 included): one character per member, and whether the bus's own
  // format shows it. An internal error for a row that is no group.
  bool get_bus_trigger_pattern(int node, int level, QString* pattern, bool* in_radix);
  // That pattern as a group's condition cell shows it: in the bus's format
  // when the format shows it, else in binary with its edge letters.
  QString get_bus_pattern_text(int node, int level);

  // ------------------------------------------------------------ notifications and view state

  // Connects only when the receiver has the slot; whether it connected.
  static bool wexa_connect_if_slot_exists(QObject* sender, const char* signal, QObject* receiver, const char* slot);
  // Whether the view holds the frame's shared actions (it has the focus, or
  // lent it to its own popup or the menu bar).
  bool is_actions_bound() const { return m_actions_bound; }
  bool save_position_data();
  bool restore_position_data();
  void update_device_capabilities();
  bool get_device_flag(int index) const;

  // ------------------------------------------------------------ time bars

  int get_time_bar_count() const { return m_time_bars.get_count(); }
  // The sample of a bar; -1 for an index outside the bars.
  int get_time_bar(int index) const;
  bool add_time_bar(int sample);
  bool remove_time_bar(int index);
  void remove_all_time_bars();
  bool save_time_bars();
  // Reads the current instance's "timebars"; a stored list longer than
  // MAX_TIME_BARS is refused with a message and no bar is read.
  bool restore_time_bars();
  void place_transition_buttons();

  // ------------------------------------------------------------ waveforms, time bars, zoom (wexa_view_waveform.cpp)

  // Dragging a bar: the pointer moved (scrolling when it left the column
  // and scroll is set), the last drag step, the release. True when nothing
  // changed.
  bool drag_time_bar(const QPoint& point, bool scroll);
  bool settle_dragged_time_bar(int index);
  bool release_time_bar(const QPoint& point);
  // Starts dragging bar index (all bars with all); -1 ends it.
  void set_dragged_time_bar(int index, bool all);
  // The sample under the pointer when the time-bar band's context menu opened.
  void set_context_sample(int sample) { m_context_sample = sample; }
  int get_context_sample() const { return m_context_sample; }
  // One zoom step, keeping the sample under `at` (when given) where it is;
  // false when nothing changed.
  bool zoom_in(const QPoint* at);
  bool zoom_out(const QPoint* at);
  // The zoom that shows exactly the samples of a pixel rectangle.
  void zoom_to_rect(const QRect& rect, int* first_sample, int* zoom);
  // The end of the zoom gesture of the waveform area (the mouse release).
  void end_rubber_band();
  // Moves the master bar to the next (previous) sample from it where the
  // searched bus holds the binary value; false with a message when none.
  bool find_bus_value(const QString& binary_value, bool forward);
  const WEXA_TIME_FORMAT& get_time_format() const { return m_time_format; }
  // What the printed cells (WEXA_PRINT_PAINTER) of a page are drawn from.
  WEXA_PRINT_STATE get_print_state();
  // The text a bus row shows for a value (its display format or a mnemonic
  // symbol); true for a symbol.
  bool get_bus_value_text(int node, const WEXA_NUMBER& value, QString* text);

  // The child widgets, for the layout and for tests.
  QComboBox* get_lock_mode_combo() const { return m_lock_mode_combo; }
  QComboBox* get_advanced_trigger_combo(int index) const;
  QScrollBar* get_vertical_scroll_bar() const { return m_vscroll; }
  QScrollBar* get_horizontal_scroll_bar() const { return m_hscroll; }
  QToolButton* get_previous_transition_button() const { return m_previous_transition_button; }
  QToolButton* get_next_transition_button() const { return m_next_transition_button; }
  // The context submenu of a column; NULL for a column without one.
  QMenu* get_context_menu(int column) const { return m_context_menus.value(column, nullptr); }
  int get_painted_node_rows() const { return m_painted_node_rows; }

  // The text the tool tip shows at a point; empty where none shows.
  QString get_tool_tip_text(const QPoint& point);

  // ------------------------------------------------------------ mouse, keyboard and selection (wexa_view_input.cpp)

  // The keyboard modifiers the click rules read: the application's, unless
  // a caller fixed them (nullopt gives the application's back).
  Qt::KeyboardModifiers get_keyboard_modifiers() const;
  void set_keyboard_modifiers(std::optional<Qt::KeyboardModifiers> modifiers) { m_fixed_modifiers = modifiers; }
  WEXA_VIEW_CURSOR get_offered_cursor() const { return m_offered_cursor; }
  // Shows the cursor and remembers it as the one offered.
  void set_offered_cursor(WEXA_VIEW_CURSOR cursor);
  // One node's flag by the modifier rules (Shift: OR with the flag at the
  // press, Ctrl: XOR), then the frame's menus follow. No repaint.
  void select_node(int node, bool selected);
  // The click selection at a point (a Shift click selects the range from
  // the anchor); the node index under it, the node count below the rows.
  int select_node_at(const QPoint& point);
  int get_anchor_node() const { return m_anchor_node; }
  // Makes the node the only selection, opens its collapsed group and
  // scrolls it to the top (Find, Find Bus Value).
  void show_node(int node);

  // What the Find dialog searches: the rows of the current node list, less
  // those the hierarchy pane hides (wexa_view_find.cpp).
  int get_find_node_count() const override;
  QString get_find_node_name(int node, bool* is_parent) const override;
  bool is_find_node_hidden(const QString& name) const override;
  void show_find_node(int node) override { show_node(node); }
  WEXA_NODE_FIND_STATE* get_find_state() override { return &m_find; }
  // Whether the point lies in the cell's small box: the expand box of a
  // group row (column 2), a check box (columns 3, 5 to 8) or a level's
  // enable box (row 2, columns 12 to 21).
  bool hit_cell_box(int row, int column, const QPoint& point, const QRect& cell);
  // Expands or collapses a group row (one undo step) or, with toggle false,
  // only tells whether it is collapsed.
  bool toggle_node_expansion(int node, bool toggle);
  // Makes the column end at the point (at least 10 pixels wide) and stores
  // the widths in the document; the new width.
  int resize_column(int column, const QPoint& point);
  int get_stored_column_width(int column) const;
  int get_resize_column() const { return m_resize_column; }

  // ------------------------------------------------------------ drag and drop (wexa_view_drag.cpp)

  // Installs the runner of the view's node drags (not owned; null: the
  // window system's).
  void set_drag_runner(WEXA_DRAG_RUNNER* runner) { m_drag_runner = runner; }
  // The node before (or after) which a drop at the point lands: the node
  // count below the rows, negative over the upper header bands.
  int get_drop_position(const QPoint& point, bool* before);
  int get_drop_node() const { return m_drop_node; }
  bool is_drop_before() const { return m_drop_before; }
  // The mime type of the view's node drags: the dragged nodes are the
  // dragging view's selection.
  static const char* const NODE_FORMAT;
  // The host's lists of design instance names.
  static const char* const INSTANCE_NAME_LIST_FORMAT;

  // ------------------------------------------------------------ in-place editor (wexa_view_edit.cpp)

  WEXA_EDIT* get_edit() const;
  // Opens the in-place editor on a cell (node -1: the level header).
  void open_edit(int node, int column);
  // The editor tells the view that it closes.
  void release_edit(WEXA_EDIT* edit);
  // The only selected node; -1 when none or several are selected.
  int get_single_selected_node();
  // The only selected row that is no group row; -1 when none or several.
  int get_single_selected_leaf();

  // ------------------------------------------------------------ context menu and node commands (wexa_view_commands.cpp)

  // Everything the context menu does at a point but run it: the submenu
  // it would show (NULL for none), with the selection and the clicked level
  // and sample set as for the menu.
  QMenu* prepare_context_menu(const QPoint& point);
  int get_clicked_level() const { return m_clicked_level; }
  // Drops the selected members of plug-in buses from the selection, saying
  // so when there were any.
  void deselect_plugin_group_members();

  // ------------------------------------------------------------ output (wexa_view_export.cpp)

  // Saves a picture of the waveform display (every node row, all data at
  // the current sample spacing) to the path, the format by its extension
  // (.bmp, .jpg). A picture wider than 32765 pixels asks first whether to
  // keep the spacing and show only the data in view, or to fit all data
  // into that width. True when the file was written; *status tells why not.
  bool export_image(const QString& path, WEXA_IMAGE_EXPORT_STATUS* status = nullptr);

  // The list file (wexa_view_output.cpp).
  // Writes the list file of the current data to path and, when path is
  // empty, under its default name beside the setup, which is then opened
  // for the user without waiting (in the host's editor inside the suite,
  // else in the platform's text viewer). False, with the reason in *error,
  // when nothing was written or the file could not be opened; the user has
  // been told.
  bool show_list_view(const QString& path, QString* error = nullptr);
  // Writes the list file of the current data to path; false, after telling
  // the user and with the reason in *error, when it was not written.
  bool write_list_file(const QString& path, QString* error = nullptr);

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  // Prints the table and waveforms; false, after telling the user and with
  // the reason in *error, when the print could not be made. A print to a
  // file (PDF) is written as every file is: a target that is not a regular
  // file is refused and the old file stays on any failure.
  bool on_print(QPrinter* printer, QString* error = nullptr);
  // The part of a text that can show in `width` pixels, from its start (or
  // from its end): no character is narrower than a pixel, so no more than
  // width + 1 of them; what is drawn or elided costs what shows, never the
  // whole of a long name.
  static QString get_visible_part(const QString& text, int width, bool from_end = false);
  // The List View command: the list file under its default name, opened.
  void show_list_view();
  void on_update_waveform_menu();
  void update_advanced_trigger_combo_positions();

  // Drag and drop: the auto-scroll step while the view's own drag runs.
  void on_drag_scroll();

  // The in-place editor and Insert Value.
  void on_node_set_alias();
  void on_node_rename();
  bool on_update_insert_trigger_value();
  void on_insert_trigger_value();

  // Menu enablers of the context submenus and the host's Edit menu.
  // The waveform commands and their enablers (wexa_view_waveform.cpp).
  void on_find_bus_value();
  void on_find_next_bus_value();
  void on_find_previous_bus_value();
  bool on_update_zoom_in();
  bool on_update_zoom_out();
  bool on_update_center_on_trigger();
  void on_zoom_in();
  void on_zoom_out();
  void on_center_on_trigger();
  bool on_update_fit_in_window();
  bool on_fit_in_window();
  bool on_update_insert_time_bar();
  void on_insert_time_bar();
  bool on_update_delete_time_bar();
  void on_delete_time_bar();
  bool on_update_insert_master_time_bar();
  void on_insert_master_time_bar();
  bool on_update_set_as_master_time_bar();
  bool on_update_move_master_time_bar();
  void on_move_master_time_bar();
  bool on_update_delete_all_time_bars();
  void on_delete_all_time_bars();
  void on_update_sample_numbers();
  void on_sample_numbers();
  void on_update_time_units();
  void on_time_units();
  void on_next_transition();
  void on_previous_transition();
  void on_update_alignment();
  void on_view_align_left();
  void on_view_align_right();
  void on_update_edit_menu();
  void on_update_name_menu();
  void on_update_alias_menu();
  void on_update_plugin_menu();
  void on_update_bus_display_format_menu();
  void on_update_invert_signal(QAction* action);
  void on_update_bus_order(LMTQ_ACTION_ENUM id);
  bool on_update_edit_delete();
  bool on_update_edit_select_all();
  bool on_update_node_set_alias();
  bool on_update_node_remove_alias();
  bool on_update_node_group();
  bool on_update_node_ungroup();
  bool on_update_node_rename();
  bool on_update_plugin_options();
  bool can_find_bus_value();
  bool can_find_next_bus_value();
  // Node commands.
  void on_edit_delete();
  // What Delete does, wherever the focus is (for scripts): the selected
  // nodes go in one undo step. False, deleting nothing, where Delete is
  // not available.
  // lock_mode_counts false: a script's own delete, which the trigger-condition
  // lock mode (it guards the table's hands) does not stop.
  bool delete_selected_nodes(bool lock_mode_counts = true);
  bool can_delete_selection(bool lock_mode_counts);
  void on_edit_select_all();
  void on_edit_find();
  void on_edit_find_next();
  void on_node_remove_alias();
  void on_node_group();
  void on_node_ungroup();
  void on_invert_signal();
  void on_bus_order(QAction* action);
  void on_bus_display_format(QAction* action);
  // Adds the nodes of the plug-in named by the action's text.
  void on_plugin(QAction* action);
  void on_plugin_options();
  void on_mnemonic_table_setup();
  void on_node_add_state_machine();
  void on_node_recreate_state_machine_mnemonics();
  // Locate (the frame's Locate submenu): its enabler, a tool entry and the
  // design-file entry, for the selected nodes.
  void on_update_locate();
  void on_locate(LMT_CLSID tool);
  void on_locate_design_file();

  // Trigger-setup enablers and commands.
  void on_update_data_menu();
  void on_update_trigger_menu();
  void on_update_storage_menu();
  void on_update_transition_menu();
  void on_update_trigger_condition_menu();
  bool on_update_data_enable();
  bool on_update_data_disable();
  bool on_update_trigger_enable();
  bool on_update_trigger_disable();
  bool on_update_storage_enable();
  bool on_update_storage_disable();
  bool on_update_transition_enable();
  bool on_update_transition_disable();
  void on_data_enable();
  void on_data_disable();
  void on_trigger_enable();
  void on_trigger_disable();
  void on_storage_enable();
  void on_storage_disable();
  void on_transition_enable();
  void on_transition_disable();
  void on_trigger_condition(QAction* action);
  void on_mnemonic(QAction* action);
  void on_sel_change_advanced_trigger_combo(const QString& text);

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // ------------------------------------------------------------ painting

  // Gathered once per paint and handed to every cell.
  struct PAINT_FLAGS
  {
    bool m_setup_allowed = false;
    bool m_trigger_allowed = false;
    bool m_power_up = false;
    bool m_incremental = false;
    bool m_sequential = true;
    bool m_has_focus = false;
    int m_depth = 0;
    bool m_has_data = false;
  };
  void paint_cell(int row, int column, const QRect& cell, QPainter* painter, bool first_node_row, bool selected,
                  const PAINT_FLAGS& flags);
  bool paint_header_cell(int column, int band, const QRect& rect, QPainter* painter, bool flag_a, bool flag_b,
                         bool flag_c, const PAINT_FLAGS& flags);
  void paint_header_band_cell(int row, int column, const QRect& cell, QPainter* painter, const PAINT_FLAGS& flags);
  void paint_title_band(const QRect& cell, QPainter* painter);
  void paint_lock_mode_label(const QRect& cell, QPainter* painter);
  void paint_type_icon(int node, const QRect& cell, QPainter* painter);
  void paint_name_cell(const QString& name, int node, int kind, bool selected, bool incremental, const QRect& cell,
                       QPainter* painter);
  void paint_icon_cell(int icon, const QRect& rect, bool highlight, QPainter* painter);
  void paint_check_box(bool checked, const QRect& rect, bool enabled, bool partly, bool highlight, QPainter* painter);
  void paint_enable_cell(int node, int column, const QRect& cell, QPainter* painter, const PAINT_FLAGS& flags);
  void paint_condition_cell(int condition, const QRect& rect, bool enabled, bool selected, bool power_up,
                            QPainter* painter);
  void paint_bus_pattern_cell(int node, int level, const QRect& rect, bool enabled, bool selected, bool power_up,
                              QPainter* painter);
  void paint_trigger_level_header(int level, QRect* rect, bool measure_only, bool enabled, bool highlight,
                                  QPainter* painter);
  void paint_level_name(int level, const QRect& rect, bool keep_background, QPainter* painter);
  void paint_header_title(const QString& text, const QRect& rect, QPainter* painter);
  void paint_pattern_label(int column, const QRect& rect, QPainter* painter);
  void paint_centred_text(const QString& text, const QRect& rect, QPainter* painter);
  void paint_grey_fill(const QRect& rect, QPainter* painter);
  void paint_cell_frame(int row, int column, bool selected, bool sequential, const QRect& cell, QPainter* painter);
  void paint_status_text(const QRect& rect, QPainter* painter);
  void paint_empty_text(const QRect& area, QPainter* painter);

  // The waveform column and its header (wexa_view_waveform.cpp): the
  // waveform cell of a node row (column 23) and the value at the master
  // time bar (column 22); the time-bar band (row 0) and the ruler, trigger
  // marker and data bounds of header rows 1 and 2.
  void paint_waveform_cell(int row, int column, const QRect& cell, QPainter* painter, bool selected,
                           const PAINT_FLAGS& flags);
  void paint_time_bar_header(const QRect& cell, QPainter* painter);
  void paint_time_ruler(int column, int band, const QRect& rect, QPainter* painter);
  void paint_trigger_marker(const QRect& rect, QPainter* painter);
  void paint_data_bounds(const QRect& rect, QPainter* painter);
  // The offset and segment labels of a bar.
  void get_time_bar_text(int index, QString* offset_text, QString* segment_text);
  // The bar within 5 pixels of a point; -1 when none.
  int hit_time_bar(const QPoint& point);
  // The number of segment breaks from sample 0 to the sample.
  int get_segment_index(int sample);
  // The text of a sample offset (or time), with a plus sign for positive
  // offsets when asked; force_samples keeps sample numbers.
  void format_sample_offset(QString* text, int offset, bool plus_sign, bool force_samples);
  // The master bar's offset text if it stood at sample (the Value column's header).
  QString get_master_offset_text(int sample);

private:
  // The design name of a node row in the netlist of its tap mode (*netlist,
  // when asked, is that netlist); null when the design does not hold it
  // (wexa_view_locate.cpp).
  const MRV_INSTANCE_NAME* find_design_name(int node, WEXA_LOCATE_NETLISTS* netlists,
                                            MRV_CMP_ACTION_PT_INSTANCE** netlist) const;
  // The selected rows that are no bus or group rows, in order.
  QList<int> get_selected_leaves();
  // The waveform column of a printed node row, and the type letters of
  // its type column (wexa_view_output.cpp).
  void print_waveform_cell(const WEXA_PRINT_STATE& state, int node, const QRect& rect, int first, int last,
                           QPainter* painter);
  void paint_print_node_type(int signal_type, bool group, const QRect& rect, QPainter* painter);
  // What the time axis is drawn from at this moment, and the waveform column's samples.
  WEXA_TIME_AXIS_STATE get_time_axis_state();
  WEXA_WAVE_SPAN get_wave_span();
  // The bits of a bus row's members (row order, or the most significant
  // first); false when a member has no connected data bit.
  bool get_bus_members(int node, bool msb_first, int max_members, WEXA_WAVE_BUS* bus);
  // The data bits the transition commands consider.
  std::vector<int> get_considered_bits();
  // The painter of this paint's waveform column (kept while the log and the span stay).
  const WEXA_WAVE_PAINTER& get_wave_painter();
  // Writes the bars, centres the master, repaints and refreshes the buttons.
  void after_master_moved();
  // Find Next (Previous) Bus Value: the last value on the last bus.
  void find_bus_value_again(bool forward);

  friend class WEXA_VIEW_NVRQ_HANDLER;

  void build_context_menus();
  void fill_lock_mode_combo();
  void refresh_lock_mode_combo(bool acquiring);
  void refresh_advanced_trigger_combos(bool acquiring);
  void update_layout();
  // The page shown: the Setup page, the Data page (the current instance's
  // tab widget shows page 0). While the table is drawn, as at its start.
  bool is_setup_page() const;
  bool is_data_page() const;
  // The shape of the table in the current mode.
  WEXA_TABLE_MODE get_table_mode() const;
  void ensure_geometry();
  WEXA_SAMPLE_MAPPING get_sample_mapping();
  WEXA_EDIT_STATE get_edit_state() const;
  bool is_incremental_route_available() const;
  int get_node_kind(int node) const;
  int get_node_count() const;
  void set_scroll_bar(QScrollBar* bar, int maximum, int page, int value);

  // Input (wexa_view_input.cpp): the press's two endings, and the cursor a
  // move over a cell offers.
  void clear_selection_after_press();
  void select_after_press(int row, const QPoint& point);
  WEXA_VIEW_CURSOR choose_cursor(const QPoint& point, bool shift);
  // Whether a group row's condition cell at a level opens the editor.
  bool is_bus_condition_editable(int node, int level);
  // One undo step of the current instance around a toggle of the row's
  // enable in a column (5 to 8).
  void toggle_enable(int node, int column);
  // Drag and drop (wexa_view_drag.cpp): a press on a selected row.
  void start_node_drag(const QPoint& point);
  void clear_drop_marker();
  // Whether the drag is the view's own node drag.
  bool is_own_drag(const QDropEvent* event) const;
  // The trigger-setup families (wexa_view_trigger_setup.cpp).
  bool can_offer_family(int family, bool enable);
  void set_family(int family, bool on);
  void update_family_menu(int family);

  QPointer<WEXA_EDIT> m_edit;
  QRect m_rubber_rect;
  int m_anchor_node = 0;
  WEXA_NODE_SELECTION m_selection;
  bool m_drag_entered = false;
  int m_drop_node = -1;
  bool m_drop_before = false;
  WEXA_TIME_BARS m_time_bars;
  int m_dragged_timebar = -1;
  int m_context_sample = -1;
  bool m_drag_all_timebars = false;
  WEXA_TIME_FORMAT m_time_format;
  WEXA_ZOOM_STATE m_zoom;
  const int m_default_offset_numerator = 0;
  bool m_device_flags[DEVICE_FLAG_COUNT] = {};
  const int m_default_zoom_numerator = 1;
  int m_edit_node = -1;
  int m_clicked_level = 0;
  int m_resize_column = -1;
  WEXA_TABLE_STORED_WIDTHS m_column_width;
  bool m_hscroll_table = false;
  WEXA_VIEW_NVRQ_HANDLER m_notify_handler;
  QComboBox* m_lock_mode_combo = nullptr;
  QToolButton* m_previous_transition_button = nullptr;
  QToolButton* m_next_transition_button = nullptr;
  QComboBox* m_advanced_trigger_combo[ADVANCED_TRIGGER_COMBO_COUNT] = {};
  QScrollBar* m_vscroll = nullptr;
  QScrollBar* m_hscroll = nullptr;
  QRubberBand* m_rubber_band = nullptr;
  WEXA_NODE_FIND_STATE m_find;
  int m_painted_node_rows = 0;
  bool m_find_bus_step = false;
  int m_find_bus_node = -1;
  int m_find_bus_width = -1;
  QString m_find_bus_value;
  int m_find_bus_radix = 13;
  WEXA_FRAME_WND* m_frame_wnd;
  // The frame and the layout as the view asks them (null without a frame).
  WEXA_VIEW_FRAME* m_view_frame;
  WEXA_VIEW_LAYOUT* m_view_layout;
  WEXA_TX_MANAGER* m_tx_manager;
  QMap<int, QMenu*> m_context_menus;
  // A shared action the view takes over while it has the focus, and how its
  // trigger reaches its slot (the view's or the manager's): m_connect
  // connects the action or, for a slot that takes the triggered action
  // (m_group), the action's group.
  struct ACTION_SLOT
  {
    int m_action_id;
    bool m_group;
    std::function<QMetaObject::Connection(QObject* sender)> m_connect;
  };
  // Connects the action (its group) to its slot and disables it (its
  // group's members) until its menu's enabler runs.
  void bind_action(const ACTION_SLOT& slot);
  // Disables the action (its group's members) and takes every connection
  // bind_action made.
  void unbind_actions();
  std::vector<ACTION_SLOT> m_action_slots;
  std::vector<QMetaObject::Connection> m_action_connections;
  bool m_actions_bound = false;

  // Input state: the modifiers a caller fixed, the cursor the last move
  // offered, the runner of node drags and the auto-scroll timer of the
  // drag in progress (null while none runs).
  std::optional<Qt::KeyboardModifiers> m_fixed_modifiers;
  // A press in the waveforms started the zoom band.
  bool m_zoom_band = false;
  WEXA_VIEW_CURSOR m_offered_cursor = WEXA_VIEW_CURSOR_ARROW;
  WEXA_DRAG_RUNNER* m_drag_runner = nullptr;
  QTimer* m_drag_timer = nullptr;
  bool m_own_drag = false;
  // The mnemonic entries the condition menu shows last.
  QActionGroup* m_mnemonic_group = nullptr;

  // The row and column geometry of the last rebuild, valid until the next
  // update hint, resize, scroll or paint.
  WEXA_TABLE_GEOMETRY m_geometry;
  bool m_geometry_valid = false;
  bool m_painting = false;
  WEXA_TABLE_PAGE m_painted_page = WEXA_TABLE_PAGE_OTHER;
  // The size of the picture being drawn, in place of the view's own; empty
  // otherwise. The live widget keeps its size while a picture is drawn.
  QSize m_picture_size;
  // The style's check boxes by state, drawn once (dropped when the style,
  // palette or window activation changes).
  QHash<quint64, QImage> m_check_box_images;
  // The waveform painter of the last paint, for the log at that revision.
  std::shared_ptr<WEXA_WAVE_PAINTER> m_wave_painter;
  const KRN_DATA_LOG* m_wave_log = nullptr;
  uint64_t m_wave_revision = 0;
};
