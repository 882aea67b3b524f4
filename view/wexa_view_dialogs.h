// The dialogs the node table's commands run: Insert Value, the node search
// of Find and Find Next, Mnemonic Table Setup and the state-machine
// dialogs. The dialogs' library installs their implementation; tests install
// scripted ones. Without one installed, a dialog counts as cancelled and
// changes nothing.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

class WEXA_VIEW;

// The state of the last node search: kept by the view across searches,
// copied into the Find dialog before each one and written back by it.
struct WEXA_VIEW_FIND_STATE
{
  bool m_match_case = false;
  bool m_whole_word = false;
  bool m_regular_expression = false;
  // "Up", "Down" or "All".
  QString m_direction = QStringLiteral("All");
  bool m_in_node_names = true;
  bool m_in_bus_names = true;
  std::string m_text;
  // The place of the last match: its target (node), the position and
  // length of the match in the target's text, and the target as the
  // dialog keeps it.
  size_t m_target_index = 0;
  size_t m_position = 0;
  size_t m_length = 0;
  const void* m_last_target = nullptr;
};

class WEXA_VIEW_DIALOGS
{
public:
  virtual ~WEXA_VIEW_DIALOGS() = default;

  // The Insert Value dialog over a binary value (one character per bit,
  // most significant first; 'X' and edge letters allowed) of the width,
  // shown in the radix (a KRN_DATA_GROUP_DISPLAY_TYPE). True when accepted,
  // with *binary_value the value as binary text of the width and *mnemonic
  // the symbol typed (empty when none).
  virtual bool get_trigger_value(WEXA_VIEW* view, int width, int radix, QString* binary_value, QString* mnemonic) = 0;
  // The Find dialog in node mode: shown (next false) or only its next
  // search (next true). It writes the options and each match back into the
  // state and selects the matched node with the view's show_node.
  virtual void find_node(WEXA_VIEW* view, WEXA_VIEW_FIND_STATE* state, bool next) = 0;
  // Mnemonic Table Setup over the document's user tables; it makes its own
  // document changes.
  virtual void edit_mnemonic_tables(WEXA_VIEW* view) = 0;
  // Add State Machine Nodes (recreate false) or Recreate State Machine
  // Mnemonics (recreate true); it makes its own document changes.
  virtual void add_state_machine(WEXA_VIEW* view, bool recreate) = 0;

protected:
  WEXA_VIEW_DIALOGS() = default;
  WEXA_VIEW_DIALOGS(const WEXA_VIEW_DIALOGS&) = default;
  WEXA_VIEW_DIALOGS& operator=(const WEXA_VIEW_DIALOGS&) = default;
};

// Installs the dialogs (not owned; they must outlive their installation)
// and returns the previous ones; null removes them. Removed with the
// process state.
WEXA_VIEW_DIALOGS* wexa_set_view_dialogs(WEXA_VIEW_DIALOGS* dialogs);
WEXA_VIEW_DIALOGS* wexa_get_view_dialogs();
