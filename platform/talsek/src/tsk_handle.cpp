/*
 * Maps handle texts to object pointers in one table guarded by a mutex. Making, finding and
 * dropping handles each hold the lock for the whole table access.
 */
#include <talsek/tsk_handle.h>

#include <talsek/tsk_process_state.h>

#include <map>
#include <mutex>

namespace
{

struct HANDLES
{
  std::mutex m_mutex;
  std::map<std::string, void*> m_objects;
  // The reset hook clears the table but leaves this counter, so a handle kept from before a reset
  // cannot come to name a new object.
  unsigned long long m_next = 1;
};

HANDLES& handles()
{
  static HANDLES* const table = []
  {
    auto* created = new HANDLES;
    tsk_register_reset("talsek.handles",
                       [created]
                       {
                         const std::lock_guard<std::mutex> lock(created->m_mutex);
                         created->m_objects.clear();
                       });
    return created;
  }();
  return *table;
}

}  // namespace

std::string tsk_make_handle(void* object, const char* kind)
{
  HANDLES& table = handles();
  const std::lock_guard<std::mutex> lock(table.m_mutex);
  // The counter is shared by all kinds: a first handle of kind "node" is "node#1", and a next one
  // with a null kind is "object#2".
  std::string handle = std::string(kind ? kind : "object") + "#" + std::to_string(table.m_next++);
  table.m_objects[handle] = object;
  return handle;
}

// The kind is not checked against what the caller expects, and the lock is released on return, so
// the caller must know the type and keep the object alive.
void* tsk_find_handle(const char* handle)
{
  if (handle == nullptr)
    return nullptr;
  HANDLES& table = handles();
  const std::lock_guard<std::mutex> lock(table.m_mutex);
  const auto found = table.m_objects.find(handle);
  return found == table.m_objects.end() ? nullptr : found->second;
}

void tsk_drop_handles(const void* object)
{
  HANDLES& table = handles();
  const std::lock_guard<std::mutex> lock(table.m_mutex);
  // An object may have several handles, so the whole table is walked; erase returns the following
  // entry, which keeps the iterator usable.
  for (auto it = table.m_objects.begin(); it != table.m_objects.end();)
    it = it->second == object ? table.m_objects.erase(it) : std::next(it);
}
