// What leaves the view: the list file.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_list_view.h"

#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <sotmir/gen_text_viewer.h>

#include <QFile>

namespace
{

// Keeps the manager in list-view mode (every row query reads the signal
// set's node list) for its scope, and puts the previous mode back.
class LIST_VIEW_MODE
{
public:
  explicit LIST_VIEW_MODE(WEXA_TX_MANAGER* manager) : m_manager(manager), m_was_on(manager->is_list_view_mode())
  {
    manager->set_list_view_mode(true);
  }
  ~LIST_VIEW_MODE() { m_manager->set_list_view_mode(m_was_on); }
  LIST_VIEW_MODE(const LIST_VIEW_MODE&) = delete;
  LIST_VIEW_MODE& operator=(const LIST_VIEW_MODE&) = delete;

private:
  WEXA_TX_MANAGER* m_manager;
  bool m_was_on;
};

}  // namespace

// ---------------------------------------------------------------- list file

void WEXA_VIEW::show_list_view() { show_list_view(QString()); }

bool WEXA_VIEW::show_list_view(const QString& path, QString* error)
{
  const LMTQ_WAIT_CURSOR wait_cursor;
  QString file_name = path;
  if (file_name.isEmpty())
  {
    KRN_TX_SESSION* const session = m_tx_manager->get_tx_session();
    const QString setup_name =
        session && session->get_data_session() ? QFile::decodeName(session->get_data_session()->get_name()) : QString();
    const char* const instance = m_tx_manager->get_instance();
    file_name = WEXA_LIST_VIEW::get_default_path(setup_name, instance ? QString::fromUtf8(instance) : QString());
  }
  bool shown = write_list_file(file_name, error);
  // Only a file written under its default name is opened, and only one that
  // was written now: never an older list presented as the current one.
  if (shown && path.isEmpty())
  {
    QString reason;
    if (HRV_PRJ_UI_MGR::get_prj_ui_mgr() != nullptr)
    {
      HRV_FRAME_MGR* const frame_mgr = HRV_FRAME_MGR::get_frame_mgr();
      WEXA_ASSERT(frame_mgr != NULL);
      if (!frame_mgr->open_file(file_name, true, true, true))
        reason = QStringLiteral("the host cannot open it");
    }
    else if (!gen_start_text_viewer(file_name, &reason) && reason.isEmpty())
      reason = QStringLiteral("the text viewer cannot be started");
    if (!reason.isEmpty())
    {
      shown = false;
      wexa_show(wexa_msg_o_list_file_not_shown(file_name.toUtf8().constData(), reason.toUtf8().constData()), this);
      if (error)
        *error = QStringLiteral("the list file %1 was written but cannot be shown: %2").arg(file_name, reason);
    }
  }
  m_tx_manager->set_list_view_mode(false);
  return shown;
}

bool WEXA_VIEW::write_list_file(const QString& path, QString* error)
{
  // List-view mode first, so that the row count is the signal set's, as
  // are the rows read after it, whatever page is shown.
  const LIST_VIEW_MODE mode(m_tx_manager);
  WEXA_LIST_VIEW list(m_tx_manager, [this](QString* text, int offset)
                      { format_sample_offset(text, get_segment_sample(offset, nullptr), false, false); });
  if (!list.has_log())
  {
    wexa_show(wexa_msg_o_list_not_written(), this);
    if (error)
      *error = QStringLiteral("there is no acquired data to list");
    return false;
  }
  QString reason;
  if (!list.write(path, &reason))
  {
    wexa_show(wexa_msg_o_list_file_not_written(path.toUtf8().constData(), reason.toUtf8().constData()), this);
    if (error)
      *error = QStringLiteral("the list file %1 cannot be written: %2").arg(path, reason);
    return false;
  }
  return true;
}
