// A receiver's inbox of update notices (see wexa_update_inbox.h).
#include "core/wexa_update_inbox.h"

#include "core/wexa_tx_manager.h"
#include "core/wexa_update_hints.h"

WEXA_UPDATE_INBOX::WEXA_UPDATE_INBOX(WEXA_TX_MANAGER* manager, QObject* receiver, unsigned int receiver_bits,
                                     DELIVER deliver)
    : QObject(receiver), m_bits(receiver_bits), m_deliver(std::move(deliver))
{
  // take() runs inside the emit itself, so notices are joined before any event is posted; a queued
  // connection would post one event per notice.
  connect(
      manager, &WEXA_TX_MANAGER::updated, this, [this](QObject*, int hint) { take(static_cast<unsigned int>(hint)); },
      Qt::DirectConnection);
}

void WEXA_UPDATE_INBOX::take(unsigned int hint)
{
  if (!wexa_update_hint_concerns(hint, m_bits))
    return;
  unsigned int joined = 0;
  // Only the last waiting notice is a candidate, which keeps the order of those that cannot be
  // joined.
  if (!m_pending.empty() && wexa_join_update_hints(m_pending.back(), hint, m_bits, &joined))
    m_pending.back() = joined;
  else
    m_pending.push_back(hint);
  if (m_posted)
    return;
  m_posted = true;
  QMetaObject::invokeMethod(this, &WEXA_UPDATE_INBOX::deliver, Qt::QueuedConnection);
}

void WEXA_UPDATE_INBOX::deliver()
{
  // Cleared before the handlers run, so that a notice taken meanwhile posts a call of its own; the
  // swap below likewise keeps take() from changing the vector being walked.
  m_posted = false;
  // What the receiver announces while it runs waits for the next turn.
  std::vector<unsigned int> notices;
  notices.swap(m_pending);
  for (unsigned int hint : notices)
  {
    ++m_delivered;
    m_last_delivered = hint;
    m_deliver(hint);
  }
}
