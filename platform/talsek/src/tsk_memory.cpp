/*
 * Counts bytes per named tag and keeps the tags in a registry. Registry access is locked, while
 * the counters are atomics updated without a lock, so tracked allocations do not wait on each
 * other.
 */
#include <talsek/tsk_memory.h>

#include <map>
#include <memory>
#include <mutex>

namespace
{

struct TSK_TAG_REGISTRY
{
  std::mutex m_mutex;
  // The transparent std::less<> lets find compare a const char* directly, without building a
  // string.
  std::map<std::string, std::unique_ptr<TSK_MEMORY_TAG>, std::less<>> m_tags;
};

// Never destroyed: containers with tracked allocators may be freed by static
// destructors that run after this function's statics would have been.
TSK_TAG_REGISTRY& tag_registry()
{
  static TSK_TAG_REGISTRY* const registry = new TSK_TAG_REGISTRY;
  return *registry;
}

}  // namespace

TSK_MEMORY_TAG::TSK_MEMORY_TAG(const char* name) : m_name(name != nullptr ? name : "") {}

void TSK_MEMORY_TAG::on_allocate(std::size_t bytes) noexcept
{
  m_allocation_count.fetch_add(1, std::memory_order_relaxed);
  // fetch_add returns the value before the addition, so the bytes are added again to get this
  // thread's total: 80 held and 40 more gives 120.
  const std::size_t current = m_current_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  std::size_t peak = m_peak_bytes.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher one.
  // With peak 100 and current 120, a rival's 130 makes the test 120 > 130 and this thread stops.
  while (current > peak && !m_peak_bytes.compare_exchange_weak(peak, current, std::memory_order_relaxed))
  {
  }
}

// Must be given the size that was allocated; a larger one could wrap the unsigned counter. The
// peak and the allocation count stay.
void TSK_MEMORY_TAG::on_free(std::size_t bytes) noexcept
{
  m_current_bytes.fetch_sub(bytes, std::memory_order_relaxed);
}

TSK_MEMORY_TAG* tsk_register_memory_tag(const char* name)
{
  if (name == nullptr)
    return nullptr;
  TSK_TAG_REGISTRY& registry = tag_registry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  auto it = registry.m_tags.find(name);
  // Lookup and insertion share one lock, so two threads asking for a new name get the same tag.
  if (it == registry.m_tags.end())
    it = registry.m_tags.emplace(name, std::make_unique<TSK_MEMORY_TAG>(name)).first;
  return it->second.get();
}

TSK_MEMORY_TAG* tsk_find_memory_tag(const char* name)
{
  if (name == nullptr)
    return nullptr;
  TSK_TAG_REGISTRY& registry = tag_registry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  const auto it = registry.m_tags.find(name);
  return it == registry.m_tags.end() ? nullptr : it->second.get();
}
