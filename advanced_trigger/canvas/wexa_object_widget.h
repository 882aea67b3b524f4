// The advanced-trigger canvas: the one widget a frame shows on every
// advanced-trigger and storage-qualifier page.
#pragma once

#include "advanced_trigger/wexa_object_view.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class WEXA_OBJECT;
class WEXA_TX_MANAGER;

// This form of the canvas keeps its zoom level and the point of the last
// mouse press and enables the zoom actions by the zoom level; it draws no
// blocks yet and its editing commands change nothing.
class WEXA_OBJECT_WIDGET : public QWidget, public WEXA_OBJECT_VIEW
{
  Q_OBJECT

public:
  WEXA_OBJECT_WIDGET(QWidget* parent, WEXA_TX_MANAGER* manager);
  ~WEXA_OBJECT_WIDGET() override;

  bool is_power_up_view() const override;

  // Where the mouse was last pressed on the canvas.
  const QPoint& get_mouse_press_point() const { return m_mouse_press_point; }
  // 10 shows the blocks at their own size; 1 to 40.
  int get_zoom_level() const { return m_zoom_level; }

  // Deletes the selected blocks of the list (the canvas's own when null).
  void delete_selected_objects(QList<WEXA_OBJECT*>* list);
  // Keeps a snapshot of the blocks for Undo.
  void save_undo_state(bool content_changed);

  // Zoom In (670) while the zoom level is above 1, Zoom Out (671) while it
  // is below 40, Fit in Window (669) while it is not 10.
  void update_zoom_in_action();
  void update_zoom_out_action();
  void update_fit_in_window_action();

public Q_SLOTS:
  void on_update(QObject* sender, int hint);
  void on_edit_undo();
  void on_edit_redo();
  // point: the reference point; null for the mouse cursor.
  void on_edit_copy(const QPoint* point);
  void on_edit_paste(const QPoint* point);
  void on_edit_select_all();
  void on_edit_find();
  void on_edit_find_next();

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  WEXA_TX_MANAGER* m_tx_manager;
  QPoint m_mouse_press_point;
  int m_zoom_level = 10;
};
