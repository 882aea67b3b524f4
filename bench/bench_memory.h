// Memory figures of the running process, for the benchmarks that report
// what a piece of work adds at its peak.
#pragma once

#include <fstream>
#include <string>

// A figure of /proc/self/status ("VmRSS", "VmHWM") in KiB; -1 when absent.
inline long bench_status_kib(const char* name)
{
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = -1;
  while (status >> key)
  {
    if (key == std::string(name) + ":")
    {
      status >> value;
      return value;
    }
    std::getline(status, key);
  }
  return -1;
}
