/*
 * Copies the simulated device's image out of the process-wide chain and answers CRC lookups from
 * that copy, so programming the device later shows up only after another rescan.
 */
#include "quolsa/qls_nodes_scan.h"

#include <kernov/krn_model.h>
#include <kernov/krn_types.h>

bool QLS_CONTROL_NODES_SCAN::rescan()
{
  m_nodes.clear();
  m_available = false;
  m_comm_error = false;
  QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
  const QLS_SIM_HARDWARE* hardware = chain->find_hardware(m_hardware);
  const QLS_SIM_DEVICE* device = chain->find_device(m_hardware, m_device);
  // A communication error is tested before a missing device, so m_comm_error is set even when both
  // apply.
  if (hardware && hardware->m_comm_error != 0)
  {
    m_comm_error = true;
    return false;
  }
  if (!hardware || !device || hardware->m_no_device)
    return false;
  m_available = true;
  m_nodes = device->m_image;
  return true;
}

unsigned QLS_CONTROL_NODES_SCAN::get_node_crc_value(const KRN_DATA_INSTANCE_INFO& info) const
{
  const uint32_t key = qls_instance_key(info, KRN_CURRENT_VERSION);
  for (const QLS_IMAGE_ENTRY& e : m_nodes)
    if (e.m_key == key)
      return e.m_crc;
  return 0;
}
