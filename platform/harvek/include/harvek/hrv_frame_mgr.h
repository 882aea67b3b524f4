// The host's list of open frame windows.
#pragma once

#include <lumtor/lmt_clsid.h>

#include <QList>
#include <QString>

class HRV_FRAME_WND;

// Every HRV_FRAME_WND is listed from its construction to its destruction,
// in the order they were made.
class HRV_FRAME_MGR
{
public:
  // The one frame manager of the process, never null.
  static HRV_FRAME_MGR* get_frame_mgr();

  // The open frames.
  const QList<HRV_FRAME_WND*>& get_frame_wnd_list() const { return m_frames; }
  // The open frames of a document class, in opening order.
  QList<HRV_FRAME_WND*> get_opened_frame_wnd_list(LMT_CLSID document_class) const;
  // The first open frame that shows the file (compared as full paths); null
  // when none.
  HRV_FRAME_WND* find_frame_wnd(const QString& path) const;
  // Opens a file in the host's own editor window, through the installed
  // host (HRV_HOST::open_file); true when it did.
  bool open_file(const QString& path, bool flag1, bool flag2, bool flag3);

  // Called by HRV_FRAME_WND.
  void add_frame_wnd(HRV_FRAME_WND* frame);
  void remove_frame_wnd(HRV_FRAME_WND* frame);

private:
  HRV_FRAME_MGR() = default;

  QList<HRV_FRAME_WND*> m_frames;
};

// The host's main frame window: the first open frame that is the
// application's main window (HRV_FRAME_WND::is_main_window); null when
// there is none.
HRV_FRAME_WND* hrv_get_main_frame_wnd();
