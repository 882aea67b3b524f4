// The "Export" dialog of the data log the editor shows: the file, its
// format (comma separated values, table file, value change dump, BMP or
// JPEG picture) and the sample clock's period. OK checks the period, closes
// the dialog and writes the file: a text format through
// WEXA_WAVEFORM_EXPORT_DATA, with a progress dialog whose Cancel stops it,
// a picture through the view; a message then tells how it went.
#pragma once

#include <lumtor/lmtq_dialog.h>

#include <cstdint>
#include <functional>

class KRN_DATA_LOG;
class LMTQ_LINE_EDIT_BROWSE_BUTTON;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QString;
class WEXA_TX_MANAGER;
struct WEXA_IMAGE_EXPORT_STATUS;

class WEXA_EXPORT_DLG : public LMTQ_DIALOG
{
  Q_OBJECT

public:
  // The periods the dialog takes, in the chosen unit.
  static constexpr double MIN_PERIOD = 1.0;
  static constexpr double MAX_PERIOD = 10000.0;

  // Writes the picture of the data display to a path, the format by its
  // extension (WEXA_VIEW::export_image); true when it was written, else
  // *status tells why not.
  using PICTURE_WRITER = std::function<bool(const QString& path, WEXA_IMAGE_EXPORT_STATUS* status)>;

  // manager: the document the log belongs to, the way to its name (may be
  // null: no default file name); picture: what writes the picture formats
  // (may be empty: no picture export).
  WEXA_EXPORT_DLG(KRN_DATA_LOG* log, WEXA_TX_MANAGER* manager, QWidget* parent, PICTURE_WRITER picture = {});
  ~WEXA_EXPORT_DLG() override;

  // Fills the fields from the document and the log; the constructor calls it.
  void initialize_controls();

  // The default file name for the document's setup file path: its name
  // without the folder and the extension (a name without any folder keeps
  // its extension).
  static QString get_default_file_name(const QString& setup_path);
  // The file the typed name means in the format of the combo row: the name
  // as typed when it ends with the format's extension, else with the
  // extension added.
  static QString get_export_path(const QString& typed, int format_index);
  // The sample clock's period in picoseconds for a period in the unit of the
  // combo row (truncated to whole picoseconds; 0 for a result below 1).
  static int64_t get_clock_interval(double period, int unit_index);
  // The format code and the extension of a format combo row (a row outside
  // the table is the table file).
  static int get_format_code(int format_index);
  static QString get_extension(int format_index);
  // The time unit code of a unit combo row (a row outside the table is ps).
  static int get_time_unit(int unit_index);

  LMTQ_LINE_EDIT_BROWSE_BUTTON* get_file_name_editor() const { return m_file_name_edit; }
  QComboBox* get_format_combo() const { return m_format_combo; }
  QLineEdit* get_clock_name_field() const { return m_clock_name_edit; }
  QLineEdit* get_period_editor() const { return m_period_edit; }
  QComboBox* get_unit_combo() const { return m_unit_combo; }
  QCheckBox* get_split_buses_box() const { return m_split_buses_box; }
  QDialogButtonBox* get_button_box() const { return m_button_box; }
  double get_period() const { return m_period; }

public Q_SLOTS:
  void accept() override;
  void export_format_combo_changed(int index);

private:
  void export_text(const QString& path, int format_index);
  void export_picture(const QString& path);

  QLabel* m_description_label;
  QFrame* m_separator;
  QLabel* m_file_name_label;
  LMTQ_LINE_EDIT_BROWSE_BUTTON* m_file_name_edit;
  QLabel* m_format_label;
  QComboBox* m_format_combo;
  QLabel* m_clock_name_label;
  QLineEdit* m_clock_name_edit;
  QLabel* m_period_label;
  QLineEdit* m_period_edit;
  QComboBox* m_unit_combo;
  QCheckBox* m_split_buses_box;
  QDialogButtonBox* m_button_box;
  KRN_DATA_LOG* m_log;
  double m_period = 0;
  WEXA_TX_MANAGER* m_tx_manager;
  PICTURE_WRITER m_picture;
};
