// The instance manager pane's handling of acquisition status events: the
// document takes the report (the state it stores, a capture that becomes the
// viewed log, the notices; WEXA_TX_MANAGER::apply_acquisition_status), the
// pane shows the status in the instance's cell and ends each acquisition's
// callback.
#include "panes/wexa_instance_widget.h"

#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"
#include "panes/wexa_control_cmd_ela_int.h"
#include "panes/wexa_status_texts.h"
#include "panes/wexa_update_state_event.h"
#include "widgets/wexa_palettes.h"

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>

namespace
{

constexpr int PROGRESS_BRUSH = 4;
constexpr int ERROR_BRUSH = 5;
constexpr int WAITING_BRUSH = 8;

QBrush brush(int id) { return LMTQ_BRUSH(id).get_brush(); }

}  // namespace

bool WEXA_INSTANCE_WIDGET::event(QEvent* e)
{
  if (e->type() != WEXA_UPDATE_STATE_EVENT::TYPE)
    return QFrame::event(e);
  handle_status(*static_cast<WEXA_UPDATE_STATE_EVENT*>(e));
  return true;
}

void WEXA_INSTANCE_WIDGET::handle_status(const WEXA_UPDATE_STATE_EVENT& e)
{
  WEXA_CONTROL_CMD_ELA_INT* sender = e.m_sender;
  // Only callbacks of this pane that have not ended report: an event after
  // a callback's last one finds it gone, and is dropped.
  if (m_live_callbacks.count(sender) == 0)
    return;
  const unsigned word = e.m_state;
  // The data library's skip flag: the data-ready report of such a log is
  // passed over, nothing is stored, shown or sent.
  if ((word & WEXA_ACQ_STATE_DATA_READY) != 0 && e.m_log != nullptr && e.m_log->is_skip())
    return;
  const unsigned state = word & WEXA_ACQ_STATE_MASK;
  const bool power_up = (word & WEXA_ACQ_STATE_POWER_UP) != 0;
  const int argument = static_cast<int>(e.m_argument);
  const WEXA_TX_MANAGER::WEXA_ACQ_STATUS_APPLIED applied =
      m_tx_manager->apply_acquisition_status(sender, word, argument, e.m_log);
  const int entry = applied.m_entry;
  // Where the reported instance is now; -1 when it is gone (removed, or its
  // document closed): its status lands nowhere.
  if (entry < 0)
  {
    if (WEXA_CONTROL_CMD_ELA_INT::is_final(word))
      end_acquisition(sender);
    on_selection_changed();
    return;
  }
  // The row may be missing while a rebuild of the list is still queued.
  QStandardItem* cell = status_item_of(entry);
  auto show = [&](const QString& text, const QBrush& b) { show_status(sender, cell, text, b); };

  switch (state)
  {
  case WEXA_ACQ_STATE_WAITING_FOR_TRIGGER:
  case WEXA_ACQ_STATE_TRIGGER_LEVEL:
    show_trigger_progress(sender, cell, entry, argument, power_up, applied.m_shown);
    break;
  case WEXA_ACQ_STATE_ACQUIRING_PRE_TRIGGER_DATA:
    show(wexa_status_text(power_up ? WEXA_STATUS_POWERUP_ACQUIRING_PRE_TRIGGER_DATA
                                   : WEXA_STATUS_ACQUIRING_PRE_TRIGGER_DATA),
         power_up ? wexa_highlight_brush() : brush(PROGRESS_BRUSH));
    break;
  case WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA:
    show(wexa_status_text(power_up ? WEXA_STATUS_POWERUP_ACQUIRING_POST_TRIGGER_DATA
                                   : WEXA_STATUS_ACQUIRING_POST_TRIGGER_DATA),
         power_up ? wexa_highlight_brush() : brush(PROGRESS_BRUSH));
    break;
  case WEXA_ACQ_STATE_OFFLOADING_DATA:
    show(wexa_status_text(power_up ? WEXA_STATUS_POWERUP_OFFLOADING_DATA : WEXA_STATUS_OFFLOADING_DATA),
         power_up ? wexa_highlight_brush() : brush(PROGRESS_BRUSH));
    break;
  case WEXA_ACQ_STATE_WAITING_FOR_CLOCK:
    show(wexa_status_text(power_up ? WEXA_STATUS_POWERUP_WAITING_FOR_CLOCK : WEXA_STATUS_WAITING_FOR_CLOCK),
         brush(WAITING_BRUSH));
    break;
  case WEXA_ACQ_STATE_JTAG_BUSY:
    show(wexa_status_text(WEXA_STATUS_JTAG_BUSY), brush(WAITING_BRUSH));
    break;
  case WEXA_ACQ_STATE_NOT_RUNNING:
    set_status_cell(cell, wexa_status_text(WEXA_STATUS_NOT_RUNNING), get_background_brush());
    end_acquisition(sender);
    break;
  case WEXA_ACQ_STATE_JTAG_ERROR:
  {
    const unsigned sub_code = e.m_argument;
    const bool known = sub_code >= 1 && sub_code <= 8;
    set_status_cell(cell, wexa_jtag_error_status_text(sub_code), known ? brush(ERROR_BRUSH) : get_background_brush());
    end_acquisition(sender);
    break;
  }
  default:
    // Started and data ready change no cell.
    break;
  }
  on_selection_changed();
}

void WEXA_INSTANCE_WIDGET::show_trigger_progress(WEXA_CONTROL_CMD_ELA_INT* sender, QStandardItem* cell, int entry,
                                                 int argument, bool power_up, bool shown)
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  QString text;
  QBrush background = brush(PROGRESS_BRUSH);
  if (argument < 0)
  {
    // State-based flow: minus the 1-based number of the current state.
    const long long number = -static_cast<long long>(argument);
    const WEXA_STATE_MACHINE_OBJECT* flow = m_tx_manager->get_state_machine_object(entry);
    if (number <= flow->get_state_count())
      text = QStringLiteral("Currently in state %1: %2")
                 .arg(number)
                 .arg(flow->get_state_name(static_cast<int>(number - 1)));
    else
      text = QStringLiteral("Currently in state %1").arg(number);
    show_status(sender, cell, text, background);
    return;
  }
  // Trigger in is the event's own trigger's: the shown view, else the
  // instance's own (its power-up view for a power-up status).
  int trigger_entry = -1;
  if (!shown)
    trigger_entry = power_up && session->is_power_up_view(entry + 1) ? entry + 1 : entry;
  const bool trigger_in = !m_tx_manager->is_empty() && m_tx_manager->is_trigger_in_enabled(trigger_entry);
  int n = trigger_in ? argument : argument - 1;
  if (n < 0)
    n = 0;
  if (n == 0)
  {
    text = wexa_status_text(power_up ? WEXA_STATUS_POWERUP_WAITING_FOR_TRIGGER : WEXA_STATUS_WAITING_FOR_TRIGGER);
    if (power_up)
      background = wexa_highlight_brush();
  }
  else if (n == 1 && trigger_in)
    text = wexa_status_text(WEXA_STATUS_TRIGGER_IN_MET);
  else
    text = QStringLiteral("Trigger level %1 met").arg(trigger_in ? n - 1 : n);
  show_status(sender, cell, text, background);
}

void WEXA_INSTANCE_WIDGET::show_status(WEXA_CONTROL_CMD_ELA_INT* sender, QStandardItem* cell, const QString& text,
                                       const QBrush& background)
{
  set_status_cell(cell, text, background);
  m_shown_status.insert(sender, {text, background});
}

void WEXA_INSTANCE_WIDGET::end_acquisition(WEXA_CONTROL_CMD_ELA_INT* callback)
{
  // The library never calls it again.
  m_live_callbacks.erase(callback);
  m_shown_status.remove(callback);
  delete callback;
}
