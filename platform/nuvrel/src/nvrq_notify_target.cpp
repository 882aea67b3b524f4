/*
 * Keeps one process-wide list of targets, which constructors append to and destructors remove
 * from, and sends each host event through it in that order. Handlers may make or destroy targets
 * while a broadcast runs, and their bool results are ignored. Nothing here locks the list, so
 * making, destroying and notifying targets must not overlap across threads.
 */
#include <nuvrel/nvrq_notify_target.h>

#include <algorithm>
#include <vector>

namespace
{

// The living targets. Never destroyed, so targets that outlive static
// destruction can still remove themselves.
std::vector<NVRQ_NOTIFY_TARGET*>& targets()
{
  static std::vector<NVRQ_NOTIFY_TARGET*>* const list = new std::vector<NVRQ_NOTIFY_TARGET*>;
  return *list;
}

// Only compares addresses, so the target may already be destroyed.
bool is_alive(NVRQ_NOTIFY_TARGET* target)
{
  const std::vector<NVRQ_NOTIFY_TARGET*>& list = targets();
  return std::find(list.begin(), list.end(), target) != list.end();
}

template <class CALL>
void broadcast(CALL call)
{
  // A handler that changes the live list would invalidate iterators into it, so the loop walks a
  // copy. If A's handler deletes B, B is still in the copy but fails the check.
  const std::vector<NVRQ_NOTIFY_TARGET*> snapshot = targets();
  for (NVRQ_NOTIFY_TARGET* target : snapshot)
  {
    if (is_alive(target))
      call(target);
  }
}

}  // namespace

NVRQ_NOTIFY_TARGET::NVRQ_NOTIFY_TARGET() { targets().push_back(this); }

NVRQ_NOTIFY_TARGET::~NVRQ_NOTIFY_TARGET()
{
  std::vector<NVRQ_NOTIFY_TARGET*>& list = targets();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool NVRQ_NOTIFY_TARGET::nvrq_msg_notify_flow_finish(unsigned long long, bool) { return true; }

bool NVRQ_NOTIFY_TARGET::nvrq_msg_post_notify_flow_finish(unsigned long long, bool) { return true; }

bool NVRQ_NOTIFY_TARGET::nvrq_msg_user_settings_changed(unsigned long long, bool) { return true; }

bool NVRQ_NOTIFY_TARGET::nvrq_msg_assignments_changed() { return true; }

void nvrq_notify_flow_finish(unsigned long long flow, bool succeeded)
{
  broadcast([=](NVRQ_NOTIFY_TARGET* target) { target->nvrq_msg_notify_flow_finish(flow, succeeded); });
  // Starts after every first-pass handler has returned, and with a fresh copy, so a target made
  // during the first pass gets this call only.
  broadcast([=](NVRQ_NOTIFY_TARGET* target) { target->nvrq_msg_post_notify_flow_finish(flow, succeeded); });
}

void nvrq_notify_user_settings_changed(unsigned long long id, bool changed)
{
  broadcast([=](NVRQ_NOTIFY_TARGET* target) { target->nvrq_msg_user_settings_changed(id, changed); });
}

void nvrq_notify_assignments_changed()
{
  broadcast([](NVRQ_NOTIFY_TARGET* target) { target->nvrq_msg_assignments_changed(); });
}
