// The view's side of the in-place editor (Set Alias, Rename) and Insert
// Value, which sets the trigger value of the selected buses through the
// value dialog.
#include "view/wexa_view.h"
#include "view/wexa_view_hints.h"

#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/table/wexa_edit.h"
#include "view/wexa_view_dialogs.h"

#include <kernov/krn_types.h>

#include <algorithm>
#include <vector>

WEXA_EDIT* WEXA_VIEW::get_edit() const { return m_edit.data(); }

void WEXA_VIEW::open_edit(int node, int column)
{
  WEXA_EDIT* edit = new WEXA_EDIT(this, m_tx_manager, node, column);
  // One over a cell that does not show is gone already.
  m_edit = edit->is_open() ? edit : nullptr;
}

void WEXA_VIEW::release_edit(WEXA_EDIT* edit)
{
  if (m_edit == edit)
    m_edit = nullptr;
}

int WEXA_VIEW::get_single_selected_node()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  int found = -1;
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node))
      continue;
    if (found != -1)
      return -1;
    found = node;
  }
  return found;
}

int WEXA_VIEW::get_single_selected_leaf()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  int found = -1;
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node) || is_parent_item(node))
      continue;
    if (found != -1)
      return -1;
    found = node;
  }
  return found;
}

void WEXA_VIEW::on_node_set_alias()
{
  // The node the enabler (or the press on the alias cell) chose.
  if (m_edit_node < 0 || m_edit_node >= get_node_count())
    return;
  open_edit(m_edit_node, 1);
}

void WEXA_VIEW::on_node_rename()
{
  m_edit_node = get_single_selected_node();
  if (m_edit_node == -1)
    return;
  open_edit(m_edit_node, 2);
}

bool WEXA_VIEW::on_update_insert_trigger_value()
{
  const int count = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES);
  int width = -1;
  for (int node = 0; node < count; ++node)
  {
    if (!m_selection.is_selected(node) || !is_parent_item(node))
      continue;
    const int group_width = get_group_width(node);
    if (width != -1 && group_width != width)
      return false;
    width = group_width;
  }
  return width != -1;
}

void WEXA_VIEW::on_insert_trigger_value()
{
  // The selected buses, the reference (the last one in table order) first.
  std::vector<int> buses;
  for (int node = std::min(get_node_count(), WEXA_MAX_SELECTED_NODES) - 1; node >= 0; --node)
  {
    if (!m_selection.is_selected(node) || !is_parent_item(node))
      continue;
    if (!buses.empty() && get_group_width(node) != get_group_width(buses.front()))
      return;
    buses.push_back(node);
  }
  if (buses.empty())
    return;
  const int reference = buses.front();
  const int width = get_group_width(reference);
  QString value;
  get_bus_trigger_pattern(reference, m_clicked_level, &value, nullptr);
  KRN_DATA_GROUP_DISPLAY_TYPE type = KRN_GTYPE_INVALID;
  m_tx_manager->get_node_group_display_type(reference, &type, -1);
  bool lsb_to_msb = false;
  m_tx_manager->get_node_lsb_to_msb(reference, &lsb_to_msb, -1);
  // The dialog shows the value most significant bit first.
  if (lsb_to_msb)
    std::reverse(value.begin(), value.end());
  QString table;
  const bool has_table =
      type == KRN_GTYPE_MNEMONICS && m_tx_manager->get_node_mnemonics_table_name(reference, &table) && !table.isEmpty();

  WEXA_VIEW_DIALOGS* dialogs = wexa_get_view_dialogs();
  QString mnemonic;
  if (dialogs == nullptr || !dialogs->get_trigger_value(this, width, type, &value, &mnemonic))
    return;
  if (!mnemonic.isEmpty())
    m_tx_manager->set_node_mnemonics_symbol(reference, value, mnemonic);

  WEXA_VIEW_EDIT_STEP step(m_tx_manager, WEXA_CHECK_COMPILATION_STATUS_POWER_UP);
  for (int node : buses)
  {
    KRN_DATA_GROUP_DISPLAY_TYPE own = KRN_GTYPE_INVALID;
    m_tx_manager->get_node_group_display_type(node, &own, -1);
    // The dialog's value is binary text.
    m_tx_manager->set_node_group_display_type(node, KRN_GTYPE_BINARY);
    WEXA_NUMBER number(&value);
    number.apply_trigger_value(m_tx_manager, node, m_clicked_level, -1);
    if (has_table)
    {
      m_tx_manager->set_node_group_display_type(node, KRN_GTYPE_MNEMONICS);
      m_tx_manager->set_node_mnemonics_table_name(node, table);
    }
    else
    {
      // A plug-in's table belongs to its own bus; other buses keep theirs.
      m_tx_manager->set_node_group_display_type(node, type == KRN_GTYPE_PLUGIN && node != reference ? own : type);
    }
  }
  step.notify(WEXA_VIEW_HINT_TRIGGER_SETUP);
}
