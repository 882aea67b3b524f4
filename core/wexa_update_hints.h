// Joining update notices: when two notices of WEXA_TX_MANAGER::updated can be
// told as one without changing what any receiver does with them.
//
// A notice names receivers by its low bits (WEXA_UPDATE_VIEW ...
// WEXA_UPDATE_ADVANCED_TRIGGER) and says how they refresh by the others. A
// receiver reads some of those others; core keeps the table of who reads
// what (wexa_update_hints.cpp), and each reader takes a bit one of three
// ways:
//   - exactly: the bit must be what the notices that named the receiver
//     said (WEXA_UPDATE_RESET for the view, WEXA_UPDATE_NEW_DATA for the
//     layout, the lock bits for the JTAG pane, ...);
//   - as a request that may be granted once too often (WEXA_UPDATE_VALUES
//     for the view, a refresh that reads the document again);
//   - as a restriction that may be lifted (WEXA_UPDATE_NO_REPAINT: a repaint
//     too many shows nothing wrong).
// Two notices join when every reader of every bit gets what it needs; the
// joined notice names every receiver either named, with the bits its readers
// agreed on, except a receiver that a notice names but asks nothing of (the
// JTAG pane in the modified mark's WEXA_UPDATE_MODIFIED | WEXA_UPDATE_JTAG):
// it is left out, so that the other notice's bits do not make it act. A bit
// nobody reads is kept when either notice had it.
//
// A receiver that starts reading a bit, or reads one another way, says so in
// the table, next to which its handler's comment points.
#pragma once

// The receiver bits (WEXA_UPDATE_VIEW ... WEXA_UPDATE_ADVANCED_TRIGGER).
constexpr unsigned int WEXA_UPDATE_RECEIVER_BITS = 0x0000017Fu;

// Whether the notice names one of the receivers and asks something of it.
bool wexa_update_hint_concerns(unsigned int hint, unsigned int receivers);

// Whether `pending` followed by `next` can be one notice for the receivers
// of `receivers` (their bits; others are not asked): true with the joined
// notice in *joined, false with *joined untouched.
bool wexa_join_update_hints(unsigned int pending, unsigned int next, unsigned int receivers, unsigned int* joined);
