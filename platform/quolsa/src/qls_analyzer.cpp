/*
 * Runs a trigger and capture engine, one sample at a time. configure() checks a setup, turns its
 * levels and patterns into bit masks or compiled evaluators and arms the first segment; it has to
 * succeed before samples count. on_sample() then steps the evaluators, looks for the trigger
 * through the level sequence or the state-based flow, and asks the storage qualifier whether to
 * keep the sample. Kept samples go to a ring before the trigger and to a growing list from the
 * trigger on. Full segments are collected as rows, which build() turns into the bit planes of a
 * capture; events and captures queue until the caller takes them.
 */
#include "quolsa/qls_analyzer.h"

#include <bitword/bwd_bits.h>
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>
#include <fevlan/fvn_evaluator.h>
#include <kernov/krn_types.h>

#include <algorithm>
#include <cstring>

namespace
{

enum
{
  MAX_SAMPLE_BITS = 1 << 16  // the widest sample an analyzer stores
};

// Bit `bit` of a plane held in a vector, false outside it.
bool test_bit(const std::vector<uint64_t>& words, std::size_t bit)
{
  return (bit >> 6) < words.size() && bwd_test_bit(words.data(), bit);
}

// Whether every name of the flow's statements is one the setup has.
bool flow_condition_fits(const KRN_FLOW_CONDITION& c, const QLS_ANALYZER_SETUP& setup)
{
  // A leaf kind sets how many entries its index may address, and the check at the end demands 0 <=
  // index < limit. flow_condition() relies on this, as it indexes without a check of its own.
  std::size_t limit = 0;
  switch (c.m_kind)
  {
  case KRN_FLOW_CONDITION::LEVEL:
    limit = setup.m_levels.size();
    break;
  case KRN_FLOW_CONDITION::FLAG:
    limit = setup.m_flow_resources.m_flags.size();
    break;
  case KRN_FLOW_CONDITION::COMPARE:
    limit = setup.m_flow_resources.m_counters.size();
    break;
  case KRN_FLOW_CONDITION::NOT:
    return c.m_operands.size() == 1 && flow_condition_fits(c.m_operands[0], setup);
  // AND and OR groups need at least one operand, and each operand has to fit in turn.
  default:
    return !c.m_operands.empty() && std::all_of(c.m_operands.begin(), c.m_operands.end(),
                                                [&](const KRN_FLOW_CONDITION& o) { return flow_condition_fits(o, setup); });
  }
  return c.m_index >= 0 && static_cast<std::size_t>(c.m_index) < limit;
}

bool flow_statement_fits(const KRN_FLOW_STATEMENT& s, const QLS_ANALYZER_SETUP& setup)
{
  // An IF with n conditions carries n statements, or n + 1 when it has an else branch: 2
  // conditions allow 2 or 3 statements. flow_statement() indexes the statements by condition and
  // so depends on it.
  if (s.m_kind == KRN_FLOW_STATEMENT::IF &&
      (s.m_conditions.empty() || s.m_statements.size() < s.m_conditions.size() ||
       s.m_statements.size() > s.m_conditions.size() + 1 ||
       !std::all_of(s.m_conditions.begin(), s.m_conditions.end(),
                    [&](const KRN_FLOW_CONDITION& c) { return flow_condition_fits(c, setup); })))
    return false;
  if (s.m_kind != KRN_FLOW_STATEMENT::ACTION)
    return std::all_of(s.m_statements.begin(), s.m_statements.end(),
                       [&](const KRN_FLOW_STATEMENT& inner) { return flow_statement_fits(inner, setup); });
  // Actions without a target of their own keep this limit of 1, so their m_target has to be 0.
  std::size_t limit = 1;
  switch (s.m_action)
  {
  case KRN_FLOW_GOTO:
    limit = setup.m_flow.m_states.size();
    break;
  case KRN_FLOW_INCREMENT:
  case KRN_FLOW_DECREMENT:
  case KRN_FLOW_CLEAR:
    limit = setup.m_flow_resources.m_counters.size();
    break;
  case KRN_FLOW_SET:
  case KRN_FLOW_RESET:
    limit = setup.m_flow_resources.m_flags.size();
    break;
  default:
    break;
  }
  return s.m_target >= 0 && static_cast<std::size_t>(s.m_target) < limit;
}

// The largest value of a counter of this width: 3 bits give (1 << 3) - 1 = 7. Widths below 1 count
// as 1, and 32 or more is handled apart because shifting a 32-bit value by 32 is undefined.
uint32_t counter_mask(int width) { return width >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << std::max(width, 1)) - 1; }

}  // namespace

bool QLS_CAPTURE::get_bit(int bit, int sample) const
{
  if (bit < 0 || bit >= m_width || sample < 0 || sample >= m_depth)
    return false;
  // Each bit's plane starts on a word boundary. With a depth of 128 a plane has 2 words, so bit 2
  // of sample 70 is at 2 * 2 * 64 + 70 = 326: word 5, bit 6.
  return test_bit(m_samples, static_cast<std::size_t>(bit) * static_cast<std::size_t>(words_per_bit()) * 64 +
                                 static_cast<std::size_t>(sample));
}

bool QLS_CAPTURE::is_valid(int sample) const { return sample >= 0 && sample < m_depth && test_bit(m_valid, sample); }
bool QLS_CAPTURE::is_break(int sample) const { return sample >= 0 && sample < m_depth && test_bit(m_breaks, sample); }
bool QLS_CAPTURE::is_trigger(int sample) const
{
  return sample >= 0 && sample < m_depth && test_bit(m_triggers, sample);
}

// A trigger level or storage-qualifier pattern, ready to test: masks over
// the sample words for basic conditions, or the advanced condition.
struct QLS_ANALYZER::PATTERN
{
  int m_type = KRN_LTYPE_BASIC_AND;
  bool m_empty = true;  // no node has a condition
  // One mask per kind of condition, each as long as a sample; filled for basic types only.
  std::vector<uint64_t> m_high, m_low, m_rise, m_fall, m_either;
  std::unique_ptr<FVN_ADVANCED_TRIGGER_FACTORY> m_tree;
  // Declared after the tree it is compiled from, so it is destroyed before the tree.
  std::unique_ptr<FVN_EVALUATOR> m_eval;
  bool m_result = false;  // the advanced condition at the current sample
};

// Defined here, where PATTERN and FVN_EVALUATOR are complete: the unique_ptr members need the full
// types to delete what they own.
QLS_ANALYZER::QLS_ANALYZER() = default;
QLS_ANALYZER::~QLS_ANALYZER() = default;

// The checks up to the first m_levels.clear() leave a running configuration untouched when they
// refuse. After that point the old one is gone, and a refusal leaves the analyzer without levels.
bool QLS_ANALYZER::configure(const QLS_ANALYZER_SETUP& setup, std::string* error)
{
  auto refuse = [&](const std::string& why)
  {
    if (error)
      *error = why;
    return false;
  };
  if (setup.m_depth < 1 || setup.m_depth > KRN_MAX_SAMPLE_DEPTH)
    return refuse("the sample depth " + std::to_string(setup.m_depth) + " is not 1 to " +
                  std::to_string(KRN_MAX_SAMPLE_DEPTH));
  if (setup.m_data_width < 0 || setup.m_sample_bits < setup.m_data_width || setup.m_sample_bits > MAX_SAMPLE_BITS)
    return refuse("the sample holds " + std::to_string(setup.m_sample_bits) + " bits for " +
                  std::to_string(setup.m_data_width) + " data bits");
  if (setup.m_segmented && (setup.m_segment_size < 1 || setup.m_segment_size > setup.m_depth))
    return refuse("the segment size " + std::to_string(setup.m_segment_size) + " is not 1 to the sample depth " +
                  std::to_string(setup.m_depth));
  if (setup.m_levels.empty() || setup.m_levels.size() > static_cast<std::size_t>(KRN_MAX_TRIGGER_LEVELS))
    return refuse("a trigger has 1 to 10 levels, not " + std::to_string(setup.m_levels.size()));
  // -1 passes here as "no such bit"; the trigger nodes below need a real one.
  auto in_sample = [&](int bit) { return bit >= -1 && bit < setup.m_sample_bits; };
  if (!in_sample(setup.m_storage_port_bit) || !in_sample(setup.m_trigger_in_bit))
    return refuse("a node bit outside the sample");
  for (const QLS_NODE_CONDITIONS& n : setup.m_nodes)
    if (n.m_bit < 0 || n.m_bit >= setup.m_sample_bits)
      return refuse("the node " + n.m_name + " has no bit in the sample");

  if (setup.m_state_based)
  {
    if (setup.m_flow.m_states.empty())
      return refuse("the state-based flow has no state");
    for (const KRN_FLOW_STATE& state : setup.m_flow.m_states)
      if (!flow_statement_fits(state.m_body, setup))
        return refuse("the state-based flow names a condition, flag, counter or state the setup has not");
  }

  m_levels.clear();
  m_setup = setup;
  // At least one word even for an empty sample, so on_sample() reads that many words from its
  // caller in any case. 65 bits make 2 words.
  m_words = std::max(1, (setup.m_sample_bits + 63) / 64);
  m_data_words = std::max(1, (setup.m_data_width + 63) / 64);
  m_segment = setup.m_segmented ? setup.m_segment_size : setup.m_depth;
  // The division drops a remainder: a depth of 128 with segments of 48 gives 2 segments, and a
  // capture of 96 samples.
  m_segments = setup.m_segmented ? setup.m_depth / m_segment : 1;
  // m_pre is both the number of samples kept before the trigger and the trigger's row in its
  // segment. For a segment of 128 it is 64 for center, 128 - 16 - 1 = 111 for post, 128 for
  // continuous and 16 otherwise.
  switch (setup.m_trigger_position)
  {
  case KRN_TPOS_CENTER:
    m_pre = m_segment / 2;
    break;
  case KRN_TPOS_POST:
    m_pre = m_segment - m_segment / 8 - 1;
    break;
  case KRN_TPOS_CONTINUOUS:
    m_pre = m_segment;  // the memory keeps the latest samples; no trigger
    break;
  default:
    m_pre = m_segment / 8;
    break;
  }
  // The trigger sample needs a row of its own, so m_pre has to stay below the segment size.
  if (setup.m_trigger_position != KRN_TPOS_CONTINUOUS)
    m_pre = std::min(m_pre, m_segment - 1);

  // The design nodes the advanced conditions read, by name.
  auto resolve = [this](const std::string& name)
  {
    for (const auto& entry : m_setup.m_node_bits)
      if (entry.first == name)
        return entry.second;
    return -1;
  };
  // Exactly one of pattern_index and level_index is not negative, and it chooses which of a node's
  // conditions are read. The result is moved to out only once it is complete.
  auto make = [&](const QLS_LEVEL_SETUP& level, int pattern_index, int level_index,
                  std::unique_ptr<PATTERN>* out) -> bool
  {
    auto p = std::make_unique<PATTERN>();
    p->m_type = level.m_type;
    if (level.m_type == KRN_LTYPE_ADVANCED)
    {
      const std::string what =
          level_index >= 0 ? "trigger level " + std::to_string(level_index + 1) : "the storage-qualifier condition";
      p->m_tree = std::make_unique<FVN_ADVANCED_TRIGGER_FACTORY>();
      FVN_EQUATION_ERROR parse_error;
      if (!fvn_parse_equation(level.m_expression, p->m_tree.get(), &parse_error))
        return refuse(what + ": the advanced condition does not read: " + parse_error.m_message);
      p->m_eval = std::make_unique<FVN_EVALUATOR>();
      std::string why;
      if (!p->m_eval->compile(p->m_tree->get_root(), resolve, &why))
        return refuse(what + ": " + why);
      // The evaluator reads sample bits by number, so a bit beyond the sample would be read
      // outside the caller's words.
      if (p->m_eval->get_highest_bit() >= m_setup.m_sample_bits)
        return refuse(what + ": a node bit outside the sample");
      p->m_empty = false;
    }
    else
    {
      for (auto* mask : {&p->m_high, &p->m_low, &p->m_rise, &p->m_fall, &p->m_either})
        mask->assign(static_cast<std::size_t>(m_words), 0);
      for (const QLS_NODE_CONDITIONS& n : m_setup.m_nodes)
      {
        const int c = pattern_index >= 0 ? n.m_patterns[static_cast<std::size_t>(pattern_index)]
                                         : n.m_levels[static_cast<std::size_t>(level_index)];
        // Stays null for a node that has no say in this level or pattern. Otherwise the node's bit
        // goes into one mask: bit 70 with a high condition sets bit 6 of word 1 of m_high.
        std::vector<uint64_t>* mask = nullptr;
        switch (c)
        {
        case KRN_COND_ACTIVE_HIGH:
        case KRN_COND_HIGH:
          mask = &p->m_high;
          break;
        case KRN_COND_ACTIVE_LOW:
        case KRN_COND_LOW:
          mask = &p->m_low;
          break;
        case KRN_COND_RISING_EDGE:
          mask = &p->m_rise;
          break;
        case KRN_COND_FALLING_EDGE:
          mask = &p->m_fall;
          break;
        case KRN_COND_EITHER_EDGE:
          mask = &p->m_either;
          break;
        default:  // disabled, don't care
          break;
        }
        if (mask)
        {
          bwd_set_bit(mask->data(), static_cast<std::size_t>(n.m_bit));
          p->m_empty = false;
        }
      }
    }
    *out = std::move(p);
    return true;
  };
  m_levels.clear();
  m_levels.resize(setup.m_levels.size());
  for (std::size_t l = 0; l < setup.m_levels.size(); ++l)
  {
    if (!make(setup.m_levels[l], -1, static_cast<int>(l), &m_levels[l]))
    {
      // Without levels is_finished() is true, so on_sample() ignores samples instead of running on
      // half a setup.
      m_levels.clear();
      return false;
    }
  }
  // All three are built whatever the storage qualifier is, since start_capture() dereferences each
  // of them. An advanced pattern that does not read therefore refuses the setup even when the
  // qualifier does not use it.
  for (int p = 0; p < 3; ++p)
  {
    if (!make(setup.m_patterns[static_cast<std::size_t>(p)], p, -1, &m_patterns[static_cast<std::size_t>(p)]))
    {
      m_levels.clear();
      return false;
    }
  }

  m_samples_seen = 0;
  m_stopped = false;
  m_done = false;
  m_events.clear();
  m_captures.clear();
  m_previous.assign(static_cast<std::size_t>(m_words), 0);
  m_have_previous = false;
  // Comes last, as it needs the levels, the patterns and the segment sizes in place.
  start_capture();
  return true;
}

void QLS_ANALYZER::event(QLS_EVENT_KIND kind, int level)
{
  QLS_EVENT e;
  e.m_kind = kind;
  e.m_level = level;
  // on_sample() counts the sample before it reports anything, so the first sample has number 0.
  e.m_sample = m_samples_seen - 1;
  m_events.push_back(e);
}

std::vector<QLS_EVENT> QLS_ANALYZER::take_events()
{
  std::vector<QLS_EVENT> out;
  out.swap(m_events);
  return out;
}

bool QLS_ANALYZER::take_capture(QLS_CAPTURE* capture)
{
  if (m_captures.empty())
    return false;
  *capture = std::move(m_captures.front());
  m_captures.erase(m_captures.begin());
  return true;
}

bool QLS_ANALYZER::is_finished() const { return m_levels.empty() || m_stopped || m_done; }

bool QLS_ANALYZER::get_trigger_out_line() const
{
  // The line turns active once sample m_trigger_out_at has been taken: a trigger at sample 20 with
  // a delay of 3 gives 23, and the line changes when 24 samples have been seen. Active low inverts
  // the result, so an unused line then rests high.
  const bool active = m_setup.m_trigger_out && m_trigger_out_at >= 0 && m_samples_seen > m_trigger_out_at;
  return m_setup.m_trigger_out_level == 2 ? !active : active;
}

// Starts a capture from nothing, but keeps m_previous and the sample count: under repeat, an edge
// between the last sample of one capture and the first of the next is still seen, and sample
// numbers run on.
void QLS_ANALYZER::start_capture()
{
  m_rows.clear();
  m_row_valid.clear();
  m_row_gap.clear();
  m_row_trigger.clear();
  // Without a trigger-in the condition counts as met from the start.
  m_trigger_in_met = !m_setup.m_trigger_in;
  // Under repeat this also takes the trigger-out line back to inactive.
  m_trigger_out_at = -1;
  m_last_segment = false;
  reset_flow();
  m_storing = false;
  m_gap = false;
  for (auto& level : m_levels)
    if (level->m_eval)
      level->m_eval->reset();
  for (auto& pattern : m_patterns)
    if (pattern->m_eval)
      pattern->m_eval->reset();
  arm_segment(true);
}

void QLS_ANALYZER::arm_segment(bool first_segment)
{
  // Later segments wait for the last level only.
  m_level = first_segment ? 0 : static_cast<int>(m_levels.size()) - 1;
  // A state-based flow's conditions run on through the segments.
  if (!m_setup.m_state_based && m_levels[static_cast<std::size_t>(m_level)]->m_eval)
    m_levels[static_cast<std::size_t>(m_level)]->m_eval->restart_state_counters();
  m_triggered = false;
  m_waiting_reported = false;
  // The ring has at least one slot, even with m_pre 0, so that store_row() has a row to write and
  // a capacity to divide by.
  const int pre_capacity = std::max(1, m_pre);
  m_pre_ring.assign(static_cast<std::size_t>(pre_capacity) * m_data_words, 0);
  m_pre_gap.assign(static_cast<std::size_t>(pre_capacity), 0);
  m_pre_head = 0;
  m_pre_count = 0;
  m_post_rows.clear();
  m_post_gap.clear();
  m_post_count = 0;
  // Events carry the number of the latest sample, so the status waits for the first sample of this
  // segment.
  m_arm_pending = true;
}

bool QLS_ANALYZER::condition_met(int condition, bool now, bool before) const
{
  switch (condition)
  {
  case KRN_COND_ACTIVE_HIGH:
  case KRN_COND_HIGH:
    return now;
  case KRN_COND_ACTIVE_LOW:
  case KRN_COND_LOW:
    return !now;
  case KRN_COND_RISING_EDGE:
    return now && !before;
  case KRN_COND_FALLING_EDGE:
    return !now && before;
  case KRN_COND_EITHER_EDGE:
    return now != before;
  default:  // disabled, don't care
    return true;
  }
}

bool QLS_ANALYZER::basic_met(const PATTERN& p, const uint64_t* now) const
{
  // A level without conditions is met by any sample. The OR loop below would answer false for it.
  if (p.m_empty)
    return true;
  const uint64_t* before = m_previous.data();
  if (p.m_type == KRN_LTYPE_BASIC_OR)
  {
    for (int w = 0; w < m_words; ++w)
    {
      // Bits of all five kinds of condition are gathered in one word; a single hit is enough.
      const uint64_t hit = (now[w] & p.m_high[w]) | (~now[w] & p.m_low[w]) | (now[w] & ~before[w] & p.m_rise[w]) |
                           (~now[w] & before[w] & p.m_fall[w]) | ((now[w] ^ before[w]) & p.m_either[w]);
      if (hit)
        return true;
    }
    return false;
  }
  for (int w = 0; w < m_words; ++w)
  {
    // Each mask has to come back whole. With m_high 0101, a sample of 0111 gives 0101 and passes,
    // while 0011 gives 0001 and fails.
    if ((now[w] & p.m_high[w]) != p.m_high[w] || (~now[w] & p.m_low[w]) != p.m_low[w] ||
        (now[w] & ~before[w] & p.m_rise[w]) != p.m_rise[w] || (~now[w] & before[w] & p.m_fall[w]) != p.m_fall[w] ||
        ((now[w] ^ before[w]) & p.m_either[w]) != p.m_either[w])
      return false;
  }
  return true;
}

bool QLS_ANALYZER::pattern_met(PATTERN& p, const uint64_t* now)
{
  // An advanced condition is stepped once per sample in on_sample() and its result only read here,
  // so asking twice for one sample does not advance it.
  return p.m_type == KRN_LTYPE_ADVANCED ? p.m_result : basic_met(p, now);
}

// Whether the storage qualifier keeps this sample; the trigger sample is
// always kept.
bool QLS_ANALYZER::stored(const uint64_t* now, bool trigger_sample, int store_action)
{
  // Has to be called once per sample, in order, because the start/stop qualifier changes m_storing
  // here.
  bool keep = true;
  if (!m_setup.m_storage_qualifier_disabled)
  {
    switch (m_setup.m_storage_qualifier)
    {
    case KRN_SQTYPE_CONDITIONAL:
      keep = pattern_met(*m_patterns[0], now);
      break;
    case KRN_SQTYPE_START_STOP:
      // Start is tested before stop and keep is taken in between, so the sample that meets the
      // stop pattern is still stored. A sample that meets both while storing is off is stored
      // alone.
      if (!m_storing && pattern_met(*m_patterns[1], now))
        m_storing = true;
      keep = m_storing;
      if (m_storing && pattern_met(*m_patterns[2], now))
        m_storing = false;
      break;
    case KRN_SQTYPE_TRANSITIONAL:
    {
      // The very first sample after configure() has nothing to be compared with and is kept. Later
      // ones are compared with the sample just before, whether that one was stored or not.
      keep = !m_have_previous;
      for (const QLS_NODE_CONDITIONS& n : m_setup.m_nodes)
        if (n.m_transition && bwd_test_bit(now, n.m_bit) != bwd_test_bit(m_previous.data(), n.m_bit))
          keep = true;
      break;
    }
    case KRN_SQTYPE_INPUT_PORT:
      keep = m_setup.m_storage_port_bit >= 0 && bwd_test_bit(now, m_setup.m_storage_port_bit);
      break;
    // A start_store counts for the sample that takes it, through store_action. A stop_store works
    // from the next sample on, since m_flow_storing still holds its earlier value here.
    case KRN_SQTYPE_STATE_BASED:
      // The flow's start_store and stop_store; a sequential flow stores every sample.
      keep = !m_setup.m_state_based || m_flow_storing || store_action == 1;
      break;
    default:  // continuous
      break;
    }
  }
  return keep || trigger_sample;
}

void QLS_ANALYZER::store_row(const uint64_t* now, bool gap)
{
  // The caller sets m_triggered before it passes the trigger sample, which makes that sample the
  // first post-trigger row.
  if (!m_triggered)
  {
    uint64_t* row = &m_pre_ring[static_cast<std::size_t>(m_pre_head) * m_data_words];
    std::memcpy(row, now, static_cast<std::size_t>(m_data_words) * sizeof(uint64_t));
    m_pre_gap[static_cast<std::size_t>(m_pre_head)] = gap;
    const int capacity = static_cast<int>(m_pre_gap.size());
    // With 16 slots the 17th sample overwrites the oldest one, the head moves on to 1 and the
    // count stays 16. With m_pre 0 the count stays 0, so the spare slot is never read out.
    m_pre_head = (m_pre_head + 1) % capacity;
    m_pre_count = std::min(m_pre_count + 1, m_pre);
    return;
  }
  m_post_rows.insert(m_post_rows.end(), now, now + m_data_words);
  m_post_gap.push_back(gap);
  ++m_post_count;
}

void QLS_ANALYZER::on_sample(const uint64_t* sample)
{
  if (is_finished())
    return;
  ++m_samples_seen;
  // The first sample is its own predecessor, so it cannot show an edge.
  if (!m_have_previous)
    std::memcpy(m_previous.data(), sample, static_cast<std::size_t>(m_words) * sizeof(uint64_t));
  // All evaluators step with each sample, also those of levels not looked for yet, so their view
  // of past samples has no holes.
  for (auto& level : m_levels)
    if (level->m_eval)
      level->m_result = level->m_eval->step(sample);
  for (auto& pattern : m_patterns)
    if (pattern->m_eval)
      pattern->m_result = pattern->m_eval->step(sample);

  if (m_arm_pending)
  {
    m_arm_pending = false;
    // With no samples to collect before the trigger, waiting starts at once.
    if (m_pre > 0)
    {
      event(QLS_EVENT_PRE_TRIGGER);
    }
    else
    {
      event(QLS_EVENT_WAITING_FOR_TRIGGER);
      m_waiting_reported = true;
    }
  }

  bool trigger_now = false;
  FLOW_STEP step;
  bool flow_ran = false;
  if (m_setup.m_state_based)
  {
    // The flow runs from the sample after trigger in, and on after the trigger.
    if (!m_trigger_in_met)
    {
      trigger_in_met(sample);
    }
    else
    {
      flow_ran = true;
      // The step starts as a copy of the current registers, so whatever the flow does not touch
      // keeps its value. Conditions go on reading the registers themselves.
      step.m_next_state = m_flow_state;
      step.m_flags = m_flow_flags;
      step.m_counters = m_flow_counters;
      flow_statement(m_setup.m_flow.m_states[static_cast<std::size_t>(m_flow_state)].m_body, sample, &step);
      // A segment trigger means nothing in a capture that is not segmented.
      const bool segment_trigger = m_setup.m_segmented && step.m_segment_trigger;
      if (m_setup.m_trigger_position != KRN_TPOS_CONTINUOUS && !m_triggered && (step.m_trigger || segment_trigger))
      {
        trigger_now = true;
        // The plain trigger ends a segmented capture with the segment it falls in, even if
        // segments remain; their rows stay invalid.
        m_last_segment = m_setup.m_segmented && step.m_trigger;
      }
    }
  }
  else if (m_setup.m_trigger_position != KRN_TPOS_CONTINUOUS && !m_triggered)
  {
    // The sample that meets trigger-in is not tested against the level; that begins with the next
    // one.
    if (!m_trigger_in_met)
    {
      trigger_in_met(sample);
    }
    else if (pattern_met(*m_levels[static_cast<std::size_t>(m_level)], sample))
    {
      event(QLS_EVENT_LEVEL_MET, m_level);
      // At most one level is passed per sample. If levels 1 and 2 both hold at sample 5, level 1
      // is met at 5 and level 2 at 6 at the earliest. The trigger does not wait for the
      // pre-trigger samples to be complete.
      if (m_level + 1 == static_cast<int>(m_levels.size()))
      {
        trigger_now = true;
      }
      else
      {
        ++m_level;
        if (m_levels[static_cast<std::size_t>(m_level)]->m_eval)
          m_levels[static_cast<std::size_t>(m_level)]->m_eval->restart_state_counters();
      }
    }
  }

  // Runs after the trigger decision because a trigger sample is kept whatever the qualifier says;
  // the trigger code below can therefore sit inside the keep branch.
  const bool keep = stored(sample, trigger_now, step.m_store);
  if (keep)
  {
    if (trigger_now)
    {
      m_triggered = true;
      // In a segmented capture the first segment's trigger sets the time, and later ones do not
      // move it.
      if (m_trigger_out_at < 0)
        m_trigger_out_at = m_samples_seen - 1 + m_setup.m_trigger_out_delay;
    }
    store_row(sample, m_gap && m_setup.m_record_gaps);
    m_gap = false;
  }
  else
  {
    m_gap = true;
  }
  // Done for samples left out as well, and after the trigger and storage tests, which compare with
  // the old values.
  std::memcpy(m_previous.data(), sample, static_cast<std::size_t>(m_words) * sizeof(uint64_t));
  m_have_previous = true;
  // The flow's registers take their next values at the edge that ends the sample.
  if (flow_ran)
  {
    // Has to precede finish_segment(): build() copies these registers into the capture, and a
    // repeated capture resets them.
    m_flow_state = step.m_next_state;
    m_flow_flags.swap(step.m_flags);
    m_flow_counters.swap(step.m_counters);
    if (step.m_store >= 0)
      m_flow_storing = step.m_store == 1;
  }

  if (!m_triggered)
  {
    if (!m_waiting_reported && m_pre_count >= m_pre)
    {
      m_waiting_reported = true;
      event(QLS_EVENT_WAITING_FOR_TRIGGER);
    }
    return;
  }
  // m_segment - m_pre counts the trigger sample too, so with 1 nothing is left to store after it
  // and the segment ends at once.
  if (trigger_now && m_segment - m_pre > 1)
    event(QLS_EVENT_POST_TRIGGER);
  if (m_post_count >= m_segment - m_pre)
    finish_segment();
}

// Rows of the segment being filled, as the log holds them: the samples
// before the trigger end just before row m_pre; rows not filled are invalid.
void QLS_ANALYZER::append_segment(std::vector<uint64_t>& rows, std::vector<uint8_t>& valid, std::vector<uint8_t>& gap,
                                  std::vector<uint8_t>& trigger) const
{
  // Adds a whole segment of zeroed, invalid rows first; the loops below fill in those that were
  // stored.
  const std::size_t first = valid.size();
  rows.resize(rows.size() + static_cast<std::size_t>(m_segment) * m_data_words, 0);
  valid.resize(first + static_cast<std::size_t>(m_segment), 0);
  gap.resize(first + static_cast<std::size_t>(m_segment), 0);
  trigger.resize(first + static_cast<std::size_t>(m_segment), 0);
  const int capacity = static_cast<int>(m_pre_gap.size());
  // Pre-trigger samples, oldest first. Without a trigger they start at row 0.
  const int start = m_triggered ? m_pre - m_pre_count : 0;
  // After a trigger the samples end just before row m_pre: with m_pre 16 and 5 samples stored,
  // start is 11, rows 11 to 15 are filled and rows 0 to 10 stay invalid.
  for (int i = 0; i < m_pre_count; ++i)
  {
    // The difference can be negative, and % keeps the sign. With 16 slots, head 3 and count 16,
    // the oldest sample gives -13, then 3 after adding 16.
    const int slot = ((m_pre_head - m_pre_count + i) % capacity + capacity) % capacity;
    const std::size_t r = first + static_cast<std::size_t>(start + i);
    std::memcpy(&rows[r * m_data_words], &m_pre_ring[static_cast<std::size_t>(slot) * m_data_words],
                static_cast<std::size_t>(m_data_words) * sizeof(uint64_t));
    valid[r] = 1;
    gap[r] = m_pre_gap[static_cast<std::size_t>(slot)];
  }
  if (!m_triggered)
    return;
  for (int i = 0; i < m_post_count; ++i)
  {
    const std::size_t r = first + static_cast<std::size_t>(m_pre + i);
    std::memcpy(&rows[r * m_data_words], &m_post_rows[static_cast<std::size_t>(i) * m_data_words],
                static_cast<std::size_t>(m_data_words) * sizeof(uint64_t));
    valid[r] = 1;
    gap[r] = m_post_gap[static_cast<std::size_t>(i)];
  }
  // Counted from this segment's first row: in a second segment of 64 with m_pre 8, the mark is on
  // row 72.
  trigger[first + static_cast<std::size_t>(m_pre)] = 1;
}

void QLS_ANALYZER::finish_segment()
{
  append_segment(m_rows, m_row_valid, m_row_gap, m_row_trigger);
  // The rows are complete when all segments are in, or earlier when the flow's plain trigger
  // closed this one.
  if (static_cast<int>(m_row_valid.size()) >= m_segments * m_segment || m_last_segment)
    finish_capture();
  else
    arm_segment(false);
}

void QLS_ANALYZER::finish_capture()
{
  // Built before start_capture(), which clears the rows. The segment has already been appended,
  // hence false.
  m_captures.push_back(build(false));
  event(QLS_EVENT_CAPTURED);
  if (m_setup.m_repeat)
    start_capture();
  else
    m_done = true;
}

QLS_CAPTURE QLS_ANALYZER::build(bool with_current_segment) const
{
  // Works on copies, so a segment still being filled can be added without disturbing the
  // acquisition.
  std::vector<uint64_t> rows = m_rows;
  std::vector<uint8_t> valid = m_row_valid, gap = m_row_gap, trigger = m_row_trigger;
  const bool any_trigger = !m_row_valid.empty() || m_triggered;
  const int depth = m_segments * m_segment;
  if (with_current_segment && static_cast<int>(valid.size()) < depth)
    append_segment(rows, valid, gap, trigger);

  QLS_CAPTURE c;
  c.m_width = m_setup.m_data_width;
  c.m_depth = depth;
  c.m_segment_size = m_setup.m_segmented ? m_segment : 0;
  c.m_trigger_position = any_trigger ? m_pre : -1;
  if (m_setup.m_state_based)
  {
    c.m_flow_state = m_flow_state;
    c.m_flags.assign(m_flow_flags.begin(), m_flow_flags.end());
    c.m_counters.assign(m_flow_counters.begin(), m_flow_counters.end());
  }
  const int wpb = c.words_per_bit();
  c.m_samples.assign(static_cast<std::size_t>(c.m_width) * wpb, 0);
  c.m_valid.assign(static_cast<std::size_t>(wpb), 0);
  c.m_breaks.assign(static_cast<std::size_t>(wpb), 0);
  c.m_triggers.assign(static_cast<std::size_t>(wpb), 0);
  const std::size_t filled = std::min<std::size_t>(valid.size(), static_cast<std::size_t>(depth));
  for (std::size_t s = 0; s < filled; ++s)
  {
    if (valid[s])
      bwd_set_bit(c.m_valid.data(), s);
    if (gap[s])
      bwd_set_bit(c.m_breaks.data(), s);
    if (trigger[s])
      bwd_set_bit(c.m_triggers.data(), s);
  }
  // Rows (sample-major) into bit planes, 64 samples x 64 bits at a time.
  uint64_t block[64];
  for (std::size_t s0 = 0; s0 < filled; s0 += 64)
  {
    for (int w = 0; w < m_data_words; ++w)
    {
      for (std::size_t i = 0; i < 64; ++i)
      {
        const std::size_t s = s0 + i;
        // Rows past the end or not valid read as 0; s < filled is tested first to keep both
        // lookups in range.
        block[i] = s < filled && valid[s] ? rows[s * m_data_words + w] : 0;
      }
      // Before this block[i] is one word of sample s0 + i; after it block[j] is one data bit over
      // 64 samples. Sample 70's bit 5 comes from block[6] and ends up as bit 6 of block[5], in the
      // second word of plane 5.
      bwd_transpose_64(block);
      // The last data word may be partly used: with 70 data bits, word 1 fills planes 64 to 69 and
      // stops.
      for (int j = 0; j < 64 && w * 64 + j < c.m_width; ++j)
        c.m_samples[static_cast<std::size_t>(w * 64 + j) * wpb + s0 / 64] = block[j];
    }
  }
  return c;
}

bool QLS_ANALYZER::trigger_in_met(const uint64_t* now)
{
  const int bit = m_setup.m_trigger_in_bit;
  // A negative bit stands for a source that is never asserted, so the analyzer then waits until it
  // is stopped.
  if (bit < 0 || !condition_met(m_setup.m_trigger_in_condition, bwd_test_bit(now, bit),
                                bwd_test_bit(m_previous.data(), bit)))
    return false;
  m_trigger_in_met = true;
  event(QLS_EVENT_TRIGGER_IN_MET);
  return true;
}

void QLS_ANALYZER::reset_flow()
{
  m_flow_state = 0;
  m_flow_storing = false;
  m_flow_flags.clear();
  for (const KRN_FLOW_RESOURCES::FLAG& flag : m_setup.m_flow_resources.m_flags)
    m_flow_flags.push_back(flag.m_initial ? 1 : 0);
  m_flow_counters.clear();
  // The start value is cut to the counter's width: 9 in a 3-bit counter starts as 1.
  for (const KRN_FLOW_RESOURCES::COUNTER& counter : m_setup.m_flow_resources.m_counters)
    m_flow_counters.push_back(counter.m_initial & counter_mask(counter.m_width));
}

// With this sample's values: the levels' conditions, and the flags and
// counters as they were before the sample.
bool QLS_ANALYZER::flow_condition(const KRN_FLOW_CONDITION& c, const uint64_t* now)
{
  // Only the leaf kinds use the index, and configure() has checked it for them.
  const std::size_t index = static_cast<std::size_t>(c.m_index);
  switch (c.m_kind)
  {
  case KRN_FLOW_CONDITION::LEVEL:
    return pattern_met(*m_levels[index], now);
  case KRN_FLOW_CONDITION::FLAG:
    return m_flow_flags[index] != 0;
  case KRN_FLOW_CONDITION::COMPARE:
  {
    const uint32_t value = m_flow_counters[index];
    switch (c.m_comparison)
    {
    case KRN_FLOW_LESS:
      return value < c.m_value;
    case KRN_FLOW_LESS_EQUAL:
      return value <= c.m_value;
    case KRN_FLOW_EQUAL:
      return value == c.m_value;
    case KRN_FLOW_NOT_EQUAL:
      return value != c.m_value;
    case KRN_FLOW_GREATER_EQUAL:
      return value >= c.m_value;
    case KRN_FLOW_GREATER:
      return value > c.m_value;
    }
    return false;
  }
  case KRN_FLOW_CONDITION::NOT:
    return !flow_condition(c.m_operands[0], now);
  case KRN_FLOW_CONDITION::AND:
    for (const KRN_FLOW_CONDITION& operand : c.m_operands)
      if (!flow_condition(operand, now))
        return false;
    return true;
  case KRN_FLOW_CONDITION::OR:
    for (const KRN_FLOW_CONDITION& operand : c.m_operands)
      if (flow_condition(operand, now))
        return true;
    return false;
  }
  return false;
}

// Every action works from the values before the sample; the last one on a
// flag, counter or the storage switch wins.
void QLS_ANALYZER::flow_statement(const KRN_FLOW_STATEMENT& s, const uint64_t* now, FLOW_STEP* step)
{
  switch (s.m_kind)
  {
  case KRN_FLOW_STATEMENT::BLOCK:
    for (const KRN_FLOW_STATEMENT& inner : s.m_statements)
      flow_statement(inner, now, step);
    return;
  case KRN_FLOW_STATEMENT::IF:
    // Only the statement of the first condition that holds runs. The one statement beyond the
    // conditions, if present, is the else branch.
    for (std::size_t i = 0; i < s.m_conditions.size(); ++i)
    {
      if (flow_condition(s.m_conditions[i], now))
      {
        flow_statement(s.m_statements[i], now, step);
        return;
      }
    }
    if (s.m_statements.size() > s.m_conditions.size())
      flow_statement(s.m_statements.back(), now, step);
    return;
  case KRN_FLOW_STATEMENT::ACTION:
    break;
  }
  const std::size_t target = static_cast<std::size_t>(s.m_target);
  switch (s.m_action)
  {
  case KRN_FLOW_GOTO:
    // Takes effect with the next sample; statements after the goto still run for this one.
    step->m_next_state = s.m_target;
    break;
  case KRN_FLOW_TRIGGER:
    step->m_trigger = true;
    break;
  case KRN_FLOW_SEGMENT_TRIGGER:
    step->m_segment_trigger = true;
    break;
  case KRN_FLOW_START_STORE:
    step->m_store = 1;
    break;
  case KRN_FLOW_STOP_STORE:
    step->m_store = 0;
    break;
  case KRN_FLOW_INCREMENT:
    // Reads the register, not the step, so two increments in one sample add 1. The mask wraps the
    // sum: a 3-bit counter goes from 7 to 0.
    step->m_counters[target] =
        (m_flow_counters[target] + 1) & counter_mask(m_setup.m_flow_resources.m_counters[target].m_width);
    break;
  case KRN_FLOW_DECREMENT:
    // Wraps the other way: 0 - 1 is all ones in unsigned arithmetic, and masked to 3 bits gives 7.
    step->m_counters[target] =
        (m_flow_counters[target] - 1) & counter_mask(m_setup.m_flow_resources.m_counters[target].m_width);
    break;
  case KRN_FLOW_CLEAR:
    step->m_counters[target] = 0;
    break;
  case KRN_FLOW_SET:
    step->m_flags[target] = 1;
    break;
  case KRN_FLOW_RESET:
    step->m_flags[target] = 0;
    break;
  }
}

void QLS_ANALYZER::stop()
{
  // A finished analyzer has already queued its capture, so a stop must not queue another.
  if (is_finished())
  {
    m_stopped = true;
    return;
  }
  m_stopped = true;
  const bool continuous = m_setup.m_trigger_position == KRN_TPOS_CONTINUOUS;
  // Finished rows count as well: a segmented capture stopped while its second segment waits for a
  // trigger gives the first segment, plus the samples gathered since, without a trigger mark. With
  // no trigger at all, only a continuous acquisition that has seen a sample gives a capture.
  if (m_triggered || !m_row_valid.empty() || (continuous && m_samples_seen > 0))
  {
    m_captures.push_back(build(true));
    event(QLS_EVENT_CAPTURED);
  }
}

QLS_CAPTURE QLS_ANALYZER::get_memory() const { return build(true); }
