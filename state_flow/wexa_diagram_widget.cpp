/*
 * Builds the state diagram pane and refills it from the transaction manager on view updates. A
 * count chosen in the combo box goes to the manager, and what the pane shows is read back from
 * there. A refill runs in fixed steps: match the items to the number of states, reset them, read
 * the goto targets out of each state's text, mark what is reachable, then mark the current state.
 */
#include "state_flow/wexa_diagram_widget.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "state_flow/wexa_flow_permissions.h"
#include "state_flow/wexa_state_list_widget.h"
#include "widgets/wexa_enum.h"
#include "widgets/wexa_palettes.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

WEXA_DIAGRAM_WIDGET::WEXA_DIAGRAM_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_instance(instance), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("State Diagram:")));
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(7, 7, 7, 7);
  grid->setSpacing(6);
  grid->addWidget(new QLabel(tr("Number of states:")), 0, 0);
  m_state_count_combo = new WEXA_INT_COMBO_BOX(1, 20);
  grid->addWidget(m_state_count_combo, 0, 1);
  grid->addWidget(new QLabel(tr("Current state:")), 1, 0);
  m_current_state_edit = new QLineEdit;
  m_current_state_edit->setReadOnly(true);
  m_current_state_edit->setPalette(wexa_read_only_palette());
  grid->addWidget(m_current_state_edit, 1, 1);
  grid->setColumnStretch(2, 1);
  column->addLayout(grid);
  auto* separator = new QFrame;
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  column->addWidget(separator);
  m_state_list = new WEXA_STATE_LIST_WIDGET;
  m_state_list->setFrameShape(QFrame::NoFrame);
  m_state_list->setFocusPolicy(Qt::NoFocus);
  column->addWidget(m_state_list, 1);
  shape.finish(body);

  // The first fill comes before the connections, so setting the combo box here cannot reach
  // set_state_count.
  on_update(nullptr, static_cast<int>(WEXA_UPDATE_RESET | WEXA_UPDATE_VIEW));
  connect(m_state_count_combo, &WEXA_INT_COMBO_BOX::current_count_changed, m_tx_manager,
          &WEXA_TX_MANAGER::set_state_count);
  wexa_connect_updates(m_tx_manager, this, &WEXA_DIAGRAM_WIDGET::on_update, WEXA_UPDATE_VIEW);
}

WEXA_DIAGRAM_WIDGET::~WEXA_DIAGRAM_WIDGET() = default;

void WEXA_DIAGRAM_WIDGET::on_update(QObject*, int hint)
{
  if (!(hint & WEXA_UPDATE_VIEW))
    return;
  // The view does not repaint while items and the pointers between them are replaced; it is
  // switched on again after the block and then repainted once.
  m_state_list->setUpdatesEnabled(false);
  {
    const WEXA_UPDATING_SCOPE updating;
    const int state_count = m_tx_manager->get_state_count(m_instance);
    m_state_count_combo->set_current_count(state_count);
    // Row 0 stands for no state, so state s sits in row s + 1 and three states need four items.
    if ((hint & WEXA_UPDATE_RESET) || m_state_list->count() != state_count + 1)
    {
      m_state_list->clear_states();
      for (int i = 0; i <= state_count; ++i)
        m_state_list->append_state();
    }
    WEXA_ASSERT(this->m_state_list->count() - 1 == state_count);
    // Transitions point at other states of the list, and the old reachable marks would outlive a
    // removed goto, so both are dropped before anything is filled in.
    for (int row = 1; row < m_state_list->count(); ++row)
    {
      WEXA_STATE* state = m_state_list->get_state(row);
      state->m_reachable = false;
      state->m_current = false;
      state->m_transitions.clear();
    }
    const QStringList names = m_tx_manager->get_state_names(m_instance);
    for (int s = 0; s < state_count; ++s)
    {
      m_state_list->item(s + 1)->setText(names.value(s));
      // Every "goto" and the name after it.
      QString body;
      m_tx_manager->get_state_text(s, &body, m_instance);
      // With ";" turned into a blank, "goto ST2;" yields "goto" and "ST2".
      const QStringList tokens =
          body.replace(QLatin1Char(';'), QLatin1Char(' ')).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // The bound leaves out a "goto" with no name after it, as in a text still being typed.
      for (int t = 0; t + 1 < tokens.size(); ++t)
      {
        if (tokens[t] != QLatin1String("goto"))
          continue;
        // An unknown name gives -1 and draws no transition. The third name has index 2 and so
        // leads to row 3.
        const int target = names.indexOf(tokens[t + 1]);
        if (target >= 0)
          m_state_list->get_state(s + 1)->m_transitions.append(m_state_list->get_state(target + 1));
        ++t;
      }
    }
    WEXA_ASSERT(this->m_state_list->count() > 1);
    // Must follow the loop above: the marking starts at the first state and needs the transitions
    // of all states in place.
    m_state_list->get_state(1)->mark_reachable();

    const int current = m_tx_manager->get_state_current_value(m_instance);
    // The manager counts from 0 and the pane from 1, so 0 reads "State 1: ..."; a value outside
    // the states empties the field.
    if (current >= 0 && current < state_count)
      m_current_state_edit->setText(tr("State %1: %2").arg(current + 1).arg(names.value(current)));
    else
      m_current_state_edit->clear();
    for (int row = 1; row < m_state_list->count(); ++row)
      m_state_list->get_state(row)->m_current = row - 1 == current;

    m_state_count_combo->setEnabled(wexa_flow_controls_enabled(m_tx_manager, m_instance));
  }
  m_state_list->setUpdatesEnabled(true);
  m_state_list->viewport()->update();
}
