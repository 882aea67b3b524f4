// A node finder library for the tests: it hands back the names a test
// scripted, and keeps the title it was asked with. Built twice: as the finder,
// and without the finder's function (a broken library).
#include <lumtor/lmtq_instance_name.h>

#include <QByteArray>

class QWidget;

namespace
{
LMTQ_INSTANCE_NAME_LIST g_picks;
QByteArray g_title;
int g_runs = 0;
}  // namespace

extern "C"
{
  __attribute__((visibility("default"))) void fake_node_finder_script(const LMTQ_INSTANCE_NAME_LIST* picks)
  {
    g_picks = *picks;
    g_title.clear();
    g_runs = 0;
  }

  __attribute__((visibility("default"))) const char* fake_node_finder_title() { return g_title.constData(); }

  __attribute__((visibility("default"))) int fake_node_finder_runs() { return g_runs; }

#ifndef FAKE_NODE_FINDER_BROKEN
  __attribute__((visibility("default"))) void drvq_dyn_node_finder_dialog_instance_name_widget(
      QWidget*, LMTQ_INSTANCE_NAME_LIST* picked, const char* title)
  {
    ++g_runs;
    g_title = title ? title : "";
    *picked = g_picks;
  }
#endif
}
