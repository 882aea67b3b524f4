/*
 * Loads libraries through QLibrary. A name first goes through thr_drl_get_file_path, which refuses
 * it or turns it into a full path; thr_drl_load then checks the file and makes the handle that the
 * find and unload calls work on. Loading and finding record their outcome in a text kept per
 * thread, while the module directory is shared by all threads and guarded by a mutex.
 */
#include <hostav/thr_drl.h>

#include <talsek/tsk_process_state.h>

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

#include <mutex>
#include <string>

struct THR_DRL_HANDLE
{
  QLibrary m_library;
  QString m_path;
};

namespace
{

// The pointer returned by thr_drl_get_error_text() points into this string, so it holds only until
// the same thread's next load or find.
thread_local std::string t_error_text;

struct MODULE_DIRECTORY
{
  std::mutex m_mutex;
  QString m_override;
};

MODULE_DIRECTORY& module_directory()
{
  // Never destroyed, so it can be asked from static destructors.
  static MODULE_DIRECTORY* const directory = []
  {
    auto* created = new MODULE_DIRECTORY;
    tsk_register_reset("hostav.module_directory",
                       [created]
                       {
                         std::lock_guard<std::mutex> lock(created->m_mutex);
                         created->m_override.clear();
                       });
    return created;
  }();
  return *directory;
}

// The directory of the library this code is linked into.
QString own_directory()
{
  Dl_info info{};
  QString path;
  if (dladdr(reinterpret_cast<void*>(&own_directory), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] != '\0')
    path = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
  // Reached when dladdr gives no name, or one that does not exist, since canonicalFilePath() is
  // empty for a missing file. The executable's directory is used then.
  if (path.isEmpty())
    path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QFileInfo(path).absolutePath();
}

void set_error(const QString& text) { t_error_text = text.toStdString(); }

// The suite's "name.dll" in the platform's form.
QString platform_file_name(const QString& name)
{
  // "Dravelq.DLL" becomes "libDravelq.so": the ending matches in either case and the rest keeps
  // its spelling. A name without that ending, such as "libdravelq.so", is returned unchanged.
  QString base = name;
  if (base.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
    base.chop(4);
  else
    return name;
  return QStringLiteral("lib") + base + QStringLiteral(".so");
}

}  // namespace

QString thr_drl_get_module_directory()
{
  MODULE_DIRECTORY& directory = module_directory();
  {
    std::lock_guard<std::mutex> lock(directory.m_mutex);
    if (!directory.m_override.isEmpty())
      return directory.m_override;
  }
  // Worked out once, on the first call that finds no override, and kept for the life of the
  // process.
  static const QString own = own_directory();
  return own;
}

void thr_drl_set_module_directory(const QString& path)
{
  MODULE_DIRECTORY& directory = module_directory();
  std::lock_guard<std::mutex> lock(directory.m_mutex);
  // A relative path is resolved now, so a later change of the current directory does not move it.
  directory.m_override = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
}

QString thr_drl_get_file_path(const char* file_name)
{
  if (file_name == nullptr || file_name[0] == '\0')
    return QString();
  const QString name = QString::fromUtf8(file_name);
  if (QDir::isAbsolutePath(name))
  {
    const QFileInfo info(name);
    // Only the last part is mapped: "/opt/suite/dravelq.dll" gives "/opt/suite/libdravelq.so".
    return QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + platform_file_name(info.fileName()));
  }
  // The backslash is refused too, although Linux allows it in a file name, so folder parts in
  // Windows style are not taken as bare names.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
      name == QLatin1String(".."))
    return QString();
  return thr_drl_get_module_directory() + QLatin1Char('/') + platform_file_name(name);
}

THR_DRL_HANDLE* thr_drl_load(const char* file_name)
{
  const QString path = thr_drl_get_file_path(file_name);
  if (path.isEmpty())
  {
    set_error(QStringLiteral("Cannot load the library \"%1\": only a file name or an absolute path is accepted")
                  .arg(file_name != nullptr ? QString::fromUtf8(file_name) : QString()));
    return nullptr;
  }
  if (!QFileInfo(path).isFile())
  {
    set_error(QStringLiteral("Cannot load the library \"%1\": the file does not exist").arg(path));
    return nullptr;
  }
  auto* handle = new THR_DRL_HANDLE;
  handle->m_path = path;
  handle->m_library.setFileName(path);
  if (!handle->m_library.load())
  {
    // The text has to be read before the handle, which owns the QLibrary, is deleted.
    set_error(QStringLiteral("Cannot load the library \"%1\": %2").arg(path, handle->m_library.errorString()));
    delete handle;
    return nullptr;
  }
  t_error_text.clear();
  return handle;
}

THR_DRL_FUNCTION thr_drl_find_function(THR_DRL_HANDLE* handle, const char* function_name)
{
  if (handle == nullptr || function_name == nullptr)
  {
    set_error(QStringLiteral("Cannot find a function: no library or no function name"));
    return nullptr;
  }
  const QFunctionPointer function = handle->m_library.resolve(function_name);
  if (function == nullptr)
  {
    set_error(QStringLiteral("The library \"%1\" has no function \"%2\"")
                  .arg(handle->m_path, QString::fromUtf8(function_name)));
    return nullptr;
  }
  t_error_text.clear();
  // The caller must cast the result to the function's real signature before calling it.
  return reinterpret_cast<THR_DRL_FUNCTION>(function);
}

void thr_drl_unload(THR_DRL_HANDLE* handle)
{
  if (handle == nullptr)
    return;
  // False from QLibrary only says that another load still holds the file.
  handle->m_library.unload();
  // Deleting a QLibrary does not unload it, hence the explicit unload() first.
  delete handle;
}

const char* thr_drl_get_error_text() { return t_error_text.c_str(); }
