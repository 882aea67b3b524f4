// Walking editor objects for the setup file.
#include <kernov/krn_tree_object.h>

#include <set>

namespace
{
// Editor trees are shallow; the bound only guards against an object wired under itself.
const int MAX_TREE_DEPTH = 512;

// An object met again on its own path (wired under its own descendant) is not
// walked a second time, so a broken tree still saves in bounded time.
void capture(KRN_TX_TREE_OBJECT* object, int depth, std::set<KRN_TX_TREE_OBJECT*>& path, KRN_TREE_RECORD& record)
{
  object->write_attributes();
  record.attributes = object->take_attributes();
  if (depth >= MAX_TREE_DEPTH)
    return;
  path.insert(object);
  int count = object->get_child_count();
  for (int i = 0; i < count; ++i)
  {
    KRN_TX_TREE_OBJECT* child = object->get_child_object(i);
    if (!child || path.count(child))
      continue;
    record.children.emplace_back();
    capture(child, depth + 1, path, record.children.back());
  }
  path.erase(object);
}

void restore(KRN_TX_TREE_OBJECT* object, const KRN_TREE_RECORD& record, int depth)
{
  if (!object || depth > MAX_TREE_DEPTH)
    return;
  for (const auto& kv : record.attributes)
    object->read_attribute(kv.first.c_str(), kv.second.c_str());
  for (const auto& child : record.children)
    restore(object->create_child_object(0), child, depth + 1);
}
}  // namespace

KRN_TREE_HANDLE::~KRN_TREE_HANDLE()
{
  if (m_root && m_object && m_kind == KRN_TREE_CHILD_TRIGGER)
    m_root->delete_child_object(m_object);
}

KRN_TREE_STORE krn_capture_store(KRN_TX_TREE_OBJECT* object, int kind)
{
  KRN_TREE_STORE store;
  store.kind = kind;
  if (!object)
    return store;
  if (kind == KRN_TREE_CHILD_STATE_MACHINE)
  {
    object->write_attributes();
    store.top.attributes = object->take_attributes();
  }
  else
  {
    std::set<KRN_TX_TREE_OBJECT*> path;
    capture(object, 0, path, store.top);
  }
  return store;
}

KRN_TX_TREE_OBJECT* krn_restore_store(KRN_TX_TREE_OBJECT* root, const KRN_TREE_STORE& store)
{
  if (!root)
    return nullptr;
  KRN_TX_TREE_OBJECT* object = root->create_child_object(store.kind);
  if (!object)
    return nullptr;
  if (store.kind == KRN_TREE_CHILD_STATE_MACHINE)
  {
    for (const auto& kv : store.top.attributes)
      object->read_attribute(kv.first.c_str(), kv.second.c_str());
  }
  else
    restore(object, store.top, 0);
  return object;
}
