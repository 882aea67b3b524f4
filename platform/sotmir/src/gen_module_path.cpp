/*
 * Finds the directory of the binary that contains a given address by asking the dynamic loader,
 * unless a directory has been set, which then wins for every address.
 */
#include <sotmir/gen_module_path.h>

#include <talsek/tsk_process_state.h>

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace
{

QString& module_path_override()
{
  static QString* const directory = []
  {
    auto* created = new QString;
    tsk_register_reset("sotmir.module_path", [created] { created->clear(); });
    return created;
  }();
  return *directory;
}

}  // namespace

QString gen_get_module_path(const void* address)
{
  const QString& directory = module_path_override();
  if (!directory.isEmpty())
    return directory;
  Dl_info info{};
  // The order matters: dli_fname is filled in only when dladdr returns nonzero.
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0')
    return QString();
  QString file = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
  // The loader may know the main program by the name it was started with, which need not lead to a
  // file from the current directory; canonicalFilePath is then empty and the kernel's link to the
  // running program is used.
  if (file.isEmpty())
    file = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

void gen_set_module_path(const QString& directory)
{
  module_path_override() = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}
