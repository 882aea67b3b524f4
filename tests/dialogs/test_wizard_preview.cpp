// The wizard's preview on a widget of the host's: the node table above the
// operator palette and the condition canvas at their right, as the host
// lays them out; the preview following the wizard's edits; and every way
// of taking it down (the destroy steps, the host's widget going first, the
// wizard deleted with the preview open, the arrangement still pending).
#include "dialogs/wexa_wizard.h"

#include "advanced_trigger/canvas/wexa_object_widget.h"
#include "advanced_trigger/canvas/wexa_operator_widget.h"
#include "advanced_trigger/wexa_object.h"
#include "advanced_trigger/wexa_tree_objects.h"
#include "core/wexa_tx_manager.h"
#include "view/wexa_view.h"

#include <kernov/krn_tx.h>

#include "wexa_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedLayout>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <set>

namespace
{

void pump()
{
  for (int i = 0; i < 4; ++i)
  {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// Runs the event loop for a while: longer than the preview's arrangement
// delay, so that a pending arrangement has had every chance to run.
void run_events_for(int ms)
{
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  pump();
}

// Waits until the condition holds, for at most two seconds.
template <class CONDITION>
bool wait_for(CONDITION condition)
{
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return condition();
}

const char* const LEVEL_1 = "and('acq_trigger_in[0]',or('acq_trigger_in[1]',!'acq_trigger_in[0]'))";
const char* const LEVEL_2 = "xor('acq_trigger_in[0]','acq_trigger_in[1]')";

// The colours found in a rectangle of the picture.
std::set<QRgb> colours_in(const QImage& image, const QRect& rect)
{
  std::set<QRgb> found;
  const QRect inside = rect.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      found.insert(image.pixel(x, y) | 0xff000000u);
  return found;
}

class WIZARD_PREVIEW_TEST : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_wizard = std::make_unique<WEXA_WIZARD>();
    ASSERT_TRUE(m_wizard->create_session());
    ASSERT_TRUE(m_wizard->initialize_trigger_nodes_allocated(2));
    ASSERT_TRUE(m_wizard->initialize_trigger_level(2));
    ASSERT_TRUE(m_wizard->initialize_advanced_trigger_expression(0, LEVEL_1));
    ASSERT_TRUE(m_wizard->create_document());
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(900, 600);
  }
  void TearDown() override
  {
    if (m_wizard)
    {
      m_wizard->destroy_frame();
      m_wizard->destroy_document();
    }
    m_wizard.reset();
    m_parent.reset();
  }

  // The preview shown and shared out, its arrangement done.
  void open_preview()
  {
    ASSERT_TRUE(m_wizard->create_frame(m_parent.get()));
    m_parent->show();
    pump();
    m_wizard->resize_frame();
    ASSERT_TRUE(wait_for([this] { return m_wizard->get_tx_manager()->get_tx_session()->is_modified(); }))
        << "the canvas was never arranged";
    pump();
  }

  template <class WIDGET>
  WIDGET* find() const
  {
    const QList<WIDGET*> found = m_parent->findChildren<WIDGET*>();
    return found.size() == 1 ? found.first() : nullptr;
  }
  WEXA_VIEW* view() const { return find<WEXA_VIEW>(); }
  WEXA_OBJECT_WIDGET* canvas() const { return find<WEXA_OBJECT_WIDGET>(); }
  WEXA_OPERATOR_WIDGET* palette() const { return find<WEXA_OPERATOR_WIDGET>(); }
  // The condition the document edits now, as the manager holds it.
  QList<WEXA_OBJECT*>* shown_condition() const
  {
    return m_wizard->get_tx_manager()->shown_trigger_object()->get_object_array();
  }
  QScrollBar* vertical_bar_of_view() const
  {
    for (QScrollBar* bar : view()->findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Vertical)
        return bar;
    return nullptr;
  }

  std::unique_ptr<WEXA_WIZARD> m_wizard;
  std::unique_ptr<QWidget> m_parent;
};

}  // namespace

TEST_F(WIZARD_PREVIEW_TEST, shows_the_table_and_the_palette_left_of_the_arranged_canvas)
{
  open_preview();
  ASSERT_NE(view(), nullptr);
  ASSERT_NE(palette(), nullptr);
  ASSERT_NE(canvas(), nullptr);
  EXPECT_NE(qobject_cast<QStackedLayout*>(m_parent->layout()), nullptr);

  // The horizontal splitter: the column of table and palette, then the canvas;
  // 211 pixels for the column, the rest of the parent's width for the canvas.
  const QList<QSplitter*> splitters = m_parent->findChildren<QSplitter*>();
  QSplitter* horizontal = nullptr;
  QSplitter* vertical = nullptr;
  for (QSplitter* splitter : splitters)
    (splitter->orientation() == Qt::Horizontal ? horizontal : vertical) = splitter;
  ASSERT_NE(horizontal, nullptr);
  ASSERT_NE(vertical, nullptr);
  ASSERT_EQ(horizontal->count(), 2);
  EXPECT_EQ(horizontal->widget(0), vertical);
  EXPECT_TRUE(horizontal->widget(1)->isAncestorOf(canvas()));
  EXPECT_EQ(horizontal->sizes().at(0), 211);
  EXPECT_EQ(horizontal->sizes().at(0) + horizontal->sizes().at(1) + horizontal->handleWidth(), 900);
  ASSERT_EQ(vertical->count(), 2);
  EXPECT_TRUE(vertical->widget(0)->isAncestorOf(view()));
  EXPECT_EQ(vertical->widget(1), palette());
  EXPECT_LE(std::abs(vertical->sizes().at(0) - vertical->sizes().at(1)), 1);

  // The palette's seven categories.
  EXPECT_EQ(palette()->get_tree()->model()->rowCount(), 7);

  // The table lists the two trigger nodes.
  EXPECT_EQ(view()->get_row_count(), 3 + 2);

  // The canvas shows level 1: its result and the six blocks of its
  // equation (and, or, not, a node for each of the three names read), arranged off the origin where the generator left them, drawn
  // on the white canvas.
  QList<WEXA_OBJECT*>* objects = canvas()->get_objects();
  ASSERT_EQ(objects, shown_condition());
  ASSERT_EQ(objects->size(), 7);
  std::set<std::pair<int, int>> places;
  for (WEXA_OBJECT* object : *objects)
    places.insert({object->get_position().x(), object->get_position().y()});
  EXPECT_GT(places.size(), 1u);
  const QImage image = canvas()->grab().toImage();
  const int zoom = canvas()->get_zoom_level();
  const QRect area = canvas()->get_canvas_area();
  int drawn = 0;
  for (WEXA_OBJECT* object : *objects)
  {
    const QRect model = object->get_rect();
    const QRect shown(model.x() * 10 / zoom, model.y() * 10 / zoom, model.width() * 10 / zoom,
                      model.height() * 10 / zoom);
    if (!area.contains(shown))
      continue;
    ++drawn;
    EXPECT_GT(colours_in(image, shown).size(), 1u) << "a block drawn in one colour only";
  }
  EXPECT_GT(drawn, 0);
}

TEST_F(WIZARD_PREVIEW_TEST, follows_the_wizards_edits)
{
  open_preview();
  WEXA_VIEW* table = view();
  ASSERT_NE(table, nullptr);
  QScrollBar* bar = vertical_bar_of_view();
  ASSERT_NE(bar, nullptr);
  const int rows_before = table->get_row_count();
  const int scroll_before = bar->isVisible() ? bar->maximum() : 0;

  // Many nodes: the table lays its rows out again and needs to scroll.
  QStringList names;
  for (int i = 0; i < 60; ++i)
    names << QStringLiteral("core|state[%1]").arg(i);
  const int group = m_wizard->insert_nodes("core|state", names, 0, false);
  ASSERT_GE(group, 0);
  pump();
  EXPECT_EQ(table->get_row_count(), rows_before + 61);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(bar->maximum(), scroll_before);
  // ... and gives the room back when they go.
  ASSERT_GT(m_wizard->delete_node(group, group + 60), 0);
  pump();
  EXPECT_EQ(table->get_row_count(), rows_before);
  EXPECT_TRUE(!bar->isVisible() || bar->maximum() <= scroll_before);

  // The level the document edits becomes level 2: the canvas keeps level 1
  // until the document says the shown condition changed.
  QList<WEXA_OBJECT*>* level_1 = canvas()->get_objects();
  m_wizard->set_trigger_level(1);
  pump();
  EXPECT_EQ(canvas()->get_objects(), level_1);
  m_wizard->set_advanced_trigger(1, true);
  pump();
  QList<WEXA_OBJECT*>* level_2 = canvas()->get_objects();
  ASSERT_NE(level_2, nullptr);
  EXPECT_NE(level_2, level_1);
  EXPECT_EQ(level_2, shown_condition());

  // Back to level 1 through a second create_frame: nothing new is built, the
  // canvas binds again.
  m_wizard->set_trigger_level(0);
  WEXA_OBJECT_WIDGET* same = canvas();
  ASSERT_TRUE(m_wizard->create_frame(m_parent.get()));
  EXPECT_EQ(canvas(), same);
  EXPECT_EQ(view(), table);
  EXPECT_EQ(canvas()->get_objects(), level_1);
}

TEST_F(WIZARD_PREVIEW_TEST, an_edit_on_the_canvas_reaches_the_wizards_queries)
{
  open_preview();
  ASSERT_TRUE(m_wizard->is_advanced_trigger_complete(0));
  QList<WEXA_OBJECT*>* objects = canvas()->get_objects();
  const int undo_index = canvas()->get_undo_index();
  // The user selects everything and deletes it: the result stays, without input.
  canvas()->on_edit_select_all();
  canvas()->on_edit_delete();
  pump();
  EXPECT_EQ(objects->size(), 1);
  EXPECT_EQ(canvas()->get_undo_index(), undo_index + 1);
  EXPECT_FALSE(m_wizard->is_advanced_trigger_complete(0));
  EXPECT_FALSE(m_wizard->is_advanced_trigger_complete(-1));
  EXPECT_TRUE(m_wizard->is_advanced_trigger_complete(1));  // a basic level
  const QString folder = wexa_test::temp_dir();
  EXPECT_FALSE(m_wizard->create_triggers("cut", folder));
  m_wizard->destroy_triggers();
  // Undo brings the condition back, and the HDL of it.
  canvas()->on_edit_undo();
  pump();
  EXPECT_EQ(canvas()->get_objects()->size(), 7);
  EXPECT_TRUE(m_wizard->is_advanced_trigger_complete(0));
  ASSERT_TRUE(m_wizard->create_triggers("back", folder)) << m_wizard->get_last_error().toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"back_level_1.v"});
}

TEST_F(WIZARD_PREVIEW_TEST, is_refused_without_document_on_a_laid_out_parent_and_on_a_second_parent)
{
  WEXA_WIZARD bare;
  QWidget somewhere;
  EXPECT_FALSE(bare.create_frame(&somewhere));
  EXPECT_TRUE(somewhere.findChildren<QWidget*>().isEmpty());
  bare.resize_frame();  // no preview: nothing
  EXPECT_FALSE(m_wizard->create_frame(nullptr));

  QWidget laid_out;
  QVBoxLayout* own = new QVBoxLayout(&laid_out);
  EXPECT_FALSE(m_wizard->create_frame(&laid_out));
  EXPECT_EQ(laid_out.layout(), own);
  EXPECT_TRUE(laid_out.findChildren<WEXA_VIEW*>().isEmpty());

  ASSERT_TRUE(m_wizard->create_frame(m_parent.get()));
  QWidget other;
  EXPECT_FALSE(m_wizard->create_frame(&other));
  EXPECT_TRUE(other.findChildren<WEXA_VIEW*>().isEmpty());
  EXPECT_NE(view(), nullptr);
}

// The arrangement runs a moment after resize_frame; a preview destroyed in
// between takes it along, and it never reaches a canvas that is gone.
TEST_F(WIZARD_PREVIEW_TEST, a_pending_arrangement_goes_with_the_preview)
{
  KRN_TX_SESSION* session = m_wizard->get_tx_manager()->get_tx_session();
  ASSERT_TRUE(m_wizard->create_frame(m_parent.get()));
  m_parent->show();
  m_wizard->resize_frame();
  m_wizard->destroy_frame();
  EXPECT_TRUE(m_parent->findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(m_parent->layout(), nullptr);
  run_events_for(60);
  EXPECT_FALSE(session->is_modified());

  // A new preview on the same parent arranges its own canvas.
  open_preview();
  EXPECT_TRUE(session->is_modified());
}

TEST_F(WIZARD_PREVIEW_TEST, the_hosts_widget_may_take_the_preview_along_first)
{
  open_preview();
  m_parent.reset();
  m_wizard->resize_frame();  // nothing left to share out
  m_wizard->destroy_frame();
  // A new parent gets a new preview.
  m_parent = std::make_unique<QWidget>();
  m_parent->resize(640, 480);
  ASSERT_TRUE(m_wizard->create_frame(m_parent.get()));
  EXPECT_NE(canvas(), nullptr);
  EXPECT_EQ(canvas()->get_objects(), shown_condition());
}

TEST_F(WIZARD_PREVIEW_TEST, destroying_the_document_or_the_wizard_takes_the_preview_first)
{
  // The document closed with the preview open, the arrangement pending.
  ASSERT_TRUE(m_wizard->create_frame(m_parent.get()));
  m_parent->show();
  m_wizard->resize_frame();
  m_wizard->destroy_document();
  EXPECT_TRUE(m_parent->findChildren<QWidget*>().isEmpty());
  run_events_for(60);

  // The wizard deleted with a document and a preview open, the arrangement
  // pending: nothing stays on the host's widget, nothing runs later.
  WEXA_WIZARD* wizard = new WEXA_WIZARD;
  ASSERT_TRUE(wizard->create_session());
  ASSERT_TRUE(wizard->initialize_trigger_nodes_allocated(2));
  ASSERT_TRUE(wizard->initialize_advanced_trigger_expression(0, LEVEL_2));
  ASSERT_TRUE(wizard->create_document());
  QWidget host;
  host.resize(700, 500);
  ASSERT_TRUE(wizard->create_frame(&host));
  host.show();
  wizard->resize_frame();
  const QString name = wizard->get_session_name();
  delete wizard;
  EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());
  EXPECT_EQ(host.layout(), nullptr);
  run_events_for(60);
  KRN_DATA_MANAGER* manager = KRN_DATA_MANAGER::get_data_repository_manager();
  for (int i = 0; i < manager->get_num_sessions(); ++i)
    EXPECT_NE(name.toStdString(), manager->get_session_at(i)->get_name());
}
