/*
 * Collects the settings of an export, checks them on OK and writes the file. The combo boxes are
 * filled from the FORMATS and UNITS tables in order, so a combo's row is also the index by which
 * the static helpers look up extension, code and unit. accept() stores the checked period in
 * m_period, closes the dialog and then hands over to export_text() or export_picture(). Those show
 * their progress and messages on the parent widget, as the dialog itself is closed by then.
 */
#include "dialogs/wexa_export_dlg.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_tx_manager.h"
#include "dialogs/wexa_image_export_status.h"
#include "dialogs/wexa_waveform_export_data.h"

#include <bralin/brl_file_name.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_line_edit_browse_button.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>

#include <cmath>
#include <utility>

namespace
{

struct FORMAT_ROW
{
  const char* m_text;
  const char* m_extension;
  NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT m_code;
};

// The order is that of the combo box. TABLE_FILE_ROW, VCD_ROW and is_picture_row() are positions
// in this table and FORMAT_COUNT is its length, so a row added or moved means changing them as
// well.
const FORMAT_ROW FORMATS[] = {
    {"Comma Separated Values - (*.csv)", ".csv", NBX_OUTPUT_FORMAT_CSV},
    {"Table File - (*.tbl)", ".tbl", NBX_OUTPUT_FORMAT_TBL},
    {"Value Change Dump - (*.vcd)", ".vcd", NBX_OUTPUT_FORMAT_VCD},
    {"BMP Image File - (*.bmp)", ".bmp", NBX_OUTPUT_FORMAT_BMP},
    {"JPEG Image File - (*.jpg)", ".jpg", NBX_OUTPUT_FORMAT_JPG},
};
constexpr int FORMAT_COUNT = 5;
constexpr int TABLE_FILE_ROW = 1;
constexpr int VCD_ROW = 2;

struct UNIT_ROW
{
  const char* m_text;
  double m_picoseconds;  // of one unit; 0 for the frequency
  BIG_TIME::TIME_UNIT m_code;
};

// PS_ROW and UNIT_COUNT depend on this order and length in the same way. The zero for MHz is a
// mark that get_clock_interval() tests, not a factor.
const UNIT_ROW UNITS[] = {
    {"s", 1e12, BIG_TIME::TIME_UNIT_S},  {"ms", 1e9, BIG_TIME::TIME_UNIT_MS}, {"us", 1e6, BIG_TIME::TIME_UNIT_US},
    {"ns", 1e3, BIG_TIME::TIME_UNIT_NS}, {"ps", 1, BIG_TIME::TIME_UNIT_PS},   {"MHz", 0, BIG_TIME::TIME_UNIT_MHZ},
};
constexpr int UNIT_COUNT = 6;
constexpr int PS_ROW = 4;

bool is_picture_row(int index) { return index == 3 || index == 4; }

// An index outside the table, such as the -1 of a combo box without a selection, gets the fallback
// row instead of reading past the array.
const FORMAT_ROW& format_row(int index) { return FORMATS[index >= 0 && index < FORMAT_COUNT ? index : TABLE_FILE_ROW]; }

const UNIT_ROW& unit_row(int index) { return UNITS[index >= 0 && index < UNIT_COUNT ? index : PS_ROW]; }

// A field the user cannot edit: Base drawn with no brush.
QPalette read_only_palette(QPalette palette)
{
  // All three groups are set, so the field looks the same when the window loses focus or the field
  // is disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setBrush(group, QPalette::Base, QBrush(Qt::NoBrush));
  return palette;
}

// Returns a temporary: its constData() is valid only until the end of the full expression, which
// covers the message calls below but not a pointer kept in a variable.
QByteArray shown(const QString& path) { return brl_display_name(path).toUtf8(); }

}  // namespace

WEXA_EXPORT_DLG::WEXA_EXPORT_DLG(KRN_DATA_LOG* log, WEXA_TX_MANAGER* manager, QWidget* parent, PICTURE_WRITER picture)
    : LMTQ_DIALOG(parent), m_description_label(new QLabel(tr("Specify settings for exporting Trovik waveform data"))),
      m_separator(new QFrame), m_file_name_label(new QLabel(tr("File name: "))),
      m_file_name_edit(new LMTQ_LINE_EDIT_BROWSE_BUTTON(
          nullptr, {QStringLiteral("Export Types(*.csv;*.tbl;*.vcd;*.bmp;*.jpg)"), QStringLiteral("All Files(*.*)")},
          false)),
      m_format_label(new QLabel(tr("Export format: "))), m_format_combo(new QComboBox),
      m_clock_name_label(new QLabel(tr("Clock signal: "))), m_clock_name_edit(new QLineEdit),
      m_period_label(new QLabel(tr("Clock period: "))), m_period_edit(new QLineEdit), m_unit_combo(new QComboBox),
      m_split_buses_box(new QCheckBox(tr("Write each bit of a bus as a 1-bit variable"))),
      m_button_box(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                        Qt::Horizontal)),
      m_log(log), m_tx_manager(manager), m_picture(std::move(picture))
{
  setWindowTitle(tr("Export"));
  m_separator->setFrameShape(QFrame::HLine);
  m_separator->setFrameShadow(QFrame::Sunken);
  for (const FORMAT_ROW& row : FORMATS)
    m_format_combo->addItem(tr(row.m_text));
  for (const UNIT_ROW& row : UNITS)
    m_unit_combo->addItem(tr(row.m_text));

  // The layout is installed on the dialog, so the widgets made without a parent above become its
  // children when added, and are deleted with it.
  QGridLayout* grid = new QGridLayout(this);
  grid->addWidget(m_description_label, 0, 0, 1, 3);
  grid->addWidget(m_separator, 1, 0, 1, 3);
  grid->addWidget(m_file_name_label, 2, 0);
  grid->addWidget(m_file_name_edit, 2, 1, 1, 2);
  grid->addWidget(m_format_label, 3, 0);
  grid->addWidget(m_format_combo, 3, 1, 1, 2);
  grid->addWidget(m_clock_name_label, 4, 0);
  grid->addWidget(m_clock_name_edit, 4, 1, 1, 2);
  grid->addWidget(m_period_label, 5, 0);
  grid->addWidget(m_period_edit, 5, 1);
  grid->addWidget(m_unit_combo, 5, 2);
  grid->addWidget(m_split_buses_box, 6, 1, 1, 2);
  grid->addWidget(m_button_box, 7, 1, 1, 2);

  connect(m_button_box, &QDialogButtonBox::accepted, this, &WEXA_EXPORT_DLG::accept);
  connect(m_button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_button_box, &QDialogButtonBox::helpRequested, this, &LMTQ_DIALOG::help_button_clicked);
  connect(m_format_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &WEXA_EXPORT_DLG::export_format_combo_changed);
  initialize_controls();
}

WEXA_EXPORT_DLG::~WEXA_EXPORT_DLG() = default;

void WEXA_EXPORT_DLG::initialize_controls()
{
  KRN_TX_SESSION* session = m_tx_manager ? m_tx_manager->get_tx_session() : nullptr;
  // Without a manager, a session or its data session the file name stays empty, and accept() then
  // asks for one.
  if (session && session->get_data_session())
    m_file_name_edit->set_text(get_default_file_name(QFile::decodeName(session->get_data_session()->get_name())));

  const KRN_DATA_SIGNAL_SET* signal_set = m_log ? m_log->get_signal_set() : nullptr;
  m_clock_name_edit->setText(signal_set ? QString::fromUtf8(signal_set->get_clock_name()) : QString());
  m_clock_name_edit->setReadOnly(true);
  m_clock_name_edit->setPalette(read_only_palette(m_clock_name_edit->palette()));

  m_format_combo->setCurrentIndex(0);
  // Called directly because row 0 is already current after the combo box was filled, so setting it
  // again emits no signal and the enabled states would not be set.
  export_format_combo_changed(0);
  m_unit_combo->setCurrentIndex(0);
  m_period_edit->setText(QStringLiteral("1"));
}

QString WEXA_EXPORT_DLG::get_default_file_name(const QString& setup_path)
{
  // A backslash is looked for only when there is no '/' at all.
  int separator = setup_path.lastIndexOf('/');
  if (separator < 0)
    separator = setup_path.lastIndexOf('\\');
  const int dot = setup_path.lastIndexOf('.');
  // A name without a folder stays whole, and so does one whose file name
  // has no extension (its last dot is in a folder's name).
  if (separator < 0 || dot < separator)
    return setup_path;
  // For "/proj/top.stp" the separator is at 5 and the dot at 9, so three characters from 6 are
  // taken: "top".
  return setup_path.mid(separator + 1, dot - separator - 1);
}

QString WEXA_EXPORT_DLG::get_export_path(const QString& typed, int format_index)
{
  const QString extension = get_extension(format_index);
  // The comparison is case sensitive and looks at the chosen format only: for the CSV row
  // "wave.csv" stays, while "wave.CSV" becomes "wave.CSV.csv" and "wave.tbl" becomes
  // "wave.tbl.csv".
  return typed.endsWith(extension) ? typed : typed + extension;
}

int64_t WEXA_EXPORT_DLG::get_clock_interval(double period, int unit_index)
{
  const UNIT_ROW& unit = unit_row(unit_index);
  // For MHz the number is a frequency, so its inverse is taken: 50 MHz gives 1e6 / 50 = 20000 ps.
  // Otherwise 2.5 ns gives 2.5 * 1e3 = 2500 ps.
  const double picoseconds = unit.m_picoseconds == 0 ? 1e6 / period : period * unit.m_picoseconds;
  // Written as a negation so that a NaN, for which every comparison is false, also ends here.
  if (!(picoseconds >= 1))
    return 0;
  // Converting a double beyond the range of int64_t is undefined, so large values are cut off
  // first. The dialog's own maximum, 10000 s, is 1e16 ps and stays below this.
  if (picoseconds >= 9.2e18)
    return INT64_MAX;
  // Whole picoseconds, truncated; a product that misses a whole number
  // only by the rounding of binary fractions (1.13 us) is that number.
  const double whole = std::nearbyint(picoseconds);
  // The tolerance is relative, one part in 1e12. 1.5 ps is 0.5 away from its nearest whole number,
  // 2, far more than that, so it is truncated to 1; 3 MHz gives 333333.
  return static_cast<int64_t>(std::fabs(picoseconds - whole) <= picoseconds * 1e-12 ? whole : std::trunc(picoseconds));
}

int WEXA_EXPORT_DLG::get_format_code(int format_index) { return format_row(format_index).m_code; }

QString WEXA_EXPORT_DLG::get_extension(int format_index)
{
  return QString::fromLatin1(format_row(format_index).m_extension);
}

int WEXA_EXPORT_DLG::get_time_unit(int unit_index) { return unit_row(unit_index).m_code; }

void WEXA_EXPORT_DLG::export_format_combo_changed(int index)
{
  // The period and its unit matter to the text formats only, and splitting buses to the value
  // change dump only.
  const bool text = !is_picture_row(index);
  m_period_edit->setEnabled(text);
  m_unit_combo->setEnabled(text);
  m_split_buses_box->setEnabled(index == VCD_ROW);
}

void WEXA_EXPORT_DLG::accept()
{
  const KRN_DATA_SIGNAL_SET* signal_set = m_log ? m_log->get_signal_set() : nullptr;
  WEXA_ASSERT(signal_set != NULL);

  const int index = m_format_combo->currentIndex();
  bool is_number = false;
  // Text that is no number becomes 0, which lies below MIN_PERIOD, so it gets the same range
  // message as a number outside the limits.
  m_period = m_period_edit->text().toDouble(&is_number);
  if (!is_number)
    m_period = 0;
  // A picture has no use for the period (its field is disabled).
  if (!is_picture_row(index) && !(m_period >= MIN_PERIOD && m_period <= MAX_PERIOD))
  {
    // The limits in the message are literals: they must be changed together with MIN_PERIOD and
    // MAX_PERIOD.
    wexa_show(wexa_msg_o_value_out_of_range("1", "10000"), this);
    // Returning before the base class's accept() keeps the dialog open with what the user typed.
    return;
  }
  if (m_file_name_edit->text().isEmpty())
  {
    wexa_show(wexa_msg_o_export_no_file_name(), this);
    return;
  }

  // The format row was read before this, but the file name, the unit and the split box are read
  // after it, so the dialog object must live until the export returns.
  LMTQ_DIALOG::accept();
  const QString path = get_export_path(m_file_name_edit->text(), index);
  if (is_picture_row(index))
    export_picture(path);
  else
    export_text(path, index);
}

void WEXA_EXPORT_DLG::export_text(const QString& path, int format_index)
{
  WEXA_WAVEFORM_EXPORT_DATA data;
  data.set_type(static_cast<NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT>(get_format_code(format_index)));
  // The exporter gets the path in the encoding of the file system, while the messages use the
  // display name in UTF-8.
  data.m_filename = QFile::encodeName(path).toStdString();
  const int unit = m_unit_combo->currentIndex();
  data.m_clock_interval = get_clock_interval(m_period, unit);
  data.m_time_unit = static_cast<BIG_TIME::TIME_UNIT>(get_time_unit(unit));
  // The box keeps its check mark while it is disabled, so the format is tested too; otherwise a
  // mark set for VCD would carry over to CSV.
  data.set_split_buses(format_index == VCD_ROW && m_split_buses_box->isChecked());

  // The range is in thousandths of the work, whatever the log's size.
  QProgressDialog progress(tr("Exporting data to \"%1\"").arg(brl_display_name(path)), tr("Cancel"), 0, 1000,
                           parentWidget());
  progress.setWindowTitle(tr("Export"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  // Events are handled while the export runs, so that Cancel works; should
  // they make another log the viewed one, this one may be gone: stop.
  data.set_progress(
      [&progress, this](int64_t done, int64_t total)
      {
        // 250 of 2000 done gives 125; a total of 0 shows no progress instead of dividing by zero.
        progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
        // Returning false ends the export. Without a manager there is no viewed log to compare
        // with, and only Cancel counts.
        return !progress.wasCanceled() && (!m_tx_manager || m_tx_manager->get_data_log() == m_log);
      });
  const bool written = data.create_vector_database(m_log);
  // Takes the progress window down before a message appears; the outcome is read from data, not
  // from this dialog.
  progress.reset();

  // A write error is told with its reason and other failures in general terms; a cancelled export
  // says nothing, as the user asked for it.
  if (written)
    wexa_show(wexa_msg_o_successful_export(shown(path).constData()), parentWidget());
  else if (data.get_error() == NBX_EXPORT_CANNOT_WRITE)
    wexa_show(wexa_msg_o_export_not_written(shown(path).constData(), data.get_error_text().c_str()), parentWidget());
  else if (data.get_error() != NBX_EXPORT_CANCELLED)
    wexa_show(wexa_msg_o_failed_export(), parentWidget());
}

void WEXA_EXPORT_DLG::export_picture(const QString& path)
{
  WEXA_IMAGE_EXPORT_STATUS status;
  // The writer is tested first because calling an empty std::function throws; without one, the
  // status as constructed picks the message.
  if (m_picture && m_picture(path, &status))
    wexa_show(wexa_msg_o_successful_export(shown(path).constData()), parentWidget());
  else if (status.m_result == WEXA_IMAGE_EXPORT_STATUS::TOO_LARGE)
    wexa_show(wexa_msg_o_export_image_too_large(status.m_size.width(), status.m_size.height()), parentWidget());
  else if (status.m_result == WEXA_IMAGE_EXPORT_STATUS::NOT_WRITTEN)
    wexa_show(wexa_msg_o_export_not_written(shown(path).constData(), status.m_reason.toUtf8().constData()),
              parentWidget());
  else if (status.m_result != WEXA_IMAGE_EXPORT_STATUS::CANCELLED)
    wexa_show(wexa_msg_o_failed_export(), parentWidget());
}
