// The document manager: construction, the document lifecycle, the cached
// objects of the current instance and the mode queries.
#include "core/wexa_tx_manager.h"

#include "advanced_trigger/wexa_tree_objects.h"
#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_window.h"

#include <harvek/hrv_prj_ui_mgr.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <pelnor/cfg_ini.h>
#include <pirnol/msg_debug.h>
#include <tirvol/trv_manager.h>
#include <wolmar/dev_family.h>

#include <QAction>
#include <QDir>
#include <QFile>

// Runs the document behind the editor: it creates, opens, checks, saves and closes a session and
// keeps pointers to the current instance's objects in step with it. A change of document first
// drops the old session, then attaches the new one, chooses an instance index and refreshes the
// cached pointers, so index and cache have to change together. Undo steps return through a
// listener on the current instance, which may move the index. Views learn of changes through
// update flags, and the mode queries ask the layout which kind of page is showing.
int WEXA_TX_MANAGER::m_manager_count = 0;

namespace
{

// save_document writes the current index under this key and select_active_instance reads it back,
// so both must use the same text.
const char* const ACTIVE_INSTANCE_KEY = "active instance";

// The absolute, cleaned form of a path; relative paths are taken from base.
QString absolute_path(const QString& path, const QString& base)
{
  // Cleaning folds "." and "..", so that paths can be compared as text: "sub/../a" with base
  // "/work" gives "/work/a".
  return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

}  // namespace

// ---------------------------------------------------------------- construction

WEXA_TX_MANAGER::WEXA_TX_MANAGER(WEXA_TX_FRAME* frame)
    : QObject(nullptr), m_acq_state(WEXA_ACQ_STATE_COUNT, WEXA_ACQ_STATE_NOT_RUNNING),
      m_frame_wnd(frame ? frame->get_frame_wnd() : nullptr), m_frame(frame)
{
  cfg_initialize_user_registry_settings();
  // Stand-alone (the frame is the host's main window): trigger changes only.
  if (m_frame && m_frame->is_main_window())
    m_lock_mode = WEXA_LOCK_MODE_TRIGGER_CONDITION;
  // The first manager of the process loads the plug-ins.
  if (++m_manager_count == 1)
    load_plugins();
  // Without a frame no log actions are connected; the mode queries treat that case as the wizard.
  if (m_frame)
  {
    connect(get_action(LMTQ_DATA_LOG_ENABLE_ACTION), &QAction::toggled, this, &WEXA_TX_MANAGER::set_logging);
    connect(get_action(LMTQ_SAVE_TO_LOG_ACTION), &QAction::triggered, this, &WEXA_TX_MANAGER::save_to_log);
  }
}

WEXA_TX_MANAGER::~WEXA_TX_MANAGER()
{
  // A session the caller keeps must not go on calling us after we are gone.
  forget_watched_instance();
  // Acquisitions are stopped before the session they run on is deleted. A borrowed session lives
  // on with its owner, and only the plug-in table handles stored in it are dropped.
  if (m_owns_session)
  {
    stop_acquisitions();
    delete m_tx_session;
  }
  else
    forget_plugin_table_handles();
  m_tx_session = nullptr;
  // The last manager of the process unloads the plug-ins.
  if (--m_manager_count == 0)
    unload_plugins();
  m_action_map.clear();
}

std::string WEXA_TX_MANAGER::get_help_prefix() const { return "WEX"; }

// ---------------------------------------------------------------- sessions

void WEXA_TX_MANAGER::release_session()
{
  // Must come first: removing the undo listener needs both the watched instance and its session.
  forget_watched_instance();
  // With the index at -1 the refresh clears every cached pointer, so none is left pointing into
  // the session when it is deleted below.
  m_instance_index = -1;
  refresh_tx_cache();
  if (m_tx_session && m_owns_session)
  {
    stop_acquisitions();
    m_tx_session->close_session();
    delete m_tx_session;
  }
  else
    forget_plugin_table_handles();
  m_tx_session = nullptr;
  // Back to the default for the next session; the overload that borrows one clears this after
  // calling here.
  m_owns_session = true;
  // What refers to the document that is gone knows it by its serial, also
  // when the next one is made at the same address.
  ++m_document_serial;
  // The state words belong to the instances of the document that is gone.
  m_acq_state.assign(WEXA_ACQ_STATE_COUNT, WEXA_ACQ_STATE_NOT_RUNNING);
}

// Overwrites m_tx_session without freeing it, so release_session has to run first.
void WEXA_TX_MANAGER::attach_new_session()
{
  m_tx_session = new KRN_TX_SESSION(new WEXA_SESSION_OBJECT, true);
  m_owns_session = true;
}

void WEXA_TX_MANAGER::close_document() { release_session(); }

bool WEXA_TX_MANAGER::new_document(const char* path)
{
  release_session();
  attach_new_session();
  // A failure here is an internal error, not a result for the caller; the method has no path that
  // returns false.
  if (!m_tx_session->create_session(path))
    WEXA_INTERNAL_ERROR("this->m_tx_session->create_session(lpszPathName)");
  // Index 0 below depends on this: a fresh session has exactly one instance.
  if (m_tx_session->get_num_instances() != 1)
    WEXA_INTERNAL_ERROR("this->m_tx_session->get_num_instances() == 1");
  m_tx_session->set_gui_logging(false);
  m_instance_index = 0;
  refresh_tx_cache();
  m_bypass_tap_flag = cfg_is_on("wex_bypass_flag_check", false);
  // Sent after the cache refresh, so that receivers find the new document's objects in place.
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_INSTANCE);
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
  return true;
}

// Returns false only when an instance is newer than this program. Declining the upgrade still
// returns true and leaves the old versions as they are; the output flag is set only when an
// upgrade took place and incremental routing was in use.
bool WEXA_TX_MANAGER::check_versions(bool* upgraded_incremental_route)
{
  *upgraded_incremental_route = false;
  // Every instance is looked at: one newer instance anywhere refuses the
  // file, and only then are older ones offered an upgrade.
  bool newer = false;
  bool older = false;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    if (m_tx_session->is_power_up_view(i))
      continue;
    KRN_TX_INSTANCE* instance = m_tx_session->get_instance_at(i);
    if (instance->is_newer_version())
      newer = true;
    else if (!instance->is_current_version())
      older = true;
  }
  if (newer)
  {
    wexa_show(wexa_msg_o_newer_version());
    return false;
  }
  // The question is asked only if something is older, since the first test ends the condition
  // otherwise.
  if (!older || wexa_ask(wexa_msg_yn_update_version()) != MSG_ANSWER_YES)
    return true;

  // The routing settings are read while the instances still have their old version; the conversion
  // follows in a loop of its own.
  bool incremental = false;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    if (m_tx_session->is_power_up_view(i))
      continue;
    KRN_DATA_INSTANCE* instance = m_tx_session->get_instance_at(i)->get_data_instance();
    if (!instance->is_incremental_route_available())
      continue;
    KRN_DATA_SIGNAL_SET* active = instance->get_active_signal_set();
    // Counts the active signal set even when it has no trigger, in which case the loop below would
    // find nothing to report.
    if (!m_tx_session->is_gui_logging_enabled() && active && active->setup().incremental_routing)
      incremental = true;
    for (int s = 0; s < instance->get_num_signal_sets(); ++s)
    {
      KRN_DATA_SIGNAL_SET* signal_set = instance->get_signal_set_at(s);
      if (!signal_set->setup().incremental_routing)
        continue;
      // One message for each trigger of a set with incremental routing, so the user can see which
      // ones are affected.
      for (int t = 0; t < signal_set->get_num_triggers(); ++t)
      {
        wexa_show(wexa_msg_w_old_incremental_route_used_sys(instance->get_name(), signal_set->get_name(),
                                                            signal_set->get_trigger_at(t)->get_name()));
        incremental = true;
      }
    }
  }
  if (incremental)
    wexa_show(wexa_msg_o_old_incremental_route_used());

  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
    if (!m_tx_session->is_power_up_view(i))
      m_tx_session->get_instance_at(i)->update_to_current_version();
  // Runs once, after all the instances have been converted.
  if (incremental)
    m_tx_session->refresh_after_version_upgrade();
  *upgraded_incremental_route = incremental;
  update_modified_flag();
  return true;
}

// With three instances a stored 7 selects index 2 and a stored -4 selects 0. Without instances the
// index is -1, which makes the refresh clear the cache.
void WEXA_TX_MANAGER::select_active_instance()
{
  const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
  const int active = count > 0 ? m_tx_session->get_global_data(ACTIVE_INSTANCE_KEY) : -1;
  // The stored value comes from the file: anything outside 0 .. count - 1
  // selects the nearest instance.
  if (count == 0)
    m_instance_index = -1;
  else if (active < 0)
    m_instance_index = 0;
  else if (active >= count)
    m_instance_index = count - 1;
  else
    m_instance_index = active;
  refresh_tx_cache();
}

// The old document is released before the new file is read, so a failure leaves no document open,
// not the previous one. *renamed is reset at the start, while *new_name is written only after a
// rename.
bool WEXA_TX_MANAGER::open_document(const char* path, bool* renamed, std::string* new_name)
{
  if (renamed)
    *renamed = false;
  release_session();
  attach_new_session();
  if (!m_tx_session->open_session(path))
  {
    // The data library's reason names the file and what is wrong, with its line.
    wexa_show(wexa_msg_e_setup_file_not_read(m_tx_session->get_last_error().c_str()));
    m_bypass_tap_flag = cfg_is_on("wexa_bypass_flag_check", false);
    // Nothing may stay attached that a later save could write over the file.
    release_session();
    return false;
  }

  // A stripped file is renamed before its versions are checked, so a later refusal can still leave
  // *renamed true.
  if (m_tx_session->is_stripped_version())
  {
    show_message(WEXA_MSG_AUTO_RENAME_STRIPPED);
    if (!m_tx_session->rename_a_stripped_version())
    {
      wexa_show(wexa_msg_o_auto_rename_stripped_err());
      release_session();
      return false;
    }
    if (renamed)
      *renamed = true;
    if (new_name)
      *new_name = m_tx_session->get_data_session()->get_name();
  }

  bool incremental = false;
  if (!check_versions(&incremental))
  {
    // A file that a newer program wrote is not kept open: saving it here
    // would lose what this program does not understand.
    m_bypass_tap_flag = cfg_is_on("wexa_bypass_flag_check", false);
    release_session();
    return false;
  }

  // Only after the version check, so that an upgrade is finished before instance pointers are
  // cached.
  select_active_instance();
  m_bypass_tap_flag = cfg_is_on("wexa_bypass_flag_check", false);
  // These follow the selection because receivers may ask for the current instance.
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_LAYOUT | WEXA_UPDATE_JTAG | WEXA_UPDATE_INSTANCE);
  emit_update(WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
  emit_update(WEXA_UPDATE_ADVANCED_TRIGGER);
  emit_update(WEXA_UPDATE_RESET | WEXA_UPDATE_JTAG);
  check_node_validity(-1);
  // Plug-in table handles live in this process only: the tables are opened anew.
  open_plugin_mnemonic_tables();
  return true;
}

bool WEXA_TX_MANAGER::open_document(KRN_TX_SESSION* session)
{
  // Without this early return, a session the manager owns would be deleted by release_session and
  // then attached again as a dangling pointer.
  if (session == m_tx_session && session != nullptr)
    return true;
  release_session();
  // A null session therefore closes the current document and reports false.
  if (!session)
    return false;
  m_tx_session = session;
  // Has to follow release_session, which sets the flag to true. With it false, the refusal below
  // detaches the caller's session without deleting it.
  m_owns_session = false;
  bool incremental = false;
  if (!check_versions(&incremental))
  {
    release_session();
    return false;
  }
  select_active_instance();
  m_bypass_tap_flag = cfg_is_on("wexa_bypass_flag_check", false);
  // The caller's session may come from another manager, which dropped its handles.
  open_plugin_mnemonic_tables();
  return true;
}

// ---------------------------------------------------------------- saving

void WEXA_TX_MANAGER::show_message(int number) { wexa_show(wexa_msg_build<MSG_O>(number)); }

// Returns whether a message was shown; save_document then skips the check of the advanced
// conditions.
bool WEXA_TX_MANAGER::check_unused_post_fitting_triggers()
{
  // An instance whose levels are all advanced uses its incrementally routed
  // trigger nodes only through a routed-node condition.
  bool shown = false;
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    KRN_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i);
    if (m_tx_session->is_power_up_view(i) || !trigger)
      continue;
    // One level of another type is enough to clear this. A trigger without levels counts as all
    // advanced.
    bool all_advanced = true;
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level)
      all_advanced = all_advanced && trigger->get_trigger_level_type(level) == KRN_LTYPE_ADVANCED;
    if (all_advanced && is_advanced_nodes_used(i) && !is_advanced_trigger_pattern_enabled(-1, i))
    {
      wexa_show(wexa_msg_o_unused_post_fitting_triggers(m_tx_session->get_instance_at(i)->get_name()));
      shown = true;
    }
  }
  return shown;
}

// Builds the equation of each advanced level only to see whether that succeeds; the text is thrown
// away. Every incomplete level gets its own message.
bool WEXA_TX_MANAGER::check_advanced_triggers()
{
  bool shown = false;
  KRN_DATA_MNEMONICS* mnemonics = m_tx_session->get_data_session()->get_mnemonics();
  for (int i = 0; i < m_tx_session->get_num_instances(); ++i)
  {
    if (m_tx_session->is_power_up_view(i))
      continue;
    KRN_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i);
    const char* name = m_tx_session->get_instance_at(i)->get_name();
    for (int level = 0; level < trigger->get_trigger_level_count(); ++level)
    {
      if (trigger->get_trigger_level_type(level) != KRN_LTYPE_ADVANCED)
        continue;
      // A level read from a file may come without its condition objects; it
      // counts as incomplete.
      KRN_TX_TREE_OBJECT* root = trigger->get_advanced_trigger_object(level, false);
      std::string equation;
      // Levels are counted from 0 here but from 1 in the equation and the message, hence level +
      // 1.
      if (!root || !root->get_equation(&equation, mnemonics, trigger, level + 1, false))
      {
        wexa_show(wexa_msg_o_error_in_advanced_trigger(level + 1, name));
        shown = true;
      }
    }
  }
  return shown;
}

// Returns false only when the user cancels, which makes save_document stop. An unsupported device,
// a refusal, a closed project or a failed write all let the save go on.
bool WEXA_TX_MANAGER::enable_for_project(const char* path)
{
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  TRV_REVISION_MANAGER* revision = project->get_revision_manager();
  // Reads under the lock the revision holds, or under a read lock taken for the read.
  auto read = [revision](const auto& reader)
  {
    // Remembers whether a lock was already held, so that only a lock taken here is released and
    // the caller's stays in place.
    const bool locked = revision->has_read_lock() || revision->has_write_lock();
    // When no lock can be had the reader does not run, and the have_ flags keep their false.
    if (!locked && !revision->read_lock())
      return false;
    reader();
    if (!locked)
      revision->read_unlock();
    return true;
  };

  QString family;
  bool have_family = false;
  // The order matters: the read fills have_family and family before they are tested. An unreadable
  // family counts as unsupported.
  const bool supported = read([&] { have_family = revision->get_global_value(TRV_VAR_DEVICE_FAMILY, &family); }) &&
                         have_family && DEV_FAMILY_MANAGER::is_family_known(family) &&
                         DEV_FAMILY_MANAGER::has_trait(family, DEV_TRAIT_LOGIC_ANALYZER);
  if (!supported)
  {
    wexa_show(wexa_msg_o_trovik_not_supported());
    return true;
  }

  const QString directory = project->get_project_directory();
  // The path being saved is resolved against the process's current directory, while the project's
  // assignment is resolved against the project directory.
  const QString file = absolute_path(QFile::decodeName(path ? path : ""), QDir::currentPath());
  QString enable;
  QString enabled_file;
  bool have_enable = false;
  bool have_file = false;
  const bool readable = read(
      [&]
      {
        have_enable = revision->get_global_value(TRV_VAR_ANALYZER_ENABLE, &enable);
        have_file = revision->get_global_value(TRV_VAR_ANALYZER_FILE, &enabled_file);
      });
  // Nothing is asked when the project already enables this very file. With the project in /work/p,
  // the assignment "a.x" and the path "/work/p/sub/../a.x" both become "/work/p/a.x".
  if (readable && have_enable && have_file && enable.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0 &&
      absolute_path(enabled_file, directory) == file)
    return true;

  const QString relative = QDir(directory).relativeFilePath(file);
  const int answer = wexa_ask(wexa_msg_ync_enable_current_trovik_file_on_save(relative.toUtf8().constData()));
  if (answer == MSG_ANSWER_CANCEL)
    return false;
  // The lock is tried last, so it is not taken when the answer is no or the project is closed.
  if (answer != MSG_ANSWER_YES || !project->is_project_open() || !revision->write_lock(false))
    return true;

  const std::pair<int, QString> assignments[] = {
      {TRV_VAR_ANALYZER_ENABLE, QStringLiteral("On")},
      {TRV_VAR_ANALYZER_FILE, relative},
      {TRV_VAR_PROJECT_FILE, relative},
  };
  bool written = true;
  for (const auto& assignment : assignments)
  {
    TRV_ARGS args;
    // The assignment's present arguments are read and handed back with the new value, so that they
    // are kept.
    revision->get_global_args(assignment.first, &args);
    if (!revision->set_global_value(assignment.first, assignment.second, args))
    {
      // The project keeps its assignments as they were; the file is saved anyway.
      msg_local_debug("WEXA", 2, "cannot set project assignment %d", assignment.first);
      written = false;
      break;
    }
  }
  LMTQ_WAIT_CURSOR wait;
  // Only a failed commit is logged here; a failed assignment was logged in the loop.
  if (!revision->write_unlock(written) && written)
    msg_local_debug("WEXA", 2, "cannot write the project's assignments");
  return true;
}

// Node checks and notices come first, then the project question, then the write. Of these, only a
// file open in another session and a cancelled question end the save early.
bool WEXA_TX_MANAGER::save_document(const char* path)
{
  if (!is_empty())
    check_nodes_allocated(-1);
  KRN_DATA_SESSION* data = m_tx_session ? m_tx_session->get_data_session() : nullptr;
  KRN_DATA_SESSION* opened = KRN_DATA_MANAGER::get_data_repository_manager()->get_session_opened(path);
  // Another session has this file open; writing here would change it underneath that session.
  // Saving over the manager's own file is allowed.
  if (opened && opened != data)
  {
    wexa_show(wexa_msg_o_save_to_open_file());
    return false;
  }

  // The second check runs only when the first had nothing to say. Neither result stops the save.
  if (data && !check_unused_post_fitting_triggers())
    check_advanced_triggers();

  if (is_empty())
    show_message(WEXA_MSG_ZERO_INSTANCES);
  else
  {
    // A side counts as empty only if the trigger uses no such nodes and the signal set has none
    // allocated. The messages inform, and the save continues.
    const bool no_data = m_tx_trigger->get_used_data_nodes() < 1 && m_tx_signals->get_data_nodes_allocated() < 1;
    const bool no_trigger =
        m_tx_trigger->get_used_trigger_nodes() < 1 && m_tx_signals->get_trigger_nodes_allocated() < 1;
    if (no_data && no_trigger)
      wexa_show(wexa_msg_o_zero_input("Data and Trigger"));
    else if (no_trigger)
      wexa_show(wexa_msg_o_zero_input("Trigger"));
    else if (no_data)
      wexa_show(wexa_msg_o_zero_input("Data"));
  }

  if (data && !is_plenwick_generated() && TRV_MANAGER::get_instance()->is_project_open() && !enable_for_project(path))
    return false;

  // Stored before the session is written, so that the index goes into the file and the next
  // opening returns to this instance.
  if (!is_empty())
    m_tx_session->set_global_data(ACTIVE_INSTANCE_KEY, m_instance_index);
  if (m_layout)
    m_layout->save_layout_state();

  // Without a session this is false without a call, and the user gets the same message as for a
  // failed write.
  bool result = data && m_tx_session->save_session(path);
  if (result)
  {
    // The modified mark goes only after a successful write, so a failed save still shows as
    // unsaved.
    if (m_frame && m_modified)
    {
      m_modified = false;
      m_frame->show_modified(false);
    }
  }
  else
  {
    if (m_tx_session)
      msg_local_debug("WEXA", 2, "cannot save %s: %s", path ? path : "", m_tx_session->get_last_error().c_str());
    show_message(WEXA_MSG_CANNOT_SAVE);
  }

  // Fetched again on its own, since refresh_tx_cache does not run during a save.
  m_data_log = m_tx_session && m_instance_index >= 0 ? m_tx_session->get_log_at(m_instance_index) : nullptr;
  // WEXA_UPDATE_CONFIG is the one flag held back while an acquisition runs.
  if (!is_empty())
    emit_update(is_instance_acquiring(-1)
                    ? WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG | WEXA_UPDATE_VIEW
                    : WEXA_UPDATE_VALUES | WEXA_UPDATE_LOG | WEXA_UPDATE_CONFIG | WEXA_UPDATE_VIEW);
  return result;
}

// Saves nothing itself: it answers whether closing may go on, which a running acquisition in any
// instance forbids.
bool WEXA_TX_MANAGER::save_modified()
{
  if (is_any_instance_acquiring())
  {
    wexa_show(wexa_msg_o_cant_close_tvk_file());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- cached objects

void WEXA_TX_MANAGER::refresh_tx_cache()
{
  // No instance or no session: every cached pointer is cleared and the undo listener dropped.
  if (m_instance_index == -1 || !m_tx_session)
  {
    m_tx_instance = nullptr;
    m_tx_signals = nullptr;
    m_tx_trigger = nullptr;
    m_data_log = nullptr;
    m_watched_has_power_up_view = false;
    watch_current_instance();
    return;
  }
  // The trigger being left is synchronized before it is replaced, so it must still exist when this
  // is called. A cached signal set without a trigger is an inconsistent cache.
  if (m_tx_trigger)
    m_tx_trigger->sync_upon_capture_type_change();
  else if (m_tx_signals)
    WEXA_INTERNAL_ERROR("return_value");
  m_tx_instance = m_tx_session->get_instance_at(m_instance_index, false);
  m_tx_signals = m_tx_session->get_signal_set_at(m_instance_index, false);
  m_tx_trigger = m_tx_session->get_trigger_at(m_instance_index, false);
  if (m_tx_trigger)
    m_tx_trigger->set_power_up_view(m_tx_session->is_power_up_view(m_instance_index));
  m_data_log = m_tx_session->get_log_at(m_instance_index, false);
  watch_current_instance();
  // Looks up the instance's own index, because m_instance_index may stand on its power-up view.
  // on_instance_undone compares against the state remembered here.
  const int own = m_tx_instance ? m_tx_session->get_index_of(m_tx_instance) : -1;
  m_watched_has_power_up_view = own >= 0 && m_tx_session->is_power_up_trigger(own);
}

void WEXA_TX_MANAGER::watch_current_instance()
{
  // A move between an instance and its power-up view can keep the same object; the listener then
  // stays and is not added twice.
  if (m_tx_instance == m_watched_instance)
    return;
  forget_watched_instance();
  if (!m_tx_instance)
    return;
  m_watched_instance = m_tx_instance;
  // The listener captures this manager, so it has to be removed before the manager goes. The
  // returned id is what removes it.
  m_undo_listener = m_tx_instance->add_undo_listener([this](KRN_TX_INSTANCE*, bool) { on_instance_undone(); });
}

// Call this while m_tx_session is still set; afterwards the listener could no longer be taken off
// the instance.
void WEXA_TX_MANAGER::forget_watched_instance()
{
  // Only an instance that still belongs to the session is told.
  if (m_watched_instance && m_tx_session && m_tx_session->get_index_of(m_watched_instance) >= 0)
    m_watched_instance->remove_undo_listener(m_undo_listener);
  m_watched_instance = nullptr;
  m_undo_listener = 0;
}

void WEXA_TX_MANAGER::on_instance_undone()
{
  // A step that switched the power-up trigger on or off adds or removes the
  // instance's power-up view; the instance stays current, on the view that
  // came back or on its own when its view went.
  const int own = m_tx_instance && m_tx_session ? m_tx_session->get_index_of(m_tx_instance) : -1;
  // If the instance is at index 2 and the step brings its view back, the remembered state is false
  // and index 3 is chosen. If the step removes the view, the remembered state is true and the
  // index returns to 2.
  if (own >= 0 && m_tx_session->is_power_up_trigger(own) != m_watched_has_power_up_view)
    m_instance_index = m_watched_has_power_up_view ? own : own + 1;
  // The step may have left fewer instances, so the index is cut to the last one. With none left it
  // becomes -1 and the refresh clears the cache.
  const int count = m_tx_session ? m_tx_session->get_num_instances() : 0;
  if (m_instance_index >= count)
    m_instance_index = count - 1;
  refresh_tx_cache();
}

// The frame is told only when the state changes. Without a frame m_modified is not touched.
void WEXA_TX_MANAGER::set_modified_flag(bool modified)
{
  if (m_frame && modified != m_modified)
  {
    m_modified = modified;
    m_frame->show_modified(modified);
  }
}

// The update goes out even when the flag stays the same.
void WEXA_TX_MANAGER::update_modified_flag()
{
  set_modified_flag(m_tx_session ? m_tx_session->is_modified() : true);
  emit_update(WEXA_UPDATE_MODIFIED | WEXA_UPDATE_JTAG);
}

// A null layout clears both pointers, after which the page queries may not be used.
void WEXA_TX_MANAGER::set_layout_widget(WEXA_TX_LAYOUT* layout)
{
  m_layout = layout;
  m_layout_widget = layout ? layout->get_layout_widget() : nullptr;
}

WEXA_LAYOUT_WIDGET* WEXA_TX_MANAGER::get_layout_widget() const
{
  if (!m_layout)
    WEXA_INTERNAL_ERROR("this->m_layout_widget != NULL");
  return m_layout_widget;
}

// ---------------------------------------------------------------- mode queries

WEXA_PAGE_KIND WEXA_TX_MANAGER::get_page_kind(int instance, int* level) const
{
  // A layout is required here, which is why the mode queries below test the frame first and answer
  // without pages when there is none.
  if (!m_layout)
    WEXA_INTERNAL_ERROR("this->m_layout_widget != NULL");
  return m_layout->get_page_kind(instance, level);
}

bool WEXA_TX_MANAGER::is_setup_mode() const
{
  if (!m_frame)
    return false;
  const WEXA_PAGE_KIND kind = get_page_kind(-1, nullptr);
  // A layout that shows no pages counts as setup mode.
  return kind == WEXA_PAGE_KIND_NO_PAGES || kind == WEXA_PAGE_KIND_SETUP;
}

bool WEXA_TX_MANAGER::is_data_mode(int instance) const
{
  return m_frame && get_page_kind(instance, nullptr) == WEXA_PAGE_KIND_DATA;
}

bool WEXA_TX_MANAGER::is_advanced_mode(int* level) const
{
  // Without a frame the answer is always yes, with the level taken from m_wizard_trigger_level,
  // while the other mode queries answer no.
  if (!m_frame)
  {
    if (level)
      *level = m_wizard_trigger_level;
    return true;
  }
  return get_page_kind(-1, level) == WEXA_PAGE_KIND_ADVANCED;
}

bool WEXA_TX_MANAGER::is_state_mode() const
{
  // Without a frame there are no pages (wizard mode).
  return m_frame && get_page_kind(-1, nullptr) == WEXA_PAGE_KIND_STATE_FLOW;
}

// ---------------------------------------------------------------- small queries

bool WEXA_TX_MANAGER::can_locate() const
{
  HRV_PRJ_UI_MGR* project = HRV_PRJ_UI_MGR::get_prj_ui_mgr();
  return project && project->can_locate();
}

void WEXA_TX_MANAGER::get_top_entity_name(QString* name) const
{
  if (!name)
    return;
  // The signal set's own name wins, then the open project's; with neither the name is cleared, so
  // no old value remains.
  const char* entity = m_tx_signals ? m_tx_signals->get_top_entity_name() : nullptr;
  if (entity)
    *name = QString::fromUtf8(entity);
  else if (HRV_PRJ_UI_MGR* project = HRV_PRJ_UI_MGR::get_prj_ui_mgr())
    *name = project->get_top_level_entity_name();
  else
    name->clear();
}

// Counts the characters of a number of up to five digits, the minus sign included: 0 gives 1, 999
// gives 3, -42 gives 3 and -1234 gives 5.
int WEXA_TX_MANAGER::get_int_length(int value)
{
  if (value >= 0)
    return value < 10 ? 1 : value < 100 ? 2 : value < 1000 ? 3 : value < 10000 ? 4 : 5;
  return value > -10 ? 2 : value > -100 ? 3 : value > -1000 ? 4 : value > -10000 ? 5 : 6;
}
