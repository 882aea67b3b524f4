/*
 * Holds a typed time or period with its unit and, in insert mode, turns it into a sample count.
 * Units convert through picoseconds, except that MHz, stored with size 0, takes a reciprocal path.
 * After construction the caller presets m_unit and runs initialize_controls; from then on the edit
 * and combo slots keep m_value and m_unit current. In insert mode a new unit also rescales the
 * period and the limits, but not m_value: a typed 10 means 10 of the new unit. accept checks
 * m_value against the limits, and get_sample_offset divides it by the time per sample.
 */
#include "dialogs/wexa_time_units_dlg.h"

#include "core/wexa_msgs.h"
#include "dialogs/wexa_time_dialog_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cfloat>
#include <cmath>

namespace
{

// The units of the combo, in order, with their size in picoseconds (0 for
// the frequency).
struct UNIT
{
  const char* m_name;
  double m_picoseconds;
};
const UNIT UNITS[] = {{"s", 1e12}, {"ms", 1e9}, {"us", 1e6}, {"ns", 1e3}, {"ps", 1}, {"MHz", 0}};

// The match is exact and case sensitive; null for a name outside the table, such as an empty
// preset. Results point into UNITS, so two of them can be compared as addresses.
const UNIT* find_unit(const QString& name)
{
  for (const UNIT& unit : UNITS)
    if (name == QLatin1String(unit.m_name))
      return &unit;
  return nullptr;
}

// The time from one sample to the next for the period in the unit (for a
// frequency in MHz: its reciprocal, in microseconds).
double time_per_sample(const UNIT& unit, double period) { return unit.m_picoseconds == 0 ? 1 / period : period; }

// 10 ns gives 10 * 1e3 = 10000 ps, and 100 MHz gives 1e6 / 100 = 10000 ps too. The period must not
// be 0 for MHz; the caller checks that first.
double to_picoseconds(const UNIT& unit, double period)
{
  return unit.m_picoseconds == 0 ? 1e6 / period : period * unit.m_picoseconds;
}

// The inverse of to_picoseconds: 10000 ps is 10 in ns and 1e6 / 10000 = 100 in MHz.
double from_picoseconds(const UNIT& unit, double picoseconds)
{
  return unit.m_picoseconds == 0 ? 1e6 / picoseconds : picoseconds / unit.m_picoseconds;
}

QByteArray general(double value) { return QByteArray::number(value, 'g', 6); }

}  // namespace

WEXA_TIME_UNITS_DLG::WEXA_TIME_UNITS_DLG(QWidget* parent)
    : LMTQ_DIALOG(parent), m_min_value(MIN_PERIOD), m_max_value(DBL_MAX), m_period(0), m_insert_mode(false)
{
  create_controls();
}

WEXA_TIME_UNITS_DLG::WEXA_TIME_UNITS_DLG(QWidget* parent, int min_sample, int max_sample, double period,
                                         bool make_master)
    : LMTQ_DIALOG(parent), m_min_value(min_sample * period), m_max_value(max_sample * period), m_period(period),
      m_insert_mode(true)
{
  create_controls();
  m_master_box->setChecked(make_master);
}

WEXA_TIME_UNITS_DLG::~WEXA_TIME_UNITS_DLG() = default;

void WEXA_TIME_UNITS_DLG::create_controls()
{
  setWindowTitle(tr("Time Units"));
  m_time_label = new QLabel(QStringLiteral("Time:"));
  m_value_edit = new QLineEdit;
  m_value_edit->setMaxLength(10);
  m_validator = new QDoubleValidator(m_min_value, m_max_value, 10, m_value_edit);
  // Numbers in the C form the field is read in, whatever the user's locale.
  m_validator->setLocale(wexa_time_dialog_number_locale());
  m_value_edit->setValidator(m_validator);
  m_unit_combo = new QComboBox;
  for (const UNIT& unit : UNITS)
    m_unit_combo->addItem(QString::fromLatin1(unit.m_name));
  // Adding the first item selects it, so the choice is cleared here; initialize_controls selects
  // the preset later.
  m_unit_combo->setCurrentIndex(-1);
  m_sample_label = new QLabel(QStringLiteral("Sample number:"));
  m_sample_edit = new QLineEdit;
  m_sample_edit->setEnabled(false);
  m_master_box = new QCheckBox(QStringLiteral("Make master time bar"));
  m_button_box =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Vertical);

  wexa_lay_out_time_dialog(this, m_time_label, m_value_edit, m_unit_combo, m_sample_label, m_sample_edit, m_master_box,
                           m_button_box);

  // Connected once the combo is filled: filling it tells nothing.
  connect(m_value_edit, &QLineEdit::textChanged, this, &WEXA_TIME_UNITS_DLG::on_update_time_units_edit);
  connect(m_unit_combo, &QComboBox::currentTextChanged, this, &WEXA_TIME_UNITS_DLG::on_sel_change_time_units_combo);
  connect(m_button_box, &QDialogButtonBox::accepted, this, &WEXA_TIME_UNITS_DLG::accept);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
}

void WEXA_TIME_UNITS_DLG::initialize_controls()
{
  // The preset unit is taken as it is; selecting it converts nothing.
  const QString preset = m_unit;
  int found = -1;
  for (int i = 0; i < m_unit_combo->count(); ++i)
    if (m_unit_combo->itemText(i).compare(preset, Qt::CaseInsensitive) == 0)
      found = i;
  {
    const QSignalBlocker blocker(m_unit_combo);
    m_unit_combo->setCurrentIndex(found);
  }
  // Takes over the combo's spelling because find_unit is case sensitive: a preset of NS becomes
  // ns. An unknown preset stays in m_unit as it was given.
  if (found >= 0)
    m_unit = m_unit_combo->itemText(found);
  m_button_box->button(QDialogButtonBox::Ok)->setEnabled(m_value_edit->text().isEmpty());
  if (m_insert_mode)
  {
    setWindowTitle(tr("Insert Time Bar"));
    // A bar preset as master cannot be unchecked by the user.
    if (m_master_box->isChecked())
      m_master_box->setEnabled(false);
  }
  else
  {
    m_sample_label->hide();
    m_sample_edit->hide();
    m_master_box->hide();
  }
}

void WEXA_TIME_UNITS_DLG::on_update_time_units_edit(const QString& text)
{
  m_value = text.isEmpty() ? 0 : text.toDouble();
  m_button_box->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void WEXA_TIME_UNITS_DLG::on_sel_change_time_units_combo(const QString& unit)
{
  // For the Time Units use only the unit's name changes; the typed number and the limits stay as
  // they are.
  if (!m_insert_mode)
  {
    m_unit = m_unit_combo->currentText();
    return;
  }
  // m_unit still names the old unit here, so it has to be looked up before it is overwritten
  // below.
  const UNIT* from = find_unit(m_unit);
  const UNIT* to = find_unit(unit);
  if (!to)
    return;
  m_unit = QString::fromLatin1(to->m_name);
  // A period without a known unit cannot be converted: it is taken to be in
  // the new one.
  if (!from || from == to || !(m_period > 0))
    return;
  // The limits become sample counts under the old unit and period, then times again under the new
  // ones, so m_period may change only between the two steps. With 5 ns and limits -50 and 100 the
  // counts are -10 and 20; in us the period is 0.005 and the limits are -0.05 and 0.1.
  const double min_samples = m_min_value / time_per_sample(*from, m_period);
  const double max_samples = m_max_value / time_per_sample(*from, m_period);
  m_period = from_picoseconds(*to, to_picoseconds(*from, m_period));
  m_min_value = min_samples * time_per_sample(*to, m_period);
  m_max_value = max_samples * time_per_sample(*to, m_period);
}

int WEXA_TIME_UNITS_DLG::get_sample_offset() const
{
  const UNIT* unit = find_unit(m_unit);
  const double step = unit ? time_per_sample(*unit, m_period) : m_period;
  // Written as a negation so that a NaN step gives 0 samples as well.
  if (!(step > 0))
    return 0;
  const double samples = m_value / step;
  const double whole = std::nearbyint(samples);
  // The tolerance grows with the quotient above 1. A quotient of 3.0000000000000004 gives 3
  // instead of 4, while 2.4 gives 3 and -2.4 gives -2.
  const double up = std::fabs(samples - whole) <= 1e-9 * std::max(1.0, std::fabs(samples)) ? whole : std::ceil(samples);
  // The clamp keeps the cast within the range of a 32-bit int; a larger double would make it
  // undefined.
  return static_cast<int>(std::max(std::min(up, 2e9), -2e9));
}

bool WEXA_TIME_UNITS_DLG::is_make_master() const { return m_master_box->isChecked(); }

void WEXA_TIME_UNITS_DLG::accept()
{
  // Both limits are themselves accepted. Outside them the dialog stays open, so the value can be
  // corrected.
  if (m_value >= m_min_value && m_value <= m_max_value)
  {
    LMTQ_DIALOG::accept();
    return;
  }
  wexa_show(wexa_msg_o_value_out_of_range(general(m_min_value).constData(), general(m_max_value).constData()), this);
}
