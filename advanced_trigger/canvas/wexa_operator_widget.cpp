#include "advanced_trigger/canvas/wexa_operator_widget.h"

#include <QLabel>
#include <QVBoxLayout>

WEXA_OPERATOR_WIDGET::WEXA_OPERATOR_WIDGET(QWidget* parent) : QFrame(parent)
{
  QVBoxLayout* box = new QVBoxLayout(this);
  box->setContentsMargins(2, 2, 2, 2);
  box->addWidget(new QLabel(tr("Object Library:"), this));
  box->addStretch(1);
}

WEXA_OPERATOR_WIDGET::~WEXA_OPERATOR_WIDGET() = default;
