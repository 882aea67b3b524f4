// One searchable text of the find engine (FLD_FIND_ENGINE): a name of an
// item that a search can find and show.
#pragma once

#include <QString>

class FLD_FIND_TARGET
{
public:
  virtual ~FLD_FIND_TARGET() = default;

  // The kinds of text this target is, as bits the caller chooses; a search
  // looks only at targets that share a bit with its find-in bits.
  void set_type(unsigned long type) { m_type = type; }
  unsigned long get_type() const { return m_type; }
  bool is_type(unsigned long bits) const { return (m_type & bits) != 0; }

  // The text, read again each time the engine looks at the target.
  virtual QString get_text() = 0;
  // Makes the item visible and selected; the engine calls it on a match.
  virtual void show() = 0;

protected:
  FLD_FIND_TARGET() = default;
  FLD_FIND_TARGET(const FLD_FIND_TARGET&) = default;
  FLD_FIND_TARGET& operator=(const FLD_FIND_TARGET&) = default;

private:
  unsigned long m_type = 0;
};
