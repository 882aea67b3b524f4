// Acquisition control of the document manager: running, stopping and reading
// acquisitions through the hardware-control library, the check of the
// compiled design before a run, and what the views ask of the shown data.
#include "core/wexa_tx_manager.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_acq_status_callback.h"
#include "core/wexa_edit_step.h"
#include "core/wexa_msgs.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_window.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <nebrix/nbx_compatibility.h>
#include <quolsa/qls_nodes_scan.h>
#include <quolsa/qls_sim_chain.h>

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <string>

namespace
{

// The host's compilation flow, started to recompile the design.
constexpr int COMPILE_FLOW = 14;
// The JTAG error sub-code of data the device sent that cannot be read.
constexpr int JTAG_SUB_CODE_INVALID_DATA = 3;

// What a wave query gives: every sample of the log (sample -1), or always
// three, the samples before, at and after `sample` repeated at the edges
// (all false for a sample outside the log).
template <typename SAMPLE_BIT>
void fill_wave_samples(bool* buffer, int sample, int depth, SAMPLE_BIT bit)
{
  if (sample == -1)
  {
    for (int s = 0; s < depth; ++s)
      buffer[s] = bit(s);
    return;
  }
  for (int k = 0; k < 3; ++k)
    buffer[k] = false;
  if (sample >= 0 && sample < depth)
  {
    const int around[3] = {std::max(sample - 1, 0), sample, std::min(sample + 1, depth - 1)};
    for (int k = 0; k < 3; ++k)
      buffer[k] = bit(around[k]);
  }
}

// Whether the log still belongs to the instance: a log removed after its
// status was posted is not shown.
bool holds_log(const KRN_DATA_INSTANCE* instance, const KRN_DATA_LOG* log)
{
  for (int s = 0; instance && s < instance->get_num_signal_sets(); ++s)
  {
    const KRN_DATA_SIGNAL_SET* signal_set = instance->get_signal_set_at(s);
    for (int t = 0; t < signal_set->get_num_triggers(); ++t)
    {
      for (const KRN_DATA_TRIGGER* trigger = signal_set->get_trigger_at(t); trigger;
           trigger = trigger->is_power_up_trigger() ? nullptr : trigger->get_power_up_trigger())
      {
        for (int l = 0; l < trigger->get_num_logs(); ++l)
        {
          if (trigger->get_log_at(l) == log)
            return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

int WEXA_ACQ_STATUS_CALLBACK::find_entry(const KRN_TX_SESSION* session, unsigned document) const
{
  if (!session || !m_bound_instance || document != m_bound_document)
    return -1;
  for (int i = 0; i < session->get_num_instances(); ++i)
  {
    const KRN_TX_INSTANCE* instance = session->get_instance_at(i);
    if (instance && instance->get_data_instance() == m_bound_instance &&
        session->is_power_up_view(i) == m_bound_power_up)
      return i;
  }
  return -1;
}

void WEXA_TX_MANAGER::refresh_data_log_cache()
{
  m_data_log = m_tx_session && m_instance_index >= 0 ? m_tx_session->get_log_at(m_instance_index, false) : nullptr;
}

void WEXA_TX_MANAGER::release_requests(std::vector<QLS_CONTROL::ACQ_PARAMETER>* parameters)
{
  for (QLS_CONTROL::ACQ_PARAMETER& p : *parameters)
  {
    delete p.m_callback;
    p.m_callback = nullptr;
  }
  parameters->clear();
}

// The plug-in tables of an instance before it runs: their mnemonics
// refreshed (the trigger's groups, then the signal set's), and every level's
// plug-in trigger symbol written again as the group's conditions, one undo
// step each.
void WEXA_TX_MANAGER::refresh_plugins_before_run(int instance)
{
  for (KRN_TX_SIGNAL_NODES* list : {static_cast<KRN_TX_SIGNAL_NODES*>(trigger_of(instance)),
                                    static_cast<KRN_TX_SIGNAL_NODES*>(signal_set_of(instance))})
  {
    for (int row = 0; list && row < list->get_node_count(); ++row)
      if (list->get_group_display_type(row) == KRN_GTYPE_PLUGIN)
        refresh_plugin_mnemonics(row, list);
  }
  KRN_TX_TRIGGER* trigger = trigger_of(instance);
  KRN_TX_INSTANCE* tx = m_tx_session->get_instance_at(instance);
  for (int row = 0; trigger && tx && row < trigger->get_node_count(); ++row)
  {
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level)
    {
      QString symbol;
      if (!get_plugin_trigger_condition_symbol(&symbol, row, level, instance) || symbol.isEmpty())
        continue;
      if (symbol.size() > MAX_BUS_WIDTH)
      {
        // A plug-in's symbol longer than a bus can be: not applied.
        const KRN_TX_PLUGIN_TABLE* table = trigger->get_plugin_table(row);
        wexa_show(wexa_msg_w_plugin_invalid_output(table ? table->get_plugin_name() : "", "plugin_get_trigger_data"));
        continue;
      }
      tx->begin_action();
      WEXA_NUMBER value(&symbol);
      value.apply_trigger_value(this, row, level, instance);
      tx->end_action();
      if (m_tx_instance && m_tx_session->is_power_up_view(resolve_index(instance)))
        emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
      if (m_frame)
        refresh_undo_actions();
    }
  }
}

void WEXA_TX_MANAGER::run(std::vector<QLS_CONTROL::ACQ_PARAMETER>* parameters)
{
  if (!parameters)
    return;
  if (!m_tx_session)
  {
    release_requests(parameters);
    return;
  }
  bool compatible = true;
  QString incompatible;  // how the first log that does not match differs
  // Per record kept: its entry and the log it showed before. Without
  // logging, the previous unsaved acquisition is replaced only once the new
  // one has started.
  struct MADE
  {
    int m_entry;
    KRN_DATA_LOG* m_log;
    KRN_DATA_LOG* m_before;
  };
  std::vector<MADE> made;
  for (auto it = parameters->begin(); it != parameters->end();)
  {
    auto* callback = dynamic_cast<WEXA_ACQ_STATUS_CALLBACK*>(it->m_callback);
    const int i = callback ? callback->get_instance_index() : -1;
    const KRN_TX_INSTANCE* instance = m_tx_session->get_instance_at(i);
    KRN_DATA_LOG* log = nullptr;
    KRN_DATA_LOG* before = nullptr;
    if (instance)
    {
      check_nodes_allocated(i);
      refresh_plugins_before_run(i);
      before = m_tx_session->get_log_at(i, false);
      log = m_tx_session->create_new_log(i, false);
    }
    if (!log)
    {
      // Dropped: nothing reports for it, so its callback goes now.
      delete it->m_callback;
      it = parameters->erase(it);
      continue;
    }
    callback->bind_instance(instance->get_data_instance(), m_tx_session->is_power_up_view(i), m_document_serial);
    it->m_log = log;
    made.push_back({i, log, before});
    if (compatible)
      compatible = nbx_tvk_check_compatibility(log, true, &incompatible);
    ++it;
  }
  if (!m_tx_session->is_gui_logging_enabled())
    refresh_data_log_cache();
  if (parameters->empty())
    return;

  // Nothing was started: the run's own new logs go (they hold no data), each
  // instance shows what it showed before, and the callbacks go.
  auto drop_run = [&]()
  {
    for (const MADE& m : made)
    {
      m.m_log->remove();
      if (m.m_before)
        m_tx_session->set_active_log(m.m_entry, m.m_before);
    }
    release_requests(parameters);
    refresh_data_log_cache();
  };
  // Started: the new logs replace the unsaved ones.
  auto replace_unsaved = [&]()
  {
    for (const MADE& m : made)
      m_tx_session->remove_temporary_logs(m.m_entry, m.m_log);
    refresh_data_log_cache();
  };

  // A run the chain refuses says why.
  auto refused = [&]()
  {
    wexa_show(wexa_msg_e_run_not_started(QLS_CONTROL::get_run_refusal().c_str()));
    drop_run();
  };
  if (compatible)
  {
    if (!QLS_CONTROL::run(parameters))
    {
      refused();
      return;
    }
    replace_unsaved();
    for (const QLS_CONTROL::ACQ_PARAMETER& p : *parameters)
      set_instance_acq_state(static_cast<WEXA_ACQ_STATUS_CALLBACK*>(p.m_callback)->get_instance_index(),
                             WEXA_ACQ_STATE_STARTED);
    update_modified_flag();
    return;
  }

  // The compiled design differs from the setup.
  if (is_wizard_mode())
    WEXA_INTERNAL_ERROR("!this->is_wizard_mode()");
  wexa_show(wexa_msg_w_compiled_design_differs(incompatible.toUtf8().constData()));
  if (m_frame->can_start_flow_in_host() && !m_cfg_auto_recompile)
  {
    const int answer = wexa_ask(wexa_msg_ync_recompile_before_run(), m_frame->get_action_holder());
    if (answer == MSG_ANSWER_NO)
    {
      // Run anyway; the state words follow the status reports.
      if (QLS_CONTROL::run(parameters))
        replace_unsaved();
      else
        refused();
      update_modified_flag();
      return;
    }
    if (answer != MSG_ANSWER_YES)
    {
      drop_run();
      return;
    }
  }
  // Recompile: the empty new logs go before the document is saved.
  drop_run();
  if (!m_frame->save_modified_in_host(true))
    wexa_show(wexa_msg_e_run_not_started("the setup must be saved before the design is compiled again"));
  else if (m_frame->start_flow_in_host(COMPILE_FLOW, "", true, false, true))
    wexa_show(wexa_msg_w_run_after_compilation());
  else
    wexa_show(wexa_msg_e_run_not_started("the design must be compiled again, and no compilation can be started "
                                         "from here"));
}

void WEXA_TX_MANAGER::stop_acquisitions()
{
  if (!m_tx_session)
    return;
  std::vector<KRN_DATA_INSTANCE*> running;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    KRN_DATA_INSTANCE* instance = m_tx_session->get_instance_at(i)->get_data_instance();
    if (QLS_CONTROL::is_acquiring(instance))
    {
      QLS_CONTROL::stop(instance);
      running.push_back(instance);
    }
  }
  // A worker thread gives the last statuses in its own time; they are
  // handled meanwhile, while the instances still exist.
  auto any_running = [&]
  {
    return std::any_of(running.begin(), running.end(),
                       [](KRN_DATA_INSTANCE* i) { return QLS_CONTROL::is_acquiring(i); });
  };
  while (any_running())
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
}

bool WEXA_TX_MANAGER::read_data(int instance)
{
  if (!m_tx_session || !m_tx_session->get_instance_at(instance))
    return false;
  check_nodes_allocated(instance);
  KRN_DATA_LOG* before = m_tx_session->get_log_at(instance, false);
  KRN_DATA_LOG* log = m_tx_session->create_new_log(instance, false);
  if (!log)
    return false;
  bool offloaded = false;
  {
    LMTQ_WAIT_CURSOR busy;
    offloaded = QLS_CONTROL::offload(log);
  }
  if (offloaded)
  {
    m_tx_session->remove_temporary_logs(instance, log);
    set_view_log(instance, log);
    emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_NEW_DATA | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_LOG | WEXA_UPDATE_VIEW);
    return true;
  }
  // The empty log goes; the previous data stays shown.
  log->remove();
  if (before)
    m_tx_session->set_active_log(instance, before);
  if (instance == m_instance_index ||
      (instance + 1 == m_instance_index && m_tx_session->is_power_up_view(m_instance_index)))
    refresh_data_log_cache();
  return false;
}

void WEXA_TX_MANAGER::stop(int instance)
{
  const KRN_TX_INSTANCE* tx = m_tx_session ? m_tx_session->get_instance_at(resolve_index(instance)) : nullptr;
  if (!tx)
    WEXA_INTERNAL_ERROR("return_value != NULL");
  QLS_CONTROL::stop(tx->get_data_instance());
}

void WEXA_TX_MANAGER::set_view_log(int instance, KRN_DATA_LOG* log)
{
  if (instance < 0)
    WEXA_INTERNAL_ERROR("instance_index >= 0");
  if (!log)
    WEXA_INTERNAL_ERROR("log != NULL");
  // A power-up log belongs to the entry's power-up view.
  if (!m_tx_session->set_active_log(instance, log) && m_tx_session->is_power_up_view(instance + 1))
    m_tx_session->set_active_log(instance + 1, log);
  if (instance == m_instance_index ||
      (instance + 1 == m_instance_index && m_tx_session->is_power_up_view(m_instance_index)))
    refresh_tx_cache();
  update_modified_flag();
  store_plugin_mnemonics(instance, log);
  log->end_post_acq_processing();
}

// The symbols a plug-in group shows for the values its members take in the
// log, kept with the log (a static table per group). The rows are the
// instance's signal set's own, whatever page is shown.
void WEXA_TX_MANAGER::store_plugin_mnemonics(int instance, KRN_DATA_LOG* log)
{
  KRN_TX_SIGNAL_SET* set = signal_set_of(instance);
  if (!set || !log->is_data_available(true))
    return;
  const int depth = log->get_data_sample_depth();
  for (int row = 0; row < set->get_node_count(); ++row)
  {
    if (set->get_group_display_type(row) != KRN_GTYPE_PLUGIN)
      continue;
    const KRN_TX_PLUGIN_TABLE* plugin = set->get_plugin_table(row);
    std::vector<std::vector<unsigned char>> bits;
    bool complete = plugin != nullptr;
    for (int member = row + 1; complete && member < set->get_node_count(); ++member)
    {
      const int kind = set->get_node_display_type(member);
      if (kind != KRN_NTYPE_MEMBER && kind != KRN_NTYPE_LAST_MEMBER)
        break;
      const int index = set->get_node_data_index(member);
      if (index < 0 || log->get_connection_status(index) == 0)
      {
        complete = false;  // a member without data: the group is left out
        break;
      }
      std::vector<unsigned char> samples(static_cast<std::size_t>(depth));
      const bool inverted = set->get_inverted(member);
      for (int s = 0; s < depth; ++s)
        samples[static_cast<std::size_t>(s)] = log->get_bit(index, s) != inverted ? 1 : 0;
      bits.push_back(std::move(samples));
      if (kind == KRN_NTYPE_LAST_MEMBER)
        break;
    }
    if (!complete || bits.empty())
      continue;
    std::vector<const unsigned char*> rows;
    for (const auto& b : bits)
      rows.push_back(b.data());
    KRN_DATA_MNEMONICS_TABLE* table =
        log->create_static_plugin_mnemonics_table(static_cast<int>(rows.size()), plugin->get_static_table_index());
    if (!table)
      continue;
    // Each value is asked for once.
    std::map<std::string, QString> asked;
    for (int s = 0; s < depth; ++s)
    {
      const WEXA_NUMBER value(rows.data(), static_cast<int>(rows.size()), s);
      const std::string text = value.to_binary_string(false);
      if (asked.count(text))
        continue;
      QString symbol;
      get_node_mnemonics_symbol(row, QString::fromStdString(text), &symbol, set);
      asked[text] = symbol;
      if (!symbol.isEmpty() && !table->get_first_symbol(text.c_str()))
        table->add_entry(symbol.toUtf8().constData(), text.c_str());
    }
  }
}

bool WEXA_TX_MANAGER::set_active(const QString& signal_set, const QString& trigger, const QString& log)
{
  if (is_empty() || !m_tx_instance)
    return false;
  if (m_tx_instance->is_modified() && wexa_ask(wexa_msg_yn_no_undo_support()) != MSG_ANSWER_YES)
    return false;
  const int index = m_instance_index;
  const bool stepped_back = m_tx_trigger && m_tx_trigger->is_power_up_trigger() && index > 0;
  if (stepped_back)
    --m_instance_index;
  const QByteArray s = signal_set.toUtf8(), t = trigger.toUtf8(), l = log.toUtf8();
  const bool rc =
      m_tx_session->set_active(m_instance_index, signal_set.isEmpty() ? nullptr : s.constData(),
                               trigger.isEmpty() ? nullptr : t.constData(), log.isEmpty() ? nullptr : l.constData());
  if (!rc)
  {
    // Names a script passed that the instance does not have.
    m_instance_index = index;
    return false;
  }
  const KRN_TX_TRIGGER* now = m_tx_session->get_trigger_at(m_instance_index);
  if (stepped_back && now && now->has_power_up_trigger())
    ++m_instance_index;
  refresh_tx_cache();
  update_modified_flag();
  check_node_validity(-1);
  open_plugin_mnemonic_tables();
  return true;
}

bool WEXA_TX_MANAGER::is_compile_or_reroute_needed(bool* compile, bool* reroute) const
{
  bool c = false, r = false;
  if (compile)
    *compile = false;
  if (reroute)
    *reroute = false;
  if (is_empty())
    return false;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    const KRN_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i);
    const KRN_DATA_TRIGGER* stored = trigger ? trigger->get_data_trigger() : nullptr;
    if (stored && !nbx_tvk_check_compatibility(stored, false))
    {
      if (compile)
        *compile = true;
      return true;
    }
    bool full = false, route = false;
    m_tx_session->check_instance_compilation_type_at(i, &full, &route);
    c = c || full;
    r = r || route;
    if (compile)
      *compile = c;
    if (reroute)
      *reroute = r;
    if (c)
      return true;
  }
  return c || r;
}

bool WEXA_TX_MANAGER::is_program_needed(const QLS_CONTROL_NODES_SCAN* scan) const
{
  if (is_empty() || !scan)
    return false;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    const KRN_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i);
    const KRN_DATA_TRIGGER* stored = trigger ? trigger->get_data_trigger() : nullptr;
    const KRN_TX_INSTANCE* instance = m_tx_session->get_instance_at(i);
    if (stored && instance &&
        stored->get_crc_value(0) != scan->get_node_crc_value(instance->get_data_instance()->info()))
      return true;
  }
  return false;
}

bool WEXA_TX_MANAGER::is_incremental_route_available(int instance) const
{
  if (is_empty())
    return false;
  const KRN_TX_INSTANCE* tx = m_tx_session->get_instance_at(resolve_index(instance));
  return tx && tx->get_data_instance()->is_incremental_route_available();
}

int WEXA_TX_MANAGER::get_acquisition_entry(const WEXA_ACQ_STATUS_CALLBACK* callback) const
{
  return callback ? callback->find_entry(m_tx_session, m_document_serial) : -1;
}

// ---------------------------------------------------------------- status reports

WEXA_TX_MANAGER::WEXA_ACQ_STATUS_APPLIED WEXA_TX_MANAGER::apply_acquisition_status(
    const WEXA_ACQ_STATUS_CALLBACK* callback, unsigned int word, int argument, KRN_DATA_LOG* log)
{
  WEXA_UPDATE_BATCH batch(this);
  const unsigned int state = word & WEXA_ACQ_STATE_MASK;
  const bool final = state == WEXA_ACQ_STATE_NOT_RUNNING || state == WEXA_ACQ_STATE_JTAG_ERROR;
  WEXA_ACQ_STATUS_APPLIED applied{get_acquisition_entry(callback), false};
  const int entry = applied.m_entry;
  if (entry < 0)
  {
    // Its status lands nowhere; the end still unlocks what it locked.
    if (final)
      announce_acquisition_end(word, false);
    return applied;
  }
  const KRN_DATA_INSTANCE* instance = m_tx_session->get_instance_at(entry)->get_data_instance();
  set_instance_acq_state(entry, static_cast<int>(word));
  const int current = m_instance_index;
  applied.m_shown =
      entry == current || (current == entry + 1 && !is_empty() && m_tx_session->is_power_up_view(current));
  const bool shown = applied.m_shown;

  switch (state)
  {
  case WEXA_ACQ_STATE_STARTED:
    if (shown)
    {
      emit_update(WEXA_UPDATE_LOCKED | WEXA_UPDATE_JTAG | WEXA_UPDATE_LOG | WEXA_UPDATE_CONFIG);
      emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_NO_REPAINT | WEXA_UPDATE_ADVANCED_TRIGGER | WEXA_UPDATE_VIEW);
    }
    else
      emit_update(WEXA_UPDATE_LOCKED | WEXA_UPDATE_JTAG);
    emit_update(word | WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
    break;
  case WEXA_ACQ_STATE_WAITING_FOR_TRIGGER:
  case WEXA_ACQ_STATE_TRIGGER_LEVEL:
    // A state-based flow reports the state it is in: the flow panes show it.
    if (argument < 0)
      emit_update(WEXA_UPDATE_VIEW);
    break;
  case WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA:
    emit_update(WEXA_UPDATE_VIEW);
    break;
  case WEXA_ACQ_STATE_DATA_READY:
    if (!log || !holds_log(instance, log))
      break;
    if (!m_tx_session->is_gui_logging_enabled())
    {
      // Without logging the newest capture replaces the unsaved one, as with
      // Run: Autorun brings each further capture in a fresh log.
      const KRN_DATA_TRIGGER* trigger = log->get_trigger();
      const int logs = trigger->get_num_logs();
      log->set_global_temp(true);
      m_tx_session->remove_temporary_logs(entry, log);
      if (trigger->get_num_logs() != logs)
        emit_update(WEXA_UPDATE_LOG);
    }
    set_view_log(entry, log);
    if (!shown)
      break;
    emit_update(WEXA_UPDATE_NEW_DATA | WEXA_UPDATE_LAYOUT |
                ((word & WEXA_ACQ_STATE_POWER_UP) ? WEXA_UPDATE_POWER_UP : 0u));
    if (log->is_global_temp() || !is_setup_mode())
      emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
    else
      emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_NO_REPAINT);
    if (!is_sequential_mode(-1))
      emit_update(WEXA_UPDATE_VIEW);
    break;
  case WEXA_ACQ_STATE_JTAG_ERROR:
  {
    // Invalid data: why the device's data was refused, in the reader's words.
    const std::string reason = argument == JTAG_SUB_CODE_INVALID_DATA
                                   ? QLS_CONTROL::get_data_error(instance, (word & WEXA_ACQ_STATE_POWER_UP) != 0)
                                   : std::string();
    if (!reason.empty())
      wexa_show(wexa_msg_e_device_data_not_read(instance->get_name(), reason.c_str()));
    else
      tell_no_data(entry, instance);
    announce_acquisition_end(word, shown);
    break;
  }
  case WEXA_ACQ_STATE_NOT_RUNNING:
  {
    tell_no_data(entry, instance);
    announce_acquisition_end(word, shown);
    break;
  }
  default:
    break;
  }
  return applied;
}

void WEXA_TX_MANAGER::tell_no_data(int entry, const KRN_DATA_INSTANCE* instance)
{
  // A run that captured nothing says why in the message window (the list
  // file of its log says it too).
  const KRN_DATA_LOG* kept = m_tx_session->get_log_at(entry, false);
  if (kept && !kept->is_data_available(false) && !kept->get_no_data_reason().empty())
    wexa_show(wexa_msg_w_acquisition_without_data(instance->get_name(), kept->get_no_data_reason().c_str()));
}

void WEXA_TX_MANAGER::announce_acquisition_end(unsigned int word, bool shown)
{
  if (shown)
    emit_update(word | WEXA_UPDATE_VALUES | WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_ADVANCED_TRIGGER | WEXA_UPDATE_LAYOUT |
                WEXA_UPDATE_INSTANCE | WEXA_UPDATE_LOG | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
  else
    emit_update(word | WEXA_UPDATE_VALUES | WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_INSTANCE);
  if (!is_any_instance_acquiring())
    emit_update(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_JTAG);
}

// ---------------------------------------------------------------- the shown data

KRN_DATA_LOG* WEXA_TX_MANAGER::shown_log(int instance) const
{
  if (instance == -1)
    return m_data_log;
  return m_tx_session ? m_tx_session->get_log_at(instance, false) : nullptr;
}

bool WEXA_TX_MANAGER::is_data_available(bool acquiring_counts, int instance, KRN_DATA_LOG** log) const
{
  KRN_DATA_LOG* shown = shown_log(instance);
  if (log)
    *log = shown;
  return shown && shown->is_data_available(acquiring_counts);
}

bool WEXA_TX_MANAGER::is_acquiring_data() const { return m_data_log && m_data_log->is_acquiring_data(); }

bool WEXA_TX_MANAGER::get_trigger_position(int* position) const
{
  const int p = m_data_log ? m_data_log->get_data_trigger_position() : -1;
  if (position)
    *position = p < 0 ? 0 : p;
  return p >= 0;
}

bool WEXA_TX_MANAGER::is_stopped_at_trigger() const
{
  if (!m_data_log)
    return false;
  const int depth = m_data_log->get_data_sample_depth();
  const int position = m_data_log->get_data_trigger_position();
  if (depth == 0 && position == 0)
    return true;
  if (depth < 1)
    return false;
  return position >= 1;
}

bool WEXA_TX_MANAGER::get_connection_status(int row) const
{
  const KRN_TX_SIGNAL_NODES* list = get_nodes(-1);
  if (!m_data_log || !m_data_log->is_data_available(false) || !list || !list->is_valid_row(row))
    return false;
  const int index = list->get_node_data_index(row);
  return index >= 0 && m_data_log->get_connection_status(index) != 0;
}

bool WEXA_TX_MANAGER::get_wave(int row, bool* buffer, int sample, bool acquiring_counts, int instance) const
{
  KRN_DATA_LOG* log = shown_log(instance);
  const KRN_TX_SIGNAL_NODES* list = get_nodes(instance);
  if (!buffer || !log || !log->is_data_available(acquiring_counts) || !list || !list->is_valid_row(row))
    return false;
  const int index = list->get_node_data_index(row);
  if (index < 0 || log->get_connection_status(index) == 0)
    return false;
  int depth = 0;
  get_data_sample_depth(&depth, instance);
  const bool inverted = list->get_inverted(row);
  fill_wave_samples(buffer, sample, depth, [&](int s) { return log->get_bit(index, s) != inverted; });
  return true;
}

bool WEXA_TX_MANAGER::get_wave_mask(bool* buffer, int sample, bool acquiring_counts, int instance) const
{
  KRN_DATA_LOG* log = shown_log(instance);
  if (!buffer || !log || !log->is_data_available(acquiring_counts))
    return false;
  int depth = 0;
  get_data_sample_depth(&depth, instance);
  fill_wave_samples(buffer, sample, depth, [&](int s) { return log->is_bit_valid(s); });
  return true;
}
