// Export of 256 nodes x 131072 samples to comma separated values, the table
// file and the value change dump, each run side by side with `cat` copying
// a file of the same size (the exported file itself) to the same disk.
//
// Time is the export's (written, flushed to disk and renamed, as every export
// is). Counters: `cat_ms` the copy's time and `cat_fsync_ms` the copy's with
// the file flushed to disk the same way; `vs_cat` = cat_ms / export time and
// `vs_cat_fsync` likewise (1.0 is cat's speed, 0.5 half of it); `file_MB`;
// `heap_MB` the most heap the export added while it wrote.
//
// The data: RANDOM changes every bit at every other sample (the most a
// dump writes), SLOW toggles bit b every 2^(b % 12 + 1) samples.
#include <nebrix/nbx_data_log_exporter.h>

#include <kernov/krn_data.h>
#include <kernov/krn_data_log_writer.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

const int WIDTH = 256;
const int DEPTH = 131072;

enum DATA
{
  RANDOM,
  SLOW
};

KRN_DATA_LOG* log_of(DATA data)
{
  static KRN_DATA_LOG* logs[2] = {};
  if (logs[data])
    return logs[data];
  KRN_DATA_SESSION* session = KRN_DATA_MANAGER::get_data_repository_manager()->create_session("bench");
  KRN_DATA_SIGNAL_SET* signal_set = session->create_trovik_instance("bench")->get_active_signal_set();
  signal_set->setup().top_entity = "top";
  signal_set->setup().clock_name = "clk";
  for (int b = 0; b < WIDTH; ++b)
  {
    KRN_WIRE wire;
    wire.id = b + 1;
    wire.name = "u" + std::to_string(b / 32) + "|node_" + std::to_string(b);
    wire.data_index = b;
    signal_set->setup().wires.push_back(wire);
    KRN_ROW row;
    row.wire = wire.id;
    signal_set->setup().rows.push_back(row);
  }
  KRN_DATA_LOG* log = signal_set->get_trigger_at(0)->create_log();
  log->allocate(WIDTH, DEPTH);
  KRN_DATA_LOG_WRITER writer(log);
  std::mt19937_64 random(11);
  std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
  for (int b = 0; b < WIDTH; ++b)
  {
    const int period = 1 << (b % 12 + 1);
    for (size_t i = 0; i < words.size(); ++i)
    {
      uint64_t w = 0;
      if (data == RANDOM)
        w = random();
      else
        for (int k = 0; k < 64; ++k)
          w |= uint64_t(((static_cast<int>(i) * 64 + k) / period) & 1) << k;
      words[i] = w;
    }
    writer.set_sample_words(b, words.data());
    writer.set_connection_status(b, 1);
  }
  log->set_data_trigger_position(DEPTH / 2);
  log->set_data_available(true);
  logs[data] = log;
  return log;
}

QString bench_dir()
{
  const QString dir = QDir::current().filePath("bench_data_log_export.files");
  QDir().mkpath(dir);
  return dir;
}

size_t heap_in_use()
{
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// cat from > to, run without a shell; with sync the copy is then flushed to
// disk. Seconds taken.
double cat(const std::string& from, const std::string& to, bool sync)
{
  const auto start = std::chrono::steady_clock::now();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(from.c_str()), nullptr};
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
      !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  posix_spawn_file_actions_destroy(&actions);
  if (sync)
  {
    const int fd = open(to.c_str(), O_WRONLY);
    fsync(fd);
    close(fd);
  }
  return seconds_since(start);
}

void BM_export(benchmark::State& state)
{
  const auto format = static_cast<NBX_DATA_LOG_EXPORTER_OUTPUT_FORMAT>(state.range(0));
  KRN_DATA_LOG* log = log_of(static_cast<DATA>(state.range(1)));
  const std::string path = QFile::encodeName(bench_dir() + "/export").toStdString();
  const std::string copy = QFile::encodeName(bench_dir() + "/copy").toStdString();
  double export_seconds = 0;
  double cat_seconds = 0;
  double cat_sync_seconds = 0;
  size_t heap = 0;
  for (auto _ : state)
  {
    NBX_DATA_LOG_EXPORTER exporter;
    const size_t before = heap_in_use();
    size_t peak = before;
    exporter.set_progress(
        [&](int64_t, int64_t)
        {
          peak = std::max(peak, heap_in_use());
          return true;
        });
    const auto start = std::chrono::steady_clock::now();
    if (!exporter.create_vector_database(log, format, 10000) || !exporter.export_file(path.c_str()))
    {
      state.SkipWithError("export failed");
      return;
    }
    const double seconds = seconds_since(start);
    state.SetIterationTime(seconds);
    export_seconds += seconds;
    heap = std::max(heap, peak - before);
    cat_seconds += cat(path, copy, false);
    cat_sync_seconds += cat(path, copy, true);
  }
  const double size = static_cast<double>(QFile(QFile::decodeName(path.c_str())).size());
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
  state.counters["file_MB"] = size / 1e6;
  state.counters["heap_MB"] = static_cast<double>(heap) / 1e6;
  state.counters["cat_ms"] = 1e3 * cat_seconds / static_cast<double>(state.iterations());
  state.counters["cat_fsync_ms"] = 1e3 * cat_sync_seconds / static_cast<double>(state.iterations());
  state.counters["vs_cat"] = cat_seconds / export_seconds;
  state.counters["vs_cat_fsync"] = cat_sync_seconds / export_seconds;
  QFile::remove(QFile::decodeName(path.c_str()));
  QFile::remove(QFile::decodeName(copy.c_str()));
}

BENCHMARK(BM_export)
    ->ArgNames({"format", "data"})
    ->Args({NBX_OUTPUT_FORMAT_CSV, RANDOM})
    ->Args({NBX_OUTPUT_FORMAT_CSV, SLOW})
    ->Args({NBX_OUTPUT_FORMAT_TBL, RANDOM})
    ->Args({NBX_OUTPUT_FORMAT_VCD, RANDOM})
    ->Args({NBX_OUTPUT_FORMAT_VCD, SLOW})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
