// The signal configuration pane: its controls and item lists, the enabled
// states its own connections move, which controls the refresh leaves
// editable (setup values, lock mode, power-up view, acquisition, device),
// the values it shows, and each control's change as one undo step.
#include "panes/wexa_config_controls.h"
#include "panes/wexa_config_widget.h"

#include "tests/frame/frame_fixture.h"

#include <hostav/thr_drl.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>
#include <tirvol/trv_manager.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Runs on the session while a setup is being written, before the file is saved. An empty one is
// allowed: write_config_setup tests it before the call, so table rows can pass nullptr to mean the
// default setup.
typedef std::function<void(KRN_TX_SESSION&)> SETUP_EDIT;

// Every control whose enabled state the pane decides, in the pane's order.
const char* const CONTROLS[] = {
    "clock_edit",
    "clock_browse_button",
    "sample_depth_combo",
    "ram_type_combo",
    "segmented_check",
    "segment_combo",
    "storage_type_combo",
    "sq_input_port_edit",
    "sq_input_port_browse_button",
    "data_discontinuities_check",
    "disable_sq_check",
    "trigger_flow_combo",
    "trigger_position_combo",
    "trigger_conditions_combo",
    "trigger_in_group",
    "trigger_in_pin_radio",
    "trigger_in_pin_edit",
    "trigger_in_node_radio",
    "trigger_in_node_edit",
    "trigger_in_node_browse_button",
    "trigger_in_instance_radio",
    "trigger_in_instance_combo",
    "trigger_in_hnl_radio",
    "trigger_in_pattern_combo",
    "trigger_out_group",
    "trigger_out_pin_check",
    "trigger_out_pin_edit",
    "trigger_out_instance_check",
    "trigger_out_instance_combo",
    "trigger_out_hnl_trigger_in_check",
    "trigger_out_hnl_event_check",
    "trigger_out_hnl_event_combo",
    "trigger_out_level_combo",
};

// Copies the item texts in list order, so a test can compare a whole list, order included, with
// one vector. Icons are not part of the result and are checked separately.
std::vector<QString> texts_of(const QComboBox* combo)
{
  std::vector<QString> texts;
  for (int i = 0; i < combo->count(); ++i)
    texts.push_back(combo->itemText(i));
  return texts;
}

// Every instance gets a clock, so that saving and opening ask nothing.
QString write_config_setup(int instances, const SETUP_EDIT& edit)
{
  // The file name is the same on each call, so a test that opens several setups in turn works with
  // one path. The damaged-file test relies on the name too: it writes altered bytes to config.tvk
  // and then opens the path returned here.
  return write_setup(
      QStringLiteral("config.tvk"), instances,
      [&](KRN_TX_SESSION& session)
      {
        // The names become inst0, inst1 and so on. The table rows and the instance list checks
        // look these names up as item texts, so changing the scheme here breaks them.
        for (int i = 0; i < instances; ++i)
        {
          EXPECT_TRUE(session.get_signal_set_at(i)->set_clock("sample_clock", false));
          EXPECT_TRUE(session.get_instance_at(i)->get_data_instance()->set_name(("inst" + std::to_string(i)).c_str()));
        }
        // The edit comes after the defaults, so it can refer to the named instances and override
        // anything set in the loop.
        if (edit)
          edit(session);
      });
}

// Drives a real pane: a setup is written to disk, opened in a frame, and the widgets are then
// found by object name. The helpers look the pane up afresh on each call and keep no pointers, so
// a test can reset m_frame and open another setup in the same body. A widget pointer a test holds
// itself is valid only until that reset.
class CONFIG_TEST : public FRAME_TEST
{
public:
  // Opens a setup in a frame; the pane is the first instance tab's.
  void open_setup(int instances, const SETUP_EDIT& edit, const char* family = nullptr)
  {
    // A project is needed only to give the pane a device family; with a null family none is
    // opened. It is opened before the frame is made, so the first refresh already sees the device.
    // The project belongs to the TRV_MANAGER singleton and not to the frame, so resetting m_frame
    // does not close it.
    if (family)
    {
      const QString project =
          wexa_test::write_temp_file(QStringLiteral("d.prj"), QByteArray("[project]\nfamily = ") + family + "\n");
      QString error;
      // ASSERT macros need a function that returns void, which is why open_setup reports no
      // result. A failure leaves open_setup, not the test that called it.
      ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(project, &error)) << error.toStdString();
    }
    const QString path = write_config_setup(instances, edit);
    make_frame();
    ASSERT_TRUE(open(path));
    refresh();
  }
  // By default both the values and the configuration are brought up to date. The acquisition row
  // passes its own hints instead. Tests that change the manager or the session directly call this
  // before they read the widgets.
  void refresh(unsigned hint = WEXA_UPDATE_VALUES | WEXA_UPDATE_CONFIG)
  {
    manager()->update_all_views(nullptr, static_cast<int>(hint));
    pump();
  }
  // Stays with tab 0 even after set_instance(1), because the power-up view of the first instance
  // is shown in this same pane.
  WEXA_CONFIG_WIDGET* pane() const { return instance_tabs()->widget(0)->findChild<WEXA_CONFIG_WIDGET*>(); }
  template <class T>
  T* control(const char* name) const
  {
    // The lookup matches both type and object name, so a control that has changed its class fails
    // here as well, with its name in the message. ASSERT cannot be used in a function that returns
    // a value, so a failed lookup still returns null to the caller.
    T* found = pane()->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QComboBox* combo(const char* name) const { return control<QComboBox>(name); }
  // QAbstractButton is the common base of push buttons, check boxes and radio buttons, so one
  // helper serves them all. A checkable QGroupBox does not derive from it and has to be fetched
  // through control.
  QAbstractButton* button(const char* name) const { return control<QAbstractButton>(name); }
  QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
  // The names of the enabled controls, space separated.
  std::string enabled_controls() const
  {
    // The names come out in the order of CONTROLS, and the tests compare the whole string, so an
    // expected list must keep that order. Qt disables the children of an unchecked group box, so
    // with a clear trigger box the group's own name is listed and the names of the controls inside
    // it are not.
    std::string out;
    for (const char* name : CONTROLS)
      if (control<QWidget>(name)->isEnabled())
        out += (out.empty() ? "" : " ") + std::string(name);
    return out;
  }
  // The tests ask this instance whether an undo step is waiting.
  KRN_TX_INSTANCE* instance() const { return manager()->get_tx_instance(); }
  // What a control shows: a combo's text, a line edit's text, a box's tick.
  QString shown(const char* name) const
  {
    // The branches go by widget class. A group box needs its own branch because it is checkable
    // without being a QAbstractButton. The last line takes whatever is left to be a button, so a
    // control of a new kind needs a branch above it.
    QWidget* widget = control<QWidget>(name);
    if (QComboBox* list = qobject_cast<QComboBox*>(widget))
      return list->currentText();
    if (QLineEdit* line = qobject_cast<QLineEdit*>(widget))
      return line->text();
    if (QGroupBox* group = qobject_cast<QGroupBox*>(widget))
      return group->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
    return qobject_cast<QAbstractButton*>(widget)->isChecked() ? QStringLiteral("ticked") : QStringLiteral("clear");
  }
};

// ---------------------------------------------------------------- the controls

TEST_F(CONFIG_TEST, ThePaneStartsWithItsListsAndWhatDepthZeroAllows)
{
  make_frame();  // no document: the controls keep what construction gives them
  WEXA_CONFIG_WIDGET own(nullptr, 0, layout());
  // Searches the free-standing pane. The fixture's combo() would look in the frame's first tab
  // instead.
  const auto list = [&own](const char* name) { return texts_of(own.findChild<QComboBox*>(QString::fromLatin1(name))); };
  EXPECT_EQ(list("sample_depth_combo"), (std::vector<QString>{"0", "64", "128", "256", "512", "1 K", "2 K", "4 K",
                                                              "8 K", "16 K", "32 K", "64 K", "128 K"}));
  EXPECT_EQ(list("ram_type_combo"), (std::vector<QString>{"Auto", "Pebblo/LUTRAM", "Brixo/Brixa", "Grando/Grandu"}));
  EXPECT_EQ(list("storage_type_combo"), (std::vector<QString>{"Continuous", "Input port", "Transitional", "Conditional",
                                                              "Start/Stop", "State-based"}));
  EXPECT_EQ(list("trigger_flow_combo"), (std::vector<QString>{"Sequential", "State-based"}));
  EXPECT_EQ(list("trigger_position_combo"),
            (std::vector<QString>{"Pre trigger position", "Center trigger position", "Post trigger position"}));
  EXPECT_EQ(list("trigger_conditions_combo"),
            (std::vector<QString>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  EXPECT_EQ(list("trigger_in_pattern_combo"),
            (std::vector<QString>{"Don't Care", "Low", "Falling Edge", "Rising Edge", "High", "Either Edge"}));
  EXPECT_EQ(list("trigger_out_level_combo"), (std::vector<QString>{"Active High", "Active Low"}));
  // The 28 items run from 0 to 27, so the size and the last text stand in for the whole list.
  EXPECT_EQ(list("trigger_out_hnl_event_combo").size(), 28u);
  EXPECT_EQ(list("trigger_out_hnl_event_combo").back(), QStringLiteral("27"));
  EXPECT_EQ(list("segment_combo"), (std::vector<QString>{"0 segments"}));
  EXPECT_TRUE(list("trigger_in_instance_combo").empty());
  QComboBox* storage = own.findChild<QComboBox*>(QStringLiteral("storage_type_combo"));
  // QIcon has no equality operator. Copies of one icon share their cache key, so the comparison
  // holds as long as lmtq_get_icon hands out the same icon for the same number. Item 5 is
  // "State-based".
  EXPECT_EQ(storage->itemIcon(5).cacheKey(), lmtq_get_icon(197).cacheKey());
  QComboBox* position = own.findChild<QComboBox*>(QStringLiteral("trigger_position_combo"));
  EXPECT_EQ(position->itemIcon(0).cacheKey(), lmtq_get_icon(553).cacheKey());

  // Depth "0" and "Continuous" leave their dependants disabled; both trigger boxes are unchecked.
  std::string enabled;
  // Builds the same kind of string as enabled_controls, but from the free-standing pane. The pane
  // does not have to be shown for this, since the enabled state does not depend on visibility.
  for (const char* name : CONTROLS)
    if (own.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled())
      enabled += (enabled.empty() ? "" : " ") + std::string(name);
  EXPECT_EQ(enabled, "clock_edit clock_browse_button sample_depth_combo trigger_flow_combo trigger_conditions_combo "
                     "trigger_in_group trigger_out_group");
  EXPECT_FALSE(own.findChild<QGroupBox*>(QStringLiteral("trigger_in_group"))->isChecked());
  EXPECT_FALSE(own.findChild<QGroupBox*>(QStringLiteral("trigger_out_group"))->isChecked());
  QLineEdit* latency = own.findChild<QLineEdit*>(QStringLiteral("trigger_out_latency_edit"));
  EXPECT_TRUE(latency->isReadOnly());
  // A Base brush with no style paints no field background, so the read-only latency looks like
  // plain text and not like an input.
  EXPECT_EQ(latency->palette().brush(QPalette::Active, QPalette::Base).style(), Qt::NoBrush);
  QPushButton* browse = own.findChild<QPushButton*>(QStringLiteral("clock_browse_button"));
  EXPECT_EQ(browse->text(), QStringLiteral("..."));
  // Equal minimum and maximum widths mean that the button has a fixed width and does not stretch
  // with the layout.
  EXPECT_EQ(browse->minimumWidth(), browse->maximumWidth());
}

TEST(CONFIG_CONTROLS, TheSegmentListSplitsTheDepthInPowersOfTwo)
{
  struct ROW
  {
    // The position in the sample depth list, where depth is 32 shifted left by the index from 1
    // upwards: 1 is 64 samples, 6 is 2 K and 12 is 128 K. Index 0 is depth zero, and -1 is a combo
    // box with no current item.
    int m_index;
    // The counts go 2, 4, 8 up to the depth itself, so a depth of 2 to the power n gives n items:
    // 64 gives 6, 2 K gives 11 and 128 K gives 17.
    int m_count;
    std::vector<QString> m_some;  // the first items, then the last
    bool m_enabled;
  };
  // An item is the segment count, two spaces and the samples per segment, and both numbers switch
  // to K from 1024 on. For depth 2 K, the count 4 leaves 2048 / 4 = 512, so the text is "4  512
  // sample segments". Depth zero and no selection both give the single item "0 segments" and a
  // disabled box.
  const ROW rows[] = {
      {1,
       6,
       {"2  32 sample segments", "4  16 sample segments", "8  8 sample segments", "16  4 sample segments",
        "32  2 sample segments", "64  1 sample segments"},
       true},
      {6,
       11,
       {"2  1 K sample segments", "4  512 sample segments", "1 K  2 sample segments", "2 K  1 sample segments"},
       true},
      {12,
       17,
       {"2  64 K sample segments", "128  1 K sample segments", "256  512 sample segments", "1 K  128 sample segments",
        "128 K  1 sample segments"},
       true},
      {0, 1, {"0 segments"}, false},
      {-1, 1, {"0 segments"}, false},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_index);
    WEXA_SEGMENT_COMBO_BOX combo;
    combo.sample_depth_changed(row.m_index);
    const std::vector<QString> items = texts_of(&combo);
    // Stops this test when the size is wrong, so that items.back() below is never called on an
    // empty list.
    ASSERT_EQ(static_cast<int>(items.size()), row.m_count);
    // These texts may stand anywhere in the list. Just the last of them is tied to a position, by
    // the check after the loop.
    for (const QString& item : row.m_some)
      EXPECT_NE(std::find(items.begin(), items.end(), item), items.end()) << item.toStdString();
    EXPECT_EQ(items.back(), row.m_some.back());
    EXPECT_EQ(combo.isEnabled(), row.m_enabled);
  }
  WEXA_SEGMENT_COMBO_BOX combo;
  // Index 12 is the largest depth, and anything above it is treated as a programming error and not
  // clamped. Negative indexes are valid input, as the -1 row shows.
  EXPECT_INTERNAL_ERROR(combo.sample_depth_changed(13), "index <= 12");
}

TEST_F(CONFIG_TEST, TheUsersChoicesMoveTheEnabledStates)
{
  make_frame();  // no document: the choices reach no setup
  WEXA_CONFIG_WIDGET own(nullptr, 0, layout());
  const auto find = [&own](const char* name) { return own.findChild<QWidget*>(QString::fromLatin1(name)); };
  QComboBox* depth = own.findChild<QComboBox*>(QStringLiteral("sample_depth_combo"));
  QCheckBox* segmented = own.findChild<QCheckBox*>(QStringLiteral("segmented_check"));
  QComboBox* storage = own.findChild<QComboBox*>(QStringLiteral("storage_type_combo"));

  // Index 3 is a depth of 256. Any depth above zero should do: the controls checked next depend on
  // there being samples to store, not on how many.
  depth->setCurrentIndex(3);
  for (const char* name : {"ram_type_combo", "segmented_check", "storage_type_combo", "trigger_position_combo"})
    EXPECT_TRUE(find(name)->isEnabled()) << name;
  // Segmented acquisition and a storage qualifier exclude each other. Ticking the box enables the
  // segment list and disables the storage type; clearing it swaps them back.
  segmented->setChecked(true);
  EXPECT_TRUE(find("segment_combo")->isEnabled());
  EXPECT_FALSE(storage->isEnabled());
  segmented->setChecked(false);
  EXPECT_FALSE(find("segment_combo")->isEnabled());
  EXPECT_TRUE(storage->isEnabled());

  // The port edit and its browse button belong to "Input port" alone, while the two check boxes
  // are also used by other qualified types. "Start/Stop" therefore drops the port but keeps
  // disable_sq_check, and "Continuous" takes the check boxes away too.
  storage->setCurrentText(QStringLiteral("Input port"));
  for (const char* name :
       {"sq_input_port_edit", "sq_input_port_browse_button", "data_discontinuities_check", "disable_sq_check"})
    EXPECT_TRUE(find(name)->isEnabled()) << name;
  storage->setCurrentText(QStringLiteral("Start/Stop"));
  EXPECT_FALSE(find("sq_input_port_edit")->isEnabled());
  EXPECT_TRUE(find("disable_sq_check")->isEnabled());
  storage->setCurrentText(QStringLiteral("Continuous"));
  EXPECT_FALSE(find("data_discontinuities_check")->isEnabled());

  // Segmenting is switched on first to show that depth zero also clears the tick. Disabling the
  // box alone would leave segmenting on with nothing to split.
  segmented->setChecked(true);
  depth->setCurrentIndex(0);
  EXPECT_FALSE(segmented->isChecked());
  for (const char* name : {"ram_type_combo", "segmented_check", "storage_type_combo", "trigger_position_combo"})
    EXPECT_FALSE(find(name)->isEnabled()) << name;
}

// ---------------------------------------------------------------- what the refresh leaves editable

TEST_F(CONFIG_TEST, EditableControlsFollowTheSetupLockModePowerUpViewAcquisitionAndDevice)
{
  // A storage qualifier, trigger in from a pin and trigger out to a pin.
  const SETUP_EDIT full = [](KRN_TX_SESSION& session)
  {
    // Enabling the two interfaces is enough to use the pins, since the pin is the default
    // trigger-in source and the default trigger-out target. That is why the pin edits appear in
    // full_all.
    KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
    EXPECT_TRUE(trigger->set_storage_qualifier_type(KRN_SQTYPE_CONDITIONAL));
    EXPECT_TRUE(trigger->get_trigger_in()->set_enabled(true));
    EXPECT_TRUE(trigger->get_trigger_out()->set_enabled(true));
  };
  const SETUP_EDIT power_up = [full](KRN_TX_SESSION& session)
  {
    // Only trigger 0 is edited here, yet the power-up row expects the storage qualifier and
    // trigger-in controls to be usable as well.
    full(session);
    EXPECT_TRUE(session.set_power_up_trigger_mode(0, true));
  };
  // What a default setup leaves enabled, up to but not including the trigger boxes, so that rows
  // can append their own trigger part. Rows with a storage qualifier cannot use it: their extra
  // names fall in the middle, and the string has to follow the order of CONTROLS.
  const std::string base = "clock_edit clock_browse_button sample_depth_combo ram_type_combo segmented_check "
                           "storage_type_combo trigger_flow_combo trigger_position_combo trigger_conditions_combo";
  // All the sources can be chosen, but an editor is enabled only for the one selected. The node
  // and instance radios are therefore listed here without the node edit and the instance list. The
  // same goes for the instance and event targets of trigger out.
  const std::string full_all = "clock_edit clock_browse_button sample_depth_combo ram_type_combo segmented_check "
                               "storage_type_combo data_discontinuities_check disable_sq_check trigger_flow_combo "
                               "trigger_position_combo trigger_conditions_combo trigger_in_group trigger_in_pin_radio "
                               "trigger_in_pin_edit trigger_in_node_radio trigger_in_instance_radio "
                               "trigger_in_hnl_radio trigger_in_pattern_combo trigger_out_group trigger_out_pin_check "
                               "trigger_out_pin_edit trigger_out_instance_check trigger_out_hnl_trigger_in_check "
                               "trigger_out_hnl_event_check trigger_out_level_combo";
  // A lock to trigger condition changes and the power-up view each leave these same four controls.
  // With both in force none is left, as the combined row expects.
  const std::string only_unrestricted =
      "disable_sq_check trigger_position_combo trigger_in_pattern_combo trigger_out_level_combo";
  struct ROW
  {
    const char* m_name;
    int m_instances;
    SETUP_EDIT m_setup;
    WEXA_LOCK_MODE m_lock_mode;
    // Needs a setup that has turned on power-up trigger mode for instance 0. The loop then selects
    // index 1, which is the power-up trigger and not the second instance.
    bool m_power_up_view;
    bool m_acquiring;
    const char* m_family;  // the project's device family; NULL without a project
    std::string m_enabled;
  };
  const ROW rows[] = {
      {"defaults", 2, nullptr, WEXA_LOCK_MODE_ALL, false, false, nullptr, base + " trigger_in_group trigger_out_group"},
      {"everything in use", 2, full, WEXA_LOCK_MODE_ALL, false, false, nullptr, full_all},
      {"trigger condition changes only", 2, full, WEXA_LOCK_MODE_TRIGGER_CONDITION, false, false, nullptr,
       only_unrestricted},
      {"power-up view", 2, power_up, WEXA_LOCK_MODE_ALL, true, false, nullptr, only_unrestricted},
      {"power-up view, trigger condition changes only", 2, power_up, WEXA_LOCK_MODE_TRIGGER_CONDITION, true, false,
       nullptr, ""},
      {"acquiring", 2, full, WEXA_LOCK_MODE_ALL, false, true, nullptr, ""},
      {"fixed memory type, no processor interface", 2, full, WEXA_LOCK_MODE_ALL, false, false, "Corvana",
       "clock_edit clock_browse_button sample_depth_combo segmented_check storage_type_combo "
       "data_discontinuities_check disable_sq_check trigger_flow_combo trigger_position_combo "
       "trigger_conditions_combo trigger_in_group trigger_in_pin_radio trigger_in_pin_edit trigger_in_node_radio "
       "trigger_in_instance_radio trigger_in_pattern_combo trigger_out_group trigger_out_pin_check "
       "trigger_out_pin_edit trigger_out_instance_check trigger_out_level_combo"},
      {"depth 0", 2, [](KRN_TX_SESSION& session) { EXPECT_TRUE(session.get_signal_set_at(0)->set_sample_depth(0)); },
       WEXA_LOCK_MODE_ALL, false, false, nullptr,
       "clock_edit clock_browse_button sample_depth_combo trigger_flow_combo trigger_conditions_combo "
       "trigger_in_group trigger_out_group"},
      {"segmented", 2,
       [](KRN_TX_SESSION& session)
       {
         // The default depth is 128, so a size of 32 gives four segments. In the expected list
         // segment_combo appears and storage_type_combo is gone, because the two features exclude
         // each other.
         EXPECT_TRUE(session.get_trigger_at(0)->set_segmented(true));
         EXPECT_TRUE(session.get_trigger_at(0)->set_segment_size(32));
       },
       WEXA_LOCK_MODE_ALL, false, false, nullptr,
       "clock_edit clock_browse_button sample_depth_combo ram_type_combo segmented_check segment_combo "
       "trigger_flow_combo trigger_position_combo trigger_conditions_combo trigger_in_group trigger_out_group"},
      {"input port", 2,
       [](KRN_TX_SESSION& session)
       { EXPECT_TRUE(session.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_INPUT_PORT)); },
       WEXA_LOCK_MODE_ALL, false, false, nullptr,
       "clock_edit clock_browse_button sample_depth_combo ram_type_combo segmented_check storage_type_combo "
       "sq_input_port_edit sq_input_port_browse_button data_discontinuities_check disable_sq_check "
       "trigger_flow_combo trigger_position_combo trigger_conditions_combo trigger_in_group trigger_out_group"},
      {"trigger in from a node, trigger out to an instance and an event", 2,
       [](KRN_TX_SESSION& session)
       {
         KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
         EXPECT_TRUE(trigger->get_trigger_in()->set_enabled(true));
         // A trigger has one source at a time, so choosing the node enables the node edit and its
         // browse button and drops the pin edit.
         EXPECT_TRUE(trigger->get_trigger_in()->set_source(KRN_TIO_NODE));
         KRN_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
         EXPECT_TRUE(out->set_enabled(true));
         // Targets are independent check boxes and several can be on together. The pin is on by
         // default, so it is switched off here to show that its edit is disabled while its check
         // box stays enabled.
         EXPECT_TRUE(out->select_target(KRN_TIO_PIN, false));
         EXPECT_TRUE(out->select_target(KRN_TIO_INSTANCE, true));
         EXPECT_TRUE(out->select_target(KRN_TIO_HNL_EVENT_INDEX, true));
       },
       WEXA_LOCK_MODE_ALL, false, false, nullptr,
       base + " trigger_in_group trigger_in_pin_radio trigger_in_node_radio trigger_in_node_edit "
              "trigger_in_node_browse_button trigger_in_instance_radio trigger_in_hnl_radio trigger_in_pattern_combo "
              "trigger_out_group trigger_out_pin_check trigger_out_instance_check trigger_out_instance_combo "
              "trigger_out_hnl_trigger_in_check trigger_out_hnl_event_check trigger_out_hnl_event_combo "
              "trigger_out_level_combo"},
      {"no other instance to connect", 1,
       [](KRN_TX_SESSION& session)
       {
         KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
         EXPECT_TRUE(trigger->get_trigger_in()->set_enabled(true));
         // The setup selects an instance on both sides, but with one instance there is none to
         // connect to. The instance radio, the instance check box and both lists must be disabled
         // in spite of the stored choice. The trigger-out pin edit stays enabled because the
         // default pin target is still selected.
         EXPECT_TRUE(trigger->get_trigger_in()->set_source(KRN_TIO_INSTANCE));
         EXPECT_TRUE(trigger->get_trigger_out()->set_enabled(true));
         EXPECT_TRUE(trigger->get_trigger_out()->select_target(KRN_TIO_INSTANCE, true));
       },
       WEXA_LOCK_MODE_ALL, false, false, nullptr,
       base + " trigger_in_group trigger_in_pin_radio trigger_in_node_radio trigger_in_hnl_radio "
              "trigger_in_pattern_combo trigger_out_group trigger_out_pin_check trigger_out_pin_edit "
              "trigger_out_hnl_trigger_in_check trigger_out_hnl_event_check trigger_out_level_combo"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    open_setup(row.m_instances, row.m_setup, row.m_family);
    // The lock mode, view and acquisition state are set after the file is open. The refresh that
    // follows has to bring them all into the pane before the names are collected.
    manager()->set_lock_mode(row.m_lock_mode, false);
    if (row.m_power_up_view)
      manager()->set_instance(1);
    if (row.m_acquiring)
    {
      // As the instance manager announces a started acquisition.
      manager()->set_instance_acq_state(0, WEXA_ACQ_STATE_STARTED);
      refresh(WEXA_UPDATE_LOCKED | WEXA_UPDATE_JTAG | WEXA_UPDATE_LOG | WEXA_UPDATE_CONFIG);
    }
    else
      refresh();
    EXPECT_EQ(enabled_controls(), row.m_enabled);
    // The frame goes first, so that no pane is alive when its project closes. The project has to
    // be closed after each row: open_setup does nothing about the project when the family is null,
    // so the rows after "Corvana" would otherwise run with that device.
    m_frame.reset();
    TRV_MANAGER::get_instance()->close_project();
  }
}

TEST_F(CONFIG_TEST, ALockedTriggerBoxKeepsItsChildrensStates)
{
  open_setup(2, [](KRN_TX_SESSION& session)
             { EXPECT_TRUE(session.get_trigger_at(0)->get_trigger_in()->set_enabled(true)); });
  // This lock leaves the trigger-in pattern editable but not the choice of source, so the box
  // itself is locked while one control inside it has to stay usable.
  manager()->set_lock_mode(WEXA_LOCK_MODE_TRIGGER_CONDITION, false);
  refresh();
  QGroupBox* group = control<QGroupBox>("trigger_in_group");
  EXPECT_TRUE(group->isChecked());
  // In Qt a plain setEnabled(false) on a group box disables all its children too. The box is
  // disabled here and the pattern list inside it is not, so the pane has to handle this box
  // differently. The tick must also survive, since it shows whether trigger in is on.
  EXPECT_TRUE(group->testAttribute(Qt::WA_Disabled));
  EXPECT_TRUE(combo("trigger_in_pattern_combo")->isEnabled());
  EXPECT_FALSE(button("trigger_in_pin_radio")->isEnabled());
}

TEST_F(CONFIG_TEST, InThePowerUpViewTheEditableControlsAreTinted)
{
  open_setup(2,
             [](KRN_TX_SESSION& session)
             {
               // A qualified storage type and both trigger interfaces are needed so that all four
               // unrestricted controls are enabled. Those that are disabled get no tint.
               EXPECT_TRUE(session.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_START_STOP));
               EXPECT_TRUE(session.get_trigger_at(0)->get_trigger_in()->set_enabled(true));
               EXPECT_TRUE(session.get_trigger_at(0)->get_trigger_out()->set_enabled(true));
               EXPECT_TRUE(session.set_power_up_trigger_mode(0, true));
             });
  const QColor tint(153, 204, 255);
  // Taken from the application palette before the view changes. The widgets are read in the same
  // Inactive group, so that like is compared with like.
  const QColor plain = QApplication::palette().color(QPalette::Inactive, QPalette::Base);
  // The pointers are collected once and used for both views. Switching the instance refreshes the
  // same widgets and does not build new ones.
  const std::vector<QWidget*> tinted = {control<QWidget>("disable_sq_check"), combo("trigger_position_combo"),
                                        combo("trigger_in_pattern_combo"), combo("trigger_out_level_combo")};
  manager()->set_instance(1);
  refresh();
  for (QWidget* widget : tinted)
  {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_TRUE(widget->isEnabled());
    EXPECT_EQ(widget->palette().color(QPalette::Inactive, QPalette::Base), tint);
    if (QComboBox* list = qobject_cast<QComboBox*>(widget))
    {
      // The drop-down list is a widget of its own and is coloured through a style sheet. Its three
      // numbers must match the tint above, because the text is compared literally.
      EXPECT_EQ(list->view()->styleSheet(), QStringLiteral("background-color: rgb(153, 204, 255);"));
    }
  }
  // A disabled control keeps its palette.
  EXPECT_FALSE(combo("trigger_flow_combo")->isEnabled());
  // Qt sets this attribute once a widget is given a palette of its own, so it tells an untouched
  // control from one that was merely given the default colours.
  EXPECT_FALSE(combo("trigger_flow_combo")->testAttribute(Qt::WA_SetPalette));

  // Going back to the normal trigger has to undo both parts of the tint, the palette of the
  // control and the style sheet of its list.
  manager()->set_instance(0);
  refresh();
  for (QWidget* widget : tinted)
  {
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_EQ(widget->palette().color(QPalette::Inactive, QPalette::Base), plain);
    if (QComboBox* list = qobject_cast<QComboBox*>(widget))
    {
      EXPECT_TRUE(list->view()->styleSheet().isEmpty());
    }
  }
}

TEST_F(CONFIG_TEST, InThePowerUpViewThePaneShowsThePowerUpTrigger)
{
  open_setup(2,
             [](KRN_TX_SESSION& session)
             {
               // The mode is turned on before trigger 1 is fetched, since trigger 1 is then the
               // power-up trigger of instance 0. Giving it a different position from trigger 0
               // lets the displayed text tell which of the two the pane is reading.
               EXPECT_TRUE(session.set_power_up_trigger_mode(0, true));
               EXPECT_TRUE(session.get_trigger_at(1)->set_trigger_position(KRN_TPOS_POST));
             });
  EXPECT_EQ(combo("trigger_position_combo")->currentText(), QStringLiteral("Pre trigger position"));
  manager()->set_instance(1);
  refresh();
  EXPECT_EQ(combo("trigger_position_combo")->currentText(), QStringLiteral("Post trigger position"));
  // What the user chooses there goes to the power-up trigger and stays shown.
  combo("trigger_position_combo")->setCurrentText(QStringLiteral("Center trigger position"));
  pump();
  EXPECT_EQ(session()->get_trigger_at(1)->get_trigger_position(), KRN_TPOS_CENTER);
  EXPECT_EQ(session()->get_trigger_at(0)->get_trigger_position(), KRN_TPOS_PRE);
  // The combo box would show the chosen text even if nothing had been stored. The refresh reads
  // the setup again, so the last check covers the stored value.
  refresh();
  EXPECT_EQ(combo("trigger_position_combo")->currentText(), QStringLiteral("Center trigger position"));
}

TEST_F(CONFIG_TEST, TheDeviceDecidesTheMemoryBlockTypes)
{
  open_setup(1, nullptr, "Corvana");
  EXPECT_FALSE(combo("ram_type_combo")->isEnabled());
  EXPECT_EQ(combo("ram_type_combo")->currentText(), QStringLiteral("Auto"));
  // Choosing a depth does not offer a choice the device does not have.
  for (const char* depth : {"0", "1 K"})
  {
    // Depth "0" disables the memory type for any device, but "1 K" would normally enable it. The
    // state is read both before and after pump, so neither the pane's own reaction to the choice
    // nor the update that follows may offer the list.
    combo("sample_depth_combo")->setCurrentText(QString::fromLatin1(depth));
    EXPECT_FALSE(combo("ram_type_combo")->isEnabled()) << depth;
    pump();
    EXPECT_FALSE(combo("ram_type_combo")->isEnabled()) << depth;
  }
  m_frame.reset();
  TRV_MANAGER::get_instance()->close_project();

  // Where the type can be chosen, the device's kinds are offered: only the
  // two smaller ones where it has no large blocks.
  const struct
  {
    const char* m_family;
    std::vector<QString> m_types;
  } rows[] = {
      {"Tavik GX", {"Auto", "Pebblo/LUTRAM", "Brixo/Brixa"}},
      {"Lystra", {"Auto", "Pebblo/LUTRAM", "Brixo/Brixa", "Grando/Grandu"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.m_family);
    open_setup(1, nullptr, row.m_family);
    EXPECT_TRUE(combo("ram_type_combo")->isEnabled());
    // The whole list is compared, so a type that the device does not have must be absent and not
    // just greyed out.
    EXPECT_EQ(texts_of(combo("ram_type_combo")), row.m_types);
    m_frame.reset();
    TRV_MANAGER::get_instance()->close_project();
  }
}

// ---------------------------------------------------------------- the values shown

TEST_F(CONFIG_TEST, TheRefreshShowsTheSetup)
{
  // With three instances the first one has two others to connect to, so the test can pick a
  // different one for trigger in and trigger out and see that the lists are not mixed up.
  open_setup(3,
             [](KRN_TX_SESSION& session)
             {
               KRN_TX_SIGNAL_SET* signal_set = session.get_signal_set_at(0);
               EXPECT_TRUE(signal_set->set_sample_depth(2048));
               EXPECT_TRUE(signal_set->set_ram_type(KRN_RAM_SMALL));
               KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
               EXPECT_TRUE(trigger->set_segmented(true));
               // 2048 samples in segments of 512 make four segments, which is the item expected
               // below.
               EXPECT_TRUE(trigger->set_segment_size(512));
               EXPECT_TRUE(trigger->set_flow_type(KRN_FLOW_STATE_BASED));
               EXPECT_TRUE(trigger->set_trigger_level_count(4));
               // The storage type is left as it is, so the port is stored but not in use. The pane
               // still has to show it, and the same holds for the pin name set while an instance
               // is the source.
               EXPECT_TRUE(trigger->set_storage_qualifier_port("top|port"));
               KRN_TX_TRIGGER_IN_INTERFACE* in = trigger->get_trigger_in();
               EXPECT_TRUE(in->set_enabled(true));
               EXPECT_TRUE(in->set_source(KRN_TIO_INSTANCE));
               EXPECT_TRUE(in->set_source_instance("inst2"));
               EXPECT_TRUE(in->set_pin_name("tin"));
               EXPECT_TRUE(in->set_condition(KRN_COND_FALLING_EDGE));
               KRN_TX_TRIGGER_OUT_INTERFACE* out = trigger->get_trigger_out();
               EXPECT_TRUE(out->set_enabled(true));
               EXPECT_TRUE(out->set_level(KRN_COND_ACTIVE_LOW));
               // Neither the instance nor the event is selected as a target. Both values must be
               // shown all the same, so that ticking the box later reveals what the setup already
               // holds.
               EXPECT_TRUE(out->set_target_instance("inst1"));
               EXPECT_TRUE(out->set_hnl_event_index(5));
             });
  EXPECT_EQ(edit("clock_edit")->text(), QStringLiteral("sample_clock"));
  EXPECT_EQ(combo("sample_depth_combo")->currentText(), QStringLiteral("2 K"));
  EXPECT_EQ(combo("ram_type_combo")->currentText(), QStringLiteral("Pebblo/LUTRAM"));
  EXPECT_TRUE(button("segmented_check")->isChecked());
  // Four segments: the first item that begins with "4".
  EXPECT_EQ(combo("segment_combo")->currentText(), QStringLiteral("4  512 sample segments"));
  EXPECT_EQ(edit("sq_input_port_edit")->text(), QStringLiteral("top|port"));
  EXPECT_EQ(combo("trigger_flow_combo")->currentText(), QStringLiteral("State-based"));
  EXPECT_EQ(combo("trigger_conditions_combo")->currentText(), QStringLiteral("4"));
  EXPECT_TRUE(control<QGroupBox>("trigger_in_group")->isChecked());
  EXPECT_TRUE(button("trigger_in_instance_radio")->isChecked());
  // The instance's own name, inst0, is left out of the list, since an instance cannot be connected
  // to itself.
  EXPECT_EQ(texts_of(combo("trigger_in_instance_combo")), (std::vector<QString>{"inst1", "inst2"}));
  EXPECT_EQ(combo("trigger_in_instance_combo")->currentText(), QStringLiteral("inst2"));
  EXPECT_EQ(combo("trigger_in_instance_combo")->itemIcon(0).cacheKey(), lmtq_get_icon(163).cacheKey());
  EXPECT_EQ(edit("trigger_in_pin_edit")->text(), QStringLiteral("tin"));
  EXPECT_EQ(combo("trigger_in_pattern_combo")->currentText(), QStringLiteral("Falling Edge"));
  EXPECT_EQ(combo("trigger_out_level_combo")->currentText(), QStringLiteral("Active Low"));
  EXPECT_EQ(combo("trigger_out_instance_combo")->currentText(), QStringLiteral("inst1"));
  EXPECT_FALSE(combo("trigger_out_instance_combo")->isEditable());
  EXPECT_EQ(combo("trigger_out_instance_combo")->toolTip(), QStringLiteral("inst1"));
  EXPECT_EQ(combo("trigger_out_hnl_event_combo")->currentText(), QStringLiteral("5"));
}

TEST_F(CONFIG_TEST, AnInstanceNoItemNamesShowsAsReadOnlyText)
{
  open_setup(2,
             [](KRN_TX_SESSION& session)
             {
               KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
               // Stored names are not checked against the existing instances, so a setup can refer
               // to one that is not there. With two instances the lists offer inst1 alone.
               EXPECT_TRUE(trigger->get_trigger_out()->set_target_instance("gone"));
               EXPECT_TRUE(trigger->get_trigger_in()->set_source_instance("gone too"));
             });
  for (const char* name : {"trigger_out_instance_combo", "trigger_in_instance_combo"})
  {
    SCOPED_TRACE(name);
    QComboBox* instances = combo(name);
    EXPECT_EQ(instances->currentIndex(), -1);
    // A combo box that is not editable can show nothing but its items, so the pane makes it
    // editable to display the stored name. The line edit is read-only to keep the user from typing
    // names. This is an ASSERT because lineEdit() returns null on a box that is not editable.
    ASSERT_TRUE(instances->isEditable());
    EXPECT_TRUE(instances->lineEdit()->isReadOnly());
  }
  EXPECT_EQ(combo("trigger_out_instance_combo")->currentText(), QStringLiteral("gone"));
  EXPECT_EQ(combo("trigger_in_instance_combo")->currentText(), QStringLiteral("gone too"));
  EXPECT_EQ(combo("trigger_out_instance_combo")->toolTip(), QStringLiteral("gone"));

  // Once the setup names an instance of the list again, it is an item again.
  ASSERT_TRUE(session()->get_trigger_at(0)->get_trigger_out()->set_target_instance("inst1"));
  // The refresh has to take back the editable state as well as select the item, or the list would
  // keep behaving like a text field.
  refresh();
  EXPECT_FALSE(combo("trigger_out_instance_combo")->isEditable());
  EXPECT_EQ(combo("trigger_out_instance_combo")->currentText(), QStringLiteral("inst1"));
}

TEST_F(CONFIG_TEST, ValuesNoItemShowsAppearAsTheNearestItemAndStayInTheSetup)
{
  struct ROW
  {
    const char* m_name;
    SETUP_EDIT m_setup;
    const char* m_combo;
    QString m_shown;
    // Reads the session directly and not through the pane, so it reports what is stored even when
    // the control shows something else.
    std::function<int(KRN_TX_SESSION*)> m_stored;
    int m_value;  // what the setup keeps
  };
  // Values outside a list go to its nearer end: 1 << 20 samples show as "128 K", 32 samples as
  // "64" and event 40 as "27".
  const ROW rows[] = {
      {"a depth past the list",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_signal_set_at(0)->set_sample_depth(1 << 20)); }, "sample_depth_combo",
       "128 K", [](KRN_TX_SESSION* s) { return s->get_signal_set_at(0)->get_sample_depth(); }, 1 << 20},
      {"a depth below the list", [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_signal_set_at(0)->set_sample_depth(32)); },
       "sample_depth_combo", "64", [](KRN_TX_SESSION* s) { return s->get_signal_set_at(0)->get_sample_depth(); }, 32},
      {"the continuous position",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_trigger_position(KRN_TPOS_CONTINUOUS)); },
       "trigger_position_combo", "Post trigger position",
       [](KRN_TX_SESSION* s) { return s->get_trigger_at(0)->get_trigger_position(); }, KRN_TPOS_CONTINUOUS},
      {"an event index past the list",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->set_hnl_event_index(40)); },
       "trigger_out_hnl_event_combo", "27",
       [](KRN_TX_SESSION* s) { return s->get_trigger_at(0)->get_trigger_out()->get_hnl_event_index(); }, 40},
      {"a segment size that splits into no power of two",
       [](KRN_TX_SESSION& s)
       {
         // The 42 segments lie between the items for 32 and 64, and the smaller is shown: 128 / 32
         // gives the 4 in "32  4 sample segments". The stored size stays 3.
         EXPECT_TRUE(s.get_trigger_at(0)->set_segmented(true));
         EXPECT_TRUE(s.get_trigger_at(0)->set_segment_size(3));  // 42 segments of 128 samples
       },
       "segment_combo", "32  4 sample segments",
       [](KRN_TX_SESSION* s) { return s->get_trigger_at(0)->get_segment_size(); }, 3},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    open_setup(1, row.m_setup);
    EXPECT_EQ(combo(row.m_combo)->currentText(), row.m_shown);
    EXPECT_EQ(row.m_stored(session()), row.m_value);
    // Filling a combo box from code emits the same change signal as a choice by the user. If the
    // pane passed that on during a refresh, the nearest item would overwrite the stored value,
    // leave an undo step and mark the setup as modified.
    EXPECT_FALSE(instance()->is_undo_available());
    EXPECT_FALSE(session()->is_modified());
    m_frame.reset();
  }
}

TEST_F(CONFIG_TEST, ValuesOfADamagedFileShowNoItem)
{
  // A trigger-in condition and source kind that the file format allows but
  // no control shows.
  const QString path = write_config_setup(2,
                                          [](KRN_TX_SESSION& session)
                                          {
                                            KRN_TX_TRIGGER_IN_INTERFACE* in =
                                                session.get_trigger_at(0)->get_trigger_in();
                                            // Enabling trigger in gives instance 0 an element that
                                            // begins with enabled="1", which the replacement below
                                            // searches for. The second instance keeps its trigger
                                            // in disabled and so does not match.
                                            EXPECT_TRUE(in->set_enabled(true));
                                            EXPECT_TRUE(in->set_condition(KRN_COND_DISABLED));
                                          });
  QByteArray bytes = file_bytes(path);
  const QByteArray from = "<trigger_in enabled=\"1\" source=\"0\"";
  // Exactly one match is required. If the way the element is written changes, the test stops here
  // instead of opening an unaltered file and checking the wrong thing.
  ASSERT_EQ(bytes.count(from), 1);
  bytes.replace(from, "<trigger_in enabled=\"1\" source=\"5\"");
  wexa_test::write_temp_file(QStringLiteral("config.tvk"), bytes);
  make_frame();
  ASSERT_TRUE(open(path));
  refresh();
  EXPECT_EQ(combo("trigger_in_pattern_combo")->currentIndex(), -1);
  // No radio may be checked. Falling back to the pin would show a source that the setup does not
  // have.
  EXPECT_EQ(pane()->findChild<QButtonGroup*>(QStringLiteral("trigger_in_source_group"))->checkedButton(), nullptr);
  EXPECT_FALSE(session()->is_modified());
}

TEST_F(CONFIG_TEST, TheClockShowsWhetherItIsValidAndWhichNetlistItComesFrom)
{
  open_setup(1, nullptr);
  pages()->setCurrentIndex(1);  // the Setup page
  pump();
  const QColor plain_text = QApplication::palette().color(QPalette::Text);
  EXPECT_EQ(edit("clock_edit")->palette().color(QPalette::Text), plain_text);
  // The mark is set on the signals directly, so the colour changes only when the refresh reads it.
  manager()->get_tx_signals()->set_clock_invalid(true);
  refresh();
  EXPECT_EQ(edit("clock_edit")->palette().color(QPalette::Text), QColor(Qt::red));
  manager()->get_tx_signals()->set_clock_invalid(false);
  // The invalid mark is cleared first, so that red cannot hide the second colour. The clock keeps
  // its name and only the flag changes from the false used when the setup was written, so the new
  // colour comes from the flag alone.
  ASSERT_TRUE(manager()->get_tx_signals()->set_clock("sample_clock", true));
  refresh();
  EXPECT_EQ(edit("clock_edit")->palette().color(QPalette::Text), LMTQ_COLOR(303).get_color());
  // Guards the check above: if colour 303 equalled the normal text colour, that check would pass
  // without the pane doing anything.
  EXPECT_NE(LMTQ_COLOR(303).get_color(), plain_text);
}

// ---------------------------------------------------------------- changes through the controls

TEST_F(CONFIG_TEST, EveryControlChangesItsSettingAsOneUndoStepWithItsHint)
{
  // An ACTION works through the widgets as a user would, while a READ asks the manager, so a row
  // compares what was done in the pane with what reached the setup. The small factories below
  // build both kinds from names and texts.
  typedef std::function<void(CONFIG_TEST*)> ACTION;
  typedef std::function<QString(const WEXA_TX_MANAGER*)> READ;
  // An editable combo (a stored instance no item names) takes the choice too.
  const auto choose = [](const char* name, const char* text)
  {
    return [name, text](CONFIG_TEST* t)
    { t->combo(name)->setCurrentIndex(t->combo(name)->findText(QString::fromLatin1(text))); };
  };
  const auto click = [](const char* name) { return [name](CONFIG_TEST* t) { t->button(name)->click(); }; };
  const auto type = [](const char* name, const char* text)
  {
    // The keys are added after the existing text, so "_b" turns sample_clock into sample_clock_b.
    // Return ends the editing, which matters for the edits that store their text only when it is
    // finished.
    return [name, text](CONFIG_TEST* t)
    {
      QTest::keyClicks(t->edit(name), QString::fromLatin1(text));
      QTest::keyClick(t->edit(name), Qt::Key_Return);
    };
  };
  // A group box has no click() method, so the tick is moved with the space bar.
  const auto toggle_box = [](const char* name)
  { return [name](CONFIG_TEST* t) { QTest::keyClick(t->control<QGroupBox>(name), Qt::Key_Space); }; };
  // Turns a manager getter that fills a string into a READ. Getters with several overloads need a
  // static_cast in the row, because the compiler cannot choose the overload from the name alone.
  const auto text = [](bool (WEXA_TX_MANAGER::*getter)(QString*, int) const)
  {
    return [getter](const WEXA_TX_MANAGER* m)
    {
      QString value;
      (m->*getter)(&value, -1);
      return value;
    };
  };
  const auto flag = [](bool (WEXA_TX_MANAGER::*getter)(int) const)
  {
    return [getter](const WEXA_TX_MANAGER* m)
    { return (m->*getter)(-1) ? QStringLiteral("on") : QStringLiteral("off"); };
  };
  typedef WEXA_TX_MANAGER M;
  // The controls inside a trigger box are disabled until the box is ticked, and the loop insists
  // on an enabled control, so the rows for those controls start from these setups.
  const SETUP_EDIT trigger_in = [](KRN_TX_SESSION& s)
  { EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_enabled(true)); };
  const SETUP_EDIT trigger_out = [](KRN_TX_SESSION& s)
  { EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->set_enabled(true)); };
  struct ROW
  {
    const char* m_control;
    SETUP_EDIT m_setup;
    ACTION m_action;
    READ m_read;
    // Both values come from m_read. The first is checked twice, before the action and again after
    // the undo.
    QString m_before, m_after;
    unsigned m_hint;  // besides the step's end; 0 for none
  };
  // Each m_setup does just enough to enable its control. The segment row, for example, turns
  // segmenting on without a size, so the manager first reads "0  ". Choosing four segments of the
  // 128 samples makes it "4  ", the count with its two spaces but without the samples.
  const ROW rows[] = {
      {"clock_edit", nullptr, type("clock_edit", "_b"), text(&M::get_clock), "sample_clock", "sample_clock_b",
       0x20000004},
      {"sample_depth_combo", nullptr, choose("sample_depth_combo", "1 K"),
       text(static_cast<bool (M::*)(QString*, int) const>(&M::get_sample_depth)), "128", "1 K", 0},
      {"ram_type_combo", nullptr, choose("ram_type_combo", "Grando/Grandu"), text(&M::get_ram_type), "Auto",
       "Grando/Grandu", 0},
      {"segmented_check", nullptr, click("segmented_check"), flag(&M::is_segmented_acquisition_enabled), "off", "on",
       0x20000041},
      {"segment_combo", [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_segmented(true)); },
       choose("segment_combo", "4  32 sample segments"), text(&M::get_number_of_segments), "0  ", "4  ", 0},
      {"storage_type_combo", nullptr, choose("storage_type_combo", "Conditional"), text(&M::get_storage_qualifier_type),
       "Continuous", "Conditional", 0x20000041},
      {"sq_input_port_edit",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_INPUT_PORT)); },
       type("sq_input_port_edit", "top|port"),
       [](const M* m)
       {
         // This getter takes a second result pointer, so it does not fit the text helper and is
         // called directly.
         QString name;
         m->get_storage_qualifier_input_port(&name, nullptr, -1);
         return name;
       },
       "", "top|port", 0},
      {"data_discontinuities_check",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_CONDITIONAL)); },
       click("data_discontinuities_check"), flag(&M::is_record_data_discontinuities_enabled), "off", "on", 0},
      {"disable_sq_check",
       [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_CONDITIONAL)); },
       click("disable_sq_check"), flag(&M::is_disable_storage_qualifier_enabled), "off", "on", 0x20000001},
      {"trigger_flow_combo", nullptr, choose("trigger_flow_combo", "State-based"), text(&M::get_trigger_flow_control),
       "Sequential", "State-based", 0x20000041},
      {"trigger_position_combo", nullptr, choose("trigger_position_combo", "Post trigger position"),
       text(static_cast<bool (M::*)(QString*, int) const>(&M::get_trigger_position)), "Pre trigger position",
       "Post trigger position", 0},
      {"trigger_conditions_combo", nullptr, choose("trigger_conditions_combo", "3"),
       text(static_cast<bool (M::*)(QString*, int) const>(&M::get_trigger_level)), "1", "3", 0x20000041},
      {"trigger_in_group", nullptr, toggle_box("trigger_in_group"), flag(&M::is_trigger_in_enabled), "off", "on",
       0x20000004},
      {"trigger_in_node_radio", trigger_in, click("trigger_in_node_radio"),
       [](const M* m) { return QString::number(m->get_trigger_in_source(-1)); }, "0", "1", 0x20000004},
      {"trigger_in_pin_edit", trigger_in, type("trigger_in_pin_edit", "tin"), text(&M::get_trigger_in_pin_name), "",
       "tin", 0},
      {"trigger_in_node_edit",
       [](KRN_TX_SESSION& s)
       {
         // The node edit is enabled only while the node is the selected source, so enabling
         // trigger in is not enough here.
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_enabled(true));
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_source(KRN_TIO_NODE));
       },
       type("trigger_in_node_edit", "top|go"), text(&M::get_trigger_in_node_name), "", "top|go", 0},
      {"trigger_in_instance_combo",
       [](KRN_TX_SESSION& s)
       {
         // The list can offer inst1 because the loop opens each setup with two instances.
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_enabled(true));
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_source(KRN_TIO_INSTANCE));
       },
       choose("trigger_in_instance_combo", "inst1"), text(&M::get_trigger_in_instance_name), "", "inst1", 0},
      {"trigger_in_pattern_combo", trigger_in, choose("trigger_in_pattern_combo", "Rising Edge"),
       text(&M::get_trigger_in_condition), "Don't Care", "Rising Edge", 0},
      {"trigger_out_group", nullptr, toggle_box("trigger_out_group"), flag(&M::is_trigger_out_enabled), "off", "on",
       0x20000004},
      {"trigger_out_pin_check", trigger_out, click("trigger_out_pin_check"), flag(&M::is_trigger_out_pin_selected),
       "on", "off", 0x20000004},
      // The pin is stored with each keystroke.
      {"trigger_out_pin_edit", trigger_out,
       [](CONFIG_TEST* t) { QTest::keyClick(t->edit("trigger_out_pin_edit"), Qt::Key_T); },
       text(&M::get_trigger_out_pin), "", "t", 0},
      {"trigger_out_instance_check", trigger_out, click("trigger_out_instance_check"),
       flag(&M::is_trigger_out_instance_selected), "off", "on", 0x20000004},
      {"trigger_out_instance_combo",
       [](KRN_TX_SESSION& s)
       {
         // Enabling trigger out selects the pin alone, so the instance target has to be switched
         // on before its list can be used.
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->set_enabled(true));
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->select_target(KRN_TIO_INSTANCE, true));
       },
       choose("trigger_out_instance_combo", "inst1"), text(&M::get_trigger_out_instance), "", "inst1", 0},
      {"trigger_out_hnl_trigger_in_check", trigger_out, click("trigger_out_hnl_trigger_in_check"),
       flag(&M::is_trigger_out_hnl_trigger_in_selected), "off", "on", 0},
      {"trigger_out_hnl_event_check", trigger_out, click("trigger_out_hnl_event_check"),
       flag(&M::is_trigger_out_hnl_event_index_selected), "off", "on", 0x20000004},
      {"trigger_out_hnl_event_combo",
       [](KRN_TX_SESSION& s)
       {
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->set_enabled(true));
         EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->select_target(KRN_TIO_HNL_EVENT_INDEX, true));
       },
       choose("trigger_out_hnl_event_combo", "3"), text(&M::get_trigger_out_hnl_event_index), "0", "3", 0},
      {"trigger_out_level_combo", trigger_out, choose("trigger_out_level_combo", "Active Low"),
       text(&M::get_trigger_out_condition), "Active High", "Active Low", 0},
  };
  // The hint that closes a change. It is expected last for each row, after the row's own hint if
  // there is one.
  const unsigned step_end = WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE;
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_control);
    open_setup(2, row.m_setup);
    // Qt ignores key presses and clicks on a disabled widget, so without this check a wrong setup
    // would look like a control that stores nothing.
    ASSERT_TRUE(control<QWidget>(row.m_control)->isEnabled());
    ASSERT_EQ(row.m_read(manager()), row.m_before);
    // The undo list has to be empty at the start. The check after the undo can then prove that the
    // change was exactly one step.
    ASSERT_FALSE(instance()->is_undo_available());
    const QString shown_before = shown(row.m_control);
    // The spy is created after the setup is open, so the updates sent while loading are not
    // counted.
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    row.m_action(this);
    EXPECT_EQ(row.m_read(manager()), row.m_after);
    HINTS hints;
    // The combined modified and JTAG hint is left out of the comparison. The test is for exact
    // equality, so a hint that carries these bits along with others is still kept and would make
    // the row fail.
    for (unsigned hint : hints_of(spy))
      if (hint != (WEXA_UPDATE_MODIFIED | WEXA_UPDATE_JTAG))
        hints.push_back(hint);
    // The comparison covers the order and the number of hints, so an extra update fails the row
    // just as a lost one does.
    EXPECT_EQ(hints, row.m_hint ? (HINTS{row.m_hint, step_end}) : (HINTS{step_end}));
    pump();
    // One step, undone exactly; the pane shows the old value again.
    manager()->on_edit_undo();
    EXPECT_EQ(row.m_read(manager()), row.m_before);
    EXPECT_FALSE(instance()->is_undo_available());
    pump();
    // The pane must follow the undo without an explicit refresh. Pumping the events is all the
    // test does before it reads the control again.
    EXPECT_EQ(shown(row.m_control), shown_before);
    m_frame.reset();
  }
}

TEST_F(CONFIG_TEST, TheBrowseButtonsAskTheNodeFinder)
{
  open_setup(1,
             [](KRN_TX_SESSION& s)
             {
               // The port and node browse buttons are enabled only for the input port type and the
               // node source, and click() does nothing on a disabled button.
               EXPECT_TRUE(s.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_INPUT_PORT));
               EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_enabled(true));
               EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_in()->set_source(KRN_TIO_NODE));
             });
  // A folder without the node finder: each button says it cannot open it.
  thr_drl_set_module_directory(wexa_test::temp_dir());
  for (const char* name : {"clock_browse_button", "sq_input_port_browse_button", "trigger_in_node_browse_button"})
  {
    SCOPED_TRACE(name);
    // The answer has to be registered before the click, because the message comes up while click()
    // is still running. A pending count of zero afterwards shows that this button really raised
    // it.
    wexa_test::responder().expect(268150, MSG_ANSWER_OK);
    button(name)->click();
    EXPECT_EQ(wexa_test::responder().get_pending_count(), 0u);
  }
}

TEST_F(CONFIG_TEST, ARefreshWhileTheUserTypesKeepsTheCursor)
{
  // Trigger out has to be on, or the pin edit would be disabled and ignore the keys.
  open_setup(1, [](KRN_TX_SESSION& s) { EXPECT_TRUE(s.get_trigger_at(0)->get_trigger_out()->set_enabled(true)); });
  QLineEdit* pin = edit("trigger_out_pin_edit");
  QTest::keyClicks(pin, QStringLiteral("tout"));
  pin->setCursorPosition(2);
  // Typing x at position 2 of "tout" gives "toxut" with the cursor at 3. This edit stores its text
  // with each key, so the change comes back to the pane as an update while the user is still
  // typing. Setting the text again would move the cursor to the end, position 5, and the next key
  // would land in the wrong place.
  QTest::keyClick(pin, Qt::Key_X);
  pump();
  EXPECT_STREQ(session()->get_trigger_at(0)->get_trigger_out()->get_pin_name(), "toxut");
  EXPECT_EQ(pin->cursorPosition(), 3);
}

}  // namespace
