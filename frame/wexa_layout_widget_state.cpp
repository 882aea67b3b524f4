// The pane layout as the setup file keeps it: the frame size, which panes
// are shown and the sizes of the panes and splitters.
#include "frame/wexa_layout_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "panes/wexa_instance_widget.h"
#include "panes/wexa_jtag_widget.h"

#include <QAction>
#include <QTimer>

namespace
{

// Saving and restoring look values up by these exact strings, so changing one leaves the value in
// existing setup files unread and its fallback applies instead.
const char* const FRAME_SIZE_KEY = "frame size";
const char* const JTAG_SIZE_KEY = "jtag widget size";
const char* const JTAG_VISIBLE_KEY = "jtag widget visible";
const char* const INSTANCE_VISIBLE_KEY = "instance widget visible";
const char* const CONFIG_VISIBLE_KEY = "config widget visible";
const char* const HIERARCHY_VISIBLE_KEY = "hierarchy widget visible";
const char* const LOG_VISIBLE_KEY = "data log widget visible";
const char* const KBF_MANAGER_VISIBLE_KEY = "kbf manager visible";
const char* const HIERARCHY_HEIGHT_KEY = "hierarchy widget height";
const char* const HIERARCHY_WIDTH_KEY = "hierarchy widget width";
const char* const NODE_VIEW_HEIGHT_KEY = "advanced trigger node widget height";
const char* const NODE_VIEW_WIDTH_KEY = "advanced trigger node widget width";

// Used when the setup file has no JTAG size: the width is the pane's share of the top splitter,
// the height that of the whole top row.
const QSize DEFAULT_JTAG_SIZE(398, 120);

// The pane toggles whose state the file keeps, with their keys.
struct PANE_KEY
{
  LMTQ_ACTION_ENUM m_action;
  const char* m_key;
};
// Both save_layout_state and on_resize_timer walk this table, so a row added here is stored and
// restored without further code.
const PANE_KEY TOGGLED_PANES[] = {
    {LMTQ_SIGNAL_CONFIG_PANE_ACTION, CONFIG_VISIBLE_KEY},
    {LMTQ_HIERARCHY_PANE_ACTION, HIERARCHY_VISIBLE_KEY},
    {LMTQ_DATA_LOG_PANE_ACTION, LOG_VISIBLE_KEY},
};

}  // namespace

bool WEXA_LAYOUT_WIDGET::save_layout_state()
{
  if (!m_tx_manager->get_tx_session())
    WEXA_INTERNAL_ERROR("this->m_tx_session != NULL");
  m_tx_manager->set_size_state(FRAME_SIZE_KEY, m_frame_wnd->size());
  // Whether the pane is shown within the layout, also while the frame
  // itself is not on screen.
  m_tx_manager->set_visible_state(JTAG_VISIBLE_KEY, m_jtag_widget->isVisibleTo(this));
  // Stores the current pane size under JTAG_SIZE_KEY, through the same slot that records it on a
  // resize.
  on_jtag_widget_resized();
  m_tx_manager->set_visible_state(INSTANCE_VISIBLE_KEY,
                                  m_tx_manager->get_action(LMTQ_INSTANCE_MANAGER_PANE_ACTION)->isChecked());
  for (const PANE_KEY& pane : TOGGLED_PANES)
    m_tx_manager->set_visible_state(pane.m_key, m_tx_manager->get_action(pane.m_action)->isChecked());
  return true;
}

void WEXA_LAYOUT_WIDGET::on_jtag_widget_resized()
{
  // Without a document there is nowhere to keep the sizes.
  if (!has_session() || m_restoring_layout)
    return;
  // A hidden pane has size 0 in a splitter, and value() also gives 0 for a missing entry;
  // on_resize_timer applies only sizes above 0.
  const QList<int> top = m_top_splitter->sizes();
  const QList<int> parts = sizes();
  m_tx_manager->set_size_state(JTAG_SIZE_KEY, QSize(top.value(1), parts.value(0)));
}

bool WEXA_LAYOUT_WIDGET::restore_layout_state()
{
  if (!m_tx_manager->get_tx_session())
    WEXA_INTERNAL_ERROR("this->m_tx_session != NULL");
  // The negative fallback marks a file without a frame size, which then clears the minimum instead
  // of setting one.
  const QSize frame_size = m_tx_manager->get_size_state(FRAME_SIZE_KEY, QSize(-1, -1));
  // The minimum makes a smaller frame grow to the stored size; on_resize_timer lifts it again so
  // that the user can shrink the frame.
  if (frame_size.width() >= 0 && frame_size.height() >= 0)
    m_frame_wnd->setMinimumSize(frame_size);
  else
    m_frame_wnd->setMinimumSize(0, 0);
  // Runs once control is back in the event loop, so after the toggle below and with the frame's
  // new size in effect.
  QTimer::singleShot(0, this, &WEXA_LAYOUT_WIDGET::on_resize_timer);
  // The call below is a toggle, so it is made only while the manager is hidden; a missing key
  // reads as -1 and leaves it alone.
  if (m_tx_manager->get_int_state(KBF_MANAGER_VISIBLE_KEY, -1) == 1 && m_jtag_widget->get_kbf_manager()->isHidden())
  {
    // The pane stores its size when it shows its manager; the stored size
    // is the one to apply.
    m_restoring_layout = true;
    m_jtag_widget->on_kbf_manager_toggle();
    m_restoring_layout = false;
  }
  return true;
}

void WEXA_LAYOUT_WIDGET::on_resize_timer()
{
  // The document may have gone since the timer was started.
  if (!has_session())
    return;
  m_frame_wnd->setMinimumSize(0, 0);
  QAction* instance_action = m_tx_manager->get_action(LMTQ_INSTANCE_MANAGER_PANE_ACTION);
  QAction* jtag_action = m_jtag_widget->get_visibility_action();
  const bool instance_shown = m_tx_manager->get_visible_state(INSTANCE_VISIBLE_KEY, true);
  const bool jtag_shown = m_tx_manager->get_visible_state(JTAG_VISIBLE_KEY, true);
  // Only a stored "hidden" acts here; a pane stored as visible keeps the state its action has.
  if (!instance_shown)
    instance_action->setChecked(false);
  if (!jtag_shown)
    jtag_action->setChecked(false);

  if (!instance_shown && !jtag_shown)
  {
    m_instance_widget->hide();
    m_jtag_widget->hide();
    m_top_splitter->hide();
  }
  else
  {
    const QSize jtag_size = m_tx_manager->get_size_state(JTAG_SIZE_KEY, DEFAULT_JTAG_SIZE);
    QList<int> parts = sizes();
    if (jtag_size.height() > 0 && parts.size() >= 2)
    {
      // The lower part is computed first because it needs the old parts[0]. The sum stays the
      // same: 200 and 600 with a stored height of 120 become 120 and 680.
      parts[1] = parts[0] + parts[1] - jtag_size.height();
      parts[0] = jtag_size.height();
      setSizes(parts);
    }
    QList<int> top = m_top_splitter->sizes();
    // A stored width of 0 also takes the else branch, which hides the pane even if it was stored
    // as visible.
    if (jtag_shown && jtag_size.width() > 0 && top.size() >= 2)
    {
      // Same order as above: 900 and 300 with a stored width of 398 become 802 and 398.
      top[0] = top[0] + top[1] - jtag_size.width();
      top[1] = jtag_size.width();
      m_top_splitter->setSizes(top);
    }
    else
    {
      // Through its action, so that the action shows the pane as hidden.
      jtag_action->setChecked(false);
      m_jtag_widget->hide();
    }
    if (!instance_shown)
      m_instance_widget->hide();
  }

  for (const PANE_KEY& pane : TOGGLED_PANES)
    m_tx_manager->get_action(pane.m_action)->setChecked(m_tx_manager->get_visible_state(pane.m_key, true));
}

void WEXA_LAYOUT_WIDGET::on_instance_splitter_moved(int pos, int)
{
  QSplitter* splitter = qobject_cast<QSplitter*>(sender());
  if (!has_session() || !splitter)
    return;
  // Keeps the height below the handle rather than pos itself: a splitter 600 high with its handle
  // at 400 stores 599 - 400 - 5 = 194.
  m_tx_manager->set_int_state(HIERARCHY_HEIGHT_KEY, (splitter->height() - 1) - pos - 5);
}

void WEXA_LAYOUT_WIDGET::on_hierarchy_log_splitter_moved(int pos, int)
{
  if (has_session())
    m_tx_manager->set_int_state(HIERARCHY_WIDTH_KEY, pos);
}

void WEXA_LAYOUT_WIDGET::on_advanced_trigger_vertical_splitter_moved(int pos, int)
{
  if (has_session())
    m_tx_manager->set_int_state(NODE_VIEW_HEIGHT_KEY, pos);
}

void WEXA_LAYOUT_WIDGET::on_advanced_trigger_horizontal_splitter_moved(int pos, int)
{
  // Stored one less than the handle position, so 300 is kept as 299, unlike the vertical
  // splitter's plain pos.
  if (has_session())
    m_tx_manager->set_int_state(NODE_VIEW_WIDTH_KEY, pos - 1);
}
