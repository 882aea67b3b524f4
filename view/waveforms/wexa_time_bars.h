// The time bars of the waveform column: at most 100 vertical markers at
// sample positions, kept in the order they were added; index 0 is the
// master bar, whose sample the Value column shows and from which the other
// bars are labelled. This is the table and its rules; the view draws the
// bars, maps the pointer to samples, and stores the table per instance.
#pragma once

#include <vector>

class WEXA_TIME_BARS
{
public:
  static constexpr int MAX_TIME_BARS = 100;

  int get_count() const { return m_count; }
  bool is_empty() const { return m_count == 0; }
  // The sample of a bar; -1 for an index outside the bars.
  int get(int index) const { return index >= 0 && index < m_count ? m_samples[index] : -1; }
  std::vector<int> get_samples() const { return std::vector<int>(m_samples, m_samples + m_count); }
  // The index of the bar standing at the sample; -1 when none does.
  int index_at(int sample) const;

  // Appends a bar; false when a bar stands at the sample or 100 exist.
  bool add(int sample);
  // Removes a bar, the later ones moving down; false for an index outside
  // the bars. Removing the master makes the next bar the master.
  bool remove(int index);
  // No bars (every position 0).
  void clear();

  // The bar at a sample, or within first to last around it: the bar
  // standing at the sample; at first or last (where 5 pixels do not reach
  // the next sample) only that one; else the nearest bar between first and
  // last; -1 when none (and for sample -1).
  int find(int sample, int first, int last) const;

  // ---- the commands of the waveform menu
  // Insert Time Bar at a position: as master (the former master's position
  // stays as an ordinary bar, dropped when 100 exist; a bar standing at the
  // position is removed first) or as an ordinary bar.
  void insert(int position, bool make_master);
  // Delete Time Bar: the bar at the sample, if any.
  bool remove_at(int sample);
  // Insert Master Time Bar and Set As Master Time Bar: a bar at the sample
  // (when none stands there and fewer than 100 exist), then that bar and
  // the master swap places.
  void make_master_at(int sample);
  // Move Master Time Bar: another bar at the sample goes, the master takes
  // the sample. Nothing without bars.
  void move_master_to(int sample);

  // ---- dragging
  // The dragged bar takes the sample; with all, every other bar moves by
  // the same difference.
  void drag(int index, int sample, bool all);
  // After the last drag step: a bar left at -1 is removed; a bar dropped
  // on another merges into it (is removed), but the master dropped on
  // another bar stays beside it. True when nothing changed.
  bool settle(int index);
  // The bars outside 0 to depth are removed, from the last to the first;
  // true when any was.
  bool remove_outside(int depth);

  // ---- persistence ("timebars": the samples, the master first)
  // Takes the first MAX_TIME_BARS values (a longer list is cut) and drops
  // bars outside 0 to depth.
  void restore(const std::vector<int>& samples, int depth);

private:
  int m_samples[MAX_TIME_BARS] = {};
  int m_count = 0;
};
