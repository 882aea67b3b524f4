// Shared pieces of the document manager tests: setup files written through
// the data library, a receiver of update hints, and a wizard-mode manager.
#pragma once

#include <wexa_document_fixture.h>

#include <kernov/krn_tx.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSignalSpy>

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
    return m_manager->open_document(path.toUtf8().constData(), &renamed, &new_name);
  }

  std::unique_ptr<WEXA_TX_MANAGER> m_manager;
};
