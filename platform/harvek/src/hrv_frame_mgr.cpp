/*
 * Keeps the process-wide list of frame windows and answers lookups over it. A frame is added at
 * the end of HRV_FRAME_WND::build() and taken out first thing in its destructor. Lookups walk the
 * frames in the order they were added and return the first match; opening a file goes to the
 * installed host instead.
 */
#include <harvek/hrv_frame_mgr.h>

#include <harvek/hrv_frame_wnd.h>

#include <bralin/brl_path.h>

HRV_FRAME_MGR* HRV_FRAME_MGR::get_frame_mgr()
{
  // Never destroyed: frames may outlive static destruction.
  static HRV_FRAME_MGR* const mgr = new HRV_FRAME_MGR;
  return mgr;
}

QList<HRV_FRAME_WND*> HRV_FRAME_MGR::get_opened_frame_wnd_list(LMT_CLSID document_class) const
{
  QList<HRV_FRAME_WND*> frames;
  for (HRV_FRAME_WND* frame : m_frames)
  {
    if (frame->get_document_class() == document_class)
      frames.append(frame);
  }
  return frames;
}

HRV_FRAME_WND* HRV_FRAME_MGR::find_frame_wnd(const QString& path) const
{
  const BRL_PATH wanted(path);
  if (wanted.is_empty())
    return nullptr;
  for (HRV_FRAME_WND* frame : m_frames)
  {
    // Compared as BRL_PATH, not as text; a frame without a path is passed over.
    if (!frame->get_file_path().isEmpty() && BRL_PATH(frame->get_file_path()) == wanted)
      return frame;
  }
  return nullptr;
}

bool HRV_FRAME_MGR::open_file(const QString& path, bool flag1, bool flag2, bool flag3)
{
  return hrv_get_host()->open_file(path, flag1, flag2, flag3);
}

void HRV_FRAME_MGR::add_frame_wnd(HRV_FRAME_WND* frame)
{
  if (!m_frames.contains(frame))
    m_frames.append(frame);
}

void HRV_FRAME_MGR::remove_frame_wnd(HRV_FRAME_WND* frame) { m_frames.removeAll(frame); }

HRV_FRAME_WND* hrv_get_main_frame_wnd()
{
  for (HRV_FRAME_WND* frame : HRV_FRAME_MGR::get_frame_mgr()->get_frame_wnd_list())
  {
    if (frame->is_main_window())
      return frame;
  }
  return nullptr;
}
