// The document manager: the user's preferences from the settings store and
// the named integers kept in the setup file.
#include "core/wexa_tx_manager.h"

#include "base/wexa_internal_error.h"

#include <kernov/krn_tx.h>
#include <rendal/rndq_registry_key.h>
#include <rendal/rndq_wexa_keys.h>
#include <talsek/tsk_process_state.h>

#include <vector>

// Load-time values; a value the store does not hold leaves them as they are.
bool WEXA_TX_MANAGER::m_cfg_show_duplicate_buttons = true;
// When this flag is read as off, cfg_initialize_user_registry_settings clears the three link flags
// below it as well, whatever the store holds for them.
bool WEXA_TX_MANAGER::m_cfg_link_groups = true;
bool WEXA_TX_MANAGER::m_cfg_link_properties = true;
bool WEXA_TX_MANAGER::m_cfg_link_order = true;
bool WEXA_TX_MANAGER::m_cfg_link_mnemonics = true;
bool WEXA_TX_MANAGER::m_cfg_auto_recompile = false;
bool WEXA_TX_MANAGER::m_cfg_show_horz_grid = true;
int WEXA_TX_MANAGER::m_cfg_inter_line_spacing = 0;
bool WEXA_TX_MANAGER::m_cfg_msb_first = true;
bool WEXA_TX_MANAGER::m_cfg_show_leading_zeroes = true;
bool WEXA_TX_MANAGER::m_cfg_show_vert_grid = false;
bool WEXA_TX_MANAGER::m_cfg_show_time_bars = true;

namespace
{

// Registry key of the editor's preferences.
const int WEXA_REGISTRY_SUBKEY = 32;

// A name the store does not hold leaves target untouched, which is how the load-time values act as
// defaults. QVariant::toBool takes the strings "0", "false" and the empty one as false and other
// strings as true, so odd text still sets the flag.
void read_bool(const RNDQ_REGISTRY_KEY& key, const char* name, bool* target)
{
  QVariant value;
  if (key.get_value(name, &value))
    *target = value.toBool();
}

// Stricter than read_bool: the conversion must succeed too. A stored "12" gives 12, while "abc"
// leaves target at its previous number.
void read_int(const RNDQ_REGISTRY_KEY& key, const char* name, int* target)
{
  QVariant value;
  bool ok = false;
  if (!key.get_value(name, &value))
    return;
  // toInt returns 0 when it fails, so the result waits in a local until ok is known; writing
  // straight to target would replace a good default with 0.
  const int number = value.toInt(&ok);
  if (ok)
    *target = number;
}

}  // namespace

// Repeats the values of the definitions above. A default changed in one place must be changed in
// the other, or a reset would leave a different state than a fresh load.
void WEXA_TX_MANAGER::reset_user_settings()
{
  m_cfg_show_duplicate_buttons = true;
  m_cfg_link_groups = true;
  m_cfg_link_properties = true;
  m_cfg_link_order = true;
  m_cfg_link_mnemonics = true;
  m_cfg_auto_recompile = false;
  m_cfg_show_horz_grid = true;
  m_cfg_inter_line_spacing = 0;
  m_cfg_msb_first = true;
  m_cfg_show_leading_zeroes = true;
  m_cfg_show_vert_grid = false;
  m_cfg_show_time_bars = true;
}

void WEXA_TX_MANAGER::cfg_initialize_user_registry_settings()
{
  // The preferences are shared by every manager; a test run puts them back
  // to their load-time values between tests.
  static const bool registered = []
  {
    // The initializer of a function-local static runs once, so however many managers call this
    // method the reset hook is registered a single time, and before the first read changes a flag.
    tsk_register_reset("wexa.user_settings", &WEXA_TX_MANAGER::reset_user_settings);
    return true;
  }();
  (void)registered;

  const RNDQ_REGISTRY_KEY key(WEXA_REGISTRY_SUBKEY);
  read_bool(key, RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR, &m_cfg_show_duplicate_buttons);
  read_bool(key, RNDQ_WEXA_LINK_GROUPS_STR, &m_cfg_link_groups);
  read_bool(key, RNDQ_WEXA_LINK_PROPERTIES_STR, &m_cfg_link_properties);
  read_bool(key, RNDQ_WEXA_LINK_ORDER_STR, &m_cfg_link_order);
  read_bool(key, RNDQ_WEXA_LINK_MNEMONICS_STR, &m_cfg_link_mnemonics);
  // Must follow the four link reads: the finer links mean nothing without group linking. With link
  // groups stored as false and link order as true, m_cfg_link_order ends up false. Only the
  // members change, not the store.
  if (!m_cfg_link_groups)
  {
    m_cfg_link_properties = false;
    m_cfg_link_order = false;
    m_cfg_link_mnemonics = false;
  }
  read_bool(key, RNDQ_WEXA_AUTO_RECOMPILE_STR, &m_cfg_auto_recompile);
  read_bool(key, RNDQ_WEXA_SHOW_HORZ_GRID_STR, &m_cfg_show_horz_grid);
  read_int(key, RNDQ_WEXA_INTER_LINE_SPACING_STR, &m_cfg_inter_line_spacing);
  read_bool(key, RNDQ_WEXA_ALIGN_LEFT_STR, &m_cfg_align_left);
  read_bool(key, RNDQ_WEXA_MSB_FIRST_STR, &m_cfg_msb_first);
  read_bool(key, RNDQ_WEXA_SHOW_LEADING_ZEROES_STR, &m_cfg_show_leading_zeroes);
  read_bool(key, RNDQ_WEXA_SHOW_VERT_GRID_STR, &m_cfg_show_vert_grid);
  read_bool(key, RNDQ_WEXA_SHOW_TIME_BARS_STR, &m_cfg_show_time_bars);
  read_int(key, RNDQ_WEXA_FIT_DATA_STR, &m_page_fit_type);
  read_int(key, RNDQ_WEXA_ROWPP_STR, &m_row_pp);
  read_int(key, RNDQ_WEXA_COLUMNPP_STR, &m_column_pp);
  read_int(key, RNDQ_WEXA_PAGES_WIDE_STR, &m_pages_wide);
  read_int(key, RNDQ_WEXA_PAGES_TALL_STR, &m_pages_tall);
  read_int(key, RNDQ_WEXA_NAME_WIDTH_STR, &m_name_width);
  read_bool(key, RNDQ_WEXA_SHOW_TYPE_STR, &m_show_type);
  read_bool(key, RNDQ_WEXA_SHOW_ALIAS_STR, &m_show_alias);
  read_bool(key, RNDQ_WEXA_DISPLAY_MODE_STR, &m_state_display_mode);
}

// ---------------------------------------------------------------- persisted document state

QSize WEXA_TX_MANAGER::get_size_state(const char* key, const QSize& default_size) const
{
  // The state accessors from here on work through the session, so callers must have one attached
  // first.
  WEXA_ASSERT(this->m_tx_session != NULL);
  const std::vector<int> values = m_tx_session->get_global_data_array(key);
  // A size is exactly two integers, width then height: {640, 480} gives QSize(640, 480). An array
  // of another length, such as an empty one, yields the default.
  return values.size() == 2 ? QSize(values[0], values[1]) : default_size;
}

void WEXA_TX_MANAGER::set_size_state(const char* key, const QSize& size)
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  // The order must match get_size_state, which reads index 0 as the width and index 1 as the
  // height.
  const int values[2] = {size.width(), size.height()};
  m_tx_session->set_global_data(key, values, 2);
}

bool WEXA_TX_MANAGER::get_visible_state(const char* key, bool default_visible) const
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  const int value = m_tx_session->get_global_data(key);
  // -1 stands for "not set" and yields the default. Of the other numbers only 1 means visible, so
  // 0 gives false even when default_visible is true.
  return value == -1 ? default_visible : value == 1;
}

void WEXA_TX_MANAGER::set_visible_state(const char* key, bool visible)
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  m_tx_session->set_global_data(key, visible ? 1 : 0);
}

int WEXA_TX_MANAGER::get_int_state(const char* key, int default_value) const
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  const int value = m_tx_session->get_global_data(key);
  // Because -1 means "not set", a state whose real value is -1 cannot be told from a missing one:
  // the caller gets default_value back.
  return value == -1 ? default_value : value;
}

void WEXA_TX_MANAGER::set_int_state(const char* key, int value)
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  m_tx_session->set_global_data(key, value);
}

int WEXA_TX_MANAGER::get_int_state(int instance, const char* key, int default_value) const
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  // Unlike the overload without an instance, this one uses position data, kept by the instance
  // that instance_or_current picks, not the session's global data.
  const int value = instance_or_current(instance)->get_position_data(key);
  return value == -1 ? default_value : value;
}

void WEXA_TX_MANAGER::set_int_state(int instance, const char* key, int value)
{
  WEXA_ASSERT(this->m_tx_session != NULL);
  // Goes through the same instance lookup as the getter, so a value written for an instance is
  // read back with the same instance argument.
  instance_or_current(instance)->set_position_data(key, value);
}
