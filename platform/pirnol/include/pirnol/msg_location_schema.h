// Design locations that the suite's tools hand each other: where a design
// object lies (the source file) and the objects there (node names, each an
// object's label), or a place in a design file (a file and a line). A tool writes a location as the words of a Tcl command:
//
//     func -source /work/proj/counter.tvk -object top|cnt[0] -object top|cnt[1]
//
// -source is required and given once; -object may be given any number of
// times, in the order the objects are meant.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct Tcl_Interp;

class MSG_FILE_LOCATION_SCHEMA;
class MSG_GEN_LOCATION_SCHEMA;

// Kinds of locations (get_location_type).
enum MSG_LOCATION_TYPE : int
{
  MSG_LOCATION_TYPE_FILE = 3,  // a place in a design file: the file and a line
  MSG_LOCATION_TYPE_GEN = 11,  // a generic location: a source and its objects
};

// A text of a location.
class MSG_LOCATION_STRING
{
public:
  explicit MSG_LOCATION_STRING(std::string text) : m_text(std::move(text)) {}
  // UTF-8, as Tcl keeps text.
  const char* get_string() const { return m_text.c_str(); }

private:
  std::string m_text;
};

// One object of a location.
class MSG_LOCATION_NODE
{
public:
  explicit MSG_LOCATION_NODE(std::string label) : m_label(std::move(label)) {}
  const char* get_label() const { return m_label.get_string(); }

private:
  MSG_LOCATION_STRING m_label;
};

class MSG_LOCATION_SCHEMA
{
public:
  virtual ~MSG_LOCATION_SCHEMA();
  MSG_LOCATION_SCHEMA(const MSG_LOCATION_SCHEMA&) = delete;
  MSG_LOCATION_SCHEMA& operator=(const MSG_LOCATION_SCHEMA&) = delete;

  virtual int get_location_type() const = 0;
  // This location as a generic one; null when it is of another kind.
  virtual MSG_GEN_LOCATION_SCHEMA* cast_to_gen() { return nullptr; }
  // This location as a place in a design file; null when it is of another kind.
  virtual MSG_FILE_LOCATION_SCHEMA* cast_to_file() { return nullptr; }

  // Builds a location from the words of a command (argv[0] is the command's
  // name) as a Tcl command procedure would: TCL_OK with a handle of the new
  // location as the interpreter's result (resolve it with ktcl_get_ptr, and
  // give the location to destroy when done), or TCL_ERROR with the reason
  // as the result.
  static int from_tcl_string(void* client_data, Tcl_Interp* interp, int argc, const char** argv);
  // Forgets the location's handle and deletes it.
  static void destroy(MSG_LOCATION_SCHEMA* schema);

protected:
  MSG_LOCATION_SCHEMA() = default;
};

class MSG_GEN_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA
{
public:
  using OBJECTS = std::vector<std::unique_ptr<MSG_LOCATION_NODE>>;

  explicit MSG_GEN_LOCATION_SCHEMA(std::string source) : m_source(std::move(source)) {}

  int get_location_type() const override { return MSG_LOCATION_TYPE_GEN; }
  MSG_GEN_LOCATION_SCHEMA* cast_to_gen() override { return this; }

  const MSG_LOCATION_STRING& get_source() const { return m_source; }
  void add_object(std::string label) { m_objects.push_back(std::make_unique<MSG_LOCATION_NODE>(std::move(label))); }
  OBJECTS::const_iterator get_objects_begin() const { return m_objects.begin(); }
  OBJECTS::const_iterator get_objects_end() const { return m_objects.end(); }

private:
  MSG_LOCATION_STRING m_source;
  OBJECTS m_objects;
};

// A place in a design file: the file's path (UTF-8) and a line from 1 (0:
// the file as a whole).
class MSG_FILE_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA
{
public:
  MSG_FILE_LOCATION_SCHEMA(std::string file, int line) : m_file(std::move(file)), m_line(line > 0 ? line : 0) {}

  int get_location_type() const override { return MSG_LOCATION_TYPE_FILE; }
  MSG_FILE_LOCATION_SCHEMA* cast_to_file() override { return this; }

  const MSG_LOCATION_STRING& get_file() const { return m_file; }
  int get_line() const { return m_line; }

private:
  MSG_LOCATION_STRING m_file;
  int m_line;
};
