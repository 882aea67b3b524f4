// The dialogs the commands of the view run: Insert Time Bar (by sample
// number or by time), the time-units settings and Find Bus Value for the
// waveform column; Insert Value, the node search of Find and Find Next,
// Mnemonic Table Setup and the state-machine dialogs for the node table.
// The editor's dialogs are the default from the time the library is
// loaded; tests install scripted ones. Without any, every dialog counts as
// cancelled, and so does one that the installed dialogs do not offer.
#pragma once

#include <QString>

class QWidget;
class WEXA_VIEW;

class WEXA_VIEW_DIALOGS
{
public:
  virtual ~WEXA_VIEW_DIALOGS() = default;

  // WEXA_INSERT_TIME_BAR_DLG: a sample offset from the trigger, from
  // min_offset to max_offset, and the "Make master time bar" check box
  // (given its first state). True when accepted.
  virtual bool insert_time_bar(QWidget* parent, int min_offset, int max_offset, bool* make_master, int* offset) = 0;
  // WEXA_TIME_UNITS_DLG, insert form: a time in a unit of choice, from the
  // time of min_offset samples to that of max_offset at the view's period
  // (a frequency with "MHz"), given back as a sample offset from the
  // trigger, rounded up. True when accepted.
  virtual bool insert_time_bar_at_time(QWidget* parent, int min_offset, int max_offset, const QString& unit,
                                       double period, bool* make_master, int* offset) = 0;
  // WEXA_TIME_UNITS_DLG, settings form: the sampling period (or frequency
  // for "MHz") and its unit. True when accepted.
  virtual bool edit_time_units(QWidget* parent, double* period, QString* unit) = 0;
  // WEXA_TRIGGER_VALUE_DLG, find form, for a bus of `width` bits showing
  // *value in *radix: its Find Next and Find Previous buttons call
  // owner->find_bus_value with the typed value as binary text; when it
  // closes, *radix and *value hold what was searched for last.
  virtual void find_bus_value(WEXA_VIEW* owner, int width, int* radix, QString* value) = 0;

  // WEXA_TRIGGER_VALUE_DLG, value form ("Insert Value"), over a binary
  // value (one character per bit, most significant first; 'X' and edge
  // letters allowed) of the width, shown in the radix (a
  // KRN_DATA_GROUP_DISPLAY_TYPE). True when accepted, with *binary_value
  // the value as binary text of the width and *mnemonic the symbol typed
  // (empty when none).
  virtual bool get_trigger_value(WEXA_VIEW* view, int width, int radix, QString* binary_value, QString* mnemonic)
  {
    return false;
  }
  // WEXA_FIND_DLG in node mode over the view's rows: shown (next false) or
  // only its next search (next true). It writes the options, and each match
  // of Find Next, back into the view's find state and selects the matched
  // node with the view's show_node.
  virtual void find_node(WEXA_VIEW* view, bool next) {}
  // WEXA_MNEMONIC_DLG over the document's user tables; it makes its own
  // document changes.
  virtual void edit_mnemonic_tables(WEXA_VIEW* view) {}
  // WEXA_STATE_MACHINE_DLG: Add State Machine Nodes (recreate false) or
  // Recreate State Machine Mnemonics (recreate true); it makes its own
  // document changes.
  virtual void add_state_machine(WEXA_VIEW* view, bool recreate) {}

protected:
  WEXA_VIEW_DIALOGS() = default;
  WEXA_VIEW_DIALOGS(const WEXA_VIEW_DIALOGS&) = default;
  WEXA_VIEW_DIALOGS& operator=(const WEXA_VIEW_DIALOGS&) = default;
};

// Installs dialogs (not owned; they must outlive their installation) and
// returns the previous ones; null goes back to the default. Removed with
// the process state.
WEXA_VIEW_DIALOGS* wexa_set_view_dialogs(WEXA_VIEW_DIALOGS* dialogs);
// The editor's own dialogs, set once when the library is loaded.
void wexa_set_default_view_dialogs(WEXA_VIEW_DIALOGS* dialogs);
WEXA_VIEW_DIALOGS* wexa_get_view_dialogs();
