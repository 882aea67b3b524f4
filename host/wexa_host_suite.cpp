/*
 * Runs a simulated compilation for the editor's frames and shows design files for them. Both
 * start_flow() and compile() lead to compile_design(), which takes the enabled setup file through
 * a session, commits and saves it, records it in the project, reads the record back and programs
 * the simulated devices from it. The session is the editor's own when one of its frames shows the
 * file, else one opened for the run. A step that fails in this chain puts its reason in m_report
 * and ends the run.
 */
#include "host/wexa_host_suite.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"
#include "host/wexa_host_file_viewer.h"

#include <bralin/brl_file_name.h>
#include <harvek/hrv_frame_mgr.h>
#include <kernov/krn_data.h>
#include <kernov/krn_tx.h>
#include <nebrix/nbx_compatibility.h>
#include <nuvrel/nvrq_notify_target.h>
#include <pirnol/msg_location_schema.h>
#include <quolsa/qls_compiled_design.h>
#include <quolsa/qls_sim_chain.h>
#include <tirvol/trv_manager.h>

#include <QDir>
#include <QFile>
#include <QVariant>

#include <memory>

namespace
{

// The setup file the project compiles into the design: assignment 1233 while
// 1235 is "On", taken from the project directory; empty when none is enabled.
QString enabled_setup_file()
{
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  TRV_REVISION_MANAGER* revision = project->get_revision_manager();
  // Without the lock nothing is read and the result is empty, which compile_design() takes as no
  // enabled file.
  if (!revision->read_lock())
    return QString();
  QString enable;
  QString file;
  // Both values land in local strings while the lock is held, so the path can be built after the
  // unlock.
  const bool enabled = revision->get_global_value(TRV_VAR_ANALYZER_ENABLE, &enable) &&
                       enable.compare(QLatin1String("On"), Qt::CaseInsensitive) == 0 &&
                       revision->get_global_value(TRV_VAR_ANALYZER_FILE, &file) && !file.isEmpty();
  revision->read_unlock();
  // A relative name is resolved against the project directory and an absolute one is kept: "../a"
  // in /work/p gives /work/a. compile_design() looks for the frame by this cleaned path.
  return enabled ? QDir::cleanPath(QDir(project->get_project_directory()).absoluteFilePath(file)) : QString();
}

// Pads to eight digits: 0x1a2b gives "00001A2B".
QString hex8(uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

WEXA_TX_MANAGER* wexa_host_frame_manager(const HRV_FRAME_WND* frame)
{
  // A frame without the property yields a null QObject, and an object of another type fails the
  // cast, so both give null just as a null frame does.
  return frame ? qobject_cast<WEXA_TX_MANAGER*>(frame->property(WEXA_FRAME_TX_MANAGER_PROPERTY).value<QObject*>())
               : nullptr;
}

WEXA_HOST_SUITE::WEXA_HOST_SUITE(REPORT report) : m_report(std::move(report)) {}

// Defined here because the header only declares WEXA_HOST_FILE_VIEWER, and the unique_ptr needs
// the complete type to delete it.
WEXA_HOST_SUITE::~WEXA_HOST_SUITE() = default;

bool WEXA_HOST_SUITE::locate_to_design_file(const MSG_FILE_LOCATION_SCHEMA& location, QString* error)
{
  if (m_file_viewer == nullptr)
    m_file_viewer = std::make_unique<WEXA_HOST_FILE_VIEWER>();
  const QString path = QString::fromUtf8(location.get_file().get_string());
  if (!m_file_viewer->show_file(path, location.get_line(), error))
    return false;
  // The window is shown and raised only after a successful read, so a failed first request brings
  // up no empty window.
  m_file_viewer->show();
  m_file_viewer->raise();
  m_report(
      MSG_KIND::I,
      QStringLiteral("Design file %1 shown at line %2").arg(m_file_viewer->get_path()).arg(m_file_viewer->get_line()));
  return true;
}

bool WEXA_HOST_SUITE::can_start_flow(const HRV_FRAME_WND&) { return TRV_MANAGER::get_instance()->is_project_open(); }

bool WEXA_HOST_SUITE::start_flow(HRV_FRAME_WND&, int flow, const char*, bool, bool, bool)
{
  if (flow != WEXA_HOST_COMPILE_FLOW)
  {
    m_report(MSG_KIND::E, QStringLiteral("This host has no flow %1; it compiles (flow %2) only")
                              .arg(flow)
                              .arg(WEXA_HOST_COMPILE_FLOW));
    return false;
  }
  // Tested here although compile_design() tests it too: compile() sends the flow-finished notice
  // even for a failure, while a request refused here sends none.
  if (!TRV_MANAGER::get_instance()->is_project_open())
  {
    m_report(MSG_KIND::E, QStringLiteral("Cannot compile: no project is open (start the host with --project FILE)"));
    return false;
  }
  // The flow is over when it returns; its outcome is in the messages.
  compile();
  return true;
}

bool WEXA_HOST_SUITE::compile()
{
  // The early returns are all inside compile_design(), so the notice below goes out once for
  // success and failure alike.
  const bool compiled = compile_design();
  nvrq_notify_flow_finish(WEXA_HOST_COMPILE_FLOW, compiled);
  return compiled;
}

bool WEXA_HOST_SUITE::compile_design()
{
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  if (!project->is_project_open())
  {
    m_report(MSG_KIND::E, QStringLiteral("Cannot compile: no project is open (start the host with --project FILE)"));
    return false;
  }
  m_report(MSG_KIND::I, QStringLiteral("Compiling the project %1").arg(brl_display_name(project->get_project_file())));
  // Holds the project's record from before this run. Without a setup file it is written back with
  // no instances; otherwise it is read again once the new record is made.
  QLS_COMPILED_DESIGN design;
  QString error;
  if (!qls_read_compiled_design(&design, &error))
  {
    m_report(MSG_KIND::E, QStringLiteral("Cannot compile: %1").arg(error));
    return false;
  }

  const QString setup = enabled_setup_file();
  if (setup.isEmpty())
  {
    m_report(MSG_KIND::W,
             QStringLiteral("The project enables no logic analyzer setup file (assignment 1235 = On, with the file in "
                            "1233), so the design is compiled without a logic analyzer. Save the setup in the editor "
                            "and answer Yes when it asks to enable the file for the project."));
    // Only the instances are dropped; the other contents just read are written back. The empty
    // list is also what the devices are programmed with below.
    design.m_instances.clear();
    if (!qls_write_compiled_design(design, &error))
    {
      m_report(MSG_KIND::E, QStringLiteral("Cannot compile: %1").arg(error));
      return false;
    }
  }
  else
  {
    const QString shown = brl_display_name(setup);
    // The editor's document when a frame shows the file, saved first; else
    // the file as it is on disk.
    HRV_FRAME_WND* const frame = HRV_FRAME_MGR::get_frame_mgr()->find_frame_wnd(setup);
    // A manager implies a frame, since a null frame gives a null manager; that is why frame can be
    // used below after testing manager alone.
    WEXA_TX_MANAGER* const manager = wexa_host_frame_manager(frame);
    std::unique_ptr<KRN_TX_SESSION> own;
    KRN_TX_SESSION* session = manager ? manager->get_tx_session() : nullptr;
    if (manager && !frame->save_modified(true))
    {
      m_report(MSG_KIND::E, QStringLiteral("The compilation stopped: %1 has changes that are not saved").arg(shown));
      return false;
    }
    // session only borrows: it points at the manager's session or at the one held by own, which is
    // declared outside this block to outlive it.
    if (!session)
    {
      own = std::make_unique<KRN_TX_SESSION>(nullptr, false);
      if (!own->open_session(QFile::encodeName(setup).constData()))
      {
        m_report(MSG_KIND::E, QStringLiteral("Cannot compile %1: %2")
                                  .arg(shown, QString::fromStdString(own->get_last_error())));
        return false;
      }
      session = own.get();
    }
    // The compiled form of every trigger goes into the setup file, as the
    // suite's compilation writes it there, and into the project.
    if (!session->commit_session())
    {
      m_report(MSG_KIND::E,
               QStringLiteral("Cannot compile %1: %2").arg(shown, QString::fromStdString(session->get_last_error())));
      return false;
    }
    // Saving comes before the recording, so a setup file that cannot be written ends the run
    // before nbx_record_compiled_design() is called.
    if (!session->save_session(QFile::encodeName(setup).constData()))
    {
      m_report(MSG_KIND::E, QStringLiteral("Cannot write the compiled triggers into %1: %2")
                                .arg(shown, QString::fromStdString(session->get_last_error())));
      return false;
    }
    if (!nbx_record_compiled_design(session->get_data_session(), &error))
    {
      m_report(MSG_KIND::E, QStringLiteral("Cannot compile: %1").arg(error));
      return false;
    }
    // The recording is not handed design, so the copy read at the start is out of date; this read
    // supplies the instances for the programming below.
    if (!qls_read_compiled_design(&design, &error))
    {
      m_report(MSG_KIND::E, QStringLiteral("Cannot compile: %1").arg(error));
      return false;
    }
    const KRN_DATA_SESSION* data = session->get_data_session();
    for (int i = 0; i < data->get_num_instances(); ++i)
    {
      const KRN_DATA_INSTANCE* instance = data->get_instance_at(i);
      // An instance may have no active trigger; its checksum is then reported as 00000000.
      const KRN_DATA_TRIGGER* trigger = instance->get_active_trigger();
      m_report(MSG_KIND::I,
               QStringLiteral("Compiled instance \"%1\" of %2: identification key %3, trigger checksum %4")
                   .arg(QString::fromUtf8(instance->get_name()), shown,
                        hex8(qls_instance_key(instance->info(), instance->get_current_version())),
                        hex8(trigger ? trigger->get_crc_value(0) : 0)));
    }
    // Only a session opened here is closed, and only after the loop, which reads through data; the
    // editor's session stays open.
    if (own)
      own->close_session();
  }

  for (const std::string& device : QLS_SIM_CHAIN::get_chain()->program_compiled_devices(design.m_instances))
    m_report(MSG_KIND::I, QStringLiteral("Programmed %1 with the compiled design").arg(QString::fromStdString(device)));
  m_report(MSG_KIND::I, QStringLiteral("The compilation is done: %1 analyzer instance(s) in the design")
                            .arg(design.m_instances.size()));
  return true;
}
