/*
 * Asks for the sample number at which to insert a time bar and shows whether that bar becomes the
 * master. The constructor takes the allowed range, accept refuses to close on a number outside it,
 * and get_sample rounds the entered number to a whole sample for the caller.
 */
#include "dialogs/wexa_insert_time_bar_dlg.h"

#include "core/wexa_msgs.h"
#include "dialogs/wexa_time_dialog_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

WEXA_INSERT_TIME_BAR_DLG::WEXA_INSERT_TIME_BAR_DLG(QWidget* parent, int min_sample, int max_sample, bool make_master)
    : LMTQ_DIALOG(parent), m_time_label(new QLabel(QStringLiteral("Time:"))), m_time_edit(new QLineEdit),
      m_unit_combo(new QComboBox), m_sample_label(new QLabel(QStringLiteral("Sample number:"))),
      m_sample_edit(new QLineEdit(QStringLiteral("0"))),
      m_master_box(new QCheckBox(QStringLiteral("Make master time bar"))),
      m_button_box(
          new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Vertical)),
      m_min_sample(min_sample), m_max_sample(max_sample)
{
  setWindowTitle(tr("Insert Time Bar"));
  m_time_edit->setEnabled(false);
  m_unit_combo->setEnabled(false);
  // Numbers in the C form the field is read in, whatever the user's locale.
  QDoubleValidator* validator = new QDoubleValidator(min_sample, max_sample, 10, m_sample_edit);
  validator->setLocale(wexa_time_dialog_number_locale());
  m_sample_edit->setValidator(validator);
  m_master_box->setChecked(make_master);
  m_master_box->setEnabled(false);

  wexa_lay_out_time_dialog(this, m_time_label, m_time_edit, m_unit_combo, m_sample_label, m_sample_edit, m_master_box,
                           m_button_box);

  connect(m_button_box, &QDialogButtonBox::accepted, this, &WEXA_INSERT_TIME_BAR_DLG::accept);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

WEXA_INSERT_TIME_BAR_DLG::~WEXA_INSERT_TIME_BAR_DLG() = default;

int WEXA_INSERT_TIME_BAR_DLG::get_sample() const
{
  const double value = m_sample_edit->text().toDouble();
  // The limits of 2e9 either way fit a 32-bit int, so the cast cannot overflow; lround takes
  // halves away from zero, so 2.5 gives 3.
  return static_cast<int>(std::lround(std::max(std::min(value, 2e9), -2e9)));
}

bool WEXA_INSERT_TIME_BAR_DLG::is_make_master() const { return m_master_box->isChecked(); }

void WEXA_INSERT_TIME_BAR_DLG::accept()
{
  const double sample = m_sample_edit->text().toDouble();
  // Both ends are allowed, and the number is compared before rounding: with a maximum of 10, 10.4
  // is refused although it would round to 10. Text that is no number reads as 0.
  if (sample >= m_min_sample && sample <= m_max_sample)
  {
    LMTQ_DIALOG::accept();
    return;
  }
  // The dialog stays open after the message, so the user can correct the number.
  wexa_show(wexa_msg_o_value_out_of_range(QByteArray::number(m_min_sample).constData(),
                                          QByteArray::number(m_max_sample).constData()),
            this);
}
