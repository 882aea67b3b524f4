// What the view asks of the window that shows it: the frame's menus and
// their refreshes, and what the pane layout knows of the current instance's
// pages and panes. The frame window and its pane layout implement these; the
// view holds them by these interfaces and knows nothing else of the window.
#pragma once

class LMTQ_LOCATE_MENU;
class QMenu;
class QObject;
class QString;
class QTabWidget;
class QWidget;

// Implemented by the frame window.
class WEXA_VIEW_FRAME
{
public:
  virtual ~WEXA_VIEW_FRAME() = default;

  // The "Bus Displa&y Format" submenu: an exclusive group of the bus display
  // format actions, each carrying its display type as data.
  virtual QMenu* get_bus_display_format_menu() = 0;
  // The "Add Nodes with Plug-In" submenu; its dynamic property "action
  // group" holds the exclusive QActionGroup the view fills.
  virtual QMenu* get_plugin_menu() = 0;
  // The host's "Locate" submenu (LMTQ_LOCATE_MENU), owned by the frame.
  virtual LMTQ_LOCATE_MENU* get_locate_menu() = 0;
  // The enablers of the frame's File, Edit and View menus, run when the
  // view's selection, zoom or time bars change.
  virtual void on_update_file_menu() = 0;
  virtual void on_update_edit_menu() = 0;
  virtual void on_update_view_menu() = 0;
  // True when the frame is the host's main window (the editor runs
  // stand-alone).
  virtual bool is_main_window() const = 0;

protected:
  WEXA_VIEW_FRAME() = default;
  WEXA_VIEW_FRAME(const WEXA_VIEW_FRAME&) = default;
  WEXA_VIEW_FRAME& operator=(const WEXA_VIEW_FRAME&) = default;
};

// Implemented by the frame's pane layout, which makes the view.
class WEXA_VIEW_LAYOUT
{
public:
  virtual ~WEXA_VIEW_LAYOUT() = default;

  // The frame window the layout is in.
  virtual WEXA_VIEW_FRAME* get_view_frame() = 0;
  // The Data/Setup tab widget of an instance index; -1 is the instance of
  // the current instance tab. NULL while there are none.
  virtual QTabWidget* get_data_setup_tab_widget(int instance_index) const = 0;
  // Whether the current instance (its base instance while a power-up view
  // is current) has its hierarchy pane; not while the layout is rebuilt.
  // Only asked while the document has an instance.
  virtual bool has_hierarchy_pane() const = 0;
  // Whether that hierarchy pane has the name path of a node unchecked
  // (WEXA_HIERARCHY_WIDGET::is_path_unchecked); false without the pane.
  virtual bool is_hierarchy_path_unchecked(const QString& path) const = 0;
  // The layout's own handling of an update hint, run at once.
  virtual void on_update(QObject* sender, int hint) = 0;
  // The Delete key reached the view on an advanced-trigger page: when the
  // condition canvas is `focus` (the focus widget of the view's window), it
  // deletes its selected objects and keeps the change as an undo state.
  virtual void delete_canvas_selection(const QWidget* focus) = 0;

protected:
  WEXA_VIEW_LAYOUT() = default;
  WEXA_VIEW_LAYOUT(const WEXA_VIEW_LAYOUT&) = default;
  WEXA_VIEW_LAYOUT& operator=(const WEXA_VIEW_LAYOUT&) = default;
};
