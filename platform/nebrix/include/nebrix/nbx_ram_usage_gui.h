// Memory-block figures of the project's device for the instance manager's
// resource columns: how many blocks of each kind the device has, how many
// the rest of the design uses, and how many an analyzer buffer takes.
#pragma once

enum NBX_RAM_TYPE : int
{
  NBX_RAM_SMALL = 0,
  NBX_RAM_MEDIUM = 1,
  NBX_RAM_LARGE = 2,
  NBX_RAM_AUTO = 6  // the estimator chooses, and says which kind it chose
};

class NBX_RAM_USAGE_GUI
{
public:
  NBX_RAM_USAGE_GUI() = default;

  // Reads the open project's device family and compiled design. False
  // without a project or a known family: then no kind has a known total.
  bool init_usage();

  // Blocks of a kind (0 small, 1 medium, 2 large) the design uses outside
  // the analyzer; 0 for any other kind or before init_usage.
  int get_used_blocks(int kind) const;
  // Blocks of a kind the device has; NO_LIMIT when not known.
  int get_total_blocks(int kind) const;
  static constexpr int NO_LIMIT = 0x7FFFFFFF;

  // Blocks that a buffer of width x depth bits takes of the kind, or -1 when
  // the device has no blocks of that kind or too few. With NBX_RAM_AUTO the
  // kind that uses the fewest memory bits is chosen (the smaller kind on a
  // tie) and written back into kind. A width or depth of 0 takes no block.
  int num_mem_blocks_used(unsigned width, unsigned depth, NBX_RAM_TYPE& kind) const;

private:
  bool m_ready = false;
  int m_family = 0;
  int m_used[3] = {0, 0, 0};
};
