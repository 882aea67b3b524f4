// The document manager: the controller of one open setup file. Every other
// part of the editor reads the setup through it and changes it only through
// its setters and slots; each change is announced by the signal `updated`.
#pragma once

#include <wexa_export.h>

#include <kernov/krn_types.h>
#include <lumtor/lmtq_action.h>
#include <quolsa/qls_control.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <set>
#include <string>
#include <vector>

class KRN_DATA_INSTANCE;
class KRN_DATA_LOG;
class KRN_DATA_MNEMONICS;
class KRN_DATA_MNEMONICS_TABLE;
class KRN_TX_INSTANCE;
class KRN_TX_PLUGIN_TABLE;
class KRN_TX_SESSION;
class KRN_TX_SIGNAL_NODES;
class KRN_TX_SIGNAL_SET;
class KRN_TX_TRIGGER;
class KRN_TX_TRIGGER_IN_INTERFACE;
class KRN_TX_TRIGGER_OUT_INTERFACE;
class LMTQ_INSTANCE_NAME;
class MRV_INSTANCE_NAME;
class SRN_PARTITION;
class MRV_INSTANCE_NAME;
class QLS_CONTROL_NODES_SCAN;
class WEXA_ACQ_STATUS_CALLBACK;
class QAction;
class QStringList;
class WEXA_OBJECT;
class WEXA_TRIGGER_OBJECT;
class WEXA_FRAME_WND;
class WEXA_LAYOUT_WIDGET;
class WEXA_TX_FRAME;
class WEXA_TX_LAYOUT;
class WEXA_TX_MANAGER;
struct PLUGIN_MNEMONIC_TABLE;
struct WEXA_STATE_MACHINE_ERROR;
class WEXA_STATE_MACHINE_OBJECT;
enum FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION : int;
typedef int WEXA_STATE_TYPE;
enum DEV_FAMILY_ENUM : int;
enum WEXA_PAGE_KIND : int;

// ---------------------------------------------------------------- update hints

// The `int` argument of WEXA_TX_MANAGER::updated: which receivers refresh
// (low bits) and how (high bits). Receivers connect their on_update slot with
// a queued connection and never read the sender.
enum WEXA_UPDATE_HINT : unsigned int
{
  WEXA_UPDATE_VIEW = 0x00000001,               // node table and waveforms, state-flow panes
  WEXA_UPDATE_HIERARCHY = 0x00000002,          // hierarchy pane
  WEXA_UPDATE_CONFIG = 0x00000004,             // signal-configuration pane (with WEXA_UPDATE_VALUES)
  WEXA_UPDATE_LOG = 0x00000008,                // data log pane
  WEXA_UPDATE_INSTANCE = 0x00000010,           // instance manager pane
  WEXA_UPDATE_JTAG = 0x00000020,               // JTAG chain pane
  WEXA_UPDATE_LAYOUT = 0x00000040,             // instance tabs and Data/Setup tabs
  WEXA_UPDATE_ADVANCED_TRIGGER = 0x00000100,   // advanced-trigger canvas
  WEXA_UPDATE_ADVANCED_MODIFIED = 0x00000400,  // an advanced-trigger part was modified
  WEXA_UPDATE_STATUS_ONLY = 0x00000800,        // with WEXA_UPDATE_INSTANCE: the status line only
  WEXA_UPDATE_NEW_DATA = 0x00400000,           // new acquired data to show (with WEXA_UPDATE_LAYOUT)
  WEXA_UPDATE_NO_REPAINT = 0x00800000,         // refresh state without repainting
  WEXA_UPDATE_POWER_UP = 0x02000000,           // with WEXA_UPDATE_NEW_DATA: the power-up trigger's data
  WEXA_UPDATE_UNLOCKED = 0x04000000,           // editing allowed again; ends every undo step
  WEXA_UPDATE_LOCKED = 0x08000000,             // editing locked (acquisition running)
  WEXA_UPDATE_RESET = 0x10000000,              // structure replaced: drop cached state and rebuild
  WEXA_UPDATE_VALUES = 0x20000000,             // values changed: re-read them
  WEXA_UPDATE_POSITION = 0x40000000,           // with WEXA_UPDATE_VALUES: restore time bars, zoom, scroll
  WEXA_UPDATE_MODIFIED = 0x80000000,           // the modified state was re-read
};

// ---------------------------------------------------------------- lock mode

enum WEXA_LOCK_MODE : int
{
  WEXA_LOCK_MODE_INCREMENTAL_ROUTE = 0,
  WEXA_LOCK_MODE_TRIGGER_CONDITION = 1,
  WEXA_LOCK_MODE_ALL = 2,
};

// The lock-mode texts ("Allow incremental route changes only", ...) and
// their modes.
extern const QMap<QString, WEXA_LOCK_MODE> WEXA_LOCK_MODE_MAP;
// The text of a mode; empty for a value that is none.
QString wexa_lock_mode_text(WEXA_LOCK_MODE mode);

// Argument of WEXA_TX_MANAGER::end_action.
enum WEXA_CHECK_COMPILATION_STATUS : int
{
  WEXA_CHECK_COMPILATION_STATUS_NO = 0,
  WEXA_CHECK_COMPILATION_STATUS_YES = 1,
  WEXA_CHECK_COMPILATION_STATUS_POWER_UP = 2,
};

// Whether a node name given to a setter is a post-fitting name, a
// pre-synthesis name, or keeps the kind the stored name has.
enum WEXA_IS_POST_FITTING_TYPE : int
{
  WEXA_IS_POST_FITTING_POST_FITTING = 0,
  WEXA_IS_POST_FITTING_PRE_SYNTHESIS = 1,
  WEXA_IS_POST_FITTING_KEEP = 2,
};

// ---------------------------------------------------------------- acquisition state

// Acquisition state word of an instance. Only the bits of
// WEXA_ACQ_STATE_MASK are stored; 0, WEXA_ACQ_STATE_NOT_RUNNING and
// WEXA_ACQ_STATE_JTAG_ERROR count as idle.
enum WEXA_ACQ_STATE : int
{
  WEXA_ACQ_STATE_IDLE = 0,
  WEXA_ACQ_STATE_WAITING_FOR_TRIGGER = 0x2000,
  WEXA_ACQ_STATE_ACQUIRING_PRE_TRIGGER_DATA = 0x4000,
  WEXA_ACQ_STATE_TRIGGER_LEVEL = 0x8000,
  WEXA_ACQ_STATE_ACQUIRING_POST_TRIGGER_DATA = 0x10000,
  WEXA_ACQ_STATE_OFFLOADING_DATA = 0x20000,
  WEXA_ACQ_STATE_NOT_RUNNING = 0x40000,
  WEXA_ACQ_STATE_JTAG_ERROR = 0x80000,
  WEXA_ACQ_STATE_WAITING_FOR_CLOCK = 0x200000,
  WEXA_ACQ_STATE_DATA_READY = 0x400000,
  WEXA_ACQ_STATE_STARTED = 0x800000,
  WEXA_ACQ_STATE_JTAG_BUSY = 0x1000000,
  WEXA_ACQ_STATE_MASK = 0x1FFE000,
  WEXA_ACQ_STATE_POWER_UP = 0x2000000,  // marks the power-up variant of a reported state; never stored
};

// Number of state words the manager starts with (one per instance index);
// the store grows when a setup has more indexes.
constexpr int WEXA_ACQ_STATE_COUNT = 128;

inline bool wexa_is_acq_state_idle(int word)
{
  return word == WEXA_ACQ_STATE_IDLE || word == WEXA_ACQ_STATE_NOT_RUNNING || word == WEXA_ACQ_STATE_JTAG_ERROR;
}

// ---------------------------------------------------------------- edit brackets

// Set by a pane or view while it writes the manager's values into its own
// widgets; every guarded setter of the manager does nothing while it is set.
extern bool WEXA_UPDATING;

// Sets WEXA_UPDATING for its scope when it is clear and clears it at the end
// only then: a pane filling its widgets, or the manager while a box it shows
// inside an edit runs its own event loop.
class WEXA_UPDATING_SCOPE
{
public:
  WEXA_UPDATING_SCOPE() : m_set_here(!WEXA_UPDATING) { WEXA_UPDATING = true; }
  ~WEXA_UPDATING_SCOPE()
  {
    if (m_set_here)
      WEXA_UPDATING = false;
  }
  WEXA_UPDATING_SCOPE(const WEXA_UPDATING_SCOPE&) = delete;
  WEXA_UPDATING_SCOPE& operator=(const WEXA_UPDATING_SCOPE&) = delete;

private:
  bool m_set_here;
};

// One undo step of the current instance around a guarded setter: opens the
// step when constructed and, when destroyed (also on an early return), closes
// it, announces WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE and refreshes the
// Undo and Redo actions. Guards do not nest: opening one while another is
// open is an internal error, and so is opening one without a current
// instance. Inside a WEXA_EDIT_STEP (core/wexa_edit_step.h) the guard's step
// and notices join the edit's.
class WEXA_ACTION_GUARD
{
public:
  explicit WEXA_ACTION_GUARD(WEXA_TX_MANAGER* manager);
  ~WEXA_ACTION_GUARD();
  WEXA_ACTION_GUARD(const WEXA_ACTION_GUARD&) = delete;
  WEXA_ACTION_GUARD& operator=(const WEXA_ACTION_GUARD&) = delete;

  // False while a guarded step is open; shared by every manager.
  static bool m_action_done;

private:
  WEXA_TX_MANAGER* m_manager;
  KRN_TX_INSTANCE* m_instance;
};

// ---------------------------------------------------------------- the manager

class WEXA_EXPORT WEXA_TX_MANAGER : public QObject
{
  Q_OBJECT

public:
  // The frame window (a WEXA_FRAME_WND) whose document this is; NULL in
  // wizard mode.
  explicit WEXA_TX_MANAGER(WEXA_TX_FRAME* frame);
  ~WEXA_TX_MANAGER() override;

  virtual std::string get_help_prefix() const;

  // ------------------------------------------------------------ document lifecycle

  // A new file with one instance, which becomes current.
  bool new_document(const char* path);
  // Opens a file. *renamed is always written; it is true, with the restored
  // name in *new_name, when a stripped copy got its original name back. On
  // failure no document stays open.
  bool open_document(const char* path, bool* renamed, std::string* new_name);
  // Adopts a session that the caller keeps owning (the wizard host).
  bool open_document(KRN_TX_SESSION* session);
  bool save_document(const char* path);
  void close_document();

  // ------------------------------------------------------------ accessors

  KRN_TX_SESSION* get_session() const { return m_tx_session; }
  // Changes whenever the document is closed or replaced: what was made for
  // one document tells another by it, not by the session's address.
  unsigned get_document_serial() const { return m_document_serial; }
  KRN_TX_SESSION* get_tx_session() const { return m_tx_session; }
  KRN_TX_INSTANCE* get_tx_instance() const { return m_tx_instance; }
  KRN_DATA_LOG* get_data_log() const { return m_data_log; }
  // The cached signal set and trigger of the current instance; NULL when none.
  KRN_TX_SIGNAL_SET* get_tx_signals() const { return m_tx_signals; }
  KRN_TX_TRIGGER* get_tx_trigger() const { return m_tx_trigger; }
  int get_current_instance_index() const { return m_instance_index; }
  // Re-reads the cached objects of the current index (the instance manager
  // sets the index with set_instance).
  void refresh_tx_cache();
  // The acquisition state word of an instance index.
  int get_acq_state(int index) const;
  WEXA_FRAME_WND* get_frame_wnd() const { return m_frame_wnd; }
  bool is_wizard_mode() const { return m_frame == nullptr; }
  // The frame's pane layout (a WEXA_LAYOUT_WIDGET); NULL while there is none.
  void set_layout_widget(WEXA_TX_LAYOUT* layout);
  // Internal error when no layout widget is set.
  WEXA_LAYOUT_WIDGET* get_layout_widget() const;
  bool has_layout_widget() const { return m_layout != nullptr; }
  // No current instance.
  bool is_empty() const { return m_tx_trigger == nullptr && m_tx_signals == nullptr; }
  unsigned int& progress_var() { return m_progress; }
  void set_list_view_mode(bool on) { m_list_view_mode = on; }
  bool is_list_view_mode() const { return m_list_view_mode; }
  void set_modified_flag(bool modified);
  // Re-reads the session's modified state into the frame's mark and
  // announces WEXA_UPDATE_MODIFIED | WEXA_UPDATE_JTAG.
  void update_modified_flag();
  bool cfg_align_left() const { return m_cfg_align_left; }
  void set_cfg_align_left(bool on) { m_cfg_align_left = on; }
  bool is_bypass_tap_flag() const { return m_bypass_tap_flag; }
  // The advanced trigger level that wizard mode edits.
  void set_trigger_level(int level) { m_wizard_trigger_level = level; }

  // ------------------------------------------------------------ mode queries

  bool is_setup_mode() const;
  bool is_data_mode(int instance = -1) const;
  bool is_advanced_mode(int* level = nullptr) const;
  bool is_state_mode() const;

  // Whether a project is open in the host (false outside the design suite).
  bool can_locate() const;
  void get_top_entity_name(QString* name) const;
  // Characters of the value in decimal with its sign, counted up to 5 digits.
  static int get_int_length(int value);

  // ------------------------------------------------------------ notification and actions

  // Announces a change; inside a WEXA_EDIT_STEP (core/wexa_edit_step.h) the
  // notice joins the step's one notice.
  void update_all_views(QObject* sender, int hint);
  // The registry's action for the id, created on first request.
  QAction* get_action(LMTQ_ACTION_ENUM id, const QVariant& data = QVariant());
  void insert_action(LMTQ_ACTION_ENUM id, QAction* action);
  void enable_action(LMTQ_ACTION_ENUM id, bool on);

  // Undo steps for hosts; instance -1 is the current one. The editor's own
  // windows open a WEXA_EDIT_STEP instead.
  void begin_action(int instance = -1);
  void end_action(WEXA_CHECK_COMPILATION_STATUS status, int instance = -1);
  int get_max_undo_steps() const;
  void set_max_undo_steps(int steps);

  // With power_up_counts, a shown power-up view counts as mode 1.
  WEXA_LOCK_MODE get_lock_mode(bool power_up_counts) const;
  void set_lock_mode(WEXA_LOCK_MODE mode, bool notify);

  // ------------------------------------------------------------ user settings

  void cfg_initialize_user_registry_settings();
  static bool cfg_show_duplicate_buttons() { return m_cfg_show_duplicate_buttons; }
  static bool cfg_link_groups() { return m_cfg_link_groups; }
  static bool cfg_link_properties() { return m_cfg_link_properties; }
  static bool cfg_link_order() { return m_cfg_link_order; }
  static bool cfg_link_mnemonics() { return m_cfg_link_mnemonics; }
  static bool cfg_auto_recompile() { return m_cfg_auto_recompile; }
  static bool cfg_show_horz_grid() { return m_cfg_show_horz_grid; }
  static int cfg_inter_line_spacing() { return m_cfg_inter_line_spacing; }
  static bool cfg_msb_first() { return m_cfg_msb_first; }
  static bool cfg_show_leading_zeroes() { return m_cfg_show_leading_zeroes; }
  static bool cfg_show_vert_grid() { return m_cfg_show_vert_grid; }
  static bool cfg_show_time_bars() { return m_cfg_show_time_bars; }

  int get_row_pp() const { return m_row_pp; }
  void set_row_pp(int value) { m_row_pp = value; }
  int get_column_pp() const { return m_column_pp; }
  void set_column_pp(int value) { m_column_pp = value; }
  int get_pages_wide() const { return m_pages_wide; }
  void set_pages_wide(int value) { m_pages_wide = value; }
  int get_pages_tall() const { return m_pages_tall; }
  void set_pages_tall(int value) { m_pages_tall = value; }
  int get_page_fit_type() const { return m_page_fit_type; }
  void set_page_fit_type(int value) { m_page_fit_type = value; }
  int get_name_width() const { return m_name_width; }
  void set_name_width(int value) { m_name_width = value; }
  bool get_show_alias() const { return m_show_alias; }
  void set_show_alias(bool on) { m_show_alias = on; }
  bool get_show_type() const { return m_show_type; }
  void set_show_type(bool on) { m_show_type = on; }

  // ------------------------------------------------------------ persisted document state

  // Named integers of the setup file. All need a session; the per-instance
  // forms also an instance (-1: the current one).
  QSize get_size_state(const char* key, const QSize& default_size) const;
  void set_size_state(const char* key, const QSize& size);
  bool get_visible_state(const char* key, bool default_visible) const;
  void set_visible_state(const char* key, bool visible);
  int get_int_state(const char* key, int default_value) const;
  void set_int_state(const char* key, int value);
  int get_int_state(int instance, const char* key, int default_value) const;
  void set_int_state(int instance, const char* key, int value);

  // ------------------------------------------------------------ instances

  // Sets the current index (not checked) and refreshes the caches.
  void set_instance(int index);
  // Makes the first instance of that name current; an unknown name changes nothing.
  void set_instance(const QString& name);
  // 0 while there is no current instance.
  int get_num_instances() const;
  // Names of the current instance, signal set, trigger and data log; NULL when none.
  const char* get_instance() const;
  const char* get_signal_set() const;
  const char* get_trigger() const;
  const char* get_log() const;
  const char* get_instance_name_at(int instance, bool* expanded = nullptr) const;
  KRN_TX_INSTANCE* get_instance_at(int instance) const;
  bool add_instance();
  bool remove_instance(int instance);
  void remove_log_tree_item(const char* signal_set, const char* trigger, const char* log);

  // The data log tree of an instance: its signal sets, their triggers and the
  // triggers' logs (a trigger's own logs first, then its power-up logs).
  int get_num_signal_sets(int instance) const;
  const char* get_signal_set_name_at(int instance, int signal_set, bool* expanded = nullptr) const;
  int get_num_triggers(int instance, int signal_set) const;
  const char* get_trigger_name_at(int instance, int signal_set, int trigger, bool* expanded = nullptr) const;
  int get_num_logs(int instance, int signal_set, int trigger) const;
  const char* get_log_name_at(int instance, int signal_set, int trigger, int log) const;
  // Whether the log was taken with the power-up trigger.
  bool is_powerup_trigger(int instance, int signal_set, int trigger, int log) const;
  void set_expanded(bool on, const char* instance, const char* signal_set, const char* trigger);
  void rename_instance_set(const char* new_name, const char* old_name);
  void rename_signal_set(const char* new_name, const char* old_name);
  void rename_trigger_set(const char* new_name, const char* old_name, const char* signal_set);
  void rename_log_set(const char* new_name, const char* old_name, const char* trigger, const char* signal_set);

  // Power-up trigger of an instance.
  bool is_powerup_trigger_enabled(int instance) const;
  // Whether the index is a power-up view; false without a current instance.
  bool is_powerup_trigger(int instance) const;
  bool enable_powerup_trigger(int instance, bool on);
  bool duplicate_powerup_trigger(int instance);
  // Whether the current instance was generated by the IP-core wizard.
  bool is_plenwick_generated() const;

  // ------------------------------------------------------------ acquisition control (wexa_tx_manager_acquisition.cpp)

  // Starts an acquisition per record: the record's callback (a
  // WEXA_ACQ_STATUS_CALLBACK) names the instance entry; the manager gives each
  // record a new data log. Afterwards the vector holds the records that were
  // started; the callbacks of all others are deleted. A design changed since
  // the last compile asks first whether to recompile (unless the frame cannot
  // start a flow or the auto-recompile setting is on): No runs anyway;
  // Cancel, and a recompilation, remove the new logs of this run and start
  // nothing.
  void run(std::vector<QLS_CONTROL::ACQ_PARAMETER>* parameters);
  // Offloads the instance's acquisition memory into a new log, which becomes
  // the viewed log; false (the log removed unless it is the temporary one)
  // when the offload fails.
  bool read_data(int instance);
  // Stops the acquisitions of the instance (-1: the current one).
  void stop(int instance = -1);
  // Makes the log the instance's viewed log.
  void set_view_log(int instance, KRN_DATA_LOG* log);
  // Makes the named signal set, trigger and log active in the current
  // instance (empty: keep); false when a name is unknown or the user keeps
  // the unsaved changes.
  bool set_active(const QString& signal_set, const QString& trigger, const QString& log);
  bool is_compile_or_reroute_needed(bool* compile, bool* reroute) const;
  bool is_program_needed(const QLS_CONTROL_NODES_SCAN* scan) const;
  bool is_incremental_route_available(int instance) const;
  // The entry whose acquisition a callback reports now; -1 when gone.
  int get_acquisition_entry(const WEXA_ACQ_STATUS_CALLBACK* callback) const;
  // What apply_acquisition_status made of a report: the entry that shows the
  // reported instance (-1: gone) and whether it is the one shown.
  struct WEXA_ACQ_STATUS_APPLIED
  {
    int m_entry;
    bool m_shown;
  };
  // The document's half of a status report of an acquisition (the instance
  // manager pane shows the status): stores the instance's state word, makes
  // a ready capture (a log the instance still holds) its viewed log, and
  // announces what changed in one joined notice (wexa_edit_step.h). The word
  // is the callback's (WEXA_ACQ_STATE bits, with the power-up flag); a
  // negative argument of a trigger status is the state of a state-based
  // flow. The pane deletes the callback after its final report.
  WEXA_ACQ_STATUS_APPLIED apply_acquisition_status(const WEXA_ACQ_STATUS_CALLBACK* callback, unsigned int word,
                                                   int argument, KRN_DATA_LOG* log);

  // The shown data. The log is the viewed one (instance -1) or the
  // instance's current one.
  bool is_data_available(bool acquiring_counts, int instance = -1, KRN_DATA_LOG** log = nullptr) const;
  bool is_acquiring_data() const;
  bool get_trigger_position(int* position) const;
  bool is_stopped_at_trigger() const;
  bool get_connection_status(int row) const;
  // A row's bits, each XOR its inversion: with sample -1 every sample of the
  // data depth (the buffer holds that many), else the samples before, at and
  // after the sample (edge samples repeat; past the depth all false).
  bool get_wave(int row, bool* buffer, int sample, bool acquiring_counts, int instance = -1) const;
  // The same shape of the samples' validity.
  bool get_wave_mask(bool* buffer, int sample, bool acquiring_counts, int instance = -1) const;

  // Acquisition state words by instance index.
  void set_instance_acq_state(int instance, int word);
  bool is_instance_acquiring(int instance = -1) const;
  bool is_any_instance_acquiring() const;
  bool get_logging() const;

  // JTAG choices and programming files.
  bool get_jtag_hardware(QString* name) const;
  bool get_jtag_device(QString* name) const;
  bool set_jtag_chain(const QString& file);
  bool set_jtag_hardware(const QString& name, bool notify);
  bool set_jtag_device(const QString& name, bool notify);
  bool get_kbf_file_name(QString* name) const;
  void program();
  bool embed_kbf_file(const QString& path, QString* name);
  void retrieve_kbf_file_info_str(const QString& path, QString* text) const;
  // "compatible" when the identification text holds the instance's key and
  // the instance needs neither a full compile nor a reroute; "" otherwise.
  QString get_kbf_compatibility_state(int instance, const char* info) const;

  // Resource estimates of an instance.
  unsigned get_le_usage(int instance, DEV_FAMILY_ENUM family) const;
  unsigned get_esb_usage(int instance) const;
  int get_duvessa_ram_type(int instance) const;

  // ------------------------------------------------------------ node lists (wexa_tx_manager_nodes.cpp)

  // The node list a plain row refers to: the current signal set in list-view
  // mode or while the instance shows its Data page, its trigger otherwise.
  // NULL without a document.
  KRN_TX_SIGNAL_NODES* get_nodes(int instance = -1) const;
  KRN_TX_SIGNAL_SET* get_signals() const { return m_tx_signals; }
  KRN_TX_SIGNAL_SET* get_signal_nodes(int instance = -1) const;
  KRN_TX_TRIGGER* get_trigger_nodes(int instance = -1) const;
  // Rows of get_nodes(instance) / of the instance's trigger; 0 without a document.
  int get_node_count(int instance = -1) const;
  int get_trigger_node_count(int instance = -1) const;

  // Fills each non-null out-parameter for a row of the current node list. The
  // condition (levels 0 and up, storage-qualifier patterns -3..-1) is the
  // current trigger's for the same node; a level outside them leaves it
  // unchanged. Always true.
  bool get_node(int row, KRN_DATA_NODE_DISPLAY_TYPE* display_type, QString* name, KRN_DATA_SIGNAL_TYPE* signal_type,
                QString* alias, QString* group_name, bool* data_enabled, bool* trigger_enabled, int level,
                KRN_DATA_TRIGGER_CONDITION* condition) const;
  bool get_node_alias(int row, QString* alias) const;
  // False (and KRN_GTYPE_INVALID written) for a row that is no group.
  bool get_node_group_display_type(int row, KRN_DATA_GROUP_DISPLAY_TYPE* type, int instance = -1) const;
  bool get_node_lsb_to_msb(int row, bool* lsb_to_msb, int instance = -1) const;
  KRN_DATA_WIRE_TAP_MODE get_node_tap_mode(int row, int instance = -1) const;
  KRN_DATA_WIRE_CAPTURE_TYPE get_node_capture_type(int row) const;
  bool is_standalone_node(int row) const;
  bool is_group_node(int row) const;
  bool is_group_member(int row) const;
  bool is_last_group_member(int row) const;
  bool is_first_group_member(int row) const;
  // Row kinds of the instance's trigger.
  bool is_parent_item(int row, int instance = -1) const;
  bool is_child_item(int row, int instance = -1) const;
  int get_child_item_count(int row, int instance = -1) const;
  bool is_node_expanded(int row) const;
  // The mark of the last validity check on the row's node.
  bool is_node_invalid(int row) const;
  bool is_node_deletable(int row) const;
  // Row -1 asks whether the list has rows and every one of them is hidden.
  bool is_node_hidden_in_storage_qualifier_mode(int row) const;
  bool is_node_hidden_in_advanced_mode(int row) const;
  // Text forms of a stored signal set and trigger, appended to out.
  void get_signals_names(QString* out, const char* instance, const char* signal_set) const;
  void get_trigger_expression(QString* out, const char* instance, const char* signal_set, const char* trigger) const;
  // For the host; has no effect.
  void locate(int row, unsigned target);

  // Single rows of the current trigger, for callers outside the node table.
  bool set_node_capture_type(int row, KRN_DATA_WIRE_CAPTURE_TYPE type);
  bool set_node_tap_mode(int row, KRN_DATA_WIRE_TAP_MODE mode);
  bool toggle_data(int row);
  bool toggle_trigger(int row);
  bool toggle_node_tap_mode(int row);
  void sync_upon_capture_type_change();

  // Whether the open project compiles incrementally.
  bool is_incremental_compile() const;

  // ------------------------------------------------------------ trigger setup (wexa_tx_manager_trigger.cpp)

  // Combo texts of the signal configuration; true when answered from the
  // document, false with the text of the table's default otherwise.
  bool get_clock(QString* out, int instance = -1) const;
  bool get_sample_depth(QString* out, int instance = -1) const;
  bool get_ram_type(QString* out, int instance = -1) const;
  bool get_number_of_segments(QString* out, int instance = -1) const;
  bool get_trigger_flow_control(QString* out, int instance = -1) const;
  bool get_trigger_level(QString* out, int instance = -1) const;
  bool get_trigger_position(QString* out, int instance = -1) const;
  bool get_storage_qualifier_type(QString* out, int instance = -1) const;
  bool get_trigger_in_pin_name(QString* out, int instance = -1) const;
  bool get_trigger_in_instance_name(QString* out, int instance = -1) const;
  bool get_trigger_in_node_name(QString* out, int instance = -1) const;
  bool get_trigger_in_condition(QString* out, int instance = -1) const;
  bool get_trigger_out_condition(QString* out, int instance = -1) const;
  bool get_trigger_out_pin(QString* out, int instance = -1) const;
  bool get_trigger_out_instance(QString* out, int instance = -1) const;
  bool get_trigger_out_instance_tooltip(QString* out, int instance = -1) const;
  bool get_trigger_out_hnl_event_index(QString* out, int instance = -1) const;
  bool get_trigger_out_latency_delay(QString* out, int instance = -1) const;

  bool get_sample_depth(int* depth, int instance = -1) const;
  bool get_trigger_level(int* count, int instance = -1) const;
  bool get_data_sample_depth(int* depth, int instance = -1) const;
  bool get_storage_qualifier_input_port(QString* name, bool* post_fitting, int instance = -1) const;
  bool is_zero_sample_depth() const;
  bool is_segmented_acquisition_enabled(int instance = -1) const;
  bool is_record_data_discontinuities_enabled(int instance = -1) const;
  bool is_disable_storage_qualifier_enabled(int instance = -1) const;
  int get_segment_size() const;
  int get_data_segment_size() const;
  bool is_trigger_in_enabled(int instance = -1) const;
  bool is_trigger_out_enabled(int instance = -1) const;
  bool is_trigger_in_node_post_fitting(int instance = -1) const;
  bool is_trigger_in_node_valid(int instance = -1) const;
  int get_trigger_in_source(int instance = -1) const;
  bool is_trigger_out_pin_selected(int instance = -1) const;
  bool is_trigger_out_instance_selected(int instance = -1) const;
  bool is_trigger_out_hnl_trigger_in_selected(int instance = -1) const;
  bool is_trigger_out_hnl_event_index_selected(int instance = -1) const;
  // The current signal set's clock marks; false unless the Setup page is shown.
  bool is_clock_invalid() const;
  bool is_clock_post_fitting() const;
  bool is_sequential_mode(int instance = -1) const;
  // A level 0 and up, or a storage-qualifier pattern -3..-1 (which counts only
  // while its storage qualifier is in use).
  int get_trigger_level_type(int level, int instance = -1) const;
  bool is_advanced_trigger(int level, int instance = -1) const;
  bool is_pattern_enabled(int level) const;
  void toggle_pattern(int level);
  bool is_segmented_acquisition_trigger(int level) const;
  bool has_at_least_one_basic_or_trigger_level() const;
  bool is_advanced_nodes_used(int instance = -1) const;
  // Level -1: whether some advanced level has its routed-node pattern enabled.
  bool is_advanced_trigger_pattern_enabled(int level, int instance = -1) const;
  bool is_counter_operator_used() const;
  // The level's name, owned by the data library; "" without a document.
  const char* get_trigger_level_name(int level, int instance = -1) const;
  // The names of the other instances (trigger-in sources, trigger-out targets).
  QStringList get_trigger_instance_list(int instance = -1) const;
  bool is_segmented_trigger_position_enabled() const;
  KRN_TX_TRIGGER_IN_INTERFACE* get_trigger_in(int instance = -1) const;
  KRN_TX_TRIGGER_OUT_INTERFACE* get_trigger_out(int instance = -1) const;
  // The advanced level that wizard mode edits.
  int get_trigger_level() const { return m_wizard_trigger_level; }

  // Plain setters; the caller brackets them in an undo step. Each refreshes
  // the modified mark.
  bool set_trigger_level_name(const QString& name, int level, int instance = -1);
  void set_advanced_trigger(int level, KRN_DATA_TRIGGER_LEVEL_TYPE type);
  bool set_trigger_in_source(KRN_DATA_TRIGGER_IN_OUT_SOURCE_TYPE source, int instance);

  // The advanced-trigger page shown: its tree object, its condition objects,
  // the canvas's snapshots and its undo index; NULL (-1) when no such page is
  // shown.
  WEXA_TRIGGER_OBJECT* shown_trigger_object() const;
  QList<WEXA_OBJECT*>* get_object_array() const;
  QList<QList<WEXA_OBJECT*>*>* get_undo_list() const;
  int* get_undo_position() const;
  void update_advanced_modified_flag(bool content_changed, bool modified);

  // The texts of the combo boxes and their values. A text that is no entry
  // of the table gives -1.
  static QString convert_to_trigger_condition_str(int condition);
  static int convert_to_trigger_condition_type(const QString& text);
  static QString convert_to_trigger_position_str(int position);
  static int convert_to_trigger_position_type(const QString& text);
  QString convert_to_sample_depth_str(int depth) const;
  static int convert_to_sample_depth_int(const QString& text);
  QString convert_to_trigger_level_str(int count) const;
  static int convert_to_trigger_level_int(const QString& text);

  // ------------------------------------------------------------ node validity and counts (wexa_tx_manager_validity.cpp)

  int get_data_nodes_allocated(int instance = -1) const;
  int get_trigger_nodes_allocated(int instance = -1) const;
  int get_plenwick_data_nodes_allocated(int instance = -1) const;
  int get_plenwick_trigger_nodes_allocated(int instance = -1) const;
  int get_data_nodes_used(int instance = -1) const;
  int get_trigger_nodes_used(int instance = -1) const;
  int get_storage_qualifier_nodes_used(int instance = -1) const;
  // The allocated counts of an instance's signal set; false without a
  // document or when the signal set refuses the count. No undo step of
  // their own.
  bool set_data_nodes_allocated(int count, int instance);
  bool set_trigger_nodes_allocated(int count, int instance);
  bool set_plenwick_data_nodes_allocated(int count, int instance);
  bool set_plenwick_trigger_nodes_allocated(int count, int instance);

  // Checks the nodes and clock of an instance (-1: every instance) against
  // the design databases and marks those they lack; true when any is marked.
  bool check_node_validity(int instance);
  // Before a save, an acquisition or a read: notes a missing clock. Always true.
  bool check_nodes_allocated(int instance);

  // Decimal texts of the current instance's counts.
  bool get_data_nodes_allocated(QString* out) const;
  bool get_trigger_nodes_allocated(QString* out) const;
  bool get_plenwick_data_nodes_allocated(QString* out) const;
  bool get_plenwick_trigger_nodes_allocated(QString* out) const;
  bool get_data_nodes_used(QString* out) const;
  bool get_trigger_nodes_used(QString* out) const;
  bool get_storage_qualifier_nodes_used(QString* out) const;

  // ------------------------------------------------------------ plug-ins
  // (core/wexa_tx_manager_plugins.cpp; the records in core/wexa_plugin_struct.h)

  struct WEXA_PLUGIN_OPTION;
  struct WEXA_PLUGIN_INFO;
  struct WEXA_PLUGIN_STRUCT;

  // The registry of loaded plug-ins: loaded when the first manager of the
  // process is made, unloaded when the last one goes.
  static int get_plugin_count();
  // The registered names, sorted.
  static QStringList get_plugin_names();
  // False when i is no index of get_plugin_names().
  static bool get_plugin_name(int i, QString* name);
  // Shows the plug-in's last error text in a critical box; false when the
  // name is not registered or the plug-in gives no text.
  static bool show_plugin_error_msg(const QString& plugin_name);

  // The design hierarchy the user picks among those that hold a unit of the
  // plug-in (pre-synthesis netlist); false, after saying why, when there is
  // no design database or no such hierarchy, or the user cancels.
  bool get_plugin_hierarchy(QString* hierarchy, const QStringList& unit_names);
  // Appends the short paths below `design_name` of the first child on each
  // level that instantiates one of the units; levels without one are
  // searched further down.
  void get_plugin_hierarchy_list(QStringList* paths, const MRV_INSTANCE_NAME* design_name,
                                 const QStringList& unit_names);
  // The tappable nodes directly below the hierarchy that plug-ins may use;
  // false, after saying so, without a design database or the hierarchy.
  bool get_plugin_discovered_node_list(QStringList* node_names, const QString& hierarchy);
  // Fills the destination from a table record of a plug-in (checked by the
  // registry); the caller sets its plug-in name and setup-table flag.
  void copy_from_plugin_struct(WEXA_PLUGIN_STRUCT* destination, const PLUGIN_MNEMONIC_TABLE* source);

  // The Add Nodes with Plug-In command: the user picks a block of the design
  // that the plug-in serves; its nodes are added and grouped per table, the
  // tables attached and their options asked for. True when tables were added.
  bool open_plugin(const QString& plugin_name);
  // Adds the tables' nodes below the hierarchy (empty, or ending in '|')
  // with the pass of the session's generation.
  bool add_plugin_tables(const QList<WEXA_PLUGIN_STRUCT*>& tables, const QString& hierarchy);

  // Plug-in tables of group rows (display type 12). A node list argument of
  // NULL means the current node list. Row queries of rows that are no
  // plug-in group answer false (or NULL).
  // Whether a setup table (or a data table) of the list names the node.
  static bool is_setup_plugin_node(const QString& node_name, const QList<WEXA_PLUGIN_STRUCT*>& tables);
  static bool is_data_plugin_node(const QString& node_name, const QList<WEXA_PLUGIN_STRUCT*>& tables);
  // Copies the signal set's first row of that name to its end.
  bool insert_plugin_data_node(const QString& full_name);
  // Attaches the table to the group row of the trigger (setup table) or the
  // signal set (data table): display type 12, the table record filled and
  // opened in the plug-in. False when the plug-in is not loaded or refuses.
  bool open_plugin_mnemonic_table(int group_row, WEXA_PLUGIN_STRUCT* table);
  // Opens every plug-in table of the document again and hands the stored
  // options to the plug-ins; false when a plug-in refuses its options.
  bool open_plugin_mnemonic_tables();
  // A new struct (the caller's) for a plug-in group of the current node list.
  WEXA_PLUGIN_STRUCT* get_plugin_struct(int row);
  // Runs the options dialog over the tables; always true.
  bool get_plugin_user_options(QList<WEXA_PLUGIN_STRUCT*>* tables);
  // Hands the tables' option values to their plug-ins and, when they take
  // them, stores them in the tables' records.
  bool set_plugin_user_options(const QList<WEXA_PLUGIN_STRUCT*>& tables);
  bool refresh_plugin_mnemonics(int row, KRN_TX_SIGNAL_NODES* nodes);
  // The plug-in's display text of a binary value; false, quietly, when it gives none.
  bool get_plugin_mnemonic(QString* text, const char* value, int row, KRN_TX_SIGNAL_NODES* nodes);
  bool get_plugin_mnemonic_width(int* width, int row);
  // "<table name> : width = <width>".
  bool get_plugin_mnemonic_table_name_menu_string(QString* text, int row, KRN_TX_SIGNAL_NODES* nodes);
  // The trigger pattern (one letter per bit) the plug-in gives a symbol.
  bool get_plugin_trigger(QString* pattern, const char* symbol, int row, int instance);
  // The plug-in trigger symbol stored for a level (0 and up); the patterns
  // -3..-1 keep none and leave the symbol as it is.
  bool get_plugin_trigger_condition_symbol(QString* symbol, int row, int level, int instance);
  bool set_plugin_trigger_condition_symbol(const QString& symbol, int row, int level, int instance);

  // ------------------------------------------------------------ user mnemonic tables (wexa_tx_manager_mnemonics.cpp)
  // Indexes from 0: the document's tables, then (from their count on) plug-in tables.

  // False for a negative index or a missing table; an index of a plug-in
  // table gives true and leaves the name as it is.
  bool get_mnemonics_table_name(int i, QString* name) const;
  bool is_plugin_mnemonic_table(int i) const;
  // The table name of a mnemonic group (display type 0; false when it has
  // none), or the menu text of a plug-in group (12).
  bool get_node_mnemonics_table_name(int row, QString* name, KRN_TX_SIGNAL_NODES* nodes = nullptr);
  // The symbol of a value (binary digits of the table's width). Without a
  // node list: the viewed data, whose plug-in symbols the current log keeps.
  // A value without a symbol leaves *symbol as it is; false only when a
  // plug-in asked gives none.
  bool get_node_mnemonics_symbol(int row, const QString& value, QString* symbol, KRN_TX_SIGNAL_NODES* nodes = nullptr);
  // Adds an entry to the row's user table; false without one, or when the
  // table refuses the entry (a symbol or value it has).
  bool set_node_mnemonics_symbol(int row, const QString& value, const QString& symbol);
  bool get_node_mnemonics_width(int row, int* width);
  // Replaces (or creates) the table and points the group row at it; an
  // entry whose symbol or value came before is left out and reported.
  void create_mnemonic_table(int row, const QString& table_name, const QStringList& symbols, const QStringList& values);
  // The document's user tables (the data session's); NULL without a document.
  const KRN_DATA_MNEMONICS* get_user_mnemonic_tables() const;
  // Makes the document's user tables a copy of `tables`, in their order, as
  // one undo step of the current instance (joining an edit step already
  // open): Undo brings the old tables back. Group rows of every instance
  // that name a table no longer there show their values in hexadecimal
  // instead (each other instance that has such rows gets a step of its
  // own). False, with nothing written, when the tables equal the
  // document's.
  bool set_user_mnemonic_tables(const KRN_DATA_MNEMONICS& tables);

  // ------------------------------------------------------------ state-based flow (wexa_tx_manager_state_flow.cpp)
  // Instance -1 is the current one. Without a document the queries answer
  // one state named ST1 and no flags, counters or conditions.

  // The trigger's flow object, made when it has none; internal error
  // without a trigger.
  WEXA_STATE_MACHINE_OBJECT* get_state_machine_object(int instance = -1) const;
  int get_state_count(int instance = -1) const;
  QStringList get_state_names(int instance = -1) const;
  void get_state_name(int state, QString* name, int instance = -1) const;
  // A name of the current instance's flow; no undo step, no notification.
  void set_state_name(int state, const QString& name);
  bool is_state_name(const QString& text, int instance = -1) const;
  // A state's body; empty for a state past the list.
  void get_state_text(int state, QString* text, int instance = -1) const;
  void get_unified_state_text(QString* text, int instance = -1) const;
  // 0 for a state past the type list.
  WEXA_STATE_TYPE get_state_type(int state, int instance = -1) const;
  // A state's type in the current instance's flow, for a state of the flow;
  // no undo step, no notification.
  void set_state_type(int state, WEXA_STATE_TYPE type);
  int get_flag_count(int instance = -1) const;
  int get_counter_count(int instance = -1) const;
  // The conditions are the trigger levels.
  int get_condition_count(int instance = -1) const;
  QStringList get_flag_names(int instance = -1) const;
  QStringList get_counter_names(int instance = -1) const;
  QStringList get_condition_names(int instance = -1) const;
  // The name (NULL for a flag that is none) and, when asked, the initial value.
  const char* get_flag_name(int flag, int instance = -1, int* initial = nullptr) const;
  const char* get_counter_name(int counter, int instance = -1, int* width = nullptr, unsigned* initial = nullptr) const;
  bool is_flag_name(const QString& text, int instance = -1) const;
  bool is_counter_name(const QString& text, int instance = -1) const;
  bool is_condition_name(const QString& text, int instance = -1) const;
  // The values the instance's current data log holds; false without a log
  // or for an index past its values. For the host.
  bool get_flag_current_value(int flag, int instance, int* value) const;
  bool get_counter_current_value(int counter, int instance, int* value) const;
  // The log's current state; -1 without a log.
  int get_state_current_value(int instance = -1) const;
  bool is_configurable(FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, int instance = -1) const;
  // True: all states in one window; false: one window per state.
  bool get_state_display_mode() const { return m_state_display_mode; }
  // Checks the flow and fills the record; announces WEXA_UPDATE_UNLOCKED |
  // WEXA_UPDATE_INSTANCE. Internal error without a trigger.
  void check_state_machine(WEXA_STATE_MACHINE_ERROR* error, int instance = -1);
  // Marks the flow and the document modified; internal error without a
  // current trigger.
  void set_state_machine_modified();

Q_SIGNALS:
  void updated(QObject* sender, int hint);

public:
  // ------------------------------------------------------------ node list editing (wexa_tx_manager_node_edit.cpp)

  // What a node picked with the node finder is for.
  enum NODE_TYPE
  {
    NODE_TYPE_CLOCK = 0,
    NODE_TYPE_INPUT = 1,  // the trigger-in node or the storage qualifier's input port
    NODE_TYPE_OUTPUT = 2,
  };

  // One node into the current trigger (the data library adds it to the
  // signal set too); false when the data library refuses it, among others
  // at the 2048-row limit, which is reported when the batch ends.
  bool insert_node(const QString& name, KRN_DATA_SIGNAL_TYPE type, KRN_DATA_WIRE_TAP_MODE tap_mode,
                   bool allow_duplicate_node_name);
  // A design name: a node, or a bus or instance with every member, grouped.
  bool insert_node(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode);
  // Whether the compiled design's netlist of the tap mode holds the name;
  // true when there is no design to ask (no project, or nothing compiled).
  bool is_name_in_design(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode) const;
  // A name from the host's design tools: a node, or every bit of a bus or
  // array, grouped. A bus that does not fit below the row limit is left out.
  bool insert_node(const LMTQ_INSTANCE_NAME& name);
  // Names from the host's design tools up to the row limit, then the
  // batch's messages and the validity check. Always true.
  bool insert_nodes(const QList<LMTQ_INSTANCE_NAME>& names);
  // State-machine nodes made one named group, then the batch's messages;
  // the group's row, -1 when no node could be inserted or grouped.
  int insert_nodes(const QString& group_name, const QStringList& names, KRN_DATA_WIRE_TAP_MODE tap_mode,
                   bool allow_duplicate_node_name);
  // The full name without the design root's path and its separator.
  void get_short_name(QString* short_name, const QString& full_name);

  int delete_node(int first, int last);
  bool delete_node(const char* name);
  int move_before_node(int first, int last, int before, bool into_group);
  int copy_before_node(int first, int last, int before, bool into_group);
  bool group_node(int first, int last);
  bool ungroup_node(int row);
  bool rename_node(int row, const QString& name);
  bool rename_group(int row, const QString& name);
  // An alias another node holds becomes "alias (1)", "alias (2)", ...; an
  // empty one clears it.
  bool set_node_alias(int row, const QString& alias);
  bool set_node_group_display_type(int row, KRN_DATA_GROUP_DISPLAY_TYPE type);
  bool set_node_mnemonics_table_name(int row, const QString& table);
  bool set_node_lsb_to_msb(int row, bool lsb_to_msb);
  bool toggle_node(int row);

  // Which netlist design lookups and the node finder use.
  void set_using_pre_synthesis_filter(bool on) { m_using_pre_synthesis_filter = on; }
  bool is_using_pre_synthesis_filter() const;

  // The signal type of a design name's flag word.
  static KRN_DATA_SIGNAL_TYPE get_type(unsigned flags);
  static KRN_DATA_SIGNAL_TYPE get_type(const MRV_INSTANCE_NAME* name);

  // ------------------------------------------------------------ partition checks (wexa_tx_manager_partitions.cpp)

  // Collects one node for the batch's messages; NULL posts them.
  void show_untappable_msg(const char* node);
  void show_pre_synthesis_invalid_partition_msg(const char* node, SRN_PARTITION* partition);
  void show_post_fitting_invalid_partition_msg(const char* node, SRN_PARTITION* partition);
  // Warns when the node lies in a partition whose netlist type does not
  // suit the tap mode; true when it warned.
  bool check_node_partition(const QString& name, KRN_DATA_WIRE_TAP_MODE tap_mode);

  // ------------------------------------------------------------ trigger setup commands (wexa_tx_manager_setup.cpp)

  // The condition of a row of the instance's trigger at a level or pattern;
  // a group row sets its members. No undo step of its own.
  bool set_trigger(int row, int level, KRN_DATA_TRIGGER_CONDITION condition, int instance = -1);
  // Keeps each advanced level's condition for incrementally routed nodes in
  // line with the trigger's post-fitting nodes. Always true.
  bool update_advanced_trigger_pattern();

public Q_SLOTS:
  // Each slot is one undo step of the current instance. It does nothing
  // while WEXA_UPDATING is set, without a document, and when the value is
  // the one the setup holds.
  void set_clock(const QString& name, WEXA_IS_POST_FITTING_TYPE kind);
  void set_clock(const QString& name);
  void set_sample_depth(const QString& text);
  void set_ram_type(const QString& text);
  void set_segmented_acquisition_mode(bool on);
  void set_number_of_segments(const QString& text);
  void set_storage_qualifier_type(const QString& text);
  void set_storage_qualifier_input_port(const QString& name, WEXA_IS_POST_FITTING_TYPE kind);
  void set_storage_qualifier_input_port(const QString& name);
  void enable_data_discontinuities(bool on);
  void disable_storage_qualifier(bool on);
  void set_trigger_flow_control(const QString& text);
  void set_trigger_position(const QString& text);
  void set_trigger_level(const QString& text);
  void enable_trigger_in(bool on);
  void set_trigger_in_source(int source);
  void set_trigger_in_pin(const QString& name);
  void set_trigger_in_node(const QString& name, WEXA_IS_POST_FITTING_TYPE kind);
  void set_trigger_in_node(const QString& name);
  void set_trigger_in_instance(const QString& name);
  void set_trigger_in_condition(const QString& text);
  void enable_trigger_out(bool on);
  void set_trigger_out_condition(const QString& text);
  void set_trigger_out_pin(const QString& name);
  void set_trigger_out_instance(const QString& name);
  void set_trigger_out_hnl_event_index(const QString& text);
  void set_trigger_out_pin_selected(bool on);
  void set_trigger_out_instance_selected(bool on);
  void set_trigger_out_hnl_trigger_in_selected(bool on);
  void set_trigger_out_hnl_event_selected(bool on);
  // Pick a single-bit node with the node finder for the clock, the trigger-in
  // node or the storage qualifier's input port.
  void browse_clock();
  void browse_trigger_in();
  void browse_storage_qualifier_input_port();
  // Runs the node finder and inserts the picked nodes as one undo step.
  void on_node_insert();
  // The current instance's counts from decimal text; any other text stores
  // the largest count, 2048.
  bool set_data_nodes_allocated(const QString& text);
  bool set_trigger_nodes_allocated(const QString& text);
  bool set_plenwick_data_nodes_allocated(const QString& text);
  bool set_plenwick_trigger_nodes_allocated(const QString& text);

  void set_lock_mode(const QString& lock_mode);
  void on_edit_undo();
  void on_update_edit_undo();
  void on_edit_redo();
  void on_update_edit_redo();
  // Whether Save to Log has a capture to keep: the current log is one not yet kept.
  bool can_save_to_log() const;
  void save_to_log();
  void set_logging(bool on);
  // Edits of the current instance's flow, one undo step each (nothing while
  // WEXA_UPDATING is set); see wexa_tx_manager_state_flow.cpp.
  void set_state_count(int count);
  void set_state_text(int state, const QString& text);
  void set_unified_state_text(const QString& text);
  void set_flag_count(int count);
  void set_counter_count(int count);
  void set_flag_initial_value(int flag, int value);
  void set_counter_initial_value(int counter, unsigned value);
  void set_counter_width(int counter, int width);
  void set_configurable(FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION option, bool on);
  void set_state_display_mode(bool all_states_in_one_window);
  void on_update_mnemonic(bool* enable);
  void on_mnemonic();
  // The two generations of add_plugin_tables (WEXA_PLUGIN_NODES).
  bool add_plugin_tables_using_tx_gen1(QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables, const QString& hierarchy);
  bool add_plugin_tables_using_tx_gen2(QList<WEXA_TX_MANAGER::WEXA_PLUGIN_STRUCT*> tables, const QString& hierarchy);

private:
  friend class WEXA_ACTION_GUARD;
  friend class WEXA_EDIT_STEP;
  friend class WEXA_UPDATE_BATCH;
  friend class WEXA_LAYOUT_WIDGET;

  void emit_update(unsigned int hint) { post_update(nullptr, hint); }
  // Emits `updated` at once, or, while a WEXA_UPDATE_BATCH is open, gathers
  // the notice for its end (core/wexa_edit_step.cpp).
  void post_update(QObject* sender, unsigned int hint);
  // Plug-in libraries of the process (core/wexa_tx_manager_plugins.cpp).
  static void load_plugins();
  static void unload_plugins();
  // Drops the plug-in table handles of the session: they live only while
  // the plug-ins stay loaded, and a session the caller keeps outlives us.
  void forget_plugin_table_handles();
  void refresh_undo_actions();
  bool save_modified();
  // Detaches (and when owned deletes) the session; no current instance after.
  void release_session();
  // Stops the acquisitions of the session's instances and returns when the
  // hardware-control library is done with them (before the session goes).
  void stop_acquisitions();
  // Makes a fresh session of our own on a new tree root.
  void attach_new_session();
  // Current index chosen from the document's "active instance".
  void select_active_instance();
  // Asks to upgrade older instances; refuses (false) a setup holding a
  // newer one, after saying so.
  bool check_versions(bool* upgraded_incremental_route);
  void undo_or_redo(bool redo);
  // The notices of an acquisition's end, and the message of one that
  // captured nothing (core/wexa_tx_manager_acquisition.cpp).
  void announce_acquisition_end(unsigned int word, bool shown);
  void tell_no_data(int entry, const KRN_DATA_INSTANCE* instance);
  void on_instance_undone();
  void watch_current_instance();
  void forget_watched_instance();
  bool check_advanced_triggers();
  bool check_unused_post_fitting_triggers();
  bool enable_for_project(const char* path);
  void show_message(int number);
  void finish_rename(bool renamed, unsigned int hint);
  KRN_TX_INSTANCE* instance_or_current(int instance) const;
  int resolve_index(int instance) const { return instance == -1 ? m_instance_index : instance; }
  void insert_acq_state(int index);
  void erase_acq_state(int index);
  // m_data_log = the current log of the current index (NULL for -1).
  void refresh_data_log_cache();
  void refresh_plugins_before_run(int instance);
  void store_plugin_mnemonics(int instance, KRN_DATA_LOG* log);
  // Deletes the callbacks of requests that were not started and empties the vector.
  static void release_requests(std::vector<QLS_CONTROL::ACQ_PARAMETER>* parameters);
  // The log a query of the shown data reads.
  KRN_DATA_LOG* shown_log(int instance) const;
  QString get_kbf_compatibility_key(int instance) const;
  // The objects of an instance index; -1 is the current one.
  KRN_TX_TRIGGER* trigger_of(int instance) const;
  KRN_TX_SIGNAL_SET* signal_set_of(int instance) const;
  // The row of the trigger that holds the node of a row of the list; -1 when none.
  int trigger_row_of(const KRN_TX_SIGNAL_NODES* list, int row, const KRN_TX_TRIGGER* trigger) const;
  bool is_hidden(int row, bool storage_mode) const;
  // The user table a group row of the list names; NULL when none.
  KRN_DATA_MNEMONICS_TABLE* find_user_table(KRN_TX_SIGNAL_NODES* nodes, int row) const;
  // The plug-in record of a row of display type 12 of the list; NULL otherwise.
  KRN_TX_PLUGIN_TABLE* find_plugin_table(KRN_TX_SIGNAL_NODES* nodes, int row) const;
  // Runs the node finder; false, after saying why, when it cannot be loaded.
  bool run_node_finder(QList<LMTQ_INSTANCE_NAME>* picked);
  // Picks one single-bit node with the node finder.
  bool get_unb_node(QString* name, NODE_TYPE node_type, WEXA_IS_POST_FITTING_TYPE* kind);
  int filter_netlist_kind() const;
  // Reads the project's assignment for the signal set when a design database is lent.
  void hand_on_assignment_value();
  // Groups rows of a list as group_node does; false when the list refuses.
  bool group_rows(KRN_TX_SIGNAL_NODES* list, int first, int last);
  // Makes the trigger rows a bus's or an instance's nodes went to one group
  // of the name (linked when the user links groups); false when the trigger
  // refuses the group.
  bool group_inserted_nodes(int first, int last, const QString& name);
  int get_link_flags() const;
  // Posts the batch's lists and reports a passed row limit.
  void end_node_batch();
  // The flow object of an instance's trigger; NULL without a trigger or object.
  WEXA_STATE_MACHINE_OBJECT* find_state_machine_object(int instance) const;
  // The current trigger's flow object for an edit (see
  // KRN_TX_TRIGGER::edit_state_machine); internal error without one.
  WEXA_STATE_MACHINE_OBJECT* edit_state_machine_object();
  // Marks the instance's clock and rows of one netlist kind; true when any is marked.
  bool mark_invalid_nodes(int instance, int kind, bool incremental);
  bool set_allocated_count(int instance, int count, bool (KRN_TX_SIGNAL_SET::*setter)(int),
                           int (KRN_TX_SIGNAL_SET::*getter)() const);
  // The page index of the state-flow page after the advanced pages.
  int get_state_flow_page_index() const;
  // Drops a group's plug-in trigger symbol of a level.
  void clear_plugin_trigger_symbol(KRN_TX_TRIGGER* trigger, int row, int level);
  // The page the layout shows for an instance index; internal error without
  // a layout.
  WEXA_PAGE_KIND get_page_kind(int instance, int* level) const;

  bool m_cfg_align_left = false;
  bool m_state_display_mode = false;
  int m_instance_index = -1;
  KRN_TX_SESSION* m_tx_session = nullptr;
  KRN_TX_INSTANCE* m_tx_instance = nullptr;
  KRN_TX_SIGNAL_SET* m_tx_signals = nullptr;
  KRN_TX_TRIGGER* m_tx_trigger = nullptr;
  KRN_DATA_LOG* m_data_log = nullptr;
  unsigned int m_progress = 0;
  int m_row_pp = 35;
  int m_column_pp = 30;
  int m_pages_wide = 1;
  int m_pages_tall = 1;
  int m_page_fit_type = 0;
  int m_name_width = 20;
  bool m_show_alias = true;
  bool m_show_type = true;
  bool m_bypass_tap_flag = false;
  std::vector<int> m_acq_state;
  int m_wizard_trigger_level = 0;
  // Whether the last validity check marked a node.
  bool m_node_invalid = false;
  bool m_using_pre_synthesis_filter = false;
  // An insert was refused at the row limit since the last batch ended.
  bool m_node_limit_passed = false;
  // Partitions whose netlist type the user declined to change.
  std::set<int> m_pre_synthesis_partitions;
  std::set<int> m_post_fitting_partitions;
  // The last sample depth and level count turned into combo texts.
  mutable int m_sample_depth_cache = 128;
  mutable QString m_sample_depth_text = QStringLiteral("128");
  mutable int m_trigger_level_cache = 1;
  mutable QString m_trigger_level_text = QStringLiteral("1");
  bool m_owns_session = true;
  bool m_list_view_mode = false;
  bool m_modified = false;
  WEXA_FRAME_WND* m_frame_wnd;
  WEXA_LAYOUT_WIDGET* m_layout_widget = nullptr;
  // What the manager asks of the two above.
  WEXA_TX_FRAME* m_frame;
  WEXA_TX_LAYOUT* m_layout = nullptr;
  WEXA_LOCK_MODE m_lock_mode = WEXA_LOCK_MODE_ALL;
  QMap<int, QAction*> m_action_map;
  unsigned m_document_serial = 0;
  // Open WEXA_UPDATE_BATCH scopes and the notices they gathered so far.
  int m_update_batch_depth = 0;
  std::vector<unsigned int> m_batched_updates;
  // The instance whose undo and redo this manager follows, and its listener.
  KRN_TX_INSTANCE* m_watched_instance = nullptr;
  bool m_watched_has_power_up_view = false;  // whether the current instance had a power-up view
  int m_undo_listener = 0;

  static int m_manager_count;
  static bool m_cfg_show_duplicate_buttons;
  static bool m_cfg_link_groups;
  static bool m_cfg_link_properties;
  static bool m_cfg_link_order;
  static bool m_cfg_link_mnemonics;
  static bool m_cfg_auto_recompile;
  static bool m_cfg_show_horz_grid;
  static int m_cfg_inter_line_spacing;
  static bool m_cfg_msb_first;
  static bool m_cfg_show_leading_zeroes;
  static bool m_cfg_show_vert_grid;
  static bool m_cfg_show_time_bars;

  static void reset_user_settings();
};
