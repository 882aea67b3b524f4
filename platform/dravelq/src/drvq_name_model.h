// The names the node finder lists: one row a name, columns "Name" (its full
// path) and "Type".
#pragma once

#include <QAbstractTableModel>

#include <vector>

class MRV_INSTANCE_NAME;

class DRVQ_NAME_MODEL : public QAbstractTableModel
{
  Q_OBJECT

public:
  explicit DRVQ_NAME_MODEL(QObject* parent);
  ~DRVQ_NAME_MODEL() override;

  // Lists these names (not owned; they must outlive the list).
  void set_names(std::vector<const MRV_INSTANCE_NAME*> names);
  const MRV_INSTANCE_NAME* get_name(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // "node", "bus [7:0]", "array [0:3][7:0]".
  static QString get_type_text(const MRV_INSTANCE_NAME& name);

private:
  std::vector<const MRV_INSTANCE_NAME*> m_names;
};
