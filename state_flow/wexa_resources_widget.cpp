/*
 * Builds the resources pane, with flags, counters and the options configurable at run time, and
 * refills it from the transaction manager on view updates. Edits in the combo boxes, tables and
 * check boxes go to the manager through signals, and the tables are built anew from its values at
 * each refill. The width of a counter also limits the initial value that its row accepts, a bound
 * set both on a refill and when the width is edited.
 */
#include "state_flow/wexa_resources_widget.h"

#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "state_flow/wexa_flow_permissions.h"
#include "state_flow/wexa_tree_widget.h"
#include "widgets/wexa_enum.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <fevlan/fvn_types.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Shifting a 32-bit value by 32 is undefined, so full width has its own case, and a width below 1
// counts as 1. Width 4 gives 15, width 0 gives 1.
unsigned int counter_max(int width) { return width >= 32 ? 4294967295u : (1u << std::max(width, 1)) - 1u; }

}  // namespace

WEXA_RESOURCES_WIDGET::WEXA_RESOURCES_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_instance(instance), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager())
{
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Resources:")));
  auto* scroll_area = new QScrollArea;
  scroll_area->setFrameShape(QFrame::NoFrame);
  scroll_area->setWidgetResizable(true);
  // Creates the controls that on_update fills, so it has to run before the first refill below. The
  // scroll area takes ownership of the widget.
  scroll_area->setWidget(create_resources());
  shape.finish(scroll_area);
  on_update(nullptr, WEXA_UPDATE_VIEW);
  wexa_connect_updates(m_tx_manager, this, &WEXA_RESOURCES_WIDGET::on_update, WEXA_UPDATE_VIEW);
}

WEXA_RESOURCES_WIDGET::~WEXA_RESOURCES_WIDGET() = default;

QWidget* WEXA_RESOURCES_WIDGET::create_resources()
{
  auto* resources = new QWidget;
  auto* grid = new QGridLayout(resources);
  grid->addWidget(new QLabel(tr("Flags:")), 0, 0);
  m_flag_combo = new WEXA_INT_COMBO_BOX(0, 20);
  grid->addWidget(m_flag_combo, 0, 1);
  m_flag_list = new WEXA_TREE_WIDGET(0, 1, 0);
  m_flag_list->setHeaderLabels({tr("Name"), tr("Initial Value"), tr("Current Value")});
  grid->addWidget(m_flag_list, 1, 0, 1, 4);
  grid->addWidget(new QLabel(tr("Counters:")), 2, 0);
  m_counter_combo = new WEXA_INT_COMBO_BOX(0, 20);
  grid->addWidget(m_counter_combo, 2, 1);
  m_counter_list = new WEXA_TREE_WIDGET(1, 32, 4294967295u);
  m_counter_list->setHeaderLabels({tr("Name"), tr("Width"), tr("Initial Value"), tr("Current Value")});
  grid->addWidget(m_counter_list, 3, 0, 1, 4);

  auto* options = new QGroupBox(tr("Configurable at runtime"));
  auto* column = new QVBoxLayout(options);
  m_configurable_goto_check_box =
      new WEXA_CONFIG_CHECK_BOX(tr("Goto state destinations"), FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS);
  m_configurable_value_check_box = new WEXA_CONFIG_CHECK_BOX(tr("Comparison values"), FVN_FLOW_CONFIG_COMPARISON_VALUES);
  m_configurable_comparison_check_box =
      new WEXA_CONFIG_CHECK_BOX(tr("Comparison operators"), FVN_FLOW_CONFIG_COMPARISON_OPERATORS);
  m_configurable_logical_check_box =
      new WEXA_CONFIG_CHECK_BOX(tr("Logical operators"), FVN_FLOW_CONFIG_LOGICAL_OPERATORS);
  // The four boxes share one slot; each was given its option when it was created.
  for (WEXA_CONFIG_CHECK_BOX* box : {m_configurable_goto_check_box, m_configurable_value_check_box,
                                     m_configurable_comparison_check_box, m_configurable_logical_check_box})
  {
    column->addWidget(box);
    connect(box, &WEXA_CONFIG_CHECK_BOX::toggled, m_tx_manager, &WEXA_TX_MANAGER::set_configurable);
  }
  grid->addWidget(options, 4, 0, 1, 3);
  grid->setColumnStretch(3, 1);

  connect(m_flag_combo, &WEXA_INT_COMBO_BOX::current_count_changed, m_tx_manager, &WEXA_TX_MANAGER::set_flag_count);
  // Column 0 holds the name, so column one is the initial value of a flag, but the width of a
  // counter, whose initial value is column two.
  connect(m_flag_list, &WEXA_TREE_WIDGET::column_one_changed, m_tx_manager,
          &WEXA_TX_MANAGER::set_flag_initial_value);
  connect(m_counter_combo, &WEXA_INT_COMBO_BOX::current_count_changed, m_tx_manager,
          &WEXA_TX_MANAGER::set_counter_count);
  // Connected before the handler below, and direct connections run in that order, so the manager
  // is given the width before the row's bound changes.
  connect(m_counter_list, &WEXA_TREE_WIDGET::column_one_changed, m_tx_manager, &WEXA_TX_MANAGER::set_counter_width);
  // A new width bounds the initial value typed next.
  connect(m_counter_list, &WEXA_TREE_WIDGET::column_one_changed, this,
          [this](int row, int width) { m_counter_list->set_column_two_row_max(row, counter_max(width)); });
  connect(m_counter_list, &WEXA_TREE_WIDGET::column_two_changed, m_tx_manager,
          &WEXA_TX_MANAGER::set_counter_initial_value);
  return resources;
}

// on_update uses the result without a null test, so an option added to its loop needs a case here
// too.
WEXA_CONFIG_CHECK_BOX* WEXA_RESOURCES_WIDGET::get_check_box(int option) const
{
  switch (option)
  {
  case FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS:
    return m_configurable_goto_check_box;
  case FVN_FLOW_CONFIG_COMPARISON_VALUES:
    return m_configurable_value_check_box;
  case FVN_FLOW_CONFIG_COMPARISON_OPERATORS:
    return m_configurable_comparison_check_box;
  case FVN_FLOW_CONFIG_LOGICAL_OPERATORS:
    return m_configurable_logical_check_box;
  default:
    return nullptr;
  }
}

void WEXA_RESOURCES_WIDGET::on_update(QObject*, int hint)
{
  if (!(hint & WEXA_UPDATE_VIEW))
    return;
  // Lives to the end of the function and so spans the whole refill, the check boxes included.
  const WEXA_UPDATING_SCOPE updating;
  auto editable_row = [](QTreeWidget* list, const QStringList& texts)
  {
    // Constructing the item with the list as parent appends it and gives the list ownership. Tree
    // items are not editable by default, hence the added flag.
    auto* item = new QTreeWidgetItem(list, texts);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  };

  m_flag_combo->set_current_count(m_tx_manager->get_flag_count(m_instance));
  // Deletes the old items, so no pointer to a row may be kept across an update.
  m_flag_list->clear();
  for (int flag = 0; flag < m_tx_manager->get_flag_count(m_instance); ++flag)
  {
    int initial = 0, current = 0;
    const char* name = m_tx_manager->get_flag_name(flag, m_instance, &initial);
    // False means there is no value to show, and the cell stays empty instead of showing the
    // preset 0.
    const bool logged = m_tx_manager->get_flag_current_value(flag, m_instance, &current);
    // Any current value other than 0 is shown as 1.
    editable_row(m_flag_list, {QString::fromUtf8(name), QString::number(initial),
                               logged ? QString::number(current != 0 ? 1 : 0) : QString()});
  }

  m_counter_combo->set_current_count(m_tx_manager->get_counter_count(m_instance));
  m_counter_list->clear();
  for (int counter = 0; counter < m_tx_manager->get_counter_count(m_instance); ++counter)
  {
    int width = 32, current = 0;
    unsigned initial = 0;
    const char* name = m_tx_manager->get_counter_name(counter, m_instance, &width, &initial);
    // The value arrives as a signed int and is shown unsigned: -1 reads 4294967295.
    const bool logged = m_tx_manager->get_counter_current_value(counter, m_instance, &current);
    // Counters are unsigned, of their width.
    editable_row(m_counter_list,
                 {QString::fromUtf8(name), QString::number(width), QString::number(initial),
                  logged ? QString::number(static_cast<unsigned int>(current)) : QString()});
    // The row has to exist first. Its index equals the counter's, since the list was emptied and
    // is filled in order. A width of 8 allows initial values up to 255.
    m_counter_list->set_column_two_row_max(counter, counter_max(width));
  }

  for (int option : {FVN_FLOW_CONFIG_GOTO_STATE_DESTINATIONS, FVN_FLOW_CONFIG_COMPARISON_VALUES,
                     FVN_FLOW_CONFIG_COMPARISON_OPERATORS, FVN_FLOW_CONFIG_LOGICAL_OPERATORS})
    get_check_box(option)->setChecked(
        m_tx_manager->is_configurable(static_cast<FVN_FLOW_CONTROL_RUNTIME_CONFIG_OPTION>(option), m_instance));

  // One answer serves all the controls, so tables, combo boxes and check boxes lock and unlock
  // together. The values above are refreshed even while they are locked.
  const bool enabled = wexa_flow_controls_enabled(m_tx_manager, m_instance);
  // The type is spelled out because the pointers are of different classes, from which a plain
  // braced list could not deduce one.
  for (QWidget* control : std::initializer_list<QWidget*>{
           m_flag_combo, m_counter_combo, m_flag_list, m_counter_list, m_configurable_goto_check_box,
           m_configurable_value_check_box, m_configurable_comparison_check_box, m_configurable_logical_check_box})
    control->setEnabled(enabled);
}
