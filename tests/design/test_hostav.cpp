// Loading libraries at run time: file names mapped into the module
// directory, loads, functions found or missing, and the error texts.
#include <hostav/thr_drl.h>

#include <wexa_test_support.h>

#include <QDir>
#include <QFileInfo>

namespace
{

// The probe library is built as libhostav_probe.so in this folder.
const QString PROBE_DIRECTORY = QStringLiteral(HOSTAV_PROBE_DIRECTORY);
// Where the loader's own library is built.
const QString LOADER_DIRECTORY = QStringLiteral(HOSTAV_LIBRARY_DIRECTORY);

TEST(HOSTAV, NamesAreMappedIntoTheModuleDirectory)
{
  thr_drl_set_module_directory("/opt/suite/bin");
  struct ROW
  {
    const char* name;
    const char* path;  // empty: refused
  };
  // A ".dll" ending in either case is replaced by ".so" and "lib" is put in front, while the case
  // of the rest is kept; "libx.so" has both already and stays. An absolute path keeps its own
  // folder, with ".." resolved. A relative path with either kind of slash is refused.
  const ROW rows[] = {
      {"dravelq.dll", "/opt/suite/bin/libdravelq.so"},
      {"Dravelq.DLL", "/opt/suite/bin/libDravelq.so"},
      {"libx.so", "/opt/suite/bin/libx.so"},
      {"/usr/lib/other/finder.dll", "/usr/lib/other/libfinder.so"},
      {"/usr/lib/other/../x/libfinder.so", "/usr/lib/x/libfinder.so"},
      {"sub/dravelq.dll", ""},
      {"../dravelq.dll", ""},
      {"sub\\dravelq.dll", ""},
      {"..", ""},
      {"", ""},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(thr_drl_get_file_path(row.name), QString(row.path));
  }
  EXPECT_EQ(thr_drl_get_file_path(nullptr), "");
  EXPECT_EQ(thr_drl_load("sub/dravelq.dll"), nullptr);
  // The message quotes the name as the caller gave it, since no path was formed.
  EXPECT_STREQ(thr_drl_get_error_text(),
               "Cannot load the library \"sub/dravelq.dll\": only a file name or an absolute path is accepted");
}

TEST(HOSTAV, ModuleDirectoryIsTheLoadersOwnByDefault)
{
  // The default is compared in canonical form, with symbolic links resolved, whereas a directory
  // that was set comes back merely cleaned.
  EXPECT_EQ(thr_drl_get_module_directory(), QFileInfo(LOADER_DIRECTORY).canonicalFilePath());
  thr_drl_set_module_directory(PROBE_DIRECTORY);
  EXPECT_EQ(thr_drl_get_module_directory(), QDir::cleanPath(PROBE_DIRECTORY));
  // An empty directory restores the default.
  thr_drl_set_module_directory(QString());
  EXPECT_EQ(thr_drl_get_module_directory(), QFileInfo(LOADER_DIRECTORY).canonicalFilePath());
}

TEST(HOSTAV, LoadsFindsAndUnloads)
{
  thr_drl_set_module_directory(PROBE_DIRECTORY);
  THR_DRL_HANDLE* probe = thr_drl_load("hostav_probe.dll");
  ASSERT_NE(probe, nullptr) << thr_drl_get_error_text();
  // A successful load leaves an empty error text.
  EXPECT_STREQ(thr_drl_get_error_text(), "");
  // The cast must match the function's real signature, which the compiler cannot check. The
  // pointer may be called only until the library is unloaded.
  auto answer = reinterpret_cast<int (*)()>(thr_drl_find_function(probe, "hostav_probe_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);

  EXPECT_EQ(thr_drl_find_function(probe, "no_such_function"), nullptr);
  const QString path = QDir::cleanPath(PROBE_DIRECTORY) + "/libhostav_probe.so";
  EXPECT_EQ(QString(thr_drl_get_error_text()),
            QString("The library \"%1\" has no function \"no_such_function\"").arg(path));
  // A null name or a null handle yields null, so callers can pass on a failed load.
  EXPECT_EQ(thr_drl_find_function(probe, nullptr), nullptr);
  EXPECT_EQ(thr_drl_find_function(nullptr, "hostav_probe_answer"), nullptr);
  thr_drl_unload(probe);
  thr_drl_unload(nullptr);
}

TEST(HOSTAV, MissingAndBrokenLibrariesSayWhy)
{
  thr_drl_set_module_directory(wexa_test::temp_dir());
  const QString folder = QDir::cleanPath(wexa_test::temp_dir());
  EXPECT_EQ(thr_drl_load("dravelq.dll"), nullptr);
  EXPECT_EQ(QString(thr_drl_get_error_text()),
            QString("Cannot load the library \"%1/libdravelq.so\": the file does not exist").arg(folder));

  // Now the file exists, so the failure comes from the system's loader. Its wording varies, and
  // only the part before it is compared.
  wexa_test::write_temp_file("libdravelq.so", "not a library\n");
  EXPECT_EQ(thr_drl_load("dravelq.dll"), nullptr);
  EXPECT_TRUE(QString(thr_drl_get_error_text())
                  .startsWith(QString("Cannot load the library \"%1/libdravelq.so\": ").arg(folder)))
      << thr_drl_get_error_text();

  // A directory with a fitting name is reported like a missing file.
  QDir(wexa_test::temp_dir()).mkdir("libfolder.so");
  EXPECT_EQ(thr_drl_load("libfolder.so"), nullptr);
  EXPECT_EQ(QString(thr_drl_get_error_text()),
            QString("Cannot load the library \"%1/libfolder.so\": the file does not exist").arg(folder));
}

}  // namespace
