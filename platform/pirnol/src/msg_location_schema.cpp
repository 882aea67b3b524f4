/*
 * Builds a location schema from a Tcl argument list and answers with the name of a handle to it,
 * or leaves the reason for a refusal in the interpreter's result.
 */
#include <pirnol/msg_location_schema.h>

#include <talsek/tsk_handle.h>

#include <tcl.h>

#include <cstring>

namespace
{

int fail(Tcl_Interp* interp, const std::string& reason)
{
  if (interp)
    Tcl_SetObjResult(interp, Tcl_NewStringObj(reason.c_str(), -1));
  return TCL_ERROR;
}

}  // namespace

MSG_LOCATION_SCHEMA::~MSG_LOCATION_SCHEMA() = default;

void MSG_LOCATION_SCHEMA::destroy(MSG_LOCATION_SCHEMA* schema)
{
  if (!schema)
    return;
  // The handles go while the pointer still names a live object; after the delete they would lead
  // to freed memory.
  tsk_drop_handles(schema);
  delete schema;
}

int MSG_LOCATION_SCHEMA::from_tcl_string(void*, Tcl_Interp* interp, int argc, const char** argv)
{
  const char* source = nullptr;
  std::vector<std::string> objects;
  // Options come in pairs from argv[1] on; argv[0] is skipped. -object may be repeated and keeps
  // its order.
  for (int i = 1; i < argc; i += 2)
  {
    const char* const option = argv[i];
    if (i + 1 >= argc)
      return fail(interp, std::string("the location's option \"") + option + "\" needs a value");
    if (std::strcmp(option, "-source") == 0)
    {
      if (source)
        return fail(interp, "the location names its -source more than once");
      source = argv[i + 1];
    }
    else if (std::strcmp(option, "-object") == 0)
      objects.emplace_back(argv[i + 1]);
    else
      return fail(interp, std::string("unknown option \"") + option + "\" in the location: must be -source or -object");
  }
  if (!source)
    return fail(interp, "the location names no -source");
  // Allocated after the last check, so a refused argument list leaves nothing to free.
  auto* schema = new MSG_GEN_LOCATION_SCHEMA(source);
  for (std::string& label : objects)
    schema->add_object(std::move(label));
  const std::string handle = tsk_make_handle(schema, "msg_location_schema");
  if (interp)
    Tcl_SetObjResult(interp, Tcl_NewStringObj(handle.c_str(), -1));
  return TCL_OK;
}
