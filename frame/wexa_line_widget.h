// The thin separator lines of the layout.
#pragma once

#include <QFrame>

// A sunken horizontal line, one pixel high at most; its creator sets the
// line and mid-line widths.
class WEXA_LINE_WIDGET : public QFrame
{
  Q_OBJECT

public:
  explicit WEXA_LINE_WIDGET(QWidget* parent);
  ~WEXA_LINE_WIDGET() override;
};
