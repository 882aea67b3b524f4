// Our Tcl binding: where commands land and in which interpreter they run,
// how the binding forgets interpreters, package requirements by short name,
// and text between Tcl and Qt.
#include <wexa_test_support.h>

#include <vobrin/ktcl_args.h>
#include <vobrin/ktcl_interp.h>
#include <vobrin/ktcl_package.h>

#include <dlfcn.h>

#include <new>
#include <stdexcept>
#include <string>

// Runs scripts in real Tcl interpreters to check how the vobrin binding registers commands, calls
// them, removes them and converts their text. A callback table goes in between
// ktcl_begin_package_setup and ktcl_end_package_setup and lands in the interpreter that is current
// at that moment, so most tests first call ktcl_set_interpreter or open a KTCL_INTERP_SCOPE. That
// current interpreter outlives a single test inside the binding; deleting the interpreter in
// TearDown is what clears it for the next one. The last test compares this linked function with
// its counterpart in a library opened by dlopen.
extern "C" int probe_linked_answer();

namespace
{

// What the probe command saw of its call.
Tcl_Interp* g_current_in_probe = nullptr;

int probe(ClientData data, Tcl_Interp* interp, int, const char*[])
{
  g_current_in_probe = ktcl_get_interpreter();
  // The length -1 makes Tcl read up to the terminating null, so the client data has to be a C
  // string.
  Tcl_SetObjResult(interp, Tcl_NewStringObj(static_cast<const char*>(data), -1));
  return TCL_OK;
}

// The throw leaves through the binding's wrapper, which turns it into TCL_ERROR with the command
// name put before what().
int failing(ClientData, Tcl_Interp*, int, const char*[]) { throw std::runtime_error("disk on fire"); }
// As a command does when memory runs out.
int out_of_memory(ClientData, Tcl_Interp*, int, const char*[]) { throw std::bad_alloc(); }

// A writable array, because ClientData is void* and a string literal would not convert to it
// without a cast.
char PROBE_ANSWER[] = "probed";
// No count is passed along with the table; the row of nulls ends it. The third member comes back
// to the callback as its client data.
const KTCL_CALLBACK TABLE[] = {
    {probe, "acme_probe", PROBE_ANSWER},
    {failing, "acme_fail", nullptr},
    {nullptr, nullptr, nullptr},
};
constexpr const char* PACKAGE = "::acme::tool";

// Works on the current interpreter, so callers choose the target beforehand. With none current,
// the package name still becomes known but no command is created.
void register_in_current()
{
  ktcl_begin_package_setup(PACKAGE, "2.1", nullptr, nullptr, false);
  ktcl_register_callbacks(TABLE);
  ktcl_end_package_setup();
}

// Takes its interpreter as an argument and does not depend on the current one: the first test
// clears the child while m_interp is current.
void unregister_from(Tcl_Interp* interp)
{
  ktcl_begin_package_setup(PACKAGE, "2.1", "libacme", "acme", true);
  ktcl_unregister_package(interp);
  ktcl_end_package_setup();
}

// Creates an interpreter per test but does not make it current; a test that needs that does it
// itself. A test that deletes m_interp early has to null it, or TearDown would delete it a second
// time.
class VOBRIN : public testing::Test
{
protected:
  // Tcl has to be initialised by this call before the first Tcl_CreateInterp.
  static void SetUpTestSuite() { Tcl_FindExecutable(nullptr); }

  void SetUp() override { m_interp = Tcl_CreateInterp(); }
  void TearDown() override
  {
    if (m_interp != nullptr)
      Tcl_DeleteInterp(m_interp);
  }

  // The script's code and result.
  static std::pair<int, std::string> eval(Tcl_Interp* interp, const char* script)
  {
    const int code = Tcl_Eval(interp, script);
    // The std::string copies the result, as the pointer Tcl hands out does not survive the next
    // script.
    return {code, Tcl_GetStringResult(interp)};
  }

  Tcl_Interp* m_interp = nullptr;
};

TEST_F(VOBRIN, commands_live_in_the_package_namespace_and_run_in_the_calling_interpreter)
{
  ktcl_set_interpreter(m_interp);
  register_in_current();
  // The child belongs to m_interp and goes with it, so the test does not delete it. The 0 asks for
  // an ordinary interpreter, not a restricted one.
  Tcl_Interp* child = Tcl_CreateSlave(m_interp, "child", 0);
  {
    // The block ends before the loop, which makes m_interp current again while both interpreters
    // are tried.
    KTCL_INTERP_SCOPE scope(child);
    register_in_current();
  }

  for (Tcl_Interp* interp : {m_interp, child})
  {
    // Cleared so that the pointer left by the previous round cannot satisfy the check. In the
    // child's round m_interp is the current one outside the call, so seeing the child shows that
    // the binding switches for the duration of a command.
    g_current_in_probe = nullptr;
    EXPECT_EQ(eval(interp, "acme_probe"), std::make_pair(TCL_OK, std::string("probed")));
    EXPECT_EQ(g_current_in_probe, interp);
    EXPECT_EQ(eval(interp, "::acme::tool::acme_probe").second, "probed");
  }
  EXPECT_EQ(ktcl_get_interpreter(), m_interp);

  // Removing the package from one interpreter leaves the other alone.
  unregister_from(child);
  EXPECT_EQ(eval(child, "info commands acme_*").second, "");
  EXPECT_FALSE(ktcl_package_has_commands(child, PACKAGE));
  EXPECT_TRUE(ktcl_package_has_commands(m_interp, PACKAGE));
  EXPECT_EQ(eval(m_interp, "acme_probe").second, "probed");
}

TEST_F(VOBRIN, registering_again_replaces_the_commands_and_keeps_the_result)
{
  ktcl_set_interpreter(m_interp);
  // Stands for a result already present when the package is loaded; registration must put it back
  // whatever Tcl calls it makes.
  Tcl_SetObjResult(m_interp, Tcl_NewStringObj("before", -1));
  register_in_current();
  register_in_current();
  EXPECT_STREQ(Tcl_GetStringResult(m_interp), "before");
  EXPECT_EQ(eval(m_interp, "lsort [info commands acme_*]").second, "acme_fail acme_probe");

  // One removal is enough after two registrations, as the second replaced the first and did not
  // add to it.
  unregister_from(m_interp);
  EXPECT_EQ(eval(m_interp, "info commands ::acme::tool::*").second, "");
}

TEST_F(VOBRIN, a_global_command_of_the_same_name_is_kept)
{
  ktcl_set_interpreter(m_interp);
  // Defined before registration, so the short name is already taken. The package's command then
  // stays reachable by its qualified name.
  eval(m_interp, "proc acme_probe {} { return mine }");
  register_in_current();
  EXPECT_EQ(eval(m_interp, "acme_probe").second, "mine");
  EXPECT_EQ(eval(m_interp, "::acme::tool::acme_probe").second, "probed");
}

TEST_F(VOBRIN, registering_without_an_interpreter_creates_nothing)
{
  // m_interp exists but was not made current, so there is no target. This relies on earlier tests
  // having left no current interpreter behind.
  register_in_current();
  EXPECT_EQ(ktcl_get_interpreter(), nullptr);
  EXPECT_EQ(eval(m_interp, "info commands acme_*").second, "");
}

TEST_F(VOBRIN, an_exception_of_a_command_becomes_a_tcl_error)
{
  ktcl_set_interpreter(m_interp);
  register_in_current();
  EXPECT_EQ(eval(m_interp, "acme_fail"), std::make_pair(TCL_ERROR, std::string("acme_fail: disk on fire")));
  // Memory that cannot be had is the command's error, and the interpreter goes on.
  const KTCL_CALLBACK growing[] = {{out_of_memory, "acme_grow", nullptr}, {nullptr, nullptr, nullptr}};
  // A package of its own, so the commands of PACKAGE stay registered and acme_probe can show
  // afterwards that the interpreter still works.
  ktcl_begin_package_setup("::acme::grow", "1.0", nullptr, nullptr, false);
  ktcl_register_callbacks(growing);
  ktcl_end_package_setup();
  EXPECT_EQ(eval(m_interp, "acme_grow"),
            std::make_pair(TCL_ERROR, std::string("acme_grow: there is not enough memory to do it")));
  EXPECT_EQ(eval(m_interp, "acme_probe"), std::make_pair(TCL_OK, std::string("probed")));
}

TEST_F(VOBRIN, deleted_interpreters_are_forgotten)
{
  ktcl_set_interpreter(m_interp);
  register_in_current();
  // Kept as a mere address to ask about; the interpreter behind it no longer exists when it is
  // used.
  Tcl_Interp* const gone = m_interp;
  Tcl_DeleteInterp(m_interp);
  m_interp = nullptr;
  EXPECT_EQ(ktcl_get_interpreter(), nullptr);
  EXPECT_FALSE(ktcl_package_has_commands(gone, PACKAGE));

  // So are commands a script deletes.
  m_interp = Tcl_CreateInterp();
  ktcl_set_interpreter(m_interp);
  register_in_current();
  // Renaming to an empty name is how Tcl deletes a command. Both rows of TABLE go, so the package
  // has none left.
  eval(m_interp, "rename ::acme::tool::acme_probe {}; rename ::acme::tool::acme_fail {}");
  EXPECT_FALSE(ktcl_package_has_commands(m_interp, PACKAGE));
}

TEST_F(VOBRIN, scopes_nest_over_the_host_interpreter)
{
  Tcl_Interp* const other = Tcl_CreateInterp();
  ktcl_set_interpreter(m_interp);
  {
    KTCL_INTERP_SCOPE outer(other);
    {
      // A null scope leaves the enclosing one in force instead of clearing the current
      // interpreter.
      KTCL_INTERP_SCOPE ignored(nullptr);
      EXPECT_EQ(ktcl_get_interpreter(), other);
    }
  }
  EXPECT_EQ(ktcl_get_interpreter(), m_interp);
  Tcl_DeleteInterp(other);
}

TEST_F(VOBRIN, package_require_takes_the_short_name_of_a_package_set_up_here)
{
  register_in_current();  // makes the package known to the binding
  // Marks the package as present, so a requirement can succeed without Tcl having to find and load
  // anything.
  Tcl_PkgProvide(m_interp, PACKAGE, "2.1");
  struct CASE
  {
    const char* m_name;
    const char* m_version;
    bool m_exact;
    int m_code;
  };
  // "tool" is the last part of ::acme::tool and stands for it, while the middle part "acme" does
  // not. Version 2.0 is met by 2.1 unless exactness is asked for, and exactness without a version
  // changes nothing.
  const CASE cases[] = {
      {"tool", nullptr, true, TCL_OK},     {"::acme::tool", "2.0", false, TCL_OK}, {"tool", "2.0", true, TCL_ERROR},
      {"acme", nullptr, false, TCL_ERROR}, {"other", nullptr, false, TCL_ERROR},
  };
  for (const CASE& c : cases)
  {
    // With the last argument true the old result survives success and failure alike; with false,
    // as after the loop, Tcl's message is left in its place.
    Tcl_SetObjResult(m_interp, Tcl_NewStringObj("kept", -1));
    EXPECT_EQ(ktcl_package_require(m_interp, c.m_name, c.m_version, c.m_exact, true), c.m_code) << c.m_name;
    EXPECT_STREQ(Tcl_GetStringResult(m_interp), "kept") << c.m_name;
  }
  EXPECT_EQ(ktcl_package_require(m_interp, "other", nullptr, false, false), TCL_ERROR);
  EXPECT_NE(std::string(Tcl_GetStringResult(m_interp)).find("can't find package other"), std::string::npos);
  EXPECT_EQ(ktcl_package_require(nullptr, "tool", nullptr, false, false), TCL_ERROR);
}

TEST_F(VOBRIN, text_crosses_between_tcl_and_qt_as_utf8)
{
  EXPECT_EQ(ktcl_to_qstring(nullptr), QString());
  // Twelve characters: eight before the null, the null itself and three after it. Tcl stores a
  // null inside text as two non-zero bytes, so the C string does not end there.
  const QString text = QString::fromUtf8(u8"Gr\u00fc\u00dfe \u65e5\u672c") + QChar(0) + QStringLiteral("end");
  ktcl_set_result(m_interp, text);
  EXPECT_EQ(Tcl_GetCharLength(Tcl_GetObjResult(m_interp)), text.size());
  EXPECT_EQ(ktcl_to_qstring(Tcl_GetStringResult(m_interp)), text);
  // The doubled backslash leaves the escape for Tcl to resolve. Index 1 counts characters, so it
  // yields the whole letter and not one of its two UTF-8 bytes.
  EXPECT_EQ(eval(m_interp, "string index [set s \"a\\u00fcb\"] 1").second, u8"\u00fc");
}

TEST_F(VOBRIN, a_definition_that_contradicts_itself_is_an_internal_error)
{
  const auto name = [](int id) -> const char* {
    return id == 5 ? "five" : id == 6 ? "six" : "x";
  };
  const auto lookup = [](const char* n) -> int
  {
    const std::string s = n;
    return s == "h" ? 1 : s == "help" ? 2 : s == "long_help" ? 3 : 0;
  };
  const auto no_help = [](const char*) -> int { return 0; };
  // Kind 2 is not one the binding knows. The row of zeros ends the list.
  const KTCL_OPTION bad_kind[] = {{5, 2, 0, 0}, {0, 0, 0, 0}};
  const KTCL_OPTION twice[] = {{5, KTCL_ARG_STRING, 0, 0}, {5, KTCL_ARG_INT, 0, 0}, {0, 0, 0, 0}};
  const KTCL_OPTION fine[] = {{5, KTCL_ARG_STRING, 0, 0}, {6, KTCL_ARG_UINT, 0, 1}, {0, 0, 0, 0}};
  const KTCL_CMD_DEFINITION kinds = {"acme", "c", name, lookup, nullptr, nullptr, bad_kind, nullptr, nullptr, nullptr};
  const KTCL_CMD_DEFINITION ids = {"acme", "c", name, lookup, nullptr, nullptr, twice, nullptr, nullptr, nullptr};
  // Uses the same valid options as the good definition below; what fails is the lookup, which
  // returns 0 for the help names too.
  const KTCL_CMD_DEFINITION help = {"acme", "c", name, no_help, nullptr, nullptr, fine, nullptr, nullptr, nullptr};
  EXPECT_INTERNAL_ERROR(KTCL_CMD{kinds}, "is_known_kind(option->m_kind)");
  EXPECT_INTERNAL_ERROR(KTCL_CMD{ids}, "find_option(option->m_id) == nullptr");
  EXPECT_INTERNAL_ERROR(KTCL_CMD{help}, "id != 0 && find_option(id) == nullptr");

  const KTCL_CMD_DEFINITION good = {"acme", "c", name, lookup, nullptr, nullptr, fine, nullptr, nullptr, nullptr};
  // The fourth field of the second option is 1, which makes it optional and puts it between
  // question marks in the usage line.
  const KTCL_CMD command(good);
  EXPECT_EQ(command.get_usage(), "c -five <string> ?-six <unsigned integer>?");
}

// ---------------------------------------------------------------- load time

TEST(VOBRIN_LOAD, a_library_tells_whether_it_came_with_the_program)
{
  EXPECT_EQ(probe_linked_answer(), 0);

  // RTLD_LOCAL keeps the library's symbols out of the program's own lookup, so its answer has to
  // be fetched with dlsym.
  void* const loaded = dlopen(WEXA_LOADED_PROBE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(loaded, nullptr) << dlerror();
  auto* const answer = reinterpret_cast<int (*)()>(dlsym(loaded, "probe_loaded_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 1);
  // Comes after the call, because the function pointer is dead once the library is closed.
  dlclose(loaded);

  // What cannot be told apart counts as loaded at run time.
  EXPECT_TRUE(ktcl_is_dynamically_loading(nullptr));
  static const int not_a_function = 0;
  EXPECT_TRUE(ktcl_is_dynamically_loading(&not_a_function));
}

}  // namespace
