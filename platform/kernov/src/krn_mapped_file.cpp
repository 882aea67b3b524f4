#include "krn_mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

// The files mapped now, for the bus-error handler, which may run on any
// thread at any time: slots of atomic pointers, no lock.
constexpr int SLOTS = 64;
std::atomic<KRN_MAPPED_FILE*> g_mapped[SLOTS];

struct sigaction g_previous;
std::once_flag g_installed;

std::size_t page_size()
{
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// A read past the end of a file that shrank while mapped: a page of zeros in
// its place, and reading goes on. Any other bus error goes where it went
// before this handler came.
void on_bus_error(int signal, siginfo_t* info, void* context)
{
  if (info != nullptr && KRN_MAPPED_FILE::note_fault_in_mapping(info->si_addr))
  {
    const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~(page_size() - 1);
    if (mmap(reinterpret_cast<void*>(page), page_size(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
        MAP_FAILED)
      return;
  }
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr)
  {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler != nullptr)
  {
    g_previous.sa_handler(signal);
    return;
  }
  // As if this handler had never been there.
  struct sigaction standard;
  std::memset(&standard, 0, sizeof standard);
  standard.sa_handler = SIG_DFL;
  sigaction(SIGBUS, &standard, nullptr);
  raise(SIGBUS);
}

void install_handler()
{
  std::call_once(g_installed,
                 []
                 {
                   struct sigaction action;
                   std::memset(&action, 0, sizeof action);
                   action.sa_sigaction = on_bus_error;
                   action.sa_flags = SA_SIGINFO | SA_NODEFER;
                   sigemptyset(&action.sa_mask);
                   sigaction(SIGBUS, &action, &g_previous);
                 });
}

}  // namespace

bool KRN_MAPPED_FILE::note_fault_in_mapping(const void* address)
{
  const char* a = static_cast<const char*>(address);
  for (std::atomic<KRN_MAPPED_FILE*>& slot : g_mapped)
  {
    KRN_MAPPED_FILE* file = slot.load();
    if (file != nullptr && a >= file->m_data && a < file->m_data + file->m_mapped)
    {
      file->m_shrunk.store(true);
      return true;
    }
  }
  return false;
}

bool KRN_MAPPED_FILE::map(int fd, std::size_t size, std::string* reason)
{
  if (size == 0)
    return true;
  install_handler();
  int slot = -1;
  for (int i = 0; i < SLOTS && slot < 0; ++i)
  {
    KRN_MAPPED_FILE* none = nullptr;
    if (g_mapped[i].compare_exchange_strong(none, this))
      slot = i;
  }
  if (slot < 0)
  {
    *reason = "too many files mapped at once";
    return false;
  }
  const std::size_t mapped = (size + page_size() - 1) / page_size() * page_size();
  void* at = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED)
  {
    *reason = std::strerror(errno);
    g_mapped[slot].store(nullptr);
    return false;
  }
  // Read once from start to end.
  madvise(at, mapped, MADV_SEQUENTIAL);
  m_data = static_cast<char*>(at);
  m_size = size;
  m_mapped = mapped;
  return true;
}

void KRN_MAPPED_FILE::release_before(std::size_t offset)
{
  const std::size_t end = std::min(offset, m_size) / page_size() * page_size();
  // An offset before those of the last pass over the file starts a new one.
  if (end < m_released)
    m_released = 0;
  if (m_data == nullptr || end <= m_released)
    return;
  madvise(m_data + m_released, end - m_released, MADV_DONTNEED);
  m_released = end;
}

KRN_MAPPED_FILE::~KRN_MAPPED_FILE()
{
  for (std::atomic<KRN_MAPPED_FILE*>& slot : g_mapped)
  {
    KRN_MAPPED_FILE* self = this;
    slot.compare_exchange_strong(self, nullptr);
  }
  if (m_data != nullptr)
    munmap(m_data, m_mapped);
}
