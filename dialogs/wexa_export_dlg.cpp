#include "dialogs/wexa_export_dlg.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

WEXA_EXPORT_DLG::WEXA_EXPORT_DLG(KRN_DATA_LOG* log, WEXA_FRAME_WND* frame, QWidget* parent)
    : LMTQ_DIALOG(parent), m_log(log), m_frame_wnd(frame)
{
  setWindowTitle(tr("Export"));
  QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  QVBoxLayout* box = new QVBoxLayout(this);
  box->addWidget(buttons);
}

WEXA_EXPORT_DLG::~WEXA_EXPORT_DLG() = default;
