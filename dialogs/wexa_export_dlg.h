// The "Export" dialog of a data log.
#pragma once

#include <lumtor/lmtq_dialog.h>

class KRN_DATA_LOG;
class WEXA_FRAME_WND;

// This form of the dialog offers no format yet; it can only be closed.
class WEXA_EXPORT_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  WEXA_EXPORT_DLG(KRN_DATA_LOG* log, WEXA_FRAME_WND* frame, QWidget* parent);
  ~WEXA_EXPORT_DLG() override;

private:
  KRN_DATA_LOG* m_log;
  WEXA_FRAME_WND* m_frame_wnd;
};
