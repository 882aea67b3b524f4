// Runs generated trigger modules in Icarus Verilog: compiles them with a
// testbench written here, drives each with its own samples and reports the
// clock edges at which each module's trigger output was high.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace wexa_test
{

// Empty when iverilog and vvp are installed, else why not (for GTEST_SKIP).
std::string hdl_simulator_missing();

// Compiles the files with iverilog -g2001 -Wall into out_file; true when it
// succeeds. *messages gets everything iverilog printed (warnings included).
bool hdl_compile(const QStringList& files, const QString& out_file, QString* messages);

struct HDL_UNDER_TEST
{
  QString m_module;                       // module name
  int m_node_bits = 1;                    // width of its port `nodes`
  std::vector<std::vector<bool>> m_nodes;  // per sample: bit i of `nodes`
  std::vector<bool> m_enter;               // per sample: level_enter (none: low)
};

// Simulates the modules of `files` side by side for their samples plus
// `extra_cycles` edges with zero inputs. Gives per module the edges (0 for
// the first edge after reset) at which its trigger was high just before
// the edge; empty results and *messages filled when compiling or running
// failed or printed anything but the results.
bool hdl_simulate(const QStringList& files, const std::vector<HDL_UNDER_TEST>& modules, int extra_cycles,
                  const QString& folder, std::vector<std::vector<int>>* fired, QString* messages);

}  // namespace wexa_test
