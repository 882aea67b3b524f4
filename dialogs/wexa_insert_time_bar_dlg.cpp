#include "dialogs/wexa_insert_time_bar_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WEXA_INSERT_TIME_BAR_DLG::WEXA_INSERT_TIME_BAR_DLG(QWidget* parent, int min_sample, int max_sample, bool make_master)
    : LMTQ_DIALOG(parent), m_sample(new QLineEdit(this)),
      m_make_master(new QCheckBox(QStringLiteral("Make master time bar"), this)), m_ok(nullptr)
{
  setWindowTitle(QStringLiteral("Insert Time Bar"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  m_sample->setValidator(new QIntValidator(min_sample, max_sample, m_sample));
  m_sample->setText(QStringLiteral("0"));
  form->addRow(QStringLiteral("Sample (%1 to %2):").arg(min_sample).arg(max_sample), m_sample);
  layout->addLayout(form);
  m_make_master->setChecked(make_master);
  layout->addWidget(m_make_master);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_sample, &QLineEdit::textChanged, this, &WEXA_INSERT_TIME_BAR_DLG::on_text_changed);
  on_text_changed();
}

WEXA_INSERT_TIME_BAR_DLG::~WEXA_INSERT_TIME_BAR_DLG() = default;

void WEXA_INSERT_TIME_BAR_DLG::on_text_changed() { m_ok->setEnabled(m_sample->hasAcceptableInput()); }

int WEXA_INSERT_TIME_BAR_DLG::get_sample() const { return m_sample->text().toInt(); }

bool WEXA_INSERT_TIME_BAR_DLG::is_make_master() const { return m_make_master->isChecked(); }
