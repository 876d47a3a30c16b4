/* The commands that write the module hierarchy: hrc_dump_model and its
   deprecated predecessor hrc_write_model. Every check that can refuse
   comes before the output file is opened, so that a refusal leaves an
   existing file as it was. */
#include <stdio.h>

#include <string>

#include "base/core/compile/cmp_struct.h"
#include "base/core/hrc/hrc.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/getopt.h"
#include "base/shell/cmd/cmdInt.h"

/* Whether the hierarchy can be dumped; the reason on the output stream
   when not. */
static boolean hrc_cmd_hierarchy_ready(KavloEnv_ptr env)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  cmp_struct_ptr cmps = cmp_struct_get(env);
  if (cmps == NULL || !cmp_struct_get_hrc_built(cmps)) {
    StreamMgr_print_output(streams, "The HRC structure was not built, use command flatten_hierarchy\n");
    return false;
  }
  if (!KavloEnv_has_value(env, ENV_HRC_HIERARCHY)) {
    StreamMgr_print_output(streams, "The HRC structure is not available, cannot dump the model\n");
    return false;
  }
  return true;
}

/* Opens the destination (the output stream without a name); null after
   the message. */
static FILE* hrc_cmd_open(KavloEnv_ptr env, const std::string& name, boolean has_name)
{
  if (!has_name) return StreamMgr_get_output_stream(StreamMgr_get(env));
  FILE* out = fopen(name.c_str(), "w");
  if (out == NULL) StreamMgr_print_error(StreamMgr_get(env), "Unable to open file \"%s\".\n", name.c_str());
  return out;
}

static void hrc_cmd_log(KavloEnv_ptr env, const char* fmt, const char* a, const char* b)
{
  if (!opt_verbose_level_ge(OptsHandler_get(env), 1)) return;
  Logger_log(Logger_get(env), fmt, a, b);
}

/* The dump, under a frame; the dumper closes a file that is not one of
   the streams. */
static int hrc_cmd_dump(KavloEnv_ptr env, HrcDumperFormat format, FILE* out, boolean rename,
                        boolean indent)
{
  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = Hrc_dump_model(env, format, out, rename, indent); })) {
    result = 1;
  }
  return result;
}

static const char* const hrc_dump_model_usage[] = {
    "usage: hrc_dump_model [-h]  -f format [-o filename] [-d][-i]\n",
    "  -h \t\tPrints the command usage.\n",
    "  -f format\tDumps in the given format (debug, zdl or xml)\n",
    "  -o filename\tDumps output to \"filename\"\n",
    "  -d \t\tRenames every module name appending the suffix \"_hrc\"\n",
    "  -i Disable indentation.\n",
    NULL};

static int CommandHrcDumpModel(KavloEnv_ptr env, int argc, char** argv)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  std::string format_text, file_name;
  boolean has_format = false, has_file = false, rename = false, indent = true;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "ho:f:di")) != -1) {
    switch (c) {
      case 'f':
        has_format = true;
        format_text = state.optarg;
        break;
      case 'o':
        has_file = true;
        file_name = state.optarg;
        break;
      case 'd': rename = true; break;
      case 'i': indent = false; break;
      default: return cmd_usage(env, hrc_dump_model_usage);
    }
  }
  if (state.optind < argc) return cmd_usage(env, hrc_dump_model_usage);
  if (!has_format) {
    StreamMgr_print_output(streams, "Dump format not specified!\n");
    return cmd_usage(env, hrc_dump_model_usage);
  }
  if (!hrc_cmd_hierarchy_ready(env)) return 1;
  const HrcDumperFormat format = HrcDumperFormat_from_string(format_text.c_str());
  if (format == HDF_INVALID) {
    StreamMgr_print_error(streams, "Invalid format '%s'\n", format_text.c_str());
    StreamMgr_print_error(streams, "Valid formats are: %s\n", HrcDumperFormat_get_available());
    return 1;
  }
  FILE* out = hrc_cmd_open(env, file_name, has_file);
  if (out == NULL) return 1;
  hrc_cmd_log(env, "Dumping hrc model in format '%s' into file '%s'...", format_text.c_str(),
              has_file ? file_name.c_str() : "stdout");
  const int result = hrc_cmd_dump(env, format, out, rename, indent);
  if (result == 0 && opt_verbose_level_ge(OptsHandler_get(env), 1)) {
    Logger_log(Logger_get(env), "  done.\n");
  }
  return result;
}

static const char* const hrc_write_model_usage[] = {
    "usage: hrc_write_model [-h] [-o filename] [-d]\n", "  -h \t\tPrints the command usage.\n",
    "  -o filename\tWrites output to \"filename\"\n",
    "  -d Renames every module name appending the suffix \"_hrc\"\n", NULL};

static int CommandHrcWriteModel(KavloEnv_ptr env, int argc, char** argv)
{
  std::string file_name;
  boolean has_file = false, rename = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "ho:d")) != -1) {
    switch (c) {
      case 'h': return cmd_usage(env, hrc_write_model_usage);
      case 'o':
        has_file = true;
        file_name = state.optarg;
        break;
      case 'd': rename = true; break;
      default: break;
    }
  }
  StreamMgr_print_error(StreamMgr_get(env), "Warning: %s has been deprecated in favor of %s\n",
                        argv[0], "hrc_dump_model -f zdl");
  if (state.optind < argc) return cmd_usage(env, hrc_write_model_usage);
  if (!hrc_cmd_hierarchy_ready(env)) return 1;
  FILE* out = hrc_cmd_open(env, file_name, has_file);
  if (out == NULL) return 1;
  hrc_cmd_log(env, "Writing hrc model into file \"%s\"..%s", has_file ? file_name.c_str() : "stdout", "");
  const int result = hrc_cmd_dump(env, HDF_ZDL, out, rename, true);
  if (opt_verbose_level_ge(OptsHandler_get(env), 1)) Logger_log(Logger_get(env), ".. done.\n");
  return result;
}

void HrcCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "hrc_write_model", CommandHrcWriteModel, 0, 0);
  Cmd_command_add(env, "hrc_dump_model", CommandHrcDumpModel, 0, 0);
}

void HrcCmd_quit(KavloEnv_ptr env)
{
  Cmd_command_remove(env, "hrc_write_model");
  Cmd_command_remove(env, "hrc_dump_model");
}
