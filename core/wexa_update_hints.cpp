// Which receiver reads which bit of an update notice, and how two notices
// join (see wexa_update_hints.h).
#include "core/wexa_update_hints.h"

#include "core/wexa_tx_manager.h"

namespace
{

struct READERS
{
  unsigned int m_bit;
  unsigned int m_exact;        // receivers that need the bit as their notices said
  unsigned int m_request;      // receivers for which one bit too many only repeats a refresh
  unsigned int m_restriction;  // receivers for which a bit too few only repeats a repaint
  unsigned int m_only_with;    // the bit is read only in notices that carry this one too (0: always)
};

// Kept in line with the receivers' on_update: the view (view/), the layout
// (frame/wexa_layout_widget.cpp), the signal-configuration, instance and JTAG
// panes (panes/). The hierarchy and log panes and the canvas read no bit
// but their own; the state-flow panes (state_flow/) take the view's bit and
// read WEXA_UPDATE_RESET as the view does.
constexpr READERS READ_TABLE[] = {
    // The JTAG pane refreshes its values only where no lock bit stops it.
    {WEXA_UPDATE_VALUES, WEXA_UPDATE_LAYOUT, WEXA_UPDATE_VIEW | WEXA_UPDATE_CONFIG | WEXA_UPDATE_JTAG, 0, 0},
    {WEXA_UPDATE_RESET, WEXA_UPDATE_VIEW | WEXA_UPDATE_LAYOUT, WEXA_UPDATE_JTAG, 0, 0},
    {WEXA_UPDATE_POSITION, 0, WEXA_UPDATE_VIEW, 0, 0},
    {WEXA_UPDATE_NO_REPAINT, 0, 0, WEXA_UPDATE_VIEW, 0},
    {WEXA_UPDATE_STATUS_ONLY, WEXA_UPDATE_INSTANCE, 0, 0, 0},
    {WEXA_UPDATE_NEW_DATA, WEXA_UPDATE_LAYOUT, 0, 0, 0},
    {WEXA_UPDATE_POWER_UP, WEXA_UPDATE_LAYOUT, 0, 0, WEXA_UPDATE_NEW_DATA},
    {WEXA_UPDATE_LOCKED, WEXA_UPDATE_JTAG, WEXA_UPDATE_CONFIG, 0, 0},
    {WEXA_UPDATE_UNLOCKED, WEXA_UPDATE_JTAG | WEXA_UPDATE_LAYOUT, 0, 0, 0},
};

// Receivers that act only on some of their notices: named by a notice without
// any of these bits, they do nothing with it. The others act on every
// notice that names them.
struct ACTS
{
  unsigned int m_receiver;
  unsigned int m_bits;
};

constexpr ACTS ACT_TABLE[] = {
    {WEXA_UPDATE_CONFIG, WEXA_UPDATE_VALUES | WEXA_UPDATE_LOCKED},
    {WEXA_UPDATE_JTAG, WEXA_UPDATE_LOCKED | WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_VALUES | WEXA_UPDATE_RESET},
    {WEXA_UPDATE_LAYOUT, WEXA_UPDATE_NEW_DATA | WEXA_UPDATE_VALUES | WEXA_UPDATE_RESET | WEXA_UPDATE_UNLOCKED},
};

// The notice without the receivers (of `receivers`) that it names but asks
// nothing of: joined with another, it would make them act.
unsigned int without_idle_receivers(unsigned int hint, unsigned int receivers)
{
  for (const ACTS& row : ACT_TABLE)
  {
    if ((receivers & row.m_receiver) && (hint & row.m_receiver) && !(hint & row.m_bits))
      hint &= ~row.m_receiver;
  }
  return hint;
}

// What the readers of one bit need of the joined notice.
struct NEED
{
  int m_exact = -1;           // -1: no exact reader; else the value they agree on
  bool m_conflict = false;    // exact readers disagree
  bool m_one = false;         // a reader needs the bit set
  bool m_zero = false;        // a reader needs it clear
  bool m_restricted = false;  // a reader takes it as a restriction
  bool m_read = false;        // anybody reads it
};

void add_reader(NEED* need, const READERS& row, unsigned int reader, unsigned int pending, unsigned int next)
{
  const auto reads = [&row, reader](unsigned int hint)
  { return (hint & reader) != 0 && (row.m_only_with == 0 || (hint & row.m_only_with) != 0); };
  const bool in_pending = reads(pending);
  const bool in_next = reads(next);
  if (!in_pending && !in_next)
    return;
  const bool pending_value = (pending & row.m_bit) != 0;
  const bool next_value = (next & row.m_bit) != 0;
  need->m_read = true;
  if (row.m_exact & reader)
  {
    if (in_pending && in_next && pending_value != next_value)
    {
      need->m_conflict = true;
      return;
    }
    const int value = (in_pending ? pending_value : next_value) ? 1 : 0;
    if (need->m_exact != -1 && need->m_exact != value)
      need->m_conflict = true;
    need->m_exact = value;
  }
  else if (row.m_request & reader)
  {
    if ((in_pending && pending_value) || (in_next && next_value))
      need->m_one = true;
  }
  else
  {
    // A restriction holds only where each notice that named the reader asked for it.
    need->m_restricted = true;
    const bool wanted = (!in_pending || pending_value) && (!in_next || next_value);
    if (!wanted)
      need->m_zero = true;
  }
}

}  // namespace

bool wexa_update_hint_concerns(unsigned int hint, unsigned int receivers)
{
  return (without_idle_receivers(hint, receivers) & receivers & WEXA_UPDATE_RECEIVER_BITS) != 0;
}

bool wexa_join_update_hints(unsigned int pending, unsigned int next, unsigned int receivers, unsigned int* joined)
{
  // Receivers named but idle take no part in the join; they stay named where
  // the joined notice leaves them idle still.
  const unsigned int idle = ((pending | next) & WEXA_UPDATE_RECEIVER_BITS) &
                            ~(without_idle_receivers(pending, receivers) | without_idle_receivers(next, receivers));
  pending = without_idle_receivers(pending, receivers);
  next = without_idle_receivers(next, receivers);
  unsigned int result = pending | next;
  for (const READERS& row : READ_TABLE)
  {
    NEED need;
    const unsigned int readers = (row.m_exact | row.m_request | row.m_restriction) & receivers;
    for (unsigned int reader = 1; reader != 0 && reader <= readers; reader <<= 1)
    {
      if (readers & reader)
        add_reader(&need, row, reader, pending, next);
    }
    if (!need.m_read)
      continue;  // nobody asked: kept as either notice had it
    if (need.m_conflict)
      return false;
    bool value = false;
    if (need.m_exact != -1)
      value = need.m_exact == 1;
    else if (need.m_one)
      value = true;
    else
      value = need.m_restricted && !need.m_zero;
    if ((value && need.m_zero) || (!value && need.m_one))
      return false;
    result = value ? result | row.m_bit : result & ~row.m_bit;
  }
  for (const ACTS& row : ACT_TABLE)
  {
    if ((idle & row.m_receiver) && !(result & row.m_bits))
      result |= row.m_receiver;
  }
  *joined = result;
  return true;
}
