// The rule for every file read or written (fileio/fio_read_file.h and
// fileio/fio_save_file.h) for Qt callers: paths are QStrings (the system's
// bytes through QFile::encodeName), reasons come back as QStrings.
#pragma once

#include <fileio/fio_save_file.h>

#include <QByteArray>
#include <QIODevice>
#include <QString>

class QFile;

// Opens the regular file at path for reading into *file (which must not be
// open) without ever waiting on a FIFO or a device; false with the reason
// ("no such file", "is a folder", "is not a regular file", the system's).
bool brl_open_for_reading(const QString& path, QFile* file, QString* reason);

// Reads the whole regular file at path, when it holds at most max_size
// bytes; false with the reason (also "the file is larger than N bytes").
bool brl_read_file(const QString& path, qint64 max_size, QByteArray* bytes, QString* reason);

// Why path cannot be read as a regular file, or an empty text; nothing is
// opened (for libraries that open the file themselves).
QString brl_check_readable(const QString& path);

// Writes bytes as the whole new content of the file at path: beside it, then
// renamed; false, with the reason, and the old file unchanged on any failure.
bool brl_save_file(const QString& path, const QByteArray& bytes, QString* reason);

// A device over a file written by the rule, for Qt writers that write to a
// QIODevice (pictures, PDF): every write goes straight to the new file, and
// a failed one keeps the system's reason.
//
//     BRL_SAVE_DEVICE device;
//     if (!device.open_file(path) || !writer.write(&device) || !device.commit())
//       ... device.get_reason() ...
class BRL_SAVE_DEVICE : public QIODevice
{
public:
  BRL_SAVE_DEVICE() = default;
  ~BRL_SAVE_DEVICE() override;

  // Checks the target and makes the new file beside it (the device is then
  // open for writing); false with the reason.
  bool open_file(const QString& path);
  // Gives the new file the target's name; false (the old file unchanged)
  // after any failure. The device is closed.
  bool commit();
  // Drops the new file; the device is closed.
  void cancel();
  // The reason of the first failure; empty while none.
  QString get_reason() const;

  bool isSequential() const override { return true; }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

private:
  FIO_SAVE_FILE m_file;
};
