// The trigger-setup commands of the node table's menus: the data, trigger,
// storage-qualifier and transition enables of the selection, the trigger
// condition at the clicked level, bus patterns from a user mnemonic table,
// and the level types chosen in the combos of the third header band.
#include "view/wexa_view.h"
#include "view/wexa_view_hints.h"

#include "base/wexa_internal_error.h"

#include "core/wexa_node.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_view_window.h"

#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <wendra/tst_regtest.h>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>

#include <algorithm>

namespace
{

const char* const ACTIVE_TAB_KEY = "active tab";
// The fixed entries of the condition submenu: six conditions, a separator
// and Insert Value.
const int FIXED_CONDITION_ENTRIES = 8;

struct FAMILY_ACTIONS
{
  LMTQ_ACTION_ENUM m_enable;
  LMTQ_ACTION_ENUM m_disable;
};

// The default case stands for the transition family here and in get_flag and set_flag, so a new
// family needs its own case in all three or it would act on transitions.
FAMILY_ACTIONS family_actions(int family)
{
  switch (family)
  {
  case WEXA_NODE::FAMILY_DATA:
    return {LMTQ_DATA_ENABLE_ACTION, LMTQ_DATA_DISABLE_ACTION};
  case WEXA_NODE::FAMILY_TRIGGER:
    return {LMTQ_TRIGGER_ENABLE_ACTION, LMTQ_TRIGGER_DISABLE_ACTION};
  case WEXA_NODE::FAMILY_STORAGE:
    return {LMTQ_STORAGE_ENABLE_ACTION, LMTQ_STORAGE_DISABLE_ACTION};
  default:
    return {LMTQ_TRANSITION_ENABLE_ACTION, LMTQ_TRANSITION_DISABLE_ACTION};
  }
}

// A row's flag of the family; *partial for a group whose members differ.
bool get_flag(WEXA_NODE& node, int family, bool* partial)
{
  switch (family)
  {
  case WEXA_NODE::FAMILY_DATA:
    return node.is_data_enabled(partial);
  case WEXA_NODE::FAMILY_TRIGGER:
    return node.is_trigger_enabled(-4, partial);
  case WEXA_NODE::FAMILY_STORAGE:
    return node.is_storage_enabled(partial);
  default:
    return node.is_transition_enabled(partial);
  }
}

void set_flag(WEXA_NODE& node, int family, bool on)
{
  switch (family)
  {
  case WEXA_NODE::FAMILY_DATA:
    node.set_data_enable(on);
    break;
  case WEXA_NODE::FAMILY_TRIGGER:
    node.set_trigger_enable(on);
    break;
  case WEXA_NODE::FAMILY_STORAGE:
    node.set_storage_enable(on);
    break;
  default:
    node.set_transition_enable(on);
    break;
  }
}

// The condition a mnemonic pattern's character sets; -1 leaves the member.
int condition_of(QChar c)
{
  // The match is case-sensitive: X is don't-care, but a small x gives -1 and on_mnemonic passes
  // over that member.
  switch (c.unicode())
  {
  case '0':
  case 'L':
    return KRN_COND_LOW;
  case '1':
  case 'H':
    return KRN_COND_HIGH;
  case 'R':
    return KRN_COND_RISING_EDGE;
  case 'F':
    return KRN_COND_FALLING_EDGE;
  case 'E':
    return KRN_COND_EITHER_EDGE;
  case 'X':
    return KRN_COND_DONT_CARE;
  default:
    return -1;
  }
}

}  // namespace

// ---------------------------------------------------------------- the enable families

bool WEXA_VIEW::can_offer_family(int family, bool enable)
{
  // An action is offered as soon as one selected row qualifies for it, so a mixed selection can
  // offer both enable and disable.
  if (!is_setup_change_allowed())
    return false;
  if (family == WEXA_NODE::FAMILY_STORAGE || family == WEXA_NODE::FAMILY_TRANSITION)
  {
    QString type;
    m_tx_manager->get_storage_qualifier_type(&type, -1);
    // Storage enables belong to the three qualifier types named here, transition enables to
    // Transitional alone. The types are compared as text, so the spelling must match what
    // get_storage_qualifier_type writes.
    const bool shown = family == WEXA_NODE::FAMILY_STORAGE
                           ? type == QLatin1String("Transitional") || type == QLatin1String("Conditional") ||
                                 type == QLatin1String("Start/Stop")
                           : type == QLatin1String("Transitional");
    if (!m_tx_manager->is_setup_mode() || !shown)
      return false;
  }
  KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  for (int row = 0; row < count; ++row)
  {
    if (!m_selection.is_selected(row))
      continue;
    WEXA_NODE node(m_tx_manager, nodes, row);
    bool partial = false;
    const bool on = get_flag(node, family, &partial);
    // The conditional binds more loosely than ||, so this reads enable ? (!on || partial) : on. A
    // group with only some members on can thus still be offered enable.
    if (enable ? !on || partial : on)
      return true;
  }
  return false;
}

void WEXA_VIEW::set_family(int family, bool on)
{
  KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_YES);
  for (int row = 0; row < count; ++row)
  {
    if (!m_selection.is_selected(row))
      continue;
    WEXA_NODE node(m_tx_manager, nodes, row);
    // A group of width 8 at row 4 moves row to 12 and the loop's ++row goes on at 13, so members
    // that are selected too are not written again.
    set_flag(node, family, on);
    // A group row has set its members.
    if (is_parent_item(row))
      row += get_group_width(row);
  }
  step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}

bool WEXA_VIEW::on_update_data_enable() { return can_offer_family(WEXA_NODE::FAMILY_DATA, true); }
bool WEXA_VIEW::on_update_data_disable() { return can_offer_family(WEXA_NODE::FAMILY_DATA, false); }
bool WEXA_VIEW::on_update_trigger_enable() { return can_offer_family(WEXA_NODE::FAMILY_TRIGGER, true); }
bool WEXA_VIEW::on_update_trigger_disable() { return can_offer_family(WEXA_NODE::FAMILY_TRIGGER, false); }
bool WEXA_VIEW::on_update_storage_enable() { return can_offer_family(WEXA_NODE::FAMILY_STORAGE, true); }
bool WEXA_VIEW::on_update_storage_disable() { return can_offer_family(WEXA_NODE::FAMILY_STORAGE, false); }
bool WEXA_VIEW::on_update_transition_enable() { return can_offer_family(WEXA_NODE::FAMILY_TRANSITION, true); }
bool WEXA_VIEW::on_update_transition_disable() { return can_offer_family(WEXA_NODE::FAMILY_TRANSITION, false); }

void WEXA_VIEW::on_data_enable() { set_family(WEXA_NODE::FAMILY_DATA, true); }
void WEXA_VIEW::on_data_disable() { set_family(WEXA_NODE::FAMILY_DATA, false); }
void WEXA_VIEW::on_trigger_enable() { set_family(WEXA_NODE::FAMILY_TRIGGER, true); }
void WEXA_VIEW::on_trigger_disable() { set_family(WEXA_NODE::FAMILY_TRIGGER, false); }
void WEXA_VIEW::on_storage_enable() { set_family(WEXA_NODE::FAMILY_STORAGE, true); }
void WEXA_VIEW::on_storage_disable() { set_family(WEXA_NODE::FAMILY_STORAGE, false); }
void WEXA_VIEW::on_transition_enable() { set_family(WEXA_NODE::FAMILY_TRANSITION, true); }
void WEXA_VIEW::on_transition_disable() { set_family(WEXA_NODE::FAMILY_TRANSITION, false); }

void WEXA_VIEW::update_family_menu(int family)
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  const FAMILY_ACTIONS actions = family_actions(family);
  // The two actions are judged separately, so both, one or neither may end up enabled.
  m_tx_manager->enable_action(actions.m_enable, can_offer_family(family, true));
  m_tx_manager->enable_action(actions.m_disable, can_offer_family(family, false));
}

void WEXA_VIEW::on_update_data_menu() { update_family_menu(WEXA_NODE::FAMILY_DATA); }
void WEXA_VIEW::on_update_trigger_menu() { update_family_menu(WEXA_NODE::FAMILY_TRIGGER); }
void WEXA_VIEW::on_update_storage_menu() { update_family_menu(WEXA_NODE::FAMILY_STORAGE); }
void WEXA_VIEW::on_update_transition_menu() { update_family_menu(WEXA_NODE::FAMILY_TRANSITION); }

// ---------------------------------------------------------------- trigger conditions

void WEXA_VIEW::on_update_trigger_condition_menu()
{
  if (m_frame_wnd == nullptr)
    WEXA_INTERNAL_ERROR("this->m_frame_wnd != NULL");
  // sender() is null when the method is called directly and not through a signal; the context menu
  // of the first level column is used then.
  QMenu* menu = qobject_cast<QMenu*>(sender());
  if (menu == nullptr)
    menu = m_context_menus.value(WEXA_TABLE_FIRST_LEVEL_COLUMN, nullptr);
  // This list is a copy taken before the cleanup, so removing entries from the menu does not shift
  // its indices. It goes on holding the removed entries, some of them deleted, so the code after
  // the cleanup must not go past the fixed ones.
  const QList<QAction*> actions = menu->actions();
  if (!(actions.count() > 0))
    WEXA_INTERNAL_ERROR("actions.count() > 0");
  for (int i = FIXED_CONDITION_ENTRIES; i < actions.count(); ++i)
  {
    if (!(actions.at(i) != nullptr))
      WEXA_INTERNAL_ERROR("actions.at(i) != NULL");
    menu->removeAction(actions.at(i));
    // The separator this enabler added; the entries go with their group.
    if (actions.at(i)->parent() == menu)
      delete actions.at(i);
  }
  // The entries of the previous showing go with their group.
  delete m_mnemonic_group;
  // Several returns below create no new group; without this reset the next call would delete the
  // old one a second time.
  m_mnemonic_group = nullptr;

  const int level = m_clicked_level;
  KRN_TX_SIGNAL_NODES* nodes = m_tx_manager->get_nodes(-1);
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool any = false;
  bool enabled_at_level = false;
  for (int row = 0; row < count; ++row)
  {
    if (!m_selection.is_selected(row))
      continue;
    any = true;
    enabled_at_level = enabled_at_level || WEXA_NODE(m_tx_manager, nodes, row).is_trigger_enabled(level);
  }
  const bool offered = any && enabled_at_level && m_tx_manager->is_pattern_enabled(level) &&
                       !m_tx_manager->is_advanced_trigger(level, -1) && is_trigger_change_allowed();
  for (int i = 0; i < std::min(actions.count(), FIXED_CONDITION_ENTRIES); ++i)
  {
    if (!actions.at(i)->isSeparator())
      actions.at(i)->setEnabled(offered);
  }
  if (!offered)
    return;
  // Insert Value has a test of its own, which has to come after the loop above or the loop would
  // override it.
  m_tx_manager->enable_action(LMTQ_INSERT_VALUE_ACTION, on_update_insert_trigger_value());

  // The entries of the user mnemonic table every selected bus shares.
  QString common;
  for (int row = 0; row < count; ++row)
  {
    if (!m_selection.is_selected(row))
      continue;
    QString pattern;
    QString table;
    // Mnemonic entries need every selected row to be a bus, so one plain node leaves the menu with
    // only the fixed entries.
    if (!is_parent_item(row))
      return;
    get_bus_trigger_pattern(row, level, &pattern, nullptr);
    // common is empty until the first bus has set it; after that each bus must name the same
    // table. A bus without a pattern at this level or without a table also rules the entries out.
    if (pattern.isEmpty() || !m_tx_manager->get_node_mnemonics_table_name(row, &table) || table.isEmpty() ||
        (!common.isEmpty() && table != common))
      return;
    common = table;
  }
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const KRN_DATA_MNEMONICS_TABLE* table =
      session && session->get_data_session()
          ? session->get_data_session()->get_mnemonics()->find_table(common.toUtf8().constData())
          : nullptr;
  if (table == nullptr || table->get_num_entries() == 0)
    return;
  // The separator is a child of the menu so that the next cleanup recognises it by its parent and
  // deletes it.
  menu->addSeparator()->setParent(menu);
  m_mnemonic_group = new QActionGroup(this);
  connect(m_mnemonic_group, &QActionGroup::triggered, this, &WEXA_VIEW::on_mnemonic);
  for (int entry = 0; entry < table->get_num_entries(); ++entry)
  {
    const QString value = QString::fromUtf8(table->get_value(entry));
    QString text = value + QStringLiteral(" : ") + QString::fromUtf8(table->get_first_symbol(entry));
    // A QAction created with a group as its parent joins that group and is destroyed with it. A
    // single & would mark a shortcut letter in the menu, so it is doubled: R&W becomes R&&W. The
    // action's data keeps the value unchanged.
    QAction* action = new QAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")), m_mnemonic_group);
    action->setData(value);
  }
  menu->addActions(m_mnemonic_group->actions());
}

void WEXA_VIEW::on_trigger_condition(QAction* action)
{
  // The condition travels as an integer in the action's data, so whoever fills the menu must store
  // a KRN_DATA_TRIGGER_CONDITION there.
  const KRN_DATA_TRIGGER_CONDITION condition = static_cast<KRN_DATA_TRIGGER_CONDITION>(action->data().toInt());
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_POWER_UP);
  for (int row = 0; row < count; ++row)
  {
    if (m_selection.is_selected(row))
      m_tx_manager->set_trigger(row, m_clicked_level, condition, -1);
  }
  step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}

void WEXA_VIEW::on_mnemonic(QAction* action)
{
  // The pattern is read from the action's data and not from its text, which also carries the
  // symbol and doubled ampersands.
  const QString value = action->data().toString();
  if (value.isEmpty())
    WEXA_INTERNAL_ERROR("!value.isEmpty()");
  const int level = m_clicked_level;
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  bool set_any = false;
  // One step for all the buses, so that one undo gives back what the
  // choice changed.
  WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_POWER_UP);
  for (int node_index = 0; node_index < count; ++node_index)
  {
    if (!m_selection.is_selected(node_index) || !is_parent_item(node_index))
      continue;
    const int width = get_group_width(node_index);
    bool lsb_to_msb = false;
    if (!m_tx_manager->get_node_lsb_to_msb(node_index, &lsb_to_msb))
      WEXA_INTERNAL_ERROR("this->m_tx_manager->get_node_lsb_to_msb(node_index, &lsb_to_msb)");
    // The pattern in member order; a short one fills the least significant
    // members, a long one keeps its least significant characters.
    QString pattern = value;
    // The value has its most significant character first, so it is turned round for a group whose
    // first member is the least significant.
    if (lsb_to_msb)
      std::reverse(pattern.begin(), pattern.end());
    // For width 4 and value 110010 the low characters 0010 remain. With lsb_to_msb the reversed
    // text is 010011, and its left four, 0100, are the same characters in member order.
    if (pattern.size() > width)
      pattern = lsb_to_msb ? pattern.left(width) : pattern.right(width);
    // Take a group at row 10 with width 8 and a three-character pattern: most significant first
    // gives 11 + 5 = 16 and fills rows 16 to 18, while lsb_to_msb gives 11 and fills rows 11 to
    // 13.
    const int first = node_index + 1 + (lsb_to_msb ? 0 : width - pattern.size());
    // The group is set to don't-care before its members, so that the pattern is written over the
    // reset and not the other way round.
    m_tx_manager->set_trigger(node_index, level, KRN_COND_DONT_CARE, -1);
    for (int i = 0; i < pattern.size(); ++i)
    {
      const int member = first + i;
      // Ends after the group's width, or earlier at a row that is not a member, so that the
      // pattern cannot run into the rows below the group.
      if (member > node_index + width || !is_member_item(member))
        break;
      const int condition = condition_of(pattern.at(i));
      if (condition < 0)
        continue;
      m_tx_manager->set_trigger(member, level, static_cast<KRN_DATA_TRIGGER_CONDITION>(condition), -1);
      set_any = true;
    }
  }
  if (set_any)
    step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}

// ---------------------------------------------------------------- level types

void WEXA_VIEW::on_sel_change_advanced_trigger_combo(const QString& text)
{
  // The view is filling the combos.
  if (WEXA_UPDATING)
    return;
  QComboBox* combo = qobject_cast<QComboBox*>(sender());
  if (combo == nullptr || m_tx_manager->is_empty())
    return;
  WEXA_ACTION_GUARD guard(m_tx_manager);
  // The property holds the level plus 3: a stored 3 means level 0, and smaller values give
  // negative levels.
  const int level = combo->property("trigger level").toInt() - 3;
  // Advanced must match in full and AND only at the end; any other text, an unknown one included,
  // gives KRN_LTYPE_BASIC_OR.
  const KRN_DATA_TRIGGER_LEVEL_TYPE type = text == QLatin1String("Advanced")     ? KRN_LTYPE_ADVANCED
                                           : text.endsWith(QLatin1String("AND")) ? KRN_LTYPE_BASIC_AND
                                                                                 : KRN_LTYPE_BASIC_OR;
  m_tx_manager->set_advanced_trigger(level, type);
  if (type == KRN_LTYPE_ADVANCED)
  {
    // The tab of the level's advanced-trigger page: after the Data and
    // Setup pages, one per advanced level or pattern before it.
    int advanced = 0;
    // The level itself is left out of the count, so with two advanced entries before it the tab is
    // 2 + 2 = 4.
    for (int before = KRN_PATTERN_CONDITIONAL; before < level; ++before)
      advanced += m_tx_manager->is_advanced_trigger(before, -1) ? 1 : 0;
    m_tx_manager->get_tx_instance()->set_position_data(ACTIVE_TAB_KEY, 2 + advanced);
  }
  // In regression-test mode only m_view_layout is refreshed, by a direct call; otherwise the
  // manager passes the same hint to all views.
  if (tst_is_regtest_mode())
    m_view_layout->on_update(nullptr, WEXA_VIEW_HINT_LAYOUT);
  else
    m_tx_manager->update_all_views(nullptr, WEXA_VIEW_HINT_LAYOUT);
}
