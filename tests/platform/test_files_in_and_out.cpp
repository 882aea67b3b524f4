// Every reader and every writer of the platform layers over the paths they
// must refuse: a FIFO (never waited on), a device, a folder, a symlink loop,
// a link to nothing and a file without rights. Each says why, in the words
// of the one rule (fileio), and leaves what is there as it was.
#include "wexa_special_files.h"
#include "wexa_test_support.h"

#include <gelvan/glvn_design_database.h>
#include <gelvan/glvn_design_database_file.h>
#include <kernov/krn_tx.h>
#include <tirvol/trv_project_file.h>
#include <zemral/zmrio.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace
{

// A reader or a writer: its error text for the path, empty when it succeeded.
struct FILE_USER
{
  const char* m_name;
  bool m_writer;
  std::function<std::string(const std::string& path)> m_use;
};

std::string text_of(const QString& error) { return error.toStdString(); }

const FILE_USER USERS[] = {
    {"design database reader", false,
     [](const std::string& path)
     {
       std::unique_ptr<GLVN_DESIGN_DATABASE> database;
       QString error;
       return glvn_read_design_database_file(QString::fromStdString(path), &database, &error) ? std::string()
                                                                                              : text_of(error);
     }},
    {"design database writer", true,
     [](const std::string& path)
     {
       GLVN_DESIGN_DATABASE database;
       QString error;
       return glvn_write_design_database_file(QString::fromStdString(path), database, &error) ? std::string()
                                                                                              : text_of(error);
     }},
    {"project file reader", false,
     [](const std::string& path)
     {
       TRV_PROJECT_FILE project;
       QString error;
       return trv_read_project_file(QString::fromStdString(path), &project, &error) ? std::string() : text_of(error);
     }},
    {"project file writer", true,
     [](const std::string& path)
     {
       TRV_PROJECT_FILE project;
       project.m_text = "[project]\n";
       QString error;
       return trv_write_project_file(QString::fromStdString(path), project, &error) ? std::string() : text_of(error);
     }},
    {"programming file reader", false,
     [](const std::string& path)
     {
       std::string out, error;
       return zmrio_export_pxd_data(path.c_str(), &out, &error) ? std::string() : error;
     }},
    {"programming file embedded", false,
     [](const std::string& path)
     {
       KRN_TX_SESSION session(nullptr, true);
       EXPECT_TRUE(session.create_session("")) << session.get_last_error();
       return session.embed_kbf_file(path.c_str(), "a.kbf") ? std::string() : session.get_last_error();
     }},
};

mode_t kind_of(const std::string& path)
{
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

}  // namespace

TEST(FilesInAndOut, EveryReaderAndWriterRefusesWhatIsNotARegularFile)
{
  for (const FILE_USER& user : USERS)
  {
    SCOPED_TRACE(user.m_name);
    const QString folder = wexa_test::temp_path(QString::fromLatin1(user.m_name).replace(' ', '_'));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder.toStdString()))
    {
      SCOPED_TRACE(row.m_name);
      if (row.m_dangling && user.m_writer)
        continue;  // the file named is made, as the layer's own tests show
      const mode_t kind = kind_of(row.m_path);
      wexa_test::FIFO_WATCH watch(row);
      std::string error;
      {
        const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
        error = user.m_use(row.m_path);
      }
      EXPECT_FALSE(watch.was_blocked());
      const std::string reason = row.m_unprivileged ? std::strerror(EACCES) : row.m_reason;
      EXPECT_GE(error.size(), reason.size());
      EXPECT_EQ(error.substr(error.size() - std::min(error.size(), reason.size())), reason) << error;
      EXPECT_NE(error.find(row.m_path), std::string::npos) << error;
      EXPECT_EQ(kind_of(row.m_path), kind);
    }
  }
}

// The extracted programming file is written as every file is: a target that
// is not a regular file is refused and left as it was.
TEST(FilesInAndOut, AnExtractedProgrammingFileIsWrittenByTheRule)
{
  const QString source = wexa_test::write_temp_file(QStringLiteral("a.kbf"), "KBF 1\n");
  KRN_TX_SESSION session(nullptr, true);
  ASSERT_TRUE(session.create_session("")) << session.get_last_error();
  ASSERT_TRUE(session.embed_kbf_file(QFile::encodeName(source).constData(), "a.kbf")) << session.get_last_error();
  const QString folder = wexa_test::temp_path(QStringLiteral("out"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder.toStdString()))
  {
    SCOPED_TRACE(row.m_name);
    const mode_t kind = kind_of(row.m_path);
    wexa_test::FIFO_WATCH watch(row);
    bool extracted = false;
    {
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      extracted = session.extract_kbf_file(0, row.m_path.c_str());
    }
    EXPECT_FALSE(watch.was_blocked());
    EXPECT_EQ(extracted, row.m_dangling);
    if (!row.m_dangling)
    {
      EXPECT_EQ(kind_of(row.m_path), kind);
    }
  }
}
