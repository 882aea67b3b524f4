// A frame over a setup whose instances tap a counter design that the
// simulated chain runs, for the tests of the instance manager pane.
#pragma once

#include "panes/wexa_instance_widget.h"
#include "panes/wexa_update_state_event.h"

#include "tests/frame/frame_fixture.h"

#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>
#include <rendal/rndq_wexa_keys.h>

#include <wexa_counter_dump.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>
#include <string>
#include <vector>

inline const char* const HARDWARE = "SimBlaster [USB-0]";
inline const char* const DEVICE = "@1: CVA2 (0x020A40DD)";

// Each instance taps count[0] to count[3] at clk, 8 samples deep, with the
// trigger at the rising edge of count[3] (sample 8 of the dump) and 4
// samples before it. Instance i's identification is i, so that each has its
// own key. The setup is compiled unless `compiled` is false.
inline QString counter_setup(const QString& name, int instances,
                             const std::function<void(KRN_TX_SESSION&)>& edit = nullptr, bool compiled = true)
{
  return write_setup(name, instances,
                     [&](KRN_TX_SESSION& s)
                     {
                       s.set_jtag_chain_name(HARDWARE);
                       s.set_jtag_device_name(DEVICE);
                       for (int i = 0; i < s.get_num_instances(); ++i)
                       {
                         KRN_TX_SIGNAL_SET* signals = s.get_signal_set_at(i);
                         KRN_TX_TRIGGER* trigger = s.get_trigger_at(i);
                         s.get_instance_at(i)->get_data_instance()->info().a = static_cast<uint8_t>(i);
                         EXPECT_TRUE(signals->set_clock_name("clk"));
                         EXPECT_TRUE(signals->set_sample_depth(8));
                         int last = -1;
                         for (int b = 0; b < 4; ++b)
                         {
                           last = trigger->insert_node(("count[" + std::to_string(b) + "]").c_str(), KRN_STYPE_UNKNOWN,
                                                       KRN_TAP_PRE_SYNTHESIS, false);
                           EXPECT_TRUE(trigger->set_capture_type(last, KRN_CTYPE_DATA_AND_TRIGGER));
                         }
                         EXPECT_TRUE(trigger->set_condition(last, 0, KRN_COND_RISING_EDGE));
                         EXPECT_TRUE(trigger->set_trigger_position(KRN_TPOS_CENTER));
                       }
                       if (edit)
                         edit(s);
                       if (compiled)
                       {
                         EXPECT_TRUE(s.commit_session()) << s.get_last_error();
                       }
                     });
}

class INSTANCE_TEST : public FRAME_TEST
{
protected:
  void SetUp() override
  {
    QLS_CONTROL::set_driver(QLS_DRIVER_MANUAL);
    m_dump = wexa_test::write_temp_file(QStringLiteral("counter.vcd"),
                                        QByteArray::fromStdString(wexa_test::counter_dump(40)));
    QLS_SIM_CHAIN::get_chain()->add_device(HARDWARE, DEVICE, QFile::encodeName(m_dump).toStdString(), "tb.dut");
  }
  void TearDown() override
  {
    QLS_CONTROL::stop_all_and_wait();
    pump();
    FRAME_TEST::TearDown();
  }

  // A shown frame with the setup open and the device programmed with it.
  void open_setup(const QString& path, bool programmed = true)
  {
    make_frame();
    show_frame();
    ASSERT_TRUE(open(path));
    if (programmed)
      program_device();
    refresh();
  }
  void program_device()
  {
    std::vector<QLS_IMAGE_ENTRY>& image = QLS_SIM_CHAIN::get_chain()->find_device(HARDWARE, DEVICE)->m_image;
    image.clear();
    for (int i = 0; i < session()->get_num_instances(); ++i)
    {
      if (session()->is_power_up_view(i))
        continue;
      const KRN_DATA_INSTANCE* data = session()->get_instance_at(i)->get_data_instance();
      image.push_back({qls_instance_key(data->info(), data->get_current_version()),
                       session()->get_trigger_at(i)->get_data_trigger_object()->get_crc_value(0)});
    }
  }
  // What the pane shows after the document changed.
  void refresh()
  {
    manager()->update_all_views(nullptr, static_cast<int>(WEXA_UPDATE_VALUES | WEXA_UPDATE_INSTANCE));
    pump();
  }

  WEXA_INSTANCE_WIDGET* pane() const { return layout()->get_instance_widget(); }
  QStandardItemModel* model() const { return pane()->get_model(); }
  QString status_line() const { return pane()->get_status_line()->text(); }
  QString cell(int row) const { return model()->item(row, WEXA_INSTANCE_WIDGET::COLUMN_STATUS)->text(); }
  QBrush cell_brush(int row) const { return model()->item(row, WEXA_INSTANCE_WIDGET::COLUMN_STATUS)->background(); }
  // Selects top-level rows and, for each row given with child true, its
  // power-up row.
  void select(const std::vector<std::pair<int, bool>>& rows)
  {
    QItemSelectionModel* selection = pane()->get_tree_view()->selectionModel();
    selection->clearSelection();
    for (const auto& row : rows)
    {
      const QModelIndex index = model()->index(row.first, 0);
      const QModelIndex target = row.second ? model()->index(0, 0, index) : index;
      selection->select(target, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  void select_rows(std::initializer_list<int> rows)
  {
    std::vector<std::pair<int, bool>> list;
    for (int r : rows)
      list.push_back({r, false});
    select(list);
  }
  bool enabled(LMTQ_ACTION_ENUM id) const { return action(id)->isEnabled(); }

  // The hints the pane sends while it handles the status events posted so
  // far (only those: the other receivers run afterwards).
  HINTS handle_statuses()
  {
    QSignalSpy spy(manager(), &WEXA_TX_MANAGER::updated);
    QCoreApplication::sendPostedEvents(pane(), WEXA_UPDATE_STATE_EVENT::TYPE);
    const HINTS hints = hints_of(spy);
    pump();
    return hints;
  }
  // The next status of the manual driver, handled.
  HINTS step()
  {
    EXPECT_TRUE(QLS_CONTROL::advance());
    return handle_statuses();
  }
  // Runs the selected instances with scripted statuses (after the status
  // "started"), which come one at a time with step().
  void run_scripted(const std::vector<std::pair<unsigned, unsigned>>& statuses)
  {
    QLS_CONTROL::set_script(statuses);
    action(LMTQ_RUN_ANALYSIS_ACTION)->trigger();
  }

  // The user's preference for the pane's own buttons, as the host's settings
  // store keeps it.
  void set_show_duplicate_buttons(bool on)
  {
    {
      QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("key32/") + QString::fromLatin1(RNDQ_WEXA_SHOW_DUPLICATE_BUTTONS_STR), on);
    }
    manager()->cfg_initialize_user_registry_settings();
  }

  QString m_dump;
};
