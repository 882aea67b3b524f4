// A value change dump of a counting design, for tests that run the simulated
// analyzer: an 8-bit counter in tb.dut that reads k just before its k-th
// rising clock edge (counting from 0). At that edge, at time 10k + 5, it
// loads k + 1, listed before the clock under the same time as simulators
// write it. `pulse` is 1 from edge pulse_from on (-1: never).
#pragma once

#include <string>

namespace wexa_test
{

inline std::string counter_dump(int edges, int pulse_from = -1)
{
  std::string s = "$timescale 1ns $end\n$scope module tb $end\n$scope module dut $end\n"
                  "$var wire 1 ! clk $end\n$var reg 8 \" count [7:0] $end\n$var wire 1 # pulse $end\n"
                  "$upscope $end\n$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n0!\nb0 \"\n0#\n$end\n";
  for (int k = 0; k < edges; ++k)
  {
    std::string bits;
    for (int b = 7; b >= 0; --b)
      bits += (((k + 1) & 255) >> b) & 1 ? '1' : '0';
    s += "#" + std::to_string(10 * k + 5) + "\nb" + bits + " \"\n1!\n";
    s += "#" + std::to_string(10 * k + 10) + "\n0!\n";
    if (k + 1 == pulse_from)
      s += "1#\n";
  }
  return s;
}

}  // namespace wexa_test
