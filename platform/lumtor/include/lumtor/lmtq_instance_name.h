// A design instance name as the host's design tools hand it over (the node
// finder, drops from the hierarchy tools): its full hierarchical name, its
// kind, its flag word and its dimensions.
#pragma once

#include <QList>
#include <QString>

#include <utility>

// What an instance name stands for.
enum LMTQ_INSTANCE_NAME_KIND : int
{
  LMTQ_INAME_KIND_NODE = 0,   // a single-bit node
  LMTQ_INAME_KIND_BUS = 1,    // a bus: the first dimension
  LMTQ_INAME_KIND_ARRAY = 2,  // a two-dimensional array: both dimensions
  LMTQ_INAME_KIND_OTHER = 3,  // a hierarchy level; never handed over as a node
};

// Bits of the flag word the editor reads; the word is the design name's flag
// word (morvik's MRV_FLAG), so the signal-type bits come with it too.
enum LMTQ_INSTANCE_NAME_FLAG : unsigned
{
  LMTQ_INAME_FLAG_MAY_DRIVE_OUTPUT = 0x8,  // the node may drive an output pin
  LMTQ_INAME_FLAG_POST_FITTING = 0x2000,   // the name is one of the post-fitting netlist
};

class LMTQ_INSTANCE_NAME
{
public:
  // A dimension's bounds as declared ([7:0] is {7, 0}); {0, 0} when the
  // name lacks that dimension.
  typedef std::pair<unsigned, unsigned> DIMENSION;

  LMTQ_INSTANCE_NAME() = default;
  LMTQ_INSTANCE_NAME(const QString& full_name, int kind, unsigned flags, DIMENSION first = DIMENSION(0, 0),
                     DIMENSION second = DIMENSION(0, 0))
      : m_full_name(full_name), m_kind(kind), m_flags(flags), m_first(first), m_second(second)
  {
  }

  // "top|u1|count": the design's root level first, levels joined by '|'.
  const QString& get_full_name() const { return m_full_name; }
  int get_kind() const { return m_kind; }
  unsigned get_flags() const { return m_flags; }
  // True when every bit of `bits` is set; false for 0.
  bool test_flag(unsigned bits) const { return bits != 0 && (m_flags & bits) == bits; }
  const DIMENSION& get_first_dimension() const { return m_first; }
  const DIMENSION& get_second_dimension() const { return m_second; }

  bool operator==(const LMTQ_INSTANCE_NAME& other) const
  {
    return m_full_name == other.m_full_name && m_kind == other.m_kind && m_flags == other.m_flags &&
           m_first == other.m_first && m_second == other.m_second;
  }

private:
  QString m_full_name;
  int m_kind = LMTQ_INAME_KIND_NODE;
  unsigned m_flags = 0;
  DIMENSION m_first{0, 0};
  DIMENSION m_second{0, 0};
};

// A list of instance names in the order they were picked or dropped.
class LMTQ_INSTANCE_NAME_LIST : public QList<LMTQ_INSTANCE_NAME>
{
};
