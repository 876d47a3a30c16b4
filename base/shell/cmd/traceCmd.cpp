/* The trace commands. */
#include "base/shell/cmd/traceCmd.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "base/core/compile/compile.h"
#include "base/core/trace/TraceMgr.h"
#include "base/core/trace/TraceOpt.h"
#include "base/core/trace/loaders/TraceLoader.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/UStringMgr.h"
#include "base/core/utils/array.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmd.h"
#include "base/shell/cmd/cmdArgs.h"
#include "base/shell/cmd/cmdInt.h"

namespace {

/* A whole decimal number; on failure *rest is the text from the first
   character that is not part of it. */
bool read_whole_int(const char* text, int* value, const char** rest)
{
  errno = 0;
  char* e = nullptr;
  const long v = strtol(text, &e, 10);
  *rest = e;
  if (e == text || *e != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *value = (int)v;
  return true;
}

/* ------------------------------------------------------------ show_traces */

const char* const show_traces_usage[] = {
    "usage: show_traces [-h] [-v] [-t] [-A] [-m | -o output-file] [-p plugin-no] [-a | "
    "trace_number[.from_state[:[to_state]]] \n",
    "  -h \t\tPrints the command usage.\n",
    "  -v \t\tVerbosely prints traces content (unchanged vars also).\n",
    "  -a \t\tPrints all the currently stored traces.\n",
    "  -t \t\tPrints only the total number of currently stored traces.\n",
    "  -A \t\tPrints the trace in anonimized form.\n",
    "  -d \t\tDisables the printing of DEFINEs .\n",
    "  -m \t\tPipes output through the program specified by the \"PAGER\"\n",
    "     \t\tenvironment variable if defined, else through the UNIX\n     \t\tcommand \"more\".\n",
    "  -p plugin-no\tUses the specified trace plugin to explain the trace.\n",
    "  -o out-file\tWrites the generated output to \"file\".\n",
    "             \tIf -a is also specified, then each trace is stored in\n             \ta "
    "separate file named \"num_output-file\" where num\n             \tis the trace number\n",
    "  trace_number\tThe number of the trace to be printed.\n",
    "  from_state\tLeft end of the trace slice to be printed.\n",
    "  to_state\tRight end of the trace slice to printed.\n  \t\t(if omitted, last step is "
    "assumed by default.)\n",
    "You can control the behavior of this command even through the "
    "variables:\ntraces_regex, traces_show_defines, traces_show_defines_with_next,\ntraces_hiding_"
    "prefix\n",
    NULL};

int CommandShowTraces(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  TraceMgr_ptr mgr = TraceMgr_get(env);
  const int count = TraceMgr_get_size(mgr);
  int trace_no = count;
  int from_state = 0;
  int to_state = 0;
  int plugin = TraceMgr_get_default_plugin(mgr);
  bool all = false;
  bool only_count = false;
  bool use_pager = false;
  std::string out_file;
  bool has_out_file = false;
  TraceOpt_ptr opt = trace_opt_update_from_env(env);

  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  int result = 0;
  bool refused = false;
  while (!refused && (c = Utils_getopt(&state, argc, argv, "hvAatmp:o:d")) != -1) {
    switch (c) {
      case 'v':
        if (plugin == 0) plugin = 1;
        else StreamMgr_print_error(streams, "Warning: -v option ignored.\n");
        break;
      case 'p': {
        const char* rest;
        int p;
        if (!read_whole_int(state.optarg, &p, &rest) || p < 0 ||
            p >= TraceMgr_get_plugins_number(mgr)) {
          StreamMgr_print_error(streams,
                                "Error: \"%s\" is not a valid trace plugin value for \"show_traces "
                                "-p\" command line option.\n",
                                state.optarg);
          refused = true;
          break;
        }
        plugin = p;
        break;
      }
      case 'A': TraceOpt_set_obfuscate(opt, true); break;
      case 'd': TraceOpt_set_show_defines(opt, false); break;
      case 'a': all = true; break;
      case 't': only_count = true; break;
      case 'm':
        if (has_out_file) refused = true;
        else use_pager = true;
        break;
      case 'o':
        if (use_pager) refused = true;
        else {
          out_file = state.optarg;
          has_out_file = true;
        }
        break;
      default: refused = true; break;
    }
  }
  if (refused) {
    TraceOpt_destroy(opt);
    return cmd_usage(env, show_traces_usage);
  }
  if (count == 0) {
    StreamMgr_print_output(streams, "There are no traces currently available.\n");
    TraceOpt_destroy(opt);
    return 0;
  }
  if (all) {
    if (state.optind < argc) {
      TraceOpt_destroy(opt);
      return cmd_usage(env, show_traces_usage);
    }
  }
  else if (state.optind < argc) {
    if (cmd_parse_trace_slice(env, argv[state.optind], &trace_no, &from_state, &to_state) != 0) {
      TraceOpt_destroy(opt);
      return 1;
    }
    if (trace_no < 1 || trace_no > count) {
      StreamMgr_print_error(streams, "Invalid trace number (valid values are 1-%d).\n", count);
      TraceOpt_destroy(opt);
      return 1;
    }
  }
  if (only_count) {
    if (count == 1) StreamMgr_print_error(streams, "There is %d trace currently available.\n", count);
    else StreamMgr_print_error(streams, "There are %d traces currently available.\n", count);
    TraceOpt_destroy(opt);
    return 0;
  }
  FILE* pager = NULL;
  if (use_pager) {
    pager = Cmd_open_pager(env, 1);
    if (pager == NULL) {
      TraceOpt_destroy(opt);
      return 1;
    }
    TraceOpt_set_output_stream(opt, pager);
  }
  if (all && has_out_file) {
    for (int n = 1; n <= count && result == 0; ++n) {
      const std::string name = std::to_string(n) + "_" + out_file;
      FILE* f = CmdOpenFile(env, name.c_str());
      if (f == NULL) {
        result = 1;
        break;
      }
      TraceOpt_set_output_stream(opt, f);
      result = TraceMgr_show_traces(env, plugin, false, n, opt, count, 0, 0);
      TraceOpt_set_output_stream(opt, StreamMgr_get_output_stream(streams));
      Cmd_close_file(f);
    }
  }
  else if (all) {
    result = TraceMgr_show_traces(env, plugin, true, -1, opt, count, 0, 0);
  }
  else {
    FILE* f = NULL;
    if (has_out_file) {
      f = CmdOpenFile(env, out_file.c_str());
      if (f == NULL) result = 1;
      else TraceOpt_set_output_stream(opt, f);
    }
    if (result == 0) {
      result = TraceMgr_show_traces(env, plugin, false, trace_no, opt, count, from_state, to_state);
    }
    if (f != NULL) {
      TraceOpt_set_output_stream(opt, StreamMgr_get_output_stream(streams));
      Cmd_close_file(f);
    }
  }
  if (pager != NULL) {
    TraceOpt_set_output_stream(opt, StreamMgr_get_output_stream(streams));
    Cmd_close_pager(pager);
  }
  StreamMgr_reset_indent_size(streams);
  TraceOpt_destroy(opt);
  return result;
}

/* ----------------------------------------------------------- show_plugins */

const char* const show_plugins_usage[] = {
    "usage: show_plugins [-h]  [-n  plugin_index | -a]\n",
    "  -h                Prints the command usage.\n",
    "  -a                Shows all registered plugins.\n",
    "  -n plugin_index   Shows only the description of the specified plugin_index.\n", NULL};

int CommandShowPlugins(KavloEnv_ptr env, int argc, char** argv)
{
  int index = -1;
  bool all = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hn:a")) != -1) {
    switch (c) {
      case 'a':
        if (index >= 0) return cmd_usage(env, show_plugins_usage);
        all = true;
        break;
      case 'n': {
        if (all) return cmd_usage(env, show_plugins_usage);
        const char* rest;
        if (!read_whole_int(state.optarg, &index, &rest)) {
          StreamMgr_print_error(StreamMgr_get(env),
                                "Error: \"%s\" is not a valid value for\"-show_plugins\" command "
                                "line option.\n",
                                rest);
          return cmd_usage(env, show_plugins_usage);
        }
        break;
      }
      default: return cmd_usage(env, show_plugins_usage);
    }
  }
  return TraceMgr_show_plugins(env, all, index);
}

/* ------------------------------------------------------------- read_trace */

const char* const read_trace_usage[] = {
    "usage: read_trace [-u] [-s] (-h | file_name | -i file_name)\n  -h \t Prints the command "
    "usage.\n  -u \t Output a warning instead of an error for every undefined symbol.\n  -s \t "
    "Output a warning instead of an error for every symbol placed in \n \t inappropriate trace "
    "section.\n  -i file_name  Option -i is deprecated.\n  file-name     Trace is read from a "
    "given XML file.\n",
    NULL};

int CommandReadTrace(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  bool halt_undefined = true;
  bool halt_section = true;
  std::string file;
  bool deprecated_i = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "husi:")) != -1) {
    switch (c) {
      case 'u': halt_undefined = false; break;
      case 's': halt_section = false; break;
      case 'i':
        file = state.optarg;
        deprecated_i = true;
        StreamMgr_print_error(streams, "Warning: option -i is deprecated feature.\n");
        break;
      default: return cmd_usage(env, read_trace_usage);
    }
  }
  if (!deprecated_i) {
    if (state.optind >= argc) {
      StreamMgr_print_error(streams, "Error: Input XML file has to be provided.\n");
      return 1;
    }
    if (argc - state.optind > 1) {
      StreamMgr_print_error(streams, "Error: Only one input XML file can be specified.\n");
      return 1;
    }
    file = argv[state.optind];
    if (file.empty()) {
      StreamMgr_print_error(streams, "Error: Input XML file name is empty.\n");
      return 1;
    }
  }
  else if (state.optind < argc) {
    StreamMgr_print_error(streams, "Error: unknown option is provided to command : %s\n",
                          argv[state.optind]);
    return 1;
  }
  if (Compile_check_if_flat_model_was_built(env, cmd_err(env), false) != 0) return 1;
  Trace_ptr trace = TraceUtils_read_xml_trace(env, file.c_str(), halt_undefined, halt_section);
  if (trace == NULL) {
    StreamMgr_print_error(streams, "Unable to load trace from XML File \"%s\".\n", file.c_str());
    return 1;
  }
  const int index = TraceMgr_register_trace(TraceMgr_get(env), trace);
  StreamMgr_print_error(streams, "Trace is stored at %d index \n", index + 1);
  return 0;
}

/* ------------------------------------------- execute_(partial_)traces */

void print_execute_usage(KavloEnv_ptr env, bool partial)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  TraceMgr_ptr mgr = TraceMgr_get(env);
  if (partial) {
    StreamMgr_print_error(streams, "usage: execute_partial_traces [-h] [-v] [-r] [-m | -o file] "
                                   "[-e engine] [-a | trace_number]\n");
  }
  else {
    StreamMgr_print_error(streams, "usage: execute_traces [-h] [-v] [-m | -o file] [-e engine] "
                                   "[-a | trace_number]\n");
  }
  StreamMgr_print_error(streams, "  -h \t\tPrints the command usage.\n");
  StreamMgr_print_error(streams, "  -v \t\tVerbosely prints execution steps.\n");
  StreamMgr_print_error(streams, "  -a \t\tExecutes all the currently stored traces.\n");
  if (partial) {
    StreamMgr_print_error(streams, "  -r \t\tPerforms restart on complete states (deprecated).\n");
  }
  StreamMgr_print_error(streams, "  -m \t\tPipes output through the program specified by the "
                                 "\"PAGER\"\n     \t\tenvironment variable if defined, else "
                                 "through the UNIX\n     \t\tcommand \"more\".\n");
  StreamMgr_print_error(streams, "  -o file\tWrites the generated output to \"file\". This option "
                                 "\n     \t\tis incompatible with -m.\n");
  StreamMgr_print_error(streams, "  -e executor\tSelects an executor to perform trace re-execution.\n");
  array_t* names = partial ? TraceMgr_get_partial_trace_executors(mgr)
                           : TraceMgr_get_complete_trace_executors(mgr);
  if (array_n(names) > 0) {
    StreamMgr_print_error(streams, "\t\t(must be one of the following registered executors)\n");
    for (int i = 0; i < array_n(names); ++i) {
      const char* name = UStringMgr_get_string_text(array_fetch(UString_ptr, names, i));
      const char* desc = partial ? TraceMgr_get_partial_trace_executor_desc(mgr, name)
                                 : TraceMgr_get_complete_trace_executor_desc(mgr, name);
      StreamMgr_print_error(streams, "\t\t%s - %s\n", name, desc);
    }
    StreamMgr_print_error(streams, "\n");
  }
  else {
    StreamMgr_print_error(streams, "\t\t(no %s trace executors registered yet.)\n",
                          partial ? "partial" : "complete");
  }
  array_free(names);
  StreamMgr_print_error(streams, "  trace_number\tThe number of the trace to be executed.\n");
}

int execute_traces(KavloEnv_ptr env, int argc, char** argv, bool partial)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  TraceMgr_ptr mgr = TraceMgr_get(env);
  int verbosity = 0;
  bool all = false;
  bool use_pager = false;
  bool has_out_file = false;
  std::string out_file;
  std::string engine;
  bool has_engine = false;
  bool restart = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  bool refused = false;
  while (!refused && (c = Utils_getopt(&state, argc, argv, partial ? "hvarmo:e:" : "hvamo:e:")) != -1) {
    switch (c) {
      case 'v': ++verbosity; break;
      case 'a': all = true; break;
      case 'r':
        restart = true;
        break;
      case 'm':
        if (has_out_file) refused = true;
        else use_pager = true;
        break;
      case 'o':
        if (use_pager) refused = true;
        else {
          out_file = state.optarg;
          has_out_file = true;
        }
        break;
      case 'e': {
        if (has_engine) break;
        engine = state.optarg;
        if (partial && restart) {
          engine += "_r";
          StreamMgr_print_error(streams, "Warning: Option -r is deprecated\n");
        }
        const bool known = partial ? TraceMgr_get_partial_trace_executor(mgr, engine.c_str()) != NULL
                                   : TraceMgr_get_complete_trace_executor(mgr, engine.c_str()) != NULL;
        if (!known) {
          StreamMgr_print_error(streams, "Error: \"%s\" is not a valid executor\n", engine.c_str());
          refused = true;
          break;
        }
        has_engine = true;
        break;
      }
      default: refused = true; break;
    }
  }
  if (refused) {
    print_execute_usage(env, partial);
    return 1;
  }
  if (!has_engine) {
    const bool any = partial ? TraceMgr_get_default_partial_trace_executor(mgr) != NULL
                             : TraceMgr_get_default_complete_trace_executor(mgr) != NULL;
    if (!any) {
      StreamMgr_print_error(streams, "No valid executor found. Model must be built in order to "
                                     "perform trace re-execution.\n");
      return 1;
    }
  }
  FILE* output = NULL;
  if (use_pager) {
    output = Cmd_open_pager(env, 1);
    if (output == NULL) return 1;
  }
  else if (has_out_file) {
    output = CmdOpenFile(env, out_file.c_str());
    if (output == NULL) return 1;
  }
  auto close_output = [&] {
    if (output == NULL) return;
    if (use_pager) Cmd_close_pager(output);
    else Cmd_close_file(output);
  };
  const int count = TraceMgr_get_size(mgr);
  if (count == 0) {
    StreamMgr_print_error(streams, "There are no traces currently available.\n");
    close_output();
    return 0;
  }
  int trace_no = count;
  if (all) {
    if (state.optind < argc) {
      close_output();
      print_execute_usage(env, partial);
      return 1;
    }
    trace_no = 0;
  }
  else if (state.optind < argc) {
    const char* rest;
    if (!read_whole_int(argv[state.optind], &trace_no, &rest)) {
      StreamMgr_print_error(streams, "Error: \"%s\" is not a valid value (must be a positive integer).\n",
                            rest);
      close_output();
      return 1;
    }
    if (trace_no < 1 || trace_no > count) {
      StreamMgr_print_error(streams,
                            "Error: \"%d\" is not a valid trace number. Acceptable range is 1..%d.\n",
                            trace_no, count);
      close_output();
      return 1;
    }
  }
  const char* name = has_engine ? engine.c_str() : NULL;
  const int result =
      partial ? TraceMgr_execute_partial_traces(env, mgr, output, name, verbosity, trace_no)
              : TraceMgr_execute_traces(env, mgr, output, name, verbosity, trace_no);
  close_output();
  return result;
}

int CommandExecuteTraces(KavloEnv_ptr env, int argc, char** argv)
{
  return execute_traces(env, argc, argv, false);
}

int CommandExecutePartialTraces(KavloEnv_ptr env, int argc, char** argv)
{
  return execute_traces(env, argc, argv, true);
}

}  // namespace

void TraceCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "show_traces", CommandShowTraces, 0, 1);
  Cmd_command_add(env, "show_plugins", CommandShowPlugins, 0, 1);
  Cmd_command_add(env, "read_trace", CommandReadTrace, 0, 1);
  Cmd_command_add(env, "execute_traces", CommandExecuteTraces, 0, 1);
  Cmd_command_add(env, "execute_partial_traces", CommandExecutePartialTraces, 0, 1);
}
