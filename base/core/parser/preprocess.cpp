/* The preprocessor chain of the model reader. */
#include "base/core/parser/preprocess.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/core/cinit/cinit.h"
#include "base/core/parser/parser_int.h"
#include "base/core/utils/Logger.h"
#include "base/core/utils/utils.h"

extern char** environ;

typedef std::vector<std::string> Words;

static Words split_words(const char* text) {
  Words words;
  std::string word;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

/* The program and arguments that run a preprocessor, from the command text
   of the core's preprocessor table; empty when the name is unknown.  A
   command text that names an existing file is one program (a user's path
   may hold blanks); any other text is split at blanks. */
static Words preprocessor_words(KavloEnv_ptr env, const char* name) {
  const char* command = get_preprocessor_call(env, name);
  if (command == NULL) return Words();
  if (access(command, F_OK) == 0) return Words(1, std::string(command));
  return split_words(command);
}

static std::string command_text(const Words& words, const char* file) {
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += ' ';
    text += words[i];
  }
  if (file != NULL) {
    text += " \"";
    text += file;
    text += "\"";
  } else {
    text += " -";
  }
  return text;
}

static void log_at(int level, const char* fmt, const char* arg) {
  if (parser_opt_verbose_level() <= level) return;
  Logger_ptr logger = Logger_get(parser_reader.env);
  if (logger != NULL) {
    Logger_log(logger, fmt, arg);
  } else {
    fprintf(parser_error_stream(), fmt, arg);
  }
}

/* Runs the stage with its standard output on out_fd (and close_fd closed in
   the child); 0 when it could not be started. */
static pid_t spawn_stage(const Words& words, const char* file, int out_fd, int close_fd) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(const_cast<char*>(file != NULL ? file : "-"));
  argv.push_back(NULL);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 0;
  boolean ok = posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO) == 0;
  if (ok && close_fd >= 0) ok = posix_spawn_file_actions_addclose(&actions, close_fd) == 0;
  pid_t pid = 0;
  if (ok && posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(), environ) != 0) {
    pid = 0;
  }
  posix_spawn_file_actions_destroy(&actions);
  return ok ? pid : 0;
}

/* True when the process ended with status 0. */
static boolean wait_stage(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static boolean file_opens(const char* name) {
  FILE* f = Utils_file_open_for_reading(name);
  if (f == NULL) return false;
  fclose(f);
  return true;
}

/* Removes the temporary file of the chain, if any; false when it exists and
   cannot be removed. */
static boolean remove_temp(PreprocChain* chain) {
  if (chain->temp_name == NULL) return true;
  boolean ok = unlink(chain->temp_name) == 0 || errno == ENOENT;
  return ok;
}

static void forget_temp(PreprocChain* chain) {
  free(chain->temp_name);
  chain->temp_name = NULL;
}

void parser_preproc_init(PreprocChain* chain) {
  chain->output = NULL;
  chain->pid = 0;
  chain->command = NULL;
  chain->temp_name = NULL;
}

/* Releases everything the chain holds, without examining any status. */
void parser_preproc_abandon(PreprocChain* chain) {
  if (chain->output != NULL) {
    fclose(chain->output);
    chain->output = NULL;
  }
  if (chain->pid > 0) {
    wait_stage(chain->pid);
    chain->pid = 0;
  }
  remove_temp(chain);
  forget_temp(chain);
  free(chain->command);
  chain->command = NULL;
}

/* The message of the last failure of the chain. */
static char chain_error[4096];

const char* parser_preproc_error(void) { return chain_error; }

/* Records the message, releases the chain and returns false. */
static boolean chain_fail(PreprocChain* chain, const char* fmt, const char* arg) {
  snprintf(chain_error, sizeof(chain_error), fmt, arg != NULL ? arg : "(null)");
  parser_preproc_abandon(chain);
  return false;
}

static boolean check_opens(PreprocChain* chain, const char* file) {
  if (file != NULL && !file_opens(file)) {
    return chain_fail(chain, "cannot open input file %s", file);
  }
  return true;
}

static boolean lookup(KavloEnv_ptr env, PreprocChain* chain, const std::string& name,
                      Words* words) {
  log_at(1, "Calling %s preprocessor\n", name.c_str());
  *words = preprocessor_words(env, name.c_str());
  if (words->empty()) return chain_fail(chain, "Unknown preprocessor: %s", name.c_str());
  return true;
}

/* One intermediate stage: its output goes into a new temporary file in the
   directory of the model, which becomes the input of the next stage. */
static boolean run_to_temp(PreprocChain* chain, const Words& words, const char* current,
                        const std::string& dir) {
  std::string command = command_text(words, current);
  current_line_number = 1;
  log_at(2, "\nInvoking the command: '%s'...\n", command.c_str());

  std::string templ = dir + "KavloXXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    return chain_fail(chain,
                      "Unable to generate unique temporary file. (Previously generated "
                      "temporary file: %s)\n",
                      current);
  }
  pid_t pid = spawn_stage(words, current, fd, -1);
  boolean ok = pid > 0 && wait_stage(pid);
  close(fd);

  /* the previous temporary file is not needed any more */
  if (!remove_temp(chain)) {
    std::string previous = chain->temp_name;
    unlink(name.data());
    return chain_fail(chain, "error deleting temporary file \"%s\"", previous.c_str());
  }
  forget_temp(chain);
  chain->temp_name = strdup(name.data());
  if (!ok) return chain_fail(chain, "error executing command \"%s\"", command.c_str());
  return true;
}

boolean parser_preproc_start(KavloEnv_ptr env, PreprocChain* chain, const char* pp_list,
                             const char* input_file) {
  parser_preproc_init(chain);

  Words names = split_words(pp_list);
  std::string dir;
  if (input_file != NULL) {
    const char* slash = strrchr(input_file, '/');
    if (slash != NULL) dir.assign(input_file, (size_t)(slash - input_file + 1));
  }

  Words words;
  if (names.size() > 1 && !check_opens(chain, input_file)) return false;
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    if (!lookup(env, chain, names[i], &words)) return false;
    const char* current = chain->temp_name != NULL ? chain->temp_name : input_file;
    if (!run_to_temp(chain, words, current, dir)) return false;
    if (!check_opens(chain, chain->temp_name)) return false;
  }

  /* the last stage writes into the pipe that the scanner reads */
  const char* current = chain->temp_name != NULL ? chain->temp_name : input_file;
  if (!lookup(env, chain, names.empty() ? std::string() : names.back(), &words)) {
    return false;
  }
  if (!check_opens(chain, current)) return false;
  std::string command = command_text(words, current);
  current_line_number = 1;
  log_at(2, "\nInvoking the command: '%s'...\n", command.c_str());

  int fds[2];
  if (pipe(fds) != 0) return chain_fail(chain, "error executing command \"%s\"", command.c_str());
  pid_t pid = spawn_stage(words, current, fds[1], fds[0]);
  close(fds[1]);
  if (pid <= 0) {
    close(fds[0]);
    return chain_fail(chain, "error executing command \"%s\"", command.c_str());
  }
  chain->pid = pid;
  chain->command = strdup(command.c_str());
  chain->output = fdopen(fds[0], "r");
  if (chain->output == NULL) {
    close(fds[0]);
    return chain_fail(chain, "error executing command \"%s\"", command.c_str());
  }
  return true;
}

boolean parser_preproc_finish(PreprocChain* chain, boolean check_status) {
  if (chain->output != NULL) {
    fclose(chain->output);
    chain->output = NULL;
  }
  boolean ok = true;
  if (chain->pid > 0) {
    ok = wait_stage(chain->pid);
    chain->pid = 0;
  }
  if (!remove_temp(chain)) {
    std::string name = chain->temp_name;
    return chain_fail(chain, "error deleting file \"%s\"", name.c_str());
  }
  forget_temp(chain);
  if (check_status && !ok) {
    std::string command = chain->command != NULL ? chain->command : "";
    return chain_fail(chain, "error executing command \"%s\"", command.c_str());
  }
  free(chain->command);
  chain->command = NULL;
  return true;
}
