// The Find dialog: searches the node table's names (node mode) or the texts
// of the advanced-trigger canvas's objects (object mode).
//
// Its callers build it on the stack for one use: Find restores the caller's
// options into it and runs it (every Find Next click searches and writes
// the options back); Find Next builds it the same way unshown and runs
// find_next_node or find_next_object.
//
//     WEXA_FIND_DLG dialog(this, table);   // node mode
//     dialog.restore_find_options();
//     dialog.exec();
//
// Where a search reaches the end (or, upward, the start) of the document it
// asks whether to continue from the other end; Yes searches once more from
// there, and a search from the very start that finds nothing ends it.
#pragma once

#include "dialogs/wexa_find_target.h"

#include <faldor/fld_find_engine.h>
#include <lumtor/lmtq_dialog.h>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class WEXA_FIND_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // Node mode: one target per row of the table that the hierarchy pane
  // does not hide.
  WEXA_FIND_DLG(QWidget* parent, WEXA_FIND_NODE_TABLE* table);
  // Object mode: the texts of the canvas's objects, top objects by their
  // vertical centre (top first), each followed by its inputs.
  WEXA_FIND_DLG(QWidget* parent, WEXA_FIND_CANVAS* canvas);
  ~WEXA_FIND_DLG() override;

  bool is_node_mode() const { return m_table != nullptr; }

  // The caller's options into the controls.
  void restore_find_options();
  // The controls' options back to the caller.
  void save_find_options();

  // Find Next of the node table, without showing the dialog: from the
  // table's last match; the place of the new one goes back into the
  // table's state, with the options.
  void find_next_node();
  // Find Next of the canvas, without showing the dialog: from the texts
  // after (Up: before) its one selected object, else from the start (Up:
  // the end).
  void find_next_object();
  // The dialog's test run: the find-in checks off and on again, the match
  // options from the checks, Find Next twice, then (object mode) the
  // canvas's Find Next.
  static void find_all_for_test(WEXA_FIND_DLG* dialog);

  // State, for tests and the test hooks.
  int get_direction() const { return m_direction; }
  int get_find_in() const { return m_find_in; }
  int get_match() const { return m_match; }
  const QString& get_text() const { return m_text; }
  const std::vector<FLD_FIND_TARGET*>& get_targets() const { return m_targets; }
  // The target of the last match of the dialog's own Find Next; null
  // before one.
  const FLD_FIND_TARGET* get_last_found() const { return m_last_found; }
  size_t get_index() const { return m_index; }
  size_t get_position() const { return m_position; }
  size_t get_length() const { return m_length; }

  QLineEdit* get_text_edit() const { return m_text_edit; }
  QPushButton* get_find_next_button() const { return m_find_next_button; }
  QCheckBox* get_match_case_check() const { return m_match_case_check; }
  QCheckBox* get_whole_words_check() const { return m_whole_words_check; }
  QCheckBox* get_regular_expression_check() const { return m_regular_expression_check; }
  QComboBox* get_direction_combo() const { return m_direction_combo; }
  // Node names, bus names, other names, object aliases, object types.
  QCheckBox* get_find_in_check(int bit_index) const { return m_find_in_checks[bit_index]; }
  QCheckBox* get_all_check() const { return m_all_check; }

public Q_SLOTS:
  void on_find_in_state_changed();
  void on_find_option_changed();
  void on_find_all_state_changed(bool state);
  void on_find_text_changed(const QString& text);
  void on_find_next_clicked();
  void on_search_direction_combo_changed(int entry);
  void reject() override;

private:
  void create_controls();
  void connect_controls();
  void build_node_targets();
  // Rebuilds the object targets; the first and last place of the texts of
  // `selected` (one past the list when it has none).
  void build_object_targets(const WEXA_OBJECT* selected, size_t* first_own, size_t* last_own);
  // The find-in checks in use: two in node mode, five in object mode.
  int get_find_in_check_count() const;
  // The place of the last character of a target's text (0 for an empty one).
  size_t get_last_character(size_t index) const;
  // Prepares where a search begins from the place of the last match (none
  // when has_last_match is false). False when there is nowhere to begin:
  // no targets, or upward from the very first character.
  bool prepare_start(bool has_last_match, size_t* index, size_t* position, size_t* length) const;
  // Searches from the prepared place; the target found, or null.
  FLD_FIND_TARGET* search(size_t* index, size_t* position, size_t* length) const;
  // Find Next from the place of the last match (none when has_last_match
  // is false), asking to wrap where the search ends (wrapped: the user has
  // said Yes to that already); the place of the new match goes into index,
  // position and length. Null, the place as it was, when nothing is found.
  FLD_FIND_TARGET* search_on(bool has_last_match, bool wrapped, size_t* index, size_t* position, size_t* length);
  // The dialog's Find Next; then the options back to the caller.
  void find_next(bool wrapped);
  // The end-of-document (Up: start-of-document) question; true for Yes.
  bool ask_to_wrap();

  // Options.
  int m_direction = WEXA_FIND_ALL;
  QString m_text;
  int m_find_in = WEXA_FIND_IN_ALL_OBJECT_MODE;
  int m_match = 0;

  std::vector<std::unique_ptr<FLD_FIND_TARGET>> m_owned_targets;
  std::vector<FLD_FIND_TARGET*> m_targets;
  FLD_FIND_TARGET* m_last_found = nullptr;
  FLD_FIND_ENGINE m_engine;
  size_t m_index = 0;
  size_t m_position = 0;
  size_t m_length = 0;

  WEXA_FIND_NODE_TABLE* m_table = nullptr;
  WEXA_FIND_CANVAS* m_canvas = nullptr;

  QLineEdit* m_text_edit = nullptr;
  QPushButton* m_find_next_button = nullptr;
  QCheckBox* m_match_case_check = nullptr;
  QCheckBox* m_whole_words_check = nullptr;
  QCheckBox* m_regular_expression_check = nullptr;
  QComboBox* m_direction_combo = nullptr;
  QDialogButtonBox* m_button_box = nullptr;
  QGroupBox* m_find_in_group = nullptr;
  QCheckBox* m_find_in_checks[WEXA_FIND_IN_COUNT] = {};
  QCheckBox* m_all_check = nullptr;
};
