/*
 * Edits the selected objects through one working copy, m_edited, which both tabs share by pointer
 * and which accept hands to the objects. The general tab's constructor merges the selection into
 * that copy, and the parameters tab builds its rows from it whenever it is shown, so a new type
 * brings its own rows. A change in the setting combo goes to the table cell and to the copy. The
 * m_initialized flags hold back the signals that come from filling the controls. Numbers outside
 * their range are noted in m_refused, and OK does not close the dialog while one is noted.
 */
#include "advanced_trigger/canvas/wexa_object_properties_dlg.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_object_list.h"
#include "core/wexa_msgs.h"
#include "widgets/wexa_palettes.h"

#include <kernov/krn_data.h>
#include <pirnol/msg_base.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Holds the parameter number in a row's name item, so that a row leads to its parameter without
// going through the label.
const int PARAMETER_ROLE = Qt::AccessibleTextRole;
// The tab numbers are used both to insert the tabs and to recognise the parameters tab in
// on_tab_change, so they must match the order of the tabs.
const int GENERAL_TAB = 0;
const int PARAMETERS_TAB = 1;

// The types a block may take in the dialog.
const int OFFERED_TYPES[] = {WEXA_TYPE_DETECTOR,  WEXA_TYPE_BUS,        WEXA_TYPE_BIT_VALUE,
                             WEXA_TYPE_BUS_VALUE, WEXA_TYPE_COMPARISON, WEXA_TYPE_BITWISE,
                             WEXA_TYPE_LOGICAL,   WEXA_TYPE_REDUCTION,  WEXA_TYPE_SHIFT};

struct ROW_HELP
{
  const char* m_label;
  // Makes the message when it is needed; the caller takes ownership, as help_text does with a
  // unique_ptr.
  MSG_I* (*m_message)();
};

// The labels must equal the descriptors' m_label, including case, because help_text compares them
// with the text in the table. A row whose label is not listed gets an empty description.
const ROW_HELP HELP[] = {
    {"Edge & Level Detector Pattern", wexa_msg_i_parameter_pattern},
    {"Bus Value", wexa_msg_i_parameter_bus_value},
    {"Bus Name", wexa_msg_i_parameter_bus_name},
    {"Comparison Type", wexa_msg_i_parameter_comparison_type},
    {"Signed/Unsigned Type", wexa_msg_i_parameter_signed_comparison_type},
    {"Bit Value", wexa_msg_i_parameter_bit_value},
    {"Shift Type", wexa_msg_i_parameter_shift_type},
    {"Shift Direction", wexa_msg_i_parameter_shift_direction},
    {"Shift Distance", wexa_msg_i_parameter_shift_distance},
    {"Bus Value Radix", wexa_msg_i_parameter_bus_display_format},
    {"Bit Order", wexa_msg_i_parameter_bit_order},
    {"Pipeline", wexa_msg_i_parameter_pipeline},
    {"Data Delay", wexa_msg_i_parameter_data_delay},
    {"Bitwise Operator Type", wexa_msg_i_parameter_bitwise_operator_type},
    {"Logical Operator Type", wexa_msg_i_parameter_logical_operator_type},
    {"Reduction Operator Type", wexa_msg_i_parameter_reduction_operator_type},
    {"Counter Type", wexa_msg_i_parameter_counter_type},
    {"Max Counter Value", wexa_msg_i_parameter_counter_width},
    {"Counter Value", wexa_msg_i_parameter_counter_value},
    {"Counter Hold", wexa_msg_i_parameter_counter_hold},
};

// The help text of a row: its message's text, empty when the message is suppressed.
QString help_text(const QString& label)
{
  for (const ROW_HELP& help : HELP)
    if (label == QLatin1String(help.m_label))
    {
      const std::unique_ptr<MSG_I> message(help.m_message());
      return message && !message->is_null() ? message->get_text() : QString();
    }
  return QString();
}

// One int names a parameter of either kind: integer properties use their id as it is, text
// properties use their id plus WEXA_TEXT_PARAMETER_BASE.
bool is_text_parameter(int parameter) { return parameter >= WEXA_TEXT_PARAMETER_BASE; }

// The parameter must come from an existing row; the -1 that get_row_parameter gives for a missing
// one is not caught here.
const WEXA_PROPERTY_DESCRIPTOR& descriptor_of(int parameter)
{
  return is_text_parameter(parameter) ? WEXA_PROPERTY::get_text_descriptor(parameter - WEXA_TEXT_PARAMETER_BASE)
                                      : WEXA_PROPERTY::get_int_descriptor(parameter);
}

// A mnemonic entry's value as the combo shows it: its number when the pattern is
// all 0 and 1, else the pattern.
QString entry_value_text(const char* pattern)
{
  const QString text = QString::fromLatin1(pattern ? pattern : "");
  // 64 digits are as many as the quint64 can hold; a longer pattern is shown as it stands. A null
  // pattern counts as empty and gives an empty text.
  bool ok = !text.isEmpty() && text.size() <= 64;
  quint64 value = 0;
  for (QChar c : text)
  {
    if (c != QLatin1Char('0') && c != QLatin1Char('1'))
      ok = false;
    // The first character is the highest bit: "0101" runs through 0, 1, 2 and 5 and is shown as 5.
    // For a pattern with another character, such as "01X1", the sum is dropped and the pattern
    // itself is returned.
    value = (value << 1) | (c == QLatin1Char('1') ? 1 : 0);
  }
  return ok ? QString::number(value) : text;
}

}  // namespace

// ------------------------------------------------------------------ general tab

WEXA_GENERAL_WIDGET::WEXA_GENERAL_WIDGET(QList<WEXA_OBJECT*>* objects, WEXA_PROPERTY* edited, int preset_type,
                                         bool new_object, WEXA_LOCK_MODE lock, bool power_up,
                                         WEXA_OBJECT_PROPERTIES_DLG* dialog)
    : m_type_combo(new QComboBox), m_alias_edit(new QLineEdit), m_name_edit(new QLineEdit), m_objects(objects),
      m_edited(edited), m_preset_type(preset_type), m_new_object(new_object), m_lock(lock), m_power_up(power_up),
      m_dialog(dialog)
{
  QGridLayout* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Object type:")), 0, 0);
  grid->addWidget(m_type_combo, 0, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Object alias:")), 1, 0);
  grid->addWidget(m_alias_edit, 1, 1, 1, 3);
  grid->addWidget(new QLabel(tr("Object name:")), 2, 0);
  grid->addWidget(m_name_edit, 2, 1, 1, 3);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(3, 1);
  setLayout(grid);
  // Connected before the combo is filled, so the handlers already run during construction. Until
  // m_initialized is set they leave the copy alone, but the type handler may already reach the
  // dialog's OK button, which must exist by then.
  connect(m_type_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WEXA_GENERAL_WIDGET::object_type_combo_changed);
  connect(m_alias_edit, &QLineEdit::textChanged, this, &WEXA_GENERAL_WIDGET::object_alias_edit_changed);
  connect(m_name_edit, &QLineEdit::textChanged, this, &WEXA_GENERAL_WIDGET::object_name_edit_changed);

  // The names are indexed by type number. The type is stored as item data too, since the position
  // in the combo differs from the type.
  const QStringList type_names = WEXA_PROPERTY::get_value_names(WEXA_INT_TYPE);
  for (int type : OFFERED_TYPES)
    m_type_combo->addItem(type_names.value(type), type);

  bool fixed_type = false;
  if (m_objects)
    for (WEXA_OBJECT* object : *m_objects)
      if (object->is_selected())
      {
        ++m_count;
        // Folds the properties of the selected objects into the shared copy one by one; a null
        // list or an empty selection leaves the copy as it was.
        m_edited->merge(object->get_property());
        const int type = object->get_type();
        if (type == WEXA_TYPE_ROUTED_CONDITION || type == WEXA_TYPE_RESULT)
          fixed_type = true;
      }
  // Results and routed conditions are not among the offered types, so one of them in the selection
  // locks the combo and drops the preset.
  if (fixed_type)
  {
    m_type_combo->setEnabled(false);
    m_preset_type = 0;
  }
  // A preset counts just when nothing is selected. The name is emptied along with the type, as
  // object_type_combo_changed does for a type picked by hand.
  if (m_count == 0 && m_preset_type != 0 && m_preset_type != m_edited->get_int_value(WEXA_INT_TYPE))
  {
    m_edited->set_int_value(WEXA_INT_TYPE, m_preset_type);
    m_edited->set_string_text(WEXA_TEXT_NAME, QString());
  }
  // -1 leaves the combo blank: for a fixed type, for a copy without a valid type, and for a type
  // that is not offered.
  int shown = -1;
  if (!fixed_type)
  {
    int type = 0;
    if (m_edited->get_int_value_if_valid(WEXA_INT_TYPE, &type))
      shown = m_type_combo->findText(type_names.value(type), Qt::MatchExactly | Qt::MatchCaseSensitive);
  }
  m_type_combo->setCurrentIndex(shown);
  m_alias_edit->setText(m_edited->get_string(WEXA_TEXT_ALIAS));
  // "Multiple Objects" is for display and must not become a name; it stays out of the copy because
  // m_initialized is not set yet.
  m_name_edit->setText(m_count > 1 ? tr("Multiple Objects") : m_edited->get_string(WEXA_TEXT_NAME));
  m_name_edit->setReadOnly(true);
  m_name_edit->setPalette(wexa_read_only_palette());
  if (m_lock != WEXA_LOCK_MODE_ALL || m_power_up)
    m_type_combo->setEnabled(false);
  m_initialized = true;
}

void WEXA_GENERAL_WIDGET::object_alias_edit_changed(const QString& text)
{
  if (m_initialized)
    m_edited->set_string_text(WEXA_TEXT_ALIAS, text);
}

void WEXA_GENERAL_WIDGET::object_name_edit_changed(const QString& text)
{
  // The field is read-only, so a change here comes from code, such as the clear() in
  // object_type_combo_changed.
  if (m_initialized)
    m_edited->set_string_text(WEXA_TEXT_NAME, text);
}

void WEXA_GENERAL_WIDGET::object_type_combo_changed(int index)
{
  const int type = index >= 0 ? m_type_combo->itemData(index).toInt() : 0;
  // Stands before the m_initialized test, so OK also follows the changes made during construction.
  // No selected item counts as type 0, which disables it.
  if (m_new_object)
    m_dialog->get_buttons()->button(QDialogButtonBox::Ok)->setEnabled(type != 0);
  if (!m_initialized)
    return;
  m_edited->set_int_value(WEXA_INT_TYPE, type);
  m_name_edit->clear();
  // clear() signals nothing when the field is already empty, so the name in the copy is emptied
  // directly as well.
  m_edited->set_string_text(WEXA_TEXT_NAME, QString());
}

// ------------------------------------------------------------------ the settings view

WEXA_PARAMETER_SETTING_VIEW::WEXA_PARAMETER_SETTING_VIEW(WEXA_PARAMETER_WIDGET* tab) : m_tab(tab)
{
  setModel(&m_model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  verticalHeader()->hide();
  setShowGrid(false);
  // The model's first selection model comes while the tab is still being made.
  m_forwarding = true;
}

void WEXA_PARAMETER_SETTING_VIEW::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
  // selected holds the ranges this change added, not the whole selection; the tab asks the
  // selection model when it needs the rest.
  if (m_forwarding)
    m_tab->on_selection(selected);
  QTableView::selectionChanged(selected, deselected);
}

// ------------------------------------------------------------------ parameters tab

WEXA_PARAMETER_WIDGET::WEXA_PARAMETER_WIDGET(QList<WEXA_OBJECT*>* objects, WEXA_PROPERTY* edited,
                                             KRN_DATA_MNEMONICS* mnemonics, WEXA_LOCK_MODE lock, bool power_up,
                                             WEXA_OBJECT_PROPERTIES_DLG* dialog)
    : m_name_label(new QLabel(tr("Bus Name"))), m_setting_combo(new QComboBox),
      m_configurable_check(new QCheckBox(tr("&Allow this setting to be configurable at runtime"))),
      m_description(new QTextEdit), m_reset_button(new QPushButton(tr("&Reset"))),
      m_reset_all_button(new QPushButton(tr("Reset &All"))), m_view(new WEXA_PARAMETER_SETTING_VIEW(this)),
      m_power_up(power_up), m_lock(lock), m_objects(objects), m_edited(edited), m_mnemonics(mnemonics), m_dialog(dialog)
{
  QGroupBox* group = new QGroupBox(tr("Parameter"));
  QGridLayout* inner = new QGridLayout;
  inner->addWidget(new QLabel(tr("Name:")), 0, 0);
  inner->addWidget(m_name_label, 0, 1, 1, 4);
  inner->addWidget(new QLabel(tr("Setting:")), 1, 0);
  // An editable combo takes free text next to the listed choices, which is why both the index
  // signal and the edit text signal are connected below.
  m_setting_combo->setEditable(true);
  inner->addWidget(m_setting_combo, 1, 1, 1, 4);
  inner->addWidget(m_configurable_check, 2, 1, 1, 4);
  inner->addWidget(new QLabel(tr("Description:")), 3, 0);
  m_description->setReadOnly(true);
  m_description->setFixedHeight(60);
  QPalette description = m_description->palette();
  description.setColor(QPalette::Base, description.color(QPalette::Window));
  m_description->setPalette(description);
  inner->addWidget(m_description, 3, 1, 3, 4);
  group->setLayout(inner);
  if (m_power_up)
  {
    QPalette blue = m_setting_combo->palette();
    blue.setColor(QPalette::Active, QPalette::Base, QColor(153, 204, 255));
    m_setting_combo->setPalette(blue);
  }
  QGridLayout* grid = new QGridLayout;
  grid->addWidget(group, 0, 0, 6, 5);
  m_reset_button->setFixedWidth(75);
  m_reset_all_button->setFixedWidth(75);
  grid->addWidget(m_reset_button, 0, 6);
  grid->addWidget(m_reset_all_button, 1, 6);
  grid->addWidget(new QLabel(tr(" Existing parameter settings:")), 6, 0, 1, 7);
  grid->addWidget(m_view, 7, 0, 5, 7);
  setLayout(grid);
  connect(m_setting_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WEXA_PARAMETER_WIDGET::on_setting_combo_changed);
  connect(m_setting_combo, &QComboBox::editTextChanged, this,
          &WEXA_PARAMETER_WIDGET::on_setting_combo_edit_text_changed);
  connect(m_reset_button, &QPushButton::clicked, this, &WEXA_PARAMETER_WIDGET::on_reset_button);
  connect(m_reset_all_button, &QPushButton::clicked, this, &WEXA_PARAMETER_WIDGET::on_reset_all_button);
  connect(m_configurable_check, &QCheckBox::stateChanged, this,
          &WEXA_PARAMETER_WIDGET::on_parameter_configurable_check);
  m_initialized = true;
}

int WEXA_PARAMETER_WIDGET::get_row_parameter(int row) const
{
  const QStandardItem* item = m_view->get_model()->item(row, 0);
  return item ? item->data(PARAMETER_ROLE).toInt() : -1;
}

// Returns one refused parameter, or -1 for none. One is enough, since accept reports a single
// range at a time.
int WEXA_PARAMETER_WIDGET::get_refused_parameter() const { return m_refused.isEmpty() ? -1 : *m_refused.begin(); }

void WEXA_PARAMETER_WIDGET::fill_parameter_list()
{
  QStandardItemModel* model = m_view->get_model();
  // clear() removes the header items together with the rows, so labels and alignment have to be
  // set again on each fill.
  model->clear();
  model->setHorizontalHeaderLabels({tr("Name"), tr("Setting"), tr("Configurable at Runtime")});
  for (int column = 0; column < 3; ++column)
    model->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_view->setColumnWidth(0, 161);
  m_view->setColumnWidth(1, 139);
  m_view->setColumnWidth(2, 146);
  // The setting and configurable cells start empty; show_settings fills them afterwards.
  auto add = [model](int parameter)
  {
    QStandardItem* name = new QStandardItem(QString::fromLatin1(descriptor_of(parameter).m_label));
    name->setData(parameter, PARAMETER_ROLE);
    model->appendRow({name, new QStandardItem, new QStandardItem});
  };
  // The copy decides which rows exist. Text parameters come first, then the integer ones, each in
  // the order of their ids.
  for (int id = 0; id < WEXA_TEXT_PROPERTY_COUNT; ++id)
    if (m_edited->has_string_property(id))
      add(WEXA_TEXT_PARAMETER_BASE + id);
  for (int id = 0; id < WEXA_INT_PROPERTY_COUNT; ++id)
    if (m_edited->has_int_property(id))
      add(id);
  m_view->resizeRowsToContents();
}

void WEXA_PARAMETER_WIDGET::get_row_configurability(int row, bool* configurable, bool* shared) const
{
  const int parameter = get_row_parameter(row);
  const WEXA_PROPERTY_DESCRIPTOR& d = descriptor_of(parameter);
  // A shared parameter is configurable while the WEXA_INT_CONFIGURABLE cell of the normal bank is
  // 0, so 0 means allowed. Other parameters take their descriptor's m_power_up flag.
  bool can =
      d.m_shared ? m_edited->int_cell(WEXA_INT_CONFIGURABLE, WEXA_PROPERTY_BANK_NORMAL).m_value == 0 : d.m_power_up;
  if (m_power_up && m_lock != WEXA_LOCK_MODE_ALL)
    can = false;
  // Either output may be null; show_settings asks for the first alone.
  if (configurable)
    *configurable = can;
  if (shared)
    *shared = d.m_shared;
}

QString WEXA_PARAMETER_WIDGET::get_configurable_text(int row) const
{
  if (m_power_up)
    return tr("Never");
  const int parameter = get_row_parameter(row);
  QString text;
  if (is_text_parameter(parameter))
    m_edited->get_string_configurable_text(parameter - WEXA_TEXT_PARAMETER_BASE, &text);
  else
    m_edited->get_int_configurable_text(parameter, &text);
  return text;
}

void WEXA_PARAMETER_WIDGET::set_row_configurable(int row, bool allow)
{
  // The flag belongs to the copy as a whole, as the call takes no parameter number. The row just
  // has to name a parameter.
  if (get_row_parameter(row) >= 0)
    m_edited->set_runtime_configurable(allow);
}

void WEXA_PARAMETER_WIDGET::set_parameter_text(int row, const QString& text)
{
  const int parameter = get_row_parameter(row);
  if (parameter < 0)
    return;
  // A failure counts as refused only for an integer parameter with a known range, because accept
  // needs the two bounds for its message. A later entry that is stored takes the parameter off the
  // list again.
  const bool stored = m_edited->set_parameter_text(parameter, text);
  int low = 0;
  int high = 0;
  // A number past a bound is kept out of the set; OK says so.
  if (!stored && !is_text_parameter(parameter) && WEXA_PROPERTY::get_parameter_range(parameter, &low, &high))
    m_refused.insert(parameter);
  else
    m_refused.remove(parameter);
}

void WEXA_PARAMETER_WIDGET::reset_parameter(int row, QString* text, const WEXA_PROPERTY& source)
{
  const int parameter = get_row_parameter(row);
  if (parameter < 0)
    return;
  // Takes the value from source into the copy and returns its text for the table. The row's
  // refusal goes too, since the refused entry is no longer what the row shows.
  m_edited->reset_parameter(parameter, text, source, m_power_up);
  m_refused.remove(parameter);
}

void WEXA_PARAMETER_WIDGET::set_row_text(int row, const QString& text)
{
  // Changes the cell alone; the copy is written by set_parameter_text, so the combo handlers call
  // both.
  if (QStandardItem* item = m_view->get_model()->item(row, 1))
    item->setText(text);
}

// Serves both filling and resetting: refresh passes the copy itself as source, reset_rows a
// default property. Rows that a filter skips keep their text and their value.
void WEXA_PARAMETER_WIDGET::show_settings(const WEXA_PROPERTY& source, bool selected_only, bool configurable_only)
{
  QStandardItemModel* model = m_view->get_model();
  for (int row = 0; row < model->rowCount(); ++row)
  {
    if (selected_only && !m_view->selectionModel()->isRowSelected(row, QModelIndex()))
      continue;
    bool configurable = false;
    get_row_configurability(row, &configurable, nullptr);
    if (configurable_only && !configurable)
      continue;
    QString text;
    reset_parameter(row, &text, source);
    set_row_text(row, text);
    if (QStandardItem* item = model->item(row, 2))
      item->setText(get_configurable_text(row));
  }
}

void WEXA_PARAMETER_WIDGET::clear_selection_controls(const QString& name)
{
  m_name_label->setText(name);
  // The old flag is put back rather than set to true, so the method can run while a caller is
  // already holding signals back. Without this, unchecking the box would be taken for the user's
  // choice and change the copy.
  const bool was = m_initialized;
  m_initialized = false;
  m_setting_combo->clear();
  m_setting_combo->setEnabled(false);
  m_configurable_check->setChecked(false);
  m_configurable_check->setEnabled(false);
  m_initialized = was;
  m_description->clear();
}

void WEXA_PARAMETER_WIDGET::refresh()
{
  fill_parameter_list();
  // The cells must hold their texts before a row is selected, because on_selection reads the
  // current setting from the table.
  show_settings(*m_edited, false, false);
  const bool rows = m_view->get_model()->rowCount() > 0;
  if (!rows)
  {
    clear_selection_controls(tr("No Parameters"));
    m_reset_button->setEnabled(false);
  }
  else
  {
    m_configurable_check->setEnabled(m_lock == WEXA_LOCK_MODE_ALL && !m_power_up);
    // Selecting the row reaches on_selection through the view, and that fills the name, the combo
    // and the description.
    m_view->selectRow(0);
    m_reset_button->setEnabled(true);
  }
  m_reset_all_button->setEnabled(rows);
}

int WEXA_PARAMETER_WIDGET::first_selected_row() const
{
  const QModelIndexList rows = m_view->selectionModel()->selectedRows();
  int first = -1;
  // The order of selectedRows is not relied on; the smallest row number is searched for, and -1
  // means that nothing is selected.
  for (const QModelIndex& index : rows)
    if (first < 0 || index.row() < first)
      first = index.row();
  return first;
}

QString WEXA_PARAMETER_WIDGET::table_name() const
{
  return m_edited->get_string(WEXA_TEXT_MNEMONIC_TABLE,
                              m_power_up ? WEXA_PROPERTY_BANK_POWER_UP : WEXA_PROPERTY_BANK_NORMAL);
}

void WEXA_PARAMETER_WIDGET::on_selection(const QItemSelection& added)
{
  // Nothing added means that the change just took rows out of the selection.
  if (added.isEmpty())
  {
    clear_selection_controls(tr("No Selection"));
    m_reset_button->setEnabled(false);
    return;
  }
  // The size counts ranges, not rows: adjacent rows selected in one go form one range and pass on
  // to the code below.
  if (added.size() > 1)
  {
    clear_selection_controls(tr("Multiple Items"));
    return;
  }
  m_reset_button->setEnabled(true);
  // The combo handlers write to first_selected_row, so the controls must show that same row, even
  // when the rows just added lie further down.
  int row = first_selected_row();
  if (row < 0)
    row = added.first().top();
  const QString label = m_view->get_model()->item(row, 0)->text();
  m_name_label->setText(label);
  QString current = m_view->get_model()->item(row, 1)->text();
  const int parameter = get_row_parameter(row);

  const bool was = m_initialized;
  // Filling the combo and setting the check box emit signals; with the flag down they do not write
  // back into the copy.
  m_initialized = false;
  m_setting_combo->setEnabled(true);
  m_setting_combo->clear();
  m_description->setPlainText(help_text(label));
  QStringList choices;
  if (parameter == WEXA_INT_DISPLAY_FORMAT)
  {
    // The mnemonic tables are offered as formats after the built-in ones, by name.
    choices = WEXA_PROPERTY::get_value_names(WEXA_INT_DISPLAY_FORMAT);
    if (m_mnemonics)
      for (int t = 0; t < m_mnemonics->get_num_tables(); ++t)
        choices << QString::fromUtf8(m_mnemonics->get_table(t)->get_name());
  }
  else if (parameter == WEXA_TEXT_PARAMETER_BASE + WEXA_TEXT_BUS_VALUE)
  {
    // Null when there are no mnemonics, no table name is set or no table has that name; the value
    // then gets a plain edit field.
    const KRN_DATA_MNEMONICS_TABLE* table =
        m_mnemonics && !table_name().isEmpty() ? m_mnemonics->find_table(table_name().toUtf8().constData()) : nullptr;
    if (table)
      for (int e = 0; e < table->get_num_entries(); ++e)
      {
        const QString symbol = QString::fromUtf8(table->get_first_symbol(e));
        const QString item = entry_value_text(table->get_value(e)) + QStringLiteral(" : ") + symbol;
        choices << item;
        // The table cell holds the bare symbol while the combo lists "value : symbol". The current
        // text is put into the same form, for example "5 : S" for pattern "0101" and symbol S, so
        // that indexOf finds it.
        if (current == symbol)
          current = item;
      }
  }
  else if (!is_text_parameter(parameter) && WEXA_PROPERTY::is_enumerated(parameter) && parameter != WEXA_INT_TYPE)
    choices = WEXA_PROPERTY::get_value_names(parameter);
  // Without a list of choices the current text becomes the single item and can be edited freely.
  if (choices.isEmpty())
  {
    m_setting_combo->addItem(current);
    m_setting_combo->setCurrentIndex(0);
  }
  else
  {
    m_setting_combo->addItems(choices);
    // A text outside the list gives index -1, which would leave the field empty, so it is then put
    // in as edit text.
    m_setting_combo->setCurrentIndex(choices.indexOf(current));
    if (choices.indexOf(current) < 0)
      m_setting_combo->setEditText(current);
  }
  bool configurable = false;
  bool shared = false;
  get_row_configurability(row, &configurable, &shared);
  // The box works for shared parameters alone, but it shows the configurable state of any row.
  m_configurable_check->setEnabled(shared && m_lock == WEXA_LOCK_MODE_ALL && !m_power_up);
  m_configurable_check->setChecked(configurable);
  // With structural edits locked, or in the power-up view, a setting can be changed only if it is
  // configurable.
  if ((m_lock != WEXA_LOCK_MODE_ALL || m_power_up) && !configurable)
    m_setting_combo->setEnabled(false);
  m_initialized = was;
}

void WEXA_PARAMETER_WIDGET::on_setting_combo_changed(int index)
{
  // Index -1 means that no item is current, as after clearing the combo, so there is no choice to
  // store.
  if (!m_initialized || index < 0)
    return;
  const int row = first_selected_row();
  if (row < 0)
    return;
  QString text = m_setting_combo->itemText(index);
  // Turns a listed "value : symbol" back into the bare symbol. The text is composed exactly as in
  // on_selection, and the two must stay alike. The edit text signal has already stored the item as
  // listed, and this overwrites it.
  if (get_row_parameter(row) == WEXA_TEXT_PARAMETER_BASE + WEXA_TEXT_BUS_VALUE && m_mnemonics &&
      !table_name().isEmpty())
    if (const KRN_DATA_MNEMONICS_TABLE* table = m_mnemonics->find_table(table_name().toUtf8().constData()))
      for (int e = 0; e < table->get_num_entries(); ++e)
      {
        const QString symbol = QString::fromUtf8(table->get_first_symbol(e));
        if (text == entry_value_text(table->get_value(e)) + QStringLiteral(" : ") + symbol)
          text = symbol;
      }
  set_row_text(row, text);
  set_parameter_text(row, text);
}

void WEXA_PARAMETER_WIDGET::on_setting_combo_edit_text_changed(const QString& text)
{
  // Runs at each change while typing, so a half-typed number may be refused for a moment and
  // accepted with the next key.
  if (!m_initialized)
    return;
  const int row = first_selected_row();
  if (row < 0)
    return;
  set_row_text(row, text);
  set_parameter_text(row, text);
}

void WEXA_PARAMETER_WIDGET::reset_rows(bool all)
{
  const WEXA_PROPERTY defaults;
  QList<int> selected;
  // The rows are noted first, because the selection is cleared below.
  for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
    selected << index.row();
  // Unless the lock mode allows structural edits, the reset passes over rows that are not
  // configurable.
  show_settings(defaults, !all, m_lock != WEXA_LOCK_MODE_ALL);
  // Selecting a row that is still selected would report no change. Clearing first makes
  // on_selection run again, so the combo shows the reset value.
  m_view->clearSelection();
  for (int row : selected)
    m_view->selectionModel()->select(m_view->get_model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void WEXA_PARAMETER_WIDGET::on_reset_button() { reset_rows(false); }

void WEXA_PARAMETER_WIDGET::on_reset_all_button() { reset_rows(true); }

void WEXA_PARAMETER_WIDGET::on_parameter_configurable_check(int state)
{
  if (!m_initialized)
    return;
  const int row = first_selected_row();
  if (row < 0)
    return;
  set_row_configurable(row, state == Qt::Checked);
  // The row's text is read again from the copy after the flag has changed.
  if (QStandardItem* item = m_view->get_model()->item(row, 2))
    item->setText(get_configurable_text(row));
}

// ------------------------------------------------------------------ dialog

WEXA_OBJECT_PROPERTIES_DLG::WEXA_OBJECT_PROPERTIES_DLG(WEXA_OBJECT_WIDGET* canvas, QList<WEXA_OBJECT*>* objects,
                                                       KRN_DATA_MNEMONICS* mnemonics, int preset_type, bool new_object,
                                                       WEXA_LOCK_MODE lock, bool power_up)
    : LMTQ_DIALOG(canvas),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help)),
      m_tabs(new QTabWidget), m_new_object(new_object), m_objects(objects)
{
  setWindowTitle(tr("Object Properties"));
  m_edited.set_parent(objects && !objects->isEmpty() ? objects->first() : nullptr);
  QVBoxLayout* box = new QVBoxLayout;
  QHBoxLayout* top = new QHBoxLayout;
  m_tabs->setTabPosition(QTabWidget::North);
  m_tabs->setTabShape(QTabWidget::Triangular);
  top->addWidget(m_tabs);
  box->addLayout(top);
  QHBoxLayout* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(m_buttons);
  box->addLayout(bottom);
  setLayout(box);

  // The general tab comes first because its constructor merges the selection into m_edited. It
  // gets the address of the dialog's own member, so the tabs must not outlive the dialog.
  m_general = new WEXA_GENERAL_WIDGET(objects, &m_edited, preset_type, new_object, lock, power_up, this);
  m_tabs->insertTab(GENERAL_TAB, m_general, tr("General"));
  m_parameters = new WEXA_PARAMETER_WIDGET(objects, &m_edited, mnemonics, lock, power_up, this);
  m_tabs->insertTab(PARAMETERS_TAB, m_parameters, tr("Parameters"));
  m_tabs->setCurrentIndex(GENERAL_TAB);

  connect(m_buttons, &QDialogButtonBox::accepted, this, &WEXA_OBJECT_PROPERTIES_DLG::accept);
  connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_buttons, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
  // Connected after the tabs are in place, so inserting them does not fill the parameters table
  // yet.
  connect(m_tabs, &QTabWidget::currentChanged, this, &WEXA_OBJECT_PROPERTIES_DLG::on_tab_change);
  // Has to follow the general tab's construction, which may have enabled OK while filling the type
  // combo. For existing objects the switch from the general tab fires on_tab_change, which gives
  // the first refresh.
  if (new_object)
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
  else
    m_tabs->setCurrentIndex(PARAMETERS_TAB);
}

void WEXA_OBJECT_PROPERTIES_DLG::on_tab_change(int index)
{
  // Refreshing on each visit picks up a type changed on the general tab in the meantime.
  if (index == PARAMETERS_TAB)
    m_parameters->refresh();
}

void WEXA_OBJECT_PROPERTIES_DLG::apply_to_selection() { WEXA_OBJECT_LIST::apply_to_selection(m_edited, m_objects); }

void WEXA_OBJECT_PROPERTIES_DLG::accept()
{
  const int refused = m_parameters->get_refused_parameter();
  // A refused number ends here: nothing is applied and the dialog stays open. The bounds are read
  // again for the message.
  if (refused >= 0)
  {
    int low = 0;
    int high = 0;
    WEXA_PROPERTY::get_parameter_range(refused, &low, &high);
    wexa_show(wexa_msg_o_value_out_of_range(QByteArray::number(low).constData(), QByteArray::number(high).constData()),
              this);
    return;
  }
  // The copy goes to the objects before the dialog reports that it was accepted.
  apply_to_selection();
  QDialog::accept();
}
