/*
 * Keeps the in-memory model of the simulated chain: named hardware, the devices on each, and the
 * key/CRC image each device holds. load_project rebuilds it from the [jtag] section of the open
 * project; program and program_compiled_devices then replace device images, leaving alone hardware
 * that is marked as having no device or a communication error. One chain serves the whole process
 * and is emptied by the process-state reset.
 */
#include "quolsa/qls_sim_chain.h"

#include "quolsa/qls_compiled_design.h"

#include <kernov/krn_model.h>
#include <talsek/tsk_process_state.h>
#include <tirvol/trv_manager.h>

#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <mutex>

// Packs the four fields into one word: a from bit 0, b from bit 8, c from bit 19 and the version
// from bit 27. Nothing is masked, so a and c must fit 8 bits, b 11 and the version 5 for keys to
// stay distinct. With a = 1, b = 2, c = 3 and version 1 the key is 0x08180201.
uint32_t qls_instance_key(const KRN_DATA_INSTANCE_INFO& info, int current_version)
{
  const uint32_t version = info.version_defined ? info.version : static_cast<uint32_t>(current_version);
  return static_cast<uint32_t>(info.a) | (static_cast<uint32_t>(info.b) << 8) | (static_cast<uint32_t>(info.c) << 19) |
         (version << 27);
}

namespace
{

// One mutex serves the busy flags of all hardware. Living outside the class, it can also be locked
// from the const is_busy.
std::mutex& busy_mutex()
{
  static std::mutex m;
  return m;
}

bool parse_hex8(const std::string& text, uint32_t* out)
{
  // Exactly eight digits are required, so the value fills 32 bits at most and v cannot overflow
  // below.
  if (text.size() != 8)
    return false;
  uint32_t v = 0;
  for (char c : text)
  {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    if (d < 0)
      return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *out = v;
  return true;
}

}  // namespace

// Reads "key,crc" records of eight hex digits each, separated by blanks, line ends or semicolons.
// *image is replaced only once the whole text has parsed; a bad record leaves it as it was, and an
// empty text gives an empty image.
bool qls_parse_image(const std::string& text, std::vector<QLS_IMAGE_ENTRY>* image)
{
  std::vector<QLS_IMAGE_ENTRY> entries;
  std::string record;
  auto take = [&]()
  {
    // An empty record is accepted, so a run of separators such as "; " counts as one.
    if (record.empty())
      return true;
    const std::size_t comma = record.find(',');
    QLS_IMAGE_ENTRY e;
    if (comma == std::string::npos || !parse_hex8(record.substr(0, comma), &e.m_key) ||
        !parse_hex8(record.substr(comma + 1), &e.m_crc))
      return false;
    entries.push_back(e);
    record.clear();
    return true;
  };
  for (char c : text)
  {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';')
    {
      if (!take())
        return false;
    }
    else
    {
      record += c;
    }
  }
  // The last record may have no separator after it, so it is taken here.
  if (!take())
    return false;
  *image = entries;
  return true;
}

std::string qls_format_image_entry(const QLS_IMAGE_ENTRY& entry)
{
  // Eight digits, a comma, eight digits and the terminating null take 18 characters. The result is
  // a record that qls_parse_image reads back.
  char text[24];
  std::snprintf(text, sizeof text, "%08X,%08X", entry.m_key, entry.m_crc);
  return text;
}

QLS_SIM_CHAIN* QLS_SIM_CHAIN::get_chain()
{
  static QLS_SIM_CHAIN* const chain = []
  {
    // The chain is not deleted, so the pointer captured by the reset callback, and those handed
    // out by get_chain, stay valid; a reset only empties it.
    auto* made = new QLS_SIM_CHAIN;
    tsk_register_reset("quolsa.chain", [made] { made->clear(); });
    return made;
  }();
  return chain;
}

void QLS_SIM_CHAIN::clear() { m_hardware.clear(); }

QLS_SIM_HARDWARE* QLS_SIM_CHAIN::find_hardware(const std::string& name)
{
  for (QLS_SIM_HARDWARE& h : m_hardware)
    if (h.m_name == name)
      return &h;
  return nullptr;
}

QLS_SIM_DEVICE* QLS_SIM_CHAIN::find_device(const std::string& hardware, const std::string& device)
{
  QLS_SIM_HARDWARE* h = find_hardware(hardware);
  if (!h)
    return nullptr;
  for (QLS_SIM_DEVICE& d : h->m_devices)
    if (d.m_name == device)
      return &d;
  return nullptr;
}

// Returns the hardware already known by that name, so [jtag] lines may name the same hardware
// repeatedly without making a second one.
QLS_SIM_HARDWARE* QLS_SIM_CHAIN::add_hardware(const std::string& name)
{
  if (QLS_SIM_HARDWARE* known = find_hardware(name))
    return known;
  QLS_SIM_HARDWARE h;
  h.m_name = name;
  m_hardware.push_back(h);
  return &m_hardware.back();
}

// Makes the hardware if needed but does not look for a device of the same name; find_device would
// return the first of two, so load_project checks for duplicates before calling this.
QLS_SIM_DEVICE* QLS_SIM_CHAIN::add_device(const std::string& hardware, const std::string& device,
                                          const std::string& dump, const std::string& top_scope)
{
  QLS_SIM_HARDWARE* h = add_hardware(hardware);
  QLS_SIM_DEVICE d;
  d.m_name = device;
  d.m_dump = dump;
  d.m_top_scope = top_scope;
  h->m_devices.push_back(d);
  return &h->m_devices.back();
}

bool QLS_SIM_CHAIN::set_busy(const std::string& hardware, bool busy)
{
  std::lock_guard<std::mutex> lock(busy_mutex());
  QLS_SIM_HARDWARE* h = find_hardware(hardware);
  if (h)
    h->m_busy = busy;
  return h != nullptr;
}

// Unknown hardware counts as not busy, whereas set_busy reports it by returning false.
bool QLS_SIM_CHAIN::is_busy(const std::string& hardware) const
{
  std::lock_guard<std::mutex> lock(busy_mutex());
  for (const QLS_SIM_HARDWARE& h : m_hardware)
    if (h.m_name == hardware)
      return h.m_busy;
  return false;
}

bool QLS_SIM_CHAIN::set_no_device(const std::string& hardware, bool none)
{
  QLS_SIM_HARDWARE* h = find_hardware(hardware);
  if (h)
    h->m_no_device = none;
  return h != nullptr;
}

// A sub_code of 0 clears the error; any other value makes program fail and
// program_compiled_devices pass over this hardware.
bool QLS_SIM_CHAIN::set_comm_error(const std::string& hardware, int sub_code)
{
  QLS_SIM_HARDWARE* h = find_hardware(hardware);
  if (h)
    h->m_comm_error = sub_code;
  return h != nullptr;
}

bool QLS_SIM_CHAIN::program(const std::string& hardware, const std::string& device, const std::string& identification)
{
  QLS_SIM_HARDWARE* h = find_hardware(hardware);
  QLS_SIM_DEVICE* d = find_device(hardware, device);
  std::vector<QLS_IMAGE_ENTRY> image;
  // The image is parsed into a local before the device is touched, so a refused call leaves the
  // old image in place.
  if (!h || !d || h->m_no_device || h->m_comm_error != 0 || !qls_parse_image(identification, &image))
    return false;
  d->m_image = image;
  return true;
}

bool QLS_SIM_CHAIN::load_project(QString* error)
{
  // Cleared before anything can fail, so every false result leaves an empty chain. With no project
  // open the empty chain is a success.
  clear();
  TRV_MANAGER* project = TRV_MANAGER::get_instance();
  if (!project->is_project_open())
    return true;
  TRV_REVISION_MANAGER* revision = project->get_revision_manager();
  if (!revision->read_lock())
  {
    if (error)
      *error = project->get_project_file() + QStringLiteral(": the project cannot be read now");
    return false;
  }
  // The read lock is held only while the section is copied; the lines are parsed from the copy
  // afterwards.
  TRV_SECTION jtag;
  revision->get_section(QStringLiteral("jtag"), &jtag);
  revision->read_unlock();
  QLS_COMPILED_DESIGN compiled;
  if (!qls_read_compiled_design(&compiled, error))
    return false;
  const std::vector<QLS_IMAGE_ENTRY>& compiled_image = compiled.m_instances;

  // Drops the hardware and devices added by earlier lines, so a faulty section never leaves a
  // half-built chain, and reports "file:line: why".
  auto refuse = [&](const TRV_SECTION_LINE& line, const QString& why)
  {
    clear();
    if (error)
      *error = QStringLiteral("%1:%2: %3").arg(project->get_project_file()).arg(line.m_line).arg(why);
    return false;
  };
  const QDir folder(project->get_project_directory());
  for (const TRV_SECTION_LINE& line : jtag)
  {
    if (line.m_key == QLatin1String("hardware"))
    {
      if (line.m_value.isEmpty())
        return refuse(line, QStringLiteral("the hardware name is empty"));
      add_hardware(line.m_value.toStdString());
      continue;
    }
    if (line.m_key != QLatin1String("device"))
      return refuse(line, QStringLiteral("unknown key \"%1\" in [jtag]").arg(line.m_key));
    const QStringList fields = line.m_value.split(QLatin1Char('|'));
    if (fields.size() < 3 || fields.size() > 5)
      return refuse(line, QStringLiteral("expected \"device = hardware | device | dump [| top scope [| image]]\""));
    // "h | d | run.vcd" gives an empty top scope and the compiled image. To ask for a blank image
    // without a top scope the fourth field is left empty: "h | d | run.vcd | | blank".
    const QString hardware = fields[0].trimmed(), device = fields[1].trimmed(), dump = fields[2].trimmed();
    const QString top = fields.size() > 3 ? fields[3].trimmed() : QString();
    const QString image = fields.size() > 4 ? fields[4].trimmed() : QStringLiteral("compiled");
    if (hardware.isEmpty() || device.isEmpty() || dump.isEmpty())
      return refuse(line, QStringLiteral("the hardware, device and dump must not be empty"));
    if (image != QLatin1String("compiled") && image != QLatin1String("blank"))
      return refuse(line, QStringLiteral("the image is \"compiled\" or \"blank\", not \"%1\"").arg(image));
    if (find_device(hardware.toStdString(), device.toStdString()))
      return refuse(line, QStringLiteral("the device \"%1\" is given twice on \"%2\"").arg(device, hardware));
    // A relative dump path is taken from the project directory; an absolute one is kept.
    QLS_SIM_DEVICE* d = add_device(hardware.toStdString(), device.toStdString(),
                                   QDir::cleanPath(folder.absoluteFilePath(dump)).toStdString(), top.toStdString());
    // A "blank" device is given no image here and is also skipped by program_compiled_devices;
    // only program fills it.
    d->m_follows_compiled = image == QLatin1String("compiled");
    if (d->m_follows_compiled)
      d->m_image = compiled_image;
  }
  return true;
}

// Gives the new image to the devices that follow the compiled design and returns them as "device
// on hardware". Skipped devices keep their old image and are not listed, so the result may be
// empty.
std::vector<std::string> QLS_SIM_CHAIN::program_compiled_devices(const std::vector<QLS_IMAGE_ENTRY>& image)
{
  std::vector<std::string> programmed;
  for (QLS_SIM_HARDWARE& h : m_hardware)
  {
    if (h.m_no_device || h.m_comm_error != 0)
      continue;
    for (QLS_SIM_DEVICE& d : h.m_devices)
    {
      if (!d.m_follows_compiled)
        continue;
      d.m_image = image;
      programmed.push_back(d.m_name + " on " + h.m_name);
    }
  }
  return programmed;
}
