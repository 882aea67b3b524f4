/*
 * Builds the host's QAction objects from one constant table and answers which key sequence an
 * action id has. Both jobs start from an id and look up its row; an id without a row still gets a
 * usable action, or an empty key text. Two process-wide stores sit beside the table: weak pointers
 * to the actions made without a parent, and the key texts the user chose. Each store is created on
 * first use and registers its own clean-up with the process-state reset at that moment. Neither
 * store is locked, so calls are expected from one thread at a time.
 */
#include <lumtor/lmtq_action.h>

#include <talsek/tsk_process_state.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace
{

// One row of the table: what lmtq_create_action copies onto a new QAction, plus the default key
// that lmtq_get_custom_shortcut falls back on. The rows are initialised by position, so a field
// added or moved here means changing every row. Everything in a row is a plain constant or a
// string literal, so a pointer to a row stays good for the life of the process.
struct ACTION_ENTRY
{
  // The lookup key. Rows need no particular order, but an id should have one row: the search stops
  // at the first match, and a second row for the same id would have no effect.
  LMTQ_ACTION_ENUM m_id;
  // Becomes the object name, so it has to be spelled exactly like the enumerator for code that
  // finds an action by name. Nothing ties the two together at compile time; renaming an enumerator
  // means changing this string too.
  const char* m_name;
  // Menu text in Qt's notation: "&" marks the mnemonic letter and "&&" shows one ampersand, so
  // "Start &Analysis && Synthesis" reads "Start Analysis & Synthesis". Texts are not unique
  // ("&Delete" stands in two rows), so an action cannot be told by its text.
  const char* m_text;
  // A standard key rather than a fixed sequence, so Qt picks the platform's own binding. Undo and
  // Redo are the rows that set one.
  QKeySequence::StandardKey m_shortcut;  // UnknownKey: none
  // Read when m_has_icon is true. Rows without an icon carry SP_CustomBase to fill the position,
  // and that value does not reach the style.
  QStyle::StandardPixmap m_pixmap;
  // A flag of its own, because StandardPixmap has no value that means "no icon".
  bool m_has_icon;
  // True for actions that carry an on/off state, such as pane toggles, display formats and trigger
  // conditions. Making such actions exclude one another is not done here; the table knows no
  // groups.
  bool m_checkable;
};

// Keep in step with docs/actions.md.
const ACTION_ENTRY ACTION_TABLE[] = {
    {LMTQ_AUTORUN_ANALYSIS_ACTION, "LMTQ_AUTORUN_ANALYSIS_ACTION", "&Autorun Analysis", QKeySequence::UnknownKey,
     QStyle::SP_BrowserReload, true, true},
    {LMTQ_READ_DATA_ACTION, "LMTQ_READ_DATA_ACTION", "Read &Data", QKeySequence::UnknownKey, QStyle::SP_ArrowDown, true,
     false},
    {LMTQ_RUN_ANALYSIS_ACTION, "LMTQ_RUN_ANALYSIS_ACTION", "&Run Analysis", QKeySequence::UnknownKey,
     QStyle::SP_MediaPlay, true, false},
    {LMTQ_STOP_ANALYSIS_ACTION, "LMTQ_STOP_ANALYSIS_ACTION", "&Stop Analysis", QKeySequence::UnknownKey,
     QStyle::SP_MediaStop, true, false},
    {LMTQ_OBJECT_APPEND_ACTION, "LMTQ_OBJECT_APPEND_ACTION", "&Append", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_ARRANGE_ALL_OBJECTS_ACTION, "LMTQ_ARRANGE_ALL_OBJECTS_ACTION", "Arrange All &Objects",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_OBJECT_COLLAPSE_ACTION, "LMTQ_OBJECT_COLLAPSE_ACTION", "&Collapse", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_OBJECT_DETACH_ACTION, "LMTQ_OBJECT_DETACH_ACTION", "&Detach", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_OBJECT_EXPAND_ACTION, "LMTQ_OBJECT_EXPAND_ACTION", "&Expand", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_OBJECT_INSERT_ACTION, "LMTQ_OBJECT_INSERT_ACTION", "&Insert...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_OBJECT_MOVE_DOWN_ACTION, "LMTQ_OBJECT_MOVE_DOWN_ACTION", "Move Do&wn", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_OBJECT_MOVE_UP_ACTION, "LMTQ_OBJECT_MOVE_UP_ACTION", "Move &Up", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_OBJECT_PROPERTIES_ACTION, "LMTQ_OBJECT_PROPERTIES_ACTION", "&Properties...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_OBJECT_REMOVE_ACTION, "LMTQ_OBJECT_REMOVE_ACTION", "&Remove", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_OBJECT_RENAME_ACTION, "LMTQ_OBJECT_RENAME_ACTION", "Re&name", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_COPY_ACTION, "LMTQ_COPY_ACTION", "&Copy", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_CUT_ACTION, "LMTQ_CUT_ACTION", "Cu&t", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_DATA_LOG_DELETE_ACTION, "LMTQ_DATA_LOG_DELETE_ACTION", "&Delete", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_DATA_LOG_ENABLE_ACTION, "LMTQ_DATA_LOG_ENABLE_ACTION", "Enable Data &Logging", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DATA_LOG_RENAME_ACTION, "LMTQ_DATA_LOG_RENAME_ACTION", "Re&name", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_SAVE_TO_LOG_ACTION, "LMTQ_SAVE_TO_LOG_ACTION", "Save to &Log", QKeySequence::UnknownKey,
     QStyle::SP_DialogSaveButton, true, false},
    {LMTQ_DATA_LOG_SELECT_ALL_ACTION, "LMTQ_DATA_LOG_SELECT_ALL_ACTION", "Select &All", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_DELETE_ACTION, "LMTQ_DELETE_ACTION", "&Delete", QKeySequence::UnknownKey, QStyle::SP_TrashIcon, true, false},
    {LMTQ_EXPORT_ACTION, "LMTQ_EXPORT_ACTION", "&Export...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_FIND_ACTION, "LMTQ_FIND_ACTION", "&Find...", QKeySequence::UnknownKey, QStyle::SP_FileDialogContentsView,
     true, false},
    {LMTQ_FIND_NEXT_ACTION, "LMTQ_FIND_NEXT_ACTION", "Find &Next", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_GOTO_ACTION, "LMTQ_GOTO_ACTION", "&Go To...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_ADD_ACTION, "LMTQ_INSTANCE_ADD_ACTION", "Create &Instance", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_DELETE_ACTION, "LMTQ_INSTANCE_DELETE_ACTION", "D&elete Instance", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_DISABLE_POWERUP_ACTION, "LMTQ_INSTANCE_DISABLE_POWERUP_ACTION", "Disable Power-Up Trigger",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION, "LMTQ_INSTANCE_DUPLICATE_TRIGGER_ACTION", "Duplicate Trigger",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_ENABLE_POWERUP_ACTION, "LMTQ_INSTANCE_ENABLE_POWERUP_ACTION", "Enable &Power-Up Trigger",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_RENAME_ACTION, "LMTQ_INSTANCE_RENAME_ACTION", "Rena&me Instance", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_INSTANCE_STATUS_HELP_ACTION, "LMTQ_INSTANCE_STATUS_HELP_ACTION", "Instance Status &Help",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_LOCK_MODE_ALL_ACTION, "LMTQ_LOCK_MODE_ALL_ACTION", "Allow &All Changes", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_LOCK_MODE_TRIGGER_CONDITION_ACTION, "LMTQ_LOCK_MODE_TRIGGER_CONDITION_ACTION",
     "Allow &Trigger Condition Changes Only", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_NODE_FINDER_ACTION, "LMTQ_NODE_FINDER_ACTION", "&Node Finder...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_ADD_STATE_MACHINE_NODES_ACTION, "LMTQ_ADD_STATE_MACHINE_NODES_ACTION", "Add State &Machine Nodes...",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_ALIGN_LEFT_ACTION, "LMTQ_ALIGN_LEFT_ACTION", "Align &Left", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, true},
    {LMTQ_ALIGN_RIGHT_ACTION, "LMTQ_ALIGN_RIGHT_ACTION", "Align &Right", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_ASCII_ACTION, "LMTQ_DISPLAY_ASCII_ACTION", "8-bit &ASCII", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_BAR_CHART_ACTION, "LMTQ_DISPLAY_BAR_CHART_ACTION", "&Bar Chart", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_BINARY_ACTION, "LMTQ_DISPLAY_BINARY_ACTION", "B&inary", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_HEXADECIMAL_ACTION, "LMTQ_DISPLAY_HEXADECIMAL_ACTION", "&Hexadecimal", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_LINE_CHART_ACTION, "LMTQ_DISPLAY_LINE_CHART_ACTION", "&Line Chart", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_OCTAL_ACTION, "LMTQ_DISPLAY_OCTAL_ACTION", "&Octal", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, true},
    {LMTQ_DISPLAY_SIGNED_BAR_CHART_ACTION, "LMTQ_DISPLAY_SIGNED_BAR_CHART_ACTION", "Signed B&ar Chart",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_SIGNED_LINE_CHART_ACTION, "LMTQ_DISPLAY_SIGNED_LINE_CHART_ACTION", "Signed Li&ne Chart",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_SIGNED_MAGNITUDE_ACTION, "LMTQ_DISPLAY_SIGNED_MAGNITUDE_ACTION", "Signed Decimal in Sign &Magnitude",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_SIGNED_TWOS_COMPLEMENT_ACTION, "LMTQ_DISPLAY_SIGNED_TWOS_COMPLEMENT_ACTION",
     "&Signed Decimal in Two's Complement", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_DISPLAY_UNSIGNED_DECIMAL_ACTION, "LMTQ_DISPLAY_UNSIGNED_DECIMAL_ACTION", "&Unsigned Decimal",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_LIST_VIEW_ACTION, "LMTQ_LIST_VIEW_ACTION", "&List View", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_DATA_DISABLE_ACTION, "LMTQ_DATA_DISABLE_ACTION", "Disable Da&ta", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_DATA_ENABLE_ACTION, "LMTQ_DATA_ENABLE_ACTION", "Enable &Data", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_REMOVE_ALIAS_ACTION, "LMTQ_REMOVE_ALIAS_ACTION", "Remove Al&ias", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_FIND_BUS_VALUE_ACTION, "LMTQ_FIND_BUS_VALUE_ACTION", "Find &Bus Value...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_FIND_NEXT_BUS_VALUE_ACTION, "LMTQ_FIND_NEXT_BUS_VALUE_ACTION", "Find Next Bus &Value",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_FIND_PREVIOUS_BUS_VALUE_ACTION, "LMTQ_FIND_PREVIOUS_BUS_VALUE_ACTION", "Find &Previous Bus Value",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_GROUP_ACTION, "LMTQ_GROUP_ACTION", "&Group...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_INVERT_SIGNAL_ACTION, "LMTQ_INVERT_SIGNAL_ACTION", "In&vert", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, true},
    {LMTQ_BUS_LSB_FIRST_ACTION, "LMTQ_BUS_LSB_FIRST_ACTION", "&LSB First", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_MNEMONIC_TABLE_SETUP_ACTION, "LMTQ_MNEMONIC_TABLE_SETUP_ACTION", "Mnemonic &Table Setup...",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_BUS_MSB_FIRST_ACTION, "LMTQ_BUS_MSB_FIRST_ACTION", "&MSB First", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_PLUGIN_OPTIONS_ACTION, "LMTQ_PLUGIN_OPTIONS_ACTION", "Plug-In &Options...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION, "LMTQ_RECREATE_STATE_MACHINE_MNEMONICS_ACTION",
     "Recreate State Machine Mnemonics...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_RENAME_ACTION, "LMTQ_RENAME_ACTION", "&Rename", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_SET_ALIAS_ACTION, "LMTQ_SET_ALIAS_ACTION", "Set &Alias", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_STORAGE_DISABLE_ACTION, "LMTQ_STORAGE_DISABLE_ACTION", "Disable Storage &Qualifier", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_STORAGE_ENABLE_ACTION, "LMTQ_STORAGE_ENABLE_ACTION", "Enable &Storage Qualifier", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_TRANSITION_DISABLE_ACTION, "LMTQ_TRANSITION_DISABLE_ACTION", "Disable Tra&nsition", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_TRANSITION_ENABLE_ACTION, "LMTQ_TRANSITION_ENABLE_ACTION", "Enable Tr&ansition", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_CONDITION_DONT_CARE_ACTION, "LMTQ_CONDITION_DONT_CARE_ACTION", "&Don't Care", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_CONDITION_EITHER_EDGE_ACTION, "LMTQ_CONDITION_EITHER_EDGE_ACTION", "&Either Edge", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_CONDITION_FALLING_EDGE_ACTION, "LMTQ_CONDITION_FALLING_EDGE_ACTION", "&Falling Edge",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_CONDITION_HIGH_ACTION, "LMTQ_CONDITION_HIGH_ACTION", "&High", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, true},
    {LMTQ_INSERT_VALUE_ACTION, "LMTQ_INSERT_VALUE_ACTION", "Insert &Value...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_CONDITION_LOW_ACTION, "LMTQ_CONDITION_LOW_ACTION", "&Low", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, true},
    {LMTQ_CONDITION_RISING_EDGE_ACTION, "LMTQ_CONDITION_RISING_EDGE_ACTION", "&Rising Edge", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_TRIGGER_DISABLE_ACTION, "LMTQ_TRIGGER_DISABLE_ACTION", "Disable Tri&gger", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_TRIGGER_ENABLE_ACTION, "LMTQ_TRIGGER_ENABLE_ACTION", "Enable T&rigger", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_UNGROUP_ACTION, "LMTQ_UNGROUP_ACTION", "&Ungroup", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_KBF_ATTACH_ACTION, "LMTQ_KBF_ATTACH_ACTION", "&Attach KBF File...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_KBF_DELETE_ACTION, "LMTQ_KBF_DELETE_ACTION", "&Delete KBF File", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_KBF_EXTRACT_ACTION, "LMTQ_KBF_EXTRACT_ACTION", "E&xtract KBF File...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_KBF_PROGRAM_ACTION, "LMTQ_KBF_PROGRAM_ACTION", "&Program Device", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_KBF_RENAME_ACTION, "LMTQ_KBF_RENAME_ACTION", "&Rename KBF File", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_PASTE_ACTION, "LMTQ_PASTE_ACTION", "&Paste", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_REDO_ACTION, "LMTQ_REDO_ACTION", "&Redo", QKeySequence::Redo, QStyle::SP_ArrowForward, true, false},
    {LMTQ_REPLACE_ACTION, "LMTQ_REPLACE_ACTION", "R&eplace...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_SELECT_ALL_ACTION, "LMTQ_SELECT_ALL_ACTION", "Select &All", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_UNDO_ACTION, "LMTQ_UNDO_ACTION", "&Undo", QKeySequence::Undo, QStyle::SP_ArrowBack, true, false},
    {LMTQ_DATA_LOG_PANE_ACTION, "LMTQ_DATA_LOG_PANE_ACTION", "&Data Log", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_HIERARCHY_PANE_ACTION, "LMTQ_HIERARCHY_PANE_ACTION", "&Hierarchy Display", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_INSTANCE_MANAGER_PANE_ACTION, "LMTQ_INSTANCE_MANAGER_PANE_ACTION", "&Instance Manager",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_JTAG_CHAIN_PANE_ACTION, "LMTQ_JTAG_CHAIN_PANE_ACTION", "&JTAG Chain Configuration", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_SIGNAL_CONFIG_PANE_ACTION, "LMTQ_SIGNAL_CONFIG_PANE_ACTION", "&Signal Configuration",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_CENTER_ON_TRIGGER_ACTION, "LMTQ_CENTER_ON_TRIGGER_ACTION", "&Center on Trigger", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_DELETE_TIME_BAR_ACTION, "LMTQ_DELETE_TIME_BAR_ACTION", "&Delete Time Bar", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_DELETE_ALL_TIME_BARS_ACTION, "LMTQ_DELETE_ALL_TIME_BARS_ACTION", "Delete &All Time Bars",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_INSERT_TIME_BAR_ACTION, "LMTQ_INSERT_TIME_BAR_ACTION", "&Insert Time Bar...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_INSERT_MASTER_TIME_BAR_ACTION, "LMTQ_INSERT_MASTER_TIME_BAR_ACTION", "Insert &Master Time Bar...",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_MOVE_MASTER_TIME_BAR_ACTION, "LMTQ_MOVE_MASTER_TIME_BAR_ACTION", "Mo&ve Master Time Bar",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_NEXT_TRANSITION_ACTION, "LMTQ_NEXT_TRANSITION_ACTION", "&Next Transition", QKeySequence::UnknownKey,
     QStyle::SP_ArrowRight, true, false},
    {LMTQ_PREVIOUS_TRANSITION_ACTION, "LMTQ_PREVIOUS_TRANSITION_ACTION", "&Previous Transition",
     QKeySequence::UnknownKey, QStyle::SP_ArrowLeft, true, false},
    {LMTQ_SET_AS_MASTER_TIME_BAR_ACTION, "LMTQ_SET_AS_MASTER_TIME_BAR_ACTION", "&Set As Master Time Bar",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_SAMPLE_NUMBERS_ACTION, "LMTQ_SAMPLE_NUMBERS_ACTION", "Sample &Numbers", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_TIME_UNITS_ACTION, "LMTQ_TIME_UNITS_ACTION", "&Time Units...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_FIT_IN_WINDOW_ACTION, "LMTQ_FIT_IN_WINDOW_ACTION", "&Fit in Window", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_ZOOM_IN_ACTION, "LMTQ_ZOOM_IN_ACTION", "Zoom &In", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_ZOOM_OUT_ACTION, "LMTQ_ZOOM_OUT_ACTION", "Zoom &Out", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_NEW_ACTION, "LMTQ_NEW_ACTION", "&New...", QKeySequence::UnknownKey, QStyle::SP_FileIcon, true, false},
    {LMTQ_OPEN_ACTION, "LMTQ_OPEN_ACTION", "&Open...", QKeySequence::UnknownKey, QStyle::SP_DialogOpenButton, true,
     false},
    {LMTQ_SAVE_ACTION, "LMTQ_SAVE_ACTION", "&Save", QKeySequence::UnknownKey, QStyle::SP_DialogSaveButton, true, false},
    {LMTQ_SAVE_AS_ACTION, "LMTQ_SAVE_AS_ACTION", "Save &As...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_SAVE_ALL_ACTION, "LMTQ_SAVE_ALL_ACTION", "Save A&ll", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_FILE_PROPERTIES_ACTION, "LMTQ_FILE_PROPERTIES_ACTION", "File Propert&ies...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_NEW_PROJECT_WIZARD_ACTION, "LMTQ_NEW_PROJECT_WIZARD_ACTION", "New Project &Wizard...",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_OPEN_PROJECT_ACTION, "LMTQ_OPEN_PROJECT_ACTION", "Open Pro&ject...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_SAVE_PROJECT_ACTION, "LMTQ_SAVE_PROJECT_ACTION", "Sa&ve Project", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_CLOSE_PROJECT_ACTION, "LMTQ_CLOSE_PROJECT_ACTION", "Close Projec&t", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_CONVERT_PROGRAMMING_FILES_ACTION, "LMTQ_CONVERT_PROGRAMMING_FILES_ACTION", "Con&vert Programming Files...",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_PAGE_SETUP_ACTION, "LMTQ_PAGE_SETUP_ACTION", "Page Set&up...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_PRINT_PREVIEW_ACTION, "LMTQ_PRINT_PREVIEW_ACTION", "Print Pre&view", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_PRINT_ACTION, "LMTQ_PRINT_ACTION", "&Print...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_EXIT_ACTION, "LMTQ_EXIT_ACTION", "E&xit", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_NWSQ_ACTION, "LMTQ_NWSQ_ACTION", "&Messages", QKeySequence::UnknownKey, QStyle::SP_MessageBoxInformation,
     true, true},
    {LMTQ_FULL_SCREEN_ACTION, "LMTQ_FULL_SCREEN_ACTION", "F&ull Screen", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_ADD_CURRENT_FILE_TO_PROJECT_ACTION, "LMTQ_ADD_CURRENT_FILE_TO_PROJECT_ACTION", "Add &Current File to Project",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_DEVICE_ACTION, "LMTQ_DEVICE_ACTION", "&Device...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_START_COMPILATION_ACTION, "LMTQ_START_COMPILATION_ACTION", "Start &Compilation", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_START_ANALYSIS_ACTION, "LMTQ_START_ANALYSIS_ACTION", "Start &Analysis && Synthesis", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_STOP_PROCESSING_ACTION, "LMTQ_STOP_PROCESSING_ACTION", "Stop &Processing", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_ZELMORA_HELP_ACTION, "LMTQ_ZELMORA_HELP_ACTION", "&Help Topics", QKeySequence::UnknownKey,
     QStyle::SP_DialogHelpButton, true, false},
    {LMTQ_TIPS_AND_TRICKS_ACTION, "LMTQ_TIPS_AND_TRICKS_ACTION", "&Tips and Tricks", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_ABOUT_ACTION, "LMTQ_ABOUT_ACTION", "&About", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, false},
    {LMTQ_OPTIONS_ACTION, "LMTQ_OPTIONS_ACTION", "&Options...", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_CUSTOMIZE_ACTION, "LMTQ_CUSTOMIZE_ACTION", "C&ustomize...", QKeySequence::UnknownKey, QStyle::SP_CustomBase,
     false, false},
    {LMTQ_TCL_SCRIPTS_ACTION, "LMTQ_TCL_SCRIPTS_ACTION", "Tc&l Scripts...", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, false},
    {LMTQ_DETACH_ACTION, "LMTQ_DETACH_ACTION", "&Detach Window", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
    {LMTQ_ATTACH_ACTION, "LMTQ_ATTACH_ACTION", "&Attach Window", QKeySequence::UnknownKey, QStyle::SP_CustomBase, false,
     false},
};

// Finds the row of an id by walking the table from the top; null when there is none. Both
// lmtq_create_action and lmtq_get_custom_shortcut depend on the null to tell an unlisted id, which
// is valid input and no error. The row returned belongs to the table and is not to be freed.
const ACTION_ENTRY* find_entry(LMTQ_ACTION_ENUM id)
{
  // Taken by reference: the address of the entry is returned, and a copy made by the loop would be
  // gone by then.
  for (const ACTION_ENTRY& entry : ACTION_TABLE)
  {
    if (entry.m_id == id)
      return &entry;
  }
  return nullptr;
}

// Actions created without a parent. Never destroyed, so what it still
// points to at exit stays reachable.
std::vector<QPointer<QAction>>& kept_actions();

// The reset function of the parentless actions: deletes those that still exist and leaves the list
// empty for the next ones. Pointers that callers kept from lmtq_create_action(id, nullptr) are
// dangling afterwards, so a reset must come when nobody uses them any more.
void delete_kept_actions()
{
  std::vector<QPointer<QAction>> actions;
  // The shared list is emptied before the first delete. Deleting a QAction emits destroyed(), and
  // a slot that creates another parentless action then appends to the shared list, not to the one
  // being walked, whose iterators would otherwise become invalid. An action made that way stays
  // kept after this call.
  actions.swap(kept_actions());
  // An action that its caller or a later parent has already deleted left a null QPointer behind,
  // and deleting null does nothing. With three entries of which the second is gone, two actions
  // are deleted here. The same holds when deleting one action brings down another further along
  // the list.
  for (const QPointer<QAction>& action : actions)
    delete action.data();
}

// Gives the one list of parentless actions. It is declared ahead of delete_kept_actions because
// the two need each other: the reset function empties this list, and creating the list registers
// the reset function. The entries are QPointers, not owning pointers, so an action may be deleted
// elsewhere at any time and its entry just turns null.
std::vector<QPointer<QAction>>& kept_actions()
{
  // The lambda runs once, on the first call, and ties registration to creation: a process that
  // makes no parentless action registers nothing, and one that makes many registers a single reset
  // function.
  static std::vector<QPointer<QAction>>* const actions = []
  {
    // The reset function may run later but not from within this registration: it calls
    // kept_actions() itself, and entering that again while its static is still being initialised
    // is undefined behaviour.
    tsk_register_reset("lumtor.actions", &delete_kept_actions);
    return new std::vector<QPointer<QAction>>;
  }();
  return *actions;
}

// The style that icons are taken from, or null when the process has no QApplication. A caller has
// to check for null and go without the icon.
QStyle* application_style()
{
  // The cast gives null in two cases: no application object exists yet, or the one that exists is
  // a QCoreApplication or QGuiApplication, as in a tool without widgets. In both there is no
  // widget style to ask.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return nullptr;
  return QApplication::style();
}

}  // namespace

// Makes the action, fills it from its row or with generic values, then settles who keeps it. Each
// call makes a new object; two calls with one id give two actions that share no checked or enabled
// state. Shortcuts come from the table, and the texts stored by lmtq_set_custom_shortcut are not
// looked at here. The result is not null, even for an unlisted id.
QAction* lmtq_create_action(LMTQ_ACTION_ENUM id, QObject* parent)
{
  // Passing the parent to the constructor settles ownership at once in the usual Qt way. With a
  // null parent the action has no owner until it is entered in the kept list at the end of this
  // function.
  auto* action = new QAction(parent);
  const ACTION_ENTRY* entry = find_entry(id);
  // An unlisted id leaves the QAction's own defaults in place: not checkable, no shortcut, no
  // icon. For an id 9999 without a row the text is "Action 9999" and the object name
  // "LMTQ_ACTION_9999", so it can still be recognised in a menu and found by name.
  if (entry == nullptr)
  {
    action->setText(QStringLiteral("Action %1").arg(static_cast<int>(id)));
    action->setObjectName(QStringLiteral("LMTQ_ACTION_%1").arg(static_cast<int>(id)));
  }
  else
  {
    // The table holds plain char strings and its texts are all ASCII, which Latin-1 decoding
    // passes through unchanged. A text with characters beyond Latin-1 would need another
    // conversion here.
    action->setText(QString::fromLatin1(entry->m_text));
    action->setObjectName(QString::fromLatin1(entry->m_name));
    // setShortcuts() with a standard key takes all bindings the platform has for it, not just the
    // main one; on Windows Redo then answers to both Ctrl+Y and Ctrl+Shift+Z. Rows with UnknownKey
    // skip the call and keep the empty list a new action starts with.
    if (entry->m_shortcut != QKeySequence::UnknownKey)
      action->setShortcuts(entry->m_shortcut);
    // A checkable action starts unchecked. Whoever creates it sets the first state, for instance
    // checked for a pane that is already showing.
    action->setCheckable(entry->m_checkable);
    if (entry->m_has_icon)
    {
      // Without a style the action stays as it is, with text and no icon, so actions can also be
      // made where there is no QApplication. The icon is fetched once, at creation; an action that
      // exists already is not updated from here when the application changes its style.
      if (QStyle* style = application_style())
        action->setIcon(style->standardIcon(entry->m_pixmap));
    }
  }
  // Actions with a parent are left out of the list, since the parent deletes them. A caller may
  // still give a kept action a parent later: whichever of parent and reset deletes it first, the
  // QPointer or Qt's child list takes note, and it is not deleted twice.
  if (parent == nullptr)
  {
    // The clean-up below keeps the list about as long as the number of living parentless actions,
    // even when callers create and delete them over and over. With five entries of which two are
    // null, three remain and the new one makes four. It walks the whole list on each parentless
    // creation.
    std::vector<QPointer<QAction>>& kept = kept_actions();
    // Drop the entries of actions someone else deleted before adding more.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QPointer<QAction>& p) { return p.isNull(); }),
               kept.end());
    kept.emplace_back(action);
  }
  return action;
}

namespace
{

// The user's key sequences by action id; only changed ones are kept.
QMap<int, QString>& custom_shortcuts()
{
  // Gives the one map of the user's key texts, made on first use in the same way as the list of
  // kept actions. Both the getter and the setter below go through it, so either of them may be the
  // first to create it and register its reset.
  static QMap<int, QString>* const shortcuts = []
  {
    // The reset clears the map and does not delete it, because the static pointer outlives the
    // reset and later calls use the same map again. After it, every id is back to its default key.
    // As with the kept actions, the function must not run during the registration itself, since it
    // calls custom_shortcuts() again.
    tsk_register_reset("lumtor.custom_shortcuts", [] { custom_shortcuts().clear(); });
    return new QMap<int, QString>;
  }();
  return *shortcuts;
}

}  // namespace

// The key text in force for an id, tried in this order: the user's text, the special default of
// Find Next, the standard key of the id's row. An id that has none of these gives an empty string.
// The parameter is a plain int, so numbers outside the enumeration can be asked for as well.
QString lmtq_get_custom_shortcut(int id)
{
  const QMap<int, QString>& shortcuts = custom_shortcuts();
  // Looked up with an iterator and not with value(), which gives an empty string both for an id
  // that is absent and for one stored with an empty text. The difference matters: a stored empty
  // text is the user's choice of no key and has to win over the default, while an absent id goes
  // on to the defaults.
  const auto found = shortcuts.constFind(id);
  if (found != shortcuts.constEnd())
    return found.value();
  // Has to come before the table is asked: the row of Find Next says UnknownKey, which would give
  // an empty string below. As a result this function names a default key for Find Next, while the
  // action made from the same row starts without a shortcut.
  if (id == LMTQ_FIND_NEXT_ACTION)
    return QKeySequence(QKeySequence::FindNext).toString();
  const ACTION_ENTRY* entry = find_entry(static_cast<LMTQ_ACTION_ENUM>(id));
  // The null check comes first and guards the access to the row after it. An unlisted id and a
  // listed one without a key give the same empty answer.
  if (entry == nullptr || entry->m_shortcut == QKeySequence::UnknownKey)
    return QString();
  // The constructor takes the platform's main binding alone, where setShortcuts() in
  // lmtq_create_action takes all of them. toString() gives the portable form, with English key
  // names whatever the user's language: "Ctrl+Z" for Undo.
  return QKeySequence(entry->m_shortcut).toString();
}

// Stores the user's key text for an id, replacing an earlier one. The text is kept as given: it is
// not parsed, compared with the default or checked against other ids, so two ids can hold the same
// keys. An empty text means no key and hides the default; there is no call here that takes a
// single entry out again, just the reset that drops them all. Actions that exist already are not
// touched.
void lmtq_set_custom_shortcut(int id, const QString& key_sequence) { custom_shortcuts().insert(id, key_sequence); }
