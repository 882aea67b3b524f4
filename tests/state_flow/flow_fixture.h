// A manager of a window with a new one-instance document whose trigger has
// the conditions, counters, flags and states a test asks for, for the tests
// of the flow language and its editor.
#pragma once

#include "tx_manager_fixture.h"

#include <kernov/krn_tx.h>

#include <QString>

#include <memory>

class FLOW_DOCUMENT_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_window = std::make_unique<FAKE_TX_WINDOW>();
    m_manager = std::make_unique<WEXA_TX_MANAGER>(m_window.get());
    m_manager->set_layout_widget(m_window.get());
    ASSERT_TRUE(m_manager->new_document(wexa_test::temp_path("flow.tvk").toUtf8().constData()));
  }
  void TearDown() override
  {
    m_manager.reset();
    m_window.reset();
  }

  WEXA_TX_MANAGER* manager() const { return m_manager.get(); }
  KRN_TX_TRIGGER* trigger() const { return m_manager->get_tx_session()->get_trigger_at(0); }

  // condition1.., c1.., f1.., ST1..
  void make_resources(int conditions, int counters, int flags, int states)
  {
    ASSERT_TRUE(trigger()->set_trigger_level_count(conditions));
    ASSERT_TRUE(trigger()->set_counter_count(counters));
    ASSERT_TRUE(trigger()->set_flag_count(flags));
    m_manager->set_state_count(states);
    ASSERT_EQ(m_manager->get_state_count(), states);
  }

  std::unique_ptr<FAKE_TX_WINDOW> m_window;
  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};
