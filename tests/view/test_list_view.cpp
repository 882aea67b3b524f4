// The list file: its text for a small log (written out in full here), its
// file name, where it opens, its failures, and a large log streamed through
// many output blocks.
#include "view_fixture.h"

#include "view/output/wexa_list_view.h"
#include "wexa_special_files.h"

#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_frame_wnd.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <rendal/rndq_wexa_keys.h>
#include <sotmir/gen_text_viewer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

struct LIST_NODE
{
  const char* m_name;
  const char* m_bits;  // one '0'/'1' per sample; empty for a trigger-only node
  bool m_inverted = false;
  bool m_connected = true;
};

// A group of the signal set: its members follow it.
struct LIST_GROUP
{
  const char* m_name;
  int m_display_type;
  bool m_expanded;
  std::vector<LIST_NODE> m_members;
};

class LIST_VIEW_TEST : public VIEW_TEST
{
protected:
  // Opens a setup whose signal set holds the rows the edit adds, in a
  // shown frame, and gives the current instance a log of `depth` samples.
  void open_with(const std::function<void(KRN_TX_SESSION&)>& edit)
  {
    const QString path = write_setup(QStringLiteral("list.tvk"), 1,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       session.get_signal_set_at(0)->set_clock_name("clk");
                                       edit(session);
                                     });
    make_frame();
    show_frame();
    ASSERT_TRUE(open(path));
  }

  static void add_node(KRN_TX_SIGNAL_SET* set, const LIST_NODE& node)
  {
    const int row = set->insert_node(node.m_name, KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS, false);
    ASSERT_GE(row, 0) << node.m_name;
    EXPECT_TRUE(set->set_capture_type(row, *node.m_bits ? KRN_CTYPE_DATA : KRN_CTYPE_TRIGGER));
    EXPECT_TRUE(set->set_inverted(row, node.m_inverted));
  }
  static void add_group(KRN_TX_SIGNAL_SET* set, const LIST_GROUP& group)
  {
    const int first = set->get_node_count();
    for (const LIST_NODE& member : group.m_members)
      add_node(set, member);
    ASSERT_TRUE(set->group_node(first, set->get_node_count() - 1, 0));
    EXPECT_TRUE(set->set_group_node_name(first, group.m_name));
    EXPECT_TRUE(set->set_group_display_type(first, group.m_display_type));
    if (set->is_node_expanded(first) != group.m_expanded)
    {
      EXPECT_TRUE(set->toggle_node(first));
    }
  }

  // The viewed log: one data bit per node with samples, in order.
  KRN_DATA_LOG* make_log(const std::vector<LIST_NODE>& bits, int trigger)
  {
    KRN_DATA_LOG* log = session()->create_new_log(0);
    const int depth = static_cast<int>(std::strlen(bits.front().m_bits));
    EXPECT_TRUE(log->allocate(static_cast<int>(bits.size()), depth));
    KRN_DATA_LOG_WRITER writer(log);
    for (std::size_t b = 0; b < bits.size(); ++b)
    {
      for (int s = 0; s < depth; ++s)
        writer.set_bit(static_cast<int>(b), s, bits[b].m_bits[s] == '1');
      writer.set_connection_status(static_cast<int>(b), bits[b].m_connected ? 1 : 0);
    }
    log->set_data_trigger_position(trigger);
    log->set_data_available(true);
    manager()->set_view_log(0, log);
    pump();
    return log;
  }

  static QString text_of(const QString& path) { return QString::fromUtf8(file_bytes(path)); }

  // Nodes named names[b] whose samples are bits[b] (both must outlive them).
  static std::vector<LIST_NODE> nodes_of(const std::vector<std::string>& names, const std::vector<std::string>& bits)
  {
    std::vector<LIST_NODE> nodes;
    for (std::size_t b = 0; b < names.size(); ++b)
      nodes.push_back({names[b].c_str(), bits[b].c_str()});
    return nodes;
  }

  // The user's choice to show bus values with their leading zeros.
  void show_leading_zeros(bool shown)
  {
    {
      QSettings settings(wexa_test::settings_file_path(), QSettings::IniFormat);
      settings.setValue(QStringLiteral("key32/%1").arg(RNDQ_WEXA_SHOW_LEADING_ZEROES_STR), shown);
      settings.sync();
    }
    manager()->cfg_initialize_user_registry_settings();
  }
};

// The rows: a standalone node, an expanded bus, a collapsed bus with an
// inverted member, an inverted standalone node, a node the acquisition
// reports unconnected, a node without data, and an expanded bus with one
// unconnected member. Keys reach two digits.
const LIST_NODE A{"a", "01100101"};
const LIST_NODE CNT2{"cnt[2]", "00001111"};
const LIST_NODE CNT1{"cnt[1]", "00110011"};
const LIST_NODE CNT0{"cnt[0]", "01010101"};
const LIST_NODE STS1{"sts[1]", "00110011"};
const LIST_NODE STS0{"sts[0]", "11110000", true};
const LIST_NODE B{"b", "11001100", true};
const LIST_NODE LOST{"lost", "11111111", false, false};
const LIST_NODE TRIGGER_ONLY{"trigger_only", ""};
const LIST_NODE HALF1{"half[1]", "10101010"};
const LIST_NODE HALF0{"half[0]", "00000000", false, false};

TEST_F(LIST_VIEW_TEST, the_legend_numbers_the_listed_rows_and_the_table_has_a_line_per_sample)
{
  open_with(
      [](KRN_TX_SESSION& session)
      {
        KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
        add_node(set, A);
        add_group(set, {"cnt", KRN_GTYPE_HEX, true, {CNT2, CNT1, CNT0}});
        add_group(set, {"sts", KRN_GTYPE_UNSIGNED, false, {STS1, STS0}});
        add_node(set, B);
        add_node(set, LOST);
        add_node(set, TRIGGER_ONLY);
        add_group(set, {"half", KRN_GTYPE_HEX, true, {HALF1, HALF0}});
      });
  make_log({A, CNT2, CNT1, CNT0, STS1, STS0, B, LOST, HALF1, HALF0}, 2);
  const QString path = wexa_test::temp_path(QStringLiteral("out.txt"));
  ASSERT_TRUE(view()->show_list_view(path));

  // cnt shows its value in hexadecimal; sts, collapsed, in unsigned decimal
  // with sts[0] inverted; b is written raw although inverted; half has an
  // unconnected member, so its value is unknown and its legend line has no
  // note.
  EXPECT_EQ(text_of(path), QStringLiteral("Signal Legend:\n"
                                          "\n"
                                          "Key        Signal Name\n"
                                          "\n"
                                          "0        = a\n"
                                          "1        = cnt\n"
                                          "2        = cnt[2]\n"
                                          "3        = cnt[1]\n"
                                          "4        = cnt[0]\n"
                                          "5        = sts\n"
                                          "6        = b\n"
                                          "7        = lost [failed connection]\n"
                                          "8        = trigger_only [failed connection]\n"
                                          "9        = half\n"
                                          "10       = half[1]\n"
                                          "11       = half[0] [failed connection]\n"
                                          "\n"
                                          "Data Table:\n"
                                          "\n"
                                          "Signals-> 0 1  2 3 4 5 6 7 8 9 10 11 \n"
                                          "\n"
                                          "sample\n"
                                          "\n"
                                          "-2        0 0h 0 0 0 0 1 x x x 1  x  \n"
                                          "-1        1 1h 0 0 1 0 1 x x x 0  x  \n"
                                          "0         1 2h 0 1 0 2 0 x x x 1  x  \n"
                                          "1         0 3h 0 1 1 2 0 x x x 0  x  \n"
                                          "2         0 4h 1 0 0 1 1 x x x 1  x  \n"
                                          "3         1 5h 1 0 1 1 1 x x x 0  x  \n"
                                          "4         0 6h 1 1 0 3 0 x x x 1  x  \n"
                                          "5         1 7h 1 1 1 3 0 x x x 0  x  \n"));
  // A path given is written, not opened; list-view mode is off again.
  EXPECT_FALSE(manager()->is_list_view_mode());
}

// Bus texts of a 70-bit bus (past one 64-bit word; an octal digit takes
// bits 63 to 65) in each radix and bit order, with leading zeros shown and
// hidden. The samples hold bits 63 and 64; nothing; bit 0; bit 69. A ninth
// bus, in hexadecimal, only ever holds bit 0: its column is as wide as its
// widest text.
TEST_F(LIST_VIEW_TEST, bus_values_in_every_radix_and_bit_order_with_and_without_leading_zeros)
{
  constexpr int WIDTH = 70;
  const std::vector<std::vector<int>> set_bits = {{63, 64}, {}, {0}, {69}};
  const std::vector<std::vector<int>> low_bits = {{}, {}, {0}, {}};
  const int types[] = {KRN_GTYPE_HEX, KRN_GTYPE_OCTAL, KRN_GTYPE_BINARY, KRN_GTYPE_UNSIGNED};
  // Member row k of a group holds value bit WIDTH - 1 - k, or k when the
  // group lists its least significant bit first.
  std::vector<std::string> names;
  std::vector<std::string> bits;
  for (int group = 0; group < 9; ++group)
  {
    const bool lsb_first = group >= 4 && group < 8;
    for (int k = 0; k < WIDTH; ++k)
    {
      const int v = lsb_first ? k : WIDTH - 1 - k;
      names.push_back("g" + std::to_string(group) + "[" + std::to_string(v) + "]");
      std::string samples;
      for (const std::vector<int>& sample : group < 8 ? set_bits : low_bits)
        samples += std::find(sample.begin(), sample.end(), v) != sample.end() ? '1' : '0';
      bits.push_back(samples);
    }
  }
  const std::vector<LIST_NODE> nodes = nodes_of(names, bits);
  open_with(
      [&](KRN_TX_SESSION& session)
      {
        KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
        for (int group = 0; group < 9; ++group)
        {
          const int first = set->get_node_count();
          add_group(set, {group < 4   ? "msb"
                          : group < 8 ? "lsb"
                                      : "low",
                          group < 8 ? types[group % 4] : KRN_GTYPE_HEX, false,
                          std::vector<LIST_NODE>(nodes.begin() + group * WIDTH, nodes.begin() + (group + 1) * WIDTH)});
          EXPECT_TRUE(set->set_node_lsb_to_msb(first, group >= 4 && group < 8));
        }
      });
  make_log(nodes, 0);

  const std::string z17(17, '0');
  const std::string z21(21, '0');
  const std::string z23(23, '0');
  const std::string z63(63, '0');
  const std::string z69(69, '0');
  struct CASE
  {
    bool m_zeros_shown;
    std::vector<std::vector<std::string>> m_texts;  // by type, by sample
    std::vector<std::string> m_low;                 // the ninth bus's, by sample
    int m_line_length;
  };
  const CASE cases[] = {
      {true,
       {{"018000000000000000h", "000000000000000000h", "000000000000000001h", "200000000000000000h"},
        {"003" + z21 + "o", "0" + z23 + "o", z23 + "1o", "1" + z23 + "o"},
        {"0000011" + z63 + "b", "0" + z69 + "b", z69 + "1b", "1" + z69 + "b"},
        {"27670116110564327424", "0", "1", "590295810358705651712"}},
       {z17 + "0h", z17 + "0h", z17 + "1h", z17 + "0h"},
       // The label, the eight buses' 19 + 25 + 71 + 21 characters and a
       // space each, twice, and the ninth bus's 19 and a space.
       10 + 2 * (20 + 26 + 72 + 22) + 20},
      {false,
       {{"18000000000000000h", "0h", "1h", "200000000000000000h"},
        {"3" + z21 + "o", "0o", "1o", "1" + z23 + "o"},
        {"11" + z63 + "b", "0b", "1b", "1" + z69 + "b"},
        {"27670116110564327424", "0", "1", "590295810358705651712"}},
       {"0h", "0h", "1h", "0h"},
       10 + 2 * (20 + 26 + 72 + 22) + 3},
  };
  for (const CASE& c : cases)
  {
    SCOPED_TRACE(c.m_zeros_shown ? "leading zeros shown" : "leading zeros hidden");
    show_leading_zeros(c.m_zeros_shown);
    const QString path = wexa_test::temp_path(QStringLiteral("radix.txt"));
    ASSERT_TRUE(view()->show_list_view(path));
    const QStringList lines = text_of(path).split(QLatin1Char('\n'));
    const int first = static_cast<int>(lines.indexOf(QStringLiteral("sample"))) + 2;
    ASSERT_GT(first, 1);
    for (int s = 0; s < 4; ++s)
    {
      SCOPED_TRACE("sample " + std::to_string(s));
      EXPECT_EQ(lines.value(first + s).size(), c.m_line_length);
      const QStringList cells = lines.value(first + s).mid(10).split(QLatin1Char(' '), Qt::SkipEmptyParts);
      ASSERT_EQ(cells.size(), 9);
      EXPECT_EQ(cells[8].toStdString(), c.m_low[static_cast<std::size_t>(s)]);
      for (int group = 0; group < 8; ++group)
      {
        SCOPED_TRACE("group " + std::to_string(group));
        EXPECT_EQ(cells[group].toStdString(),
                  c.m_texts[static_cast<std::size_t>(group % 4)][static_cast<std::size_t>(s)]);
      }
    }
  }
}

// 200-bit buses (four words, the last one partly used) in hexadecimal and
// unsigned decimal: the largest value, decimal texts of several 19-digit
// chunks with zeros inside and at a chunk's edge, 0, and a value that stays
// for two samples.
TEST_F(LIST_VIEW_TEST, wide_bus_values_in_hexadecimal_and_decimal)
{
  constexpr int WIDTH = 200;
  // The values, as 50 hexadecimal digits each.
  const auto padded = [](const std::string& digits) { return std::string(50 - digits.size(), '0') + digits; };
  const std::vector<std::string> values = {std::string(50, 'F'),
                                           padded("4B3B4CA85A86C47A098A224000000000"),
                                           padded("0"),
                                           padded("28C87CB5C89A2571EBFDCB54864ADA8349FFFFFFFFFFFFFF"),
                                           padded("1" + std::string(32, '0')),
                                           padded("1" + std::string(32, '0'))};
  // Member row k holds value bit WIDTH - 1 - k.
  std::vector<std::string> names;
  std::vector<std::string> bits;
  for (int group = 0; group < 2; ++group)
  {
    for (int k = 0; k < WIDTH; ++k)
    {
      const int v = WIDTH - 1 - k;
      names.push_back("w" + std::to_string(group) + "[" + std::to_string(v) + "]");
      std::string samples;
      for (const std::string& value : values)
      {
        const char digit = value[static_cast<std::size_t>(49 - v / 4)];
        const int nibble = digit <= '9' ? digit - '0' : digit - 'A' + 10;
        samples += (nibble >> (v % 4)) & 1 ? '1' : '0';
      }
      bits.push_back(samples);
    }
  }
  const std::vector<LIST_NODE> nodes = nodes_of(names, bits);
  open_with(
      [&](KRN_TX_SESSION& session)
      {
        KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
        add_group(set, {"hex", KRN_GTYPE_HEX, false, std::vector<LIST_NODE>(nodes.begin(), nodes.begin() + WIDTH)});
        add_group(set, {"dec", KRN_GTYPE_UNSIGNED, false, std::vector<LIST_NODE>(nodes.begin() + WIDTH, nodes.end())});
      });
  make_log(nodes, 0);
  show_leading_zeros(false);

  const std::vector<std::pair<std::string, std::string>> expected = {
      {std::string(50, 'F') + "h", "1606938044258990275541962092341162602522202993782792835301375"},
      {"4B3B4CA85A86C47A098A224000000000h", "100000000000000000000000000000000000000"},
      {"0h", "0"},
      {"28C87CB5C89A2571EBFDCB54864ADA8349FFFFFFFFFFFFFFh", std::string(57, '9')},
      {"1" + std::string(32, '0') + "h", "340282366920938463463374607431768211456"},
      {"1" + std::string(32, '0') + "h", "340282366920938463463374607431768211456"},
  };
  const QString path = wexa_test::temp_path(QStringLiteral("wide.txt"));
  ASSERT_TRUE(view()->show_list_view(path));
  const QStringList lines = text_of(path).split(QLatin1Char('\n'));
  const int first = static_cast<int>(lines.indexOf(QStringLiteral("sample"))) + 2;
  ASSERT_GT(first, 1);
  for (std::size_t s = 0; s < expected.size(); ++s)
  {
    SCOPED_TRACE("sample " + std::to_string(s));
    const QString line = lines.value(first + static_cast<int>(s));
    // The label, 51 and 61 characters and a space each.
    EXPECT_EQ(line.size(), 10 + 52 + 62);
    const QStringList cells = line.mid(10).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].toStdString(), expected[s].first);
    EXPECT_EQ(cells[1].toStdString(), expected[s].second);
  }
}

TEST_F(LIST_VIEW_TEST, segments_label_their_samples_and_every_row_of_the_signal_set_is_listed_from_any_page)
{
  open_with(
      [](KRN_TX_SESSION& session)
      {
        KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
        add_node(set, A);
        // A row of the signal set's list only: the Setup page's list (the
        // trigger's) is one row shorter.
        EXPECT_TRUE(set->insert_node_by_name("only_listed", KRN_STYPE_UNKNOWN, KRN_TAP_PRE_SYNTHESIS));
        KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
        EXPECT_TRUE(trigger->set_segmented(true));
        EXPECT_TRUE(trigger->set_segment_size(4));
      });
  make_log({A}, 1);
  show_page(1);
  ASSERT_EQ(manager()->get_node_count(-1), 1);
  const QString path = wexa_test::temp_path(QStringLiteral("segments.txt"));
  ASSERT_TRUE(view()->show_list_view(path));
  EXPECT_EQ(text_of(path), QStringLiteral("Signal Legend:\n"
                                          "\n"
                                          "Key        Signal Name\n"
                                          "\n"
                                          "0        = a\n"
                                          "1        = only_listed [failed connection]\n"
                                          "\n"
                                          "Data Table:\n"
                                          "\n"
                                          "Signals-> 0 1 \n"
                                          "\n"
                                          "segment/\n"
                                          "sample\n"
                                          "\n"
                                          "0/0       0 x \n"
                                          "0/1       1 x \n"
                                          "0/2       1 x \n"
                                          "0/3       0 x \n"
                                          "1/0       0 x \n"
                                          "1/1       1 x \n"
                                          "1/2       0 x \n"
                                          "1/3       1 x \n"));
  EXPECT_EQ(manager()->get_node_count(-1), 1);
}

}  // namespace

namespace
{

TEST(LIST_VIEW_NAME, the_default_name_lies_beside_the_setup_and_never_leaves_its_folder)
{
  const QString here = QDir::currentPath();
  struct CASE
  {
    const char* m_setup;
    const char* m_instance;
    QString m_path;
  };
  const CASE cases[] = {
      {"/d/proj.tvk", "inst0", "/d/proj_inst0.txt"},
      {"/d/proj", "inst0", "/d/proj_inst0.txt"},
      {"", "inst0", here + "/TrovikList_inst0.txt"},
      {"/d/.tvk", "i", "/d/TrovikList_i.txt"},
      // only the setup's own suffix goes
      {"/a/x.tvk_old/p.tvk", "i", "/a/x.tvk_old/p_i.txt"},
      {"/d/p.tvk.tvk", "i", "/d/p.tvk_i.txt"},
      // the instance's name cannot reach another folder
      {"/d/p.tvk", "../../etc/x", "/d/p_.._.._etc_x.txt"},
      {"/d/p.tvk", "a:b\\c*d?e\"f<g>h|i\tj", "/d/p_a_b_c_d_e_f_g_h_i_j.txt"},
      {"/d/p.tvk", "", "/d/p_.txt"},
      {"rel/p.tvk", "i", here + "/rel/p_i.txt"},
      {"/d/Gr\xc3\xbc\xc3\x9f"
       "e.tvk",
       "\xe6\x97\xa5",
       "/d/Gr\xc3\xbc\xc3\x9f"
       "e_\xe6\x97\xa5.txt"},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(WEXA_LIST_VIEW::get_default_path(QString::fromUtf8(c.m_setup), QString::fromUtf8(c.m_instance)), c.m_path)
        << c.m_setup << " " << c.m_instance;
}

// The viewer's starts, recorded instead of run.
struct STARTS
{
  STARTS()
  {
    gen_set_process_starter(
        [this](const QString& program, const QStringList& arguments, QString* error)
        {
          m_started.push_back(QStringList{program} + arguments);
          if (!m_refusal.isEmpty())
            *error = m_refusal;
          return m_refusal.isEmpty();
        });
  }
  std::vector<QStringList> m_started;
  QString m_refusal;
};

// A host that opens files in its own editor.
class EDITOR_HOST : public HRV_HOST
{
public:
  bool open_file(const QString& path, bool flag1, bool flag2, bool flag3) override
  {
    m_opened.push_back(QStringList{path, QString::number(flag1), QString::number(flag2), QString::number(flag3)});
    return true;
  }
  std::vector<QStringList> m_opened;
};

TEST_F(LIST_VIEW_TEST, the_default_file_opens_without_waiting_in_the_viewer_or_the_hosts_editor)
{
  open_with([](KRN_TX_SESSION& session) { add_node(session.get_signal_set_at(0), A); });
  make_log({A}, 0);
  const QString expected = QFileInfo(wexa_test::temp_path(QStringLiteral("list_auto_trovik_0.txt"))).absoluteFilePath();
  ASSERT_EQ(QString::fromUtf8(manager()->get_instance()), QStringLiteral("auto_trovik_0"));

  // Outside the suite: the platform's viewer, given the path as its one argument.
  STARTS starts;
  gen_set_text_viewer(QStringLiteral("my-viewer"));
  ASSERT_TRUE(view()->show_list_view(QString()));
  ASSERT_EQ(starts.m_started.size(), 1u);
  EXPECT_EQ(starts.m_started[0], (QStringList{QStringLiteral("my-viewer"), expected}));
  EXPECT_TRUE(text_of(expected).startsWith(QStringLiteral("Signal Legend:\n")));
  EXPECT_FALSE(manager()->is_list_view_mode());

  // The List View action does the same; a path given is only written.
  QFile::remove(expected);
  QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(view(), &focus);
  QAction* const list_view = manager()->get_action(LMTQ_LIST_VIEW_ACTION);
  list_view->setEnabled(true);
  list_view->trigger();
  EXPECT_TRUE(QFile::exists(expected));
  EXPECT_EQ(starts.m_started.size(), 2u);
  ASSERT_TRUE(view()->show_list_view(wexa_test::temp_path(QStringLiteral("given.txt"))));
  EXPECT_EQ(starts.m_started.size(), 2u);

  // A viewer that cannot start: the file is there, the user is told.
  starts.m_refusal = QStringLiteral("No such file or directory");
  wexa_test::responder().expect(268186, MSG_ANSWER_OK);
  QString error;
  EXPECT_FALSE(view()->show_list_view(QString(), &error));
  EXPECT_EQ(
      error,
      QStringLiteral("the list file %1 was written but cannot be shown: No such file or directory").arg(expected));
  EXPECT_EQ(
      wexa_test::responder().asked().back().m_text,
      QStringLiteral("The list file \"%1\" was written but cannot be shown: No such file or directory").arg(expected));

  // Inside the suite: the host's editor, with its three flags set.
  EDITOR_HOST host;
  hrv_set_host(&host);
  HRV_PRJ_UI_MGR project;
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(&project);
  ASSERT_TRUE(view()->show_list_view(QString()));
  ASSERT_EQ(host.m_opened.size(), 1u);
  EXPECT_EQ(host.m_opened[0], (QStringList{expected, "1", "1", "1"}));
  EXPECT_EQ(starts.m_started.size(), 3u);
  HRV_PRJ_UI_MGR::set_prj_ui_mgr(nullptr);
  hrv_set_host(nullptr);
}

TEST_F(LIST_VIEW_TEST, without_data_or_a_writable_file_nothing_is_written_or_opened_and_the_user_is_told)
{
  open_with([](KRN_TX_SESSION& session) { add_node(session.get_signal_set_at(0), A); });
  STARTS starts;
  const QString expected = QFileInfo(wexa_test::temp_path(QStringLiteral("list_auto_trovik_0.txt"))).absoluteFilePath();

  // No log: an earlier list under the default name is not shown as current.
  wexa_test::write_temp_file(QStringLiteral("list_auto_trovik_0.txt"), "an earlier list\n");
  wexa_test::responder().expect(268027, MSG_ANSWER_OK);
  QString error;
  EXPECT_FALSE(view()->show_list_view(QString(), &error));
  EXPECT_EQ(error, QStringLiteral("there is no acquired data to list"));
  EXPECT_EQ(wexa_test::responder().asked().back().m_text, QStringLiteral("Cannot create List File"));
  EXPECT_TRUE(starts.m_started.empty());
  EXPECT_EQ(file_bytes(expected), QByteArray("an earlier list\n"));
  EXPECT_FALSE(manager()->is_list_view_mode());

  // A file that cannot be made: said, and nothing left behind.
  make_log({A}, 0);
  const QString unwritable = wexa_test::temp_path(QStringLiteral("no such folder/out.txt"));
  wexa_test::responder().expect(268185, MSG_ANSWER_OK);
  EXPECT_FALSE(view()->show_list_view(unwritable, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("the list file %1 cannot be written: ").arg(unwritable)))
      << error.toStdString();
  EXPECT_TRUE(wexa_test::responder().asked().back().m_text.startsWith(
      QStringLiteral("The list file \"%1\" cannot be written: ").arg(unwritable)));
  EXPECT_FALSE(QFile::exists(unwritable));
  EXPECT_TRUE(starts.m_started.empty());
}

// The rule for every file written: what is not a regular file is refused
// (never waited on), a link to nothing makes the file it names, and a write
// that fails keeps the older list and the link to it, with the system's
// reason.
TEST_F(LIST_VIEW_TEST, a_list_that_cannot_be_written_keeps_the_older_one_and_says_why)
{
  open_with([](KRN_TX_SESSION& session) { add_node(session.get_signal_set_at(0), A); });
  make_log({A}, 0);
  const std::string folder = wexa_test::temp_path(QStringLiteral("special")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder))
  {
    SCOPED_TRACE(row.m_name);
    const QString path = QString::fromStdString(row.m_path);
    wexa_test::FIFO_WATCH watch(row);
    QString error;
    bool written = false;
    if (!row.m_dangling)
      wexa_test::responder().expect(268185, MSG_ANSWER_OK);
    {
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      written = view()->show_list_view(path, &error);
    }
    EXPECT_FALSE(watch.was_blocked());
    if (row.m_dangling)
    {
      EXPECT_TRUE(written) << error.toStdString();
      EXPECT_TRUE(QFileInfo(path).isSymLink());
      EXPECT_TRUE(file_bytes(QString::fromStdString(folder + "/nothing_here")).startsWith("Signal Legend:"));
      continue;
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("the list file %1 cannot be written: %2")
                         .arg(path, QString::fromStdString(row.m_unprivileged ? std::strerror(EACCES) : row.m_reason)));
  }

  // A file-size limit: "File too large", and the older list and the link to
  // it stay as they were.
  const QString older = wexa_test::write_temp_file(QStringLiteral("older.txt"), "an older list\n");
  const QString link = wexa_test::temp_path(QStringLiteral("link.txt"));
  ASSERT_TRUE(QFile::link(older, link));
  wexa_test::responder().expect(268185, MSG_ANSWER_OK);
  QString error;
  bool written = false;
  {
    const wexa_test::FILE_SIZE_LIMIT limit(16);
    written = view()->show_list_view(link, &error);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(error, QStringLiteral("the list file %1 cannot be written: File too large").arg(link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(file_bytes(older), QByteArray("an older list\n"));
  EXPECT_EQ(
      QDir(wexa_test::temp_dir()).entryList(QStringList() << QStringLiteral("*.txt*"), QDir::Files | QDir::Hidden),
      (QStringList{QStringLiteral("link.txt"), QStringLiteral("older.txt")}));
}

TEST_F(LIST_VIEW_TEST, a_large_log_is_streamed_through_many_output_blocks)
{
  // 300 nodes of random bits and one 64-bit bus over 20000 samples: about
  // 25 MB of text, written in blocks of 1 MiB.
  constexpr int NODES = 300;
  constexpr int DEPTH = 20000;
  std::vector<std::string> names;
  std::vector<std::string> bits;
  std::mt19937 random(5);
  for (int b = 0; b < NODES + 64; ++b)
  {
    names.push_back(b < NODES ? "n" + std::to_string(b) : "bus[" + std::to_string(NODES + 63 - b) + "]");
    std::string samples(DEPTH, '0');
    for (char& c : samples)
      c = static_cast<char>('0' + (random() & 1));
    bits.push_back(samples);
  }
  const std::vector<LIST_NODE> nodes = nodes_of(names, bits);
  open_with(
      [&](KRN_TX_SESSION& session)
      {
        KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
        for (int b = 0; b < NODES; ++b)
          add_node(set, nodes[b]);
        add_group(set, {"bus", KRN_GTYPE_HEX, false, std::vector<LIST_NODE>(nodes.begin() + NODES, nodes.end())});
      });
  make_log(nodes, 0);
  const QString path = wexa_test::temp_path(QStringLiteral("large.txt"));
  ASSERT_TRUE(view()->show_list_view(path));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  // Legend (4 + 301 lines), 3 lines before the header, header, 3 after,
  // the samples, and the empty text after the last line end.
  const int first = 4 + (NODES + 1) + 3 + 1 + 3;
  ASSERT_EQ(lines.size(), first + DEPTH + 1);
  EXPECT_EQ(lines[4 + NODES + 1 + 3].left(22), QByteArray("Signals-> 0 1 2 3 4 5 "));
  // Keys 0..9 take 2 characters, 10..99 take 3, 100..299 take 4; the bus
  // (key 300, 64 bits in hexadecimal with its suffix) 17 and a space.
  const int line_length = 10 + 10 * 2 + 90 * 3 + 200 * 4 + 18;
  for (const int s : {0, 1, 9999, 12345, DEPTH - 1})
  {
    SCOPED_TRACE(s);
    const QByteArray& line = lines[first + s];
    ASSERT_EQ(line.size(), line_length);
    EXPECT_EQ(line.left(10), QByteArray::number(s).leftJustified(10, ' '));
    int at = 10;
    for (int b = 0; b < NODES; ++b)
    {
      EXPECT_EQ(line[at], bits[static_cast<std::size_t>(b)][static_cast<std::size_t>(s)]) << b;
      at += b < 10 ? 2 : b < 100 ? 3 : 4;
    }
    quint64 value = 0;
    for (int k = 0; k < 64; ++k)
      value = value << 1 | (bits[static_cast<std::size_t>(NODES + k)][static_cast<std::size_t>(s)] == '1' ? 1 : 0);
    EXPECT_EQ(line.mid(at), QByteArray::number(value, 16).toUpper().rightJustified(16, '0') + "h ");
  }
}

// Pieces smaller than, as long as and longer than the 1 MiB block the file
// is gathered in: the legend, written in one piece, from a few names, from
// names that fill the block exactly, from few long names and from 2048
// medium ones; and a bus's mnemonic as long as the block, the longest text a
// setup holds (its shown text is cut long before). Each file is read back
// whole.
constexpr std::size_t OUTPUT_BLOCK = std::size_t(1) << 20;
const char LEGEND_HEAD[] = "Signal Legend:\n\nKey        Signal Name\n\n";
// A legend line: the key padded to 8, " = ", the name and the line end.
constexpr std::size_t LEGEND_LINE = 8 + 3 + 1;

struct PIECES_ROW
{
  const char* m_name;
  std::vector<std::size_t> m_name_lengths;  // of the single nodes
  std::size_t m_symbol_length;              // of a 2-bit bus's mnemonic for 01 after them; 0 for none
};

// 64 names whose legend is exactly one block long.
std::vector<std::size_t> names_filling_the_block()
{
  std::vector<std::size_t> lengths(64, 0);
  const std::size_t total = OUTPUT_BLOCK - (sizeof LEGEND_HEAD - 1) - LEGEND_LINE * lengths.size();
  for (std::size_t k = 0; k < lengths.size(); ++k)
    lengths[k] = total / lengths.size() + (k + 1 == lengths.size() ? total % lengths.size() : 0);
  return lengths;
}

class LIST_PIECES_TEST : public LIST_VIEW_TEST, public ::testing::WithParamInterface<PIECES_ROW>
{
};

TEST_P(LIST_PIECES_TEST, every_piece_goes_through_the_output_block_whole)
{
  const PIECES_ROW& row = GetParam();
  const std::string samples = "0110";
  std::vector<std::string> names, bits;
  for (std::size_t k = 0; k < row.m_name_lengths.size(); ++k)
  {
    std::string name = "n" + std::to_string(k) + "_";
    for (std::size_t i = name.size(); i < row.m_name_lengths[k]; ++i)
      name.push_back(static_cast<char>('a' + (i + k) % 26));
    names.push_back(name);
    bits.push_back(k % 2 ? samples : "1001");
  }
  const bool bus = row.m_symbol_length != 0;
  if (bus)
  {
    names.push_back("m[1]");
    bits.push_back("0011");
    names.push_back("m[0]");
    bits.push_back("0101");
  }
  const std::string symbol(row.m_symbol_length, 'S');
  const std::vector<LIST_NODE> nodes = nodes_of(names, bits);
  const std::size_t single = row.m_name_lengths.size();
  open_with(
      [&](KRN_TX_SESSION& session)
      {
        KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
        for (std::size_t k = 0; k < single; ++k)
          add_node(set, nodes[k]);
        if (!bus)
          return;
        const int first = set->get_node_count();
        add_group(set, {"m", KRN_GTYPE_MNEMONICS, false, {nodes[single], nodes[single + 1]}});
        KRN_DATA_MNEMONICS_TABLE* table = session.get_data_session()->get_mnemonics()->create_table("t", 2);
        ASSERT_NE(table, nullptr);
        for (const auto& [text, pattern] : std::vector<std::pair<std::string, const char*>>{
                 {"zero", "00"}, {symbol, "01"}, {"two", "10"}, {"three", "11"}})
          EXPECT_TRUE(table->add_entry(text.c_str(), pattern));
        EXPECT_TRUE(set->set_group_mnemonics_table_name(first, "t"));
      });
  make_log(nodes, 0);
  const QString path = wexa_test::temp_path(QStringLiteral("pieces.txt"));
  ASSERT_TRUE(view()->show_list_view(path));

  // The file, written out here: the single nodes' keys and bits first, then
  // the bus, as wide as its longest text.
  const std::size_t keys = single + (bus ? 1 : 0);
  std::string expected = LEGEND_HEAD;
  for (std::size_t k = 0; k < keys; ++k)
  {
    std::string key = std::to_string(k);
    key.resize(8, ' ');
    expected += key + " = " + (k < single ? names[k] : std::string("m")) + "\n";
  }
  if (!bus)
  {
    EXPECT_EQ(expected.size() < OUTPUT_BLOCK, single == 3);
    EXPECT_EQ(expected.size() == OUTPUT_BLOCK, row.m_name_lengths == names_filling_the_block());
  }
  // A bus value's text is cut at 16384 bytes (8 a bit of the widest bus).
  const std::string shown = symbol.substr(0, 16384);
  const std::string bus_texts[] = {"zero", shown, "two", "three"};
  const std::size_t bus_width = std::max<std::size_t>(shown.size(), 5);
  expected += "\nData Table:\n\nSignals-> ";
  for (std::size_t k = 0; k < keys; ++k)
  {
    const std::string key = std::to_string(k);
    expected += key + std::string(k < single ? 1 : bus_width - key.size() + 1, ' ');
  }
  expected += "\n\nsample\n\n";
  for (std::size_t s = 0; s < samples.size(); ++s)
  {
    std::string label = std::to_string(s);
    label.resize(10, ' ');
    expected += label;
    for (std::size_t k = 0; k < single; ++k)
      expected += bits[k][s] + std::string(std::to_string(k).size(), ' ');
    if (bus)
      expected += bus_texts[s] + std::string(bus_width - bus_texts[s].size() + 1, ' ');
    expected += "\n";
  }
  const QByteArray written = file_bytes(path);
  ASSERT_EQ(static_cast<std::size_t>(written.size()), expected.size());
  EXPECT_TRUE(written.toStdString() == expected) << "the file differs from the text expected";
}

INSTANTIATE_TEST_SUITE_P(
    LIST_VIEW, LIST_PIECES_TEST,
    ::testing::Values(
        PIECES_ROW{"a_legend_shorter_than_the_block", {1000, 2000, 3000}, 0},
        PIECES_ROW{"a_legend_as_long_as_the_block", names_filling_the_block(), 0},
        PIECES_ROW{"a_legend_longer_than_the_block_from_few_long_names", std::vector<std::size_t>(40, 30000), 0},
        PIECES_ROW{"a_legend_longer_than_the_block_from_2048_medium_names", std::vector<std::size_t>(2048, 600), 0},
        PIECES_ROW{"a_mnemonic_as_long_as_the_block", {5}, OUTPUT_BLOCK}),
    [](const ::testing::TestParamInfo<PIECES_ROW>& info) { return std::string(info.param.m_name); });

}  // namespace
