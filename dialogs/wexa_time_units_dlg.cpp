#include "dialogs/wexa_time_units_dlg.h"

#include "view/wexa_time_format.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <limits>

WEXA_TIME_UNITS_DLG::WEXA_TIME_UNITS_DLG(QWidget* parent) : LMTQ_DIALOG(parent)
{
  m_min = 0.0;
  m_max = std::numeric_limits<double>::max();
  build(false);
}

WEXA_TIME_UNITS_DLG::WEXA_TIME_UNITS_DLG(QWidget* parent, int min_sample, int max_sample, double period,
                                         bool make_master)
    : LMTQ_DIALOG(parent), m_insert(true), m_period(period)
{
  build(true);
  m_make_master->setChecked(make_master);
  m_min = min_sample;
  m_max = max_sample;
}

WEXA_TIME_UNITS_DLG::~WEXA_TIME_UNITS_DLG() = default;

void WEXA_TIME_UNITS_DLG::build(bool insert)
{
  setWindowTitle(insert ? QStringLiteral("Insert Time Bar") : QStringLiteral("Time Units"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  m_value = new QLineEdit(this);
  m_unit = new QComboBox(this);
  m_unit->addItems(WEXA_TIME_FORMAT::get_units());
  form->addRow(insert ? QStringLiteral("Time:") : QStringLiteral("Sampling period or frequency:"), m_value);
  form->addRow(QStringLiteral("Unit:"), m_unit);
  layout->addLayout(form);
  if (insert)
  {
    m_make_master = new QCheckBox(QStringLiteral("Make master time bar"), this);
    layout->addWidget(m_make_master);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_value, &QLineEdit::textChanged, this, &WEXA_TIME_UNITS_DLG::on_changed);
}

void WEXA_TIME_UNITS_DLG::initialize_controls()
{
  if (m_insert)
  {
    // Times of the samples' range in the period's unit (microseconds at a frequency).
    const bool frequency = m_unit_text == QLatin1String("MHz");
    const double low = frequency ? m_min / m_period : m_min * m_period;
    const double high = frequency ? m_max / m_period : m_max * m_period;
    m_min = std::min(low, high);
    m_max = std::max(low, high);
    m_unit->clear();
    m_unit->addItem(frequency ? QStringLiteral("us") : m_unit_text);
    m_unit->setEnabled(false);
    m_value->setText(QStringLiteral("0"));
  }
  else
  {
    const int index = m_unit->findText(m_unit_text);
    m_unit->setCurrentIndex(index >= 0 ? index : m_unit->findText(QStringLiteral("ns")));
    m_value->setText(QString::number(m_value_number, 'g', 12));
  }
  auto* validator = new QDoubleValidator(m_min, m_max, 12, m_value);
  validator->setNotation(QDoubleValidator::StandardNotation);
  m_value->setValidator(validator);
  on_changed();
}

void WEXA_TIME_UNITS_DLG::on_changed()
{
  // A period or frequency of 0 would make every time the same.
  const bool positive = m_insert || m_value->text().toDouble() > 0.0;
  m_ok->setEnabled(!m_value->text().isEmpty() && m_value->hasAcceptableInput() && positive);
}

double WEXA_TIME_UNITS_DLG::get_value() const { return m_value->text().toDouble(); }

QString WEXA_TIME_UNITS_DLG::get_unit_text() const { return m_insert ? m_unit_text : m_unit->currentText(); }

bool WEXA_TIME_UNITS_DLG::is_make_master() const { return m_make_master && m_make_master->isChecked(); }
