// The pane layout: its construction, the instance pages and their
// Data/Setup tab widgets, the update hints it follows and the tab handlers.
#include "frame/wexa_layout_widget.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/canvas/wexa_operator_widget.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "frame/wexa_container_widget.h"
#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_line_widget.h"
#include "frame/wexa_splitter.h"
#include "panes/wexa_config_widget.h"
#include "panes/wexa_hierarchy_widget.h"
#include "panes/wexa_instance_widget.h"
#include "panes/wexa_jtag_widget.h"
#include "panes/wexa_log_widget.h"
#include "state_flow/wexa_diagram_widget.h"
#include "state_flow/wexa_resources_widget.h"
#include "state_flow/wexa_state_widget.h"
#include "view/wexa_view.h"
#include "widgets/wexa_power_up_brush.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

#include <QAction>
#include <QEvent>
#include <QSignalBlocker>
#include <QSplitterHandle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The first two names are dynamic properties set on page widgets; the others are keys for the
// manager's get_int_state and set_int_state. Reader and writer meet only through the string.
const char* const INSTANCE_INDEX_PROPERTY = "instance index";
const char* const TRIGGER_LEVEL_PROPERTY = "trigger level";
const char* const ACTIVE_TAB_KEY = "active tab";
const char* const HIERARCHY_HEIGHT_KEY = "hierarchy widget height";
const char* const HIERARCHY_WIDTH_KEY = "hierarchy widget width";
const char* const NODE_VIEW_HEIGHT_KEY = "advanced trigger node widget height";
const char* const NODE_VIEW_WIDTH_KEY = "advanced trigger node widget width";

// Splitter groups: the splitters of one place on every instance page.
enum SPLITTER_GROUP : int
{
  GROUP_INSTANCE_PAGE = 510,     // Data/Setup part over the hierarchy/log part
  GROUP_SETUP_PAGE = 708,        // view, signal configuration pane
  GROUP_HIERARCHY_LOG = 778,     // hierarchy pane, data log pane
  GROUP_ADVANCED_PAGE = 1324,    // node view and palette, canvas
  GROUP_STATE_FLOW_PAGE = 1392,  // diagram, flow editor, resources
  GROUP_ADVANCED_LEFT = 1563,    // node view over the palette
};

// Host icons of the tabs.
enum TAB_ICON : int
{
  ICON_INSTANCE = 163,
  ICON_CURRENT_INSTANCE = 164,
  ICON_ADVANCED = 493,
  ICON_DATA = 494,
  ICON_SETUP = 495,
  ICON_STATE_FLOW = 496,
};

// These must match the order of the addTab calls in build_data_setup_tab_widget. Tabs from index 2
// on vary with the trigger mode and have no fixed position.
const int DATA_TAB = 0;
const int SETUP_TAB = 1;
const int PANE_HEIGHT = 120;
const int SIDE_PANE_WIDTH = 354;
const int DEFAULT_NODE_VIEW_WIDTH = 258;
// The hierarchy and data log panes below the node table, until the user
// gives them another height: enough for a few levels of the hierarchy, the
// rest of the page for the nodes and their waveforms.
const int DEFAULT_HIERARCHY_LOG_HEIGHT = 100;

// Also serves as an identifier: get_page_kind recognises the state flow page by comparing its tab
// text with this string.
const QString STATE_FLOW_TAB_TEXT = QStringLiteral("State-Based Trigger Flow");

// Levels count from 0 but are shown from 1, so level 0 reads "Advanced Trigger 1". The three named
// patterns get words instead of a number.
QString advanced_tab_text(int level)
{
  switch (level)
  {
  case KRN_PATTERN_CONDITIONAL:
    return QStringLiteral("Storage Qualifier");
  case KRN_PATTERN_START:
    return QStringLiteral("Start");
  case KRN_PATTERN_STOP:
    return QStringLiteral("Stop");
  default:
    return QStringLiteral("Advanced Trigger %1").arg(level + 1);
  }
}

// A vertical box without margins or spacing.
QVBoxLayout* plain_box(QWidget* widget)
{
  QVBoxLayout* box = new QVBoxLayout(widget);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  return box;
}

}  // namespace

// ---------------------------------------------------------------- construction

WEXA_LAYOUT_WIDGET::WEXA_LAYOUT_WIDGET(WEXA_FRAME_WND* frame)
    : QSplitter(Qt::Vertical, frame), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager())
{
  // The view and the canvas are made before any page, because the page builders hand these two
  // pointers to the containers. There is one of each for all pages.
  m_view = new WEXA_VIEW(nullptr, m_tx_manager, this);
  m_object_widget = new WEXA_OBJECT_WIDGET(nullptr, m_tx_manager);
  wexa_connect_updates(m_tx_manager, m_view, &WEXA_VIEW::on_update, WEXA_UPDATE_VIEW);
  wexa_connect_updates(m_tx_manager, m_object_widget, &WEXA_OBJECT_WIDGET::on_update, WEXA_UPDATE_ADVANCED_TRIGGER);
  setContentsMargins(0, 0, 0, 0);

  // Top: the instance manager and the JTAG chain.
  m_top_splitter = new QSplitter(Qt::Horizontal, this);
  m_instance_widget = new WEXA_INSTANCE_WIDGET(m_top_splitter, this);
  m_jtag_widget = new WEXA_JTAG_WIDGET(m_top_splitter, this);
  m_top_splitter->setStretchFactor(0, 1);
  // Both panes are watched so that eventFilter can hide the top splitter when neither is shown,
  // and bring it back with the first one that is.
  for (QWidget* pane : {static_cast<QWidget*>(m_instance_widget), static_cast<QWidget*>(m_jtag_widget)})
  {
    pane->resize(pane->width(), PANE_HEIGHT);
    pane->installEventFilter(this);
  }

  // Bottom: a line, then the instance tabs.
  QWidget* bottom = new QWidget(this);
  QVBoxLayout* bottom_box = plain_box(bottom);
  WEXA_LINE_WIDGET* line = new WEXA_LINE_WIDGET(bottom);
  line->setLineWidth(0);
  line->setMidLineWidth(1);
  bottom_box->addWidget(line);
  QWidget* holder = new QWidget(bottom);
  QVBoxLayout* holder_box = new QVBoxLayout(holder);
  holder_box->setContentsMargins(4, 6, 4, 0);
  m_instance_tab_widget = new QTabWidget(holder);
  m_instance_tab_widget->setTabPosition(QTabWidget::South);
  holder_box->addWidget(m_instance_tab_widget);
  bottom_box->addWidget(holder, 1);
  // The tabs are built before currentChanged is connected, so filling them for the first time runs
  // no selection handler.
  build_instance_tabs(m_instance_tab_widget);
  // Qt calls slots in the order of connection. This handler sets the manager's current instance,
  // so it must be connected ahead of the instance pane's.
  connect(m_instance_tab_widget, &QTabWidget::currentChanged, this, &WEXA_LAYOUT_WIDGET::on_sel_change_instance_tab);
  connect(m_instance_tab_widget, &QTabWidget::currentChanged, m_instance_widget,
          &WEXA_INSTANCE_WIDGET::on_sel_change_instance_tab);

  setStretchFactor(1, 1);
  // The top asks for 120 and the tabs for 1; the stretch factor on index 1 then gives the tabs the
  // height that is left.
  setSizes({PANE_HEIGHT, 1});
  connect(this, &QSplitter::splitterMoved, this, &WEXA_LAYOUT_WIDGET::on_jtag_widget_resized);
  connect(m_top_splitter, &QSplitter::splitterMoved, this, &WEXA_LAYOUT_WIDGET::on_jtag_widget_resized);
  wexa_connect_updates(m_tx_manager, this, &WEXA_LAYOUT_WIDGET::on_update, WEXA_UPDATE_LAYOUT);
}

WEXA_LAYOUT_WIDGET::~WEXA_LAYOUT_WIDGET()
{
  // Deleting pages moves the current tab and emits currentChanged. Without these disconnects, the
  // handlers would set instances and broadcast updates in the middle of the teardown.
  disconnect(m_instance_tab_widget, &QTabWidget::currentChanged, m_instance_widget,
             &WEXA_INSTANCE_WIDGET::on_sel_change_instance_tab);
  disconnect(m_instance_tab_widget, &QTabWidget::currentChanged, this, &WEXA_LAYOUT_WIDGET::on_sel_change_instance_tab);
  // The maps hold plain pointers into the pages, so they are emptied before the pages are deleted.
  m_data_setup_tab_widget_map.clear();
  m_page_instance_index.clear();
  m_hierarchy_widget_map.clear();
  for (int i = m_instance_tab_widget->count() - 1; i >= 0; --i)
    delete m_instance_tab_widget->widget(i);
  m_instance_tab_widget->clear();
  // The containers have let the view and the canvas go with their pages.
  delete m_object_widget;
  delete m_view;
  // The hubs go after the pages, because each page's splitters were built with a pointer to this
  // map.
  qDeleteAll(m_splitter_hub_map);
  m_splitter_hub_map.clear();
}

// ---------------------------------------------------------------- instance pages

void WEXA_LAYOUT_WIDGET::build_instance_tabs(QTabWidget* instance_tab_widget)
{
  // Makes one tab for each instance that is not a power-up view, so tab and instance numbers can
  // differ. With instances 0, 1 (the power-up view of 0) and 2, instance 2 gets tab 1, and if
  // instance 1 is current, tab 0 is selected and tinted. Code that needs the instance must
  // therefore read it from the page, not from the tab index.
  const bool has_instance = !m_tx_manager->is_empty();
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const int instance_count = has_instance ? session->get_num_instances() : 0;
  const int current = m_tx_manager->get_current_instance_index();
  int current_tab = -1;
  bool power_up_shown = false;
  for (int i = 0; i < instance_count; ++i)
  {
    if (session->is_power_up_view(i))
    {
      // A power-up view shows on the tab of its instance, made just before.
      if (i == current)
      {
        current_tab = instance_tab_widget->count() - 1;
        power_up_shown = true;
      }
      continue;
    }
    QWidget* page = build_instance_page(i);
    int tab = -1;
    {
      // The first tab added becomes current by itself, which would emit currentChanged during a
      // rebuild.
      const QSignalBlocker blocker(instance_tab_widget);
      tab = instance_tab_widget->addTab(page, lmtq_get_icon(ICON_INSTANCE),
                                        QString::fromUtf8(session->get_instance_at(i)->get_name()));
    }
    if (i == current)
      current_tab = tab;
    connect(instance_tab_widget, &QObject::destroyed, page, &QObject::deleteLater);
  }
  // If there are instances, the current one must have led to a tab; the index is used without
  // another test below.
  WEXA_ASSERT(instance_count == 0 || current_tab != -1);
  if (instance_count == 0)
    return;
  // Selecting with signals on would run on_sel_change_instance_tab, which sets the instance stored
  // on the page. For a shown power-up view, that would switch back to the instance before it.
  const QSignalBlocker blocker(instance_tab_widget);
  instance_tab_widget->setCurrentIndex(current_tab);
  instance_tab_widget->setTabIcon(current_tab, lmtq_get_icon(ICON_CURRENT_INSTANCE));
  if (power_up_shown)
  {
    // The power-up view has no page of its own, so the tinted background is what marks the shared
    // page. A rebuild makes new pages and so removes the tint.
    QWidget* page = instance_tab_widget->widget(current_tab);
    QPalette palette = page->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(WEXA_POWER_UP_BRUSH.color(), Qt::SolidPattern));
    page->setPalette(palette);
    page->setAutoFillBackground(true);
  }
}

QWidget* WEXA_LAYOUT_WIDGET::build_instance_page(int instance_index)
{
  // Splitters made with the same group number stand in the same place on different instance pages
  // and share an entry in the hub map.
  WEXA_SPLITTER* page = new WEXA_SPLITTER(&m_splitter_hub_map, GROUP_INSTANCE_PAGE, Qt::Vertical, nullptr);
  page->setContentsMargins(1, 2, 2, 2);

  // Data/Setup part.
  QWidget* data_setup_part = new QWidget(page);
  QVBoxLayout* part_box = plain_box(data_setup_part);
  QWidget* holder = new QWidget(data_setup_part);
  QVBoxLayout* holder_box = new QVBoxLayout(holder);
  holder_box->setContentsMargins(4, 3, 4, 0);
  holder_box->addWidget(build_data_setup_tab_widget(instance_index, holder));
  part_box->addWidget(holder, 1);
  WEXA_LINE_WIDGET* line = new WEXA_LINE_WIDGET(data_setup_part);
  line->setLineWidth(1);
  line->setMidLineWidth(0);
  part_box->addWidget(line);
  page->addWidget(data_setup_part);
  page->setStretchFactor(0, 1);

  // Hierarchy/log part.
  WEXA_SPLITTER* hierarchy_log = new WEXA_SPLITTER(&m_splitter_hub_map, GROUP_HIERARCHY_LOG, Qt::Horizontal, page);
  WEXA_HIERARCHY_WIDGET* hierarchy = new WEXA_HIERARCHY_WIDGET(hierarchy_log, instance_index, this);
  WEXA_LOG_WIDGET* log = new WEXA_LOG_WIDGET(hierarchy_log, instance_index, this);
  hierarchy_log->setStretchFactor(1, 1);
  m_hierarchy_widget_map.insert(instance_index, hierarchy);
  hierarchy->setVisible(m_tx_manager->get_action(LMTQ_HIERARCHY_PANE_ACTION)->isChecked());
  log->setVisible(m_tx_manager->get_action(LMTQ_DATA_LOG_PANE_ACTION)->isChecked());
  // The event filter is installed after this, so it does not see the panes being hidden here, and
  // the empty group has to be hidden by hand. isHidden is used because no pane of an unshown page
  // counts as visible.
  if (hierarchy->isHidden() && log->isHidden())
    hierarchy_log->hide();
  hierarchy->installEventFilter(this);
  log->installEventFilter(this);
  // The node table and waveforms take the page's height but what the panes
  // below were given (or their default).
  const int height = m_tx_manager->get_int_state(HIERARCHY_HEIGHT_KEY, -1);
  hierarchy_log->resize(hierarchy_log->width(), height != -1 ? height : DEFAULT_HIERARCHY_LOG_HEIGHT);
  page->set_initial_size(1, height != -1 ? height : DEFAULT_HIERARCHY_LOG_HEIGHT);
  const int width = m_tx_manager->get_int_state(HIERARCHY_WIDTH_KEY, -1);
  // Without a stored width, the hierarchy pane keeps its own size and the log pane takes the rest
  // through its stretch factor.
  if (width != -1)
  {
    hierarchy->resize(width, hierarchy->height());
    hierarchy_log->set_initial_size(0, width);
  }
  connect(hierarchy_log, &QSplitter::splitterMoved, this, &WEXA_LAYOUT_WIDGET::on_hierarchy_log_splitter_moved);

  page->setProperty(INSTANCE_INDEX_PROPERTY, instance_index);
  // The map finds the instance from the page pointer; the property carries the same number for
  // code that has only the widget, such as on_sel_change_instance_tab.
  m_page_instance_index.insert(page, instance_index);
  connect(page, &QSplitter::splitterMoved, this, &WEXA_LAYOUT_WIDGET::on_instance_splitter_moved);
  return page;
}

QTabWidget* WEXA_LAYOUT_WIDGET::build_data_setup_tab_widget(int instance_index, QWidget* parent)
{
  QTabWidget* tabs = new QTabWidget(parent);
  tabs->setTabPosition(QTabWidget::South);
  // Keyed by instance, not by tab. A power-up view gets no entry, because no page is built for it.
  m_data_setup_tab_widget_map.insert(instance_index, tabs);

  // The Data page, the Setup page and each advanced page wrap the same m_view in a container of
  // their own, so the one node table serves them all.
  WEXA_CONTAINER_WIDGET* data = new WEXA_CONTAINER_WIDGET(m_view, nullptr);
  data->setContentsMargins(2, 2, 3, 3);
  tabs->addTab(data, lmtq_get_icon(ICON_DATA), QStringLiteral("Data"));

  WEXA_SPLITTER* setup = new WEXA_SPLITTER(&m_splitter_hub_map, GROUP_SETUP_PAGE, Qt::Horizontal, nullptr);
  setup->setContentsMargins(1, 1, 2, 2);
  setup->addWidget(new WEXA_CONTAINER_WIDGET(m_view, setup));
  WEXA_CONFIG_WIDGET* config = new WEXA_CONFIG_WIDGET(setup, instance_index, this);
  config->resize(SIDE_PANE_WIDTH, config->height());
  setup->set_initial_size(1, SIDE_PANE_WIDTH);
  config->setVisible(m_tx_manager->get_action(LMTQ_SIGNAL_CONFIG_PANE_ACTION)->isChecked());
  setup->setStretchFactor(0, 1);
  tabs->addTab(setup, lmtq_get_icon(ICON_SETUP), QStringLiteral("Setup"));
  connect(tabs, &QObject::destroyed, setup, &QObject::deleteLater);

  KRN_TX_TRIGGER* trigger = m_tx_manager->get_tx_session()->get_trigger_at(instance_index);
  // An instance without a trigger counts as having no levels.
  const int level_count = trigger ? trigger->get_trigger_level_count() : 0;
  for (int level = KRN_PATTERN_CONDITIONAL; level < level_count; ++level)
  {
    // Ordinary levels get no page, so a tab's position does not tell its level. If level 2 is the
    // only advanced one, its page sits at index 2, right after Setup, and is titled "Advanced
    // Trigger 3".
    if (!m_tx_manager->is_advanced_trigger(level, instance_index))
      continue;
    QWidget* page = build_advanced_trigger_page(level);
    tabs->addTab(page, lmtq_get_icon(ICON_ADVANCED), advanced_tab_text(level));
    connect(tabs, &QObject::destroyed, page, &QObject::deleteLater);
  }

  if (!m_tx_manager->is_sequential_mode(instance_index))
  {
    QWidget* page = build_state_flow_page(instance_index);
    tabs->addTab(page, lmtq_get_icon(ICON_STATE_FLOW), STATE_FLOW_TAB_TEXT);
    connect(tabs, &QObject::destroyed, page, &QObject::deleteLater);
  }

  connect(tabs, &QTabWidget::currentChanged, this, &WEXA_LAYOUT_WIDGET::on_sel_change_data_setup_tab);
  // A stored tab that the pages no longer have shows the Setup tab.
  const int active = m_tx_manager->get_int_state(instance_index, ACTIVE_TAB_KEY, SETUP_TAB);
  // The handler is already connected. Blocking keeps this restored tab from being taken for a
  // choice of the user's.
  const QSignalBlocker blocker(tabs);
  tabs->setCurrentIndex(active >= 0 && active < tabs->count() ? active : SETUP_TAB);
  return tabs;
}

QWidget* WEXA_LAYOUT_WIDGET::build_advanced_trigger_page(int level)
{
  WEXA_SPLITTER* page = new WEXA_SPLITTER(&m_splitter_hub_map, GROUP_ADVANCED_PAGE, Qt::Horizontal, nullptr);
  page->setContentsMargins(1, 1, 2, 2);
  // get_page_kind reads the level back from here, since neither the index nor the title gives it
  // directly.
  page->setProperty(TRIGGER_LEVEL_PROPERTY, level);

  WEXA_SPLITTER* left = new WEXA_SPLITTER(&m_splitter_hub_map, GROUP_ADVANCED_LEFT, Qt::Vertical, page);
  WEXA_CONTAINER_WIDGET* node_view = new WEXA_CONTAINER_WIDGET(m_view, left);
  // Without a stored height, the node view gets half of the height it has at this moment.
  node_view->resize(node_view->width(), m_tx_manager->get_int_state(NODE_VIEW_HEIGHT_KEY, node_view->height() / 2));
  // A splitter takes a widget created as its child for its next pane and owns it, so no pointer is
  // kept. This becomes index 1, the one stretched below.
  new WEXA_OPERATOR_WIDGET(left);
  left->setStretchFactor(1, 1);
  left->resize(m_tx_manager->get_int_state(NODE_VIEW_WIDTH_KEY, DEFAULT_NODE_VIEW_WIDTH), left->height());
  // The same width goes to the left part itself and to the page's first pane, so the two agree
  // when the page is first laid out.
  page->set_initial_size(0, m_tx_manager->get_int_state(NODE_VIEW_WIDTH_KEY, DEFAULT_NODE_VIEW_WIDTH));

  // A direct call, so that just the canvas is reset and not every receiver of the manager's
  // updates.
  m_object_widget->on_update(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_ADVANCED_TRIGGER));
  page->addWidget(new WEXA_CONTAINER_WIDGET(m_object_widget, page));
  page->setStretchFactor(1, 1);

  connect(page, &QSplitter::splitterMoved, this, &WEXA_LAYOUT_WIDGET::on_advanced_trigger_horizontal_splitter_moved);
  connect(left, &QSplitter::splitterMoved, this, &WEXA_LAYOUT_WIDGET::on_advanced_trigger_vertical_splitter_moved);
  return page;
}

QWidget* WEXA_LAYOUT_WIDGET::build_state_flow_page(int instance_index)
{
  WEXA_SPLITTER* page = new WEXA_SPLITTER(&m_splitter_hub_map, GROUP_STATE_FLOW_PAGE, Qt::Horizontal, nullptr);
  page->setContentsMargins(1, 1, 2, 2);
  // The order of construction fixes the pane indexes used below: diagram 0, flow editor 1,
  // resources 2. The two side panes get fixed starting widths and the editor takes the rest.
  WEXA_DIAGRAM_WIDGET* diagram = new WEXA_DIAGRAM_WIDGET(page, instance_index, this);
  diagram->resize(SIDE_PANE_WIDTH, diagram->height());
  new WEXA_STATE_WIDGET(page, instance_index, this);
  WEXA_RESOURCES_WIDGET* resources = new WEXA_RESOURCES_WIDGET(page, instance_index, this);
  resources->resize(SIDE_PANE_WIDTH, resources->height());
  page->set_initial_size(0, SIDE_PANE_WIDTH);
  page->set_initial_size(2, SIDE_PANE_WIDTH);
  page->setStretchFactor(1, 1);
  return page;
}

void WEXA_LAYOUT_WIDGET::update_instance_tabs()
{
  // Emptied first, so that no lookup during the deletion can return a widget that is already gone.
  m_data_setup_tab_widget_map.clear();
  m_page_instance_index.clear();
  m_hierarchy_widget_map.clear();
  {
    // Each deletion can move the current tab. With signals on, the handler would set the instance
    // of whichever page came next, and the rebuild below would lose the instance that was current.
    const QSignalBlocker blocker(m_instance_tab_widget);
    // Deleting a page removes its tab, so counting down keeps the remaining indexes valid.
    for (int i = m_instance_tab_widget->count() - 1; i >= 0; --i)
      delete m_instance_tab_widget->widget(i);
  }
  m_instance_tab_widget->clear();
  build_instance_tabs(m_instance_tab_widget);
}

// ---------------------------------------------------------------- lookups

QTabWidget* WEXA_LAYOUT_WIDGET::get_data_setup_tab_widget(int instance_index) const
{
  if (m_data_setup_tab_widget_map.isEmpty())
    return nullptr;
  // -1 stands for the page on show. It is resolved through the page and not through the manager's
  // current instance, which may be a power-up view without an entry here: with instance 1 the
  // power-up view of 0, the page gives 0.
  if (instance_index == -1)
  {
    QWidget* page = m_instance_tab_widget->currentWidget();
    const auto known = m_page_instance_index.constFind(page);
    instance_index = !page                                       ? 0
                     : known != m_page_instance_index.constEnd() ? known.value()
                                                                 : page->property(INSTANCE_INDEX_PROPERTY).toInt();
  }
  WEXA_ASSERT(this->m_data_setup_tab_widget_map.contains(instance_index));
  return m_data_setup_tab_widget_map.value(instance_index);
}

// The two fixed positions are tested first, then the state flow title; whatever remains is an
// advanced page. The level is written for advanced pages alone, so callers must not read it for
// the other kinds.
WEXA_PAGE_KIND WEXA_LAYOUT_WIDGET::get_page_kind(int instance_index, int* level) const
{
  QTabWidget* tabs = get_data_setup_tab_widget(instance_index);
  if (!tabs)
    return WEXA_PAGE_KIND_NO_PAGES;
  const int index = tabs->currentIndex();
  if (index < 0)
    return WEXA_PAGE_KIND_NOT_SHOWN;
  if (index == DATA_TAB)
    return WEXA_PAGE_KIND_DATA;
  if (index == SETUP_TAB)
    return WEXA_PAGE_KIND_SETUP;
  if (tabs->tabText(index) == STATE_FLOW_TAB_TEXT)
    return WEXA_PAGE_KIND_STATE_FLOW;
  if (level)
    *level = tabs->widget(index)->property(TRIGGER_LEVEL_PROPERTY).toInt();
  return WEXA_PAGE_KIND_ADVANCED;
}

WEXA_HIERARCHY_WIDGET* WEXA_LAYOUT_WIDGET::get_hierarchy_widget() const
{
  int instance_index = m_tx_manager->get_current_instance_index();
  WEXA_ASSERT(instance_index != -1);
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  // A power-up view shares the pane of the instance directly before it, so index 1 is looked up as
  // 0. A power-up view at index 0 would break that rule, hence the second assertion.
  if (session && session->is_power_up_view(instance_index))
  {
    --instance_index;
    WEXA_ASSERT(instance_index != -1);
  }
  return m_hierarchy_widget_map.value(instance_index, nullptr);
}

WEXA_VIEW_FRAME* WEXA_LAYOUT_WIDGET::get_view_frame() { return m_frame_wnd; }

// Without a hierarchy pane for the instance, no path counts as unchecked.
bool WEXA_LAYOUT_WIDGET::is_hierarchy_path_unchecked(const QString& path) const
{
  const WEXA_HIERARCHY_WIDGET* hierarchy = get_hierarchy_widget();
  return hierarchy && hierarchy->is_path_unchecked(path);
}

void WEXA_LAYOUT_WIDGET::delete_canvas_selection(const QWidget* focus)
{
  // The caller passes the widget that has the focus; any widget other than the canvas leaves the
  // selection alone.
  if (!m_object_widget || focus != m_object_widget)
    return;
  m_object_widget->on_edit_delete();
}

bool WEXA_LAYOUT_WIDGET::get_device_flag(int flag) const { return m_view && m_view->get_device_flag(flag); }

bool WEXA_LAYOUT_WIDGET::has_session() const { return m_tx_manager->get_tx_session() != nullptr; }

// ---------------------------------------------------------------- update hints

void WEXA_LAYOUT_WIDGET::on_update(QObject*, int hint)
{
  const unsigned int bits = static_cast<unsigned int>(hint);
  // Rebuilding needs WEXA_UPDATE_LAYOUT together with VALUES or RESET. The tab handlers below
  // broadcast VALUES without it, so changing a tab does not tear down the pages it is changing.
  if (!(bits & WEXA_UPDATE_LAYOUT))
    return;
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();

  if (bits & WEXA_UPDATE_NEW_DATA)
  {
    const int current = m_tx_manager->get_current_instance_index();
    // The empty test comes first, so the session is not touched for a document without instances.
    const bool is_power_up = !m_tx_manager->is_empty() && session->is_power_up_view(current);
    const bool power = (bits & WEXA_UPDATE_POWER_UP) != 0;
    const unsigned int refresh = WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_INSTANCE;
    // The kind of data and the kind of view must match. Power-up data for instance 0 moves on to
    // instance 1 if that is its power-up view; ordinary data arriving at instance 1 moves back to
    // 0. If they already match, the instance stays.
    if (power && !is_power_up)
    {
      // Only the power-up view of the current instance, right after it, can
      // take the power-up data.
      if (!m_tx_manager->is_empty() && current + 1 < session->get_num_instances() &&
          session->is_power_up_view(current + 1))
      {
        m_tx_manager->set_instance(current + 1);
        m_tx_manager->update_all_views(nullptr, static_cast<int>(refresh));
      }
    }
    else if (is_power_up && !power)
    {
      m_tx_manager->set_instance(current - 1);
      m_tx_manager->update_all_views(nullptr, static_cast<int>(refresh));
    }
    // Fresh data brings up the Data tab, unless it is already shown or the user chose a tab during
    // the acquisition.
    if (m_tx_manager->is_data_mode(-1) || m_user_tab_choice)
      return;
    QTabWidget* tabs = get_data_setup_tab_widget(-1);
    if (!tabs || m_tx_manager->is_empty())
      return;
    {
      const QSignalBlocker blocker(tabs);
      tabs->setCurrentIndex(DATA_TAB);
    }
    // The blocked signal kept on_sel_change_data_setup_tab from storing the new tab, so it is
    // stored here. Otherwise the next rebuild would go back to the old one.
    m_tx_manager->set_int_state(-1, ACTIVE_TAB_KEY, DATA_TAB);
    return;
  }

  if (!(bits & (WEXA_UPDATE_VALUES | WEXA_UPDATE_RESET)))
  {
    // Ends the hold that a tab chosen during an acquisition has on the display, so the next data
    // may bring up the Data tab again.
    if (bits & WEXA_UPDATE_UNLOCKED)
      m_user_tab_choice = false;
    return;
  }

  update_instance_tabs();
  if (m_tx_manager->is_empty())
    return;
  QTabWidget* tabs = get_data_setup_tab_widget(-1);
  WEXA_ASSERT(tabs != NULL);
  // -1 means that nothing is stored, and Setup is used without being recorded. An index beyond the
  // present tabs, such as 3 after the fourth tab has gone, is also replaced in the stored state.
  int active = m_tx_manager->get_int_state(-1, ACTIVE_TAB_KEY, -1);
  if (active == -1)
    active = SETUP_TAB;
  else if (active < 0 || active >= tabs->count())
  {
    active = SETUP_TAB;
    m_tx_manager->set_int_state(-1, ACTIVE_TAB_KEY, SETUP_TAB);
  }
  // The rebuild has already selected the stored tab silently, and selecting it again would emit
  // nothing. Going back to Setup in silence and then forward makes the second step a real change:
  // for a stored 2, the move from 1 to 2 runs the tab handler. A stored Setup tab runs no handler.
  if (tabs->currentIndex() != SETUP_TAB)
  {
    const QSignalBlocker blocker(tabs);
    tabs->setCurrentIndex(SETUP_TAB);
  }
  if (tabs->currentIndex() != active)
    tabs->setCurrentIndex(active);
  // The canvas may sit in a newly built page now, so it is refreshed directly.
  m_object_widget->on_update(nullptr, static_cast<int>(WEXA_UPDATE_ADVANCED_TRIGGER));
}

// ---------------------------------------------------------------- tab handlers

void WEXA_LAYOUT_WIDGET::update_instance_tab_icons(int current_index)
{
  for (int i = 0; i < m_instance_tab_widget->count(); ++i)
    m_instance_tab_widget->setTabIcon(i, lmtq_get_icon(i == current_index ? ICON_CURRENT_INSTANCE : ICON_INSTANCE));
}

void WEXA_LAYOUT_WIDGET::on_sel_change_instance_tab(int index)
{
  // -1 arrives when the last tab has gone. There is no instance to set then, but the views are
  // still told to refresh.
  if (index != -1)
  {
    QWidget* widget = m_instance_tab_widget->widget(index);
    WEXA_ASSERT(widget != NULL);
    // Must come before the broadcast, whose receivers ask the manager for the current instance.
    // The number comes from the page because power-up views make tab and instance indexes differ.
    m_tx_manager->set_instance(widget->property(INSTANCE_INDEX_PROPERTY).toInt());
    update_instance_tab_icons(index);
  }
  m_tx_manager->update_all_views(nullptr,
                                 static_cast<int>(WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES | WEXA_UPDATE_INSTANCE |
                                                  WEXA_UPDATE_CONFIG | WEXA_UPDATE_HIERARCHY | WEXA_UPDATE_VIEW));
}

void WEXA_LAYOUT_WIDGET::on_sel_change_data_setup_tab()
{
  // A tab changed while an acquisition runs is remembered in m_user_tab_choice, which stops
  // on_update from switching to the Data tab when the data arrives.
  const bool acquiring = m_tx_manager->is_instance_acquiring(-1);
  if (m_tx_manager->is_state_mode())
  {
    if (acquiring)
      m_user_tab_choice = true;
  }
  else if (m_tx_manager->is_advanced_mode())
  {
    m_tx_manager->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_ADVANCED_TRIGGER));
    if (acquiring)
      m_user_tab_choice = true;
  }
  if (m_tx_manager->is_setup_mode())
  {
    // While acquiring, or with no instance, the setup is announced as locked; otherwise as
    // unlocked.
    if (acquiring || m_tx_manager->is_empty())
    {
      m_user_tab_choice = true;
      m_tx_manager->update_all_views(nullptr,
                                     static_cast<int>(WEXA_UPDATE_LOCKED | WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG));
    }
    else
      m_tx_manager->update_all_views(nullptr,
                                     static_cast<int>(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG));
  }

  // The sender is the tab widget that changed. A direct call has no sender, and the tabs of the
  // page on show are used instead.
  QTabWidget* tabs = qobject_cast<QTabWidget*>(sender());
  if (!tabs)
    tabs = get_data_setup_tab_widget(-1);
  if (tabs)
    m_tx_manager->set_int_state(-1, ACTIVE_TAB_KEY, tabs->currentIndex());
  if (KRN_TX_TRIGGER* trigger = m_tx_manager->m_tx_trigger)
    trigger->sync_upon_capture_type_change();
  const unsigned int refresh = WEXA_UPDATE_POSITION | WEXA_UPDATE_VALUES;
  // The hierarchy hint goes out in a call of its own, ahead of the log and view hints. Both follow
  // the storing of the tab and the trigger's sync, so receivers find the new state.
  m_tx_manager->update_all_views(nullptr, static_cast<int>(refresh | WEXA_UPDATE_HIERARCHY));
  m_tx_manager->update_all_views(nullptr, static_cast<int>(refresh | WEXA_UPDATE_LOG | WEXA_UPDATE_VIEW));
}

// ---------------------------------------------------------------- empty pane groups

bool WEXA_LAYOUT_WIDGET::eventFilter(QObject* watched, QEvent* event)
{
  const QEvent::Type type = event->type();
  // Other events pass straight through. This filter does not consume an event on any path; it
  // merely reacts to panes coming and going.
  if (type != QEvent::Hide && type != QEvent::HideToParent && type != QEvent::ShowToParent)
    return QSplitter::eventFilter(watched, event);
  QWidget* pane = qobject_cast<QWidget*>(watched);
  QWidget* parent = pane ? pane->parentWidget() : nullptr;
  if (!parent)
    return QSplitter::eventFilter(watched, event);
  if (type == QEvent::ShowToParent)
  {
    // The first pane shown again brings back the group that was hidden when its last pane went.
    if (parent->isHidden())
      parent->show();
    return QSplitter::eventFilter(watched, event);
  }
  // A Hide reaches only panes that were on screen; HideToParent also those
  // of pages not shown yet.
  bool any_shown = false;
  for (QObject* child : parent->children())
  {
    QWidget* widget = qobject_cast<QWidget*>(child);
    WEXA_ASSERT(widget != NULL);
    // Handles are children of the splitter too and must not count as panes. isHidden tells whether
    // a pane was itself hidden: when a whole page leaves the screen its panes also get a Hide, but
    // they do not count as hidden, so the group stays.
    if (!qobject_cast<QSplitterHandle*>(widget) && !widget->isHidden())
      any_shown = true;
  }
  if (!any_shown && !parent->isHidden())
    parent->hide();
  return QSplitter::eventFilter(watched, event);
}
