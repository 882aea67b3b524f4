#include "frame/wexa_layout_widget.h"

#include "core/wexa_tx_manager.h"
#include "frame/wexa_frame_wnd.h"

#include <kernov/krn_tx.h>
#include <pirnol/msg_internal_error.h>

#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

const char* const INSTANCE_INDEX_PROPERTY = "instance index";
const char* const ACTIVE_TAB_KEY = "active tab";
const int SETUP_TAB = 1;

}  // namespace

WEXA_LAYOUT_WIDGET::WEXA_LAYOUT_WIDGET(WEXA_FRAME_WND* frame)
    : QSplitter(Qt::Vertical, frame), m_frame_wnd(frame), m_tx_manager(frame->get_tx_manager()),
      m_instance_tab_widget(new QTabWidget(this))
{
  setContentsMargins(0, 0, 0, 0);
  m_instance_tab_widget->setTabPosition(QTabWidget::South);
  build_instance_tabs(m_instance_tab_widget);
  connect(m_tx_manager, &WEXA_TX_MANAGER::updated, this, &WEXA_LAYOUT_WIDGET::on_update, Qt::QueuedConnection);
}

WEXA_LAYOUT_WIDGET::~WEXA_LAYOUT_WIDGET() = default;

QTabWidget* WEXA_LAYOUT_WIDGET::get_data_setup_tab_widget(int instance_index) const
{
  if (m_data_setup_tab_widget_map.isEmpty())
    return nullptr;
  if (instance_index == -1)
  {
    QWidget* page = m_instance_tab_widget->currentWidget();
    instance_index = page ? page->property(INSTANCE_INDEX_PROPERTY).toInt() : 0;
  }
  if (!m_data_setup_tab_widget_map.contains(instance_index))
    MSG_INTERNAL_ERROR::report("this->m_data_setup_tab_widget_map.contains(instance_index)", "WEXA", __FILE__,
                               __LINE__);
  return m_data_setup_tab_widget_map.value(instance_index);
}

bool WEXA_LAYOUT_WIDGET::save_layout_state() { return true; }

void WEXA_LAYOUT_WIDGET::on_update(QObject*, int hint)
{
  const unsigned int bits = static_cast<unsigned int>(hint);
  if ((bits & WEXA_UPDATE_LAYOUT) && (bits & (WEXA_UPDATE_VALUES | WEXA_UPDATE_RESET)) &&
      !(bits & WEXA_UPDATE_NEW_DATA))
    update_instance_tabs();
}

void WEXA_LAYOUT_WIDGET::update_instance_tabs()
{
  m_data_setup_tab_widget_map.clear();
  {
    const QSignalBlocker blocker(m_instance_tab_widget);
    for (int i = m_instance_tab_widget->count() - 1; i >= 0; --i)
      delete m_instance_tab_widget->widget(i);
  }
  m_instance_tab_widget->clear();
  build_instance_tabs(m_instance_tab_widget);
}

void WEXA_LAYOUT_WIDGET::build_instance_tabs(QTabWidget* instance_tab_widget)
{
  KRN_TX_SESSION* session = m_tx_manager->get_tx_session();
  const int count = m_tx_manager->get_num_instances();
  const int current = m_tx_manager->get_current_instance_index();
  int current_tab = -1;
  const QSignalBlocker blocker(instance_tab_widget);
  for (int i = 0; i < count; ++i)
  {
    if (session->is_power_up_view(i))
    {
      // A power-up view shows on its base instance's tab.
      if (i == current)
        current_tab = instance_tab_widget->count() - 1;
      continue;
    }
    QWidget* page = new QWidget;
    page->setProperty(INSTANCE_INDEX_PROPERTY, i);
    QVBoxLayout* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(build_data_setup_tab_widget(i, page));
    const int tab = instance_tab_widget->addTab(page, QString::fromUtf8(session->get_instance_at(i)->get_name()));
    if (i == current)
      current_tab = tab;
  }
  if (count > 0 && current_tab == -1)
    MSG_INTERNAL_ERROR::report("instance_count == 0 || current_tab != -1", "WEXA", __FILE__, __LINE__);
  if (count > 0)
    instance_tab_widget->setCurrentIndex(current_tab);
}

QTabWidget* WEXA_LAYOUT_WIDGET::build_data_setup_tab_widget(int instance_index, QWidget* parent)
{
  QTabWidget* tabs = new QTabWidget(parent);
  tabs->setTabPosition(QTabWidget::South);
  m_data_setup_tab_widget_map.insert(instance_index, tabs);
  tabs->addTab(new QWidget, QStringLiteral("Data"));
  tabs->addTab(new QWidget, QStringLiteral("Setup"));
  const int active = m_tx_manager->get_int_state(instance_index, ACTIVE_TAB_KEY, SETUP_TAB);
  const QSignalBlocker blocker(tabs);
  tabs->setCurrentIndex(active >= 0 && active < tabs->count() ? active : SETUP_TAB);
  return tabs;
}
