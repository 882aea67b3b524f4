// Shared helpers of the document manager tests: setup files written through
// the data library, a receiver of update hints, a window as the manager sees
// it, and a wizard-mode manager.
#pragma once

#include <wexa_document_fixture.h>

#include "core/wexa_tx_window.h"

#include <kernov/krn_tx.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSignalSpy>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// A receiver connected the way views and panes connect: queued.
class HINT_RECEIVER : public QObject
{
public:
  explicit HINT_RECEIVER(WEXA_TX_MANAGER* manager)
  {
    connect(
        manager, &WEXA_TX_MANAGER::updated, this,
        [this](QObject*, int hint) { m_hints.push_back(static_cast<unsigned int>(hint)); }, Qt::QueuedConnection);
  }
  HINTS m_hints;
};

// The frame window and its layout as the manager asks of them: whether the
// frame is the main window, its action holder and modified mark, the page
// shown and how often the layout was stored.
class FAKE_TX_WINDOW : public WEXA_TX_FRAME, public WEXA_TX_LAYOUT
{
public:
  WEXA_FRAME_WND* get_frame_wnd() override { return nullptr; }
  bool is_main_window() const override { return m_main_window; }
  QWidget* get_action_holder() override { return &m_action_holder; }
  void show_modified(bool modified) override { m_modified = modified; }

  WEXA_LAYOUT_WIDGET* get_layout_widget() override { return nullptr; }
  WEXA_PAGE_KIND get_page_kind(int instance_index, int* level) const override
  {
    m_asked_instances.push_back(instance_index);
    if (level && m_page == WEXA_PAGE_KIND_ADVANCED)
      *level = m_level;
    return m_page;
  }
  bool save_layout_state() override
  {
    ++m_layouts_saved;
    return true;
  }

  bool m_main_window = false;
  bool m_modified = false;
  QWidget m_action_holder;
  WEXA_PAGE_KIND m_page = WEXA_PAGE_KIND_SETUP;
  int m_level = 0;
  int m_layouts_saved = 0;
  mutable std::vector<int> m_asked_instances;
};

class TX_MANAGER_TEST : public ::testing::Test
{
protected:
  void SetUp() override { m_manager = std::make_unique<WEXA_TX_MANAGER>(nullptr); }
  void TearDown() override { m_manager.reset(); }

  KRN_TX_SESSION* session() const { return m_manager->get_tx_session(); }
  QByteArray path_of(const QString& name) const { return wexa_test::temp_path(name).toUtf8(); }

  // Opens the file, answering no question.
  bool open(const QString& path)
  {
    bool renamed = false;
    std::string new_name;
    return m_manager->open_document(QFile::encodeName(path).constData(), &renamed, &new_name);
  }

  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};
