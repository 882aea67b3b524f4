/*
 * Builds the JTAG pane and runs a programming attempt in steps driven by a single-shot timer.
 * initialize() has to come first, as it creates the controls that the filling, status and
 * programming code uses. The status and the attempt take the user's choices from the virtual
 * operations, so a subclass may keep them elsewhere. on_program copies the choices, marks the
 * chain busy and starts the timer; on_program_step looks for the device and then programs it;
 * end_program frees the chain and notifies, whether the attempt succeeded, failed or was stopped.
 */
#include <corvex/pxdq_jtag_widget.h>

#include <lumtor/lmtq_action.h>
#include <lumtor/lmtq_file_dlg.h>
#include <lumtor/lmtq_style.h>
#include <pirnol/msg_base.h>
#include <pirnol/msg_internal_error.h>
#include <quolsa/qls_control.h>
#include <quolsa/qls_sim_chain.h>
#include <talsek/tsk_process_state.h>
#include <zemral/zmrio.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

namespace
{

constexpr int DEFAULT_STEP_INTERVAL = 250;
constexpr int CLOSE_ICON = 33;

// The value is made on first use and never deleted, so it outlives other statics. The registered
// reset calls step_interval() itself, so it must not run before this first call has finished
// setting up the static.
int& step_interval()
{
  static int* const interval = []
  {
    tsk_register_reset("corvex.step_interval", [] { step_interval() = DEFAULT_STEP_INTERVAL; });
    return new int(DEFAULT_STEP_INTERVAL);
  }();
  return *interval;
}

MSG_BASE* plain_msg(const char* text)
{
  auto* msg = new MSG_I;
  msg->fill_args(text);
  return msg;
}

// UTF-8 whatever the locale, matching QString::fromStdString, which turns the chain's names back
// into combo texts.
std::string local_text(const QString& text) { return text.toUtf8().toStdString(); }

// The device of the pane's choice on the chain; null when the hardware or
// the device is not there or the chain does not answer.
const QLS_SIM_DEVICE* device_on_chain(const QString& hardware, const QString& device)
{
  QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
  const QLS_SIM_HARDWARE* h = chain->find_hardware(local_text(hardware));
  if (!h || h->m_no_device || h->m_comm_error != 0)
    return nullptr;
  return chain->find_device(local_text(hardware), local_text(device));
}

}  // namespace

const char* const PXDQ_JTAG_WIDGET::PXDQ_WEXA = "pxd_wexa";

PXDQ_JTAG_WIDGET::PXDQ_JTAG_WIDGET(QWidget* parent)
    : QFrame(parent), m_visibility_action(lmtq_create_action(LMTQ_JTAG_CHAIN_PANE_ACTION, this)),
      m_step_timer(new QTimer(this))
{
  m_visibility_action->setCheckable(true);
  m_visibility_action->setChecked(true);
  // Connected after the action is checked, so that the initial change does not call setVisible on
  // a pane still being built.
  connect(m_visibility_action, &QAction::toggled, this, &QWidget::setVisible);
  m_step_timer->setSingleShot(true);
  connect(m_step_timer, &QTimer::timeout, this, &PXDQ_JTAG_WIDGET::on_program_step);
}

// Frees the chain directly instead of through end_program, which would also update the controls
// and call on_jtag_notify; from a destructor that call no longer reaches the subclass.
PXDQ_JTAG_WIDGET::~PXDQ_JTAG_WIDGET()
{
  // The chain is not left busy by a pane that goes while it programs.
  if (m_holds_chain)
    QLS_SIM_CHAIN::get_chain()->set_busy(local_text(m_program_hardware), false);
}

// A negative time counts as 0. A timer already started keeps its old interval; the new one applies
// from the next start.
void PXDQ_JTAG_WIDGET::set_step_interval(int milliseconds) { step_interval() = milliseconds < 0 ? 0 : milliseconds; }

int PXDQ_JTAG_WIDGET::get_step_interval() { return step_interval(); }

// ---------------------------------------------------------------- construction

void PXDQ_JTAG_WIDGET::initialize()
{
  MSG_ASSERT("CORVEX", !this->m_initialized);
  m_initialized = true;
  // m_tool_id is read here once, so the subclass must have set it before this call.
  setObjectName(m_tool_id);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);

  auto* box = new QVBoxLayout;
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);

  // The status row heads the pane, which has no title of its own: the
  // frame's splitter gives it the instance manager's height.
  auto* status_row = new QHBoxLayout;
  status_row->setContentsMargins(7, 0, 0, 0);
  m_status_label = new QLabel;
  m_stop_button = new QToolButton;
  m_stop_button->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  m_stop_button->setToolTip(tr("Stop programming"));
  m_stop_button->setAutoRaise(true);
  auto* close_button = new QToolButton;
  close_button->setIcon(lmtq_get_icon(CLOSE_ICON));
  close_button->setAutoRaise(true);
  status_row->addWidget(m_status_label, 1);
  status_row->addWidget(m_stop_button, 0);
  status_row->addWidget(close_button, 0, Qt::AlignRight);
  connect(close_button, &QToolButton::pressed, this, &QWidget::hide);
  // hide() alone would leave the action checked; toggling it from checked to unchecked keeps the
  // action and the pane in step.
  connect(close_button, &QToolButton::pressed, m_visibility_action, &QAction::toggle);
  box->addLayout(status_row, 0);

  auto* separator = new QFrame;
  separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  separator->setLineWidth(0);
  separator->setMidLineWidth(1);
  separator->setMaximumHeight(1);
  box->addWidget(separator, 0);

  auto* grid = new QGridLayout;
  grid->setContentsMargins(7, 1, 7, 1);
  grid->setSpacing(2);
  m_hardware_combo = new QComboBox;
  m_device_combo = new QComboBox;
  m_setup_button = new QPushButton(tr("Setup..."));
  m_setup_button->setToolTip(tr("Read the JTAG hardware again"));
  m_scan_button = new QPushButton(tr("Scan Chain"));
  m_scan_button->setToolTip(tr("Read the devices on the chain again"));
  grid->addWidget(new QLabel(tr("Hardware:")), 0, 0);
  grid->addWidget(m_hardware_combo, 0, 1);
  grid->addWidget(m_setup_button, 0, 2);
  grid->addWidget(new QLabel(tr("Device:")), 1, 0);
  grid->addWidget(m_device_combo, 1, 1);
  grid->addWidget(m_scan_button, 1, 2);
  m_file_label = new QLabel(tr("File:"));
  m_program_button = new QToolButton;
  m_program_button->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  m_program_button->setToolTip(tr("Program Device"));
  m_file_edit = new QLineEdit;
  m_browse_button = new QToolButton;
  m_browse_button->setText(QStringLiteral("..."));
  m_browse_button->setToolTip(tr("Choose the programming file"));
  m_browse_layout = new QHBoxLayout;
  m_browse_layout->setContentsMargins(0, 0, 0, 0);
  m_browse_layout->addWidget(m_file_edit, 1);
  m_browse_layout->addWidget(m_browse_button, 0);
  grid->addWidget(m_file_label, 2, 0);
  grid->addWidget(m_program_button, 2, 1);
  grid->addLayout(m_browse_layout, 2, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  box->addLayout(grid, 0);

  box->addStretch(0);
  setLayout(box);

  // activated comes only from the user, while currentIndexChanged also comes from changes made by
  // program. The first hands the choice on; the second merely refills the devices, so the list
  // follows the hardware shown in either case.
  connect(m_hardware_combo, QOverload<int>::of(&QComboBox::activated), this, &PXDQ_JTAG_WIDGET::on_hardware_activated);
  connect(m_hardware_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &PXDQ_JTAG_WIDGET::on_hardware_index_changed);
  connect(m_device_combo, QOverload<int>::of(&QComboBox::activated), this, &PXDQ_JTAG_WIDGET::on_device_activated);
  connect(m_file_edit, &QLineEdit::editingFinished, this, &PXDQ_JTAG_WIDGET::on_file_edited);
  connect(m_browse_button, &QToolButton::clicked, this, &PXDQ_JTAG_WIDGET::on_browse);
  connect(m_setup_button, &QPushButton::clicked, this, &PXDQ_JTAG_WIDGET::on_hardware_setup);
  connect(m_scan_button, &QPushButton::clicked, this, &PXDQ_JTAG_WIDGET::on_scan_chain);
  connect(m_program_button, &QToolButton::clicked, this, &PXDQ_JTAG_WIDGET::on_program);
  connect(m_stop_button, &QToolButton::clicked, this, &PXDQ_JTAG_WIDGET::on_stop_program);

  fill_hardware();
  QString file;
  get_kbf_file_name(file);
  // setText does not emit editingFinished, so showing the stored name does not store it again.
  m_file_edit->setText(file);
  enable_program_button();
  refresh_status();
}

void PXDQ_JTAG_WIDGET::fill_hardware()
{
  // Without the blocker, clearing and filling the combo would run on_hardware_index_changed and
  // refill the devices several times; fill_devices is called once at the end instead.
  const QSignalBlocker block(m_hardware_combo);
  m_hardware_combo->clear();
  for (const QLS_SIM_HARDWARE& h : QLS_SIM_CHAIN::get_chain()->get_hardware())
    m_hardware_combo->addItem(QString::fromStdString(h.m_name));
  QString chosen;
  get_chain_name(chosen);
  // The first item added to an empty combo becomes current by itself, so the index is always set
  // explicitly. A name that is not listed gives -1: the combo shows no choice, but the stored name
  // is kept.
  m_hardware_combo->setCurrentIndex(chosen.isEmpty() ? -1 : m_hardware_combo->findText(chosen, Qt::MatchExactly));
  fill_devices();
}

void PXDQ_JTAG_WIDGET::fill_devices()
{
  const QSignalBlocker block(m_device_combo);
  m_device_combo->clear();
  // The hardware shown in the combo decides here, not get_chain_name, because
  // on_hardware_index_changed runs before the user's choice has been handed to set_chain_name.
  const QLS_SIM_HARDWARE* h = QLS_SIM_CHAIN::get_chain()->find_hardware(local_text(m_hardware_combo->currentText()));
  if (h && !h->m_no_device && h->m_comm_error == 0)
  {
    for (const QLS_SIM_DEVICE& d : h->m_devices)
      m_device_combo->addItem(QString::fromStdString(d.m_name));
  }
  QString chosen;
  get_device_name(chosen);
  // on_hardware_activated relies on the -1 left here when the chosen device is not in the list.
  m_device_combo->setCurrentIndex(chosen.isEmpty() ? -1 : m_device_combo->findText(chosen, Qt::MatchExactly));
}

// ---------------------------------------------------------------- state

QString PXDQ_JTAG_WIDGET::get_status_text() const { return m_status_label ? m_status_label->text() : QString(); }

// A null message clears the text. The default empty detail also clears the tooltip, so the reason
// of an earlier failure does not stay under a new status.
void PXDQ_JTAG_WIDGET::show_status(MSG_BASE* msg, const QString& detail)
{
  const std::unique_ptr<MSG_BASE> owned(msg);
  m_status_label->setText(owned ? owned->get_text() : QString());
  m_status_label->setToolTip(detail);
}

void PXDQ_JTAG_WIDGET::refresh_status()
{
  // An attempt shows its own texts, and enable_program_button, which on_program calls, would
  // otherwise replace them through this method.
  if (m_programming)
    return;
  QString hardware, device;
  get_chain_name(hardware);
  get_device_name(device);
  const QLS_SIM_HARDWARE* h = QLS_SIM_CHAIN::get_chain()->find_hardware(local_text(hardware));
  // The order sets the priority: a running acquisition hides any chain trouble, and hardware with
  // a communication error and an empty device list reports the error, not missing devices. By the
  // last test the hardware is known to answer, so a null result there means that the chosen device
  // is absent.
  if (QLS_CONTROL::get_acquisition_count() > 0)
    show_status(get_running_msg());
  else if (h && h->m_comm_error != 0)
    show_status(get_communication_error_msg());
  else if (!h || h->m_no_device || h->m_devices.empty())
    show_status(get_no_devices_detected_msg());
  else if (device.isEmpty())
    show_status(get_no_device_selected_msg());
  else if (!device_on_chain(hardware, device))
    show_status(get_device_not_found_msg());
  else
    show_status(get_ready_msg());
}

void PXDQ_JTAG_WIDGET::enable_program_button()
{
  QString hardware, device, file;
  // The getters return true for an empty name, hence the negations. With no hardware named, the
  // device is not asked for at all.
  const bool named = !get_chain_name(hardware) && !get_device_name(device);
  get_kbf_file_name(file);
  const bool can_program = named && !file.isEmpty() && device_on_chain(hardware, device) &&
                           !QLS_SIM_CHAIN::get_chain()->is_busy(local_text(hardware));
  // The buttons are set only when this runs, so a chain made busy elsewhere in the meantime may
  // still show Program enabled; on_program tests is_busy again for that reason.
  m_program_button->setEnabled(!m_programming && can_program);
  m_stop_button->setEnabled(m_programming);
  refresh_status();
}

// ---------------------------------------------------------------- the user's choices

void PXDQ_JTAG_WIDGET::on_hardware_activated(int index)
{
  m_notify = true;
  set_chain_name(m_hardware_combo->itemText(index));
  // The index change has already filled the list, but before set_chain_name ran. Filling it again
  // picks up a device name that a subclass changes along with the chain, and covers the user
  // choosing the same item again, which changes no index.
  fill_devices();
  // The device chosen before is not on this chain: the first one is.
  if (m_device_combo->currentIndex() < 0 && m_device_combo->count() > 0)
  {
    // setCurrentIndex does not emit activated, so set_device_name is called by hand. If X was
    // chosen and the new chain holds Y and Z, Y becomes the choice; if the chain lists nothing, X
    // stays stored.
    m_device_combo->setCurrentIndex(0);
    set_device_name(m_device_combo->itemText(0));
  }
  m_notify = false;
  enable_program_button();
  on_jtag_notify(PXDQ_NOTIFY_CHANGED);
}

void PXDQ_JTAG_WIDGET::on_hardware_index_changed(int) { fill_devices(); }

void PXDQ_JTAG_WIDGET::on_device_activated(int index)
{
  m_notify = true;
  set_device_name(m_device_combo->itemText(index));
  m_notify = false;
  enable_program_button();
  on_jtag_notify(PXDQ_NOTIFY_CHANGED);
}

void PXDQ_JTAG_WIDGET::on_file_edited()
{
  QString stored;
  get_kbf_file_name(stored);
  // editingFinished comes on Enter and again when the edit loses focus, changed or not; only a
  // real change is stored and notified.
  if (m_file_edit->text() == stored)
    return;
  set_kbf_file_name(m_file_edit->text());
  enable_program_button();
  on_jtag_notify(PXDQ_NOTIFY_CHANGED);
}

void PXDQ_JTAG_WIDGET::on_browse()
{
  LMTQ_FILE_DLG dialog(this);
  dialog.setWindowTitle(tr("Select Programming File"));
  dialog.setNameFilters({tr("Kelbit Files (*.kbf)"), tr("All Files (*)")});
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.get_selected_files().size() != 1)
    return;
  // Setting the text by program emits no editingFinished, so the handler is called directly; it
  // drops the choice if the same file was picked again.
  m_file_edit->setText(dialog.get_selected_files().first());
  on_file_edited();
}

void PXDQ_JTAG_WIDGET::on_hardware_setup()
{
  fill_hardware();
  enable_program_button();
  on_jtag_notify(PXDQ_NOTIFY_CHANGED);
}

void PXDQ_JTAG_WIDGET::on_scan_chain()
{
  show_status(get_looking_for_devices_msg());
  // Only the list is read again. A stored device that has gone from the chain keeps its name and
  // shows as no selection.
  fill_devices();
  enable_program_button();
  on_jtag_notify(PXDQ_NOTIFY_CHANGED);
}

// ---------------------------------------------------------------- programming

void PXDQ_JTAG_WIDGET::on_program()
{
  if (m_programming)
    return;
  QString hardware, device, file;
  get_chain_name(hardware);
  get_device_name(device);
  get_kbf_file_name(file);
  // Set before enable_program_button, which then disables Program, enables Stop and leaves the
  // status text alone.
  m_programming = true;
  m_program_step = 0;
  // The attempt works on copies, so choices changed while it runs do not affect it and the busy
  // mark is taken off the same hardware it was put on. The path is made absolute because the file
  // is opened only in a later step, when the current directory may differ.
  m_program_hardware = hardware;
  m_program_device = device;
  // Taken now: the file is the one named when the user pressed Program.
  m_program_file = file.isEmpty() ? QString() : QDir::current().absoluteFilePath(file);
  enable_program_button();
  show_status(get_looking_for_devices_msg());
  QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
  // Tested before m_holds_chain is set, so that end_program does not clear a busy mark that
  // belongs to someone else.
  if (chain->is_busy(local_text(hardware)))
  {
    end_program(false, tr("The JTAG chain is in use"));
    return;
  }
  chain->set_busy(local_text(hardware), true);
  m_holds_chain = true;
  on_jtag_notify(PXDQ_NOTIFY_CHANGED | PXDQ_NOTIFY_PROGRAMMING);
  m_step_timer->start(step_interval());
}

void PXDQ_JTAG_WIDGET::on_program_step()
{
  // If a subclass calls on_stop_program from the notification in on_program, the attempt ends
  // before the timer is started; the late timeout is then ignored here.
  if (!m_programming)
    return;
  // With the default interval, this first step runs after about 250 ms and only checks that the
  // device answers. It starts the timer again, and the second step programs at about 500 ms;
  // between the two the event loop can deliver a press of Stop.
  if (m_program_step == 0)
  {
    if (!device_on_chain(m_program_hardware, m_program_device))
    {
      end_program(false, tr("The device \"%1\" does not answer on \"%2\"").arg(m_program_device, m_program_hardware));
      return;
    }
    show_status(get_programming_device_msg());
    ++m_program_step;
    m_step_timer->start(step_interval());
    return;
  }
  std::string identification, error;
  // The file can be unnamed although the button requires one, since on_program is a public slot.
  // The identification read from the file is what program() receives below.
  if (m_program_file.isEmpty() ||
      !zmrio_export_pxd_data(QFile::encodeName(m_program_file).constData(), &identification, &error))
  {
    end_program(false, m_program_file.isEmpty() ? tr("No programming file is named") : QString::fromStdString(error));
    return;
  }
  if (!QLS_SIM_CHAIN::get_chain()->program(local_text(m_program_hardware), local_text(m_program_device),
                                           identification))
  {
    end_program(false, tr("The device was not programmed"));
    return;
  }
  end_program(true, QString());
}

void PXDQ_JTAG_WIDGET::on_stop_program()
{
  // Programming the device and ending the attempt happen within one timer step, so a stop arriving
  // between steps comes before the device is written.
  if (m_programming)
    end_program(false, tr("Programming was stopped"));
}

void PXDQ_JTAG_WIDGET::end_program(bool programmed, const QString& reason)
{
  // A stop can arrive while the next step is still pending, so the timer is halted first. The
  // chain is then freed and m_programming cleared before enable_program_button, which reads both
  // to decide whether Program is available again.
  m_step_timer->stop();
  if (m_holds_chain)
    QLS_SIM_CHAIN::get_chain()->set_busy(local_text(m_program_hardware), false);
  m_holds_chain = false;
  m_programming = false;
  m_program_file.clear();
  enable_program_button();
  // Shown after enable_program_button, whose refresh_status would overwrite it. The failure text
  // stays until the next refresh, with the reason as its tooltip.
  if (!programmed)
    show_status(get_communication_error_msg(), reason);
  // Sent last, when the attempt's state is settled, so a subclass can start another attempt from
  // the notification.
  on_jtag_notify(PXDQ_NOTIFY_CHANGED | PXDQ_NOTIFY_PROGRAM_ENDED | (programmed ? 0u : PXDQ_NOTIFY_PROGRAM_FAILED));
}

// ---------------------------------------------------------------- defaults of the operations

bool PXDQ_JTAG_WIDGET::get_chain_name(QString& name)
{
  name = m_own_chain;
  return name.isEmpty();
}

bool PXDQ_JTAG_WIDGET::get_device_name(QString& name)
{
  name = m_own_device;
  return name.isEmpty();
}

bool PXDQ_JTAG_WIDGET::set_kbf_file_name(const QString& name)
{
  m_own_file = name;
  // The setters answer in the opposite sense to get_chain_name and get_device_name: true means
  // that the name is not empty. The pane itself ignores the result.
  return !name.isEmpty();
}

bool PXDQ_JTAG_WIDGET::get_kbf_file_name(QString& name)
{
  name = m_own_file;
  return true;
}

bool PXDQ_JTAG_WIDGET::set_chain_name(const QString& name)
{
  m_own_chain = name;
  return !name.isEmpty();
}

bool PXDQ_JTAG_WIDGET::set_device_name(const QString& name)
{
  m_own_device = name;
  return !name.isEmpty();
}

void PXDQ_JTAG_WIDGET::on_jtag_notify(unsigned) {}

// show_status deletes the message it is given, so an override of any of these must return a new
// object on each call, not a shared one.
MSG_BASE* PXDQ_JTAG_WIDGET::get_ready_msg() { return plain_msg("JTAG ready"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_running_msg() { return plain_msg("Acquisition in progress"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_looking_for_devices_msg() { return plain_msg("Looking for devices"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_programming_device_msg() { return plain_msg("Programming device"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_no_device_selected_msg() { return plain_msg("No device is selected"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_no_devices_detected_msg() { return plain_msg("No devices detected"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_device_not_found_msg() { return plain_msg("Selected device not found"); }
MSG_BASE* PXDQ_JTAG_WIDGET::get_communication_error_msg() { return plain_msg("JTAG communication error"); }
