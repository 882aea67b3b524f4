/*
 * Keeps two independent process-wide tables, each behind its own mutex: the suppressed message
 * numbers and the post types of registered numbers. A process-state reset empties the default
 * index but does not touch the registry.
 */
#include <pirnol/msg_index.h>

#include <pirnol/msg_internal_error.h>

#include <talsek/tsk_process_state.h>

#include <map>

namespace
{

struct MSG_REGISTRY
{
  std::mutex m_mutex;
  std::map<int, int> m_kinds;
};

// Never destroyed: registrars are static objects whose destruction order is
// not known.
MSG_REGISTRY& registry()
{
  static MSG_REGISTRY* const state = new MSG_REGISTRY;
  return *state;
}

}  // namespace

MSG_INDEX* MSG_INDEX::get_default_index()
{
  // The reset callback runs later, when this static is already set, so its call back into
  // get_default_index finds the finished index.
  static MSG_INDEX* const index = []
  {
    tsk_register_reset("pirnol.message_index", [] { MSG_INDEX::get_default_index()->clear_suppressed(); });
    return new MSG_INDEX;
  }();
  return index;
}

bool MSG_INDEX::is_suppressed(int number) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_suppressed.count(number) != 0;
}

// Suppressions are not counted: one call with false undoes any number of calls with true.
void MSG_INDEX::set_suppressed(int number, bool suppressed)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (suppressed)
    m_suppressed.insert(number);
  else
    m_suppressed.erase(number);
}

void MSG_INDEX::clear_suppressed()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_suppressed.clear();
}

MSG_ID_REGISTRAR::MSG_ID_REGISTRAR(const int* numbers, const int* post_types, int count)
{
  MSG_ASSERT("PIRNOL", count >= 0);
  MSG_ASSERT("PIRNOL", count == 0 || (numbers != nullptr && post_types != nullptr));
  // The whole list is checked before anything is stored, so a handler that throws leaves no part
  // of it registered.
  for (int i = 0; i < count; ++i)
    MSG_ASSERT("PIRNOL", post_types[i] >= MSG_POST_ERROR && post_types[i] <= MSG_POST_WARNING);

  MSG_REGISTRY& state = registry();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  // Later entries win: numbers {5, 5} with types {0, 2} leave 5 registered as 2.
  for (int i = 0; i < count; ++i)
    state.m_kinds[numbers[i]] = post_types[i];
}

int msg_registered_kind(int number)
{
  MSG_REGISTRY& state = registry();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  const auto it = state.m_kinds.find(number);
  return it == state.m_kinds.end() ? -1 : it->second;
}

int msg_registered_count()
{
  MSG_REGISTRY& state = registry();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  return static_cast<int>(state.m_kinds.size());
}
