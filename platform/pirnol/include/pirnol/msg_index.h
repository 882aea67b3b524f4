// The message index, which knows the suppressed message numbers, and the
// registry of posted message numbers.
#pragma once

#include <mutex>
#include <set>

// Process-wide set of suppressed message numbers. A factory of an I or W
// message asks it before building the message and hands out an empty one
// for a suppressed number:
//
//     MSG_I* m = MSG_INDEX::get_default_index()->is_suppressed(n) ? new MSG_I_NULL : new MSG_I;
//     if (!m->is_null())
//     {
//         m->fill_args(text, args...);
//         m->set_id(n);
//     }
//     return m; // the caller posts it and deletes it either way
//
// The default index forgets its suppressions with the process state.
class MSG_INDEX
{
public:
  static MSG_INDEX* get_default_index();

  MSG_INDEX() = default;
  MSG_INDEX(const MSG_INDEX&) = delete;
  MSG_INDEX& operator=(const MSG_INDEX&) = delete;

  bool is_suppressed(int number) const;
  void set_suppressed(int number, bool suppressed);
  void clear_suppressed();

private:
  mutable std::mutex m_mutex;
  std::set<int> m_suppressed;
};

// Post types of MSG_ID_REGISTRAR.
enum MSG_POST_TYPE : int
{
  MSG_POST_ERROR = 0,
  MSG_POST_INFORMATION = 1,
  MSG_POST_WARNING = 2,
};

// Registers posted message numbers with their post types for the process;
// meant to be a static object of the library that owns the messages.
// Registering a number again replaces its type. Registrations are kept for
// the life of the process (also across process-state resets). A post type
// outside 0..2 is an internal error; nothing is registered then.
class MSG_ID_REGISTRAR
{
public:
  MSG_ID_REGISTRAR(const int* numbers, const int* post_types, int count);
  MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR&) = delete;
  MSG_ID_REGISTRAR& operator=(const MSG_ID_REGISTRAR&) = delete;
};

// The post type registered for the number, or -1.
int msg_registered_kind(int number);

// How many distinct numbers are registered.
int msg_registered_count();
