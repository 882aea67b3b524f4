/*
 * Fills a caller's list with picked nodes, either from a modal dialog or from a queue of scripted
 * answers. Both ways build the real dialog, so scripted picks pass through the same listing and
 * conversion as a user's. The queue, call count and last title share one static object.
 */
#include <dravelq/drvq_node_finder.h>
#include <dravelq/drvq_node_finder_dlg.h>

#include <QStringList>

#include <deque>
#include <string>

namespace
{

struct SCRIPTED_CALL
{
  int m_netlist_kind;
  QStringList m_full_names;
};

// The test seam's state; it lives as long as the library is loaded.
struct TEST_SCRIPT
{
  std::deque<SCRIPTED_CALL> m_calls;
  int m_call_count = 0;
  std::string m_last_title;
};

TEST_SCRIPT& test_script()
{
  static TEST_SCRIPT script;
  return script;
}

}  // namespace

void drvq_dyn_node_finder_dialog_instance_name_widget(QWidget* parent, LMTQ_INSTANCE_NAME_LIST* picked,
                                                      const char* title)
{
  TEST_SCRIPT& script = test_script();
  ++script.m_call_count;
  script.m_last_title = title != nullptr ? title : "";
  // The call is already counted and its title kept, but no scripted answer is used up.
  if (picked == nullptr)
    return;
  // Cleared first, so a cancelled dialog leaves an empty list.
  picked->clear();
  DRVQ_NODE_FINDER_DLG dialog(parent, QString::fromUtf8(script.m_last_title.c_str()));
  if (!script.m_calls.empty())
  {
    const SCRIPTED_CALL call = script.m_calls.front();
    script.m_calls.pop_front();
    // A negative kind keeps the netlist chosen from the title.
    if (call.m_netlist_kind >= 0)
      dialog.set_netlist_kind(call.m_netlist_kind);
    dialog.select_names(call.m_full_names);
    *picked = dialog.get_picked();
    return;
  }
  if (dialog.exec() == QDialog::Accepted)
    *picked = dialog.get_picked();
}

void drvq_test_script_picks(int netlist_kind, const char* const* full_names, int count)
{
  SCRIPTED_CALL call{netlist_kind, {}};
  for (int i = 0; full_names != nullptr && i < count; ++i)
    call.m_full_names << QString::fromUtf8(full_names[i] != nullptr ? full_names[i] : "");
  test_script().m_calls.push_back(call);
}

void drvq_test_clear_script()
{
  TEST_SCRIPT& script = test_script();
  script.m_calls.clear();
  script.m_call_count = 0;
  script.m_last_title.clear();
}

int drvq_test_get_call_count() { return test_script().m_call_count; }

// The pointer holds only until the title is next changed or cleared.
const char* drvq_test_get_last_title() { return test_script().m_last_title.c_str(); }
