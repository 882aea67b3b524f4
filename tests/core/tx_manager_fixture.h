// Shared pieces of the document manager tests: setup files written through
// the data library, a receiver of update hints, and a wizard-mode manager.
#pragma once

#include "advanced_trigger/wexa_object.h"
#include "core/wexa_tx_manager.h"

#include <wexa_test_support.h>

#include <kernov/krn_tx.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <vector>

// Hints as the manager announces them, compared as unsigned values.
typedef std::vector<unsigned int> HINTS;

inline HINTS hints_of(const QSignalSpy& spy)
{
  HINTS out;
  for (const QList<QVariant>& call : spy)
    out.push_back(static_cast<unsigned int>(call.at(1).toInt()));
  return out;
}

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

// Writes a setup file with `instances` instances, after edit has run on it.
inline QString write_setup(const QString& name, int instances,
                           const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
{
  const QString path = wexa_test::temp_path(name);
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  EXPECT_TRUE(session.create_session(path.toUtf8().constData())) << session.get_last_error();
  for (int i = 1; i < instances; ++i)
    EXPECT_GE(session.create_trovik_instance(nullptr), 0);
  if (edit)
    edit(session);
  EXPECT_TRUE(session.save_session(path.toUtf8().constData())) << session.get_last_error();
  session.close_session();
  return path;
}

inline QByteArray file_bytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
