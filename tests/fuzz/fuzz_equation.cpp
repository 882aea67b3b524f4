// Feeds arbitrary text to the advanced-trigger equation reader. Whatever it
// accepts must print into an equation it accepts again, and that print must
// be stable. Refused text must come back with a reason and a position inside
// the text, and leave the factory empty; a crash, sanitizer report or abort
// here is a bug.
#include <fevlan/fvn_advanced_trigger_factory.h>
#include <fevlan/fvn_equation.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

[[noreturn]] void fail(const char* what, const std::string& text)
{
  std::fprintf(stderr, "%s: %s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > static_cast<size_t>(FVN_MAX_EQUATION_LENGTH) + 1)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FVN_ADVANCED_TRIGGER_FACTORY factory;
  FVN_EQUATION_ERROR error;
  if (!fvn_parse_equation(text, &factory, &error))
  {
    if (error.m_message.empty())
      fail("refused without a reason", text);
    if (error.m_position < 0 || error.m_position > static_cast<int>(text.size()))
      fail("refused at a position outside the text", text);
    if (factory.get_node_count() != 0)
      fail("a refused equation left nodes in the factory", text);
    return 0;
  }
  const std::string printed = fvn_print_equation(factory.get_root());
  FVN_ADVANCED_TRIGGER_FACTORY again;
  if (!fvn_parse_equation(printed, &again, &error))
    fail(("the printed equation is refused (" + error.m_message + ")").c_str(), printed);
  if (fvn_print_equation(again.get_root()) != printed)
    fail("printing the re-read equation gives another text", printed);
  return 0;
}
