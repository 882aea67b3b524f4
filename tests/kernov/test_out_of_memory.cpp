// Memory that cannot be had: a setup file whose session needs more than an
// allocation may take opens as no session, with the reason, and the program
// goes on. The test's own operator new refuses allocations past a limit, as
// the system does when memory runs out.
#include <kernov/krn_data.h>
#include <kernov/krn_setup_file.h>
#include <kernov/krn_tx.h>

#include "wexa_test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
// Allocations of more bytes than this throw std::bad_alloc; 0: no limit.
std::atomic<std::size_t> g_largest_allocation{0};

// While it lives, no single allocation may pass `bytes`.
class ALLOCATION_LIMIT
{
public:
  explicit ALLOCATION_LIMIT(std::size_t bytes) { g_largest_allocation = bytes; }
  ~ALLOCATION_LIMIT() { g_largest_allocation = 0; }
};
}  // namespace

void* operator new(std::size_t size)
{
  const std::size_t limit = g_largest_allocation;
  if (limit != 0 && size > limit)
    throw std::bad_alloc();
  if (void* memory = std::malloc(size ? size : 1))
    return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace
{

// A session with an embedded file of `bytes` bytes, saved; its path.
std::string setup_with_embedded_file(std::size_t bytes)
{
  KRN_DATA_SESSION session("big.tvk");
  session.create_trovik_instance("inst");
  session.embedded_files().push_back({"big.kbf", "id", std::vector<unsigned char>(bytes, 7)});
  const std::string path = QFile::encodeName(wexa_test::temp_path(QStringLiteral("big.tvk"))).toStdString();
  std::string error;
  EXPECT_TRUE(KRN_SETUP_FILE::write_file(session, path, &error)) << error;
  return path;
}

}  // namespace

TEST(OutOfMemory, ASetupThatNeedsMoreMemoryThanThereIsFailsCleanlyWithItsReason)
{
  const std::string path = setup_with_embedded_file(8 << 20);
  std::string error;
  {
    const ALLOCATION_LIMIT limit(4 << 20);
    EXPECT_EQ(KRN_SETUP_FILE::read_file(path, &error), nullptr);
  }
  EXPECT_EQ(error, path + ": there is not enough memory to open the file");

  // The session of the editing layer fails as cleanly and stays usable.
  KRN_TX_SESSION session(nullptr, true);
  {
    const ALLOCATION_LIMIT limit(4 << 20);
    EXPECT_FALSE(session.open_session(path.c_str()));
  }
  EXPECT_NE(session.get_last_error().find("there is not enough memory to open the file"), std::string::npos)
      << session.get_last_error();
  // With the memory there, the same file opens.
  EXPECT_TRUE(session.open_session(path.c_str())) << session.get_last_error();
  ASSERT_EQ(session.get_embedded_kbf_file_count(), 1);
}
