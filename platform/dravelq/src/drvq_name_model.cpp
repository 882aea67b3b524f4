/*
 * Presents a borrowed list of names as a flat, read-only table for a Qt view. The whole list is
 * swapped in one model reset, and a row number leads back to its name. Counts, cell texts and
 * headers are worked out from that list on request, so no text is cached.
 */
#include "drvq_name_model.h"

#include <morvik/mrv_instance_name.h>

DRVQ_NAME_MODEL::DRVQ_NAME_MODEL(QObject* parent) : QAbstractTableModel(parent) {}

DRVQ_NAME_MODEL::~DRVQ_NAME_MODEL() = default;

void DRVQ_NAME_MODEL::set_names(std::vector<const MRV_INSTANCE_NAME*> names)
{
  // The reset makes attached views drop their old indexes and selection, so no earlier row number
  // is applied to the new names.
  beginResetModel();
  m_names = std::move(names);
  endResetModel();
}

// data() relies on the null answer: an invalid index has row -1 and yields an empty QVariant
// instead of a read outside the vector.
const MRV_INSTANCE_NAME* DRVQ_NAME_MODEL::get_name(int row) const
{
  return row >= 0 && row < static_cast<int>(m_names.size()) ? m_names[static_cast<std::size_t>(row)] : nullptr;
}

int DRVQ_NAME_MODEL::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

int DRVQ_NAME_MODEL::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant DRVQ_NAME_MODEL::data(const QModelIndex& index, int role) const
{
  const MRV_INSTANCE_NAME* name = get_name(index.row());
  if (name == nullptr || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return QVariant();
  return index.column() == 0 ? name->get_full_hpath() : get_type_text(*name);
}

QVariant DRVQ_NAME_MODEL::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  return section == 0 ? tr("Name") : tr("Type");
}

QString DRVQ_NAME_MODEL::get_type_text(const MRV_INSTANCE_NAME& name)
{
  const auto range = [](MRV_DIMENSION d) { return QStringLiteral("[%1:%2]").arg(d.m_first).arg(d.m_second); };
  switch (name.get_kind())
  {
  case MRV_KIND_BUS:
    return QStringLiteral("bus ") + range(name.get_dimension(0));
  case MRV_KIND_ARRAY:
    return QStringLiteral("array ") + range(name.get_dimension(0)) + range(name.get_dimension(1));
  default:
    return QStringLiteral("node");
  }
}
