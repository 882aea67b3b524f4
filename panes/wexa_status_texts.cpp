#include "panes/wexa_status_texts.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"

#include <hostav/thr_drl.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace
{

// The help library, loaded by file name from the directory of the suite's
// libraries, and its one function.
const char* const HELP_LIBRARY = "telvaq.dll";
const char* const HELP_FUNCTION = "tlvq_dyn_show_msg_help_impl";
typedef void (*HELP_FN)(const char* help_id);

struct STATUS_ROW
{
  int m_number;
  MSG_KIND m_kind;
};

// In WEXA_STATUS_TEXT order.
const STATUS_ROW STATUS_ROWS[WEXA_STATUS_TEXT_COUNT] = {
    {268028, MSG_KIND::I}, {268029, MSG_KIND::I}, {268030, MSG_KIND::I}, {268031, MSG_KIND::I}, {268032, MSG_KIND::I},
    {268033, MSG_KIND::I}, {268034, MSG_KIND::I}, {268035, MSG_KIND::I}, {268036, MSG_KIND::I}, {268037, MSG_KIND::I},
    {268038, MSG_KIND::I}, {268039, MSG_KIND::I}, {268040, MSG_KIND::I}, {268041, MSG_KIND::I}, {268042, MSG_KIND::I},
    {268043, MSG_KIND::I}, {268044, MSG_KIND::I}, {268045, MSG_KIND::I}, {268046, MSG_KIND::I}, {268047, MSG_KIND::I},
    {268048, MSG_KIND::I}, {268049, MSG_KIND::I}, {268057, MSG_KIND::I}, {268058, MSG_KIND::I}, {268059, MSG_KIND::E},
    {268060, MSG_KIND::E}, {268061, MSG_KIND::E}, {268062, MSG_KIND::E}, {268063, MSG_KIND::E}, {268064, MSG_KIND::E},
    {268065, MSG_KIND::E}, {268066, MSG_KIND::E},
};

// The texts, and each text's message. Made once, kept to the end of the
// process.
struct STATUS_TEXTS
{
  std::vector<QString> m_texts;
  QMap<QString, const MSG_BASE*> m_map;
  std::vector<std::unique_ptr<MSG_BASE>> m_messages;
};

MSG_BASE* build(const STATUS_ROW& row)
{
  if (row.m_kind == MSG_KIND::E)
    return wexa_msg_build<MSG_E>(row.m_number);
  return wexa_msg_build<MSG_I>(row.m_number);
}

const STATUS_TEXTS& status_texts()
{
  static const STATUS_TEXTS* const texts = []
  {
    auto* made = new STATUS_TEXTS;
    for (const STATUS_ROW& row : STATUS_ROWS)
    {
      std::unique_ptr<MSG_BASE> msg(build(row));
      const QString text = msg->get_text();
      if (text.isEmpty())
        WEXA_INTERNAL_ERROR("return_value != \"\"");
      made->m_texts.push_back(text);
      // A text given twice keeps its last message.
      made->m_map.insert(text, msg.get());
      made->m_messages.push_back(std::move(msg));
    }
    return made;
  }();
  return *texts;
}

// The help libraries loaded so far, by the full path each was loaded from;
// never unloaded (code of theirs may be registered in the process).
QMap<QString, THR_DRL_HANDLE*>& help_libraries()
{
  static QMap<QString, THR_DRL_HANDLE*>* const loaded = new QMap<QString, THR_DRL_HANDLE*>;
  return *loaded;
}

}  // namespace

const QString& wexa_status_text(WEXA_STATUS_TEXT status)
{
  WEXA_ASSERT(status >= 0 && status < WEXA_STATUS_TEXT_COUNT);
  return status_texts().m_texts[static_cast<size_t>(status)];
}

const QString& wexa_jtag_error_status_text(unsigned sub_code)
{
  static const WEXA_STATUS_TEXT by_sub_code[] = {
      WEXA_STATUS_JTAG_ERR_VERSION_DIFF,     WEXA_STATUS_JTAG_ERR_NO_HARDWARE,
      WEXA_STATUS_JTAG_ERR_HARDWARE_CHANGED, WEXA_STATUS_JTAG_ERR_HARDWARE_BUSY,
      WEXA_STATUS_JTAG_ERR_NO_PXD_NODE,      WEXA_STATUS_JTAG_ERR_JTAG_ERROR,
      WEXA_STATUS_JTAG_ERR_KBF_INCOMPATIBLE, WEXA_STATUS_JTAG_ERR_VERSION_MISMATCH,
  };
  if (sub_code < 1 || sub_code > 8)
    return wexa_status_text(WEXA_STATUS_NOT_RUNNING);
  return wexa_status_text(by_sub_code[sub_code - 1]);
}

const MSG_BASE* wexa_find_status_text_msg(const QString& text)
{
  const QMap<QString, const MSG_BASE*>& map = status_texts().m_map;
  if (!map.contains(text))
    WEXA_INTERNAL_ERROR("WEXA_TEXT_TO_MSG_MAP.contains(text)");
  return map.value(text);
}

void wexa_show_msg_help(const MSG_BASE& msg, QWidget* parent)
{
  // Loaded once from where the suite's libraries are.
  const QString path = thr_drl_get_file_path(HELP_LIBRARY);
  THR_DRL_HANDLE* library = help_libraries().value(path);
  if (!library)
  {
    library = thr_drl_load(HELP_LIBRARY);
    if (library)
      help_libraries().insert(path, library);
  }
  auto function = library ? reinterpret_cast<HELP_FN>(thr_drl_find_function(library, HELP_FUNCTION)) : nullptr;
  if (!function)
  {
    // Said in a box: a missing help is no reason to stop the editor.
    wexa_show(wexa_msg_o_help_not_available(thr_drl_get_error_text()), parent);
    return;
  }
  function(QByteArray::fromStdString(msg.get_id()).constData());
}
