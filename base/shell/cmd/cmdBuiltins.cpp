/* The shell's own commands: source, alias, unalias, history, help, echo,
   time, usage, which, quit and the hidden ones; the start-up files. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "base/core/cinit/cinit.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/getopt.h"
#include "base/core/utils/utils.h"
#include "base/shell/cmd/cmdInt.h"
#include "kdd/util/util.h"

/* Runs the option scanner over the handler's words; false (after the usage
   text) on -h or a letter outside optstring. Every other letter is handed to
   on_option. */
template <typename OnOption>
static boolean cmd_scan_options(KavloEnv_ptr env, int argc, char** argv, const char* optstring,
                                const char* const* usage, Utils_getopt_state* state,
                                OnOption&& on_option)
{
  Utils_getopt_state_init(state);
  int c;
  while ((c = Utils_getopt(state, argc, argv, optstring)) != -1) {
    if (c == 'h' || c == '?' || !on_option(c)) {
      cmd_usage(env, usage);
      return false;
    }
  }
  return true;
}

/* Scans options of a command that takes only -h; true when the number of
   remaining arguments lies between min and max. */
static boolean cmd_scan_help_only(KavloEnv_ptr env, int argc, char** argv,
                                  const char* const* usage, Utils_getopt_state* state, int min,
                                  int max)
{
  if (!cmd_scan_options(env, argc, argv, "h", usage, state, [](int) { return true; })) {
    return false;
  }
  int left = argc - state->optind;
  if (left < min || left > max) {
    cmd_usage(env, usage);
    return false;
  }
  return true;
}

#define CMD_ANY_NUMBER 1000000

/* --------------------------------------------------------------- source */

static const char* const source_usage[] = {
    "usage: source [-h] [-p] [-s] [-x] file_name [args]\n",
    "\t-h Prints the command usage.\n",
    "\t-p Supplies prompt before reading each line.\n",
    "\t-s Silently ignores nonexistent file.\n",
    "\t-x Echoes each line as it is executed.\n",
    NULL};

/* Consecutive ends of input that the interactive prompt forgives. */
#define CMD_MAX_INTERACTIVE_EOFS 5

/* Scripts open at once, the interactive prompt included. Each one holds the
   jump frame of its own dispatch; half of the frames stay for the commands
   that the innermost script runs (a model compilation takes five). */
#define CMD_MAX_SCRIPT_DEPTH (ERROR_MGR_MAX_FRAMES / 2)

/* Scripts being read now. */
static int cmd_script_depth = 0;

namespace {
/* Counts a script as open for the life of the object. */
struct ScriptDepth {
  ScriptDepth() { cmd_script_depth++; }
  ~ScriptDepth() { cmd_script_depth--; }
  ScriptDepth(const ScriptDepth&) = delete;
  ScriptDepth& operator=(const ScriptDepth&) = delete;
};

/* Closes a script when the reading ends, whichever way. */
struct ScriptFile {
  FILE* file;
  ~ScriptFile()
  {
    if (file != NULL && file != stdin) fclose(file);
  }
};
}  // namespace

/* Reads and runs the lines of a script; the result of the loop. */
static int cmd_source_loop(KavloEnv_ptr env, FILE* file, boolean interactive,
                           boolean prompt, boolean echo)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  std::unique_ptr<char[]> buffer(new char[CMD_LINE_BUFFER_SIZE]);
  int ends = 0;
  for (;;) {
    clearerr(file);
    CmdReadStatus read = cmd_read_line_status(env, buffer.get(), CMD_LINE_BUFFER_SIZE, file,
                                              prompt ? KavloCore_get_prompt_string() : NULL);
    if (ErrorMgr_interrupt_pending()) return 1;
    if (read == CMD_READ_END) {
      if (!interactive) return 0;
      if (++ends > CMD_MAX_INTERACTIVE_EOFS) return CMD_QUIT;
      char* program = get_program_name(OptsHandler_get(env));
      StreamMgr_print_error(streams, "\nUse \"quit\" to leave %s.\n",
                            program != NULL ? program : "(null)");
      continue;
    }
    if (read == CMD_READ_TOO_LONG) {
      StreamMgr_print_error(streams, "Line too long (more than %d characters)\n",
                            CMD_LINE_BUFFER_SIZE - 1);
      return 1;
    }

    char* line = buffer.get();
    if (echo) StreamMgr_print_output(streams, "%s", line);
    size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[n - 1] = '\0';

    boolean done = false;
    const char* text = cmd_history_substitution(env, line, &done);
    if (text == NULL) return 1;
    if (interactive) {
      if (done) StreamMgr_print_output(streams, "%s\n", text);
      if (text[0] != '\0') {
        cmd_history(env)->push_back(text);
        if (CmdHistoryFile != NULL) {
          fprintf(CmdHistoryFile, "%s\n", text);
          fflush(CmdHistoryFile);
        }
      }
    }
    int status = Cmd_execute_command_line(env, text);
    if (status != 0) return status;
    ends = 0;
  }
}

static int CommandSource(KavloEnv_ptr env, int argc, char** argv)
{
  boolean interactive = false, prompt = false, silent = false, echo = false;
  Utils_getopt_state state;
  if (!cmd_scan_options(env, argc, argv, "hipsx", source_usage, &state, [&](int c) {
        if (c == 'i') interactive = true;
        if (c == 'p') prompt = true;
        if (c == 's') silent = true;
        if (c == 'x') echo = true;
        return true;
      })) {
    return 1;
  }
  if (state.optind >= argc) return cmd_usage(env, source_usage);
  if (cmd_script_depth >= CMD_MAX_SCRIPT_DEPTH) {
    StreamMgr_print_error(StreamMgr_get(env), "source: scripts nested more than %d deep\n",
                          CMD_MAX_SCRIPT_DEPTH);
    return 1;
  }
  ScriptDepth depth;

  char* opened = NULL;
  ScriptFile script = {Cmd_file_open(env, argv[state.optind], "r", &opened, silent)};
  std::unique_ptr<char, void (*)(void*)> opened_name(opened, Mem_free);
  if (script.file == NULL) return silent ? 0 : 1;

  int status = cmd_source_loop(env, script.file, interactive, prompt, echo);
  if (script.file != stdin && status > 0) {
    StreamMgr_print_error(StreamMgr_get(env), "aborting 'source %s'\n", opened);
  }
  if (status > 0 && opt_on_failure_script_quits(OptsHandler_get(env))) return CMD_SCRIPT_FAILED;
  return status;
}

int Cmd_source_file(KavloEnv_ptr env, const char* name, const char* options)
{
  const char* argv[4];
  int argc = 0;
  argv[argc++] = "source";
  if (options != NULL) argv[argc++] = options;
  argv[argc++] = "--"; /* the name is no option even when it starts with "-" */
  argv[argc++] = name;
  return Cmd_execute_command(env, argc, argv);
}

int Cmd_source_startup_files(KavloEnv_ptr env)
{
  const std::string rc = KavloCore_get_tool_rc_file_name();
  char* library = KavloCore_get_library_path();
  const std::string master = std::string(library) + "/master" + rc;
  Mem_free(library);
  Cmd_source_file(env, master.c_str(), "-s");

  const std::string home = "~/" + rc;
  char* home_path = Util_tilde_expand(home.c_str());
  const boolean home_exists = Utils_file_exists(home_path);
  if (home_exists) Cmd_source_file(env, home.c_str(), "-s");
  if (Utils_file_exists(rc.c_str()) &&
      !(home_exists && Utils_files_are_the_same(home_path, rc.c_str()))) {
    Cmd_source_file(env, rc.c_str(), "-s");
  }
  Mem_free(home_path);
  return 0;
}

/* ---------------------------------------------------------------- quit */

static const char* const quit_usage[] = {
    "usage: quit [-h] [-s] | [-x] \n", "   -h  Prints the command usage.\n",
    "   -s  Frees all the used memory before quitting.\n",
    "   -x  Exits abruptly and silently.\n", NULL};

static int CommandQuit(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "hsx")) != -1) {
    if (c == 's') return CMD_QUIT_FREE;
    if (c == 'x') return CMD_EXIT_NOW;
    return cmd_usage(env, quit_usage);
  }
  if (state.optind < argc) return cmd_usage(env, quit_usage);
  return CMD_QUIT;
}

/* -------------------------------------------------------------- aliases */

static const char* const alias_usage[] = {"usage: alias [-h] [command [string]]\n",
                                          "   -h \t\tPrints the command usage.\n", NULL};

static void cmd_print_alias(KavloEnv_ptr env, const AliasDescriptor_t* alias)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  StreamMgr_print_output(streams, "%s\t", alias->name.c_str());
  for (const std::string& word : alias->words) StreamMgr_print_output(streams, " %s", word.c_str());
  StreamMgr_print_output(streams, "\n");
}

static int CommandAlias(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_help_only(env, argc, argv, alias_usage, &state, 0, CMD_ANY_NUMBER)) return 1;
  CmdAliasTable* aliases = cmd_alias_table(env);
  const int first = state.optind;
  if (argc == first) {
    for (auto& entry : *aliases) cmd_print_alias(env, entry.second);
    return 0;
  }
  auto found = aliases->find(argv[first]);
  if (argc == first + 1) {
    if (found != aliases->end()) cmd_print_alias(env, found->second);
    return 0;
  }
  if (found != aliases->end()) {
    AliasDescriptor_free(found->second);
    aliases->erase(found);
  }
  AliasDescriptor_t* alias = new AliasDescriptor_t();
  alias->name = argv[first];
  for (int i = first + 1; i < argc; ++i) alias->words.push_back(argv[i]);
  (*aliases)[alias->name] = alias;
  return 0;
}

static const char* const unalias_usage[] = {"usage: unalias [-h] alias_names\n",
                                            "   -h \t\tPrints the command usage.\n", NULL};

static int CommandUnalias(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_help_only(env, argc, argv, unalias_usage, &state, 1, CMD_ANY_NUMBER)) return 1;
  CmdAliasTable* aliases = cmd_alias_table(env);
  for (int i = state.optind; i < argc; ++i) {
    auto found = aliases->find(argv[i]);
    if (found != aliases->end()) {
      AliasDescriptor_free(found->second);
      aliases->erase(found);
    }
  }
  return 0;
}

/* -------------------------------------------------------------- history */

static const char* const history_usage[] = {"usage: history [-h] [num]\n",
                                            "   -h \t\tPrints the command usage.\n",
                                            "   num \t\tPrints the last num commands.\n", NULL};

/* A positive decimal number, or 0. */
static int cmd_positive_number(const char* text)
{
  int value = 0;
  if (Utils_str_to_int(text, &value) != 0 || value <= 0) return 0;
  return value;
}

static int CommandHistory(KavloEnv_ptr env, int argc, char** argv)
{
  int num = 30;
  boolean numbers = true;
  if (argc > 3 || (argc > 1 && argv[1][0] == '-')) return cmd_usage(env, history_usage);
  if (argc > 1) {
    num = cmd_positive_number(argv[1]);
    if (num == 0) return cmd_usage(env, history_usage);
  }
  if (argc > 2) {
    if (strcmp(argv[2], "-h") == 0) {
      numbers = false;
    }
    else {
      num = cmd_positive_number(argv[2]);
      if (num == 0) return cmd_usage(env, history_usage);
    }
  }
  CmdHistory* history = cmd_history(env);
  StreamMgr_ptr streams = StreamMgr_get(env);
  const int events = (int)history->size();
  for (int i = events > num ? events - num : 0; i < events; ++i) {
    if (numbers) StreamMgr_print_output(streams, "%d\t", i + 1);
    StreamMgr_print_output(streams, "%s\n", (*history)[i].c_str());
  }
  return 0;
}

/* ----------------------------------------------------------------- help */

static const char* const help_usage[] = {
    "usage: help [-h] [-a] [-p] [command]\n", "   -h \t\tPrints the command usage.\n",
    "   -a \t\tPrints help for all internal (hidden) commands.\n",
    "   -p \t\tDisable the use of a pager like 'more'\n", NULL};

#define CMD_HELP_COLUMN 35

static void cmd_list_commands(KavloEnv_ptr env, boolean hidden)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  boolean second = false, any = false;
  for (auto& entry : *cmd_command_table(env)) {
    const std::string& name = entry.first;
    if ((name[0] == '_') != hidden) continue;
    any = true;
    if (name.size() >= CMD_HELP_COLUMN) {
      if (second) StreamMgr_print_output(streams, "\n");
      StreamMgr_print_output(streams, "%-35s\n", name.c_str());
      second = false;
    }
    else if (!second) {
      StreamMgr_print_output(streams, "%-35s", name.c_str());
      second = true;
    }
    else {
      StreamMgr_print_output(streams, "%-35s\n", name.c_str());
      second = false;
    }
  }
  if (second || !any) StreamMgr_print_output(streams, "\n");
}

static int cmd_print_help_text(KavloEnv_ptr env, const char* text, boolean use_pager)
{
  if (!use_pager) {
    StreamMgr_print_output(StreamMgr_get(env), "%s\n", text);
    return 0;
  }
  FILE* pager = Cmd_open_pager(env, 1);
  if (pager == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Use option -p to disable the use of pager.\n");
    return 1;
  }
  fprintf(pager, "%s\n", text);
  Cmd_close_pager(pager);
  return 0;
}

static int CommandHelp(KavloEnv_ptr env, int argc, char** argv)
{
  boolean hidden = false, use_pager = true;
  Utils_getopt_state state;
  if (!cmd_scan_options(env, argc, argv, "hap", help_usage, &state, [&](int c) {
        if (c == 'a') hidden = true;
        if (c == 'p') use_pager = false;
        return true;
      })) {
    return 1;
  }
  const int left = argc - state.optind;
  if (left == 0) {
    cmd_list_commands(env, hidden);
    return 0;
  }
  if (left > 1) return cmd_usage(env, help_usage);

  std::string name = argv[state.optind];
  CmdAliasTable* aliases = cmd_alias_table(env);
  auto alias = aliases->find(name);
  if (alias != aliases->end() && !alias->second->words.empty()) {
    name = alias->second->words[0];
  }
  const char* text = Cmd_help_get(env, name.c_str());
  if (text == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Unfound help for command: %s.\n", name.c_str());
    return 1;
  }
  return cmd_print_help_text(env, text, use_pager);
}

static const char* const show_help_usage[] = {
    "usage: _show_help [-f] [-h]\n", "   -f \t\tPrints the long help for all commands.\n",
    "      \t\tBy default the short help is printed.\n", NULL};

#define CMD_SHOW_HELP_BUFFER 1023

static int CommandShowHelp(KavloEnv_ptr env, int argc, char** argv)
{
  boolean full = false;
  Utils_getopt_state state;
  Utils_getopt_state_init(&state);
  int c;
  while ((c = Utils_getopt(&state, argc, argv, "f")) != -1) {
    if (c != 'f') return cmd_usage(env, show_help_usage);
    full = true;
  }

  StreamMgr_ptr streams = StreamMgr_get(env);
  const std::string rule = std::string(78, '=') + "\n";
  /* the commands run here may change the table: walk a copy of the names */
  std::vector<std::string> names;
  for (auto& entry : *cmd_command_table(env)) names.push_back(entry.first);
  char* library = KavloCore_get_library_path();
  for (const std::string& name : names) {
    char buffer[CMD_SHOW_HELP_BUFFER];
    StreamMgr_print_error(streams, "%s", rule.c_str());
    if (!full) {
      StreamMgr_print_error(streams, "COMMAND = %s\n", name.c_str());
      SNPRINTF_CHECK(snprintf(buffer, sizeof(buffer), "%s -h", name.c_str()), sizeof(buffer));
      const char* words[] = {name.c_str(), "-h"};
      Cmd_execute_command(env, 2, words);
    }
    else {
      SNPRINTF_CHECK(snprintf(buffer, sizeof(buffer), "%s/help/%sCmd.txt", library, name.c_str()),
                     sizeof(buffer));
      FILE* manual = fopen(buffer, "r");
      if (manual == NULL) {
        StreamMgr_print_error(streams, "The manual for the command '%s'is not available.\n",
                              name.c_str());
      }
      else {
        fflush(cmd_out(env));
        Utils_copy_stream(manual, cmd_err(env));
        fclose(manual);
      }
    }
    StreamMgr_print_error(streams, "%s", rule.c_str());
  }
  Mem_free(library);
  return 0;
}

/* ----------------------------------------------------------------- echo */

static const char* const echo_usage[] = {
    "usage: echo [-h] [-2] [-n] [[-o filename] [-a]] string \n",
    "   -h \t\tPrints the command usage.\n",
    "   -2 \t\tRedirects to the standard error.\n",
    "   -n \t\tDoes not output the trailing newline.\n",
    "   -o filename \tRedirects the output to the specified file.\n",
    "   -a \t\tAppends the output to the end of the file specified \n      \t\tby the option -o\n",
    NULL};

static int CommandEcho(KavloEnv_ptr env, int argc, char** argv)
{
  boolean to_error = false, newline = true, append = false;
  const char* file_name = NULL;
  Utils_getopt_state state;
  if (!cmd_scan_options(env, argc, argv, "ha2no:", echo_usage, &state, [&](int c) {
        if (c == '2') to_error = true;
        if (c == 'n') newline = false;
        if (c == 'a') append = true;
        if (c == 'o') file_name = state.optarg;
        return true;
      })) {
    return 1;
  }

  FILE* out = to_error ? cmd_err(env) : cmd_out(env);
  FILE* file = NULL;
  if (file_name != NULL) {
    file = fopen(file_name, append ? "a" : "w");
    if (file == NULL) {
      StreamMgr_print_error(StreamMgr_get(env), "echo: unable to open file %s for writing.\n",
                            file_name);
      ErrorMgr_report_error(ErrorMgr_get(env), "echo: an error occured");
    }
    out = file;
  }
  for (int i = state.optind; i < argc; ++i) fprintf(out, "%s ", argv[i]);
  if (newline) fprintf(out, "\n");
  if (file != NULL) fclose(file);
  return 0;
}

/* ------------------------------------------------------ time and usage */

static const char* const time_usage[] = {"usage: time [-h]\n",
                                         "   -h \t\tPrints the command usage.\n", NULL};

/* Processor time of the previous `time` command, kept in the environment
   (0 while nothing is stored). */
#define CMD_TIME_PREVIOUS "cmd_time_previous"

static int CommandTime(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_help_only(env, argc, argv, time_usage, &state, 0, 0)) return 1;
  const long start = (long)(intptr_t)KavloEnv_get_value(env, "cmdStartTime") - 1;
  const long now = (long)Util_cpu_time() - start;
  const long previous = (long)(intptr_t)KavloEnv_get_value(env, CMD_TIME_PREVIOUS);
  StreamMgr_print_output(StreamMgr_get(env), "elapse: %2.2f seconds, total: %2.2f seconds\n",
                         (double)(now - previous) / 1000.0, (double)now / 1000.0);
  KavloEnv_set_value(env, CMD_TIME_PREVIOUS, (void*)(intptr_t)now);
  return 0;
}

static const char* const usage_usage[] = {"usage: usage [-h]\n",
                                          "   -h \t\tPrints the command usage.\n", NULL};

static int CommandUsage(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_help_only(env, argc, argv, usage_usage, &state, 0, 0)) return 1;
  Util_print_cpu_stats(cmd_out(env));
  return 0;
}

/* ---------------------------------------------------------------- which */

static const char* const which_usage[] = {"usage: which [-h] file_name\n",
                                          "   -h \t\tPrints the command usage.\n", NULL};

static int CommandWhich(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_help_only(env, argc, argv, which_usage, &state, 1, 1)) return 1;
  char* opened = NULL;
  FILE* file = Cmd_file_open(env, argv[state.optind], "r", &opened, false);
  if (file != NULL) {
    StreamMgr_print_output(StreamMgr_get(env), "%s\n", opened);
    if (file != stdin) fclose(file);
  }
  Mem_free(opened);
  return 0;
}

/* -------------------------------------------------------- hidden ones */

static const char* const compilation_mode_usage[] = {
    "usage: _print_tool_compilation_mode [-h]\n", "   -h \t\tPrints the command usage.\n", NULL};

static int CommandPrintToolCompilationMode(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_help_only(env, argc, argv, compilation_mode_usage, &state, 0, 0)) return 1;
  StreamMgr_print_output(StreamMgr_get(env), "Release mode\n");
  return 0;
}

static const char* const memory_profile_usage[] = {
    "usage: _memory_profile [-h] [-f <filename>]",
    "[-p] [-u <units>] <filenames>\n",
    "   -h\t\tPrints the command usage.\n",
    "   -f <file>\tFile to read the purify dump",
    " from. The default is \"purify.log\".\n",
    "   -p\t\tPrints also the packages that do not ",
    "allocate any memory.\n",
    "   -u <units>\tUnits to print the memory usage",
    " in. It may be b for bytes\n",
    "     \t\tk for kilobytes, m for megabytes and ",
    "g for gigabytes.\n",
    NULL};

static int CommandMemoryProfile(KavloEnv_ptr env, int argc, char** argv)
{
  Utils_getopt_state state;
  if (!cmd_scan_options(env, argc, argv, "f:hpu:", memory_profile_usage, &state,
                        [](int) { return true; })) {
    return 1;
  }
  StreamMgr_print_error(StreamMgr_get(env), "Command not available: Kavlo has not been ");
  StreamMgr_print_error(StreamMgr_get(env), "compiled with purify.\n");
  return 0;
}

/* ------------------------------------------------------------- package */

void CmdCmd_init(KavloEnv_ptr env)
{
  Cmd_command_add(env, "alias", CommandAlias, 0, 1);
  Cmd_command_add(env, "echo", CommandEcho, 0, 1);
  Cmd_command_add(env, "help", CommandHelp, 0, 1);
  Cmd_command_add(env, "quit", CommandQuit, 0, 1);
  Cmd_command_add(env, "source", CommandSource, 0, 1);
  Cmd_command_add(env, "unalias", CommandUnalias, 0, 1);
  Cmd_command_add(env, "time", CommandTime, 0, 1);
  Cmd_command_add(env, "usage", CommandUsage, 0, 1);
  Cmd_command_add(env, "history", CommandHistory, 0, 1);
  Cmd_command_add(env, "which", CommandWhich, 0, 1);
  Cmd_command_add(env, "_print_tool_compilation_mode", CommandPrintToolCompilationMode, 0, 1);
  Cmd_command_add(env, "_memory_profile", CommandMemoryProfile, 0, 1);
  Cmd_command_add(env, "_show_help", CommandShowHelp, 0, 1);
  Cmd_help_init(env);
}

void CmdCmd_quit(KavloEnv_ptr env) { Cmd_help_quit(env); }
