// Shared helpers of the node list and trigger setup tests: a manager of a
// window with a new one-instance document, the page shown chosen by the test,
// and nodes added through the data library.
#pragma once

#include "tx_manager_fixture.h"

#include <gelvan/glvn_manager.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <morvik/mrv_cmp_action_pt_instance.h>
#include <rendal/rndq_wexa_keys.h>
#include <tirvol/trv_manager.h>

#include <QCoreApplication>
#include <QSettings>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Delivers queued hints, as the host's event loop would between two user actions.
inline void pump_events()
{
  for (int i = 0; i < 3; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// The hints of a spy without the modified-state refreshes, which many edits send.
inline HINTS change_hints(const QSignalSpy& spy)
{
  HINTS out;
  for (unsigned hint : hints_of(spy))
    if (hint != (WEXA_UPDATE_MODIFIED | WEXA_UPDATE_JTAG))
      out.push_back(hint);
  return out;
}

// The hint that ends every undo step.
const unsigned STEP_END = WEXA_UPDATE_UNLOCKED | WEXA_UPDATE_INSTANCE;

// Everything an undo step of an instance restores: its signal set, its
// trigger, and its power-up trigger with whether it is switched on (and so
// the views the session lists).
struct UNDO_SNAPSHOT
{
  KRN_SIGNAL_SET_SETUP m_signal_set;
  KRN_TRIGGER_SETUP m_trigger;
  std::optional<KRN_TRIGGER_SETUP> m_power_up;
  bool m_power_up_enabled = false;
  int m_views = 0;

  static UNDO_SNAPSHOT of(KRN_TX_INSTANCE* instance)
  {
    KRN_DATA_INSTANCE* data = instance->get_data_instance();
    KRN_DATA_TRIGGER* trigger = data->get_active_trigger();
    UNDO_SNAPSHOT s{data->get_active_signal_set()->setup(), trigger->setup(), std::nullopt,
                    trigger->is_power_up_enabled(), instance->get_tx_session()->get_num_instances()};
    if (KRN_DATA_TRIGGER* power_up = trigger->get_power_up_trigger())
      s.m_power_up = power_up->setup();
    return s;
  }
  bool operator==(const UNDO_SNAPSHOT& o) const
  {
    return m_signal_set == o.m_signal_set && m_trigger == o.m_trigger && m_power_up == o.m_power_up &&
           m_power_up_enabled == o.m_power_up_enabled && m_views == o.m_views;
  }
};

// Appends nodes to the trigger (and so to the signal set); returns the trigger's rows.
inline std::vector<int> add_nodes(KRN_TX_TRIGGER* trigger, const std::vector<const char*>& names,
                                  int tap_mode = KRN_TAP_PRE_SYNTHESIS)
{
  std::vector<int> rows;
  for (const char* name : names)
  {
    const int row = trigger->insert_node(name, KRN_STYPE_UNKNOWN, tap_mode, false);
    EXPECT_GE(row, 0) << name;
    rows.push_back(row);
  }
  return rows;
}

// The names of a list's rows, a parent row as "[name]".
inline std::vector<std::string> row_names(const KRN_TX_SIGNAL_NODES* list)
{
  std::vector<std::string> out;
  for (int row = 0; row < list->get_node_count(); ++row)
  {
    const int kind = list->get_node_display_type(row);
    const bool parent = kind == KRN_NTYPE_GROUP_EXPANDED || kind == KRN_NTYPE_GROUP_COLLAPSED;
    out.push_back(parent ? "[" + std::string(list->get_node_name(row)) + "]" : list->get_node_name(row));
  }
  return out;
}

// Opens a project of the suite (design lookups happen only with one open).
inline void open_project()
{
  const QString path = wexa_test::write_temp_file(QStringLiteral("design.prj"), "[project]\n");
  QString error;
  ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(path, &error)) << error.toStdString();
}

// Makes the database the current compiled design.
inline void install_design(std::unique_ptr<GLVN_DESIGN_DATABASE> database)
{
  GLVN_MANAGER::get_glvn_manager(0)->install_database(std::move(database));
}

// A design under the root "top" whose names are tappable in both netlists
// (post-fitting ones with the post-fitting flag too).
inline std::unique_ptr<GLVN_DESIGN_DATABASE> design_of(const std::vector<const char*>& paths)
{
  auto database = std::make_unique<GLVN_DESIGN_DATABASE>();
  MRV_CMP_ACTION_PT_INSTANCE* pre = database->create_netlist(MRV_NETLIST_PRE_SYNTHESIS, QStringLiteral("top"));
  MRV_CMP_ACTION_PT_INSTANCE* post = database->create_netlist(MRV_NETLIST_POST_FITTING, QStringLiteral("top"));
  for (const char* path : paths)
  {
    EXPECT_NE(pre->add(QString::fromUtf8(path), MRV_FLAG_TAPPABLE | MRV_FLAG_REGISTER), nullptr) << path;
    EXPECT_NE(post->add(QString::fromUtf8(path), MRV_FLAG_TAPPABLE | MRV_FLAG_POST_FITTING), nullptr) << path;
  }
  return database;
}

// Stores the user's preferences that the next manager reads.
inline void store_link_preferences(bool link_groups, bool link_properties, bool link_order, bool link_mnemonics)
{
  QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("key32"));
  settings.setValue(QString::fromUtf8(RNDQ_WEXA_LINK_GROUPS_STR), link_groups);
  settings.setValue(QString::fromUtf8(RNDQ_WEXA_LINK_PROPERTIES_STR), link_properties);
  settings.setValue(QString::fromUtf8(RNDQ_WEXA_LINK_ORDER_STR), link_order);
  settings.setValue(QString::fromUtf8(RNDQ_WEXA_LINK_MNEMONICS_STR), link_mnemonics);
  settings.endGroup();
  settings.sync();
}

class NODE_FRAME_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_window = std::make_unique<FAKE_TX_WINDOW>();
    m_manager = std::make_unique<WEXA_TX_MANAGER>(m_window.get());
    m_manager->set_layout_widget(m_window.get());
    m_manager->new_document(wexa_test::temp_path("nodes.tvk").toUtf8().constData());
  }
  void TearDown() override
  {
    m_manager.reset();
    m_window.reset();
  }

  WEXA_TX_MANAGER* manager() const { return m_manager.get(); }
  KRN_TX_INSTANCE* instance() const { return manager()->get_tx_instance(); }
  KRN_TX_SIGNAL_SET* signal_set() const { return manager()->get_tx_session()->get_signal_set_at(0); }
  KRN_TX_TRIGGER* trigger() const { return manager()->get_tx_session()->get_trigger_at(0); }
  void show_page(WEXA_PAGE_KIND page, int level = 0)
  {
    m_window->m_page = page;
    m_window->m_level = level;
  }
  void show_data_page() { show_page(WEXA_PAGE_KIND_DATA); }
  // The document as just saved: nothing modified, and the window shows it.
  void mark_saved()
  {
    manager()->get_tx_session()->clear_modified();
    manager()->update_modified_flag();
    ASSERT_FALSE(m_window->m_modified);
  }
  // The modified mark the window shows.
  bool window_modified() const { return m_window->m_modified; }
  void show_setup_page() { show_page(WEXA_PAGE_KIND_SETUP); }

  // The signal set holds [a, b]; the trigger holds them as [b, a].
  void make_crossed_lists()
  {
    add_nodes(trigger(), {"a", "b"});
    ASSERT_EQ(trigger()->move_before_node(1, 1, 0, false), 0);
    ASSERT_EQ(row_names(signal_set()), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(row_names(trigger()), (std::vector<std::string>{"b", "a"}));
  }

  std::unique_ptr<FAKE_TX_WINDOW> m_window;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};
