// Test plug-ins placed where the document manager looks for them, and a
// probe into a loaded plug-in (its call log and misbehaviour switch).
#pragma once

#include "core/wexa_critical_box.h"
#include "core/wexa_tx_manager.h"

#include <sotmir/gen_module_path.h>
#include <wexa_test_support.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <string>
#include <vector>

// The misbehaviours of test_plugin.c's later calls.
enum TEST_PLUGIN_MODE
{
  TEST_PLUGIN_GOOD = 0,
  TEST_PLUGIN_NEGATIVE_TABLE_COUNT = 1,
  TEST_PLUGIN_TABLE_TOO_WIDE = 2,
  TEST_PLUGIN_NULL_NODE_NAME = 3,
  TEST_PLUGIN_UNTERMINATED_TEXTS = 4,
  TEST_PLUGIN_CALLS_FAIL = 5,
  TEST_PLUGIN_NULL_HANDLE = 6,
  TEST_PLUGIN_OPTION_COMPLAINTS = 7,
  TEST_PLUGIN_NULL_OPTION_NAME = 8,
};

class PLUGIN_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    wexa_set_critical_box([this](const QString& text) { m_boxes.push_back(text); });
  }

  // Makes a fresh directory holding the variants' files (libpxd_wex_<v>.so)
  // and points the manager's module path at it.
  QString install(const QStringList& variants)
  {
    const QString directory = wexa_test::temp_path(QStringLiteral("modules%1").arg(++m_directories));
    QDir().mkpath(directory);
    for (const QString& variant : variants)
    {
      const QString name = file_name(variant);
      EXPECT_TRUE(QFile::copy(QStringLiteral(WEXA_TEST_PLUGIN_DIR "/") + name, directory + "/" + name))
          << name.toStdString();
    }
    gen_set_module_path(directory);
    m_directory = directory;
    return directory;
  }

  static QString file_name(const QString& variant) { return QStringLiteral("libpxd_wex_%1.so").arg(variant); }
  QString path_of(const QString& variant) const { return m_directory + "/" + file_name(variant); }

  // Whether the process holds the variant's library of the last install.
  bool is_loaded(const QString& variant) const
  {
    void* handle = dlopen(path_of(variant).toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
      dlclose(handle);
    return handle != nullptr;
  }

  // The calls the loaded variant received so far.
  std::string log_of(const QString& variant) const
  {
    std::string log;
    with_plugin(variant,
                [&](void* handle)
                {
                  auto read = reinterpret_cast<const char* (*)()>(dlsym(handle, "test_plugin_log"));
                  log = read ? read() : "";
                });
    return log;
  }
  void clear_log(const QString& variant) const
  {
    with_plugin(variant,
                [](void* handle)
                {
                  if (auto clear = reinterpret_cast<void (*)()>(dlsym(handle, "test_plugin_clear_log")))
                    clear();
                });
  }
  void set_mode(const QString& variant, TEST_PLUGIN_MODE mode) const
  {
    with_plugin(variant,
                [mode](void* handle)
                {
                  if (auto set = reinterpret_cast<void (*)(int)>(dlsym(handle, "test_plugin_set_mode")))
                    set(mode);
                });
  }

  std::vector<QString> m_boxes;  // texts shown in critical boxes

private:
  template <typename FN>
  void with_plugin(const QString& variant, FN fn) const
  {
    void* handle = dlopen(path_of(variant).toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << "not loaded: " << variant.toStdString();
    fn(handle);
    dlclose(handle);
  }

  int m_directories = 0;
  QString m_directory;
};
