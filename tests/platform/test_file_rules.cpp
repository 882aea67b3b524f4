// The one rule for every file read or written: readers refuse what is not a
// regular file without waiting on it, writers write beside and rename and
// keep the old file on any failure, both with their reasons.
#include "wexa_special_files.h"
#include "wexa_test_support.h"

#include <fileio/fio_read_file.h>
#include <fileio/fio_save_file.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Tests below compare whole listings of this folder with exact lists, so it must hold nothing from
// an earlier test when one starts.
std::string folder() { return wexa_test::temp_dir().toStdString(); }

// An ASSERT that fails here returns from this helper only, so the calling test carries on. The
// umask can take bits off the mode, so a test that depends on exact permissions sets them with
// chmod afterwards.
void write_file(const std::string& path, const std::string& text, mode_t mode = 0644)
{
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

// Gives "<missing>" when the file can't be opened, so a lost file differs from an empty one, which
// gives "".
std::string read_file(const std::string& path)
{
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0)
    return "<missing>";
  char bytes[4096];
  // A result of 0 (the end) or -1 (an error) ends the loop. Only the n bytes just read are added,
  // as the last block is usually shorter than the buffer.
  for (ssize_t n; (n = ::read(fd, bytes, sizeof bytes)) > 0;)
    text.append(bytes, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

// Sorted, because readdir promises no order. Other names that begin with a dot are kept, so a
// hidden temporary file left by a writer shows up in the comparison.
std::vector<std::string> entries_of(const std::string& path)
{
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(path.c_str()))
  {
    while (const dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        names.push_back(entry->d_name);
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// lstat doesn't follow a link, so a symlink is reported as S_IFLNK whatever it leads to. 0 means
// that nothing is there.
mode_t kind_of(const std::string& path)
{
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

}  // namespace

TEST(FileRules, ReadersRefuseWhatIsNotARegularFileWithoutWaiting)
{
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder()))
  {
    SCOPED_TRACE(row.m_name);
    wexa_test::FIFO_WATCH watch(row);
    // Root passes the permission checks, so the row about missing rights needs this. It lasts
    // until the end of the row and covers all three readers.
    const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
    std::string reason;
    EXPECT_EQ(fio_open_for_reading(row.m_path, &reason), -1);
    EXPECT_EQ(reason, row.m_reason);
    EXPECT_EQ(fio_fopen_for_reading(row.m_path, &reason), nullptr);
    EXPECT_EQ(reason, row.m_reason);
    EXPECT_EQ(fio_check_readable(row.m_path), row.m_reason);
    EXPECT_FALSE(watch.was_blocked());
  }
}

TEST(FileRules, ReadersReadARegularFileAndOneALinkNames)
{
  const std::string file = folder() + "/plain.txt";
  write_file(file, "bytes\n");
  const std::string link = folder() + "/link.txt";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  for (const std::string& path : {file, link})
  {
    SCOPED_TRACE(path);
    // Starts with a text so that the check after the open proves a success clears the reason.
    std::string reason = "unchanged";
    EXPECT_EQ(fio_check_readable(path), "");
    std::FILE* stream = fio_fopen_for_reading(path, &reason);
    ASSERT_NE(stream, nullptr) << reason;
    EXPECT_EQ(reason, "");
    // Six bytes are read, five letters and the newline. The zeros in the rest of the array end the
    // string for the comparison.
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 6u);
    EXPECT_STREQ(text, "bytes\n");
    // Reads block as usual once the file is open.
    EXPECT_EQ(::fcntl(fileno(stream), F_GETFL) & O_NONBLOCK, 0);
    // Close-on-exec keeps a program started while the file is open from inheriting the descriptor.
    EXPECT_NE(::fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC, 0);
    std::fclose(stream);
  }
  std::string reason;
  EXPECT_EQ(fio_open_for_reading("", &reason), -1);
  // An empty path gives the same fixed words as a missing file; the overlong path below gives the
  // system's own text.
  EXPECT_EQ(reason, "no such file");
  EXPECT_EQ(fio_open_for_reading(folder() + "/missing", &reason), -1);
  EXPECT_EQ(reason, "no such file");
  // A path longer than the system takes is refused unread.
  EXPECT_EQ(fio_open_for_reading(std::string(16 << 20, 'a'), &reason), -1);
  EXPECT_EQ(reason, std::strerror(ENAMETOOLONG));
  EXPECT_EQ(fio_check_readable(std::string(16 << 20, 'a')), std::strerror(ENAMETOOLONG));
}

TEST(FileRules, TheWriterRefusesWhatIsNotARegularFileAndLeavesItAsItWas)
{
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder()))
  {
    SCOPED_TRACE(row.m_name);
    const mode_t kind = kind_of(row.m_path);
    // Listed again for each row, since the row with the dangling link adds a file that later rows
    // must find in both listings.
    const std::vector<std::string> before = entries_of(folder());
    wexa_test::FIFO_WATCH watch(row);
    {
      // Declared before the save file and so destroyed after it: whatever the writer cleans up
      // still happens with the reduced rights. Both are gone before the folder is examined.
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      FIO_SAVE_FILE file;
      // The first step that fails skips the rest, so the error text read below belongs to that
      // step.
      const bool written = file.open(row.m_path) && file.write("new\n", 4) && file.commit();
      if (row.m_dangling)
      {
        // The file the link names is made; the link stays.
        EXPECT_TRUE(written) << file.get_error_text();
        EXPECT_EQ(read_file(folder() + "/nothing_here"), "new\n");
      }
      else
      {
        EXPECT_FALSE(written);
        EXPECT_EQ(file.get_error_text(), row.m_unprivileged ? std::strerror(EACCES) : row.m_reason.c_str());
      }
    }
    EXPECT_FALSE(watch.was_blocked());
    EXPECT_EQ(kind_of(row.m_path), kind);
    // A dangling link is the one case where a new file, nothing_here, is expected in the folder.
    if (!row.m_dangling)
    {
      EXPECT_EQ(entries_of(folder()), before) << "nothing made beside it";
    }
    if (row.m_unprivileged)
    {
      EXPECT_EQ(read_file(row.m_path), "old\n");
    }
  }
}

TEST(FileRules, TheWriterReplacesAFileKeepingItsPermissionsAndALink)
{
  const std::string file = folder() + "/setup.txt";
  write_file(file, "old\n", 0640);
  // The umask may have narrowed the mode given to open. 0640 also differs from the 0644 a new file
  // gets below, so kept permissions can't be mistaken for default ones.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const std::string link = folder() + "/link.txt";
  ASSERT_EQ(::symlink("setup.txt", link.c_str()), 0);

  FIO_SAVE_FILE saved;
  ASSERT_TRUE(saved.open(link)) << saved.get_error_text();
  // The link holds a relative name, which counts from the link's own folder and not from the
  // working directory.
  EXPECT_EQ(saved.get_final_path(), folder() + "/setup.txt");
  // Until the commit the old file is there as it was.
  EXPECT_TRUE(saved.write("new ", 4));
  EXPECT_TRUE(saved.write("text\n", 5));
  EXPECT_EQ(read_file(file), "old\n");
  ASSERT_TRUE(saved.commit()) << saved.get_error_text();
  EXPECT_EQ(read_file(file), "new text\n");
  // A rename onto the link's own path would have put a regular file in its place; the rename has
  // to go to the final path.
  EXPECT_EQ(kind_of(link), static_cast<mode_t>(S_IFLNK));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries_of(folder()), (std::vector<std::string>{"link.txt", "setup.txt"}));

  // A file made new gets 0666 less the umask.
  const mode_t mask = ::umask(022);
  FIO_SAVE_FILE fresh;
  ASSERT_TRUE(fresh.open(folder() + "/fresh.txt") && fresh.write("x", 1) && fresh.commit()) << fresh.get_error_text();
  ::umask(mask);
  ASSERT_EQ(::stat((folder() + "/fresh.txt").c_str(), &st), 0);
  // 0666 with the bits of 022 cleared is 0644. The umask belongs to the whole process, so it is
  // fixed for this write and then put back.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(FileRules, AFailedWriteKeepsTheOldFileAndGivesTheSystemsReason)
{
  const std::string file = folder() + "/list.txt";
  write_file(file, "old\n");
  const std::string big(64 * 1024, 'x');

  // A file-size limit: the write past it fails ("File too large").
  FIO_SAVE_FILE limited;
  // The results are kept in flags and checked once the limit is gone, because the limit holds for
  // the whole process and could also cut off a test log written to a file.
  bool opened = false, wrote = false, committed = false;
  {
    const wexa_test::FILE_SIZE_LIMIT limit(4096);
    opened = limited.open(file);
    wrote = opened && limited.write(big.data(), big.size());
    // The commit is tried although the write failed: it must refuse by itself, and the error text
    // must still be that of the write.
    committed = opened && limited.commit();
  }
  EXPECT_TRUE(opened);
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(committed);
  EXPECT_EQ(limited.get_error_text(), std::strerror(EFBIG));
  EXPECT_EQ(read_file(file), "old\n");
  EXPECT_EQ(entries_of(folder()), std::vector<std::string>{"list.txt"});

  // A failure reported by a writer that wrote through the handle.
  FIO_SAVE_FILE failed;
  ASSERT_TRUE(failed.open(file));
  // After fail() the object accepts no more writes and no commit, and reports the text of the
  // error number it was given.
  failed.fail(ENOSPC);
  EXPECT_FALSE(failed.write("x", 1));
  EXPECT_FALSE(failed.commit());
  EXPECT_EQ(failed.get_error_text(), std::strerror(ENOSPC));
  EXPECT_EQ(read_file(file), "old\n");

  // Dropped, or never committed: nothing is left.
  {
    FIO_SAVE_FILE dropped;
    ASSERT_TRUE(dropped.open(file));
    EXPECT_TRUE(dropped.write("new\n", 4));
  }
  FIO_SAVE_FILE cancelled;
  ASSERT_TRUE(cancelled.open(file));
  cancelled.cancel();
  EXPECT_FALSE(cancelled.commit());
  EXPECT_EQ(read_file(file), "old\n");
  EXPECT_EQ(entries_of(folder()), std::vector<std::string>{"list.txt"});

  // No folder, a name too long, no name.
  for (const auto& [path, reason] : std::vector<std::pair<std::string, std::string>>{
           {folder() + "/missing/list.txt", std::strerror(ENOENT)},
           {file + "/under_a_file", std::strerror(ENOTDIR)},
           {std::string(16 << 20, 'a'), std::strerror(ENAMETOOLONG)},
           {folder() + "/" + std::string(300, 'n'), std::strerror(ENAMETOOLONG)},
           {"", "no file name"}})
  {
    // Cut to 80 characters, since one of the paths is 16 MiB long.
    SCOPED_TRACE(path.substr(0, 80));
    FIO_SAVE_FILE file_there;
    // Each of these is refused by open, before any data is written. The name of 300 characters is
    // over the usual limit of 255 for one path component, although its folder exists.
    EXPECT_FALSE(file_there.open(path));
    EXPECT_EQ(file_there.get_error_text(), reason);
  }
  EXPECT_EQ(read_file(file), "old\n");
}
