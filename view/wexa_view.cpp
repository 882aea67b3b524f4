// The view's construction, its table geometry, sample mapping, permission
// checks and node queries.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_bus_pattern.h"
#include "view/wexa_view_window.h"
#include "widgets/wexa_edit_permissions.h"
#include "widgets/wexa_elided_combo.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_action.h>
#include <lumtor/lmtq_locate_menu.h>
#include <lumtor/lmtq_style.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace
{

// The items of the level-type combos, by KRN_DATA_TRIGGER_LEVEL_TYPE.
const char* const LEVEL_TYPE_TEXTS[] = {"Basic AND", "Basic OR", "Advanced"};

// The host icons of the lock-mode combo's items.
const int ICON_LOCK_ALL = 192;
// The incremental-route and the trigger-condition items share this icon, so in the combo only
// their text tells them apart.
const int ICON_LOCK_RESTRICTED = 191;

// Turns the manager's qualifier text into its type number by an exact, case-sensitive search:
// "Start/Stop" gives 2, and an empty or unlisted text gives -1.
int storage_qualifier_type_of(const QString& text)
{
  // The position in this list is the result, and the combo placement compares that result with the
  // KRN_SQTYPE_ values. Reordering or inserting a text therefore changes which type each one
  // means.
  static const char* const TEXTS[] = {"Continuous",   "Conditional", "Start/Stop",
                                      "Transitional", "State-based", "Input port"};
  for (int type = 0; type < static_cast<int>(sizeof(TEXTS) / sizeof(TEXTS[0])); ++type)
  {
    if (text == QLatin1String(TEXTS[type]))
      return type;
  }
  // Callers take -1 as it stands: get_table_mode stores it in the mode, and the combo placement
  // treats it as a type without extra enable or pattern columns.
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- construction

WEXA_VIEW::WEXA_VIEW(QWidget* parent, WEXA_TX_MANAGER* tx_manager, WEXA_VIEW_LAYOUT* layout)
    : QWidget(parent), m_frame_wnd(tx_manager->get_frame_wnd()),
      m_view_frame(layout ? layout->get_view_frame() : nullptr), m_view_layout(layout), m_tx_manager(tx_manager)
{
  // Frame and layout come as a pair or not at all. Later code tests only for the frame before it
  // follows the layout pointer, so a view given just one of them would break that reasoning.
  WEXA_ASSERT((m_frame_wnd != nullptr) == (m_view_layout != nullptr));
  m_column_width = WEXA_TABLE_DEFAULT_WIDTHS;
  // The table's own texts (labels, the combos, empty-view texts) in the
  // size its fixed column widths are made for.
  setFont(LMTQ_FONT(56).get_font());
  if (m_frame_wnd)
    setAcceptDrops(true);
  setFocusPolicy(Qt::ClickFocus);

  m_hscroll = new QScrollBar(Qt::Horizontal, this);
  m_vscroll = new QScrollBar(Qt::Vertical, this);
  for (QScrollBar* bar : {m_hscroll, m_vscroll})
  {
    // A child widget without a cursor of its own takes over its parent's, so the bars set the
    // arrow to keep it whatever cursor the view shows.
    bar->setCursor(Qt::ArrowCursor);
    bar->setTracking(true);
    // The cached geometry contains the scroll offsets, so each new value has to drop it before the
    // repaint. set_scroll_bar blocks this signal, which is why the layout code invalidates by
    // hand.
    connect(bar, &QScrollBar::valueChanged, this,
            [this]
            {
              invalidate_geometry();
              update();
            });
  }
  // Only horizontal scrolling moves these combos: their y comes from header row heights, while
  // their x comes from the right edge of a column.
  connect(m_hscroll, &QScrollBar::valueChanged, this, &WEXA_VIEW::update_advanced_trigger_combo_positions);
  // Fills the square where the two bars meet, so that no table painting shows through there.
  QWidget* corner = new QWidget(this);
  corner->setAutoFillBackground(true);
  QGridLayout* grid = new QGridLayout(this);
  // This margin holds only until update_layout runs, which works out the left and top margins from
  // the current columns and header rows.
  grid->setContentsMargins(0, 25, 0, 0);
  grid->setSpacing(0);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
  grid->addWidget(m_hscroll, 1, 0);
  grid->addWidget(m_vscroll, 0, 1);
  grid->addWidget(corner, 1, 1);
  m_hscroll->hide();
  m_vscroll->hide();

  normalize_zoom(false);

  if (m_frame_wnd)
  {
    m_notify_handler.set_owner(this);
    update_device_capabilities();
  }

  remove_all_time_bars();
  m_anchor_node = 0;
  // Node numbers start at 0, so -1 stands for no drop target.
  m_drop_node = -1;
  m_drop_before = false;
  m_selection.set_all(false);
  if (m_frame_wnd)
    on_update_edit_menu();

  // The combo is created without a frame too and then merely hidden, so its pointer is valid in
  // either kind of view.
  m_lock_mode_combo = new QComboBox(this);
  wexa_elide_combo_text(m_lock_mode_combo);
  if (m_frame_wnd)
  {
    // The items go in before the signal is connected. Filling changes the current index, and each
    // such change would otherwise be sent to the manager as a lock mode picked by the user.
    fill_lock_mode_combo();
    m_lock_mode_combo->show();
    // With the manager as context object, the connection ends when either the manager or the combo
    // is destroyed, so the lambda cannot reach a manager that has gone.
    connect(m_lock_mode_combo, qOverload<int>(&QComboBox::currentIndexChanged), m_tx_manager,
            [this](int index)
            {
              // Clearing the combo reports index -1, which has no item text to pass on.
              if (index >= 0)
                m_tx_manager->set_lock_mode(m_lock_mode_combo->itemText(index));
            });

    // The index decides the combo's place in update_advanced_trigger_combo_positions: 0 serves the
    // conditional qualifier, 1 and 2 serve start and stop, and 3 onwards serve the trigger levels.
    for (int i = 0; i < ADVANCED_TRIGGER_COMBO_COUNT; ++i)
    {
      QComboBox* combo = new QComboBox(this);
      for (const char* text : LEVEL_TYPE_TEXTS)
        combo->addItem(QString::fromLatin1(text));
      // The property holds the combo's array index and not a level number: the combo of the first
      // trigger level carries 3.
      combo->setProperty("trigger level", i);
      combo->hide();
      // The combos choose basic or advanced levels.
      connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
              [this, combo](int index) { on_sel_change_advanced_trigger_combo(combo->itemText(index)); });
      m_advanced_trigger_combo[i] = combo;
    }

    // Created only with a frame; update_transition_buttons tests this pointer before it touches
    // either button.
    m_previous_transition_button = new QToolButton(this);
    m_next_transition_button = new QToolButton(this);
    m_previous_transition_button->setIcon(lmtq_get_icon(5));
    m_next_transition_button->setIcon(lmtq_get_icon(6));
    for (QToolButton* button : {m_previous_transition_button, m_next_transition_button})
    {
      button->setFixedSize(22, 22);
      button->hide();
    }
    connect(m_previous_transition_button, &QToolButton::clicked, this, &WEXA_VIEW::on_previous_transition);
    connect(m_next_transition_button, &QToolButton::clicked, this, &WEXA_VIEW::on_next_transition);
  }
  else
  {
    m_lock_mode_combo->hide();
  }

  m_rubber_band = new QRubberBand(QRubberBand::Rectangle, this);
  // Makes move events arrive while no mouse button is held, too.
  setMouseTracking(true);

  if (!m_frame_wnd)
    return;

  // Besides filling the menus, this puts the alignment, bit-order and condition actions into their
  // exclusive groups.
  build_context_menus();
  setContextMenuPolicy(Qt::DefaultContextMenu);

  // The shared actions the view takes over while it has the focus, and the
  // slots their triggers go to.
  const auto view_slot = [this](int id, auto slot) -> ACTION_SLOT
  {
    // An entry does not connect anything by itself. Its function makes the connection when called
    // and returns the handle, which is what allows the action to be released again later.
    return {id, false, [this, slot](QObject* action) {
              return connect(static_cast<QAction*>(action), &QAction::triggered, this, slot);
            }};
  };
  // For a group the id names one member action, but the object handed to the function must be the
  // QActionGroup itself: the static_cast does not check it.
  const auto group_slot = [this](int id, void (WEXA_VIEW::*slot)(QAction*)) -> ACTION_SLOT
  {
    return {id, true, [this, slot](QObject* group) {
              return connect(static_cast<QActionGroup*>(group), &QActionGroup::triggered, this, slot);
            }};
  };
  // As view_slot, except that the manager receives the trigger, so the slot is a member of
  // WEXA_TX_MANAGER.
  const auto manager_slot = [this](int id, void (WEXA_TX_MANAGER::*slot)()) -> ACTION_SLOT
  {
    return {id, false, [this, slot](QObject* action) {
              return connect(static_cast<QAction*>(action), &QAction::triggered, m_tx_manager, slot);
            }};
  };
  // A group has one entry, under one of its actions, and the group's signal covers the rest; the
  // LSB-first action and the other trigger conditions thus have no line here. The two alignment
  // actions are also grouped but keep a slot each. Inserting a master time bar and setting an
  // existing bar as master both end in on_insert_master_time_bar.
  m_action_slots = {
      view_slot(LMTQ_DELETE_ACTION, &WEXA_VIEW::on_edit_delete),
      view_slot(LMTQ_SELECT_ALL_ACTION, &WEXA_VIEW::on_edit_select_all),
      view_slot(LMTQ_FIND_ACTION, &WEXA_VIEW::on_edit_find),
      view_slot(LMTQ_FIND_NEXT_ACTION, &WEXA_VIEW::on_edit_find_next),
      view_slot(LMTQ_FIND_BUS_VALUE_ACTION, &WEXA_VIEW::on_find_bus_value),
      view_slot(LMTQ_FIND_NEXT_BUS_VALUE_ACTION, &WEXA_VIEW::on_find_next_bus_value),
      view_slot(LMTQ_FIND_PREVIOUS_BUS_VALUE_ACTION, &WEXA_VIEW::on_find_previous_bus_value),
      manager_slot(LMTQ_NODE_FINDER_ACTION, &WEXA_TX_MANAGER::on_node_insert),
      view_slot(LMTQ_PLUGIN_OPTIONS_ACTION, &WEXA_VIEW::on_plugin_options),
      view_slot(LMTQ_ADD_STATE_MACHINE_NODES_ACTION, &WEXA_VIEW::on_node_add_state_machine),
      view_slot(LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION, &WEXA_VIEW::on_node_recreate_state_machine_mnemonics),
      view_slot(LMTQ_GROUP_ACTION, &WEXA_VIEW::on_node_group),
      view_slot(LMTQ_UNGROUP_ACTION, &WEXA_VIEW::on_node_ungroup),
      view_slot(LMTQ_RENAME_ACTION, &WEXA_VIEW::on_node_rename),
      view_slot(LMTQ_MNEMONIC_TABLE_SETUP_ACTION, &WEXA_VIEW::on_mnemonic_table_setup),
      view_slot(LMTQ_LIST_VIEW_ACTION, qOverload<>(&WEXA_VIEW::show_list_view)),
      view_slot(LMTQ_INVERT_SIGNAL_ACTION, &WEXA_VIEW::on_invert_signal),
      view_slot(LMTQ_ALIGN_LEFT_ACTION, &WEXA_VIEW::on_view_align_left),
      view_slot(LMTQ_ALIGN_RIGHT_ACTION, &WEXA_VIEW::on_view_align_right),
      group_slot(LMTQ_BUS_MSB_FIRST_ACTION, &WEXA_VIEW::on_bus_order),
      group_slot(LMTQ_DISPLAY_HEXADECIMAL_ACTION, &WEXA_VIEW::on_bus_display_format),
      view_slot(LMTQ_SET_ALIAS_ACTION, &WEXA_VIEW::on_node_set_alias),
      view_slot(LMTQ_REMOVE_ALIAS_ACTION, &WEXA_VIEW::on_node_remove_alias),
      view_slot(LMTQ_DATA_ENABLE_ACTION, &WEXA_VIEW::on_data_enable),
      view_slot(LMTQ_DATA_DISABLE_ACTION, &WEXA_VIEW::on_data_disable),
      view_slot(LMTQ_TRIGGER_ENABLE_ACTION, &WEXA_VIEW::on_trigger_enable),
      view_slot(LMTQ_TRIGGER_DISABLE_ACTION, &WEXA_VIEW::on_trigger_disable),
      view_slot(LMTQ_STORAGE_ENABLE_ACTION, &WEXA_VIEW::on_storage_enable),
      view_slot(LMTQ_STORAGE_DISABLE_ACTION, &WEXA_VIEW::on_storage_disable),
      view_slot(LMTQ_TRANSITION_ENABLE_ACTION, &WEXA_VIEW::on_transition_enable),
      view_slot(LMTQ_TRANSITION_DISABLE_ACTION, &WEXA_VIEW::on_transition_disable),
      group_slot(LMTQ_CONDITION_DONT_CARE_ACTION, &WEXA_VIEW::on_trigger_condition),
      view_slot(LMTQ_INSERT_VALUE_ACTION, &WEXA_VIEW::on_insert_trigger_value),
      view_slot(LMTQ_INSERT_TIME_BAR_ACTION, &WEXA_VIEW::on_insert_time_bar),
      view_slot(LMTQ_DELETE_TIME_BAR_ACTION, &WEXA_VIEW::on_delete_time_bar),
      view_slot(LMTQ_DELETE_ALL_TIME_BARS_ACTION, &WEXA_VIEW::on_delete_all_time_bars),
      view_slot(LMTQ_INSERT_MASTER_TIME_BAR_ACTION, &WEXA_VIEW::on_insert_master_time_bar),
      view_slot(LMTQ_SET_AS_MASTER_TIME_BAR_ACTION, &WEXA_VIEW::on_insert_master_time_bar),
      view_slot(LMTQ_MOVE_MASTER_TIME_BAR_ACTION, &WEXA_VIEW::on_move_master_time_bar),
      view_slot(LMTQ_SAMPLE_NUMBERS_ACTION, &WEXA_VIEW::on_sample_numbers),
      view_slot(LMTQ_TIME_UNITS_ACTION, &WEXA_VIEW::on_time_units),
      view_slot(LMTQ_FIT_IN_WINDOW_ACTION, &WEXA_VIEW::on_fit_in_window),
      view_slot(LMTQ_ZOOM_IN_ACTION, &WEXA_VIEW::on_zoom_in),
      view_slot(LMTQ_ZOOM_OUT_ACTION, &WEXA_VIEW::on_zoom_out),
      view_slot(LMTQ_CENTER_ON_TRIGGER_ACTION, &WEXA_VIEW::on_center_on_trigger),
      view_slot(LMTQ_NEXT_TRANSITION_ACTION, &WEXA_VIEW::on_next_transition),
      view_slot(LMTQ_PREVIOUS_TRANSITION_ACTION, &WEXA_VIEW::on_previous_transition),
  };
  // The plugin group is connected directly and has no entry in m_action_slots.
  if (QMenu* plugins = m_view_frame->get_plugin_menu())
  {
    // The value is null when the menu lacks the property or it holds another type, and then
    // nothing is connected.
    if (QActionGroup* group = plugins->property("action group").value<QActionGroup*>())
      connect(group, &QActionGroup::triggered, this, &WEXA_VIEW::on_plugin);
  }
  // Until the view first takes the focus its commands reach nothing: they
  // stay disabled, as they are again whenever it gives them up.
  unbind_actions();
}

// The destructor's body runs before the members and the widget base are torn down, so the handler
// loses its owner while the view is still whole.
WEXA_VIEW::~WEXA_VIEW() { m_notify_handler.set_owner(nullptr); }

std::string WEXA_VIEW::get_help_prefix() const { return "WEXA"; }

// Rebuilds the items and selects the current mode. The order is all, then incremental route if
// offered, then trigger condition, so the last one's index is 2 or 1 depending on the middle one.
void WEXA_VIEW::fill_lock_mode_combo()
{
  m_lock_mode_combo->clear();
  m_lock_mode_combo->addItem(lmtq_get_icon(ICON_LOCK_ALL), wexa_lock_mode_text(WEXA_LOCK_MODE_ALL));
  // The route item needs both that incremental route is available and that incremental compile is
  // off.
  const bool route = is_incremental_route_available() && !m_tx_manager->is_incremental_compile();
  if (route)
    m_lock_mode_combo->addItem(lmtq_get_icon(ICON_LOCK_RESTRICTED),
                               wexa_lock_mode_text(WEXA_LOCK_MODE_INCREMENTAL_ROUTE));
  m_lock_mode_combo->addItem(lmtq_get_icon(ICON_LOCK_RESTRICTED),
                             wexa_lock_mode_text(WEXA_LOCK_MODE_TRIGGER_CONDITION));
  // With the route item present the index is looked up by text. Without it only two items exist,
  // so a mode other than "all" selects index 1, and that includes an incremental-route mode which
  // has no item of its own.
  const WEXA_LOCK_MODE mode = m_tx_manager->get_lock_mode(false);
  if (route)
    m_lock_mode_combo->setCurrentIndex(m_lock_mode_combo->findText(wexa_lock_mode_text(mode)));
  else
    m_lock_mode_combo->setCurrentIndex(mode == WEXA_LOCK_MODE_ALL ? 0 : 1);
}

// Builds one menu per table column from the manager's shared actions and files it in
// m_context_menus under the column number. Because the actions are shared, each menu refreshes
// their state in its aboutToShow slot, just before it opens.
void WEXA_VIEW::build_context_menus()
{
  auto action = [this](int id) { return m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(id)); };
  auto menu_of = [this](int column, void (WEXA_VIEW::*enabler)())
  {
    QMenu* menu = new QMenu(this);
    connect(menu, &QMenu::aboutToShow, this, enabler);
    m_context_menus.insert(column, menu);
    return menu;
  };
  // Actions that share one exclusive group; the group they are in already
  // when the frame made one.
  auto group_of = [this](const std::vector<QAction*>& actions)
  {
    // The list must not be empty, as its first action decides the group. Callers add the group's
    // whole action list to their menu, so members that a ready-made group already had appear there
    // as well.
    QActionGroup* group = actions.front()->actionGroup();
    if (!group)
    {
      group = new QActionGroup(this);
      group->setExclusive(true);
    }
    // An action belongs to one group at a time: adding it here takes it out of any other group.
    for (QAction* member : actions)
      group->addAction(member);
    return group;
  };

  QMenu* name = menu_of(2, &WEXA_VIEW::on_update_name_menu);
  name->addActions({action(LMTQ_DELETE_ACTION), action(LMTQ_SELECT_ALL_ACTION)});
  name->addSeparator();
  name->addActions({action(LMTQ_FIND_ACTION), action(LMTQ_FIND_NEXT_ACTION)});
  name->addSeparator();
  name->addActions({action(LMTQ_FIND_BUS_VALUE_ACTION), action(LMTQ_FIND_NEXT_BUS_VALUE_ACTION),
                    action(LMTQ_FIND_PREVIOUS_BUS_VALUE_ACTION)});
  name->addSeparator();
  // QMenu::addMenu does not take ownership of a menu passed to it, so this one still belongs to
  // whoever made it, as do the locate and display-format menus below.
  QMenu* plugins = m_view_frame->get_plugin_menu();
  name->addMenu(plugins);
  connect(plugins, &QMenu::aboutToShow, this, &WEXA_VIEW::on_update_plugin_menu);
  name->addActions({action(LMTQ_NODE_FINDER_ACTION), action(LMTQ_PLUGIN_OPTIONS_ACTION)});
  name->addSeparator();
  name->addActions({action(LMTQ_ADD_STATE_MACHINE_NODES_ACTION), action(LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION)});
  name->addSeparator();
  LMTQ_LOCATE_MENU* locate = m_view_frame->get_locate_menu();
  name->addMenu(locate);
  connect(locate, &QMenu::aboutToShow, this, &WEXA_VIEW::on_update_locate);
  connect(locate, &LMTQ_LOCATE_MENU::locate_triggered, this, &WEXA_VIEW::on_locate);
  connect(locate->get_design_file_action(), &QAction::triggered, this, &WEXA_VIEW::on_locate_design_file);
  name->addSeparator();
  name->addActions({action(LMTQ_GROUP_ACTION), action(LMTQ_UNGROUP_ACTION), action(LMTQ_RENAME_ACTION)});
  name->addSeparator();
  name->addAction(action(LMTQ_MNEMONIC_TABLE_SETUP_ACTION));
  name->addSeparator();
  name->addAction(action(LMTQ_LIST_VIEW_ACTION));
  name->addSeparator();
  name->addAction(action(LMTQ_INVERT_SIGNAL_ACTION));
  name->addSeparator();
  name->addActions(group_of({action(LMTQ_ALIGN_LEFT_ACTION), action(LMTQ_ALIGN_RIGHT_ACTION)})->actions());
  name->addSeparator();
  name->addActions(group_of({action(LMTQ_BUS_MSB_FIRST_ACTION), action(LMTQ_BUS_LSB_FIRST_ACTION)})->actions());
  name->addSeparator();
  QMenu* formats = m_view_frame->get_bus_display_format_menu();
  if (formats == nullptr)
    WEXA_INTERNAL_ERROR("sub_menu != NULL");
  name->addMenu(formats);
  connect(formats, &QMenu::aboutToShow, this, &WEXA_VIEW::on_update_bus_display_format_menu);

  menu_of(1, &WEXA_VIEW::on_update_alias_menu)
      ->addActions({action(LMTQ_SET_ALIAS_ACTION), action(LMTQ_REMOVE_ALIAS_ACTION)});
  menu_of(5, &WEXA_VIEW::on_update_data_menu)
      ->addActions({action(LMTQ_DATA_ENABLE_ACTION), action(LMTQ_DATA_DISABLE_ACTION)});
  menu_of(6, &WEXA_VIEW::on_update_trigger_menu)
      ->addActions({action(LMTQ_TRIGGER_ENABLE_ACTION), action(LMTQ_TRIGGER_DISABLE_ACTION)});
  menu_of(7, &WEXA_VIEW::on_update_storage_menu)
      ->addActions({action(LMTQ_STORAGE_ENABLE_ACTION), action(LMTQ_STORAGE_DISABLE_ACTION)});
  menu_of(8, &WEXA_VIEW::on_update_transition_menu)
      ->addActions({action(LMTQ_TRANSITION_ENABLE_ACTION), action(LMTQ_TRANSITION_DISABLE_ACTION)});

  // Columns 9 to 21 share one submenu of the conditions, each action
  // carrying its condition code.
  struct CONDITION_ITEM
  {
    int m_action;
    int m_condition;
    int m_icon;
  };
  const CONDITION_ITEM conditions[] = {
      {LMTQ_CONDITION_DONT_CARE_ACTION, KRN_COND_DONT_CARE, 542},
      {LMTQ_CONDITION_LOW_ACTION, KRN_COND_LOW, 546},
      {LMTQ_CONDITION_FALLING_EDGE_ACTION, KRN_COND_FALLING_EDGE, 544},
      {LMTQ_CONDITION_RISING_EDGE_ACTION, KRN_COND_RISING_EDGE, 547},
      {LMTQ_CONDITION_HIGH_ACTION, KRN_COND_HIGH, 545},
      {LMTQ_CONDITION_EITHER_EDGE_ACTION, KRN_COND_EITHER_EDGE, 543},
  };
  QMenu* condition_menu = new QMenu(this);
  connect(condition_menu, &QMenu::aboutToShow, this, &WEXA_VIEW::on_update_trigger_condition_menu);
  std::vector<QAction*> condition_actions;
  for (const CONDITION_ITEM& item : conditions)
  {
    // The group's slot receives nothing but the triggered QAction, so the condition code has to
    // travel in the action's data.
    QAction* condition =
        m_tx_manager->get_action(static_cast<LMTQ_ACTION_ENUM>(item.m_action), QVariant(item.m_condition));
    condition->setData(item.m_condition);
    condition->setIcon(lmtq_get_icon(item.m_icon));
    condition_actions.push_back(condition);
  }
  condition_menu->addActions(group_of(condition_actions)->actions());
  condition_menu->addSeparator();
  condition_menu->addAction(action(LMTQ_INSERT_VALUE_ACTION));
  // One menu is stored under 13 keys. Walking m_context_menus therefore meets it 13 times, which
  // matters to code that would delete or connect per entry; the view owns it as its parent.
  for (int column = 9; column <= 21; ++column)
    m_context_menus.insert(column, condition_menu);

  QMenu* waveform = menu_of(WEXA_TABLE_WAVEFORM_COLUMN, &WEXA_VIEW::on_update_waveform_menu);
  waveform->addActions({action(LMTQ_INSERT_TIME_BAR_ACTION), action(LMTQ_DELETE_TIME_BAR_ACTION),
                        action(LMTQ_DELETE_ALL_TIME_BARS_ACTION)});
  waveform->addSeparator();
  waveform->addActions({action(LMTQ_INSERT_MASTER_TIME_BAR_ACTION), action(LMTQ_SET_AS_MASTER_TIME_BAR_ACTION),
                        action(LMTQ_MOVE_MASTER_TIME_BAR_ACTION)});
  waveform->addSeparator();
  waveform->addActions({action(LMTQ_SAMPLE_NUMBERS_ACTION), action(LMTQ_TIME_UNITS_ACTION)});
  waveform->addSeparator();
  waveform->addActions({action(LMTQ_FIT_IN_WINDOW_ACTION), action(LMTQ_ZOOM_IN_ACTION), action(LMTQ_ZOOM_OUT_ACTION),
                        action(LMTQ_CENTER_ON_TRIGGER_ACTION)});
}

// Gives null for an index outside the array. The constructor creates the combos only when there is
// a frame.
QComboBox* WEXA_VIEW::get_advanced_trigger_combo(int index) const
{
  return index >= 0 && index < ADVANCED_TRIGGER_COMBO_COUNT ? m_advanced_trigger_combo[index] : nullptr;
}

// ---------------------------------------------------------------- commands the frame forwards

// ---------------------------------------------------------------- document reads

bool WEXA_VIEW::is_setup_page() const
{
  // While painting, the page being drawn counts and not the one the user has open, so the two may
  // differ for the length of a paint.
  return m_painting ? m_painted_page == WEXA_TABLE_PAGE_SETUP : m_tx_manager->is_setup_mode();
}

bool WEXA_VIEW::is_data_page() const
{
  if (m_painting)
    return m_painted_page == WEXA_TABLE_PAGE_DATA;
  // This test comes before the layout is used, as a view without a frame has none.
  if (!m_tx_manager->get_frame_wnd())
    return false;
  QTabWidget* tabs = m_view_layout->get_data_setup_tab_widget(-1);
  // Tab 0 is the data page; if there is no tab widget the answer is no.
  return tabs && tabs->currentIndex() == 0;
}

bool WEXA_VIEW::is_incremental_route_available() const { return m_tx_manager->is_incremental_route_available(-1); }

int WEXA_VIEW::get_node_count() const { return m_tx_manager->get_node_count(-1); }

int WEXA_VIEW::get_node_kind(int node) const
{
  // The plain-node kind remains the answer if the manager writes nothing. Every output that is not
  // wanted is passed as null, and -4 stands in the level argument when no condition is asked for.
  KRN_DATA_NODE_DISPLAY_TYPE kind = KRN_NTYPE_NODE;
  m_tx_manager->get_node(node, &kind, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -4, nullptr);
  return kind;
}

// Gathers into one value what the row heights and column widths depend on. A setting that affects
// the table's shape has to be added here, and a change of it must be followed by
// invalidate_geometry.
WEXA_TABLE_MODE WEXA_VIEW::get_table_mode() const
{
  WEXA_TABLE_MODE mode;
  mode.m_has_frame = m_tx_manager->get_frame_wnd() != nullptr;
  mode.m_has_instance = !m_tx_manager->is_empty();
  if (mode.m_has_frame)
  {
    if (m_tx_manager->is_setup_mode())
      mode.m_page = WEXA_TABLE_PAGE_SETUP;
    else if (is_data_page())
      mode.m_page = WEXA_TABLE_PAGE_DATA;
  }
  mode.m_incremental_route_available = is_incremental_route_available();
  QString storage_qualifier;
  if (m_tx_manager->get_storage_qualifier_type(&storage_qualifier, -1))
    mode.m_storage_qualifier_type = storage_qualifier_type_of(storage_qualifier);
  int levels = 0;
  m_tx_manager->get_trigger_level(&levels, -1);
  mode.m_level_count = levels;
  mode.m_time_bar_count = m_time_bars.get_count();
  mode.m_sequential = m_tx_manager->is_sequential_mode(-1);
  mode.m_data_segment_size = m_tx_manager->get_data_segment_size();
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  // A log alone is not enough: a negative trigger position means the trigger is not known.
  mode.m_log_trigger_known = log && log->get_data_trigger_position() >= 0;
  mode.m_records_discontinuities = m_tx_manager->is_record_data_discontinuities_enabled(-1);
  mode.m_inter_line_spacing = WEXA_TX_MANAGER::cfg_inter_line_spacing();
  // Testing for the frame first also guards the layout pointer, which is null without one.
  if (mode.m_has_frame && mode.m_has_instance)
    mode.m_has_hierarchy_pane = m_view_layout->has_hierarchy_pane();
  // A negative level means the advanced page of the storage qualifier; 0 and above mean a trigger
  // level's page. Outside advanced mode the field keeps its default.
  int level = 0;
  if (mode.m_has_instance && m_tx_manager->is_advanced_mode(&level))
    mode.m_advanced_page = level < 0 ? WEXA_TABLE_ADVANCED_PAGE_STORAGE_QUALIFIER : WEXA_TABLE_ADVANCED_PAGE_TRIGGER;
  return mode;
}

// ---------------------------------------------------------------- geometry

void WEXA_VIEW::ensure_geometry()
{
  if (m_geometry_valid)
    return;
  // Set before the rebuild and not after it, so that a call coming back here meanwhile returns at
  // once instead of recursing.
  m_geometry_valid = true;
  const WEXA_TABLE_MODE mode = get_table_mode();
  const int count = get_node_count();
  // A negative count would turn into a huge size_t, so it is raised to 0 first.
  std::vector<WEXA_TABLE_NODE_ROW> rows(static_cast<size_t>(std::max(count, 0)));
  // The name serves only the hierarchy pane's check, so it is fetched only when that pane exists.
  const bool hierarchy = mode.m_has_frame && mode.m_has_instance && mode.m_has_hierarchy_pane;
  for (int node = 0; node < count; ++node)
  {
    WEXA_TABLE_NODE_ROW& row = rows[static_cast<size_t>(node)];
    KRN_DATA_NODE_DISPLAY_TYPE kind = KRN_NTYPE_NODE;
    QString name;
    m_tx_manager->get_node(node, &kind, hierarchy ? &name : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, -4,
                           nullptr);
    row.m_kind = kind;
    if (hierarchy)
      row.m_unchecked = m_view_layout->is_hierarchy_path_unchecked(name);
    // Only group rows have a display type to ask for, and for them a failed request is an internal
    // error. A type between the first and last chart type marks the row as a chart.
    if (kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED)
    {
      KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
      if (!m_tx_manager->get_node_group_display_type(node, &type, -1))
        WEXA_INTERNAL_ERROR("this->m_tx_manager->get_node_group_display_type(ROW_TO_NODE(nRow), &type)");
      row.m_chart = type >= KRN_GTYPE_CHART_FIRST && type <= KRN_GTYPE_CHART_LAST;
    }
    // The two advanced pages hide different nodes, so each asks its own question. On other pages
    // no row is marked hidden.
    if (mode.m_advanced_page == WEXA_TABLE_ADVANCED_PAGE_STORAGE_QUALIFIER)
      row.m_hidden_on_page = m_tx_manager->is_node_hidden_in_storage_qualifier_mode(node);
    else if (mode.m_advanced_page == WEXA_TABLE_ADVANCED_PAGE_TRIGGER)
      row.m_hidden_on_page = m_tx_manager->is_node_hidden_in_advanced_mode(node);
  }
  m_geometry.set_row_heights(wexa_table_row_heights(mode, rows));
  // The vertical position is a number of node rows and not of pixels, as update_layout sets the
  // range from row counts. A hidden bar counts as 0 whatever value it holds.
  m_geometry.set_vertical_scroll(m_vscroll->isHidden() ? 0 : m_vscroll->value());

  WEXA_TABLE_AREA area;
  area.m_view_width = get_layout_width();
  area.m_vertical_bar_width = m_vscroll->isHidden() ? 0 : m_vscroll->width();
  // The horizontal bar has two uses: it moves the whole table in pixels when the columns do not
  // fit, and otherwise moves through the samples. Only the first use shifts the columns: a value
  // of 40 starts them at x = -40.
  const bool table_scrolls = m_hscroll_table && !m_hscroll->isHidden();
  area.m_table_scrolled = table_scrolls && m_hscroll->value() != 0;
  const WEXA_TABLE_WIDTHS widths = wexa_table_column_widths(mode, m_column_width, area);
  m_geometry.set_columns(widths, table_scrolls ? -m_hscroll->value() : 0);
}

// Like the accessors after it, this first rebuilds the geometry if it is stale, so a plain read
// can query every node again.
int WEXA_VIEW::get_row_height(int row)
{
  ensure_geometry();
  return m_geometry.get_row_height(row);
}

int WEXA_VIEW::get_column_width(int column)
{
  ensure_geometry();
  return m_geometry.get_column_width(column);
}

int WEXA_VIEW::get_row_count()
{
  ensure_geometry();
  return m_geometry.get_row_count();
}

bool WEXA_VIEW::hit_test(const QPoint& point, int* row, int* column, QRect* cell)
{
  ensure_geometry();
  return m_geometry.hit_test(point, row, column, cell);
}

bool WEXA_VIEW::get_cell_rect(int row, int column, QRect* cell)
{
  ensure_geometry();
  return m_geometry.get_cell_rect(row, column, cell);
}

// Spans the column below the three header rows down to the last pixel of the layout. The sides
// come from row 0's cell; header heights of 22, 20 and 20 give a top of 65. The rectangle is
// written even when the result is false.
bool WEXA_VIEW::get_column_rect(int column, QRect* rect)
{
  QRect cell;
  const bool shown = get_cell_rect(0, column, &cell);
  if (rect)
  {
    *rect = cell;
    rect->setTop(get_row_height(0) + get_row_height(1) + get_row_height(2) + 3);
    rect->setBottom(get_layout_height() - 1);
  }
  return shown;
}

// While a picture size is set, the table is laid out for it and not for the widget. QSize counts
// as empty if either side is 0 or less, so width and height switch over together.
int WEXA_VIEW::get_layout_width() const { return m_picture_size.isEmpty() ? width() : m_picture_size.width(); }

int WEXA_VIEW::get_layout_height() const { return m_picture_size.isEmpty() ? height() : m_picture_size.height(); }

// Changes range, page and value without a signal, so the caller must invalidate the geometry
// itself. A negative maximum becomes 0, the page is at least 1, and the bar clamps a value outside
// the new range.
void WEXA_VIEW::set_scroll_bar(QScrollBar* bar, int maximum, int page, int value)
{
  const QSignalBlocker blocker(bar);
  bar->setRange(0, std::max(maximum, 0));
  bar->setPageStep(std::max(page, 1));
  bar->setValue(value);
}

void WEXA_VIEW::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  update_layout();
}

// Decides which scroll bars are needed and places the child widgets. The bars depend on each
// other: the horizontal one takes height from the rows, and the vertical one takes width from the
// columns, so the horizontal one is placed a second time when the vertical one appears. The
// geometry is invalidated between the steps because each reads sizes the previous one changed.
void WEXA_VIEW::update_layout()
{
  // A frame that closes lets its layout go first; the resizes of the
  // widgets that go after it place nothing.
  if (m_tx_manager->get_frame_wnd() != nullptr && !m_tx_manager->has_layout_widget())
    return;
  invalidate_geometry();
  const int view_width = get_layout_width();
  auto table_width = [this]
  {
    int total = 0;
    for (int column = 0; column < WEXA_TABLE_STORED_COLUMN_COUNT; ++column)
      total += get_column_width(column);
    return total;
  };
  auto place_horizontal = [&](int room)
  {
    const int total = table_width();
    // Columns that do not fit are scrolled in pixels: a total of 1000 in a room of 900 gives a
    // maximum of 101 and a page of 900.
    m_hscroll_table = total + 1 > room;
    if (m_hscroll_table)
    {
      set_scroll_bar(m_hscroll, total + 1 - room, room, m_hscroll->value());
      m_hscroll->show();
      return;
    }
    // Off the data page the depth counts as 0, which leads to the branch that hides the bar.
    const int depth = is_data_page() ? get_sample_depth() : 0;
    const double span = m_zoom.get_visible_span(depth);
    if (depth > 0 && span != depth)
    {
      // Now the bar counts samples. With 1000 samples and a visible span of 250.5, the page is 250
      // and the maximum 750, so the last position still reaches the final sample.
      const int shown = static_cast<int>(std::trunc(span));
      set_scroll_bar(m_hscroll, depth - shown, shown, m_hscroll->value());
      m_hscroll->show();
    }
    else
    {
      set_scroll_bar(m_hscroll, 0, 1, 0);
      m_hscroll->hide();
    }
  };
  place_horizontal(view_width);
  invalidate_geometry();

  // The height left for node rows. The bar's size hint is used because a bar shown a moment ago
  // has not been laid out yet, and isHidden because isVisible would be false as long as the view
  // itself is not on screen.
  const int area = get_layout_height() - 1 - (m_hscroll->isHidden() ? 0 : m_hscroll->sizeHint().height()) -
                   get_row_height(0) - get_row_height(1) - get_row_height(2);
  const int kept = m_vscroll->value();
  {
    const QSignalBlocker blocker(m_vscroll);
    // The rows are measured with the bar at 0, so the old position cannot influence the count; it
    // is put back below from the kept value.
    m_vscroll->setValue(0);
  }
  // The blocked signal did not drop the geometry, so it is dropped here, or the loop would read
  // heights cached for the old position.
  invalidate_geometry();
  ensure_geometry();
  int page = 0;
  int sum = 0;
  // Counts from the bottom how many rows fit, as rows differ in height and the last scroll
  // position has to show the final one. With an area of 100 and rows of 20, the sums 20 to 80
  // count and 100 stops the loop, giving a page of 4.
  for (int row = m_geometry.get_row_count() - 1; row >= 0; --row)
  {
    const int row_height = m_geometry.get_row_height(row);
    // Rows without height take no space and must not count towards the page.
    if (row_height <= 0)
      continue;
    sum += row_height;
    if (sum >= area)
      break;
    ++page;
  }
  page = std::max(page, 1);
  const int shown_nodes = m_geometry.get_shown_node_count();
  if (shown_nodes > page)
  {
    // With 30 shown nodes and a page of 12 the bar runs from 0 to 18. A kept position beyond the
    // new end is clamped to it.
    set_scroll_bar(m_vscroll, shown_nodes - page, page, kept);
    m_vscroll->show();
    invalidate_geometry();
    place_horizontal(view_width - m_vscroll->sizeHint().width());
  }
  else
  {
    set_scroll_bar(m_vscroll, 0, 1, 0);
    m_vscroll->hide();
  }
  invalidate_geometry();

  // The cast relies on the constructor having installed a grid layout.
  QGridLayout* grid = static_cast<QGridLayout*>(layout());
  // The vertical bar starts below the header rows, which do not scroll with the nodes.
  const int top = m_vscroll->isHidden() ? 0 : get_row_height(1) + get_row_height(2) + get_row_height(0) + 1;
  // When the bar moves through samples it starts right of the table columns, under the waveform.
  // When it moves the table it spans the full width.
  const int left = m_frame_wnd && is_data_page() && !m_hscroll_table && !m_hscroll->isHidden() ? table_width() + 1 : 0;
  grid->setContentsMargins(left, top, 0, 0);

  if (m_frame_wnd && m_tx_manager->is_setup_mode())
  {
    const QRect bounds = QFontMetrics(font()).boundingRect(QStringLiteral("Lock mode:"));
    const int label_width = bounds.right() - bounds.left() + 14;
    // Right of the label, which stands in column 5: past the incremental
    // route column too while that column shows.
    const int x = m_column_width[2] + m_column_width[1] + m_column_width[0] + get_column_width(3) +
                  get_column_width(4) + label_width;
    const int room = view_width - (m_vscroll->isHidden() ? 0 : m_vscroll->sizeHint().width()) - x;
    // The combo takes the room that is left, up to 222 pixels: 400 gives 222 and 100 gives 100,
    // while 20 is too little and hides it.
    if (room >= 21)
    {
      m_lock_mode_combo->setGeometry(x, 0, std::min(room, 222), 22);
      m_lock_mode_combo->show();
    }
    else
    {
      m_lock_mode_combo->hide();
    }
  }
  update_advanced_trigger_combo_positions();
  place_transition_buttons();
}

// Places the level-type combos in the third header row, walking x from column to column. It sets
// positions only: the combos start hidden, and nothing here shows them.
void WEXA_VIEW::update_advanced_trigger_combo_positions()
{
  if (!m_frame_wnd || !m_tx_manager->is_setup_mode())
    return;
  invalidate_geometry();
  const QFontMetrics metrics(font());
  auto text_width = [&metrics](const QString& text)
  {
    const QRect bounds = metrics.boundingRect(text);
    return bounds.right() - bounds.left();
  };
  QString type_text;
  m_tx_manager->get_storage_qualifier_type(&type_text, -1);
  const int type = storage_qualifier_type_of(type_text);
  const int y = get_row_height(0) + get_row_height(1) + 1;
  // The last enable column left of the patterns, which depends on the qualifier: 8 if
  // transitional, 7 if conditional or start/stop, and 6 for the rest, an unknown type included.
  // The combos start at its right edge.
  const int after = type == KRN_SQTYPE_TRANSITIONAL                                   ? 8
                    : type == KRN_SQTYPE_CONDITIONAL || type == KRN_SQTYPE_START_STOP ? 7
                                                                                      : 6;
  QRect rect;
  get_column_rect(after, &rect);
  int x = rect.right();
  if (type == KRN_SQTYPE_CONDITIONAL)
  {
    const int width = m_column_width[9];
    m_advanced_trigger_combo[0]->setGeometry(x, y, width - 1, 19);
    x += width;
  }
  if (type == KRN_SQTYPE_START_STOP)
  {
    for (int pattern : {1, 2})
    {
      // Start and stop stand in columns 10 and 11, and combos 1 and 2 belong to them. Each combo
      // begins after its caption, and x advances by the full column width so the next one lines
      // up.
      const int column = 9 + pattern;
      const int t = text_width(pattern == 1 ? QStringLiteral("Start") : QStringLiteral("Stop")) + 10;
      const int width = get_column_width(column);
      m_advanced_trigger_combo[pattern]->setGeometry(x + t, y, width - t - 1, 19);
      x += width;
    }
  }
  int levels = 0;
  m_tx_manager->get_trigger_level(&levels, -1);
  // The cap keeps the combo index, which is 3 plus the level, from following a larger level count
  // reported by the manager. Captions count from 1, so level 0 leaves room for the text "1".
  for (int level = 0; level < std::min(levels, static_cast<int>(KRN_MAX_TRIGGER_LEVELS)); ++level)
  {
    const int t = text_width(QString::number(level + 1)) + 19;
    const int width = get_column_width(WEXA_TABLE_FIRST_LEVEL_COLUMN + level);
    m_advanced_trigger_combo[3 + level]->setGeometry(x + t, y, width - t - 1, 19);
    x += width;
  }
}

// ---------------------------------------------------------------- sample mapping and zoom

int WEXA_VIEW::get_sample_depth()
{
  if (m_tx_manager->is_empty())
    return 0;
  int depth = 0;
  m_tx_manager->get_data_sample_depth(&depth, -1);
  // Callers treat 0 as having no samples, so a negative depth is folded into it.
  return std::max(depth, 0);
}

// Built anew for each call from the current cell, zoom and scroll position, so a mapping kept
// across a scroll or a resize goes stale.
WEXA_SAMPLE_MAPPING WEXA_VIEW::get_sample_mapping()
{
  const int depth = m_tx_manager->is_empty() ? 0 : get_sample_depth();
  // Starts as a rectangle of width 0, its right edge one less than its left.
  QRect cell(QPoint(0, 0), QPoint(-1, 0));
  get_cell_rect(0, WEXA_TABLE_WAVEFORM_COLUMN, &cell);
  const int first = m_hscroll->isHidden() ? 0 : m_hscroll->value();
  return WEXA_SAMPLE_MAPPING(cell.left(), cell.right(), m_zoom.get_visible_span(depth), first, depth);
}

double WEXA_VIEW::get_pixels_per_sample() { return get_sample_mapping().get_pixels_per_sample(); }

int WEXA_VIEW::sample_to_x(int sample) { return get_sample_mapping().sample_to_x(sample); }

int WEXA_VIEW::x_to_sample(const QPoint& point, bool round)
{
  return get_sample_mapping().x_to_sample(point.x(), round);
}

int WEXA_VIEW::get_zoom_end_sample()
{
  return m_zoom.get_zoom_end_sample(get_sample_depth(), m_hscroll->isHidden() ? 0 : m_hscroll->value());
}

int WEXA_VIEW::normalize_zoom(bool reset_offset) { return m_zoom.normalize(get_sample_depth(), reset_offset); }

bool WEXA_VIEW::can_zoom_in() { return m_zoom.can_zoom_in(get_sample_depth()); }

bool WEXA_VIEW::can_zoom_out() { return m_zoom.can_zoom_out(get_sample_depth()); }

bool WEXA_VIEW::has_samples() { return get_sample_depth() != 0; }

bool WEXA_VIEW::has_time_bars() { return get_sample_depth() != 0 && !m_time_bars.is_empty(); }

// Scrolls so that the sample stands in the middle of the visible span, and returns whether that
// moves the view. With apply false it only answers the question. For first 100 and end 300, sample
// 500 gives the target 400, while sample 50 gives -50, which is clamped to the bar's minimum.
bool WEXA_VIEW::center_on_sample(int sample, bool apply)
{
  if (m_hscroll->isHidden())
    return false;
  const int first = m_hscroll->value();
  const int span = get_zoom_end_sample() - first;
  const int target = std::min(std::max(sample - span / 2, m_hscroll->minimum()), m_hscroll->maximum());
  if (target == first)
    return false;
  if (!apply)
    return true;
  m_hscroll->setValue(target);
  // Comes after the bar has moved, so that the position saved is the new one.
  save_position_data();
  update();
  return true;
}

// Gives the sample's place within its segment, counted from the segment's first trigger if there
// is one. With a segment size of 128, sample 300 lies in segment 2 at offset 44; a trigger at 270
// is 14 into that segment, so the result is 30. Samples before the trigger come out negative.
int WEXA_VIEW::get_segment_sample(int sample, int* segment)
{
  // A size of 0 means the data is not segmented: the segment is 0 and the sample number is
  // returned unchanged.
  const int size = m_tx_manager->get_data_segment_size();
  const int index = size != 0 ? sample / size : 0;
  const int offset = size != 0 ? sample % size : sample;
  if (segment)
    *segment = index;
  KRN_DATA_LOG* log = m_tx_manager->get_data_log();
  const int depth = get_sample_depth();
  if (log && sample < depth && size != 0)
  {
    // The first trigger sample of the segment, never past the depth; the
    // log's index of trigger marks finds it without a walk.
    const int start = std::max(index * size, 0);
    // The last segment can be cut short by the depth: with size 128 and depth 300, segment 2 ends
    // at 300 and not at 384.
    const int end = std::min((index + 1) * size, depth);
    if (const KRN_TRANSITION_INDEX* marks = log->get_trigger_mark_index())
    {
      const int s = marks->get_next(start);
      // A mark at or beyond the end lies outside this segment, so the plain offset applies.
      return s < end ? offset - (s - index * size) : offset;
    }
    // Without an index the samples are tested one by one, which can take as many steps as the
    // segment has samples.
    for (int s = start; s < end; ++s)
    {
      if (log->is_bit_trigger(s))
        return offset - (s - index * size);
    }
  }
  return offset;
}

// Both buttons work from time bar 0, the master, and are disabled when there are no bars. A master
// at sample 0 disables "previous", and one at the depth or beyond disables "next".
void WEXA_VIEW::update_transition_buttons()
{
  if (!m_previous_transition_button)
    return;
  const int depth = get_sample_depth();
  const int master = m_time_bars.is_empty() ? 0 : m_time_bars.get(0);
  m_next_transition_button->setEnabled(!m_time_bars.is_empty() && master < depth);
  m_previous_transition_button->setEnabled(!m_time_bars.is_empty() && master >= 1);
}

// ---------------------------------------------------------------- permissions

WEXA_EDIT_STATE WEXA_VIEW::get_edit_state() const { return WEXA_EDIT_PERMISSIONS::get_state(m_tx_manager); }

// The edit state is read afresh on each call, so the answer holds only for the moment it is given.
bool WEXA_VIEW::is_trigger_change_allowed()
{
  return WEXA_EDIT_PERMISSIONS::is_trigger_change_allowed(get_edit_state());
}

bool WEXA_VIEW::is_setup_change_allowed() { return WEXA_EDIT_PERMISSIONS::is_setup_change_allowed(get_edit_state()); }

// Collects the node's flags and the allocated and used node counts, and leaves the decision to
// WEXA_EDIT_PERMISSIONS. For a node outside the table only its number is filled in and the other
// fields keep their defaults.
bool WEXA_VIEW::can_change_node_enable(int node, bool data_column, bool enabled_now)
{
  WEXA_EDIT_NODE edit;
  edit.m_node = node;
  if (node >= 0 && node < get_node_count())
  {
    edit.m_tap_mode = m_tx_manager->get_node_tap_mode(node, -1);
    m_tx_manager->get_node(node, nullptr, nullptr, nullptr, nullptr, nullptr, &edit.m_data_enabled,
                           &edit.m_trigger_enabled, -4, nullptr);
    edit.m_data_nodes_allocated = m_tx_manager->get_data_nodes_allocated(-1);
    edit.m_data_nodes_used = m_tx_manager->get_data_nodes_used(-1);
    edit.m_trigger_nodes_allocated = m_tx_manager->get_trigger_nodes_allocated(-1);
    edit.m_trigger_nodes_used = m_tx_manager->get_trigger_nodes_used(-1);
  }
  return WEXA_EDIT_PERMISSIONS::can_change_node_enable(get_edit_state(), edit, data_column, enabled_now);
}

// ---------------------------------------------------------------- node queries and selection

bool WEXA_VIEW::is_parent_item(int node)
{
  const int kind = get_node_kind(node);
  return kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED;
}

bool WEXA_VIEW::is_member_item(int node)
{
  const int kind = get_node_kind(node);
  // The last member of a group has a kind of its own, so both kinds must be tested or every group
  // would come out one short.
  return kind == KRN_NTYPE_MEMBER || kind == KRN_NTYPE_LAST_MEMBER;
}

// Members follow their group row directly, so the width is the length of that run: a group at 4
// with members 5 to 12 has width 8. A node that is not a group gives 0.
int WEXA_VIEW::get_group_width(int node)
{
  if (!is_parent_item(node))
    return 0;
  const int count = get_node_count();
  int width = 0;
  for (int member = node + 1; member < count && is_member_item(member); ++member)
    ++width;
  return width;
}

// Selects or deselects a group row with its members and returns the last node it touched, so a
// caller can continue behind the group. For a node that is not a group it changes nothing and
// returns 0, which is also the result for a group without members at node 0.
int WEXA_VIEW::select_group(int node, bool selected)
{
  if (!m_tx_manager->is_group_node(node))
    return 0;
  m_selection.set_selected(node, selected);
  const int count = get_node_count();
  int last = node;
  for (int member = node + 1; member < count && m_tx_manager->is_group_member(member); ++member)
  {
    m_selection.set_selected(member, selected);
    last = member;
  }
  return last;
}

void WEXA_VIEW::select_all_rows(bool select)
{
  m_selection.set_all(select);
  if (m_frame_wnd)
    on_update_edit_menu();
}

// Reads each member's condition at the given level, in row order, and has them turned into one
// pattern. The node must be a group. Either output may be null, and whether the pattern fits the
// display type is told through in_radix, not through the return value.
bool WEXA_VIEW::get_bus_trigger_pattern(int node, int level, QString* pattern, bool* in_radix)
{
  if (!is_parent_item(node))
    WEXA_INTERNAL_ERROR("this->is_parent_item(nItem)");
  KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
  m_tx_manager->get_node_group_display_type(node, &type, -1);
  bool lsb_to_msb = false;
  m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1);
  std::vector<int> conditions;
  const int count = get_node_count();
  for (int member = node + 1; member < count && is_member_item(member); ++member)
  {
    // A member whose condition the manager does not write counts as disabled, and still takes its
    // place so that positions match the rows.
    KRN_DATA_TRIGGER_CONDITION condition = KRN_COND_DISABLED;
    m_tx_manager->get_node(member, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level, &condition);
    conditions.push_back(condition);
  }
  QString text;
  const bool radix = wexa_bus_trigger_pattern(conditions, type, lsb_to_msb, &text);
  if (pattern)
    *pattern = text;
  if (in_radix)
    *in_radix = radix;
  return true;
}

QString WEXA_VIEW::get_bus_pattern_text(int node, int level)
{
  QString pattern;
  bool in_radix = true;
  get_bus_trigger_pattern(node, level, &pattern, &in_radix);
  KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
  m_tx_manager->get_node_group_display_type(node, &type, -1);
  bool lsb_to_msb = false;
  m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1);
  // The pattern lists the members in row order; a value's text is most
  // significant first, so an LSB-first bus's pattern is read backwards.
  if (lsb_to_msb)
    std::reverse(pattern.begin(), pattern.end());
  // A pattern of 0011 on an LSB-first bus arrives here as 1100. If the pattern does not fit the
  // bus's display type, the value is written bit by bit instead.
  WEXA_NUMBER value(&pattern);
  return QString::fromLatin1(in_radix ? value.to_string(type, value.get_width(), false)
                                      : value.to_binary_string(false));
}
