// The node finder library: a dialog that lists the compiled design's nodes
// and hands back the names the user picks. The editor loads it by file name
// for each use (hostav) and calls its one entry point:
//
//     THR_DRL_HANDLE* library = thr_drl_load(DRVQ_LIBRARY_NAME);
//     auto* run = reinterpret_cast<DRVQ_NODE_FINDER_FUNCTION>(
//         thr_drl_find_function(library, DRVQ_NODE_FINDER_FUNCTION_NAME));
//     LMTQ_INSTANCE_NAME_LIST picked;
//     run(frame, &picked, "Trovik: pre-synthesis");
//     thr_drl_unload(library);
#pragma once

#include <lumtor/lmtq_instance_name.h>

class QWidget;

#define DRVQ_EXPORT __attribute__((visibility("default")))

// The library's name as the suite gives it, and its entry point's name.
constexpr const char* DRVQ_LIBRARY_NAME = "dravelq.dll";
constexpr const char* DRVQ_NODE_FINDER_FUNCTION_NAME = "drvq_dyn_node_finder_dialog_instance_name_widget";

typedef void (*DRVQ_NODE_FINDER_FUNCTION)(QWidget* parent, LMTQ_INSTANCE_NAME_LIST* picked, const char* title);

extern "C"
{
  // Shows the node finder modally over `parent` with `title` (UTF-8) and
  // fills `picked` (emptied first) with the names picked, in the order of
  // the list; empty when the user picked nothing or cancelled. The netlist
  // shown first is the post-fitting one when the title says "post-fitting"
  // (in any case), else the pre-synthesis one; the user can switch. A null
  // `picked` does nothing.
  DRVQ_EXPORT void drvq_dyn_node_finder_dialog_instance_name_widget(QWidget* parent, LMTQ_INSTANCE_NAME_LIST* picked,
                                                                    const char* title);

  // --- test seam
  //
  // Queues the picks of one later call: that call shows nothing, lists the
  // netlist `netlist_kind` (MRV_NETLIST_KIND; -1: as the title says), picks
  // the listed names whose full paths are `full_names` (in the list's
  // order; names not listed are not picked) and returns. Calls without a
  // queued script show the dialog. The queue lives while the library is
  // loaded; tests keep it loaded (or link it) while the editor loads and
  // unloads it around each use.
  DRVQ_EXPORT void drvq_test_script_picks(int netlist_kind, const char* const* full_names, int count);
  // Drops the queue and the counts below.
  DRVQ_EXPORT void drvq_test_clear_script();
  // Calls of the entry point since the last clear, and the last title given.
  DRVQ_EXPORT int drvq_test_get_call_count();
  DRVQ_EXPORT const char* drvq_test_get_last_title();
}
