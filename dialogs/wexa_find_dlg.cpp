/*
 * Turns either the node table's unhidden rows or the canvas objects' texts into one flat list of
 * targets, and steps a text search through that list. The controls' slots keep the text,
 * direction, find-in bits and match flags in members, which each search hands to the engine. The
 * place of a match is a target index plus a character position; prepare_start moves it on before
 * the next search, and search_on adds the question about going round. Rebuilding the list destroys
 * the old targets, so it also drops m_last_found.
 */
#include "dialogs/wexa_find_dlg.h"

#include "advanced_trigger/wexa_object.h"
#include "core/wexa_msgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace
{

// The direction combo's entries, in order, and their codes.
const char* const DIRECTION_TEXTS[] = {"Up", "Down", "All"};

// The codes do not follow the entry order: entry 0 gives 2 and entry 1 gives 1. Any other entry,
// including the -1 of a combo without a selection, counts as All.
int direction_of_entry(int entry) { return entry == 0 ? WEXA_FIND_UP : entry == 1 ? WEXA_FIND_DOWN : WEXA_FIND_ALL; }

int entry_of_direction_text(const QString& text)
{
  return text == QLatin1String("Up") ? 0 : text == QLatin1String("Down") ? 1 : 2;
}

const char* const FIND_IN_TEXTS[WEXA_FIND_IN_COUNT] = {"Node names", "Bus names", "Other names", "Object aliases",
                                                       "Object types"};

}  // namespace

// ---------------------------------------------------------------- targets

WEXA_FIND_TARGET::WEXA_FIND_TARGET(WEXA_FIND_NODE_TABLE* table, int node, bool is_parent) : m_table(table), m_node(node)
{
  set_type(is_parent ? WEXA_FIND_IN_BUS_NAMES : WEXA_FIND_IN_NODE_NAMES);
}

QString WEXA_FIND_TARGET::get_text() { return m_table->get_find_node_name(m_node, nullptr); }

void WEXA_FIND_TARGET::show() { m_table->show_find_node(m_node); }

WEXA_OBJECT_FIND_TARGET::WEXA_OBJECT_FIND_TARGET(WEXA_FIND_CANVAS* canvas, WEXA_OBJECT* object, int find_in)
    : m_canvas(canvas), m_object(object)
{
  set_type(static_cast<unsigned long>(find_in));
}

QString WEXA_OBJECT_FIND_TARGET::get_text()
{
  switch (get_type())
  {
  case WEXA_FIND_IN_BUS_NAMES:
    return m_object->get_bus_name();
  case WEXA_FIND_IN_ALIASES:
    return m_object->get_alias();
  case WEXA_FIND_IN_TYPES:
    return QString::fromLatin1(WEXA_OBJECT::get_kind_name(m_object->get_kind()));
  // Node names and other names both land here: their types keep them apart for the find-in choice,
  // while the text comes from the same call.
  default:
    return m_object->get_name();
  }
}

void WEXA_OBJECT_FIND_TARGET::show() { m_canvas->show_object(m_object); }

// ---------------------------------------------------------------- the dialog

WEXA_FIND_DLG::WEXA_FIND_DLG(QWidget* parent, WEXA_FIND_NODE_TABLE* table)
    : LMTQ_DIALOG(parent), m_engine(&m_targets), m_table(table)
{
  // The order matters: the controls must exist before they are connected, and the options are
  // restored last so that changed controls reach the slots. The engine was given the address of
  // m_targets, so that list is refilled in place.
  create_controls();
  build_node_targets();
  connect_controls();
  restore_find_options();
}

WEXA_FIND_DLG::WEXA_FIND_DLG(QWidget* parent, WEXA_FIND_CANVAS* canvas)
    : LMTQ_DIALOG(parent), m_engine(&m_targets), m_canvas(canvas)
{
  create_controls();
  size_t first_own = 0;
  size_t last_own = 0;
  build_object_targets(nullptr, &first_own, &last_own);
  connect_controls();
  restore_find_options();
}

WEXA_FIND_DLG::~WEXA_FIND_DLG() = default;

void WEXA_FIND_DLG::create_controls()
{
  setWindowTitle(QStringLiteral("Find"));
  m_text_edit = new QLineEdit;
  m_find_next_button = new QPushButton(QStringLiteral("Find Next"));
  m_match_case_check = new QCheckBox(QStringLiteral("Match case"));
  m_whole_words_check = new QCheckBox(QStringLiteral("Find whole words only"));
  m_regular_expression_check = new QCheckBox(QStringLiteral("Use regular expressions"));
  m_direction_combo = new QComboBox;
  for (const char* text : DIRECTION_TEXTS)
    m_direction_combo->addItem(QString::fromLatin1(text));
  m_button_box = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Vertical);

  m_find_in_group = new QGroupBox(tr("Find in"));
  for (int i = 0; i < WEXA_FIND_IN_COUNT; ++i)
    m_find_in_checks[i] = new QCheckBox(QString::fromLatin1(FIND_IN_TEXTS[i]));
  m_all_check = new QCheckBox(QStringLiteral("All"));
  auto* group_grid = new QGridLayout(m_find_in_group);
  group_grid->addWidget(m_find_in_checks[0], 0, 0, 1, 2);
  group_grid->addWidget(m_find_in_checks[1], 1, 0, 1, 2);
  group_grid->addWidget(m_find_in_checks[3], 0, 2);
  group_grid->addWidget(m_find_in_checks[4], 1, 2);
  if (is_node_mode())
  {
    group_grid->addWidget(m_all_check, 2, 0);
    group_grid->addWidget(m_find_in_checks[2], 2, 2);
    for (int i = 2; i < WEXA_FIND_IN_COUNT; ++i)
    {
      m_find_in_checks[i]->hide();
      m_find_in_checks[i]->setEnabled(false);
    }
  }
  else
  {
    group_grid->addWidget(m_find_in_checks[2], 2, 0);
    group_grid->addWidget(m_all_check, 2, 2);
  }

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Find what:")), 0, 0);
  grid->addWidget(m_text_edit, 0, 1, 1, 2);
  grid->addWidget(m_find_next_button, 0, 3);
  grid->addWidget(m_match_case_check, 1, 0, 1, 2);
  grid->addWidget(m_whole_words_check, 2, 0, 1, 2);
  grid->addWidget(m_regular_expression_check, 3, 0, 1, 2);
  grid->addWidget(new QLabel(tr("Search:")), 1, 2);
  grid->addWidget(m_direction_combo, 2, 2);
  grid->addWidget(m_button_box, 1, 3, 3, 1);
  grid->addWidget(m_find_in_group, 4, 0, 4, 4);
  m_find_next_button->setDefault(true);
  m_find_next_button->setEnabled(false);
}

void WEXA_FIND_DLG::connect_controls()
{
  connect(m_text_edit, &QLineEdit::textChanged, this, &WEXA_FIND_DLG::on_find_text_changed);
  // clicked is not emitted by setChecked, so on_find_in_state_changed can update this box without
  // changing the find-in checks in turn.
  connect(m_all_check, &QCheckBox::clicked, this, &WEXA_FIND_DLG::on_find_all_state_changed);
  for (QCheckBox* check : m_find_in_checks)
    connect(check, &QCheckBox::stateChanged, this, &WEXA_FIND_DLG::on_find_in_state_changed);
  for (QCheckBox* check : {m_match_case_check, m_whole_words_check, m_regular_expression_check})
    connect(check, &QCheckBox::stateChanged, this, &WEXA_FIND_DLG::on_find_option_changed);
  connect(m_find_next_button, &QPushButton::clicked, this, &WEXA_FIND_DLG::on_find_next_clicked);
  connect(m_direction_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &WEXA_FIND_DLG::on_search_direction_combo_changed);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &WEXA_FIND_DLG::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

int WEXA_FIND_DLG::get_find_in_check_count() const { return is_node_mode() ? 2 : WEXA_FIND_IN_COUNT; }

void WEXA_FIND_DLG::build_node_targets()
{
  // Points into m_owned_targets, so it is cleared before those targets are destroyed.
  m_last_found = nullptr;
  m_targets.clear();
  m_owned_targets.clear();
  const int count = m_table->get_find_node_count();
  for (int node = 0; node < count; ++node)
  {
    bool is_parent = false;
    const QString name = m_table->get_find_node_name(node, &is_parent);
    if (m_table->is_find_node_hidden(name))
      continue;
    // The target keeps the table's row, not its place in the list: with row 1 of three hidden,
    // places 0 and 1 stand for rows 0 and 2.
    m_owned_targets.push_back(std::make_unique<WEXA_FIND_TARGET>(m_table, node, is_parent));
    m_targets.push_back(m_owned_targets.back().get());
  }
}

void WEXA_FIND_DLG::build_object_targets(const WEXA_OBJECT* selected, size_t* first_own, size_t* last_own)
{
  m_last_found = nullptr;
  m_targets.clear();
  m_owned_targets.clear();
  std::vector<WEXA_OBJECT*> tops;
  if (const QList<WEXA_OBJECT*>* objects = m_canvas->get_find_objects())
  {
    for (WEXA_OBJECT* object : *objects)
      if (object != nullptr && object->get_parent() == nullptr)
        tops.push_back(object);
  }
  // Objects whose centres stand level keep the canvas's order.
  std::stable_sort(tops.begin(), tops.end(), &WEXA_OBJECT::is_centre_above);
  QList<WEXA_OBJECT_FIND_ITEM> items;
  size_t reported = 0;
  for (const WEXA_OBJECT* top : tops)
    top->collect_find_targets(&items, m_direction, selected, &reported);
  *first_own = static_cast<size_t>(items.size());
  *last_own = static_cast<size_t>(items.size());
  for (int i = 0; i < items.size(); ++i)
  {
    const WEXA_OBJECT_FIND_ITEM& item = items.at(i);
    // Both places start at the list's size, meaning no text of the selected object. With its texts
    // at 2 and 3 of five, the first stays 2 while the last moves on to 3; without any, both stay
    // 5.
    if (selected != nullptr && item.m_object == selected)
    {
      if (*first_own == static_cast<size_t>(items.size()))
        *first_own = static_cast<size_t>(i);
      *last_own = static_cast<size_t>(i);
    }
    m_owned_targets.push_back(std::make_unique<WEXA_OBJECT_FIND_TARGET>(m_canvas, item.m_object, item.m_find_in));
    m_targets.push_back(m_owned_targets.back().get());
  }
}

size_t WEXA_FIND_DLG::get_last_character(size_t index) const
{
  if (index >= m_targets.size())
    return 0;
  // Tested before subtracting, since size - 1 of an empty text would turn into a huge size_t.
  // "clk" gives 2.
  const int size = m_targets[index]->get_text().size();
  return size > 0 ? static_cast<size_t>(size - 1) : 0;
}

bool WEXA_FIND_DLG::prepare_start(bool has_last_match, size_t* index, size_t* position, size_t* length) const
{
  if (m_targets.empty())
    return false;
  // Down and All start alike: at the first character of the list, or one character after the start
  // of the last match. A match at 0 is followed by a search from 1, which lets an overlapping
  // match come next. The index is not moved here, even when the position passes the text's end.
  if (m_direction != WEXA_FIND_UP)
  {
    if (!has_last_match)
    {
      *index = 0;
      *position = 0;
      *length = 0;
    }
    else
      ++*position;
    return true;
  }
  // An index past the list can come from a saved place whose list has since become shorter; it is
  // treated as no last match. With four targets and "clk" last, the start is index 3, position 2.
  if (!has_last_match || *index >= m_targets.size())
  {
    *index = m_targets.size() - 1;
    *position = get_last_character(*index);
    *length = 0;
    return true;
  }
  // Upward the search goes on just before the last match: an earlier match
  // of the same text comes next, and the last one is not found again.
  if (*position > 0)
  {
    *position = std::min(*position - 1, get_last_character(*index));
    *length = 0;
    return true;
  }
  // The first character of the first target has nothing before it; false sends search_on straight
  // to the question about going round.
  if (*index == 0)
    return false;
  --*index;
  *position = get_last_character(*index);
  *length = 0;
  return true;
}

FLD_FIND_TARGET* WEXA_FIND_DLG::search(size_t* index, size_t* position, size_t* length) const
{
  return m_engine.find(m_text, m_find_in, m_match, m_direction, index, position, length);
}

bool WEXA_FIND_DLG::ask_to_wrap()
{
  MSG_YN* const question =
      m_direction == WEXA_FIND_UP ? wexa_msg_yn_start_of_document_reached() : wexa_msg_yn_end_of_document_reached();
  // Find Next can run with the dialog unshown; the question then belongs to the caller's window.
  return wexa_ask(question, isVisible() ? this : parentWidget()) == MSG_ANSWER_YES;
}

void WEXA_FIND_DLG::restore_find_options()
{
  const WEXA_FIND_OPTIONS* options = is_node_mode() ? m_table->get_find_state() : m_canvas->get_find_options();
  if (options == nullptr)
    return;
  m_text_edit->setText(options->m_text);
  m_text = options->m_text;
  m_match_case_check->setChecked(options->m_match_case);
  m_whole_words_check->setChecked(options->m_whole_words);
  m_regular_expression_check->setChecked(options->m_regular_expression);
  on_find_option_changed();
  const int entry = entry_of_direction_text(options->m_direction);
  m_direction_combo->setCurrentIndex(entry);
  // The signal alone would not do: a filled combo already stands at entry 0, so restoring "Up"
  // emits nothing and m_direction would keep its initial All.
  m_direction = direction_of_entry(entry);
  // In node mode the three unused checks are cleared, which keeps their bits out of m_find_in
  // whatever the caller's options hold.
  for (int i = 0; i < WEXA_FIND_IN_COUNT; ++i)
    m_find_in_checks[i]->setChecked(i < get_find_in_check_count() && options->m_find_in[i]);
  // Called even if no check changed: with all choices off no signal comes, and m_find_in would
  // keep its initial 31.
  on_find_in_state_changed();
}

void WEXA_FIND_DLG::save_find_options()
{
  WEXA_FIND_OPTIONS* options = is_node_mode() ? m_table->get_find_state() : m_canvas->get_find_options();
  if (options == nullptr)
    return;
  options->m_match_case = m_match_case_check->isChecked();
  options->m_whole_words = m_whole_words_check->isChecked();
  options->m_regular_expression = m_regular_expression_check->isChecked();
  options->m_direction = m_direction_combo->currentText();
  // Node mode writes the first two choices and leaves the other three in the caller's options as
  // they were.
  for (int i = 0; i < get_find_in_check_count(); ++i)
    options->m_find_in[i] = m_find_in_checks[i]->isChecked();
  options->m_text = m_text;
}

// ---------------------------------------------------------------- slots

void WEXA_FIND_DLG::on_find_in_state_changed()
{
  // Rebuilt from all checks each time. In node mode the first two checks give 1 | 2 = 3, the full
  // mask there, so All becomes checked; clearing either one clears All too.
  m_find_in = 0;
  for (int i = 0; i < WEXA_FIND_IN_COUNT; ++i)
    if (m_find_in_checks[i]->isChecked())
      m_find_in |= 1 << i;
  m_find_next_button->setEnabled(!m_text.isEmpty() && m_find_in != 0);
  m_all_check->setChecked(m_find_in == (is_node_mode() ? WEXA_FIND_IN_ALL_NODE_MODE : WEXA_FIND_IN_ALL_OBJECT_MODE));
}

void WEXA_FIND_DLG::on_find_option_changed()
{
  m_match = (m_match_case_check->isChecked() ? WEXA_FIND_MATCH_CASE : 0) |
            (m_whole_words_check->isChecked() ? WEXA_FIND_WHOLE_WORDS : 0) |
            (m_regular_expression_check->isChecked() ? WEXA_FIND_REGULAR_EXPRESSION : 0);
}

void WEXA_FIND_DLG::on_find_all_state_changed(bool state)
{
  // Each setChecked that changes a box runs on_find_in_state_changed, which may switch All off and
  // on again midway. The loop is unaffected because state is a copy taken at the click.
  for (int i = 0; i < get_find_in_check_count(); ++i)
    m_find_in_checks[i]->setChecked(state);
}

void WEXA_FIND_DLG::on_find_text_changed(const QString& text)
{
  m_text = text;
  m_find_next_button->setEnabled(!m_text.isEmpty() && m_find_in != 0);
}

void WEXA_FIND_DLG::on_search_direction_combo_changed(int entry) { m_direction = direction_of_entry(entry); }

void WEXA_FIND_DLG::reject() { LMTQ_DIALOG::reject(); }

// With a last match and nothing beyond it, the first pass fails and asks. After Yes the second
// pass starts at the far end, and if that fails too, wrapped without a last match ends the loop
// with no second question.
FLD_FIND_TARGET* WEXA_FIND_DLG::search_on(bool has_last_match, bool wrapped, size_t* index, size_t* position,
                                          size_t* length)
{
  // Nothing can match: no question either.
  if (m_targets.empty() || m_find_in == 0 || !FLD_FIND_ENGINE::is_valid(m_text, m_match))
    return nullptr;
  for (;;)
  {
    // Each pass works on copies, so a failed search leaves the caller's place where it was and the
    // next Find Next starts from there again.
    size_t at = *index;
    size_t from = *position;
    size_t matched = *length;
    if (prepare_start(has_last_match, &at, &from, &matched))
    {
      if (FLD_FIND_TARGET* found = search(&at, &from, &matched))
      {
        *index = at;
        *position = from;
        *length = matched;
        return found;
      }
    }
    // A search from the very start (Up: the end) that found nothing has
    // searched everything: once more would find nothing again.
    if ((wrapped && !has_last_match) || !ask_to_wrap())
      return nullptr;
    has_last_match = false;
    wrapped = true;
  }
}

void WEXA_FIND_DLG::on_find_next_clicked() { find_next(false); }

void WEXA_FIND_DLG::find_next(bool wrapped)
{
  // m_last_found serves as the flag that the three place members hold a match. A failed search
  // leaves it set, so the next click goes on from the same match.
  if (FLD_FIND_TARGET* found = search_on(m_last_found != nullptr, wrapped, &m_index, &m_position, &m_length))
    m_last_found = found;
  save_find_options();
}

// Needs node mode, as m_table is used without a test. The place is written straight into the
// table's state, so it outlives this dialog and its own place members.
void WEXA_FIND_DLG::find_next_node()
{
  // Without a search text the previous result stands.
  WEXA_NODE_FIND_STATE* state = m_table->get_find_state();
  if (state != nullptr &&
      search_on(state->m_has_last_match, false, &state->m_index, &state->m_position, &state->m_length) != nullptr)
    state->m_has_last_match = true;
  save_find_options();
}

void WEXA_FIND_DLG::find_next_object()
{
  if (m_canvas == nullptr)
    return;
  // The canvas's one selected object, if exactly one is.
  WEXA_OBJECT* selected = nullptr;
  int selected_count = 0;
  if (const QList<WEXA_OBJECT*>* objects = m_canvas->get_find_objects())
  {
    for (WEXA_OBJECT* object : *objects)
    {
      if (object != nullptr && object->is_selected())
      {
        selected = object;
        ++selected_count;
      }
    }
  }
  if (selected_count != 1)
    selected = nullptr;
  size_t first_own = 0;
  size_t last_own = 0;
  build_object_targets(selected, &first_own, &last_own);
  const size_t count = m_targets.size();
  if (count == 0 || m_find_in == 0 || !FLD_FIND_ENGINE::is_valid(m_text, m_match))
    return;
  size_t index = 0;
  size_t position = 0;
  size_t length = 0;
  bool beginning = true;  // false when nothing lies that way of the selection
  if (m_direction == WEXA_FIND_UP)
  {
    // Just above the selected object's own texts; the end of the list when
    // none is selected or nothing stands above it.
    index = selected != nullptr && first_own > 0 && first_own < count ? first_own - 1 : count - 1;
    position = get_last_character(index);
  }
  else if (selected != nullptr && last_own < count)
  {
    // With five targets and the selection's last text at 4, index becomes 5: nothing lies below,
    // the search is skipped and the question comes at once.
    index = last_own + 1;
    beginning = index < count;
  }
  // The place stays in locals: the next call starts from the canvas's selection again, not from a
  // remembered match.
  FLD_FIND_TARGET* found = beginning ? search(&index, &position, &length) : nullptr;
  if (found != nullptr)
    return;
  if (!ask_to_wrap())
    return;
  // Afresh from the other end, as the dialog's Find Next: the dialog has
  // found nothing yet. Finding nothing there too ends it without asking
  // again.
  m_last_found = nullptr;
  find_next(true);
}

void WEXA_FIND_DLG::find_all_for_test(WEXA_FIND_DLG* dialog)
{
  if (dialog == nullptr)
    return;
  const int count = dialog->get_find_in_check_count();
  // Clearing first makes every check in use change when it is set, so each one sends its signal,
  // and the final mask is 3 or 31.
  for (int i = 0; i < count; ++i)
    dialog->m_find_in_checks[i]->setChecked(false);
  for (int i = 0; i < count; ++i)
    dialog->m_find_in_checks[i]->setChecked(true);
  dialog->on_find_option_changed();
  dialog->on_find_next_clicked();
  dialog->on_find_next_clicked();
  if (!dialog->is_node_mode())
    dialog->find_next_object();
}
