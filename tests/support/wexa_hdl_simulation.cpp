/*
 * Writes a Verilog testbench around the modules under test, builds it with iverilog, runs it with
 * vvp and turns the printed lines back into edge numbers per module. Inputs travel in one stimulus
 * file per module in the caller's folder; results come back as a module index and a cycle. The
 * same index suffixes the testbench's names, so several modules share one clock and one run
 * without clashing.
 */
#include "wexa_hdl_simulation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace wexa_test
{

std::string hdl_simulator_missing()
{
  if (QStandardPaths::findExecutable(QStringLiteral("iverilog")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("vvp")).isEmpty())
    return "Icarus Verilog (iverilog, vvp) is not installed; scripts/setup installs it";
  return std::string();
}

namespace
{
// Appends to *output without clearing it. A start over 30 s or a run over 240 s gives false with
// only the error text added; QProcess's destructor then kills what still runs.
bool run(const QString& program, const QStringList& arguments, QString* output)
{
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  if (!process.waitForStarted(30000) || !process.waitForFinished(240000))
  {
    *output += program + QStringLiteral(" did not run: ") + process.errorString();
    return false;
  }
  *output += QString::fromLocal8Bit(process.readAll());
  // The exit code means nothing after a crash, so the exit status is checked too.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
}  // namespace

bool hdl_compile(const QStringList& files, const QString& out_file, QString* messages)
{
  messages->clear();
  return run(QStringLiteral("iverilog"), QStringList{"-g2001", "-Wall", "-o", out_file} + files, messages);
}

bool hdl_simulate(const QStringList& files, const std::vector<HDL_UNDER_TEST>& modules, int extra_cycles,
                  const QString& folder, std::vector<std::vector<int>>* fired, QString* messages)
{
  fired->assign(modules.size(), std::vector<int>());
  messages->clear();
  QString tb;
  QTextStream out(&tb);
  out << "module hdl_tb;\n  reg clk = 1'b0;\n  reg rst = 1'b1;\n  integer cycle;\n";
  int samples = 0;
  for (std::size_t m = 0; m < modules.size(); ++m)
  {
    const HDL_UNDER_TEST& u = modules[m];
    const int n = static_cast<int>(u.m_nodes.size());
    samples = std::max(samples, n);
    const QString stim = QDir(folder).filePath(QStringLiteral("stim%1.txt").arg(m));
    QFile file(stim);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
      *messages = QStringLiteral("cannot write ") + stim;
      return false;
    }
    QByteArray lines;
    for (int s = 0; s < n; ++s)
    {
      // $readmemb takes the leftmost digit as the highest bit, so level_enter comes first, then
      // the nodes from high to low: with 3 nodes, enter set and only node 0 true, the line is
      // 1001. Missing entries become 0.
      lines += (s < static_cast<int>(u.m_enter.size()) && u.m_enter[static_cast<std::size_t>(s)]) ? '1' : '0';
      for (int b = u.m_node_bits - 1; b >= 0; --b)
        lines += (b < static_cast<int>(u.m_nodes[static_cast<std::size_t>(s)].size()) &&
                  u.m_nodes[static_cast<std::size_t>(s)][static_cast<std::size_t>(b)])
                     ? '1'
                     : '0';
      lines += '\n';
    }
    file.write(lines);
    file.close();
    const int w = u.m_node_bits;
    // Without samples, max gives the valid range [0:0] instead of [0:-1].
    out << "  reg [" << w << ":0] stim" << m << " [0:" << std::max(0, n - 1) << "];\n";
    out << "  reg [" << w << ":0] cur" << m << " = " << (w + 1) << "'d0;\n";
    out << "  integer count" << m << " = " << n << ";\n";
    out << "  wire t" << m << ";\n";
    out << "  " << u.m_module << " u" << m << " (.clk(clk), .rst(rst), .level_enter(cur" << m << "[" << w
        << "]), .nodes(cur" << m << "[" << (w - 1) << ":0]), .trigger(t" << m << "));\n";
    if (n > 0)
      out << "  initial $readmemb(\"" << stim << "\", stim" << m << ");\n";
  }
  // One rising edge passes with rst high before the loop, so cycle 0 is the first edge after
  // reset.
  out << "  initial begin\n    #1 clk = 1'b1;\n    #1 clk = 1'b0;\n    rst = 1'b0;\n";
  out << "    for (cycle = 0; cycle < " << samples + extra_cycles << "; cycle = cycle + 1) begin\n";
  for (std::size_t m = 0; m < modules.size(); ++m)
  {
    const int w = modules[m].m_node_bits;
    // The trigger is read before this cycle's inputs are applied, so it shows what edge cycle - 1
    // left: a trigger registered from sample 4 is reported as 5. Seeing the effect of the longest
    // module's last sample therefore takes at least one extra cycle.
    out << "      if (t" << m << ") $display(\"" << m << " %0d\", cycle);\n";
    out << "      if (cycle < count" << m << ") cur" << m << " = stim" << m << "[cycle]; else cur" << m << " = "
        << (w + 1) << "'d0;\n";
  }
  out << "      #1 clk = 1'b1;\n      #1 clk = 1'b0;\n    end\n    $finish;\n  end\nendmodule\n";
  out.flush();

  const QString tb_file = QDir(folder).filePath(QStringLiteral("hdl_tb.v"));
  QFile file(tb_file);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
  {
    *messages = QStringLiteral("cannot write ") + tb_file;
    return false;
  }
  file.write(tb.toUtf8());
  file.close();
  const QString sim = QDir(folder).filePath(QStringLiteral("hdl_tb.vvp"));
  // Warnings stop the run too: hdl_compile leaves them in *messages even when it succeeds.
  if (!hdl_compile(QStringList(files) << tb_file, sim, messages) || !messages->isEmpty())
    return false;
  QString output;
  if (!run(QStringLiteral("vvp"), QStringList{"-n", sim}, &output))
  {
    *messages = output;
    return false;
  }
  for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
  {
    const QStringList parts = line.split(QLatin1Char(' '));
    bool ok_module = false, ok_cycle = false;
    // The line "1 7" adds 7 to the edges of module 1. Other text goes to *messages and makes the
    // result false, except a line that mentions $finish.
    const int m = parts.size() == 2 ? parts[0].toInt(&ok_module) : -1;
    const int cycle = parts.size() == 2 ? parts[1].toInt(&ok_cycle) : -1;
    if (!ok_module || !ok_cycle || m < 0 || m >= static_cast<int>(modules.size()))
    {
      if (!line.contains(QStringLiteral("$finish")))
        *messages += line + QLatin1Char('\n');
      continue;
    }
    (*fired)[static_cast<std::size_t>(m)].push_back(cycle);
  }
  return messages->isEmpty();
}

}  // namespace wexa_test
