// Drag data of the host's design tools: the lists of design instance names
// that the hierarchy tools and the node finder drag out, and that the
// editors take as drops.
#pragma once

#include <lumtor/lmtq_instance_name.h>

class QMimeData;

class LMTQ_DATA_TRANSFER_MANAGER
{
public:
  // The mime type of an instance-name list.
  static const char* const INSTANCE_NAME_LIST_FORMAT;

  // The process's one manager.
  static LMTQ_DATA_TRANSFER_MANAGER* get_instance();

  // Puts the list into the drag data under INSTANCE_NAME_LIST_FORMAT.
  void set_instance_name_list_transfer_data(QMimeData* data, const LMTQ_INSTANCE_NAME_LIST& list) const;
  // Reads the list the drag data holds. False, with the list empty, when
  // the data holds none or it is damaged (cut short, an unknown version, a
  // count the data cannot hold, bytes left over): a drop comes from outside
  // and is read with care.
  bool get_instance_name_list_transfer_data(const QMimeData* data, LMTQ_INSTANCE_NAME_LIST* list) const;

private:
  LMTQ_DATA_TRANSFER_MANAGER() = default;
};
