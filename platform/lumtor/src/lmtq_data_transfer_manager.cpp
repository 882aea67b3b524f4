// The instance-name list as drag data: a version word, the count, then per
// name its full name, kind, flag word and the four dimension bounds, in
// the byte order and string form of QDataStream (Qt 5.15).
#include <lumtor/lmtq_data_transfer_manager.h>

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace
{

const quint32 VERSION = 1;
// The least number of bytes a name takes: an empty full name (its length
// word) and six 32-bit words.
const qint64 LEAST_NAME_BYTES = 4 + 6 * 4;

}  // namespace

const char* const LMTQ_DATA_TRANSFER_MANAGER::INSTANCE_NAME_LIST_FORMAT =
    "application/x-zelmora_instance_name_list_data";

LMTQ_DATA_TRANSFER_MANAGER* LMTQ_DATA_TRANSFER_MANAGER::get_instance()
{
  // Holds no state: one for the process, never reset.
  static LMTQ_DATA_TRANSFER_MANAGER manager;
  return &manager;
}

void LMTQ_DATA_TRANSFER_MANAGER::set_instance_name_list_transfer_data(QMimeData* data,
                                                                      const LMTQ_INSTANCE_NAME_LIST& list) const
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_5_15);
  out << VERSION << static_cast<quint32>(list.size());
  for (const LMTQ_INSTANCE_NAME& name : list)
  {
    out << name.get_full_name() << static_cast<qint32>(name.get_kind()) << static_cast<quint32>(name.get_flags())
        << static_cast<quint32>(name.get_first_dimension().first)
        << static_cast<quint32>(name.get_first_dimension().second)
        << static_cast<quint32>(name.get_second_dimension().first)
        << static_cast<quint32>(name.get_second_dimension().second);
  }
  data->setData(QString::fromLatin1(INSTANCE_NAME_LIST_FORMAT), bytes);
}

bool LMTQ_DATA_TRANSFER_MANAGER::get_instance_name_list_transfer_data(const QMimeData* data,
                                                                      LMTQ_INSTANCE_NAME_LIST* list) const
{
  list->clear();
  if (data == nullptr || !data->hasFormat(QString::fromLatin1(INSTANCE_NAME_LIST_FORMAT)))
    return false;
  const QByteArray bytes = data->data(QString::fromLatin1(INSTANCE_NAME_LIST_FORMAT));
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_5_15);
  quint32 version = 0;
  quint32 count = 0;
  in >> version >> count;
  if (in.status() != QDataStream::Ok || version != VERSION ||
      static_cast<qint64>(count) > (bytes.size() - in.device()->pos()) / LEAST_NAME_BYTES)
    return false;
  LMTQ_INSTANCE_NAME_LIST read;
  for (quint32 i = 0; i < count; ++i)
  {
    QString full_name;
    qint32 kind = 0;
    quint32 flags = 0;
    quint32 bounds[4] = {};
    in >> full_name >> kind >> flags >> bounds[0] >> bounds[1] >> bounds[2] >> bounds[3];
    if (in.status() != QDataStream::Ok)
      return false;
    read.append(LMTQ_INSTANCE_NAME(full_name, kind, flags, {bounds[0], bounds[1]}, {bounds[2], bounds[3]}));
  }
  if (!in.atEnd())
    return false;
  *list = read;
  return true;
}
