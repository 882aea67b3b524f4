// The frame's central widget: the instance manager and JTAG panes at the
// top, below them one tab per instance of the setup, each with its
// Data/Setup tab widget and its hierarchy and data log panes.
#pragma once

#include "core/wexa_tx_window.h"
#include "view/wexa_view_window.h"
#include "widgets/wexa_pane_layout.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSplitter>

class QTabWidget;
class WEXA_FRAME_WND;
class WEXA_HIERARCHY_WIDGET;
class WEXA_INSTANCE_WIDGET;
class WEXA_JTAG_WIDGET;
class WEXA_OBJECT_WIDGET;
class WEXA_SPLITTER;
class WEXA_TX_MANAGER;
class WEXA_VIEW;

// The layout makes the frame's one view and one advanced-trigger canvas and
// lends them to whichever page is shown (WEXA_CONTAINER_WIDGET). The
// splitters that repeat on every instance page move together
// (WEXA_SPLITTER); their sizes and the panes' visibility are kept in the
// setup file.
//
// Dynamic properties: each instance page has "instance index" (the
// instance it shows), each advanced-trigger page "trigger level" (0 to 9,
// or -3, -2, -1 for the storage-qualifier patterns).
class WEXA_LAYOUT_WIDGET : public QSplitter, public WEXA_TX_LAYOUT, public WEXA_VIEW_LAYOUT, public WEXA_PANE_LAYOUT
{
  Q_OBJECT

public:
  explicit WEXA_LAYOUT_WIDGET(WEXA_FRAME_WND* frame);
  ~WEXA_LAYOUT_WIDGET() override;

  // The Data/Setup tab widget of an instance index; -1 is the instance of
  // the current instance tab (0 when no tab is current). NULL while there
  // are none.
  QTabWidget* get_data_setup_tab_widget(int instance_index) const override;
  // The hierarchy pane of the current instance (of its base instance while
  // a power-up view is current); NULL when that instance has none.
  WEXA_HIERARCHY_WIDGET* get_hierarchy_widget() const;
  WEXA_VIEW* get_view() const { return m_view; }
  WEXA_OBJECT_WIDGET* get_object_widget() const { return m_object_widget; }
  WEXA_INSTANCE_WIDGET* get_instance_widget() const { return m_instance_widget; }
  WEXA_JTAG_WIDGET* get_jtag_widget() const { return m_jtag_widget; }
  QSplitter* get_top_splitter() const { return m_top_splitter; }
  QTabWidget* get_instance_tab_widget() const { return m_instance_tab_widget; }
  // The hubs of the splitter groups, by group id.
  const QMap<int, WEXA_SPLITTER*>& get_splitter_hub_map() const { return m_splitter_hub_map; }

  // What the manager asks of the layout. A page's kind follows from its tab:
  // 0 Data, 1 Setup, above that the state-based trigger flow page by its
  // text and every other one an advanced page with its "trigger level".
  WEXA_LAYOUT_WIDGET* get_layout_widget() override { return this; }
  WEXA_PAGE_KIND get_page_kind(int instance_index, int* level) const override;
  // Stores the frame size and the panes' visibility and sizes in the
  // document; the manager calls it just before the file is written.
  bool save_layout_state() override;
  // Applies what save_layout_state stored; the frame calls it after it
  // opened a file. The sizes follow once the frame has been laid out.
  bool restore_layout_state();

  // What the view asks of the layout and, through it, of the frame.
  WEXA_VIEW_FRAME* get_view_frame() override;
  bool has_hierarchy_pane() const override { return get_hierarchy_widget() != nullptr; }
  bool is_hierarchy_path_unchecked(const QString& path) const override;
  void delete_canvas_selection(const QWidget* focus) override;

  // What the panes ask of the layout.
  WEXA_TX_MANAGER* get_tx_manager() const override { return m_tx_manager; }
  WEXA_FRAME_WND* get_frame_wnd() const override { return m_frame_wnd; }
  bool get_device_flag(int flag) const override;

  // Throws the instance pages away and builds them again.
  void rebuild_instance_tabs() { update_instance_tabs(); }

  // Filters the show and hide events of the panes at the top and of the
  // hierarchy and data log panes: a splitter whose panes are all hidden is
  // hidden too, and shown again with its first pane. Never consumes them.
  bool eventFilter(QObject* watched, QEvent* event) override;

public Q_SLOTS:
  void on_update(QObject* sender, int hint) override;
  void on_jtag_widget_resized() override;

protected Q_SLOTS:
  void update_instance_tabs();
  void on_sel_change_data_setup_tab();
  void on_sel_change_instance_tab(int index);
  void on_resize_timer();
  void on_advanced_trigger_vertical_splitter_moved(int pos, int index);
  void on_advanced_trigger_horizontal_splitter_moved(int pos, int index);
  void on_instance_splitter_moved(int pos, int index);
  void on_hierarchy_log_splitter_moved(int pos, int index);

private:
  void build_instance_tabs(QTabWidget* instance_tab_widget);
  QWidget* build_instance_page(int instance_index);
  QTabWidget* build_data_setup_tab_widget(int instance_index, QWidget* parent);
  QWidget* build_advanced_trigger_page(int level);
  QWidget* build_state_flow_page(int instance_index);
  // Whether the document may take layout values (it has a session).
  bool has_session() const;
  // Gives the instance tab at index the current-instance icon and the
  // others the plain one.
  void update_instance_tab_icons(int current_index);

  WEXA_INSTANCE_WIDGET* m_instance_widget = nullptr;
  WEXA_JTAG_WIDGET* m_jtag_widget = nullptr;
  WEXA_VIEW* m_view = nullptr;
  WEXA_OBJECT_WIDGET* m_object_widget = nullptr;
  QTabWidget* m_instance_tab_widget = nullptr;
  QSplitter* m_top_splitter = nullptr;
  WEXA_FRAME_WND* m_frame_wnd;
  WEXA_TX_MANAGER* m_tx_manager;
  bool m_user_tab_choice = false;
  // Set while restore_layout_state runs: the sizes it is about to apply
  // must not be overwritten by the ones shown before.
  bool m_restoring_layout = false;
  // Guarded: a page deleted from outside (a host closing it) leaves no
  // dangling entry behind.
  QMap<int, QPointer<QTabWidget>> m_data_setup_tab_widget_map;
  // The instance index of each instance page (its "instance index"
  // property), asked for by every query of the current page: a property
  // lookup by name costs a search of the page's meta-object.
  QHash<const QWidget*, int> m_page_instance_index;
  QMap<int, QPointer<WEXA_HIERARCHY_WIDGET>> m_hierarchy_widget_map;
  QMap<int, WEXA_SPLITTER*> m_splitter_hub_map;
};
