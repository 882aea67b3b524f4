// The signal configuration pane: its controls, their item lists, the
// connections that move the enabled states as the user chooses, and the
// connections to the document manager's setter slots. The refresh is in
// wexa_config_widget_refresh.cpp.
#include "panes/wexa_config_widget.h"

#include "core/wexa_tx_manager.h"
#include "core/wexa_update_inbox.h"
#include "panes/wexa_config_controls.h"
#include "widgets/wexa_elided_combo.h"
#include "widgets/wexa_palettes.h"
#include "widgets/wexa_pane_frame.h"
#include "widgets/wexa_pane_layout.h"

#include <lumtor/lmtq_style.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

namespace
{

// One choice of a fixed list. The text is both the label and the value: connect_to_manager()
// passes the item's text to the manager, so rewording an item changes what the setter receives.
// For the same reason these texts are not translated.
struct ITEM
{
  const char* m_text;
  int m_icon;  // host icon; 0 for none
};

// The position carries the value: item i above 0 stands for 32 << i samples, so item 1 is 64 and
// item 12 is 131072, or "128 K". The segment combo computes its list from the index, not from the
// text, and raises an internal error above 12. A new depth therefore needs a change there too.
const ITEM SAMPLE_DEPTH_ITEMS[] = {{"0", 0},    {"64", 0},   {"128", 0},  {"256", 0}, {"512", 0},
                                   {"1 K", 0},  {"2 K", 0},  {"4 K", 0},  {"8 K", 0}, {"16 K", 0},
                                   {"32 K", 0}, {"64 K", 0}, {"128 K", 0}};
const ITEM RAM_TYPE_ITEMS[] = {{"Auto", 0}, {"Pebblo/LUTRAM", 0}, {"Brixo/Brixa", 0}, {"Grando/Grandu", 0}};
// WEXA_STORAGE_COMBO_BOX compares the current text with "Continuous" and "Input port" to decide
// what is enabled, so those two must be spelled the same in both places. "Continuous" stands first
// because the first item becomes current when the list is filled.
const ITEM STORAGE_ITEMS[] = {{"Continuous", 542},  {"Input port", 162}, {"Transitional", 543},
                              {"Conditional", 550}, {"Start/Stop", 551}, {"State-based", 197}};
const ITEM FLOW_ITEMS[] = {{"Sequential", 0}, {"State-based", 0}};
const ITEM POSITION_ITEMS[] = {
    {"Pre trigger position", 553}, {"Center trigger position", 550}, {"Post trigger position", 552}};
const ITEM PATTERN_ITEMS[] = {{"Don't Care", 542},  {"Low", 546},  {"Falling Edge", 544},
                              {"Rising Edge", 547}, {"High", 545}, {"Either Edge", 543}};
const ITEM LEVEL_ITEMS[] = {{"Active High", 548}, {"Active Low", 549}};
const int TRIGGER_CONDITION_COUNT = 10;
const int HNL_EVENT_COUNT = 28;

// The array's length is deduced, so a list can grow without a count to keep in step. Items go in
// array order, and the first one added to an empty combo becomes current, which sends
// currentIndexChanged(0).
template <size_t N>
void add_items(QComboBox* combo, const ITEM (&items)[N])
{
  for (const ITEM& item : items)
  {
    if (item.m_icon)
      combo->addItem(lmtq_get_icon(item.m_icon), QString::fromLatin1(item.m_text));
    else
      combo->addItem(QString::fromLatin1(item.m_text));
  }
}

// Both ends are included: 1 to 10 gives ten items, and 0 to 27 gives 28. A last below first adds
// nothing.
void add_numbers(QComboBox* combo, int first, int last)
{
  for (int n = first; n <= last; ++n)
    combo->addItem(QString::number(n));
}

// Returns the widget with its own type, so build_controls() can create, name and store it in one
// expression. The names used are the member names without "m_", by which findChild() can find the
// control.
template <class T>
T* named(T* widget, const char* name)
{
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The row has no parent yet; the caller must put it into another layout, which takes it over. Zero
// spacing makes the field and its button read as one control.
QHBoxLayout* tight_row(QWidget* first, QWidget* second)
{
  QHBoxLayout* row = new QHBoxLayout;
  row->setSpacing(0);
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

// A "..." button as wide as it is high.
void make_square(QPushButton* button)
{
  // Before the first layout height() is still a default size, so the button takes its size hint
  // first. A hint of 80 by 24 then gives a width of 24.
  button->resize(button->sizeHint());
  button->setFixedWidth(button->height());
}

}  // namespace

WEXA_CONFIG_WIDGET::WEXA_CONFIG_WIDGET(QWidget* parent, int instance, WEXA_PANE_LAYOUT* pane_layout)
    : QFrame(parent), m_instance(instance), m_layout(pane_layout), m_frame(pane_layout->get_frame_wnd()),
      m_tx_manager(pane_layout->get_tx_manager())
{
  // The base and the members are set before the body runs, which matters because build_controls()
  // connects to m_tx_manager. pane_layout must not be null: the frame and the manager are both
  // taken from it.
  WEXA_PANE_FRAME shape(this, m_tx_manager, new QLabel(tr("Signal Configuration:")), LMTQ_SIGNAL_CONFIG_PANE_ACTION);
  QScrollArea* body = new QScrollArea;
  body->setFrameStyle(QFrame::NoFrame);
  // The controls follow the width of the scroll area and are scrolled once it is smaller than
  // their minimum, so a low pane still reaches the trigger controls at the bottom.
  body->setWidgetResizable(true);
  body->setWidget(build_controls());
  shape.finish(body);
  // Connected once the controls exist, so no update arrives at a pane that is only half built.
  wexa_connect_updates(m_tx_manager, this, &WEXA_CONFIG_WIDGET::on_update, WEXA_UPDATE_CONFIG);
  // The layout makes new panes when it rebuilds its pages, after the hint
  // that asked for it: a new pane shows the document on its own.
  refresh_later();
}

WEXA_CONFIG_WIDGET::~WEXA_CONFIG_WIDGET() = default;

void WEXA_CONFIG_WIDGET::refresh_later()
{
  // Queued, so on_update() runs from the event loop after the caller has returned, and not inside
  // the constructor or a combo's signal. With this as the context object, a call still waiting
  // when the pane is destroyed is dropped. Calls are not merged: two requests give two refreshes.
  QMetaObject::invokeMethod(
      this, [this] { on_update(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG)); },
      Qt::QueuedConnection);
}

// Works in three stages: create the controls, lay them out, then connect and fill them. The
// controls start without a parent and get one through the layouts, which also settles who deletes
// them. The returned widget has no parent either; the caller's scroll area takes it over.
QWidget* WEXA_CONFIG_WIDGET::build_controls()
{
  m_clock_edit = named(new WEXA_LINE_EDIT, "clock_edit");
  m_clock_browse_button = named(new QPushButton(QStringLiteral("...")), "clock_browse_button");
  m_sample_depth_combo = named(new WEXA_SAMPLE_DEPTH_COMBO_BOX, "sample_depth_combo");
  m_ram_type_combo = named(new QComboBox, "ram_type_combo");
  m_segmented_check = named(new QCheckBox(tr("Segmented:")), "segmented_check");
  m_segment_combo = named(new WEXA_SEGMENT_COMBO_BOX, "segment_combo");
  m_storage_type_combo = named(new WEXA_STORAGE_COMBO_BOX, "storage_type_combo");
  m_sq_input_port_edit = named(new WEXA_LINE_EDIT, "sq_input_port_edit");
  m_sq_input_port_browse_button = named(new QPushButton(QStringLiteral("...")), "sq_input_port_browse_button");
  m_data_discontinuities_check = named(new QCheckBox(tr("Record data discontinuities")), "data_discontinuities_check");
  m_disable_sq_check = named(new QCheckBox(tr("Disable storage qualifier")), "disable_sq_check");
  m_trigger_flow_combo = named(new QComboBox, "trigger_flow_combo");
  m_trigger_position_combo = named(new QComboBox, "trigger_position_combo");
  m_trigger_conditions_combo = named(new QComboBox, "trigger_conditions_combo");
  m_trigger_in_group = named(new QGroupBox(tr("Trigger in")), "trigger_in_group");
  // A button group is no widget, so no layout adopts it; the pane is made its parent here to have
  // it deleted.
  m_trigger_in_source_group = named(new QButtonGroup(this), "trigger_in_source_group");
  m_trigger_in_pin_radio = named(new QRadioButton(tr("Pin:")), "trigger_in_pin_radio");
  m_trigger_in_pin_edit = named(new WEXA_LINE_EDIT, "trigger_in_pin_edit");
  m_trigger_in_node_radio = named(new QRadioButton(tr("Node:")), "trigger_in_node_radio");
  m_trigger_in_node_edit = named(new WEXA_LINE_EDIT, "trigger_in_node_edit");
  m_trigger_in_node_browse_button = named(new QPushButton(QStringLiteral("...")), "trigger_in_node_browse_button");
  m_trigger_in_instance_radio = named(new QRadioButton(tr("Instance:")), "trigger_in_instance_radio");
  m_trigger_in_instance_combo = named(new QComboBox, "trigger_in_instance_combo");
  m_trigger_in_hnl_radio = named(new QRadioButton(tr("Harnel (HNL) trigger out")), "trigger_in_hnl_radio");
  m_trigger_in_pattern_combo = named(new QComboBox, "trigger_in_pattern_combo");
  m_trigger_out_group = named(new QGroupBox(tr("Trigger out")), "trigger_out_group");
  m_trigger_out_pin_check = named(new QCheckBox(tr("Pin:")), "trigger_out_pin_check");
  m_trigger_out_pin_edit = named(new WEXA_LINE_EDIT, "trigger_out_pin_edit");
  m_trigger_out_instance_check = named(new QCheckBox(tr("Instance:")), "trigger_out_instance_check");
  m_trigger_out_instance_combo = named(new QComboBox, "trigger_out_instance_combo");
  m_trigger_out_hnl_trigger_in_check =
      named(new QCheckBox(tr("Harnel (HNL) trigger in")), "trigger_out_hnl_trigger_in_check");
  m_trigger_out_hnl_event_check = named(new QCheckBox(tr("Harnel (HNL) event:")), "trigger_out_hnl_event_check");
  m_trigger_out_hnl_event_combo = named(new QComboBox, "trigger_out_hnl_event_combo");
  m_trigger_out_level_combo = named(new QComboBox, "trigger_out_level_combo");
  m_trigger_out_latency_edit = named(new QLineEdit, "trigger_out_latency_edit");
  // The lists fit the pane's width (354 pixels to start with), whatever
  // their choices: one longer than its list ends in an ellipsis, named whole
  // in the tool tip. Set before anything asks the lists for their sizes.
  for (QComboBox* combo : std::initializer_list<QComboBox*>{
           m_sample_depth_combo, m_ram_type_combo, m_segment_combo, m_storage_type_combo, m_trigger_flow_combo,
           m_trigger_position_combo, m_trigger_conditions_combo, m_trigger_in_instance_combo,
           m_trigger_in_pattern_combo, m_trigger_out_instance_combo, m_trigger_out_hnl_event_combo,
           m_trigger_out_level_combo})
  {
    // The width asked for now comes from four characters and an icon, not from the longest item,
    // so a text such as "Center trigger position" or a long instance name cannot widen the pane.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(4);
    wexa_elide_combo_text(combo);
  }

  QWidget* controls = new QWidget;
  QVBoxLayout* box = new QVBoxLayout(controls);

  QHBoxLayout* clock_row = new QHBoxLayout;
  clock_row->setSpacing(6);
  clock_row->addWidget(new QLabel(tr("Clock:")));
  clock_row->addLayout(tight_row(m_clock_edit, m_clock_browse_button));
  box->addLayout(clock_row);

  QGroupBox* data = new QGroupBox(tr("Data"));
  QVBoxLayout* data_box = new QVBoxLayout(data);
  QHBoxLayout* depth_row = new QHBoxLayout;
  depth_row->addWidget(new QLabel(tr("Sample depth:")));
  // The stretch of 1 on both combos shares the spare width equally between them, while the labels
  // keep their own size.
  depth_row->addWidget(m_sample_depth_combo, 1);
  depth_row->addWidget(new QLabel(tr("RAM type:")));
  depth_row->addWidget(m_ram_type_combo, 1);
  data_box->addLayout(depth_row);
  QHBoxLayout* segment_row = new QHBoxLayout;
  segment_row->addWidget(m_segmented_check);
  segment_row->addWidget(m_segment_combo, 1);
  data_box->addLayout(segment_row);
  QGroupBox* storage = new QGroupBox(tr("Storage qualifier:"));
  QGridLayout* storage_grid = new QGridLayout(storage);
  storage_grid->addWidget(new QLabel(tr("Type:")), 0, 0);
  storage_grid->addWidget(m_storage_type_combo, 0, 1);
  storage_grid->addWidget(new QLabel(tr("Input port:")), 1, 0);
  storage_grid->addLayout(tight_row(m_sq_input_port_edit, m_sq_input_port_browse_button), 1, 1);
  storage_grid->addWidget(m_data_discontinuities_check, 2, 0, 1, 2);
  storage_grid->addWidget(m_disable_sq_check, 3, 0, 1, 2);
  storage_grid->setColumnStretch(1, 1);
  data_box->addWidget(storage);
  box->addWidget(data);

  QGroupBox* trigger = new QGroupBox(tr("Trigger"));
  QGridLayout* trigger_grid = new QGridLayout(trigger);
  trigger_grid->addWidget(new QLabel(tr("Trigger flow control:")), 0, 0);
  trigger_grid->addWidget(m_trigger_flow_combo, 0, 1);
  trigger_grid->addWidget(new QLabel(tr("Trigger position:")), 1, 0);
  trigger_grid->addWidget(m_trigger_position_combo, 1, 1);
  trigger_grid->addWidget(new QLabel(tr("Trigger conditions:")), 2, 0);
  trigger_grid->addWidget(m_trigger_conditions_combo, 2, 1);
  trigger_grid->addWidget(m_trigger_in_group, 3, 0, 1, 2);
  trigger_grid->addWidget(m_trigger_out_group, 4, 0, 1, 2);
  trigger_grid->setColumnStretch(1, 1);

  QGridLayout* in_grid = new QGridLayout(m_trigger_in_group);
  in_grid->addWidget(m_trigger_in_pin_radio, 0, 0);
  in_grid->addWidget(m_trigger_in_pin_edit, 0, 1);
  in_grid->addWidget(m_trigger_in_node_radio, 1, 0);
  in_grid->addLayout(tight_row(m_trigger_in_node_edit, m_trigger_in_node_browse_button), 1, 1);
  in_grid->addWidget(m_trigger_in_instance_radio, 2, 0);
  in_grid->addWidget(m_trigger_in_instance_combo, 2, 1);
  in_grid->addWidget(m_trigger_in_hnl_radio, 3, 0, 1, 2);
  in_grid->addWidget(new QLabel(tr("Pattern:")), 4, 0);
  in_grid->addWidget(m_trigger_in_pattern_combo, 4, 1);
  in_grid->setColumnStretch(1, 1);
  // The ids are values, not just positions: idClicked hands them to set_trigger_in_source(), so
  // pin is 0, node 1, instance 2 and the HNL trigger 3. Renumbering them changes what the manager
  // is told. The group also keeps the four buttons exclusive.
  m_trigger_in_source_group->addButton(m_trigger_in_pin_radio, 0);
  m_trigger_in_source_group->addButton(m_trigger_in_node_radio, 1);
  m_trigger_in_source_group->addButton(m_trigger_in_instance_radio, 2);
  m_trigger_in_source_group->addButton(m_trigger_in_hnl_radio, 3);

  // Three columns, because the HNL event row splits differently: its long check box covers columns
  // 0 and 1 and its combo sits in column 2. The other fields span columns 1 and 2 to end at the
  // same right edge.
  QGridLayout* out_grid = new QGridLayout(m_trigger_out_group);
  out_grid->addWidget(m_trigger_out_pin_check, 0, 0);
  out_grid->addWidget(m_trigger_out_pin_edit, 0, 1, 1, 2);
  out_grid->addWidget(m_trigger_out_instance_check, 1, 0);
  out_grid->addWidget(m_trigger_out_instance_combo, 1, 1, 1, 2);
  out_grid->addWidget(m_trigger_out_hnl_trigger_in_check, 2, 0, 1, 3);
  out_grid->addWidget(m_trigger_out_hnl_event_check, 3, 0, 1, 2);
  out_grid->addWidget(m_trigger_out_hnl_event_combo, 3, 2);
  out_grid->addWidget(new QLabel(tr("Level:")), 4, 0);
  out_grid->addWidget(m_trigger_out_level_combo, 4, 1, 1, 2);
  out_grid->addWidget(new QLabel(tr("Latency delay:")), 5, 0);
  out_grid->addWidget(m_trigger_out_latency_edit, 5, 1, 1, 2);
  out_grid->setColumnStretch(1, 1);
  out_grid->setColumnStretch(2, 1);
  box->addWidget(trigger);
  // Takes up spare height, so the groups stay together at the top of a tall pane.
  box->addStretch(1);

  // The order fixes the enabled states the pane starts with: the chains are
  // in place before the lists are filled, so depth "0" and "Continuous"
  // disable what they do not use.
  connect_controls();
  for (QPushButton* button : {m_clock_browse_button, m_sq_input_port_browse_button, m_trigger_in_node_browse_button})
    make_square(button);
  // The first item becomes current at once and sends index 0. That disables the RAM type,
  // "Segmented:", storage type and trigger position controls, and gives the segment combo its
  // single item "0 segments", disabled too. The segment combo thus needs no filling here.
  add_items(m_sample_depth_combo, SAMPLE_DEPTH_ITEMS);
  m_sample_depth_combo->setCurrentIndex(0);
  add_items(m_ram_type_combo, RAM_TYPE_ITEMS);
  // Adding "Continuous" first sends false on both signals of this combo, which disables the input
  // port field, its button and the two check boxes below. This happens even though depth "0" has
  // already disabled the combo itself.
  add_items(m_storage_type_combo, STORAGE_ITEMS);
  add_items(m_trigger_flow_combo, FLOW_ITEMS);
  add_items(m_trigger_position_combo, POSITION_ITEMS);
  add_numbers(m_trigger_conditions_combo, 1, TRIGGER_CONDITION_COUNT);
  add_items(m_trigger_in_pattern_combo, PATTERN_ITEMS);
  add_numbers(m_trigger_out_hnl_event_combo, 0, HNL_EVENT_COUNT - 1);
  add_items(m_trigger_out_level_combo, LEVEL_ITEMS);
  for (QGroupBox* group : {m_trigger_in_group, m_trigger_out_group})
  {
    // A group box made checkable starts out checked, so it is unchecked explicitly. While
    // unchecked it disables everything inside it.
    group->setCheckable(true);
    group->setChecked(false);
  }
  m_trigger_out_latency_edit->setReadOnly(true);
  // Without a Base brush the read-only field reads like a label.
  m_trigger_out_latency_edit->setPalette(wexa_read_only_palette());
  // Must stay last: filling the lists changes current items, and with these connections in place
  // each first item, such as depth "0", would be sent to the manager's setters just because a pane
  // was opened.
  connect_to_manager();
  return controls;
}

// Connects controls to each other only; nothing here reaches the manager. These rules follow the
// user's choices at once, without waiting for a refresh.
void WEXA_CONFIG_WIDGET::connect_controls()
{
  // This signal is sent with false only, so it can uncheck the box but never check it.
  // setChecked() emits toggled, which drives the two connections below, but not clicked, so the
  // manager's setter is not called by it.
  connect(m_sample_depth_combo, &WEXA_SAMPLE_DEPTH_COMBO_BOX::zero_sample_depth_selected, m_segmented_check,
          &QCheckBox::setChecked);
  connect(m_segmented_check, &QCheckBox::toggled, m_segment_combo, &QWidget::setEnabled);
  // Opposite to the line above: checking "Segmented:" enables the segment list and disables the
  // storage type, and unchecking it does the reverse.
  connect(m_segmented_check, &QCheckBox::toggled, m_storage_type_combo, &QWidget::setDisabled);
  // The casts give the list one element type; a line edit and a push button share no pointer type
  // that could be deduced.
  for (QWidget* widget :
       {static_cast<QWidget*>(m_sq_input_port_edit), static_cast<QWidget*>(m_sq_input_port_browse_button)})
    connect(m_storage_type_combo, &WEXA_STORAGE_COMBO_BOX::input_port_selected, widget, &QWidget::setEnabled);
  // The two signals differ for the middle choices: "Conditional" enables these check boxes but not
  // the input port, "Input port" enables both sets, and "Continuous" neither.
  for (QWidget* widget : {m_data_discontinuities_check, m_disable_sq_check})
    connect(m_storage_type_combo, &WEXA_STORAGE_COMBO_BOX::storage_qualifier_selected, widget, &QWidget::setEnabled);
  // For a depth above 0 the slot rebuilds the items but leaves the enabled state alone, so after
  // depth "0" the segment list stays disabled until "Segmented:" is checked.
  connect(m_sample_depth_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_segment_combo,
          &WEXA_SEGMENT_COMBO_BOX::sample_depth_changed);
  for (QWidget* widget : {static_cast<QWidget*>(m_ram_type_combo), static_cast<QWidget*>(m_segmented_check),
                          static_cast<QWidget*>(m_storage_type_combo), static_cast<QWidget*>(m_trigger_position_combo)})
    connect(m_sample_depth_combo, &WEXA_SAMPLE_DEPTH_COMBO_BOX::sample_depth_selected, widget, &QWidget::setEnabled);
}

// Carries what the user enters to the manager's setters. Combos send the text of the item, fields
// their text, check and group boxes their new state, and the trigger-in source its button id. The
// setters are called directly on the manager, which is where the setup is changed; the pane keeps
// no copy here.
void WEXA_CONFIG_WIDGET::connect_to_manager()
{
  // Most setters share these two signatures, which lets the helpers below take them as arguments.
  // The casts further down name the signature wanted for a given setter.
  typedef void (WEXA_TX_MANAGER::*TEXT_SLOT)(const QString&);
  typedef void (WEXA_TX_MANAGER::*FLAG_SLOT)(bool);
  WEXA_TX_MANAGER* manager = m_tx_manager;
  // A combo reports every change of its current item with the item's text.
  const auto on_choice = [manager](QComboBox* combo, TEXT_SLOT slot)
  {
    // Also runs when code, not the user, changes the item. A cleared combo reports index -1, for
    // which itemText() is empty, so the setter can be called with an empty text. The manager is
    // the context object, so the connection ends with either the combo or the manager.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), manager,
            [manager, combo, slot](int index) { (manager->*slot)(combo->itemText(index)); });
  };
  // Names are stored when editing ends; check and group boxes report only
  // the user's clicks, so the refresh never writes them back.
  const auto on_name = [manager](WEXA_LINE_EDIT* edit, TEXT_SLOT slot)
  { connect(edit, &WEXA_LINE_EDIT::editing_finished, manager, slot); };
  const auto on_click = [manager](QAbstractButton* button, FLAG_SLOT slot)
  { connect(button, &QAbstractButton::clicked, manager, slot); };

  on_name(m_clock_edit, static_cast<TEXT_SLOT>(&WEXA_TX_MANAGER::set_clock));
  connect(m_clock_browse_button, &QPushButton::clicked, manager, &WEXA_TX_MANAGER::browse_clock);
  on_choice(m_sample_depth_combo, &WEXA_TX_MANAGER::set_sample_depth);
  // A new depth may change the segments the setup keeps, which the manager
  // does not announce: the pane shows them again.
  connect(m_sample_depth_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          [this]
          {
            // A depth set while WEXA_UPDATING holds asks for no further refresh. Otherwise the
            // refresh is queued and so comes after the setter connected above has taken the new
            // depth.
            if (!WEXA_UPDATING)
              refresh_later();
          });
  on_choice(m_ram_type_combo, &WEXA_TX_MANAGER::set_ram_type);
  on_click(m_segmented_check, &WEXA_TX_MANAGER::set_segmented_acquisition_mode);
  // The setter gets the whole item, such as "2  32 sample segments", not a bare number. A rebuild
  // after a depth change blocks the combo's signals and so does not come through here, which is
  // why the pane has to be refreshed to show the number the setup holds.
  on_choice(m_segment_combo, &WEXA_TX_MANAGER::set_number_of_segments);
  on_choice(m_storage_type_combo, &WEXA_TX_MANAGER::set_storage_qualifier_type);
  on_name(m_sq_input_port_edit, static_cast<TEXT_SLOT>(&WEXA_TX_MANAGER::set_storage_qualifier_input_port));
  connect(m_sq_input_port_browse_button, &QPushButton::clicked, manager,
          &WEXA_TX_MANAGER::browse_storage_qualifier_input_port);
  on_click(m_data_discontinuities_check, &WEXA_TX_MANAGER::enable_data_discontinuities);
  on_click(m_disable_sq_check, &WEXA_TX_MANAGER::disable_storage_qualifier);
  on_choice(m_trigger_flow_combo, &WEXA_TX_MANAGER::set_trigger_flow_control);
  on_choice(m_trigger_position_combo, &WEXA_TX_MANAGER::set_trigger_position);
  on_choice(m_trigger_conditions_combo, static_cast<TEXT_SLOT>(&WEXA_TX_MANAGER::set_trigger_level));
  connect(m_trigger_in_group, &QGroupBox::clicked, manager, &WEXA_TX_MANAGER::enable_trigger_in);
  // idClicked is sent for the user's clicks and not when code checks a button, so showing the
  // stored source does not write it back.
  connect(m_trigger_in_source_group, &QButtonGroup::idClicked, manager,
          static_cast<void (WEXA_TX_MANAGER::*)(int)>(&WEXA_TX_MANAGER::set_trigger_in_source));
  on_name(m_trigger_in_pin_edit, &WEXA_TX_MANAGER::set_trigger_in_pin);
  on_name(m_trigger_in_node_edit, static_cast<TEXT_SLOT>(&WEXA_TX_MANAGER::set_trigger_in_node));
  connect(m_trigger_in_node_browse_button, &QPushButton::clicked, manager, &WEXA_TX_MANAGER::browse_trigger_in);
  on_choice(m_trigger_in_instance_combo, &WEXA_TX_MANAGER::set_trigger_in_instance);
  on_choice(m_trigger_in_pattern_combo, &WEXA_TX_MANAGER::set_trigger_in_condition);
  connect(m_trigger_out_group, &QGroupBox::clicked, manager, &WEXA_TX_MANAGER::enable_trigger_out);
  on_click(m_trigger_out_pin_check, &WEXA_TX_MANAGER::set_trigger_out_pin_selected);
  // The trigger-out pin is stored with every keystroke.
  connect(m_trigger_out_pin_edit, &QLineEdit::textEdited, manager, &WEXA_TX_MANAGER::set_trigger_out_pin);
  on_click(m_trigger_out_instance_check, &WEXA_TX_MANAGER::set_trigger_out_instance_selected);
  on_choice(m_trigger_out_instance_combo, &WEXA_TX_MANAGER::set_trigger_out_instance);
  on_click(m_trigger_out_hnl_trigger_in_check, &WEXA_TX_MANAGER::set_trigger_out_hnl_trigger_in_selected);
  on_click(m_trigger_out_hnl_event_check, &WEXA_TX_MANAGER::set_trigger_out_hnl_event_selected);
  // The setter takes the text here as well. The list starts at 0, so text and index agree: the
  // sixth item is "5" at index 5.
  on_choice(m_trigger_out_hnl_event_combo, &WEXA_TX_MANAGER::set_trigger_out_hnl_event_index);
  // The latency field has no connection: it is read-only, so there is nothing of the user's to
  // store.
  on_choice(m_trigger_out_level_combo, &WEXA_TX_MANAGER::set_trigger_out_condition);
}

// Replaces the whole list and gives every item the same icon; an empty list leaves the combo
// empty. On a combo connected by on_choice, clearing sends an empty text and the first new item
// sends its own, so the setter is called twice unless the caller blocks the combo's signals. The
// previous choice is not restored; selecting the right item is left to the caller.
void WEXA_CONFIG_WIDGET::set_combo_items(QComboBox* combo, const QStringList& items, const QIcon& icon)
{
  if (combo->count() > 0)
    combo->clear();
  for (const QString& item : items)
    combo->addItem(icon, item);
}
