/*
 * Holds named reset hooks in a list whose order is the order of running. Registration and removal
 * edit the list under a mutex; a reset copies the hooks under that mutex and runs the copies after
 * releasing it.
 */
#include <talsek/tsk_process_state.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct TSK_RESET_HOOK
{
  std::string m_name;
  std::function<void()> m_fn;
};

struct TSK_RESET_REGISTRY
{
  std::mutex m_mutex;
  std::vector<TSK_RESET_HOOK> m_hooks;
};

// Never destroyed, so static destructors may still register or remove hooks.
TSK_RESET_REGISTRY& reset_registry()
{
  static TSK_RESET_REGISTRY* const registry = new TSK_RESET_REGISTRY;
  return *registry;
}

}  // namespace

void tsk_register_reset(const char* name, std::function<void()> fn)
{
  const std::string key = name != nullptr ? name : "";
  TSK_RESET_REGISTRY& registry = reset_registry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  // Replacing in place keeps the order: after A, B and A again, a reset runs the new A and then B.
  // A null name shares the key of the empty name.
  for (TSK_RESET_HOOK& hook : registry.m_hooks)
  {
    if (hook.m_name == key)
    {
      hook.m_fn = std::move(fn);
      return;
    }
  }
  registry.m_hooks.push_back({key, std::move(fn)});
}

void tsk_unregister_reset(const char* name)
{
  const std::string key = name != nullptr ? name : "";
  TSK_RESET_REGISTRY& registry = reset_registry();
  std::lock_guard<std::mutex> lock(registry.m_mutex);
  auto& hooks = registry.m_hooks;
  // The remaining hooks keep their order; a name registered again after removal goes to the end.
  hooks.erase(
      std::remove_if(hooks.begin(), hooks.end(), [&](const TSK_RESET_HOOK& hook) { return hook.m_name == key; }),
      hooks.end());
}

void tsk_reset_process_state()
{
  // Hooks run from a copy because they may register or remove hooks themselves, which would lock
  // the mutex a second time and change the list under the loop. A hook removed during the pass
  // still runs if its turn is yet to come.
  std::vector<std::function<void()>> to_run;
  {
    TSK_RESET_REGISTRY& registry = reset_registry();
    std::lock_guard<std::mutex> lock(registry.m_mutex);
    to_run.reserve(registry.m_hooks.size());
    for (const TSK_RESET_HOOK& hook : registry.m_hooks)
      to_run.push_back(hook.m_fn);
  }
  for (const std::function<void()>& fn : to_run)
  {
    // Calling an empty std::function would throw, so a hook registered without a function is
    // skipped.
    if (fn)
      fn();
  }
}
