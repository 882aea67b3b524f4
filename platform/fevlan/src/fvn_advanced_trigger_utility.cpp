/*
 * Lines up several trigger levels in time and writes the logic of one condition as a Verilog file.
 * The coordination step compares the pipeline latencies of the levels and keeps each root's
 * shortfall against the slowest in m_delays; the HDL writer looks its root up there and hands the
 * delay to the generator. Coordination therefore has to run before the files are written, and
 * again once a latency changes, because stored delays are not recomputed. Roots are matched by
 * pointer, not by content.
 */
#include "fevlan/fvn_advanced_trigger_utility.h"

#include "fevlan/fvn_advanced_trigger.h"

#include <fileio/fio_save_file.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

int FVN_ADVANCED_TRIGGER_UTILITY::get_level_latency(const FVN_ADVANCED_TRIGGER_OUTPUT* root)
{
  // An unused level, given as null, counts with the output latency alone.
  return root ? root->get_pipeline_latency() : FVN_OUTPUT_LATENCY;
}

bool FVN_ADVANCED_TRIGGER_UTILITY::set_coordinated_latency_delay(FVN_ADVANCED_TRIGGER_OUTPUT* const roots[],
                                                                 int delays[], int count)
{
  if (count < 0 || count > FVN_MAX_TRIGGER_LEVELS || (count > 0 && (!roots || !delays)))
    return false;
  int latest = FVN_OUTPUT_LATENCY;
  for (int i = 0; i < count; ++i)
    latest = std::max(latest, get_level_latency(roots[i]));
  // Cleared once the arguments have passed, so a refused call keeps the earlier delays. Latencies
  // 3 and 5 give delays 2 and 0 if the output latency is at most 5.
  m_delays.clear();
  for (int i = 0; i < count; ++i)
  {
    delays[i] = latest - get_level_latency(roots[i]);
    if (roots[i])
      m_delays[roots[i]] = delays[i];
  }
  return true;
}

int FVN_ADVANCED_TRIGGER_UTILITY::get_coordinated_latency_delay(const FVN_ADVANCED_TRIGGER_OUTPUT* root) const
{
  const auto it = m_delays.find(root);
  // A root that the last coordination did not cover gets no extra delay.
  return it == m_delays.end() ? 0 : it->second;
}

bool FVN_ADVANCED_TRIGGER_UTILITY::create_advanced_trigger_hdl(const std::string& file_name,
                                                               const FVN_ADVANCED_TRIGGER_OUTPUT* root,
                                                               bool reserved_a, bool encrypted, bool reserved_b,
                                                               const std::string& path)
{
  m_error.clear();
  auto refuse = [&](const std::string& reason)
  {
    m_error = reason;
    return false;
  };
  if (reserved_a || reserved_b)
    return refuse("the reserved options of the HDL writer must be off");
  if (!is_valid_module_name(file_name))
    return refuse("'" + file_name + "' is not a plain HDL name (a letter or '_', then letters, digits, '_' or '$')");
  const QString folder = QFile::decodeName(path.c_str());
  const QFileInfo folder_info(folder.isEmpty() ? QStringLiteral(".") : folder);
  if (!folder_info.isDir())
    return refuse("cannot write the HDL of " + file_name + ": " + path + " is not a folder");
  std::string text, reason;
  // The text is complete before the file is opened, so a condition that cannot be generated leaves
  // an existing file alone.
  if (!generate_verilog(file_name, root, get_coordinated_latency_delay(root), encrypted, &text, &reason))
    return refuse("cannot write the HDL of " + file_name + ": " + reason);

  const QString target = QDir(folder_info.filePath()).filePath(QString::fromLatin1(file_name.c_str()) + ".v");
  const std::string shown = QFile::encodeName(target).toStdString();
  // Beside the file and renamed (the rule for every file written): what is
  // not a regular file is refused and the old file stays on any failure.
  FIO_SAVE_FILE file;
  if (!file.open(shown) || !file.write(text.data(), text.size()) || !file.commit())
    return refuse("cannot write " + shown + ": " + file.get_error_text());
  return true;
}
