/* Shell input and output: reading command lines (with line editing on a
   terminal), output files, the pager, output redirection, and opening
   files for reading along a search path. */
#include <editline/readline.h>
#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "base/core/cinit/cinit.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/utils.h"
#include "base/shell/cmd/cmdInt.h"
#include "kdd/util/util.h"

/* ------------------------------------------------------- line editing */

/* The command table completion reads, saved by each terminal read. */
static CmdCommandTable* cmd_completion_table = NULL;

/* Consecutive ends of input after which a terminal that gives nothing but
   ends of input is taken as gone. */
#define CMD_MAX_TERMINAL_EOFS 1000

void cmd_line_editing_init(void)
{
  rl_readline_name = "Kavlo";
  rl_attempted_completion_function = cmd_attempted_completion;
  rl_completion_type = '!';
}

void cmd_forget_completion_table(void) { cmd_completion_table = NULL; }

char** cmd_attempted_completion(const char* text, int start, int end)
{
  (void)end;
  if (start != 0) return NULL;
  return rl_completion_matches(text, cmd_command_name_generator);
}

char* cmd_command_name_generator(const char* text, int state)
{
  static CmdCommandTable::const_iterator next;
  static size_t length = 0;
  if (cmd_completion_table == NULL) return NULL;
  if (state == 0) {
    next = cmd_completion_table->begin();
    length = strlen(text);
  }
  while (next != cmd_completion_table->end()) {
    const std::string& name = (next++)->first;
    /* the line editor frees the matches with free() */
    if (name.compare(0, length, text) == 0) return strdup(name.c_str());
  }
  return NULL;
}

/* True when the terminal on standard input is gone (hung up, closed). */
static boolean cmd_terminal_is_gone(void)
{
  if (!isatty(0)) return true;
  struct pollfd fd;
  fd.fd = 0;
  fd.events = POLLIN;
  fd.revents = 0;
  if (poll(&fd, 1, 0) < 0) return errno != EINTR;
  return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

/* Copies text into buffer, cut to size - 1 bytes with a message. */
static void cmd_copy_line(KavloEnv_ptr env, char* buffer, int size, const char* text)
{
  size_t n = strlen(text);
  if (n > (size_t)size - 1) {
    StreamMgr_print_error(StreamMgr_get(env), "Line too long: cut to %d characters\n", size - 1);
    n = (size_t)size - 1;
  }
  memcpy(buffer, text, n);
  buffer[n] = '\0';
}

static CmdReadStatus cmd_read_terminal_line(KavloEnv_ptr env, char* buffer, int size,
                                            const char* prompt)
{
  cmd_completion_table = cmd_command_table(env);
  char* line = NULL;
  int ends = 0;
  for (;;) {
    line = readline(prompt != NULL ? prompt : "");
    if (line != NULL) break;
    /* an end of input typed on the terminal is ignored; a terminal that
       is gone ends the input */
    if (cmd_terminal_is_gone() || ++ends >= CMD_MAX_TERMINAL_EOFS) return CMD_READ_END;
    /* an interrupt while waiting: an empty line, for the reader to see */
    if (ErrorMgr_interrupt_pending()) {
      buffer[0] = '\0';
      return CMD_READ_LINE;
    }
  }

  const char* start = line;
  while (*start == ' ' || *start == '\t') ++start;
  size_t n = strlen(start);
  while (n > 0 && (start[n - 1] == ' ' || start[n - 1] == '\t')) --n;
  std::string text(start, n);
  free(line);
  if (!text.empty()) add_history(text.c_str());
  cmd_copy_line(env, buffer, size, text.c_str());
  return CMD_READ_LINE;
}

/* Writes the prompt on descriptor 1, the history character replaced by the
   number of the next event. */
static void cmd_write_prompt(KavloEnv_ptr env, const char* prompt)
{
  StreamMgr_flush_streams(StreamMgr_get(env));
  fflush(stdout);
  const char histchr = cmd_history_char(env);
  std::string text;
  for (const char* p = prompt; *p != '\0'; ++p) {
    if (*p == histchr) {
      text += std::to_string(cmd_history(env)->size() + 1);
    }
    else {
      text.push_back(*p);
    }
  }
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(1, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += (size_t)n;
  }
  fflush(cmd_out(env));
}

CmdReadStatus cmd_read_line_status(KavloEnv_ptr env, char* buffer, int size, FILE* file,
                                   const char* prompt)
{
  cmd_serve_flush_request();
  if (fileno(file) == 0 && isatty(0)) return cmd_read_terminal_line(env, buffer, size, prompt);

  if (prompt != NULL) cmd_write_prompt(env, prompt);
  if (fgets(buffer, size, file) == NULL) return CMD_READ_END;
  size_t n = strlen(buffer);
  if (n > 0 && n == (size_t)size - 1 && buffer[n - 1] != '\n') {
    /* the line does not fit: skip the rest of it */
    int c;
    boolean more = false;
    while ((c = getc(file)) != EOF && c != '\n') more = true;
    if (more) return CMD_READ_TOO_LONG;
  }
  return CMD_READ_LINE;
}

char* cmd_read_line(KavloEnv_ptr env, char* buffer, int size, FILE* file, const char* prompt)
{
  for (;;) {
    CmdReadStatus status = cmd_read_line_status(env, buffer, size, file, prompt);
    if (status == CMD_READ_LINE) return buffer;
    if (status == CMD_READ_END) return NULL;
    StreamMgr_print_error(StreamMgr_get(env), "Line too long (more than %d characters): skipped\n",
                          size - 1);
  }
}

/* ---------------------------------------------------- files and the pager */

FILE* CmdOpenFile(KavloEnv_ptr env, const char* name)
{
  if (name == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "CmdOpenFile: file name is NULL\n");
    return NULL;
  }
  FILE* file = fopen(name, "w");
  if (file == NULL) StreamMgr_print_error(StreamMgr_get(env), "Unable to open file \"%s\".\n", name);
  return file;
}

int Cmd_close_file(FILE* file)
{
  fflush(file);
  return fclose(file);
}

FILE* Cmd_open_pager(KavloEnv_ptr env, int flag)
{
  (void)flag;
  const char* pager = getenv("PAGER");
  StreamMgr_flush_streams(StreamMgr_get(env));
  fflush(stdout);
  FILE* pipe = popen(pager != NULL ? pager : "more", "w");
  if (pipe == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "Unable to open pipe with \"%s\".\n",
                          pager != NULL ? pager : "more");
  }
  return pipe;
}

int Cmd_close_pager(FILE* file) { return pclose(file); }

static FILE* cmd_open_output(KavloEnv_ptr env, const char* name)
{
  return name != NULL ? CmdOpenFile(env, name) : Cmd_open_pager(env, 1);
}

int Cmd_redirect_output(KavloEnv_ptr env, const char* name, FILE** file)
{
  *file = cmd_open_output(env, name);
  if (*file == NULL) return 0;
  StreamMgr_set_output_stream(StreamMgr_get(env), *file);
  return 5;
}

int Cmd_open_output_file(KavloEnv_ptr env, const char* name, FILE** file)
{
  return Cmd_redirect_output(env, name, file);
}

int Cmd_redirect_output_keep_previous(KavloEnv_ptr env, const char* name, FILE** previous)
{
  FILE* file = cmd_open_output(env, name);
  if (file == NULL) {
    *previous = NULL;
    return 1;
  }
  StreamMgr_ptr streams = StreamMgr_get(env);
  *previous = StreamMgr_release_output_file(streams);
  StreamMgr_set_output_stream(streams, file);
  return 0;
}

void Cmd_restore_output(KavloEnv_ptr env, boolean is_file, FILE* previous)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  FILE* current = StreamMgr_release_output_file(streams);
  if (current != NULL) {
    if (is_file) {
      Cmd_close_file(current);
    }
    else {
      Cmd_close_pager(current);
    }
  }
  StreamMgr_set_output_stream(streams, previous);
}

/* --------------------------------------------------------- input files */

FILE* Cmd_file_open(KavloEnv_ptr env, const char* name, const char* mode, char** opened_name,
                    boolean silent)
{
  FILE* file = NULL;
  char* path = NULL;
  if (strcmp(name, "-") == 0) {
    boolean out = strcmp(mode, "w") == 0;
    file = out ? stdout : stdin;
    path = Mem_strdup(out ? "stdout" : "stdin");
  }
  else {
    OptsHandler_ptr opts = OptsHandler_get(env);
    if (strcmp(mode, "r") == 0 && OptsHandler_is_option_registered(opts, OPEN_PATH)) {
      const char* open_path = OptsHandler_get_string_option_value(opts, OPEN_PATH);
      if (open_path != NULL) {
        char* library = KavloCore_get_library_path();
        std::string directories = std::string(open_path) + ":" + library;
        Mem_free(library);
        path = Utils_file_search(name, directories.c_str(), "r");
      }
    }
    if (path == NULL) path = Util_tilde_expand(name);
    /* a directory opens for reading but has no lines to read */
    file = strcmp(mode, "r") == 0 ? Utils_file_open_for_reading(path) : fopen(path, mode);
    if (file == NULL && !silent) perror(path);
  }
  if (opened_name != NULL) {
    *opened_name = path;
  }
  else {
    Mem_free(path);
  }
  return file;
}

char* Utils_file_search(const char* name, const char* directories, const char* mode)
{
  std::string list = (directories == NULL || directories[0] == '\0') ? "." : directories;
  int access_mode = F_OK;
  if (strcmp(mode, "r") == 0) access_mode = R_OK;
  if (strcmp(mode, "w") == 0) access_mode = W_OK;
  if (strcmp(mode, "x") == 0) access_mode = X_OK;

  size_t start = 0;
  for (;;) {
    size_t colon = list.find(':', start);
    std::string component = list.substr(start, colon == std::string::npos ? colon : colon - start);
    std::string candidate = component == "." ? std::string(name) : component + "/" + name;
    char* expanded = Util_tilde_expand(candidate.c_str());
    if (access(expanded, access_mode) == 0) return expanded;
    Mem_free(expanded);
    if (colon == std::string::npos) return NULL;
    start = colon + 1;
  }
}

char* Utils_path_search(const char* name) { return Utils_file_search(name, getenv("PATH"), "x"); }
