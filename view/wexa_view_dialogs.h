// The dialogs the waveform commands of the view run: Insert Time Bar (by
// sample number or by time), the time-units settings and Find Bus Value.
// The editor's dialogs are the default from the time the library is
// loaded; tests install scripted ones. Without any, every dialog counts as
// cancelled.
#pragma once

class QString;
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
