// Opening and saving a large setup file: 8 instances, each with 2048 nodes,
// 10 trigger levels (two advanced, with trees) and one log of 131072 samples
// x 256 bits, from memory and through the file system, beside cat of the
// same file as the reference. Then hostile sizes: many mnemonic entries, and
// files just under the size limit with their peak memory.
//
// Opening at 2, 8, 32 and 128 such instances (11.5 MB to 740 MB): the reader
// alone (its time, and the peak memory of a new process that reads the file,
// beside the decoded sample data and beside what the session keeps), the
// stand-in host opening the file (wexa_host, a whole process that opens it
// and quits), and cat of the same file. The ratios are printed at the end.
#include <kernov/krn_data_log_writer.h>
#include <kernov/krn_setup_file.h>

#include "bench_memory.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>

namespace
{

const int INSTANCES = 8;
const int NODES = 2048;
const int LEVELS = 10;
const int LOG_DEPTH = 131072;
const int LOG_WIDTH = 256;

std::shared_ptr<const KRN_TREE_STORE> make_tree(int blocks)
{
  auto store = std::make_shared<KRN_TREE_STORE>();
  store->top.attributes = {{"kind", "condition"}, {"version", "2"}};
  for (int b = 0; b < blocks; ++b)
  {
    KRN_TREE_RECORD block;
    block.attributes = {{"type", b % 2 ? "and" : "input"}, {"x", std::to_string(b * 40)}, {"y", "80"}};
    block.children.resize(2);
    block.children[0].attributes = {{"port", "in"}, {"node", "top|bus[" + std::to_string(b) + "]"}};
    store->top.children.push_back(block);
  }
  return store;
}

std::unique_ptr<KRN_DATA_SESSION> make_large_session()
{
  auto session = std::make_unique<KRN_DATA_SESSION>("large.wexa");
  std::mt19937_64 random(42);
  for (int i = 0; i < INSTANCES; ++i)
  {
    KRN_DATA_INSTANCE* inst = session->create_trovik_instance(nullptr);
    KRN_DATA_SIGNAL_SET* set = inst->get_active_signal_set();
    KRN_SIGNAL_SET_SETUP& s = set->setup();
    s.sample_depth = LOG_DEPTH;
    for (int n = 0; n < NODES; ++n)
    {
      KRN_WIRE w;
      w.id = n;
      w.name = "top|core|datapath|bus_" + std::to_string(n / 16) + "[" + std::to_string(n % 16) + "]";
      w.data_index = n < LOG_WIDTH ? n : -1;
      w.capture_type = n < LOG_WIDTH ? KRN_CTYPE_DATA_AND_TRIGGER : KRN_CTYPE_TRIGGER;
      s.wires.push_back(w);
      if (n % 16 == 0)
      {
        KRN_ROW parent;
        parent.group.emplace();
        parent.group->name = "bus_" + std::to_string(n / 16);
        s.rows.push_back(parent);
      }
      KRN_ROW row;
      row.wire = n;
      row.member = true;
      s.rows.push_back(row);
    }
    s.next_wire_id = NODES;

    KRN_DATA_TRIGGER* trigger = inst->get_active_trigger();
    KRN_TRIGGER_SETUP& t = trigger->setup();
    t.rows = s.rows;
    t.levels.assign(LEVELS, KRN_LEVEL());
    for (int l : {4, 7})
    {
      t.levels[static_cast<size_t>(l)].type = KRN_LTYPE_ADVANCED;
      t.levels[static_cast<size_t>(l)].advanced_expression = "(a && b) || c";
      t.levels[static_cast<size_t>(l)].pending = make_tree(64);
    }
    for (int n = 0; n < NODES; ++n)
    {
      KRN_WIRE_TRIGGER wt;
      for (int l = 0; l < LEVELS; ++l)
        wt.conditions[static_cast<size_t>(l)] = static_cast<int8_t>((n + l) % 9);
      t.wires[n] = wt;
    }

    KRN_DATA_LOG* log = trigger->create_log();
    log->allocate(LOG_WIDTH, LOG_DEPTH);
    KRN_DATA_LOG_WRITER writer(log);
    std::vector<uint64_t> words(static_cast<size_t>(log->words_per_bit()));
    for (int b = 0; b < LOG_WIDTH; ++b)
    {
      for (uint64_t& word : words)
        word = random();
      writer.set_sample_words(b, words.data());
    }
    trigger->set_active_log(log);
  }
  return session;
}

KRN_DATA_SESSION& large_session()
{
  static std::unique_ptr<KRN_DATA_SESSION> session = make_large_session();
  return *session;
}

const QByteArray& large_file();

// A file of `instances` copies of the first instance of the large session,
// written once per count: the instance's text repeated under other names.
std::string file_of_instances(int instances)
{
  static QTemporaryDir dir;
  static std::map<int, std::string> made;
  if (made.count(instances))
    return made[instances];
  // WEXA_BENCH_FILES names a folder to keep the files in (for a profiler).
  const QString keep = qEnvironmentVariable("WEXA_BENCH_FILES");
  const QByteArray bytes = large_file();
  const int begin = bytes.indexOf(" <instance ");
  const int end = bytes.indexOf(" </instance>\n", begin) + static_cast<int>(sizeof(" </instance>\n")) - 1;
  const QByteArray head = bytes.left(begin), instance = bytes.mid(begin, end - begin);
  const int last = bytes.lastIndexOf(" </instance>\n") + static_cast<int>(sizeof(" </instance>\n")) - 1;
  const QByteArray tail = bytes.mid(last);
  const int quote = instance.indexOf("name=\"") + 6;
  const int quote_end = instance.indexOf('"', quote);
  const QString file = QStringLiteral("setup_%1.wexa").arg(instances);
  const std::string path = (keep.isEmpty() ? dir.filePath(file) : keep + QStringLiteral("/") + file).toStdString();
  std::ofstream out(path, std::ios::binary);
  out.write(head.constData(), head.size());
  for (int i = 0; i < instances; ++i)
  {
    const QByteArray name = "instance_" + QByteArray::number(i);
    out.write(instance.constData(), quote);
    out.write(name.constData(), name.size());
    out.write(instance.constData() + quote_end, instance.size() - quote_end);
  }
  out.write(tail.constData(), tail.size());
  made[instances] = path;
  return path;
}

int64_t file_size(const std::string& path) { return QFileInfo(QString::fromStdString(path)).size(); }

// The decoded sample data of the file: the logs' planes.
double decoded_mib(int instances)
{
  const double words = (LOG_DEPTH + 63) / 64;
  return instances * words * (LOG_WIDTH + 3) * 8 / (1 << 20);
}

void BM_read_instances(benchmark::State& state)
{
  const std::string path = file_of_instances(static_cast<int>(state.range(0)));
  std::string error;
  for (auto _ : state)
  {
    std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_file(path, &error);
    if (!session || session->get_num_instances() != state.range(0))
      state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
  // The memory the reading adds at its peak, in a new process that does
  // nothing else (a forked one would reuse the memory this one has freed).
  long peak_kib = -1, kept_kib = -1;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0)
  {
    self[length] = '\0';
    const std::string command = std::string("'") + self + "' --peak-of-reading '" + path + "'";
    if (FILE* child = popen(command.c_str(), "r"))
    {
      if (std::fscanf(child, "%ld %ld", &peak_kib, &kept_kib) != 2)
        peak_kib = kept_kib = -1;
      pclose(child);
    }
  }
  state.counters["file_MiB"] = static_cast<double>(file_size(path)) / (1 << 20);
  state.counters["decoded_MiB"] = decoded_mib(static_cast<int>(state.range(0)));
  state.counters["peak_added_per_decoded"] =
      static_cast<double>(peak_kib) / 1024 / decoded_mib(static_cast<int>(state.range(0)));
  // The peak against what the session keeps once read (its samples and the
  // rest of its setup).
  state.counters["peak_per_kept"] = static_cast<double>(peak_kib) / static_cast<double>(kept_kib);
}

// The stand-in host opening the file: a whole process that opens it, runs an
// empty script and quits, without a display.
void BM_host_open_instances(benchmark::State& state)
{
  const std::string path = file_of_instances(static_cast<int>(state.range(0)));
  static QTemporaryDir dir;
  const std::string script = dir.filePath(QStringLiteral("quit.tcl")).toStdString();
  std::ofstream(script) << "# nothing: the host quits once its scripts are done\n";
  const std::string command = "QT_QPA_PLATFORM=offscreen WEXA_INI_FILE='" +
                              dir.filePath(QStringLiteral("w.ini")).toStdString() +
                              "' '" WEXA_HOST_PROGRAM "' --script '" + script + "' '" + path + "' > /dev/null 2>&1";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("wexa_host failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
}

void BM_cat_instances(benchmark::State& state)
{
  const std::string path = file_of_instances(static_cast<int>(state.range(0)));
  const std::string command = "cat '" + path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("cat failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
}

const QByteArray& large_file()
{
  static const QByteArray bytes = KRN_SETUP_FILE::to_bytes(large_session());
  return bytes;
}

void BM_setup_file_to_bytes(benchmark::State& state)
{
  large_file();
  for (auto _ : state)
  {
    QByteArray bytes = KRN_SETUP_FILE::to_bytes(large_session());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * large_file().size());
}

void BM_setup_file_write_file(benchmark::State& state)
{
  large_file();
  QTemporaryDir dir;
  std::string path = dir.filePath("large.wexa").toStdString();
  std::string error;
  for (auto _ : state)
    if (!KRN_SETUP_FILE::write_file(large_session(), path, &error))
      state.SkipWithError(error.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * large_file().size());
}

void BM_setup_file_read_bytes(benchmark::State& state)
{
  large_file();
  std::string error;
  for (auto _ : state)
  {
    std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_bytes(large_file(), "large.wexa", &error);
    if (!session)
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(session.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * large_file().size());
}

void BM_setup_file_read_file(benchmark::State& state)
{
  QTemporaryDir dir;
  std::string path = dir.filePath("large.wexa").toStdString();
  std::string error;
  if (!KRN_SETUP_FILE::write_file(large_session(), path, &error))
    state.SkipWithError(error.c_str());
  for (auto _ : state)
  {
    std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_file(path, &error);
    if (!session)
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(session.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * large_file().size());
}

// The reference: cat of the written file to /dev/null, a whole process per run, as a user would.
void BM_cat_written_file(benchmark::State& state)
{
  QTemporaryDir dir;
  std::string path = dir.filePath("large.wexa").toStdString();
  std::string error;
  if (!KRN_SETUP_FILE::write_file(large_session(), path, &error))
    state.SkipWithError(error.c_str());
  std::string command = "cat '" + path + "' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("cat failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * large_file().size());
}

// 64 mnemonic tables of 16384 entries each (about 48 MB): duplicate checks must stay linear.
void BM_read_many_mnemonic_entries(benchmark::State& state)
{
  static const QByteArray bytes = []
  {
    KRN_DATA_SESSION session("tables.wexa");
    for (int t = 0; t < 64; ++t)
    {
      KRN_DATA_MNEMONICS_TABLE* table = session.get_mnemonics()->create_table(("t" + std::to_string(t)).c_str(), 16);
      std::string value(16, '0');
      for (int e = 0; e < 16384; ++e)
      {
        for (int b = 0; b < 16; ++b)
          value[static_cast<size_t>(15 - b)] = (e >> b) & 1 ? '1' : '0';
        table->add_entry(("symbol_of_some_length_" + std::to_string(e)).c_str(), value.c_str());
      }
    }
    return KRN_SETUP_FILE::to_bytes(session);
  }();
  std::string error;
  for (auto _ : state)
  {
    std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_bytes(bytes, "tables.wexa", &error);
    if (!session)
      state.SkipWithError(error.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}

// Files just under the size limit, and a small one that would build a huge session: the peak
// memory of a process that does nothing else (a child reads the file; its peak resident size
// is reported, and whether it accepted the file).
void BM_read_near_the_size_limit(benchmark::State& state)
{
  QTemporaryDir dir;
  std::string path = dir.filePath("near_limit.wexa").toStdString();
  {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
      state.SkipWithError("cannot write the file");
    const qint64 SIZE = KRN_SETUP_FILE::MAX_FILE_SIZE - 4096;
    QByteArray head, tail;
    if (state.range(0) == 0)
    {
      // One attribute of nearly the whole file.
      head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wexa_setup format_version=\"1\" original_name=\"";
      tail = "\"/>\n";
    }
    else if (state.range(0) == 2)
    {
      // Small, but each bare trigger would list every one of 8192 wires: about 850 MB of node
      // lists from 200 KB of file, refused at the memory limit.
      head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wexa_setup format_version=\"1\"><instance "
             "name=\"i\"><signal_set name=\"s\"><setup>";
      for (int k = 0; k < 8192; ++k)
        head += "<wire id=\"" + QByteArray::number(k) + "\"/>";
      head += "</setup>";
      for (int k = 0; k < 256; ++k)
        head += "<trigger name=\"t" + QByteArray::number(k) + "\"/>";
      head += "</signal_set></instance></wexa_setup>\n";
    }
    else
    {
      // One embedded file of nearly the whole file.
      head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<wexa_setup format_version=\"1\"><embedded_file "
             "name=\"big.kbf\">";
      tail = "</embedded_file></wexa_setup>\n";
    }
    file.write(head);
    QByteArray chunk(1 << 20, 'A');
    qint64 body = state.range(0) == 2 ? 0 : (SIZE - head.size() - tail.size()) / 4 * 4;
    for (qint64 left = body; left > 0; left -= chunk.size())
      file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    file.write(tail);
  }
  long peak_kib = 0;
  bool accepted = false;
  for (auto _ : state)
  {
    pid_t child = fork();
    if (child == 0)
    {
      std::string error;
      bool ok = KRN_SETUP_FILE::read_file(path, &error) != nullptr;
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage;
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status))
      state.SkipWithError("the reading process did not end normally");
    accepted = WEXITSTATUS(status) == 0;
    peak_kib = usage.ru_maxrss;
  }
  state.counters["accepted"] = accepted;
  state.counters["file_MiB"] = static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / (1 << 20);
  state.counters["peak_rss_MiB"] = static_cast<double>(peak_kib) / 1024;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * QFileInfo(QString::fromStdString(path)).size());
}

// A session whose file would pass the size limit (an embedded file of 800 MB, 1.07 GB as
// base64): the save is refused as the output passes the limit, and the old file stays.
void BM_save_past_the_size_limit(benchmark::State& state)
{
  QTemporaryDir dir;
  std::string path = dir.filePath("old.wexa").toStdString();
  KRN_DATA_SESSION session("big.wexa");
  std::string error;
  if (!KRN_SETUP_FILE::write_file(session, path, &error))
    state.SkipWithError(error.c_str());
  session.embedded_files().push_back({"big.kbf", "", std::vector<uint8_t>(800u << 20, 0x5a)});
  bool refused = false;
  for (auto _ : state)
    refused = !KRN_SETUP_FILE::write_file(session, path, &error) &&
              error.find("more than the 1024 MiB a setup file may hold") != std::string::npos;
  std::string reason;
  refused = refused && KRN_SETUP_FILE::read_file(path, &reason) != nullptr;
  state.counters["refused_and_old_file_kept"] = refused;
}

}  // namespace

BENCHMARK(BM_setup_file_to_bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_setup_file_write_file)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_setup_file_read_bytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_setup_file_read_file)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cat_written_file)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_read_many_mnemonic_entries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_near_the_size_limit)
    ->ArgName("attribute0_text1_bare_triggers2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_save_past_the_size_limit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_read_instances)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_host_open_instances)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_cat_instances)->Arg(2)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints what the console reporter prints, then the ratios of the opening
// figures: the reader and the host against cat, and the host's work on top
// of the reader against the reader's.
class RATIO_REPORTER : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    for (const char* n : {"2", "8", "32", "128"})
    {
      const std::string at = std::string("/") + n + "/real_time";
      const auto read = m_seconds.find("BM_read_instances" + at);
      const auto host = m_seconds.find("BM_host_open_instances" + at);
      const auto cat = m_seconds.find("BM_cat_instances" + at);
      if (read == m_seconds.end() || cat == m_seconds.end() || cat->second <= 0)
        continue;
      std::printf("%s instances: cat / reader %.3f", n, cat->second / read->second);
      if (host != m_seconds.end())
        std::printf(", cat / host %.3f, (host - reader) / reader %.2f", cat->second / host->second,
                    (host->second - read->second) / read->second);
      std::printf("\n");
    }
  }

private:
  std::map<std::string, double> m_seconds;
};

// --peak-of-reading PATH: reads the file once and prints the KiB the reading
// added at its peak and the KiB the session it made holds (-1 -1 when it
// fails).
int peak_of_reading(const char* path)
{
  std::ofstream("/proc/self/clear_refs") << "5";
  const long start = bench_status_kib("VmRSS");
  std::string reason;
  const std::unique_ptr<KRN_DATA_SESSION> session = KRN_SETUP_FILE::read_file(path, &reason);
  const bool ok = session != nullptr && start >= 0;
  std::printf("%ld %ld\n", ok ? bench_status_kib("VmHWM") - start : -1L, ok ? bench_status_kib("VmRSS") - start : -1L);
  return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
  if (argc == 3 && std::string(argv[1]) == "--peak-of-reading")
    return peak_of_reading(argv[2]);
  benchmark::Initialize(&argc, argv);
  RATIO_REPORTER reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
