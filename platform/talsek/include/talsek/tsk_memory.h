// Tracked memory: named tags that count the bytes allocated under them, and
// a standard allocator that counts into a tag.
#pragma once

#include <atomic>
#include <cstddef>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// Byte counters of one memory tag. Tags are created by
// tsk_register_memory_tag and live until the process ends, so a pointer to
// one stays valid even while static objects are being destroyed.
class TSK_MEMORY_TAG
{
public:
  explicit TSK_MEMORY_TAG(const char* name);
  TSK_MEMORY_TAG(const TSK_MEMORY_TAG&) = delete;
  TSK_MEMORY_TAG& operator=(const TSK_MEMORY_TAG&) = delete;

  const char* get_name() const noexcept { return m_name.c_str(); }

  // Bytes allocated and not yet freed.
  std::size_t get_current_bytes() const noexcept { return m_current_bytes.load(std::memory_order_relaxed); }
  // Highest value get_current_bytes() has had.
  std::size_t get_peak_bytes() const noexcept { return m_peak_bytes.load(std::memory_order_relaxed); }
  // Number of allocations made so far (frees do not lower it).
  std::size_t get_allocation_count() const noexcept { return m_allocation_count.load(std::memory_order_relaxed); }

  void on_allocate(std::size_t bytes) noexcept;
  void on_free(std::size_t bytes) noexcept;

private:
  std::string m_name;
  std::atomic<std::size_t> m_current_bytes{0};
  std::atomic<std::size_t> m_peak_bytes{0};
  std::atomic<std::size_t> m_allocation_count{0};
};

// Returns the tag of that name, creating it on first use. Safe to call from
// static initialisers of any translation unit and from any thread. A null
// name gives nullptr.
TSK_MEMORY_TAG* tsk_register_memory_tag(const char* name);

// Returns the tag of that name, or nullptr when none was registered.
TSK_MEMORY_TAG* tsk_find_memory_tag(const char* name);

// The editor's module tag "WEXA".
inline TSK_MEMORY_TAG* tsk_wexa_memory_tag()
{
  static TSK_MEMORY_TAG* const tag = tsk_register_memory_tag("WEXA");
  return tag;
}

// Standard allocator that takes its memory from ::operator new and counts it
// into a memory tag ("WEXA" unless another tag is given). Two allocators are
// equal when they count into the same tag; the tag travels with the contents
// on copy and move assignment and on swap, so each tag's counters always
// match the memory charged to it.
template <class T>
class MEM_STL_ALLOCATOR
{
public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  template <class U>
  struct rebind
  {
    using other = MEM_STL_ALLOCATOR<U>;
  };

  MEM_STL_ALLOCATOR() : m_tag(tsk_wexa_memory_tag()) {}
  explicit MEM_STL_ALLOCATOR(TSK_MEMORY_TAG* tag) : m_tag(tag != nullptr ? tag : tsk_wexa_memory_tag()) {}
  MEM_STL_ALLOCATOR(const MEM_STL_ALLOCATOR&) noexcept = default;
  MEM_STL_ALLOCATOR& operator=(const MEM_STL_ALLOCATOR&) noexcept = default;
  template <class U>
  MEM_STL_ALLOCATOR(const MEM_STL_ALLOCATOR<U>& other)
  noexcept : m_tag(other.get_tag())
  {
  }

  T* allocate(std::size_t count)
  {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    void* memory;
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      memory = ::operator new(bytes, std::align_val_t(alignof(T)));
    else
      memory = ::operator new(bytes);
    m_tag->on_allocate(bytes);
    return static_cast<T*>(memory);
  }

  void deallocate(T* pointer, std::size_t count) noexcept
  {
    const std::size_t bytes = count * sizeof(T);
    m_tag->on_free(bytes);
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
      ::operator delete(pointer, std::align_val_t(alignof(T)));
    else
      ::operator delete(pointer);
  }

  TSK_MEMORY_TAG* get_tag() const noexcept { return m_tag; }

  template <class U>
  bool operator==(const MEM_STL_ALLOCATOR<U>& other) const noexcept
  {
    return m_tag == other.get_tag();
  }
  template <class U>
  bool operator!=(const MEM_STL_ALLOCATOR<U>& other) const noexcept
  {
    return m_tag != other.get_tag();
  }

private:
  TSK_MEMORY_TAG* m_tag;
};

using MEM_STRING = std::basic_string<char, std::char_traits<char>, MEM_STL_ALLOCATOR<char>>;

template <class T>
using MEM_VECTOR = std::vector<T, MEM_STL_ALLOCATOR<T>>;
