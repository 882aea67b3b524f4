/*
 * Builds a dialog on the stack for a view command, seeds it from the caller's values and hands the
 * outcome back through the caller's pointers. Where a dialog can be cancelled with a false result,
 * the pointers are written only after acceptance, so a cancel leaves the caller's values
 * untouched. The bus value search differs: it works on the view while its dialog is open and
 * writes back however that dialog closes. A static object registers one instance as the default on
 * load and withdraws it on unload.
 */
#include "view/wexa_waveform_dialogs.h"

#include "dialogs/wexa_find_dlg.h"
#include "dialogs/wexa_insert_time_bar_dlg.h"
#include "dialogs/wexa_mnemonic_dlg.h"
#include "dialogs/wexa_state_machine_dlg.h"
#include "dialogs/wexa_time_units_dlg.h"
#include "dialogs/wexa_trigger_value_dlg.h"
#include "view/wexa_view.h"

#include <QLineEdit>
#include <QString>

namespace
{

// Made the default when the library is loaded.
struct DEFAULT_DIALOGS
{
  // The member is already constructed when this body runs, and the destructor's body clears the
  // pointer before the member goes, so the registered pointer refers to a complete object.
  DEFAULT_DIALOGS() { wexa_set_default_view_dialogs(&m_dialogs); }
  ~DEFAULT_DIALOGS() { wexa_set_default_view_dialogs(nullptr); }
  WEXA_WAVEFORM_DIALOGS m_dialogs;
};
const DEFAULT_DIALOGS default_dialogs;

}  // namespace

bool WEXA_WAVEFORM_DIALOGS::insert_time_bar(QWidget* parent, int min_offset, int max_offset, bool* make_master,
                                            int* offset)
{
  WEXA_INSERT_TIME_BAR_DLG dialog(parent, min_offset, max_offset, *make_master);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *offset = dialog.get_sample();
  *make_master = dialog.is_make_master();
  return true;
}

bool WEXA_WAVEFORM_DIALOGS::insert_time_bar_at_time(QWidget* parent, int min_offset, int max_offset,
                                                    const QString& unit, double period, bool* make_master, int* offset)
{
  WEXA_TIME_UNITS_DLG dialog(parent, min_offset, max_offset, period, *make_master);
  dialog.set_unit_text(unit);
  dialog.initialize_controls();
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *offset = dialog.get_sample_offset();
  *make_master = dialog.is_make_master();
  return true;
}

bool WEXA_WAVEFORM_DIALOGS::edit_time_units(QWidget* parent, double* period, QString* unit)
{
  WEXA_TIME_UNITS_DLG dialog(parent);
  dialog.set_value(*period);
  dialog.set_unit_text(*unit);
  dialog.initialize_controls();
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *period = dialog.get_value();
  *unit = dialog.get_unit_text();
  return true;
}

// Searches run inside exec, through the connection to the owner, so the dialog stays open between
// them. The radix is kept even if nothing was searched for.
void WEXA_WAVEFORM_DIALOGS::find_bus_value(WEXA_VIEW* owner, int width, int* radix, QString* value)
{
  WEXA_TRIGGER_VALUE_DLG dialog(owner, width, *radix, *value);
  dialog.create_controls();
  QObject::connect(&dialog, &WEXA_TRIGGER_VALUE_DLG::find_bus_value_requested, owner,
                   [owner](const QString& binary, bool forward) { owner->find_bus_value(binary, forward); });
  dialog.exec();
  // A null string keeps the caller's text; an empty string that is not null would replace it.
  if (!dialog.get_last_searched_value().isNull())
    *value = dialog.get_last_searched_value();
  *radix = dialog.get_radix();
}

// Acceptance writes both outputs: outside mnemonic mode the mnemonic becomes a null string, so an
// earlier name cannot stay beside a new value. The radix comes in by value, so a change of it is
// not reported.
bool WEXA_WAVEFORM_DIALOGS::get_trigger_value(WEXA_VIEW* view, int width, int radix, QString* binary_value,
                                              QString* mnemonic)
{
  WEXA_TRIGGER_VALUE_DLG dialog(binary_value, width, view, radix);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  *binary_value = dialog.get_value_text();
  *mnemonic = dialog.is_mnemonic_mode() ? dialog.get_mnemonic_edit()->text() : QString();
  return true;
}

void WEXA_WAVEFORM_DIALOGS::find_node(WEXA_VIEW* view, bool next)
{
  WEXA_FIND_DLG dialog(view, static_cast<WEXA_FIND_NODE_TABLE*>(view));
  // Needed before either path, since the direct find next runs on a dialog that is not shown and
  // gives the user no chance to set options.
  dialog.restore_find_options();
  // Find Next before any search has nothing to look for: it asks, as Find does.
  const WEXA_NODE_FIND_STATE* state = static_cast<WEXA_FIND_NODE_TABLE*>(view)->get_find_state();
  if (next && state != nullptr && !state->m_text.isEmpty())
    dialog.find_next_node();
  else
    dialog.exec();
}

void WEXA_WAVEFORM_DIALOGS::edit_mnemonic_tables(WEXA_VIEW* view)
{
  WEXA_MNEMONIC_DLG dialog(view, view->get_tx_manager());
  dialog.create_controls();
  dialog.load_tables();
  dialog.exec();
}

void WEXA_WAVEFORM_DIALOGS::add_state_machine(WEXA_VIEW* view, bool recreate)
{
  WEXA_STATE_MACHINE_DLG dialog(view->get_tx_manager(), recreate, view);
  dialog.exec();
}
