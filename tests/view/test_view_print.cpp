// Printing the node table: how it is cut into pages (as numbers), and the
// pages themselves, printed to PDF and looked at as pictures (pdftoppm) by
// sampled pixels.
#include "view_fixture.h"

#include "view/output/wexa_print_layout.h"
#include "wexa_special_files.h"

#include <kernov/krn_data_log.h>
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_tx.h>

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<WEXA_PRINT_ROW> shown_rows(int count)
{
  return std::vector<WEXA_PRINT_ROW>(static_cast<std::size_t>(count), WEXA_PRINT_ROW{0, 6, 0, true});
}

// Columns as {column, left, right}.
std::vector<std::vector<int>> columns_of(const WEXA_PRINT_PAGE& page)
{
  std::vector<std::vector<int>> out;
  for (const WEXA_PRINT_COLUMN& c : page.m_columns)
    out.push_back({c.m_column, c.m_left, c.m_right});
  return out;
}

TEST(PRINT_LAYOUT, fit_to_two_by_three_pages)
{
  WEXA_PRINT_SETTINGS fit;
  fit.m_fit_to_pages = true;
  fit.m_pages_wide = 2;
  fit.m_pages_tall = 3;
  const WEXA_PRINT_LAYOUT layout(fit, 100, shown_rows(40));
  EXPECT_EQ(layout.get_samples_per_page(), 51);
  EXPECT_EQ(layout.get_rows_per_page(), 14);
  EXPECT_EQ(layout.get_pages_across(), 2);
  EXPECT_EQ(layout.get_pages_down(), 3);
  ASSERT_EQ(layout.get_page_count(), 6);
  EXPECT_EQ(layout.get_row_height(), 30);

  // Pages 1, 3 and 5 (the first of each page row) have the type, alias and
  // name columns; 2, 4 and 6 start the waveform at 50.
  const std::vector<std::vector<int>> first = {{24, 0, 51}, {0, 50, 101}, {1, 100, 146}, {2, 145, 200}, {23, 199, 799}};
  const std::vector<std::vector<int>> other = {{24, 0, 51}, {23, 50, 799}};
  struct PAGE
  {
    int m_first_sample, m_end_sample, m_first_node, m_end_node, m_first_ordinal;
  };
  const PAGE pages[] = {{0, 51, 0, 14, 0},     {51, 100, 0, 14, 0}, {0, 51, 14, 28, 14},
                        {51, 100, 14, 28, 14}, {0, 51, 28, 40, 28}, {51, 100, 28, 40, 28}};
  for (int p = 0; p < 6; ++p)
  {
    SCOPED_TRACE(p);
    const WEXA_PRINT_PAGE page = layout.get_page(p);
    EXPECT_EQ(columns_of(page), p % 2 == 0 ? first : other);
    EXPECT_EQ(page.m_first_sample, pages[p].m_first_sample);
    EXPECT_EQ(page.m_end_sample, pages[p].m_end_sample);
    EXPECT_EQ(page.m_first_node, pages[p].m_first_node);
    EXPECT_EQ(page.m_end_node, pages[p].m_end_node);
    EXPECT_EQ(page.m_first_ordinal, pages[p].m_first_ordinal);
  }
}

TEST(PRINT_LAYOUT, rows_heights_hidden_rows_and_column_widths)
{
  WEXA_PRINT_SETTINGS settings;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(settings, 10, shown_rows(1)).get_row_height(), 30);
  settings.m_rows_per_page = 100;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(settings, 10, shown_rows(200)).get_row_height(), 7);

  // Hidden rows take no place; a page row ends before the next one's first
  // shown row.
  std::vector<WEXA_PRINT_ROW> rows = shown_rows(6);
  rows[1].m_shown = rows[2].m_shown = false;
  settings.m_rows_per_page = 2;
  const WEXA_PRINT_LAYOUT hidden(settings, 10, rows);
  EXPECT_EQ(hidden.get_pages_down(), 2);
  EXPECT_EQ(hidden.get_page(1).m_first_node, 4);
  EXPECT_EQ(hidden.get_page(0).m_end_node, 4);
  EXPECT_EQ(hidden.get_page(1).m_first_ordinal, 2);

  // Names count 2 more characters for a group row, 5 more for a member,
  // up to the name width's share of the page; aliases 5 characters at least.
  WEXA_PRINT_SETTINGS narrow;
  narrow.m_show_type = false;
  std::vector<WEXA_PRINT_ROW> named = {{1, 10, 0, true}, {3, 10, 7, true}, {4, 3, 0, true}};
  EXPECT_EQ(columns_of(WEXA_PRINT_LAYOUT(narrow, 10, named).get_page(0)),
            (std::vector<std::vector<int>>{{24, 0, 51}, {1, 50, 114}, {2, 113, 249}, {23, 248, 799}}));
  narrow.m_name_width_percent = 5;
  narrow.m_show_alias = false;
  EXPECT_EQ(columns_of(WEXA_PRINT_LAYOUT(narrow, 10, named).get_page(0)),
            (std::vector<std::vector<int>>{{24, 0, 51}, {2, 50, 91}, {23, 90, 799}}));
}

TEST(PRINT_LAYOUT, nothing_to_print_and_settings_that_cannot_hold)
{
  WEXA_PRINT_SETTINGS settings;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(settings, 0, shown_rows(5)).get_page_count(), 0);
  std::vector<WEXA_PRINT_ROW> none = shown_rows(3);
  for (WEXA_PRINT_ROW& row : none)
    row.m_shown = false;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(settings, 100, none).get_page_count(), 0);

  // More samples a page than the narrowest waveform column has units:
  // as many as it has.
  WEXA_PRINT_SETTINGS wide;
  wide.m_samples_per_page = 5000;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(wide, 10000, shown_rows(3)).get_samples_per_page(), 795 - 199);
  wide.m_show_type = false;
  wide.m_show_alias = false;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(wide, 10000, shown_rows(3)).get_samples_per_page(), 795 - 104);

  // Zero counts read as 1 instead of dividing by zero.
  WEXA_PRINT_SETTINGS zero;
  zero.m_rows_per_page = 0;
  zero.m_samples_per_page = 0;
  const WEXA_PRINT_LAYOUT one_each(zero, 3, shown_rows(2));
  EXPECT_EQ(one_each.get_page_count(), 6);
  zero.m_fit_to_pages = true;
  zero.m_pages_wide = 0;
  zero.m_pages_tall = 0;
  EXPECT_EQ(WEXA_PRINT_LAYOUT(zero, 3, shown_rows(2)).get_page_count(), 1);

  // 2048 rows fitted to one page tall: every row keeps a unit of height.
  WEXA_PRINT_SETTINGS tall;
  tall.m_fit_to_pages = true;
  const WEXA_PRINT_LAYOUT all(tall, 10, shown_rows(2048));
  EXPECT_EQ(all.get_rows_per_page(), 799);
  EXPECT_EQ(all.get_row_height(), 1);
  EXPECT_EQ(all.get_pages_down(), 3);
}

// ---------------------------------------------------------------- printed pages

class PRINT_TEST : public VIEW_TEST
{
protected:
  // A setup of `nodes` nodes whose bits are all high over `depth` samples.
  void open_high_nodes(int nodes, int depth)
  {
    const QString path = write_setup(QStringLiteral("print.tvk"), 1,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       KRN_TX_SIGNAL_SET* set = session.get_signal_set_at(0);
                                       set->set_clock_name("clk");
                                       for (int n = 0; n < nodes; ++n)
                                       {
                                         const int row =
                                             set->insert_node(("node" + std::to_string(n)).c_str(), KRN_STYPE_UNKNOWN,
                                                              KRN_TAP_PRE_SYNTHESIS, false);
                                         ASSERT_GE(row, 0);
                                         set->set_capture_type(row, KRN_CTYPE_DATA);
                                       }
                                     });
    make_frame();
    show_frame();
    ASSERT_TRUE(open(path));
    if (depth > 0)
    {
      KRN_DATA_LOG* log = session()->create_new_log(0);
      ASSERT_TRUE(log->allocate(nodes, depth));
      KRN_DATA_LOG_WRITER writer(log);
      std::vector<unsigned char> ones(static_cast<std::size_t>(depth), 1);
      for (int b = 0; b < nodes; ++b)
      {
        writer.set_bits(b, 0, depth, ones.data());
        writer.set_connection_status(b, 1);
      }
      log->set_data_trigger_position(0);
      log->set_data_available(true);
      manager()->set_view_log(0, log);
    }
    show_page(0);
  }

  // 40 rows and 100 samples fitted to 2 by 3 pages.
  void open_two_by_three()
  {
    open_high_nodes(40, 100);
    manager()->set_page_fit_type(1);
    manager()->set_pages_wide(2);
    manager()->set_pages_tall(3);
  }

  // Prints to a PDF of A4 pages; the file's path.
  QString print(int from_page = 0, int to_page = 0)
  {
    m_pdf = wexa_test::temp_path(QStringLiteral("print.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFromTo(from_page, to_page);
    view()->on_print(&printer);
    m_paper = printer.paperRect(QPrinter::Point);
    m_page = printer.pageRect(QPrinter::Point);
    return m_pdf;
  }
  static bool have_poppler()
  {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
  }
  int page_count()
  {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {m_pdf});
    EXPECT_TRUE(info.waitForFinished(30000));
    for (const QByteArray& line : info.readAllStandardOutput().split('\n'))
      if (line.startsWith("Pages:"))
        return line.mid(6).trimmed().toInt();
    return -1;
  }
  // Page `number` (from 1) as a picture at 100 dots per inch.
  QImage page_picture(int number)
  {
    const QString prefix = wexa_test::temp_path(QStringLiteral("page"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {"-r", "100", "-png", "-f", QString::number(number), "-l",
                                              QString::number(number), "-singlefile", m_pdf, prefix});
    EXPECT_TRUE(render.waitForFinished(30000));
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
  }
  // The picture's pixel at a point of the logical 800 x 800 page.
  QPoint at(double x, double y) const
  {
    const double points_x = m_page.left() - m_paper.left() + x * m_page.width() / 800.0;
    const double points_y = m_page.top() - m_paper.top() + y * m_page.height() / 800.0;
    return QPoint(static_cast<int>(points_x * 100 / 72), static_cast<int>(points_y * 100 / 72));
  }
  // Whether something is drawn within a pixel of the point (a thin line
  // comes out grey).
  bool is_drawn(const QImage& image, double x, double y) const
  {
    const QPoint p = at(x, y);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (qGray(image.pixel(p + QPoint(dx, dy))) < 200)
          return true;
    return false;
  }

  QString m_pdf;
  QRectF m_paper;
  QRectF m_page;
};

TEST_F(PRINT_TEST, two_by_three_pages_print_six_pages_with_the_names_on_the_first_of_each_row)
{
  if (!have_poppler())
    GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  open_two_by_three();
  print();
  ASSERT_EQ(page_count(), 6);

  const QImage first = page_picture(1);
  const QImage second = page_picture(2);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  // Row 1 (the first node) spans y 30 to 61; its middle holds no trace.
  const double middle = 45;
  // The type column ends at 101 on the first page; on the second the
  // waveform, which starts at 50, runs across it.
  EXPECT_TRUE(is_drawn(first, 101, middle));
  EXPECT_TRUE(is_drawn(first, 50, middle));
  EXPECT_FALSE(is_drawn(second, 101, middle));
  EXPECT_TRUE(is_drawn(second, 50, middle));
  EXPECT_FALSE(is_drawn(second, 150, middle));
  // The high level of the first node, one unit inside its content.
  EXPECT_TRUE(is_drawn(second, 400, 30 + 3));
  EXPECT_FALSE(is_drawn(second, 400, 30 + 20));
  // 14 rows and the titles: 15 rows of 30 units; below them the page is empty.
  EXPECT_TRUE(is_drawn(second, 400, 14 * 30 + 3));
  EXPECT_FALSE(is_drawn(second, 400, 15 * 30 + 10));
  EXPECT_FALSE(is_drawn(second, 400, 700));
}

TEST_F(PRINT_TEST, a_page_range_prints_those_pages_and_no_blank_one)
{
  if (!have_poppler())
    GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  open_two_by_three();
  print(2, 3);
  ASSERT_EQ(page_count(), 2);
  // Page 2 of the print starts its waveform at 50, page 3 has the names.
  EXPECT_FALSE(is_drawn(page_picture(1), 101, 45));
  EXPECT_TRUE(is_drawn(page_picture(2), 101, 45));

  // The first page alone, the last alone, a range past the last, all.
  const std::pair<int, int> ranges[][2] = {{{1, 1}, {1, 0}}, {{6, 6}, {1, 0}}, {{5, 9}, {2, 0}}, {{1, 6}, {6, 0}}};
  for (const auto& range : ranges)
  {
    SCOPED_TRACE(std::to_string(range[0].first) + " to " + std::to_string(range[0].second));
    print(range[0].first, range[0].second);
    EXPECT_EQ(page_count(), range[1].first);
  }
  // Page 6 has no names; page 1 has them.
  print(6, 6);
  EXPECT_FALSE(is_drawn(page_picture(1), 101, 45));
  print(1, 1);
  EXPECT_TRUE(is_drawn(page_picture(1), 101, 45));
}

TEST_F(PRINT_TEST, a_fit_with_more_samples_than_units_takes_more_pages_across)
{
  if (!have_poppler())
    GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  open_high_nodes(2, 2000);
  manager()->set_page_fit_type(1);
  print();
  // A sample takes a whole unit: 605 fit the narrowest waveform column
  // (a page row's first page), so 2000 take 4 pages, not 1 with every
  // sample at the left edge.
  ASSERT_EQ(page_count(), 4);
  const QImage page = page_picture(1);
  EXPECT_TRUE(is_drawn(page, 500, 30 + 3));
  EXPECT_TRUE(is_drawn(page, 790, 30 + 3));
}

TEST_F(PRINT_TEST, nothing_is_printed_without_samples_and_many_pages_are_asked_for)
{
  open_high_nodes(3, 0);
  ASSERT_TRUE(manager()->get_tx_signals()->set_sample_depth(0));
  EXPECT_FALSE(QFile::exists(print()));

  KRN_DATA_LOG* log = session()->create_new_log(0);
  ASSERT_TRUE(log->allocate(3, 4096));
  log->set_data_available(true);
  manager()->set_view_log(0, log);
  pump();
  // 4096 samples at 30 a page: 137 pages.
  wexa_test::responder().expect(268187, MSG_ANSWER_NO);
  EXPECT_FALSE(QFile::exists(print()));
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("The print has 137 pages. Do you want to print all of them?"));

  // Up to 100 pages print without the question; 101 ask it.
  for (int depth : {3000, 3001})
  {
    SCOPED_TRACE(depth);
    KRN_DATA_LOG* pages = session()->create_new_log(0);
    ASSERT_TRUE(pages->allocate(3, depth));
    pages->set_data_available(true);
    manager()->set_view_log(0, pages);
    pump();
    const std::size_t asked = wexa_test::responder().asked().size();
    if (depth > 3000)
      wexa_test::responder().expect(268187, MSG_ANSWER_NO);
    EXPECT_EQ(QFile::exists(print()), depth == 3000);
    EXPECT_EQ(wexa_test::responder().asked().size(), asked + (depth > 3000 ? 1 : 0));
    QFile::remove(m_pdf);
  }
  EXPECT_EQ(wexa_test::responder().asked().back().m_text,
            QStringLiteral("The print has 101 pages. Do you want to print all of them?"));
}

// A print to a file follows the rule for every file written: what is not a
// regular file is refused (never waited on), a link to nothing makes the
// file it names, a write that fails keeps the old file; each failure is told
// in the window with the system's reason.
TEST_F(PRINT_TEST, a_print_that_cannot_be_written_keeps_the_old_file_and_says_why)
{
  open_high_nodes(3, 20);
  const auto print_to = [&](const QString& path, QString* error)
  {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return view()->on_print(&printer, error);
  };
  const std::string folder = wexa_test::temp_path(QStringLiteral("special")).toStdString();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  for (const wexa_test::SPECIAL_FILE& row : wexa_test::make_special_files(folder))
  {
    SCOPED_TRACE(row.m_name);
    const QString path = QString::fromStdString(row.m_path);
    wexa_test::FIFO_WATCH watch(row);
    if (!row.m_dangling)
      wexa_test::responder().expect(268188, MSG_ANSWER_OK);
    QString error;
    bool printed = false;
    {
      const wexa_test::UNPRIVILEGED as_user(row.m_unprivileged);
      printed = print_to(path, &error);
    }
    EXPECT_FALSE(watch.was_blocked());
    if (row.m_dangling)
    {
      EXPECT_TRUE(printed) << error.toStdString();
      EXPECT_TRUE(file_bytes(QString::fromStdString(folder + "/nothing_here")).startsWith("%PDF"));
      continue;
    }
    EXPECT_FALSE(printed);
    const QString expected =
        QStringLiteral("cannot write %1: %2")
            .arg(path, QString::fromStdString(row.m_unprivileged ? std::strerror(EACCES) : row.m_reason));
    EXPECT_EQ(error, expected);
    EXPECT_EQ(wexa_test::responder().asked().back().m_text, QStringLiteral("The print failed -- ") + expected);
  }

  const QString old = wexa_test::write_temp_file(QStringLiteral("old.pdf"), "an older print");
  wexa_test::responder().expect(268188, MSG_ANSWER_OK);
  QString error;
  bool printed = false;
  {
    const wexa_test::FILE_SIZE_LIMIT limit(256);
    printed = print_to(old, &error);
  }
  EXPECT_FALSE(printed);
  EXPECT_EQ(error, QStringLiteral("cannot write %1: File too large").arg(old));
  EXPECT_EQ(file_bytes(old), QByteArray("an older print"));
  EXPECT_EQ(
      QDir(wexa_test::temp_dir()).entryList(QStringList() << QStringLiteral("*.pdf*"), QDir::Files | QDir::Hidden),
      QStringList{QStringLiteral("old.pdf")});

  // Written whole, it replaces the old file.
  EXPECT_TRUE(print_to(old, &error)) << error.toStdString();
  EXPECT_TRUE(file_bytes(old).startsWith("%PDF"));
}

}  // namespace
