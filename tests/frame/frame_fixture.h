// Shared helpers of the frame and layout tests: setup files written through
// the data library, frames in either host mode, and event pumping.
#pragma once

#include "frame/wexa_frame_wnd.h"
#include "frame/wexa_layout_widget.h"

#include <wexa_document_fixture.h>

#include <harvek/hrv_menu.h>
#include <kernov/krn_tx.h>

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

// Delivers queued hints and due zero-time timers, as the host's event loop
// would between two user actions.
inline void pump()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Gives an instance one node that is both data and trigger input, and a
// clock, so that saving it asks nothing.
inline void add_node(KRN_TX_SESSION& session, int instance, const char* name = "counter[0]")
{
  EXPECT_TRUE(session.get_signal_set_at(instance)->set_clock("clk", false));
  KRN_TX_TRIGGER* trigger = session.get_trigger_at(instance);
  const int row = trigger->insert_node(name, KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false);
  EXPECT_GE(row, 0);
  EXPECT_TRUE(trigger->set_capture_type(row, KRN_CTYPE_DATA_AND_TRIGGER));
}

// Writes a setup file with `instances` instances, each with a node, after
// edit has run on it.
inline QString write_setup_with_nodes(const QString& name, int instances,
                                      const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
{
  return write_setup(name, instances,
                     [&](KRN_TX_SESSION& session)
                     {
                       for (int i = 0; i < instances; ++i)
                         add_node(session, i);
                       if (edit)
                         edit(session);
                     });
}

// The example setup: instance 0 with advanced levels 1 and 3 and the
// conditional storage qualifier's pattern advanced; instance 1 with a
// state-based flow.
inline QString write_example_setup(const QString& name)
{
  return write_setup_with_nodes(name, 2,
                                [](KRN_TX_SESSION& session)
                                {
                                  KRN_TX_TRIGGER* first = session.get_trigger_at(0);
                                  EXPECT_TRUE(first->set_trigger_level_count(3));
                                  EXPECT_TRUE(first->set_trigger_level_type(0, KRN_LTYPE_ADVANCED));
                                  EXPECT_TRUE(first->set_trigger_level_type(2, KRN_LTYPE_ADVANCED));
                                  EXPECT_TRUE(first->set_storage_qualifier_type(KRN_SQTYPE_CONDITIONAL));
                                  EXPECT_TRUE(first->set_pattern_type(0, KRN_LTYPE_ADVANCED));
                                  EXPECT_TRUE(session.get_trigger_at(1)->set_flow_type(KRN_FLOW_STATE_BASED));
                                });
}

// A frame of the analyzer's document class, inside the suite or
// stand-alone.
class FRAME_TEST : public ::testing::Test
{
protected:
  FRAME_TEST() : m_info(LMT_CLSID_WEX_DEFAULT_DOC, QStringLiteral("New Trovik File")) {}

  void TearDown() override { m_frame.reset(); }

  WEXA_FRAME_WND* make_frame(HRV_FW_STATE_ENUM state = HRV_FW_STATE_ATTACHED)
  {
    m_frame = std::make_unique<WEXA_FRAME_WND>(&m_info, state, nullptr, Qt::WindowFlags());
    return m_frame.get();
  }
  // Shown at a fixed size, so that splitters have room.
  void show_frame()
  {
    m_frame->resize(1200, 800);
    m_frame->show();
    pump();
  }
  bool open(const QString& path)
  {
    const bool opened = m_frame->open_file(path);
    pump();
    return opened;
  }

  WEXA_TX_MANAGER* manager() const { return m_frame->get_tx_manager(); }
  WEXA_LAYOUT_WIDGET* layout() const { return m_frame->get_layout_widget(); }
  KRN_TX_SESSION* session() const { return manager()->get_tx_session(); }
  HRV_MENU* menu() const { return m_frame->get_menu(); }
  QAction* action(LMTQ_ACTION_ENUM id) const { return manager()->get_action(id); }
  QTabWidget* instance_tabs() const { return layout()->get_instance_tab_widget(); }
  QTabWidget* pages(int instance = -1) const { return layout()->get_data_setup_tab_widget(instance); }

  HRV_FRAME_INFO m_info;
  std::unique_ptr<WEXA_FRAME_WND> m_frame;
};
