// Discovery, loading and the checked calls of analyzer plug-ins.
#include "core/wexa_plugin_registry.h"

#include "core/wexa_critical_box.h"
#include "core/wexa_msgs.h"

#include <bralin/brl_file_rules.h>
#include <bralin/brl_file_system.h>
#include <talsek/tsk_process_state.h>

#include <QLibrary>

#include <cstring>
#include <memory>
#include <vector>

#if defined(_WIN32)
// Finds analyzer plug-in libraries by file name, takes each through a fixed handshake and wraps
// its C entry points in calls that validate what comes back. Loading resolves the symbols, checks
// the version, opens the plug-in and files a record under the name the plug-in itself reports.
// Callers then look the record up by that name and go through its methods, which turn Qt values
// into C arrays and read returned text with the bounded readers below. A record owns its library,
// so dropping it from the map unloads the code, and its entry points must not be called
// afterwards.
const char* const WEXA_PLUGIN_FILE_PATTERN = "pxd_wex_*.dll";
#else
const char* const WEXA_PLUGIN_FILE_PATTERN = "libpxd_wex_*.so";
#endif

namespace
{

// Whether the bytes are UTF-8 text: they come back from their text as they
// went in (a byte that is not UTF-8 reads as U+FFFD, and so does not).
bool decode_utf8(const char* bytes, size_t length, QString* out)
{
  *out = QString::fromUtf8(bytes, static_cast<int>(length));
  // For example, the single byte 0xFF decodes to U+FFFD, which encodes back to the three bytes EF
  // BF BD, so the sizes 3 and 1 differ and the text is refused.
  const QByteArray again = out->toUtf8();
  return static_cast<size_t>(again.size()) == length && std::memcmp(again.constData(), bytes, length) == 0;
}

// A text a plug-in hands out as a pointer: NULL is allowed only where
// `may_be_null`, and the text must be UTF-8 and end within
// WEXA_PLUGIN_MAX_TEXT_LENGTH.
bool read_text(const char* text, bool may_be_null, QString* out)
{
  // A permitted NULL reads as an empty text, so the caller cannot tell the two apart. An empty but
  // non-null text passes even where NULL is refused.
  if (text == nullptr)
  {
    out->clear();
    return may_be_null;
  }
  // Looks one byte past the limit and no further: a text of exactly the maximum length is
  // accepted, one byte more is refused, and a missing terminator cannot lead the scan on through
  // memory.
  const size_t length = strnlen(text, WEXA_PLUGIN_MAX_TEXT_LENGTH + 1);
  if (length > WEXA_PLUGIN_MAX_TEXT_LENGTH)
    return false;
  return decode_utf8(text, length, out);
}

bool is_valid_text(const char* text, bool may_be_null)
{
  QString ignored;
  return read_text(text, may_be_null, &ignored);
}

// A text the plug-in wrote into one of our buffers: UTF-8 that ends inside it.
bool read_buffer(const char* buffer, int size, QString* out)
{
  // The terminator takes one of the bytes, so a text holds at most size - 1. Without one, *out
  // stays as it was; set_user_options relies on that to append an empty message.
  const void* end = std::memchr(buffer, '\0', static_cast<size_t>(size));
  if (end == nullptr)
    return false;
  return decode_utf8(buffer, static_cast<size_t>(static_cast<const char*>(end) - buffer), out);
}

// A count of 0 passes with a null array, a count of 3 with a null array does not. Negative counts
// are refused here, before they are used as a loop bound or an index.
bool is_valid_count(int count, int limit, const void* array)
{
  return count >= 0 && count <= limit && (count == 0 || array != nullptr);
}

// Checks the three counts against their arrays before any loop indexes them. Names must be
// present; aliases, descriptions, kinds and parameter values may be NULL, so code that reads a
// checked table still has to expect NULL there.
bool is_valid_table(const PLUGIN_MNEMONIC_TABLE& table)
{
  if (!is_valid_text(table.table_name, false) || !is_valid_text(table.group_name, false) ||
      !is_valid_text(table.group_alias, true) ||
      !is_valid_count(table.node_count, WEXA_PLUGIN_MAX_TABLE_WIDTH, table.nodes) ||
      !is_valid_count(table.option_count, WEXA_PLUGIN_MAX_COUNT, table.options) ||
      !is_valid_count(table.parameter_count, WEXA_PLUGIN_MAX_COUNT, table.parameters))
    return false;
  for (int i = 0; i < table.node_count; ++i)
  {
    if (!is_valid_text(table.nodes[i].name, false) || !is_valid_text(table.nodes[i].alias, true))
      return false;
  }
  for (int i = 0; i < table.option_count; ++i)
  {
    if (!is_valid_text(table.options[i].name, false) || !is_valid_text(table.options[i].description, true) ||
        !is_valid_text(table.options[i].kind, true))
      return false;
  }
  for (int i = 0; i < table.parameter_count; ++i)
  {
    if (!is_valid_text(table.parameters[i].name, false) || !is_valid_text(table.parameters[i].value, true))
      return false;
  }
  return true;
}

// The outer count and pointer come first, so that tables[0] is not touched when the array is
// missing. One bad table refuses the whole set.
bool are_valid_tables(const PLUGIN_MNEMONIC_TABLE* tables, int count)
{
  if (!is_valid_count(count, WEXA_PLUGIN_MAX_COUNT, tables))
    return false;
  for (int i = 0; i < count; ++i)
  {
    if (!is_valid_table(tables[i]))
      return false;
  }
  return true;
}

// The entry points besides plugin_get_version and plugin_open, in the order
// the registry keeps them.
const char* const OTHER_FUNCTIONS[] = {
    "plugin_close",
    "plugin_get_mnemonic_tables",
    "plugin_open_mnemonic_table",
    "plugin_close_mnemonic_table",
    "plugin_set_user_options",
    "plugin_refresh_display_mnemonics",
    "plugin_get_display_mnemonic",
    "plugin_get_trigger_data",
    "plugin_get_error_msg",
};

}  // namespace

// ---------------------------------------------------------------- record

WEXA_PLUGIN_RECORD::~WEXA_PLUGIN_RECORD()
{
  // Destroying a QLibrary does not unload it, so this is done by hand. The pointer is null when
  // load_file dropped a library that failed to load.
  if (m_library)
    m_library->unload();
}

// Returns the result code as well, so that a method can post and leave in one statement. The
// message uses m_name, which is set last in load_file; the loader therefore names the file
// instead.
WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::invalid(const char* function) const
{
  wexa_show(wexa_msg_w_plugin_invalid_output(m_name.toUtf8().constData(), function));
  return WEXA_PLUGIN_CALL_INVALID;
}

// *text is written only on success. This needs nothing but m_get_error_msg, so load_file can call
// it for a plug-in whose opening failed.
bool WEXA_PLUGIN_RECORD::get_error_text(QString* text) const
{
  const char* message = m_get_error_msg();
  QString read;
  if (message == nullptr || !read_text(message, false, &read))
    return false;
  *text = read;
  return true;
}

WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::get_mnemonic_tables(const QStringList& node_names,
                                                         const PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                                         const PLUGIN_MNEMONIC_TABLE** data_tables,
                                                         int* data_count) const
{
  // names owns the UTF-8 bytes and pointers only addresses them, so both must live until the
  // plug-in returns.
  std::vector<QByteArray> names;
  std::vector<char*> pointers;
  names.reserve(static_cast<size_t>(node_names.size()));
  for (const QString& name : node_names)
    names.push_back(name.toUtf8());
  for (QByteArray& name : names)
    pointers.push_back(name.data());
  // The plug-in writes into locals first. The caller's pointers and counts stay null and zero
  // unless the call succeeds and both sets of tables pass the check.
  PLUGIN_MNEMONIC_TABLE* setup = nullptr;
  PLUGIN_MNEMONIC_TABLE* data = nullptr;
  int n_setup = 0;
  int n_data = 0;
  *setup_tables = nullptr;
  *data_tables = nullptr;
  *setup_count = 0;
  *data_count = 0;
  if (m_get_mnemonic_tables(&setup, &n_setup, &data, &n_data, pointers.empty() ? nullptr : pointers.data(),
                            static_cast<int>(pointers.size())) != 0)
    return WEXA_PLUGIN_CALL_FAILED;
  // Reached only after a zero result; what a failing plug-in left in its outputs is not looked at.
  if (!are_valid_tables(setup, n_setup) || !are_valid_tables(data, n_data))
    return invalid("plugin_get_mnemonic_tables");
  *setup_tables = setup;
  *data_tables = data;
  *setup_count = n_setup;
  *data_count = n_data;
  return WEXA_PLUGIN_CALL_OK;
}

WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::open_mnemonic_table(const QString& table_name,
                                                         const QVector<QPair<QByteArray, QByteArray>>& parameters,
                                                         void** handle) const
{
  // Copies the plug-in may not keep beyond the call.
  QVector<QPair<QByteArray, QByteArray>> copies = parameters;
  // The non-const data() gives each copy storage of its own, so a plug-in that writes through
  // these pointers does not change the caller's parameters.
  std::vector<PLUGIN_PARAMETER> pairs;
  for (auto& parameter : copies)
    pairs.push_back({parameter.first.data(), parameter.second.data()});
  const QByteArray name = table_name.toUtf8();
  void* opened = nullptr;
  *handle = nullptr;
  if (m_open_mnemonic_table(&opened, name.constData(), pairs.empty() ? nullptr : pairs.data(),
                            static_cast<int>(pairs.size())) != 0)
    return WEXA_PLUGIN_CALL_FAILED;
  // Success without a handle breaks the interface: the other calls take a null handle for a table
  // that is not open.
  if (opened == nullptr)
    return invalid("plugin_open_mnemonic_table");
  *handle = opened;
  return WEXA_PLUGIN_CALL_OK;
}

// With a null handle messages comes back empty; otherwise it holds one entry for each value,
// whatever the result.
WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::set_user_options(void* handle, const QVector<QByteArray>& values,
                                                      QVector<QByteArray>* messages) const
{
  messages->clear();
  if (handle == nullptr)
    return WEXA_PLUGIN_CALL_FAILED;
  QVector<QByteArray> value_copies = values;
  std::vector<char*> value_pointers;
  for (QByteArray& value : value_copies)
    value_pointers.push_back(value.data());
  // The buffers start as copies that share one block. The non-const data() call below detaches
  // each of them; without it the messages of all options would land in the same memory.
  std::vector<QByteArray> buffers(static_cast<size_t>(values.size()), QByteArray(WEXA_PLUGIN_TEXT_SIZE, '\0'));
  std::vector<char*> message_pointers;
  for (QByteArray& buffer : buffers)
    message_pointers.push_back(buffer.data());
  const int result = m_set_user_options(
      handle, value_pointers.empty() ? nullptr : value_pointers.data(), static_cast<int>(value_pointers.size()),
      message_pointers.empty() ? nullptr : message_pointers.data(), WEXA_PLUGIN_TEXT_SIZE);
  // The messages are read before the result is judged, because a plug-in that rejects a setting
  // can explain it there while it returns non-zero.
  bool valid = true;
  for (const QByteArray& buffer : buffers)
  {
    QString text;
    if (!read_buffer(buffer.constData(), WEXA_PLUGIN_TEXT_SIZE, &text))
      valid = false;
    messages->append(text.toUtf8());
  }
  if (!valid)
  {
    // One bad buffer discards the messages of all options, but the length stays, so indexes still
    // match the options.
    messages->fill(QByteArray());
    return invalid("plugin_set_user_options");
  }
  return result == 0 ? WEXA_PLUGIN_CALL_OK : WEXA_PLUGIN_CALL_FAILED;
}

WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::refresh_display_mnemonics(void* handle) const
{
  // A table that did not open has a null handle. It is answered here without entering the plug-in.
  if (handle == nullptr)
    return WEXA_PLUGIN_CALL_FAILED;
  return m_refresh_display_mnemonics(handle) == 0 ? WEXA_PLUGIN_CALL_OK : WEXA_PLUGIN_CALL_FAILED;
}

WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::get_display_mnemonic(void* handle, const char* value, QString* text) const
{
  if (handle == nullptr)
    return WEXA_PLUGIN_CALL_FAILED;
  // Zeroed so that a plug-in which returns 0 without writing anything yields an empty text, not
  // stack contents.
  char buffer[WEXA_PLUGIN_TEXT_SIZE] = {};
  if (m_get_display_mnemonic(handle, buffer, WEXA_PLUGIN_TEXT_SIZE, value) != 0)
    return WEXA_PLUGIN_CALL_FAILED;
  // Painting asks for every value: an unterminated text fails quietly.
  return read_buffer(buffer, WEXA_PLUGIN_TEXT_SIZE, text) ? WEXA_PLUGIN_CALL_OK : WEXA_PLUGIN_CALL_INVALID;
}

WEXA_PLUGIN_CALL WEXA_PLUGIN_RECORD::get_trigger_data(void* handle, const char* symbol, QString* pattern) const
{
  if (handle == nullptr)
    return WEXA_PLUGIN_CALL_FAILED;
  char buffer[WEXA_PLUGIN_TEXT_SIZE] = {};
  if (m_get_trigger_data(handle, buffer, WEXA_PLUGIN_TEXT_SIZE, symbol) != 0)
    return WEXA_PLUGIN_CALL_FAILED;
  // Unlike get_display_mnemonic, this posts a message when the text is malformed.
  if (!read_buffer(buffer, WEXA_PLUGIN_TEXT_SIZE, pattern))
    return invalid("plugin_get_trigger_data");
  return WEXA_PLUGIN_CALL_OK;
}

// ---------------------------------------------------------------- registry

WEXA_PLUGIN_REGISTRY& WEXA_PLUGIN_REGISTRY::get_registry()
{
  // Never destroyed: plug-in libraries are not unloaded during exit.
  static WEXA_PLUGIN_REGISTRY* const registry = []
  {
    auto* created = new WEXA_PLUGIN_REGISTRY;
    // The reset empties the map but keeps the object, so references from get_registry stay valid
    // and plug-ins can be loaded again.
    tsk_register_reset("wexa.plugin_registry", [created] { created->unload_all(); });
    return created;
  }();
  return *registry;
}

void WEXA_PLUGIN_REGISTRY::load_directory(const QString& directory)
{
  // Every entry of the name, so that a folder, a FIFO or a link that leads
  // nowhere under a plug-in's name is told, not passed over.
  BRL_FILE_SYSTEM files;
  files.set_every_entry(true);
  QString path;
  // The order counts when two files report the same plug-in name: the one found later stays.
  for (bool found = files.findfirst(directory, QString::fromLatin1(WEXA_PLUGIN_FILE_PATTERN), &path); found;
       found = files.findnext(&path))
    load_file(path);
  files.findclose();
}

void WEXA_PLUGIN_REGISTRY::load_file(const QString& path)
{
  // The messages below name the file, because the plug-in's own name is not known until its
  // opening has succeeded.
  const QByteArray file = path.toUtf8();
  // Loading a FIFO or a device would wait on it: only a regular file is
  // loaded (the rule for every reader).
  const QString refusal = brl_check_readable(path);
  if (!refusal.isEmpty())
  {
    wexa_show(wexa_msg_w_plugin_not_loaded(file.constData(), refusal.toUtf8().constData()));
    return;
  }
  // The constructor is private and open to this class as a friend, which std::make_unique could
  // not use.
  std::unique_ptr<WEXA_PLUGIN_RECORD> record(new WEXA_PLUGIN_RECORD);
  record->m_file_path = path;
  record->m_library = std::make_unique<QLibrary>(path);
  QLibrary& library = *record->m_library;
  if (!library.load())
  {
    wexa_show(wexa_msg_w_plugin_not_loaded(file.constData(), library.errorString().toUtf8().constData()));
    // Keeps the record's destructor from calling unload on a library that was not loaded.
    record->m_library.reset();
    return;
  }
  // From here on the record unloads the library when it is dropped.
  auto get_version = reinterpret_cast<PLUGIN_GET_VERSION_FN>(library.resolve("plugin_get_version"));
  int version = 0;
  // The version is settled before any other entry point is resolved or called, since their
  // signatures hold only for this version. The null test must come first in the condition.
  if (get_version == nullptr || get_version(&version) != 0 || version != WEXA_PLUGIN_INTERFACE_VERSION)
  {
    if (get_version == nullptr)
      wexa_show(wexa_msg_w_plugin_missing_function(file.constData(), "plugin_get_version"));
    else
      wexa_show(wexa_msg_w_plugin_wrong_version(file.constData()));
    return;
  }
  auto open = reinterpret_cast<PLUGIN_OPEN_FN>(library.resolve("plugin_open"));
  if (open == nullptr)
  {
    wexa_show(wexa_msg_w_plugin_missing_function(file.constData(), "plugin_open"));
    return;
  }
  QFunctionPointer functions[sizeof(OTHER_FUNCTIONS) / sizeof(OTHER_FUNCTIONS[0])];
  for (size_t i = 0; i < sizeof(OTHER_FUNCTIONS) / sizeof(OTHER_FUNCTIONS[0]); ++i)
  {
    // One missing function refuses the plug-in, so the checked calls need no null tests on their
    // function pointers.
    functions[i] = library.resolve(OTHER_FUNCTIONS[i]);
    if (functions[i] == nullptr)
    {
      wexa_show(wexa_msg_w_plugin_missing_function(file.constData(), OTHER_FUNCTIONS[i]));
      return;
    }
  }
  // Each index is a position in OTHER_FUNCTIONS, from plugin_close at 0 to plugin_get_error_msg at
  // 8. The casts hide a mismatch, so a change to the order there must be made here too.
  record->m_close = reinterpret_cast<PLUGIN_CLOSE_FN>(functions[0]);
  record->m_get_mnemonic_tables = reinterpret_cast<PLUGIN_GET_MNEMONIC_TABLES_FN>(functions[1]);
  record->m_open_mnemonic_table = reinterpret_cast<PLUGIN_OPEN_MNEMONIC_TABLE_FN>(functions[2]);
  record->m_close_mnemonic_table = reinterpret_cast<PLUGIN_CLOSE_MNEMONIC_TABLE_FN>(functions[3]);
  record->m_set_user_options = reinterpret_cast<PLUGIN_SET_USER_OPTIONS_FN>(functions[4]);
  record->m_refresh_display_mnemonics = reinterpret_cast<PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN>(functions[5]);
  record->m_get_display_mnemonic = reinterpret_cast<PLUGIN_GET_DISPLAY_MNEMONIC_FN>(functions[6]);
  record->m_get_trigger_data = reinterpret_cast<PLUGIN_GET_TRIGGER_DATA_FN>(functions[7]);
  record->m_get_error_msg = reinterpret_cast<PLUGIN_GET_ERROR_MSG_FN>(functions[8]);

  char name[WEXA_PLUGIN_TEXT_SIZE] = {};
  char** unit_names = nullptr;
  int unit_count = 0;
  // The pointers above are stored before this call because a failed opening asks m_get_error_msg
  // for the reason.
  if (open(name, WEXA_PLUGIN_TEXT_SIZE, &unit_names, &unit_count) != 0)
  {
    QString text;
    // The plug-in's own text is optional; the general message follows in either case.
    if (record->get_error_text(&text))
      wexa_show_critical_box(text);
    wexa_show(wexa_msg_w_plugin_open_failed(file.constData()));
    return;
  }
  QString plugin_name;
  // The unit count must pass before the loop indexes unit_names. The loop itself stops at the
  // first unreadable name.
  bool valid = read_buffer(name, WEXA_PLUGIN_TEXT_SIZE, &plugin_name) && !plugin_name.isEmpty() &&
               is_valid_count(unit_count, WEXA_PLUGIN_MAX_COUNT, unit_names);
  for (int i = 0; valid && i < unit_count; ++i)
  {
    QString unit;
    valid = read_text(unit_names[i], false, &unit);
    record->m_unit_names.append(unit);
  }
  if (!valid)
  {
    wexa_show(wexa_msg_w_plugin_invalid_output(file.constData(), "plugin_open"));
    return;
  }
  record->m_name = plugin_name;
  // A later plug-in of the same name replaces the earlier one, which goes.
  m_plugins[plugin_name] = std::move(record);
}

void WEXA_PLUGIN_REGISTRY::unload_all() { m_plugins.clear(); }

QStringList WEXA_PLUGIN_REGISTRY::get_names() const
{
  QStringList names;
  for (const auto& entry : m_plugins)
    names.append(entry.first);
  return names;
}

// The record stays the registry's. The pointer is good until unload_all runs or a plug-in of the
// same name is loaded over it.
const WEXA_PLUGIN_RECORD* WEXA_PLUGIN_REGISTRY::find(const QString& name) const
{
  const auto found = m_plugins.find(name);
  return found == m_plugins.end() ? nullptr : found->second.get();
}
