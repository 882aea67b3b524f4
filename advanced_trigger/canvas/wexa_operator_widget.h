// The "Object Library:" palette below the node table on each
// advanced-trigger page.
#pragma once

#include <QFrame>

// Shows its title.
class WEXA_OPERATOR_WIDGET : public QFrame
{
  Q_OBJECT

public:
  explicit WEXA_OPERATOR_WIDGET(QWidget* parent);
  ~WEXA_OPERATOR_WIDGET() override;
};
