// The editor's dialogs for the commands of the view (WEXA_VIEW_DIALOGS),
// the default from the time the library is loaded.
#pragma once

#include "view/wexa_view_dialogs.h"

class WEXA_WAVEFORM_DIALOGS : public WEXA_VIEW_DIALOGS
{
public:
  bool insert_time_bar(QWidget* parent, int min_offset, int max_offset, bool* make_master, int* offset) override;
  bool insert_time_bar_at_time(QWidget* parent, int min_offset, int max_offset, const QString& unit, double period,
                               bool* make_master, int* offset) override;
  bool edit_time_units(QWidget* parent, double* period, QString* unit) override;
  void find_bus_value(WEXA_VIEW* owner, int width, int* radix, QString* value) override;
  bool get_trigger_value(WEXA_VIEW* view, int width, int radix, QString* binary_value, QString* mnemonic) override;
  void find_node(WEXA_VIEW* view, bool next) override;
  void edit_mnemonic_tables(WEXA_VIEW* view) override;
  void add_state_machine(WEXA_VIEW* view, bool recreate) override;
};
