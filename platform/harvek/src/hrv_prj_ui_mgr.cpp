/*
 * Holds the process-wide pointer to the current project UI manager, and in each manager the state
 * of its project. The slot does not own the manager; set_prj_ui_mgr returns the previous one so
 * that a caller can put it back.
 */
#include <harvek/hrv_prj_ui_mgr.h>

#include <talsek/tsk_process_state.h>

namespace
{

// The installed manager. Never destroyed.
HRV_PRJ_UI_MGR** mgr_slot()
{
  static HRV_PRJ_UI_MGR** const slot = []
  {
    tsk_register_reset("harvek.prj_ui_mgr", [] { *mgr_slot() = nullptr; });
    return new HRV_PRJ_UI_MGR*(nullptr);
  }();
  return slot;
}

}  // namespace

HRV_PRJ_UI_MGR::HRV_PRJ_UI_MGR() = default;

HRV_PRJ_UI_MGR::~HRV_PRJ_UI_MGR()
{
  // Destroying a manager that was already replaced must not remove its successor.
  if (*mgr_slot() == this)
    *mgr_slot() = nullptr;
}

HRV_PRJ_UI_MGR* HRV_PRJ_UI_MGR::get_prj_ui_mgr() { return *mgr_slot(); }

HRV_PRJ_UI_MGR* HRV_PRJ_UI_MGR::set_prj_ui_mgr(HRV_PRJ_UI_MGR* mgr)
{
  HRV_PRJ_UI_MGR* const previous = *mgr_slot();
  *mgr_slot() = mgr;
  return previous;
}

bool HRV_PRJ_UI_MGR::can_locate() const { return m_project_open; }

QString HRV_PRJ_UI_MGR::get_top_level_entity_name() const
{
  return m_project_open ? m_top_level_entity_name : QString();
}

void HRV_PRJ_UI_MGR::set_project(bool open, const QString& top_level_entity_name)
{
  m_project_open = open;
  m_top_level_entity_name = top_level_entity_name;
}
