/*
 * Asks which of two ways to make a picture that would be too wide, and records the choice in
 * m_fit_all at each click, for the caller to read after OK.
 */
#include "dialogs/wexa_image_export_option.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

WEXA_IMAGE_EXPORT_OPTION::WEXA_IMAGE_EXPORT_OPTION(QWidget* parent)
    : LMTQ_DIALOG(parent),
      m_truncate_button(new QRadioButton(tr("Maintain Spacing - only data in current view will be exported"))),
      m_fit_all_button(new QRadioButton(tr("Fit all data - sample spacing not maintained"))),
      m_button_box(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help))
{
  setWindowTitle(tr("Image Size Limit Reached"));
  // setChecked does not emit clicked, so on_truncate_button does not run here; the choice relies
  // on m_fit_all starting out false, which must stay in step with this button.
  m_truncate_button->setChecked(true);
  QVBoxLayout* box = new QVBoxLayout(this);
  box->addWidget(m_truncate_button);
  box->addWidget(m_fit_all_button);
  box->addWidget(m_button_box);
  connect(m_truncate_button, &QRadioButton::clicked, this, &WEXA_IMAGE_EXPORT_OPTION::on_truncate_button);
  connect(m_fit_all_button, &QRadioButton::clicked, this, &WEXA_IMAGE_EXPORT_OPTION::on_fitall_button);
  connect(m_button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

WEXA_IMAGE_EXPORT_OPTION::~WEXA_IMAGE_EXPORT_OPTION() = default;

void WEXA_IMAGE_EXPORT_OPTION::on_truncate_button(bool) { m_fit_all = false; }

void WEXA_IMAGE_EXPORT_OPTION::on_fitall_button(bool) { m_fit_all = true; }
