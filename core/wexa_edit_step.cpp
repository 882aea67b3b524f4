// One user edit: the undo step and the gathered notice (see wexa_edit_step.h).
#include "core/wexa_edit_step.h"

#include "core/wexa_update_hints.h"

#include <kernov/krn_tx.h>

// ---------------------------------------------------------------- gathering

void WEXA_TX_MANAGER::post_update(QObject* sender, unsigned int hint)
{
  // Outside a batch the notice goes out at once with its sender. A gathered notice loses the
  // sender and is later emitted with a null one.
  if (m_update_batch_depth == 0)
  {
    Q_EMIT updated(sender, static_cast<int>(hint));
    return;
  }
  unsigned int joined = 0;
  // A notice is joined only with the last one gathered, so the order of notices that cannot be
  // joined is kept.
  if (!m_batched_updates.empty() &&
      wexa_join_update_hints(m_batched_updates.back(), hint, WEXA_UPDATE_RECEIVER_BITS, &joined))
    m_batched_updates.back() = joined;
  else
    m_batched_updates.push_back(hint);
}

WEXA_UPDATE_BATCH::WEXA_UPDATE_BATCH(WEXA_TX_MANAGER* manager) : m_manager(manager)
{
  ++m_manager->m_update_batch_depth;
}

WEXA_UPDATE_BATCH::~WEXA_UPDATE_BATCH()
{
  // Only the outermost batch sends: with two open, the inner one takes the depth from 2 to 1 and
  // leaves its notices for the outer one.
  if (--m_manager->m_update_batch_depth > 0)
    return;
  // A receiver connected directly may start a batch of its own meanwhile.
  std::vector<unsigned int> notices;
  notices.swap(m_manager->m_batched_updates);
  for (unsigned int hint : notices)
    Q_EMIT m_manager->updated(nullptr, static_cast<int>(hint));
}

void WEXA_UPDATE_BATCH::notify(unsigned int hint) { m_manager->post_update(nullptr, hint); }

// ---------------------------------------------------------------- the undo step

WEXA_EDIT_STEP::WEXA_EDIT_STEP(WEXA_TX_MANAGER* manager, WEXA_CHECK_COMPILATION_STATUS status, int instance)
    : WEXA_UPDATE_BATCH(manager), m_instance(nullptr), m_instance_index(manager->resolve_index(instance)),
      m_status(status)
{
  // Without an instance the throw closes the batch again (its destructor runs).
  m_instance = manager->instance_or_current(instance);
  m_instance->begin_action();
}

WEXA_EDIT_STEP::~WEXA_EDIT_STEP()
{
  KRN_TX_SESSION* session = m_manager->get_tx_session();
  // The session is asked about the pointer before it is used, since the edit itself may have
  // deleted the instance.
  const bool held = session && session->get_index_of(m_instance) >= 0;
  if (held)
    m_instance->end_action();
  // YES announces even when the instance is gone, while POWER_UP needs it still held. This
  // destructor runs before the base one, so the depth is still at least 1 and the notice is
  // gathered with the others.
  if (m_status == WEXA_CHECK_COMPILATION_STATUS_YES ||
      (m_status == WEXA_CHECK_COMPILATION_STATUS_POWER_UP && held && !m_manager->is_empty() &&
       session->is_power_up_view(m_instance_index)))
    notify(WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE);
  if (m_manager->m_frame)
    m_manager->refresh_undo_actions();
}
