/* The option commands `set` and `unset`: showing, changing, creating and
   removing the options of the environment's option table, the shell's
   output, error and history files included. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "base/core/opt/opt.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"
#include "base/shell/cmd/cmdModel.h"
#include "kdd/util/util.h"

/* The input file cannot change under a model already read. */
static boolean cmd_input_file_trigger(OptsHandler_ptr opts, const char* name, const char* value,
                                      Trigger_action action, void* arg)
{
  (void)opts;
  (void)name;
  (void)value;
  KavloEnv_ptr env = KAVLO_ENV(arg);
  if (action == ACTION_SET && cmd_model_is_read(env)) {
    StreamMgr_ptr streams = StreamMgr_get(env);
    StreamMgr_print_output(streams,
                           "***** Warning: a model is already loaded -- input_file not changed.\n");
    StreamMgr_print_output(streams,
                           "***** The model should be reset (e.g., using command \"reset\")\n");
    StreamMgr_print_output(streams, "***** before the input_file can be changed.\n");
    return false;
  }
  return true;
}

namespace {
/* Keeps the input-file trigger attached while `set` runs. */
class InputFileTrigger {
 public:
  InputFileTrigger(KavloEnv_ptr env) : opts_(OptsHandler_get(env))
  {
    attached_ = OptsHandler_add_option_trigger(opts_, INPUT_FILE, cmd_input_file_trigger, env);
  }
  ~InputFileTrigger()
  {
    if (attached_) OptsHandler_remove_option_trigger(opts_, INPUT_FILE, cmd_input_file_trigger);
  }

 private:
  OptsHandler_ptr opts_;
  boolean attached_;
};
}  // namespace

static boolean cmd_is_std_stream(FILE* file) { return file == stdout || file == stderr; }

/* "set kavlo_stdout" and "set kavlo_stderr": the named file (the standard
   stream for "-" or when it cannot be opened) becomes the stream. */
static void cmd_set_stream_file(KavloEnv_ptr env, boolean error_stream, const char* value)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  FILE* standard = error_stream ? stderr : stdout;
  FILE* current = error_stream ? StreamMgr_release_error_file(streams)
                               : StreamMgr_release_output_file(streams);
  if (current != NULL && !cmd_is_std_stream(current)) fclose(current);

  const char* name = value[0] == '\0' ? "-" : value;
  FILE* file = standard;
  if (strcmp(name, "-") != 0) {
    file = Cmd_file_open(env, name, "w", NULL, false);
    if (file == NULL) file = standard;
  }
  setvbuf(file, NULL, _IOLBF, 0);
  if (error_stream) {
    StreamMgr_set_error_stream(streams, file);
  }
  else {
    StreamMgr_set_output_stream(streams, file);
  }
}

/* "set history": the file recording the lines of the interactive prompt. */
static void cmd_set_history_file(KavloEnv_ptr env, const char* value)
{
  if (CmdHistoryFile != NULL && !cmd_is_std_stream(CmdHistoryFile)) fclose(CmdHistoryFile);
  CmdHistoryFile = NULL;
  if (value[0] != '\0') CmdHistoryFile = Cmd_file_open(env, value, "w", NULL, false);
}

/* The messages of a refused value. */
static void cmd_report_refused_value(KavloEnv_ptr env, const char* name, const char* value)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (OptsHandler_is_enum_option(opts, name) || OptsHandler_is_bool_option(opts, name)) {
    char** values = NULL;
    int count = 0;
    OptsHandler_get_enum_option_values(opts, name, &values, &count);
    StreamMgr_print_error(streams, "Possible values are: \"");
    for (int i = 0; i < count; ++i) {
      StreamMgr_print_error(streams, "%s%s", i > 0 ? " " : "", values[i]);
      Mem_free(values[i]);
    }
    Mem_free(values);
    StreamMgr_print_error(streams, "\"\n");
  }
  else if (OptsHandler_is_int_option(opts, name)) {
    StreamMgr_print_error(streams, "The option requires an integer argument\n");
  }
  StreamMgr_print_error(streams, "Cannot assign value \"%s\" to option \"%s\"\n", value, name);
}

static int cmd_set_option(KavloEnv_ptr env, const std::string& name, const std::string& value,
                          boolean has_value)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  const char* n = name.c_str();

  if (!OptsHandler_is_option_registered(opts, n)) {
    StreamMgr_print_output(streams, "Defining new environment variable \"%s\"\n", n);
    if (!OptsHandler_register_user_option(opts, n, has_value ? value.c_str() : "1")) {
      StreamMgr_print_error(streams, "Some error occurred while registering option \"%s\"\n", n);
      return 1;
    }
    return 0;
  }
  if (!OptsHandler_is_option_public(opts, n)) {
    StreamMgr_print_error(streams, "Option \"%s\" is private. Cannot set value for \"%s\"\n", n, n);
    return 1;
  }
  if (!has_value) {
    if (OptsHandler_is_bool_option(opts, n)) {
      if (OptsHandler_set_bool_option_value(opts, n, true)) return 0;
      cmd_report_refused_value(env, n, "1");
      return 1;
    }
    StreamMgr_print_error(streams, "Please provide a value for option \"%s\"\n", n);
    return 0;
  }
  if (OptsHandler_set_option_value(opts, n, value.c_str())) return 0;
  cmd_report_refused_value(env, n, value.c_str());
  return 1;
}

static int cmd_set_usage(KavloEnv_ptr env)
{
  StreamMgr_print_output(StreamMgr_get(env), "usage: set [-h] [name [value]]\n");
  StreamMgr_print_error(StreamMgr_get(env), "   -h \t\tPrints the command usage.\n");
  return 1;
}

static int CommandSetVariable(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1) return cmd_set_usage(env);
  const int left = argc - state.optind;
  if (left > 2) return cmd_set_usage(env);
  if (left == 0) {
    OptsHandler_print_all_options(OptsHandler_get(env), cmd_out(env), false);
    return 0;
  }

  const std::string name = argv[state.optind];
  const boolean has_value = left == 2;
  const std::string value = has_value ? argv[state.optind + 1] : "";

  if (name == "kavlo_stdout" || name == "kavlo_stderr") {
    cmd_set_stream_file(env, name == "kavlo_stderr", value.c_str());
  }
  else if (name == "history") {
    cmd_set_history_file(env, value.c_str());
  }

  InputFileTrigger trigger(env);
  return cmd_set_option(env, name, value, has_value);
}

static const char* const unset_usage[] = {"usage: unset [-h] variables \n",
                                          "   -h \t\tPrints the command usage.\n", NULL};

static int CommandUnsetVariable(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  if (Utils_getopt(&state, argc, argv, "h") != -1 || state.optind >= argc) {
    return cmd_usage(env, unset_usage);
  }
  OptsHandler_ptr opts = OptsHandler_get(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  int result = 0;
  for (int i = state.optind; i < argc; ++i) {
    const char* name = argv[i];
    boolean done = true;
    if (!OptsHandler_is_option_registered(opts, name)) {
      StreamMgr_print_error(streams, "Warning: Option \"%s\" is not registered\n", name);
    }
    else if (OptsHandler_is_user_option(opts, name)) {
      done = OptsHandler_unregister_option(opts, name);
    }
    else if (OptsHandler_is_bool_option(opts, name)) {
      done = OptsHandler_set_bool_option_value(opts, name, false);
    }
    else {
      done = OptsHandler_reset_option_value(opts, name);
    }
    /* a trigger may veto the change: say so rather than pretend */
    if (!done) {
      StreamMgr_print_error(streams, "Cannot unset option \"%s\"\n", name);
      result = 1;
    }
  }
  return result;
}

void OptCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "set", CommandSetVariable, 0, 1);
  Cmd_command_add(env, "unset", CommandUnsetVariable, 0, 1);
}
