#include <harvek/hrv_frame_wnd.h>

#include <pirnol/msg_base.h>
#include <talsek/tsk_process_state.h>

#include <QFileInfo>

namespace
{

HRV_HOST& default_host()
{
  static HRV_HOST host;
  return host;
}

// The installed host; null means the default. Never destroyed.
HRV_HOST** host_slot()
{
  static HRV_HOST** const slot = []
  {
    tsk_register_reset("harvek.host", [] { *host_slot() = nullptr; });
    return new HRV_HOST*(nullptr);
  }();
  return slot;
}

}  // namespace

HRV_HOST::~HRV_HOST()
{
  // A host going away while installed must not be called any more.
  if (*host_slot() == this)
    *host_slot() = nullptr;
}

bool HRV_HOST::can_start_flow(const HRV_FRAME_WND&) { return false; }

bool HRV_HOST::start_flow(HRV_FRAME_WND&, int, const char*, bool, bool, bool) { return false; }

bool HRV_HOST::save_modified(HRV_FRAME_WND& frame, bool ask) { return hrv_ask_save_modified(frame, ask); }

HRV_HOST* hrv_set_host(HRV_HOST* host)
{
  HRV_HOST* const previous = hrv_get_host();
  *host_slot() = host == &default_host() ? nullptr : host;
  return previous;
}

HRV_HOST* hrv_get_host()
{
  HRV_HOST* const host = *host_slot();
  return host != nullptr ? host : &default_host();
}

bool hrv_ask_save_modified(HRV_FRAME_WND& frame, bool ask)
{
  const QString path = frame.get_file_path();
  if (ask)
  {
    const QString name =
        path.isEmpty() ? frame.windowTitle().remove(QStringLiteral("[*]")) : QFileInfo(path).fileName();
    MSG_YNC question;
    question.fill_args("Do you want to save the changes to %1!s!?/YNCHRV_SAVE_MODIFIED", name);
    question.set_id(HRV_MSG_SAVE_MODIFIED);
    const int answer = question.prompt(&frame);
    if (answer == MSG_ANSWER_NO)
      return true;
    if (answer != MSG_ANSWER_YES)
      return false;
  }
  if (path.isEmpty())
    return false;
  return frame.save_file(path);
}

HRV_FRAME_WND::HRV_FRAME_WND(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

HRV_FRAME_WND::~HRV_FRAME_WND() = default;

void HRV_FRAME_WND::notify_modified() { Q_EMIT modified(isWindowModified()); }

bool HRV_FRAME_WND::can_start_flow() const
{
  return hrv_get_host()->can_start_flow(*this);
}

bool HRV_FRAME_WND::start_flow(int flow, const char* args, bool flag1, bool flag2, bool flag3)
{
  return hrv_get_host()->start_flow(*this, flow, args != nullptr ? args : "", flag1, flag2, flag3);
}

bool HRV_FRAME_WND::save_modified(bool ask)
{
  if (!isWindowModified())
    return true;
  return hrv_get_host()->save_modified(*this, ask);
}

bool HRV_FRAME_WND::save_file(const QString&) { return true; }
