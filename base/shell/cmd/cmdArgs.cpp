/* Readers of property indexes, trace slices and argument counts shared by
   the command handlers. */
#include "base/shell/cmd/cmdArgs.h"

#include "base/core/compile/cmp_struct.h"
#include "base/core/prob/prop/ProblemDbAccessor.h"
#include "base/core/utils/EnvObject.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/utils.h"
#include "base/shell/cmd/cmdInt.h"

int cmd_parse_property_index(const PropDbAccessor_ptr prop_db, const char* text)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(prop_db));
  char* end = NULL;
  int index = 0;
  if (Utils_strtoint(text, &end, &index) != 0 || (*end != '\0' && *end != ' ' && *end != '\t')) {
    StreamMgr_print_error(StreamMgr_get(env),
                          "Error: property index \"%s\" is not a valid value (must be integer).\n",
                          text);
    return -1;
  }
  return cmd_check_property_index(prop_db, index) == 1 ? -1 : index;
}

int cmd_check_property_index(const PropDbAccessor_ptr prop_db, int index)
{
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(prop_db));
  StreamMgr_ptr streams = StreamMgr_get(env);
  ProblemDbAccessor_ptr problems = PROBLEM_DB_ACCESSOR(prop_db);
  int first = -1;
  int last = -1;
  ProblemDbAccessor_get_problems_range(problems, &first, &last);
  if (first < 0) {
    cmp_struct_ptr cmps = cmp_struct_get(env);
    if (cmps != NULL && cmp_struct_get_flatten_hrc(cmps)) {
      StreamMgr_print_error(streams, "Error: there isn't any property available.\n");
    }
    else {
      StreamMgr_print_error(streams, "The hierarchy must be flattened before. Use the "
                                     "\"flatten_hierarchy\" command.\n");
    }
    return 1;
  }
  if (index < first || index > last) {
    StreamMgr_print_output(streams,
                           "Error: %d is not a valid property index, must be in the range "
                           "[%d,%d].\n",
                           index, first, last);
    return 1;
  }
  if (!ProblemDbAccessor_has_problem_at_index(problems, index)) {
    StreamMgr_print_output(streams,
                           "Error: %d is not a valid property index, as it does not contain a "
                           "property\n",
                           index);
    return 1;
  }
  return 0;
}

int cmd_parse_trace_slice(const KavloEnv_ptr env, const char* text, int* trace_number,
                          int* first_state, int* last_state)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  *first_state = 0;
  *last_state = 0;

  char* end = NULL;
  int value = 0;
  if (Utils_strtoint(text, &end, &value) != 0) {
    StreamMgr_print_error(streams,
                          "Error: \"%s\" is not a valid trace number (must be a positive  "
                          "integer).\n",
                          text);
    return 1;
  }
  *trace_number = value;
  if (*end != '.') return 0;

  const char* first_text = end + 1;
  value = 0;
  if (Utils_strtoint(first_text, &end, &value) != 0) {
    StreamMgr_print_error(streams,
                          "Error: \"%s\" is not a valid state number (must be an integer).\n",
                          first_text);
    return 1;
  }
  *first_state = value;
  if (*end != ':') return 0;

  const char* last_text = end + 1;
  value = 0;
  if (Utils_strtoint(last_text, &end, &value) != 0) {
    StreamMgr_print_error(streams,
                          "Error: \"%s\" is not a valid state number (must be an integer).\n",
                          last_text);
    return 1;
  }
  *last_state = (value == 0 && *end == '\0') ? -1 : value;
  return 0;
}

int cmd_check_non_option_args(const KavloEnv_ptr env, int argc, int expected,
                              int first_index, int (*usage)(KavloEnv_ptr env, void* arg),
                              void* usage_arg)
{
  if (argc == expected + first_index) return 0;
  StreamMgr_print_error(StreamMgr_get(env),
                        "Error: wrong number of non option arguments; given %d but expected "
                        "%d.\n",
                        argc - first_index, expected);
  return usage != NULL ? usage(env, usage_arg) : 1;
}
