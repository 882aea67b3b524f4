// The node table's picture: one small setup drawn off screen and checked by
// sampled pixels, and the texts the table draws (header bands, the empty
// view) recorded without rasterizing a font.
#include "recording_paint_device.h"
#include "view_fixture.h"

#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"

#include <wexa_test_support.h>

#include <kernov/krn_tx.h>
#include <lumtor/lmtq_style.h>
#include <tirvol/trv_manager.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <set>
#include <string>

namespace
{

// Colours no other style shares, so that a pixel names what drew it.
const QRgb BACKGROUND = qRgb(250, 250, 240);
const QRgb SELECTION = qRgb(20, 40, 160);
const QRgb FACE = qRgb(200, 190, 180);
const QRgb FRAME = qRgb(90, 90, 90);
const QRgb NAME = qRgb(170, 0, 0);
const QRgb GROUP_NAME = qRgb(0, 170, 0);
const QRgb INVALID = qRgb(255, 0, 255);
const QRgb HEADER = qRgb(0, 0, 200);
const QRgb SELECTED_TEXT = qRgb(255, 255, 0);

void use_test_styles()
{
  lmtq_set_color(295, QColor(BACKGROUND));
  lmtq_set_color(294, QColor(SELECTION));
  lmtq_set_brush(22, QBrush(QColor(FACE)));
  lmtq_set_brush(26, QBrush(QColor(FRAME)));
  lmtq_set_color(302, QColor(NAME));
  lmtq_set_color(304, QColor(GROUP_NAME));
  lmtq_set_color(5, QColor(INVALID));
  lmtq_set_color(299, QColor(HEADER));
  lmtq_set_pen(21, QPen(QColor(SELECTED_TEXT)));
  // Text without antialiasing, so that glyphs carry their pen's exact colour.
  for (int id = 54; id <= 65; ++id)
  {
    QFont font = LMTQ_FONT(id).get_font();
    font.setStyleStrategy(QFont::NoAntialias);
    lmtq_set_font(id, font);
  }
}

QImage picture_of(WEXA_VIEW* view)
{
  QImage image(view->size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  view->paint(&painter, 0, view, image.rect(), true);
  return image;
}

// The colours found in a rectangle of the picture.
std::set<QRgb> colours_in(const QImage& image, const QRect& rect)
{
  std::set<QRgb> found;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
  {
    for (int x = rect.left(); x <= rect.right(); ++x)
      found.insert(image.pixel(x, y) | 0xff000000u);
  }
  return found;
}

QRect content_of(WEXA_VIEW* view, int row, int column)
{
  QRect cell;
  EXPECT_TRUE(view->get_cell_rect(row, column, &cell)) << row << "/" << column;
  return cell.adjusted(2, 2, -2, -2);
}

TEST_F(VIEW_TEST, TheSmallSetupInSampledPixels)
{
  use_test_styles();
  WEXA_VIEW* view = open_setup();
  show_page(1);
  // Rows 3 enable, 4 count, 5 count[2], 6 count[1], 7 count[0], 8 reset:
  // count[1] is marked invalid; reset is selected and the table has the focus.
  ASSERT_TRUE(session()->get_trigger_at(0)->set_node_invalid(3, true));
  view->select_node(5, true);
  m_frame->activateWindow();
  view->setFocus(Qt::MouseFocusReason);
  pump();
  ASSERT_TRUE(view->hasFocus());
  const QImage image = picture_of(view);

  // The background right of the last column, in a node row.
  const QRect level = content_of(view, 3, 12);
  EXPECT_EQ(image.pixel(level.right() + 30, level.center().y()), BACKGROUND);
  // The title band's face.
  EXPECT_EQ(image.pixel(content_of(view, 0, 2).right(), 5), FACE);
  // The incremental-route title spans the two lower bands in one sunken face.
  EXPECT_EQ(image.pixel(content_of(view, 1, 3).topLeft()), FACE);
  // Plain frames around the name cells in the frame colour.
  const QRect name_cell = content_of(view, 3, 2);
  EXPECT_EQ(image.pixel(name_cell.center().x(), name_cell.top() - 2), FRAME);

  // count[1] is no trigger input: its condition cell is filled grey.
  const QRect grey = content_of(view, 6, 12);
  EXPECT_EQ(image.pixel(grey.center()), FACE);
  EXPECT_EQ(image.pixel(grey.left(), grey.top()), FACE);
  // enable's Rising Edge icon is drawn black on the background.
  const std::set<QRgb> icon = colours_in(image, content_of(view, 3, 12));
  EXPECT_TRUE(icon.count(qRgb(0, 0, 0)));
  EXPECT_TRUE(icon.count(BACKGROUND));

  // Names: enable in the name colour, the group of an invalid member and
  // the member itself in the invalid colour.
  const std::set<QRgb> enable = colours_in(image, content_of(view, 3, 2));
  EXPECT_TRUE(enable.count(NAME));
  EXPECT_FALSE(enable.count(INVALID));
  const std::set<QRgb> group = colours_in(image, content_of(view, 4, 2));
  EXPECT_TRUE(group.count(INVALID));
  EXPECT_FALSE(group.count(GROUP_NAME));
  EXPECT_TRUE(colours_in(image, content_of(view, 6, 2)).count(INVALID));
  EXPECT_TRUE(colours_in(image, content_of(view, 7, 2)).count(NAME));
  EXPECT_FALSE(colours_in(image, content_of(view, 7, 2)).count(INVALID));
  // The member rows' tree connector, dotted in the palette's dark colour.
  const QRect member = content_of(view, 7, 2);
  const std::set<QRgb> connector = colours_in(image, QRect(member.left() + 27, member.top(), 1, member.height()));
  EXPECT_TRUE(connector.count(QApplication::palette().color(QPalette::Dark).rgb() | 0xff000000u));
  EXPECT_TRUE(connector.count(BACKGROUND));

  // The selected row with the focus: the selection colour behind its
  // cells (not the type and alias cells), its name in the selected pen.
  const QRect selected_name = content_of(view, 8, 2);
  EXPECT_EQ(image.pixel(selected_name.left() - 1, selected_name.center().y()), SELECTION);
  const std::set<QRgb> selected = colours_in(image, selected_name);
  EXPECT_TRUE(selected.count(SELECTED_TEXT));
  EXPECT_FALSE(selected.count(NAME));
  const QRect selected_enable = content_of(view, 8, 6);
  EXPECT_EQ(image.pixel(selected_enable.left(), selected_enable.top()), SELECTION);
  EXPECT_NE(image.pixel(content_of(view, 8, 1).center()), SELECTION);
  // Its Low condition turned to white on the selection colour.
  const std::set<QRgb> low = colours_in(image, content_of(view, 8, 12));
  EXPECT_TRUE(low.count(qRgb(255, 255, 255)));
  EXPECT_TRUE(low.count(SELECTION));

  // Header titles in the header colour.
  EXPECT_TRUE(colours_in(image, content_of(view, 2, 2)).count(HEADER));
}

// ---------------------------------------------------------------- texts

std::vector<RECORDED_TEXT> texts_of(WEXA_VIEW* view)
{
  RECORDING_PAINT_DEVICE device(view->width(), view->height());
  QPainter painter(&device);
  view->paint(&painter, 0, view, QRect(0, 0, view->width(), view->height()), true);
  painter.end();
  return device.texts();
}

std::set<std::string> text_set(const std::vector<RECORDED_TEXT>& texts)
{
  std::set<std::string> set;
  for (const RECORDED_TEXT& text : texts)
    set.insert(text.m_text.toStdString());
  return set;
}

const RECORDED_TEXT* find_text(const std::vector<RECORDED_TEXT>& texts, const char* text)
{
  for (const RECORDED_TEXT& recorded : texts)
  {
    if (recorded.m_text == QLatin1String(text))
      return &recorded;
  }
  return nullptr;
}

// A name at its limit (65536 characters) or an alias at its own is drawn as
// its part that can show: the pixels of its cells are those of a name just
// longer than the cell, so no paint lays out what cannot be seen.
TEST(VIEW_TEXT, OnlyThePartThatCanShowIsKept)
{
  struct ROW
  {
    const char* m_text;
    int m_width;
    bool m_from_end;
    const char* m_part;
  } rows[] = {
      {"abcdef", 10, false, "abcdef"}, {"abcdef", 5, false, "abcdef"}, {"abcdef", 4, false, "abcde"},
      {"abcdef", 4, true, "bcdef"},    {"abcdef", 0, false, "a"},      {"abcdef", -3, true, "f"},
      {"", 0, false, ""},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(std::string(row.m_text) + " in " + std::to_string(row.m_width));
    EXPECT_EQ(WEXA_VIEW::get_visible_part(QString::fromLatin1(row.m_text), row.m_width, row.m_from_end),
              QString::fromLatin1(row.m_part));
  }
}

TEST_F(VIEW_TEST, ALongNameOrAliasPaintsOnlyWhatShows)
{
  use_test_styles();
  const std::string long_name(KRN_MAX_NODE_NAME_LENGTH, 'W');
  const std::string long_alias(KRN_MAX_NAME_LENGTH, 'A');
  WEXA_VIEW* view = open_setup(1,
                               [&](KRN_TX_SESSION& session)
                               {
                                 KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                 const int row = trigger->insert_node(long_name.c_str(), 4, KRN_TAP_PRE_SYNTHESIS, false);
                                 ASSERT_GE(row, 0);
                                 EXPECT_TRUE(trigger->set_node_alias(row, long_alias.c_str()));
                               });
  show_page(1);
  const int row = view->get_row_count() - 1;
  const QRect name_cell = content_of(view, row, 2);
  const QRect alias_cell = content_of(view, row, 1);
  const QImage long_picture = picture_of(view);
  // The same row with names cut to a little more than their cells show.
  KRN_TX_TRIGGER* trigger = session()->get_trigger_at(0);
  const int node = trigger->get_node_count() - 1;
  ASSERT_TRUE(trigger->set_node_name(node, long_name.substr(0, name_cell.width() + 40).c_str()));
  ASSERT_TRUE(trigger->set_node_alias(
      node, long_alias.substr((long_alias.size() - alias_cell.width() - 40) / 2, alias_cell.width() + 40).c_str()));
  manager()->update_all_views(nullptr, WEXA_UPDATE_VALUES | WEXA_UPDATE_VIEW);
  pump();
  const QImage cut_picture = picture_of(view);
  for (const QRect& cell : {name_cell, alias_cell})
    EXPECT_EQ(long_picture.copy(cell), cut_picture.copy(cell)) << cell.x();
  // The name is shown, cut with its ellipsis.
  EXPECT_GT(colours_in(long_picture, name_cell).size(), 1u);
}

TEST_F(VIEW_TEST, TheHeaderBandsOfTheSetupPage)
{
  WEXA_VIEW* view =
      open_setup(2,
                 [](KRN_TX_SESSION& session)
                 {
                   EXPECT_TRUE(session.get_trigger_at(0)->set_trigger_level_count(2));
                   EXPECT_TRUE(session.get_trigger_at(0)->set_storage_qualifier_type(KRN_SQTYPE_START_STOP));
                   KRN_TX_TRIGGER* state_based = session.get_trigger_at(1);
                   EXPECT_TRUE(state_based->set_flow_type(KRN_FLOW_STATE_BASED));
                   EXPECT_TRUE(state_based->set_trigger_level_count(2));
                 });
  show_page(1);
  const std::vector<RECORDED_TEXT> sequential = texts_of(view);
  const std::set<std::string> titles = text_set(sequential);
  for (const char* title :
       {"Node", "Type", "Alias", "Name", "Route", "Storage Qualifier", "Start", "Stop", "Trigger Conditions", "1", "2",
        "Lock mode:"})
    EXPECT_TRUE(titles.count(title)) << title;
  // Titles wider than their fixed columns end in an ellipsis and fit (the
  // cells' tool tips name them whole): no title is cut off by its cell.
  const struct
  {
    const char* m_title;
    int m_column_width;
  } fitted[] = {{"Incremental", 74}, {"Data Enable", 70}, {"Trigger Enable", 88}, {"Storage Enable", 88}};
  for (const auto& row : fitted)
  {
    SCOPED_TRACE(row.m_title);
    const QString title = QString::fromLatin1(row.m_title);
    const RECORDED_TEXT* painted = nullptr;
    for (const RECORDED_TEXT& text : sequential)
    {
      const bool elided = text.m_text.endsWith(QChar(0x2026)) && text.m_text.size() > 1 &&
                          title.startsWith(text.m_text.left(text.m_text.size() - 1)) &&
                          !QString::fromLatin1("Trigger Conditions").startsWith(text.m_text.left(text.m_text.size() - 1));
      if (text.m_text == title || elided)
        painted = &text;
    }
    ASSERT_NE(painted, nullptr);
    EXPECT_LE(QFontMetrics(painted->m_font).horizontalAdvance(painted->m_text), row.m_column_width)
        << painted->m_text.toStdString();
  }
  // Four data nodes and four trigger nodes are used; none is a storage-qualifier input.
  const RECORDED_TEXT* data_used = find_text(sequential, "4");
  ASSERT_NE(data_used, nullptr);
  EXPECT_EQ(data_used->m_color, LMTQ_COLOR(299).get_color());
  EXPECT_TRUE(titles.count("0"));
  for (const char* absent : {"Transitional", "Value", "Segment"})
    EXPECT_FALSE(titles.count(absent)) << absent;

  // State-based flow: level names in purple in the lower half of the band.
  instance_tabs()->setCurrentIndex(1);
  pump();
  show_page(1, 1);
  EXPECT_EQ(view->get_row_height(1), 40);
  const std::vector<RECORDED_TEXT> state_based = texts_of(view);
  const RECORDED_TEXT* conditions = find_text(state_based, "Trigger Conditions");
  ASSERT_NE(conditions, nullptr);
  const QString name = QString::fromUtf8(manager()->get_trigger_level_name(0, -1));
  ASSERT_FALSE(name.isEmpty());
  const RECORDED_TEXT* level_name = nullptr;
  for (const RECORDED_TEXT& text : state_based)
  {
    if (text.m_text == name)
      level_name = &text;
  }
  ASSERT_NE(level_name, nullptr);
  EXPECT_EQ(level_name->m_color, QColor(128, 0, 128));
  EXPECT_GT(level_name->m_position.y(), conditions->m_position.y() + 10);
}

TEST_F(VIEW_TEST, TheEmptyViewSaysWhyNoNodeShows)
{
  struct ROW
  {
    const char* m_name;
    HRV_FW_STATE_ENUM m_state;
    bool m_nodes;
    bool m_project;
    int m_page;
    const char* m_text;
  };
  const ROW rows[] = {
      {"main window", HRV_FW_STATE_MAIN_WINDOW, false, false, 1, "Open a Trovik file to continue"},
      {"project open", HRV_FW_STATE_ATTACHED, false, true, 1, "Double-click to add nodes"},
      {"no project", HRV_FW_STATE_ATTACHED, false, false, 1, "Open a project to add nodes"},
      // The storage qualifier's advanced page hides every node without a
      // storage enable, and no node has one.
      {"all hidden", HRV_FW_STATE_ATTACHED, true, false, 2, "All nodes hidden"},
  };
  for (const ROW& row : rows)
  {
    SCOPED_TRACE(row.m_name);
    TRV_MANAGER::get_instance()->close_project();
    if (row.m_project)
    {
      ASSERT_TRUE(TRV_MANAGER::get_instance()->open_project(
          wexa_test::write_temp_file(QStringLiteral("p.prj"), "[project]\nfamily = Lystra\n")));
    }
    const QString path = write_setup(QStringLiteral("empty.tvk"), 1,
                                     [&](KRN_TX_SESSION& session)
                                     {
                                       KRN_TX_TRIGGER* trigger = session.get_trigger_at(0);
                                       EXPECT_TRUE(trigger->set_storage_qualifier_type(KRN_SQTYPE_CONDITIONAL));
                                       EXPECT_TRUE(trigger->set_pattern_type(0, KRN_LTYPE_ADVANCED));
                                       if (!row.m_nodes)
                                         return;
                                       add_small_setup(session, 0);
                                       for (int node = 0; node < trigger->get_node_count(); ++node)
                                         EXPECT_TRUE(trigger->set_storage_enable(node, false));
                                     });
    make_frame(row.m_state);
    show_frame();
    ASSERT_TRUE(open(path));
    show_page(row.m_page);
    const std::vector<RECORDED_TEXT> texts = texts_of(view());
    const RECORDED_TEXT* text = find_text(texts, row.m_text);
    ASSERT_NE(text, nullptr) << row.m_text;
    EXPECT_EQ(text->m_color, QColor(128, 128, 128));
    EXPECT_GE(text->m_position.x(), 10.0);
    EXPECT_EQ(view()->get_painted_node_rows(), 0);
    m_frame.reset();
  }
}

TEST(ViewWithoutDocument, TheEmptyViewWithoutAFrameOrAnInstance)
{
  const QString path = write_setup(QStringLiteral("wizard.tvk"), 1);
  KRN_TX_SESSION session(new WEXA_SESSION_OBJECT, true);
  ASSERT_TRUE(session.open_session(path.toUtf8().constData()));
  WEXA_TX_MANAGER manager(nullptr);
  {
    WEXA_VIEW view(nullptr, &manager);
    view.resize(600, 300);
    EXPECT_NE(find_text(texts_of(&view), "No nodes"), nullptr);
  }
  ASSERT_TRUE(manager.open_document(&session));
  WEXA_VIEW view(nullptr, &manager);
  view.resize(600, 300);
  EXPECT_NE(find_text(texts_of(&view), "Zero trigger input port width"), nullptr);
  manager.close_document();
}

}  // namespace
