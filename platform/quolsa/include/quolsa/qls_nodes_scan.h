// Finds the analyzer instances programmed into a device on the JTAG chain,
// with their trigger checksums. Built for each check and dropped after it:
//
//     QLS_CONTROL_NODES_SCAN scan;
//     scan.set_hardware_name(hardware);
//     scan.set_device_name(device);
//     if (scan.rescan() && scan.get_node_crc_value(info) != stored_crc) ...
#pragma once

#include <quolsa/qls_sim_chain.h>

#include <string>
#include <vector>

struct KRN_DATA_INSTANCE_INFO;

class QLS_CONTROL_NODES_SCAN
{
public:
  void set_hardware_name(const char* name) { m_hardware = name ? name : ""; }
  void set_device_name(const char* name) { m_device = name ? name : ""; }

  // Reads the device's programmed image. False when the device is not on
  // the chain or the chain does not answer.
  bool rescan();
  bool is_device_available() const { return m_available; }
  bool is_jtag_comm_error() const { return m_comm_error; }
  const std::vector<QLS_IMAGE_ENTRY>& get_nodes() const { return m_nodes; }
  // The trigger checksum of the instance in the device; 0 when the device
  // holds no such instance or was not scanned.
  unsigned get_node_crc_value(const KRN_DATA_INSTANCE_INFO& info) const;

private:
  std::string m_hardware, m_device;
  bool m_available = false;
  bool m_comm_error = false;
  std::vector<QLS_IMAGE_ENTRY> m_nodes;
};
