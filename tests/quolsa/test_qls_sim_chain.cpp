// The simulated JTAG chain: its set-up from the project file, programming a
// device, and the node scan that reads what a device holds.
#include <quolsa/qls_nodes_scan.h>
#include <quolsa/qls_sim_chain.h>

#include <kernov/krn_model.h>
#include <tirvol/trv_manager.h>

#include <gtest/gtest.h>

#include "wexa_test_support.h"

#include <QDir>

namespace
{

// Returns the path of the written file so that a caller can build the expected message, which
// begins with it. EXPECT is used here because a failed ASSERT returns without a value, which a
// function returning QString cannot do.
QString open_project(const QByteArray& text)
{
  const QString path = wexa_test::write_temp_file("chain.prj", text);
  QString error;
  EXPECT_TRUE(TRV_MANAGER::get_instance()->open_project(path, &error)) << error.toStdString();
  return path;
}

TEST(QLS_SIM_CHAIN, the_project_file_sets_up_hardware_devices_and_their_images)
{
  // The first device leaves out its fifth field and still receives both [compiled] instances, so a
  // missing image field counts as compiled. The second is blank and has an empty top scope, which
  // is accepted.
  open_project("[project]\ndirectory = design\n"
               "[compiled]\ninstance = 00000000,0A1B2C3D\ninstance = 00000001,00000002\n"
               "[jtag]\n"
               "device = SimBlaster [USB-0] | @1: CVA2 (0x020A40DD) | dumps/top.vcd | tb.dut\n"
               "device = SimBlaster [USB-0] | @2: CVA2 (0x020A40DD) | /abs/other.vcd | | blank\n"
               "hardware = SimBlaster [USB-1]\n");
  QString error;
  QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
  ASSERT_TRUE(chain->load_project(&error)) << error.toStdString();
  ASSERT_EQ(chain->get_hardware().size(), 2u);
  // This reference looks into the chain's own list, so the checks after program_compiled_devices
  // see the new images through it. It must not be used once load_project has run again below.
  const QLS_SIM_HARDWARE& usb0 = chain->get_hardware()[0];
  EXPECT_EQ(usb0.m_name, "SimBlaster [USB-0]");
  ASSERT_EQ(usb0.m_devices.size(), 2u);
  EXPECT_EQ(usb0.m_devices[0].m_name, "@1: CVA2 (0x020A40DD)");
  // A relative dump path is taken from the project's directory, here "design" below the temporary
  // directory; the absolute path of the second device stays as it is.
  EXPECT_EQ(usb0.m_devices[0].m_dump, QDir::cleanPath(wexa_test::temp_dir() + "/design/dumps/top.vcd").toStdString());
  EXPECT_EQ(usb0.m_devices[0].m_top_scope, "tb.dut");
  EXPECT_EQ(usb0.m_devices[0].m_image,
            (std::vector<QLS_IMAGE_ENTRY>{{0x00000000u, 0x0A1B2C3Du}, {0x00000001u, 0x00000002u}}));
  EXPECT_EQ(usb0.m_devices[1].m_dump, "/abs/other.vcd");
  EXPECT_EQ(usb0.m_devices[1].m_top_scope, "");
  EXPECT_TRUE(usb0.m_devices[1].m_image.empty());
  EXPECT_TRUE(chain->get_hardware()[1].m_devices.empty());

  // A compilation reprograms the devices that follow the compiled design,
  // and no other.
  const std::vector<QLS_IMAGE_ENTRY> compiled{{0x18000000u, 0x12345678u}};
  EXPECT_EQ(chain->program_compiled_devices(compiled),
            std::vector<std::string>{"@1: CVA2 (0x020A40DD) on SimBlaster [USB-0]"});
  EXPECT_EQ(usb0.m_devices[0].m_image, compiled);
  EXPECT_TRUE(usb0.m_devices[1].m_image.empty());
  // A chain that does not answer keeps what it has.
  ASSERT_TRUE(chain->set_no_device("SimBlaster [USB-0]", true));
  // The empty image is chosen on purpose: had the device been programmed, its image would now be
  // empty, and the next check would see it.
  EXPECT_TRUE(chain->program_compiled_devices({}).empty());
  EXPECT_EQ(usb0.m_devices[0].m_image, compiled);

  // Without an open project the chain is empty.
  TRV_MANAGER::get_instance()->close_project();
  ASSERT_TRUE(chain->load_project(&error));
  EXPECT_TRUE(chain->get_hardware().empty());
}

TEST(QLS_SIM_CHAIN, sections_it_cannot_read_are_refused_with_their_line)
{
  struct ROW
  {
    const char* m_text;
    const char* m_reason;
  };
  const ROW rows[] = {
      {"[jtag]\ncable = x\n", ":2: unknown key \"cable\" in [jtag]"},
      {"[jtag]\nhardware =\n", ":2: the hardware name is empty"},
      {"[jtag]\ndevice = a | b\n", ":2: expected \"device = hardware | device | dump [| top scope [| image]]\""},
      {"[jtag]\ndevice = a | b | c | d | e | f\n",
       ":2: expected \"device = hardware | device | dump [| top scope [| image]]\""},
      {"[jtag]\n\ndevice = a |  | c\n", ":3: the hardware, device and dump must not be empty"},
      {"[jtag]\ndevice = a | b | c | d | gold\n", ":2: the image is \"compiled\" or \"blank\", not \"gold\""},
      {"[jtag]\ndevice = a | b | c\ndevice = a | b | d\n", ":3: the device \"b\" is given twice on \"a\""},
      {"[compiled]\ninstance = 123,456\n", ":2: expected \"instance = KKKKKKKK,CCCCCCCC\" in [compiled]"},
      {"[compiled]\nimage = 00000000,00000000\n", ":2: expected \"instance = KKKKKKKK,CCCCCCCC\" in [compiled]"},
      {"[compiled]\ninstance = 00000000,00000000 00000001,00000000\n",
       ":2: expected \"instance = KKKKKKKK,CCCCCCCC\" in [compiled]"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_text);
    const QString path = open_project(row.m_text);
    QString error;
    // Gives the chain some content first, so that the last check proves a refused load empties it
    // and does not leave the earlier hardware in place.
    QLS_SIM_CHAIN::get_chain()->add_hardware("left over");
    EXPECT_FALSE(QLS_SIM_CHAIN::get_chain()->load_project(&error));
    EXPECT_EQ(error, path + row.m_reason);
    EXPECT_TRUE(QLS_SIM_CHAIN::get_chain()->get_hardware().empty());
  }
}

TEST(QLS_SIM_CHAIN, programming_writes_the_image_the_node_scan_reads)
{
  QLS_SIM_CHAIN* chain = QLS_SIM_CHAIN::get_chain();
  chain->add_device("hw", "dev", "/x.vcd", "");
  KRN_DATA_INSTANCE_INFO info;
  info.a = 1;
  info.b = 2;
  info.c = 3;
  info.version = 4;
  info.version_defined = true;
  // 1 | 2 << 8 | 3 << 19 | 4 << 27
  EXPECT_EQ(qls_instance_key(info, 3), 0x20180201u);
  info.version_defined = false;
  // Without a defined version the second argument takes its place: 3 << 27 is 0x18000000, and the
  // lower fields still add 0x00180201.
  EXPECT_EQ(qls_instance_key(info, 3), 0x18180201u);
  info.version_defined = true;

  ASSERT_TRUE(chain->program("hw", "dev", "20180201,0A1B2C3D;00000000,FFFFFFFF"));
  // An entry without its second half is refused. The scan below still finds two nodes, so a
  // refused call leaves the programmed image alone.
  EXPECT_FALSE(chain->program("hw", "dev", "20180201"));
  EXPECT_FALSE(chain->program("hw", "nodev", "20180201,0A1B2C3D"));
  EXPECT_EQ(qls_format_image_entry({0x20180201u, 0x0A1B2C3Du}), "20180201,0A1B2C3D");

  QLS_CONTROL_NODES_SCAN scan;
  scan.set_hardware_name("hw");
  scan.set_device_name("dev");
  ASSERT_TRUE(scan.rescan());
  EXPECT_TRUE(scan.is_device_available());
  EXPECT_FALSE(scan.is_jtag_comm_error());
  EXPECT_EQ(scan.get_nodes().size(), 2u);
  EXPECT_EQ(scan.get_node_crc_value(info), 0x0A1B2C3Du);
  // With a = 9 the key becomes 0x20180209, which the image does not hold, and the lookup answers
  // 0.
  info.a = 9;
  EXPECT_EQ(scan.get_node_crc_value(info), 0u);

  chain->set_comm_error("hw", 4);
  EXPECT_FALSE(scan.rescan());
  EXPECT_TRUE(scan.is_jtag_comm_error());
  EXPECT_FALSE(chain->program("hw", "dev", "00000000,00000000"));
  // The communication error is cleared before the device is taken away, so that the next scan
  // fails for one reason and the two flags can be told apart.
  chain->set_comm_error("hw", 0);
  chain->set_no_device("hw", true);
  EXPECT_FALSE(scan.rescan());
  EXPECT_FALSE(scan.is_device_available());
  EXPECT_FALSE(scan.is_jtag_comm_error());
  // The chain answers again after the next line, so the last scan can fail only because no device
  // name is set.
  scan.set_device_name(nullptr);
  chain->set_no_device("hw", false);
  EXPECT_FALSE(scan.rescan());
}

}  // namespace
