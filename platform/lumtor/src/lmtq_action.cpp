#include <lumtor/lmtq_action.h>

#include <talsek/tsk_process_state.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace
{


struct ACTION_ENTRY
{
  LMTQ_ACTION_ENUM m_id;
  const char* m_name;
  const char* m_text;
  QKeySequence::StandardKey m_shortcut;  // UnknownKey: none
  QStyle::StandardPixmap m_pixmap;
  bool m_has_icon;
  bool m_checkable;
};

// Keep in step with docs/actions.md.
const ACTION_ENTRY ACTION_TABLE[] = {
    {LMTQ_DATA_LOG_ENABLE_ACTION, "LMTQ_DATA_LOG_ENABLE_ACTION", "Enable Data &Logging", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_SAVE_TO_LOG_ACTION, "LMTQ_SAVE_TO_LOG_ACTION", "Save to &Log", QKeySequence::UnknownKey,
     QStyle::SP_DialogSaveButton, true, false},
    {LMTQ_REDO_ACTION, "LMTQ_REDO_ACTION", "&Redo", QKeySequence::Redo, QStyle::SP_ArrowForward, true, false},
    {LMTQ_UNDO_ACTION, "LMTQ_UNDO_ACTION", "&Undo", QKeySequence::Undo, QStyle::SP_ArrowBack, true, false},
    {LMTQ_DATA_LOG_PANE_ACTION, "LMTQ_DATA_LOG_PANE_ACTION", "&Data Log", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_HIERARCHY_PANE_ACTION, "LMTQ_HIERARCHY_PANE_ACTION", "&Hierarchy Display", QKeySequence::UnknownKey,
     QStyle::SP_CustomBase, false, true},
    {LMTQ_INSTANCE_MANAGER_PANE_ACTION, "LMTQ_INSTANCE_MANAGER_PANE_ACTION", "&Instance Manager",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_JTAG_CHAIN_PANE_ACTION, "LMTQ_JTAG_CHAIN_PANE_ACTION", "&JTAG Chain Configuration",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
    {LMTQ_SIGNAL_CONFIG_PANE_ACTION, "LMTQ_SIGNAL_CONFIG_PANE_ACTION", "&Signal Configuration",
     QKeySequence::UnknownKey, QStyle::SP_CustomBase, false, true},
};

const ACTION_ENTRY* find_entry(LMTQ_ACTION_ENUM id)
{
  for (const ACTION_ENTRY& entry : ACTION_TABLE)
  {
    if (entry.m_id == id)
      return &entry;
  }
  return nullptr;
}

// Actions created without a parent. Never destroyed, so what it still
// points to at exit stays reachable.
std::vector<QPointer<QAction>>& kept_actions();

void delete_kept_actions()
{
  std::vector<QPointer<QAction>> actions;
  actions.swap(kept_actions());
  for (const QPointer<QAction>& action : actions)
    delete action.data();
}

std::vector<QPointer<QAction>>& kept_actions()
{
  static std::vector<QPointer<QAction>>* const actions = []
  {
    tsk_register_reset("lumtor.actions", &delete_kept_actions);
    return new std::vector<QPointer<QAction>>;
  }();
  return *actions;
}

QStyle* application_style()
{
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    return nullptr;
  return QApplication::style();
}

}  // namespace

QAction* lmtq_create_action(LMTQ_ACTION_ENUM id, QObject* parent)
{
  auto* action = new QAction(parent);
  const ACTION_ENTRY* entry = find_entry(id);
  if (entry == nullptr)
  {
    action->setText(QStringLiteral("Action %1").arg(static_cast<int>(id)));
    action->setObjectName(QStringLiteral("LMTQ_ACTION_%1").arg(static_cast<int>(id)));
  }
  else
  {
    action->setText(QString::fromLatin1(entry->m_text));
    action->setObjectName(QString::fromLatin1(entry->m_name));
    if (entry->m_shortcut != QKeySequence::UnknownKey)
      action->setShortcuts(entry->m_shortcut);
    action->setCheckable(entry->m_checkable);
    if (entry->m_has_icon)
    {
      if (QStyle* style = application_style())
        action->setIcon(style->standardIcon(entry->m_pixmap));
    }
  }
  if (parent == nullptr)
  {
    std::vector<QPointer<QAction>>& kept = kept_actions();
    // Drop the entries of actions someone else deleted before adding more.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QPointer<QAction>& p) { return p.isNull(); }),
               kept.end());
    kept.emplace_back(action);
  }
  return action;
}
