// Helpers shared by the tests of the document manager and of the frame: setup
// files written through the data library, and update hints as received.
// Header-only: the tests that include it link the editor library.
#pragma once

#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"

#include <wexa_test_support.h>

#include <kernov/krn_tx.h>

#include <QByteArray>
#include <QFile>
#include <QSignalSpy>

#include <functional>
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

// Writes a setup file with `instances` instances into the test's temp dir
// (or at `name`, when that is an absolute path), after edit has run on it.
inline QString write_setup(const QString& name, int instances,
                           const std::function<void(KRN_TX_SESSION&)>& edit = nullptr)
{
  const QString path = wexa_test::temp_path(name);
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  EXPECT_TRUE(session.create_session(QFile::encodeName(path).constData())) << session.get_last_error();
  for (int i = 1; i < instances; ++i)
    EXPECT_GE(session.create_trovik_instance(nullptr), 0);
  if (edit)
    edit(session);
  EXPECT_TRUE(session.save_session(QFile::encodeName(path).constData())) << session.get_last_error();
  session.close_session();
  return path;
}

inline QByteArray file_bytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
