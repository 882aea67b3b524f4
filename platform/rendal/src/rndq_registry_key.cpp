/*
 * Maps a value name to "key<N>/name" in an INI file through QSettings. Each key object opens its
 * own QSettings when constructed, so changing the path override leaves existing keys on their old
 * file.
 */
#include <rendal/rndq_registry_key.h>

#include <talsek/tsk_process_state.h>

#include <QSettings>

namespace
{

QString& path_override()
{
  static QString* const path = []
  {
    // The callback calls path_override again because the string does not exist yet at
    // registration; it must run only after this initialisation has finished.
    tsk_register_reset("rendal.settings_path", [] { path_override().clear(); });
    return new QString;
  }();
  return *path;
}

std::unique_ptr<QSettings> open_settings()
{
  QString path = path_override();
  if (path.isEmpty())
    path = qEnvironmentVariable("WEXA_SETTINGS_FILE");
  if (!path.isEmpty())
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Zelmora"),
                                     QStringLiteral("wexa"));
}

}  // namespace

RNDQ_REGISTRY_KEY::RNDQ_REGISTRY_KEY(int subkey)
    : m_subkey(subkey), m_group(QStringLiteral("key%1").arg(subkey)), m_settings(open_settings())
{
}

RNDQ_REGISTRY_KEY::~RNDQ_REGISTRY_KEY() = default;

bool RNDQ_REGISTRY_KEY::get_value(const char* name, QVariant* out) const
{
  if (name == nullptr || *name == '\0')
    return false;
  const QString key = m_group + QLatin1Char('/') + QString::fromUtf8(name);
  // Tested separately so that an absent value is told apart from a stored one that is empty.
  if (!m_settings->contains(key))
    return false;
  if (out != nullptr)
    *out = m_settings->value(key);
  return true;
}

bool RNDQ_REGISTRY_KEY::set_value(const char* name, const QVariant& value)
{
  if (name == nullptr || *name == '\0')
    return false;
  m_settings->setValue(m_group + QLatin1Char('/') + QString::fromUtf8(name), value);
  // setValue alone may delay the write; syncing first lets status report whether the file could be
  // written.
  m_settings->sync();
  return m_settings->status() == QSettings::NoError;
}

QString RNDQ_REGISTRY_KEY::get_file_name() const { return m_settings->fileName(); }

void rndq_set_settings_path_for_tests(const QString& path) { path_override() = path; }
