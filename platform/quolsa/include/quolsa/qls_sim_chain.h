// The simulated JTAG chain: JTAG hardware by name, the devices on each
// hardware's chain, and what is programmed into each device (its analyzer
// instances by identification key, with their trigger checksums). Each
// device runs the user's design, whose behaviour is a value change dump of
// it. Set up from the open project's [jtag] section (docs/project-file.md)
// or by tests; busy, "no device" and communication errors can be injected.
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QString;
struct KRN_DATA_INSTANCE_INFO;

// One analyzer instance in a device's programmed image.
struct QLS_IMAGE_ENTRY
{
  uint32_t m_key = 0;  // identification key (qls_instance_key)
  uint32_t m_crc = 0;  // checksum of the trigger compiled into it
  bool operator==(const QLS_IMAGE_ENTRY& o) const { return m_key == o.m_key && m_crc == o.m_crc; }
};

struct QLS_SIM_DEVICE
{
  std::string m_name;
  std::string m_dump;       // path of the value change dump of the design it runs
  std::string m_top_scope;  // the dump's scope of the design's top entity ('.' between names)
  std::vector<QLS_IMAGE_ENTRY> m_image;
  // The device is programmed with the design each compilation makes (its
  // project line says image "compiled").
  bool m_follows_compiled = false;
};

struct QLS_SIM_HARDWARE
{
  std::string m_name;
  std::vector<QLS_SIM_DEVICE> m_devices;
  bool m_busy = false;       // the chain is in use (JTAG busy)
  bool m_no_device = false;  // no device answers on the chain
  int m_comm_error = 0;      // 1..8: every operation fails with this JTAG error
};

// The identification key of an instance's analyzer: A | B << 8 | C << 19 |
// V << 27 of its identification record (V the record's version when it has
// one, else current_version), in 32 bits.
uint32_t qls_instance_key(const KRN_DATA_INSTANCE_INFO& info, int current_version);

// "KKKKKKKK,CCCCCCCC" records, separated by blanks, ';' or line breaks, as a
// programming file's identification text holds them; false for any other text.
bool qls_parse_image(const std::string& text, std::vector<QLS_IMAGE_ENTRY>* image);
std::string qls_format_image_entry(const QLS_IMAGE_ENTRY& entry);

class QLS_SIM_CHAIN
{
public:
  // The process-wide chain, empty at load and after the process state is reset.
  static QLS_SIM_CHAIN* get_chain();

  void clear();
  QLS_SIM_HARDWARE* add_hardware(const std::string& name);
  QLS_SIM_DEVICE* add_device(const std::string& hardware, const std::string& device, const std::string& dump,
                             const std::string& top_scope);

  // Replaces the chain by the open project's [jtag] section; devices marked
  // "compiled" get the project's [compiled] instances as their image. False,
  // with "<file>:<line>: <reason>", for a section it cannot read (the chain
  // is then empty). Without an open project the chain is left empty.
  bool load_project(QString* error);

  const std::vector<QLS_SIM_HARDWARE>& get_hardware() const { return m_hardware; }
  QLS_SIM_HARDWARE* find_hardware(const std::string& name);
  QLS_SIM_DEVICE* find_device(const std::string& hardware, const std::string& device);

  // Injections for tests. The busy flag may be read from a worker thread.
  bool set_busy(const std::string& hardware, bool busy);
  bool is_busy(const std::string& hardware) const;
  bool set_no_device(const std::string& hardware, bool none);
  bool set_comm_error(const std::string& hardware, int sub_code);

  // Programs the device with the image of a programming file's
  // identification text. False (nothing changes) for an unknown device, a
  // chain that does not answer, or text that is no image.
  bool program(const std::string& hardware, const std::string& device, const std::string& identification);
  // After a compilation: every device that follows the compiled design gets
  // its new image, unless its chain does not answer. The devices
  // programmed, as "device on hardware".
  std::vector<std::string> program_compiled_devices(const std::vector<QLS_IMAGE_ENTRY>& image);

private:
  QLS_SIM_CHAIN() = default;
  std::vector<QLS_SIM_HARDWARE> m_hardware;
};
