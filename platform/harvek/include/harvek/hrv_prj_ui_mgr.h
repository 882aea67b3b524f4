// The design suite's project UI manager. It exists only when the editor
// runs inside the suite; hosts (and tests) install one.
#pragma once

#include <QString>

class HRV_PRJ_UI_MGR
{
public:
  HRV_PRJ_UI_MGR();
  // Removes itself when it is the installed manager.
  virtual ~HRV_PRJ_UI_MGR();
  HRV_PRJ_UI_MGR(const HRV_PRJ_UI_MGR&) = delete;
  HRV_PRJ_UI_MGR& operator=(const HRV_PRJ_UI_MGR&) = delete;

  // The installed manager; null outside the suite (the default).
  static HRV_PRJ_UI_MGR* get_prj_ui_mgr();
  // Installs the manager and returns the previous one; nullptr removes it.
  // Not owned; it must outlive its installation. Removed with the process
  // state.
  static HRV_PRJ_UI_MGR* set_prj_ui_mgr(HRV_PRJ_UI_MGR* mgr);

  // Whether a project is open, so design names can be located in it.
  virtual bool can_locate() const;
  // The open project's top-level design entity; empty without one.
  virtual QString get_top_level_entity_name() const;

  // What the two queries above answer (no project at construction).
  void set_project(bool open, const QString& top_level_entity_name);

private:
  bool m_project_open = false;
  QString m_top_level_entity_name;
};
