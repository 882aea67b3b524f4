// A page's place for a widget that several pages share (the view, the
// canvas).
#pragma once

#include <QFrame>
#include <QPointer>

// Takes the shared widget into its box when it is shown and lets it go when
// it is hidden, so that the widget sits on whichever page is shown. The
// container never owns the widget: when it is destroyed while holding it,
// the widget is hidden and left without a parent.
class WEXA_CONTAINER_WIDGET : public QFrame
{
  Q_OBJECT

public:
  WEXA_CONTAINER_WIDGET(QWidget* shared_widget, QWidget* parent);
  ~WEXA_CONTAINER_WIDGET() override;

  QWidget* get_shared_widget() const { return m_shared_widget; }

protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  QPointer<QWidget> m_shared_widget;
};
