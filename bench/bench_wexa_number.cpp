// Bus value conversions of 64- to 2048-bit values in every display format,
// side by side with GMP's mpz_get_str / mpz_set_str on the same values in the
// same run. After the table the program prints, per format and width, the
// ratio of our time to GMP's.
//
// Bits to text reads the value from bit rows (one byte per sample: "rows" of
// a 64-sample matrix as the painter fills it, "column" rows of one sample as
// the value cell and the list file fill them) and from a typed binary text;
// GMP reads its own limbs. Text to bits writes the binary digit string; GMP fills its limbs.
// The signed decimal forms are set against GMP's text of the negative value.
#include "core/wexa_number.h"

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <QString>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

const int COLUMNS = 64;  // samples per bit row
const int COLUMN = 17;   // the sample converted

// A random value of a width: bit rows of a sample matrix, bit rows of one
// sample each, its binary text and a GMP integer.
struct VALUE
{
  explicit VALUE(int width)
      : m_width(width), m_matrix(static_cast<std::size_t>(width) * COLUMNS), m_column(static_cast<std::size_t>(width))
  {
    std::mt19937 random(1234u + static_cast<unsigned>(width));
    std::string bits(static_cast<std::size_t>(width), '0');
    for (int p = 0; p < width; ++p)
    {
      for (int c = 0; c < COLUMNS; ++c)
        m_matrix[static_cast<std::size_t>(p) * COLUMNS + c] = static_cast<unsigned char>(random() & 1);
      bits[static_cast<std::size_t>(p)] = m_matrix[static_cast<std::size_t>(p) * COLUMNS + COLUMN] ? '1' : '0';
      m_rows.push_back(&m_matrix[static_cast<std::size_t>(p) * COLUMNS]);
    }
    bits[0] = '1';  // the sign bit set: the signed forms are negative
    m_matrix[COLUMN] = 1;
    for (int p = 0; p < width; ++p)
    {
      m_column[static_cast<std::size_t>(p)] = bits[static_cast<std::size_t>(p)] == '1';
      m_column_rows.push_back(&m_column[static_cast<std::size_t>(p)]);
    }
    m_binary = QString::fromStdString(bits);
    mpz_init2(m_gmp, static_cast<mp_bitcnt_t>(width));
    mpz_init2(m_gmp_negative, static_cast<mp_bitcnt_t>(width) + 64);
    mpz_set_str(m_gmp, bits.c_str(), 2);
    mpz_t power;
    mpz_init(power);
    mpz_ui_pow_ui(power, 2, static_cast<unsigned long>(width));
    mpz_sub(m_gmp_negative, m_gmp, power);
    mpz_clear(power);
  }
  ~VALUE()
  {
    mpz_clear(m_gmp);
    mpz_clear(m_gmp_negative);
  }
  VALUE(const VALUE&) = delete;
  VALUE& operator=(const VALUE&) = delete;

  WEXA_NUMBER from_rows() const { return WEXA_NUMBER(m_rows.data(), m_width, COLUMN); }
  WEXA_NUMBER from_column() const { return WEXA_NUMBER(m_column_rows.data(), m_width, 0); }

  int m_width;
  std::vector<unsigned char> m_matrix;
  std::vector<const unsigned char*> m_rows;
  std::vector<unsigned char> m_column;
  std::vector<const unsigned char*> m_column_rows;
  QString m_binary;
  mpz_t m_gmp;
  mpz_t m_gmp_negative;
};

const VALUE& value_of(int width)
{
  static std::map<int, std::unique_ptr<VALUE>> values;
  std::unique_ptr<VALUE>& value = values[width];
  if (!value)
    value = std::make_unique<VALUE>(width);
  return *value;
}

enum FORMAT
{
  BINARY,
  HEXADECIMAL,
  OCTAL,
  UNSIGNED,
  TWOS_COMPLEMENT,
  SIGN_MAGNITUDE,
  ASCII
};

const char* wexa_to_text(const WEXA_NUMBER& number, FORMAT format)
{
  switch (format)
  {
  case BINARY:
    return number.to_binary_string(false);
  case HEXADECIMAL:
    return number.to_hexadecimal_string(false);
  case OCTAL:
    return number.to_octal_string(false);
  case UNSIGNED:
    return number.to_unsigned_decimal_string();
  case TWOS_COMPLEMENT:
    return number.to_twos_complement_string();
  case SIGN_MAGNITUDE:
    return number.to_sign_magnitude_string();
  case ASCII:
    return number.to_ascii_string(false);
  }
  return nullptr;
}

int gmp_base(FORMAT format)
{
  switch (format)
  {
  case BINARY:
    return 2;
  case HEXADECIMAL:
    return 16;
  case OCTAL:
    return 8;
  default:
    return 10;
  }
}

// The display type whose text a format is.
int display_type(FORMAT format)
{
  const int types[] = {1, 5, 6, 4, 2, 3, 7};
  return types[format];
}

void BM_to_text_rows(benchmark::State& state, FORMAT format)
{
  const VALUE& value = value_of(static_cast<int>(state.range(0)));
  const WEXA_NUMBER number = value.from_rows();
  for (auto _ : state)
    benchmark::DoNotOptimize(wexa_to_text(number, format));
}

void BM_to_text_column(benchmark::State& state, FORMAT format)
{
  const VALUE& value = value_of(static_cast<int>(state.range(0)));
  const WEXA_NUMBER number = value.from_column();
  for (auto _ : state)
    benchmark::DoNotOptimize(wexa_to_text(number, format));
}

void BM_to_text_typed(benchmark::State& state, FORMAT format)
{
  const VALUE& value = value_of(static_cast<int>(state.range(0)));
  const WEXA_NUMBER number(&value.m_binary);
  for (auto _ : state)
    benchmark::DoNotOptimize(wexa_to_text(number, format));
}

void BM_to_text_gmp(benchmark::State& state, FORMAT format)
{
  const VALUE& value = value_of(static_cast<int>(state.range(0)));
  std::vector<char> buffer(static_cast<std::size_t>(value.m_width) + 3);
  const bool negative = format == TWOS_COMPLEMENT || format == SIGN_MAGNITUDE;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        mpz_get_str(buffer.data(), gmp_base(format), negative ? value.m_gmp_negative : value.m_gmp));
}

// The text of the value in a format, as a user would type it.
QString typed_text(const VALUE& value, FORMAT format)
{
  const QString binary = value.m_binary;
  WEXA_NUMBER number(&binary);
  return QString::fromLatin1(wexa_to_text(number, format));
}

void BM_from_text(benchmark::State& state, FORMAT format)
{
  const VALUE& value = value_of(static_cast<int>(state.range(0)));
  const QString text = typed_text(value, format);
  WEXA_NUMBER number(&text);
  if (format != ASCII &&
      QString::fromLatin1(number.text_to_binary_string(display_type(format), value.m_width, false)) != value.m_binary)
    throw std::runtime_error("the benchmark value does not convert back");
  for (auto _ : state)
    benchmark::DoNotOptimize(number.text_to_binary_string(display_type(format), value.m_width, false));
}

void BM_from_text_gmp(benchmark::State& state, FORMAT format)
{
  const VALUE& value = value_of(static_cast<int>(state.range(0)));
  const std::string text = typed_text(value, format).toStdString();
  mpz_t parsed;
  mpz_init2(parsed, static_cast<mp_bitcnt_t>(value.m_width) + 64);
  for (auto _ : state)
  {
    mpz_set_str(parsed, text.c_str(), gmp_base(format));
    benchmark::DoNotOptimize(parsed[0]._mp_d[0]);
  }
  mpz_clear(parsed);
}

const struct
{
  FORMAT m_format;
  const char* m_name;
} FORMATS[] = {{BINARY, "binary"},        {HEXADECIMAL, "hexadecimal"},       {OCTAL, "octal"}, {UNSIGNED, "unsigned"},
               {TWOS_COMPLEMENT, "twos"}, {SIGN_MAGNITUDE, "sign_magnitude"}, {ASCII, "ascii"}};

void register_benchmarks()
{
  for (const auto& f : FORMATS)
  {
    const std::string name = f.m_name;
    const FORMAT format = f.m_format;
    for (const char* kind : {"rows", "column", "typed", "gmp"})
    {
      if (format == ASCII && std::string(kind) == "gmp")
        continue;
      auto* b = benchmark::RegisterBenchmark(("to_text/" + name + "/" + kind).c_str(),
                                             [format, kind](benchmark::State& state)
                                             {
                                               const std::string k = kind;
                                               if (k == "rows")
                                                 BM_to_text_rows(state, format);
                                               else if (k == "column")
                                                 BM_to_text_column(state, format);
                                               else if (k == "typed")
                                                 BM_to_text_typed(state, format);
                                               else
                                                 BM_to_text_gmp(state, format);
                                             });
      b->Arg(64)->Arg(512)->Arg(2048);
    }
    for (const char* kind : {"wexa", "gmp"})
    {
      if (format == ASCII && std::string(kind) == "gmp")
        continue;
      auto* b = benchmark::RegisterBenchmark(("from_text/" + name + "/" + kind).c_str(),
                                             [format, kind](benchmark::State& state)
                                             {
                                               if (std::string(kind) == "wexa")
                                                 BM_from_text(state, format);
                                               else
                                                 BM_from_text_gmp(state, format);
                                             });
      b->Arg(64)->Arg(512)->Arg(2048);
    }
  }
}

// The console table, then the ratio of each of our runs to GMP's run of the
// same direction, format and width.
class RATIO_REPORTER : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median counts, else the one run.
    for (const Run& run : runs)
    {
      if (run.error_occurred)
        continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_medians[run.run_name.str()] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        m_times[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    for (const auto& median : m_medians)
      m_times[median.first] = median.second;
    std::printf("\nratio to GMP (our time / GMP's time):\n");
    for (const auto& entry : m_times)
    {
      // name: direction/format/kind/width
      const std::string& name = entry.first;
      const std::size_t width_at = name.rfind('/');
      const std::size_t kind_at = name.rfind('/', width_at - 1);
      const std::string kind = name.substr(kind_at + 1, width_at - kind_at - 1);
      if (kind == "gmp")
        continue;
      const std::string gmp = name.substr(0, kind_at) + "/gmp" + name.substr(width_at);
      const auto reference = m_times.find(gmp);
      if (reference != m_times.end() && reference->second > 0)
        std::printf("  %-36s %6.2f\n", name.c_str(), entry.second / reference->second);
    }
  }

private:
  std::map<std::string, double> m_times;
  std::map<std::string, double> m_medians;
};

}  // namespace

int main(int argc, char** argv)
{
  // Repetitions in random order by default, so that a change of the machine's
  // load during the run affects both sides of a ratio alike; the medians count.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {&repetitions[0], &interleaving[0], &aggregates[0]});
  int count = static_cast<int>(args.size());
  register_benchmarks();
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data()))
    return 1;
  RATIO_REPORTER reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
