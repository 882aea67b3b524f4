// The user's settings store. Each registry key is a group "key<N>" of an INI
// file: the file named by rndq_set_settings_path_for_tests, else by the
// environment variable WEXA_SETTINGS_FILE, else the user's standard settings
// file of organisation "Zelmora", application "wexa".
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

class RNDQ_REGISTRY_KEY
{
public:
  // The store is chosen when the key is constructed.
  explicit RNDQ_REGISTRY_KEY(int subkey = 32);
  ~RNDQ_REGISTRY_KEY();
  RNDQ_REGISTRY_KEY(const RNDQ_REGISTRY_KEY&) = delete;
  RNDQ_REGISTRY_KEY& operator=(const RNDQ_REGISTRY_KEY&) = delete;

  // True and the value in *out (when out is not null) if the key holds the
  // value name; false and *out untouched otherwise.
  bool get_value(const char* name, QVariant* out) const;

  // Stores the value and writes the file; false when it cannot be written.
  bool set_value(const char* name, const QVariant& value);

  int get_subkey() const { return m_subkey; }
  // The INI file behind this key.
  QString get_file_name() const;

private:
  int m_subkey;
  QString m_group;
  std::unique_ptr<QSettings> m_settings;
};

// Makes new keys use this INI file; an empty path goes back to the
// environment variable and the standard location. Dropped with the process
// state.
void rndq_set_settings_path_for_tests(const QString& path);
