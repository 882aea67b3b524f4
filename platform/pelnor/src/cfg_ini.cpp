/*
 * Answers switch lookups from two maps, process overrides first and then the values parsed from an
 * ini file. Both maps and the loaded flag sit in one state object behind a mutex, and creating
 * that object also registers the reset function. The file is read by the first lookup that no
 * override answers, and its values stay until a reset. Parser, lookups and setter all trim and
 * lower-case keys, so they agree on spelling.
 */
#include <pelnor/cfg_ini.h>

#include <talsek/tsk_process_state.h>

#include <fileio/fio_read_file.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace
{

struct CFG_STATE
{
  std::mutex m_mutex;
  bool m_loaded = false;
  std::map<std::string, std::string> m_file_values;
  std::map<std::string, std::string> m_overrides;
};

// Declared early because reset_state and cfg_state refer to each other.
CFG_STATE& cfg_state();

void reset_state()
{
  CFG_STATE& state = cfg_state();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  // The next lookup that needs the file reads it again, taking its path from the environment anew.
  state.m_loaded = false;
  state.m_file_values.clear();
  state.m_overrides.clear();
}

// Never destroyed, so switches can be read from static destructors.
CFG_STATE& cfg_state()
{
  static CFG_STATE* const state = []
  {
    tsk_register_reset("pelnor.ini", &reset_state);
    return new CFG_STATE;
  }();
  return *state;
}

std::string trim(const std::string& text)
{
  const char* const blanks = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
    return std::string();
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string lower(std::string text)
{
  for (char& c : text)
  {
    // Only A to Z change, whatever the locale, so UTF-8 bytes pass through intact.
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void load_file(std::map<std::string, std::string>* values)
{
  const char* const env_path = std::getenv("WEXA_INI_FILE");
  // An empty variable counts as unset.
  const std::string path = env_path != nullptr && *env_path != '\0' ? env_path : "pxd_wexa.ini";
  // Never waits on a FIFO or a device: what is not a regular file is no
  // ini file (the rule for every reader).
  const int fd = fio_open_for_reading(path, nullptr);
  if (fd < 0)
    return;
  std::string bytes;
  char block[65536];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(n));
  ::close(fd);
  std::istringstream in(bytes);
  std::string line;
  bool first_line = true;
  while (std::getline(in, line))
  {
    // A UTF-8 byte order mark would otherwise become part of the first key or hide a leading '#'
    // or '['.
    if (first_line && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
      line.erase(0, 3);
    first_line = false;
    const std::string text = trim(line);
    if (text.empty() || text[0] == '#' || text[0] == ';' || text[0] == '[')
      continue;
    // The first '=' splits, so "Path = a=b" gives key "path" and value "a=b". A '#' after the
    // value stays part of it.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
      continue;
    const std::string key = lower(trim(text.substr(0, equals)));
    if (key.empty())
      continue;
    (*values)[key] = trim(text.substr(equals + 1));
  }
}

}  // namespace

std::optional<std::string> cfg_get_value(const char* key)
{
  if (key == nullptr)
    return std::nullopt;
  const std::string name = lower(trim(key));
  CFG_STATE& state = cfg_state();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  const auto override_it = state.m_overrides.find(name);
  if (override_it != state.m_overrides.end())
    return override_it->second;
  // Loading under the lock keeps simultaneous first lookups from parsing twice. The flag is set
  // even when no file opens, so a missing file is not tried again before a reset.
  if (!state.m_loaded)
  {
    load_file(&state.m_file_values);
    state.m_loaded = true;
  }
  const auto it = state.m_file_values.find(name);
  if (it == state.m_file_values.end())
    return std::nullopt;
  return it->second;
}

bool cfg_is_on(const char* key, bool default_value)
{
  const std::optional<std::string> value = cfg_get_value(key);
  if (!value)
    return default_value;
  const std::string word = lower(*value);
  if (word == "on" || word == "true" || word == "yes" || word == "1")
    return true;
  if (word == "off" || word == "false" || word == "no" || word == "0")
    return false;
  return default_value;
}

void cfg_set_value(const char* key, const char* value_or_null)
{
  if (key == nullptr)
    return;
  const std::string name = lower(trim(key));
  CFG_STATE& state = cfg_state();
  std::lock_guard<std::mutex> lock(state.m_mutex);
  // Erasing uncovers the file's value again, while an empty string is still an override and hides
  // it.
  if (value_or_null == nullptr)
    state.m_overrides.erase(name);
  else
    state.m_overrides[name] = trim(value_or_null);
}
