// How a window part receives the manager's notices: through an inbox of its
// own that keeps what is pending for it joined.
//
//     wexa_connect_updates(m_tx_manager, this, &WEXA_LOG_WIDGET::on_update, WEXA_UPDATE_LOG);
//
// The inbox takes each `updated` as it is emitted. A notice that does not
// name the receiver (its bits), or names it but asks nothing of it, is left
// out. The others wait, still queued: the receiver runs after the operation
// that announced them, in a later turn of the event loop, as with a queued
// connection. A notice joins the one before it while that one waits, where
// the receiver does the same with the joined notice as with the two in turn
// (wexa_update_hints.h): a script of ten thousand edits that never yields
// makes one rebuild, not ten thousand, and the waiting notices take the room
// of one.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class WEXA_TX_MANAGER;

class WEXA_UPDATE_INBOX : public QObject
{
  Q_OBJECT

public:
  using DELIVER = std::function<void(unsigned int hint)>;

  // A child of the receiver: it goes with it, and nothing is delivered after.
  WEXA_UPDATE_INBOX(WEXA_TX_MANAGER* manager, QObject* receiver, unsigned int receiver_bits, DELIVER deliver);

  // What the inbox did so far, for tests: the notices it handed over, the
  // last of them, and how many wait.
  int get_delivered_count() const { return m_delivered; }
  unsigned int get_last_delivered() const { return m_last_delivered; }
  int get_pending_count() const { return static_cast<int>(m_pending.size()); }

private:
  void take(unsigned int hint);
  void deliver();

  unsigned int m_bits;
  DELIVER m_deliver;
  std::vector<unsigned int> m_pending;
  bool m_posted = false;
  int m_delivered = 0;
  unsigned int m_last_delivered = 0;
};

// Connects the receiver's on_update slot through an inbox (the slot gets a
// null sender, as receivers of `updated` never read it).
template <class RECEIVER>
WEXA_UPDATE_INBOX* wexa_connect_updates(WEXA_TX_MANAGER* manager, RECEIVER* receiver,
                                        void (RECEIVER::*slot)(QObject*, int), unsigned int receiver_bits)
{
  return new WEXA_UPDATE_INBOX(manager, receiver, receiver_bits,
                               [receiver, slot](unsigned int hint)
                               { (receiver->*slot)(nullptr, static_cast<int>(hint)); });
}
