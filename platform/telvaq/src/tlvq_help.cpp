/*
 * Shows the help text of a message id in one top-level window that is built on demand and reused
 * while it exists. The exported function looks up the topic, gets the label, which creates the
 * window if needed, and then shows the window. A QPointer tracks the window, so closing or
 * resetting it leads to a fresh one at a later call.
 */
#include <telvaq/tlvq_help.h>

#include <talsek/tsk_process_state.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace
{

// Topics of the messages whose help the logic analyzer editor shows: its
// acquisition statuses.
const QMap<QString, QString>& topics()
{
  // Ids are matched exactly, including case, so an entry must be spelled as its callers send it.
  // Where a topic spans several literals the compiler joins them as they stand, so the space at
  // the end of a piece is what separates the words.
  static const QMap<QString, QString> table = {
      {"IWEXA_NO_INSTANCES", "The setup file holds no analyzer instance. Create one with Create Instance."},
      {"IWEXA_NO_NODES", "The current instance taps no node. Add nodes to its node list before you run it."},
      {"IWEXA_INVALID_JTAG_CONFIGURATION",
       "No JTAG hardware or device is chosen, or the chosen device does not answer on the chain. Choose both in "
       "the JTAG chain pane and scan the chain."},
      {"IWEXA_READY_TO_ACQUIRE", "The device holds the analyzer instances of the setup. Run an acquisition."},
      {"IWEXA_NOT_RUNNING", "The instance is not acquiring. Run it to capture data."},
      {"IWEXA_ACQUISITION_IN_PROGRESS",
       "An instance is acquiring. Wait for its data, or stop it; the setup cannot be changed meanwhile."},
      {"IWEXA_COMPILE_DESIGN",
       "The setup differs from the analyzer compiled into the design. Compile the project, then program the device."},
      {"IWEXA_REROUTE_DESIGN", "Nodes tapped after fitting changed. Reroute the design, then program the device."},
      {"IWEXA_PROGRAM_DEVICE",
       "The device does not hold the analyzer instances of this setup. Program it with the programming file of the "
       "compiled design."},
      {"IWEXA_WAITING_FOR_CLOCK",
       "The instance has started but its sample clock does not toggle yet. Check the clock node of the instance."},
      {"IWEXA_ACQUIRING_PRE_TRIGGER_DATA", "The instance stores the samples before its trigger."},
      {"IWEXA_ACQUIRING_POST_TRIGGER_DATA", "The trigger was met; the instance stores the samples after it."},
      {"IWEXA_OFFLOADING_DATA", "The captured samples are being read out of the device."},
      {"IWEXA_WAITING_FOR_TRIGGER", "The samples before the trigger are stored; the instance waits for its trigger."},
      {"IWEXA_POWERUP_WAITING_FOR_CLOCK", "The power-up trigger waits for its sample clock."},
      {"IWEXA_POWERUP_WAITING_FOR_TRIGGER", "The instance waits for its power-up trigger."},
      {"IWEXA_POWERUP_ACQUIRING_PRE_TRIGGER_DATA", "The samples before the power-up trigger are being stored."},
      {"IWEXA_POWERUP_ACQUIRING_POST_TRIGGER_DATA", "The power-up trigger was met; the samples after it are stored."},
      {"IWEXA_POWERUP_OFFLOADING_DATA", "The samples of the power-up trigger are being read out of the device."},
      {"IWEXA_TRIGGER_IN_MET", "The trigger-in condition held; the instance now looks for its trigger levels."},
      {"IWEXA_TRIGGER_LEVEL",
       "The instance met the trigger level named (or is in the state named, for a state-based flow) and looks for "
       "the next one."},
      {"IWEXA_WAITING_FOR_JTAG", "The JTAG chain is in use, for example to program the device. Wait until it is free."},
      {"IWEXA_JTAG_COMMUNICATION_ERROR",
       "The data could not be read from the device. Check the JTAG hardware and the device, then try again."},
      {"IWEXA_JTAG_COMMUNICATION_BUSY", "Another program uses the JTAG chain. The acquisition waits until it is free."},
      {"EWEXA_JTAG_ERR_VERSION_DIFF", "The analyzer in the device has a version this editor does not support."},
      {"EWEXA_JTAG_ERR_VERSION_MISMATCH", "The instance in the device was made with another version of the setup."},
      {"EWEXA_JTAG_ERR_NO_HARDWARE", "The chosen JTAG hardware is not connected."},
      {"EWEXA_JTAG_ERR_HANDWARE_CHANGED", "The device sent data that cannot be read; the hardware may have changed."},
      {"EWEXA_JTAG_ERR_HANDWARE_BUSY", "The JTAG hardware is used by another program."},
      {"EWEXA_JTAG_ERR_NO_PXD_NODE", "The device does not hold this instance. Program the device."},
      {"EWEXA_JTAG_ERR_JTAG_ERROR", "The JTAG chain reported an error the editor does not know."},
      {"EWEXA_JTAG_ERR_KBF_INCOMPATIBLE", "The programming file in the device does not match the setup."},
  };
  return table;
}

// The QPointer becomes null by itself when the widget is destroyed, whoever destroys it, so no
// caller is left with a dangling window.
QPointer<QWidget>& help_window()
{
  static QPointer<QWidget>* const window = []
  {
    // The hook asks for the window when it runs, because the QPointer is not yet made when the
    // hook is registered. Deleting null is harmless, so a reset without an open window does
    // nothing.
    tsk_register_reset("telvaq.window", [] { delete help_window().data(); });
    return new QPointer<QWidget>;
  }();
  return *window;
}

// Returns the label of the current window, building the window first when there is none. Callers
// that need the window as well must call this before reading help_window().
QLabel* help_label()
{
  QPointer<QWidget>& window = help_window();
  if (!window)
  {
    // Without a parent no other widget owns the window; it is freed by being closed or by the
    // reset hook.
    window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("tlvq_help_window"));
    window->setWindowTitle(QStringLiteral("Help"));
    // Without this, closing would merely hide the window and the QPointer would keep pointing to
    // it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The layout and the label are children of the window and are destroyed with it, so neither
    // needs tracking.
    auto* box = new QVBoxLayout(window);
    auto* label = new QLabel(window);
    label->setObjectName(QStringLiteral("tlvq_help_text"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(label);
    // Set just at creation, so a size the user chooses lasts until the window is closed.
    window->resize(420, 160);
  }
  // The label is found by its object name, which must match the one set above; otherwise this
  // returns null and the caller's setText would go through a null pointer.
  return window->findChild<QLabel*>(QStringLiteral("tlvq_help_text"));
}

}  // namespace

// value() gives an empty string for an unknown id, which the show function takes as the sign that
// there is no topic.
QString tlvq_get_topic(const QString& help_id) { return topics().value(help_id); }

QWidget* tlvq_get_help_window() { return help_window().data(); }

// The C linkage comes from the declaration in the header and keeps the exported symbol unmangled,
// so renaming the function would break callers that look it up by name.
void tlvq_dyn_show_msg_help_impl(const char* help_id)
{
  // A QWidget cannot be created before the application object, so without one the call does
  // nothing.
  if (!help_id || !QCoreApplication::instance())
    return;
  const QString id = QString::fromUtf8(help_id);
  const QString topic = tlvq_get_topic(id);
  QLabel* label = help_label();
  // The two-argument arg() fills both places in one pass, so a "%2" inside a topic would not be
  // replaced. "IWEXA_NOT_RUNNING" gives its topic, a blank line and "(IWEXA_NOT_RUNNING)".
  label->setText(topic.isEmpty() ? QStringLiteral("There is no help for \"%1\".").arg(id)
                                 : QStringLiteral("%1\n\n(%2)").arg(topic, id));
  QWidget* window = help_window().data();
  // For a window that is already open show() changes nothing; raise() then brings it above the
  // application's other windows with the new text.
  window->show();
  window->raise();
}
