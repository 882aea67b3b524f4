// What leaves the view: the printed table and the list file.
#include "view/wexa_view.h"

#include "base/wexa_internal_error.h"
#include "core/wexa_msgs.h"
#include "core/wexa_number.h"
#include "core/wexa_tx_manager.h"
#include "view/output/wexa_list_view.h"
#include "view/output/wexa_print_layout.h"
#include "view/output/wexa_print_painter.h"

#include <bralin/brl_file_name.h>
#include <bralin/brl_file_rules.h>
#include <harvek/hrv_frame_mgr.h>
#include <harvek/hrv_prj_ui_mgr.h>
#include <kernov/krn_data.h>
#include <kernov/krn_data_log.h>
#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>
#include <lumtor/lmtq_wait_cursor.h>
#include <sotmir/gen_text_viewer.h>

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>

#include <memory>
#include <vector>

namespace
{

// Keeps the manager in list-view mode (every row query reads the signal
// set's node list) for its scope, and puts the previous mode back.
class LIST_VIEW_MODE
{
public:
  explicit LIST_VIEW_MODE(WEXA_TX_MANAGER* manager) : m_manager(manager), m_was_on(manager->is_list_view_mode())
  {
    manager->set_list_view_mode(true);
  }
  ~LIST_VIEW_MODE() { m_manager->set_list_view_mode(m_was_on); }
  LIST_VIEW_MODE(const LIST_VIEW_MODE&) = delete;
  LIST_VIEW_MODE& operator=(const LIST_VIEW_MODE&) = delete;

private:
  WEXA_TX_MANAGER* m_manager;
  bool m_was_on;
};

// A print of more pages than this asks first.
constexpr int MANY_PAGES = 100;
// The background of a printed page.
constexpr int BACKGROUND_COLOR = 295;
// The font of the printed texts.
constexpr int PRINT_FONT = 56;

}  // namespace

// ---------------------------------------------------------------- printing

namespace
{

// Letters of the signal types, by type code; a group or bus gets its
// letter twice.
struct TYPE_LETTER
{
  int m_type;
  const char* m_letter;
};
const TYPE_LETTER TYPE_LETTERS[] = {{4, "I"}, {8, "O"}, {16, "B"}, {32, "M"}, {64, "R"}, {128, "C"}, {1024, "S"}};

void paint_print_text(QPainter* painter, const QString& text, const QRect& rect, int alignment)
{
  painter->save();
  QPen pen(Qt::black, 1);
  pen.setCosmetic(true);
  painter->setPen(pen);
  painter->drawText(rect, alignment | Qt::TextSingleLine,
                    painter->fontMetrics().elidedText(WEXA_VIEW::get_visible_part(text, rect.width()), Qt::ElideRight,
                                                      rect.width()));
  painter->restore();
}

// The page's samples of a node's bit, from the one before the page (base)
// to the one at its right edge, the inversion applied.
std::vector<unsigned char> page_bits(const KRN_DATA_LOG& log, int bit, bool inverted, int base, int last, int depth)
{
  const int to = std::min(last, depth - 1);
  std::vector<unsigned char> bits(static_cast<std::size_t>(std::max(to - base + 1, 0)));
  log.get_bits(bit, base, static_cast<int>(bits.size()), bits.data());
  if (inverted)
    for (unsigned char& b : bits)
      b ^= 1u;
  return bits;
}

}  // namespace

void WEXA_VIEW::paint_print_node_type(int signal_type, bool group, const QRect& rect, QPainter* painter)
{
  for (const TYPE_LETTER& letter : TYPE_LETTERS)
    if (letter.m_type == signal_type)
    {
      const QString text = QString::fromLatin1(letter.m_letter);
      paint_print_text(painter, group ? text + text : text, rect, Qt::AlignCenter);
      return;
    }
}

bool WEXA_VIEW::on_print(QPrinter* printer, QString* error)
{
  WEXA_FRAME_WND* const frame = m_frame_wnd;
  WEXA_ASSERT(frame != NULL);
  WEXA_TX_MANAGER* const manager = m_tx_manager;
  WEXA_PRINT_SETTINGS settings;
  settings.m_rows_per_page = manager->get_row_pp();
  settings.m_samples_per_page = manager->get_column_pp();
  settings.m_pages_wide = manager->get_pages_wide();
  settings.m_pages_tall = manager->get_pages_tall();
  settings.m_fit_to_pages = manager->get_page_fit_type() == 1;
  settings.m_name_width_percent = manager->get_name_width();
  settings.m_show_alias = manager->get_show_alias();
  settings.m_show_type = manager->get_show_type();

  ensure_geometry();
  const int count = get_node_count();
  std::vector<WEXA_PRINT_ROW> rows(static_cast<std::size_t>(count));
  std::vector<QString> names(rows.size());
  std::vector<QString> aliases(rows.size());
  std::vector<int> types(rows.size());
  for (int r = 0; r < count; ++r)
  {
    KRN_DATA_NODE_DISPLAY_TYPE kind = KRN_NTYPE_NODE;
    KRN_DATA_SIGNAL_TYPE type = KRN_STYPE_UNKNOWN;
    const std::size_t i = static_cast<std::size_t>(r);
    manager->get_node(r, &kind, &names[i], &type, &aliases[i], nullptr, nullptr, nullptr, -1, nullptr);
    types[i] = type;
    rows[i].m_kind = kind;
    rows[i].m_name_length = names[i].size();
    rows[i].m_alias_length = aliases[i].size();
    rows[i].m_shown = get_row_height(r + WEXA_TABLE_GEOMETRY::HEADER_ROW_COUNT) != 0;
  }
  // A print to a file is written as every file is: beside it and renamed,
  // what is not a regular file refused (even with nothing to print), the old
  // file kept when anything fails, and the failure told.
  const QString file_name = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
  const auto fail = [&](const QString& reason)
  {
    const QString text =
        file_name.isEmpty() ? reason : QStringLiteral("cannot write %1: %2").arg(brl_display_name(file_name), reason);
    wexa_show(wexa_msg_o_print_failed(text.toUtf8().constData()), this);
    if (error)
      *error = text;
    return false;
  };
  BRL_SAVE_DEVICE file;
  if (!file_name.isEmpty() && !file.open_file(file_name))
    return fail(file.get_reason());

  // The depth of the data shown (the viewed log's when it holds data), so
  // that no sample past the log is read and none of it is left out.
  const WEXA_PRINT_STATE state = get_print_state();
  const WEXA_PRINT_LAYOUT layout(settings, state.m_depth, rows);
  const int total = layout.get_page_count();
  if (total < 1)
    return true;
  if (total > MANY_PAGES && wexa_ask(wexa_msg_yn_print_many_pages(total), this) != MSG_ANSWER_YES)
    return true;

  QPagedPaintDevice* device = printer;
  QRect page_rect = printer->pageRect(QPrinter::DevicePixel).toRect();
  std::unique_ptr<QPdfWriter> pdf;
  if (!file_name.isEmpty())
  {
    pdf = std::make_unique<QPdfWriter>(&file);
    pdf->setPageLayout(printer->pageLayout());
    pdf->setResolution(printer->resolution());
    pdf->setTitle(printer->docName());
    pdf->setCreator(printer->creator());
    device = pdf.get();
    page_rect = pdf->pageLayout().paintRectPixels(pdf->resolution());
  }
  QPainter painter;
  if (!painter.begin(device))
    return fail(QStringLiteral("the printer cannot be started"));
  const int row_height = layout.get_row_height();
  QFont font = LMTQ_FONT(PRINT_FONT).get_font();
  // About 7 units a character: the name and alias columns give each 9.
  font.setPixelSize(std::max(4, std::min(row_height - 12, 12)));
  const WEXA_PRINT_PAINTER print(state);
  bool first_page = true;
  for (int p = 0; p < total; ++p)
  {
    if (printer->fromPage() != 0 && (p + 1 < printer->fromPage() || p + 1 > printer->toPage()))
      continue;
    // Pages follow each other; none is left blank after the last one printed.
    if (!first_page)
      device->newPage();
    first_page = false;
    const WEXA_PRINT_PAGE page = layout.get_page(p);
    painter.setWindow(0, 0, WEXA_PRINT_LAYOUT::PAGE_UNITS, WEXA_PRINT_LAYOUT::PAGE_UNITS);
    painter.setViewport(0, 0, page_rect.width(), page_rect.height());
    painter.setFont(font);
    painter.fillRect(QRect(0, 0, WEXA_PRINT_LAYOUT::PAGE_UNITS, WEXA_PRINT_LAYOUT::PAGE_UNITS),
                     LMTQ_COLOR(BACKGROUND_COLOR).get_color());
    // The titles, then the page's shown node rows, one below the other.
    int ordinal = page.m_first_ordinal;
    int y = 0;
    for (int node = -1; node < page.m_end_node && y <= WEXA_PRINT_LAYOUT::PAGE_UNITS - 1; ++node)
    {
      if (node >= 0 && (node < page.m_first_node || !rows[static_cast<std::size_t>(node)].m_shown))
        continue;
      const std::size_t i = static_cast<std::size_t>(std::max(node, 0));
      for (const WEXA_PRINT_COLUMN& column : page.m_columns)
      {
        const QRect cell(QPoint(column.m_left, y), QPoint(column.m_right, y + row_height + 1));
        WEXA_PRINT_PAINTER::paint_print_cell_frame(node < 0 ? 0 : 1, column.m_frame, cell, &painter);
        const QRect content = cell.adjusted(2, 2, -2, -2);
        if (node < 0)
        {
          print.paint_print_header_cell(column.m_column, content, &painter, page.m_first_sample, page.m_end_sample);
          continue;
        }
        switch (column.m_column)
        {
        case 24:
          paint_print_text(&painter, QString::number(ordinal), content, Qt::AlignCenter);
          break;
        case 0:
          paint_print_node_type(types[i], is_parent_item(node), content, &painter);
          break;
        case 1:
          paint_print_text(&painter, aliases[i], content, Qt::AlignLeft | Qt::AlignVCenter);
          break;
        case 2:
        {
          // Members stand indented below their group.
          const int indent = is_member_item(node) ? painter.fontMetrics().horizontalAdvance(QStringLiteral("   ")) : 0;
          paint_print_text(&painter, names[i], content.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter);
          break;
        }
        default:
          print_waveform_cell(state, node, content, page.m_first_sample, page.m_end_sample, &painter);
          break;
        }
      }
      if (node >= 0)
        ++ordinal;
      y += row_height;
    }
  }
  if (!painter.end())
    return fail(QStringLiteral("the printer cannot finish the print"));
  pdf.reset();
  if (!file_name.isEmpty() && !file.commit())
    return fail(file.get_reason());
  return true;
}

void WEXA_VIEW::print_waveform_cell(const WEXA_PRINT_STATE& state, int node, const QRect& rect, int first, int last,
                                    QPainter* painter)
{
  const KRN_TX_SIGNAL_NODES* const nodes = m_tx_manager->get_nodes(-1);
  const KRN_DATA_LOG* const log = m_tx_manager->get_data_log();
  if (!nodes || !log || !log->is_data_available(false))
    return;
  // Only the page's samples are read: the painter is given them as samples
  // counted from the one before the page (the entering level).
  const int base = std::max(first - 1, 0);
  WEXA_PRINT_STATE page_state = state;
  page_state.m_depth = state.m_depth - base;
  if (page_state.m_trigger >= 0)
    page_state.m_trigger -= base;
  const WEXA_PRINT_PAINTER page(page_state);
  const std::vector<unsigned char> no_bars;
  if (!is_parent_item(node))
  {
    const int bit = nodes->get_node_data_index(node);
    if (bit < 0 || log->get_connection_status(bit) == 0)
      return;
    page.paint_print_bit_waveform(page_bits(*log, bit, nodes->get_inverted(node), base, last, state.m_depth), rect,
                                  painter, first - base, last - base, no_bars);
    return;
  }
  // Every member up to the widest bus value, never past the rows.
  std::vector<std::vector<unsigned char>> members;
  const int count = get_node_count();
  for (int member = node + 1;
       member < count && is_member_item(member) && members.size() < static_cast<std::size_t>(MAX_BUS_WIDTH); ++member)
  {
    members.push_back(
        page_bits(*log, nodes->get_node_data_index(member), nodes->get_inverted(member), base, last, state.m_depth));
    if (get_node_kind(member) == KRN_NTYPE_LAST_MEMBER)
      break;
  }
  page.paint_print_bus_values(members, no_bars, rect, painter, first - base, last - base,
                              [this, node](const WEXA_NUMBER& value)
                              {
                                QString text;
                                get_bus_value_text(node, value, &text);
                                return text;
                              });
}

// ---------------------------------------------------------------- list file

void WEXA_VIEW::show_list_view() { show_list_view(QString()); }

bool WEXA_VIEW::show_list_view(const QString& path, QString* error)
{
  const LMTQ_WAIT_CURSOR wait_cursor;
  QString file_name = path;
  if (file_name.isEmpty())
  {
    KRN_TX_SESSION* const session = m_tx_manager->get_tx_session();
    const QString setup_name =
        session && session->get_data_session() ? QFile::decodeName(session->get_data_session()->get_name()) : QString();
    const char* const instance = m_tx_manager->get_instance();
    file_name = WEXA_LIST_VIEW::get_default_path(setup_name, instance ? QString::fromUtf8(instance) : QString());
  }
  bool shown = write_list_file(file_name, error);
  // Only a file written under its default name is opened, and only one that
  // was written now: never an older list presented as the current one.
  if (shown && path.isEmpty())
  {
    QString reason;
    if (HRV_PRJ_UI_MGR::get_prj_ui_mgr() != nullptr)
    {
      HRV_FRAME_MGR* const frame_mgr = HRV_FRAME_MGR::get_frame_mgr();
      WEXA_ASSERT(frame_mgr != NULL);
      if (!frame_mgr->open_file(file_name, true, true, true))
        reason = QStringLiteral("the host cannot open it");
    }
    else if (!gen_start_text_viewer(file_name, &reason) && reason.isEmpty())
      reason = QStringLiteral("the text viewer cannot be started");
    if (!reason.isEmpty())
    {
      shown = false;
      wexa_show(wexa_msg_o_list_file_not_shown(file_name.toUtf8().constData(), reason.toUtf8().constData()), this);
      if (error)
        *error = QStringLiteral("the list file %1 was written but cannot be shown: %2").arg(file_name, reason);
    }
  }
  m_tx_manager->set_list_view_mode(false);
  return shown;
}

bool WEXA_VIEW::write_list_file(const QString& path, QString* error)
{
  // List-view mode first, so that the row count is the signal set's, as
  // are the rows read after it, whatever page is shown.
  const LIST_VIEW_MODE mode(m_tx_manager);
  WEXA_LIST_VIEW list(m_tx_manager, [this](QString* text, int offset)
                      { format_sample_offset(text, get_segment_sample(offset, nullptr), false, false); });
  if (!list.has_log())
  {
    wexa_show(wexa_msg_o_list_not_written(), this);
    if (error)
      *error = QStringLiteral("there is no acquired data to list");
    return false;
  }
  QString reason;
  if (!list.write(path, &reason))
  {
    wexa_show(wexa_msg_o_list_file_not_written(path.toUtf8().constData(), reason.toUtf8().constData()), this);
    if (error)
      *error = QStringLiteral("the list file %1 cannot be written: %2").arg(path, reason);
    return false;
  }
  return true;
}
