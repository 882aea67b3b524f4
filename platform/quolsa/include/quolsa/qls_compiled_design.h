// The design as last compiled, as the open project records it in its
// [compiled] section (docs/project-file.md): the analyzer instances compiled
// into it, and the memory blocks the rest of the design uses.
#pragma once

#include <quolsa/qls_sim_chain.h>

#include <array>
#include <vector>

class QString;

struct QLS_COMPILED_DESIGN
{
  std::vector<QLS_IMAGE_ENTRY> m_instances;
  std::array<int, 3> m_used_blocks{};  // small, medium, large blocks outside the analyzer
};

// Reads the record. Without an open project the record is empty and the
// answer true; false, with "<file>:<line>: <reason>", for lines it cannot read.
bool qls_read_compiled_design(QLS_COMPILED_DESIGN* design, QString* error);
// Writes the record into the project file (takes and commits the project's
// write lock). False without an open project or when the lock or the write
// is refused.
bool qls_write_compiled_design(const QLS_COMPILED_DESIGN& design, QString* error);
