/* Execution of command lines: shell escapes, splitting into words, alias
   expansion, history substitution, variable substitution, dispatch to the
   handlers, the autoexec hook and interrupts. */
#include <ctype.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

#include "base/core/opt/opt.h"
#include "base/shell/cmd/cmdInt.h"
#include "kdd/util/util.h"

/* The shell-escape character last taken from the option "shell_char",
   kept in the environment (none stored: "!"). */
#define CMD_SHELL_CHAR "cmd_shell_char"

/* Result of a history substitution. */
static char cmd_history_buffer[CMD_LINE_BUFFER_SIZE];

/* Recursion bound of the substitution of variables whose values hold
   further variables. */
#define CMD_MAX_VARIABLE_DEPTH 32

/* --------------------------------------------------------------- signals */

static volatile sig_atomic_t cmd_interrupt_seen = 0;
static volatile sig_atomic_t cmd_flush_requested = 0;
static StreamMgr_ptr cmd_usr1_streams = NULL;

/* SIGINT while a command runs: the request is served at the next safe
   point of the command (ErrorMgr_check_interrupt), or when it returns. */
static void cmd_sigint_handler(int sig)
{
  (void)sig;
  cmd_interrupt_seen = 1;
  ErrorMgr_request_interrupt();
}

/* SIGUSR1: the streams are flushed at the next safe point of the shell. */
static void cmd_sigusr1_handler(int sig)
{
  (void)sig;
  cmd_flush_requested = 1;
}

static void cmd_set_signal(int sig, void (*handler)(int))
{
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, NULL);
}

void cmd_install_usr1_handler(StreamMgr_ptr streams)
{
  cmd_usr1_streams = streams;
  cmd_set_signal(SIGUSR1, cmd_sigusr1_handler);
}

void cmd_forget_usr1_streams(void)
{
  cmd_set_signal(SIGUSR1, SIG_DFL);
  cmd_usr1_streams = NULL;
  cmd_flush_requested = 0;
}

void cmd_serve_flush_request(void)
{
  if (cmd_flush_requested && cmd_usr1_streams != NULL) {
    cmd_flush_requested = 0;
    StreamMgr_flush_streams(cmd_usr1_streams);
  }
}

static boolean cmd_batch(KavloEnv_ptr env) { return opt_batch(OptsHandler_get(env)); }

/* ---------------------------------------------------------------- splitting */

static boolean cmd_is_space(char c) { return isspace((unsigned char)c) != 0; }

/* Copies a scanned word, dropping the quote characters and turning each run
   of white space into one blank (none at the start of the word). */
static std::string cmd_copy_word(const char* start, const char* end)
{
  std::string word;
  boolean single = false, dbl = false, in_space = false;
  for (const char* p = start; p < end; ++p) {
    char c = *p;
    if (c == '\'' && !dbl) {
      single = !single;
      in_space = false;
    }
    else if (c == '"' && !single) {
      dbl = !dbl;
      in_space = false;
    }
    else if (cmd_is_space(c)) {
      if (!in_space && !word.empty()) word.push_back(' ');
      in_space = true;
    }
    else {
      word.push_back(c);
      in_space = false;
    }
  }
  return word;
}

CmdWords cmd_split_line(KavloEnv_ptr env, const char* text, const char** rest)
{
  CmdWords words;
  words.reserve(5);
  const char* p = text;
  for (;;) {
    while (*p != '\0' && cmd_is_space(*p)) ++p;
    if (*p == '\0') {
      *rest = p;
      return words;
    }
    if (*p == ';') {
      *rest = p + 1;
      return words;
    }
    if (*p == '#') {
      *rest = p + strlen(p);
      return words;
    }

    const char* start = p;
    boolean single = false, dbl = false;
    for (; *p != '\0'; ++p) {
      char c = *p;
      if (!single && !dbl && (cmd_is_space(c) || c == ';' || c == '#')) break;
      if (c == '\'' && !dbl) {
        /* a quote just after an "f" inside a word opens nothing */
        if (!single && p != start && p[-1] == 'f') continue;
        single = !single;
      }
      else if (c == '"' && !single) {
        dbl = !dbl;
      }
    }
    if (single || dbl) StreamMgr_print_error(StreamMgr_get(env), "ignoring unbalanced quote ...\n");
    words.push_back(cmd_copy_word(start, p));
  }
}

/* ---------------------------------------------------------- history */

char cmd_history_char(KavloEnv_ptr env)
{
  if (KavloEnv_has_value(env, "cmdhistchr")) {
    return (char)PTR_TO_INT(KavloEnv_get_value(env, "cmdhistchr"));
  }
  return '%';
}

static boolean cmd_is_word_separator(char c) { return c != '\0' && strchr(" \t\n;", c) != NULL; }

/* Start offsets of the words of an event. */
static std::vector<size_t> cmd_event_word_starts(const std::string& event)
{
  std::vector<size_t> starts;
  for (size_t i = 0; i < event.size(); ++i) {
    if (!cmd_is_word_separator(event[i]) && (i == 0 || cmd_is_word_separator(event[i - 1]))) {
      starts.push_back(i);
    }
  }
  return starts;
}

/* Parses decimal digits at p, saturating; advances p. */
static long cmd_parse_number(const char** p)
{
  long n = 0;
  while (isdigit((unsigned char)**p)) {
    if (n < 100000000L) n = n * 10 + (**p - '0');
    ++*p;
  }
  return n;
}

namespace {

/* Appends text to the history result buffer, refusing what does not fit. */
class HistoryOutput {
 public:
  HistoryOutput() : len_(0), overflow_(false) {}
  void put(const char* text, size_t n)
  {
    if (len_ + n >= CMD_LINE_BUFFER_SIZE) {
      overflow_ = true;
      return;
    }
    memcpy(cmd_history_buffer + len_, text, n);
    len_ += n;
    cmd_history_buffer[len_] = '\0';
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  void put(char c) { put(&c, 1); }
  boolean overflow() const { return overflow_; }

 private:
  size_t len_;
  boolean overflow_;
};

}  // namespace

/* "^old^new": the last event with the first old replaced by new. */
static const char* cmd_history_modifier(KavloEnv_ptr env, const char* line,
                                        const std::string& last, boolean* done)
{
  const char* second = strchr(line + 1, '^');
  std::string old_text = second != NULL ? std::string(line + 1, second) : std::string();
  size_t at = second != NULL ? last.find(old_text) : std::string::npos;
  if (at == std::string::npos) {
    StreamMgr_print_error(StreamMgr_get(env), "Modifier failed\n");
    return NULL;
  }
  std::string result = last.substr(0, at) + (second + 1) + last.substr(at + old_text.size());
  HistoryOutput out;
  cmd_history_buffer[0] = '\0';
  out.put(result);
  if (out.overflow()) {
    StreamMgr_print_error(StreamMgr_get(env), "Line too long after history substitution\n");
    return NULL;
  }
  *done = true;
  return cmd_history_buffer;
}

const char* cmd_history_substitution(KavloEnv_ptr env, const char* line, boolean* done)
{
  StreamMgr_ptr streams = StreamMgr_get(env);
  CmdHistory* history = cmd_history(env);
  *done = false;

  char histchr = cmd_history_char(env);
  while (*line != '\0' && cmd_is_space(*line)) ++line;
  if (*line == '\0') return line;
  const int events = (int)history->size();
  const std::string last = events > 0 ? history->back() : std::string();

  if (*line == '^') return cmd_history_modifier(env, line, last, done);

  OptsHandler_ptr opts = OptsHandler_get(env);
  if (OptsHandler_is_option_registered(opts, "history_char")) {
    const char* value = OptsHandler_get_string_option_value(opts, "history_char");
    if (value != NULL && value[0] != '\0') {
      histchr = value[0];
      KavloEnv_set_value(env, "cmdhistchr", PTR_FROM_INT(void*, (unsigned char)histchr));
    }
  }

  HistoryOutput out;
  cmd_history_buffer[0] = '\0';
  boolean changed = false;
  const char* p = line;
  while (*p != '\0') {
    if (*p == '\\' && p[1] == histchr) {
      out.put(histchr);
      p += 2;
      changed = true;
      continue;
    }
    if (*p != histchr) {
      out.put(*p++);
      continue;
    }
    if (events == 0) {
      StreamMgr_print_error(streams, "Event %d not found\n", 0);
      return NULL;
    }
    const char* q = p + 1;
    if (*q == histchr) {
      out.put(last);
      q++;
    }
    else if (*q == '$' || *q == '*') {
      std::vector<size_t> starts = cmd_event_word_starts(last);
      size_t index = *q == '$' ? starts.size() - 1 : 1;
      if (!starts.empty() && index < starts.size()) out.put(last.substr(starts[index]));
      q++;
    }
    else if (*q == ':') {
      q++;
      long n = isdigit((unsigned char)*q) ? cmd_parse_number(&q) : 0;
      std::vector<size_t> starts = cmd_event_word_starts(last);
      if (n >= (long)starts.size()) {
        StreamMgr_print_error(streams, "Bad %c arg selector\n", histchr);
        return NULL;
      }
      size_t len = 0;
      const char* word = last.c_str() + starts[n];
      while (word[len] != '\0' && !cmd_is_word_separator(word[len]) &&
             len < CMD_WORD_BUFFER_SIZE - 1) {
        len++;
      }
      out.put(word, len);
    }
    else if (*q == '-') {
      q++;
      if (!isdigit((unsigned char)*q)) {
        StreamMgr_print_error(streams, "Event %d not found\n", events + 1);
        return NULL;
      }
      long k = cmd_parse_number(&q);
      /* event number - k must exist: -k counts back from the event count */
      if (k == 0 || k >= events) {
        StreamMgr_print_error(streams, "Event %ld not found\n", (long)events - k);
        return NULL;
      }
      out.put((*history)[events - k - 1]);
    }
    else if (isdigit((unsigned char)*q)) {
      long n = cmd_parse_number(&q);
      if (n == 0 || n > events) {
        StreamMgr_print_error(streams, "Event %ld not found\n", n);
        return NULL;
      }
      out.put((*history)[n - 1]);
    }
    else {
      const char* end = q;
      while (*end != '\0' && !cmd_is_word_separator(*end)) ++end;
      std::string prefix(q, end);
      int found = -1;
      for (int i = events - 1; i >= 0 && found < 0; --i) {
        if ((*history)[i].compare(0, prefix.size(), prefix) == 0) found = i;
      }
      if (found < 0) {
        StreamMgr_print_error(streams, "Event not found: %s\n", prefix.c_str());
        return NULL;
      }
      out.put((*history)[found]);
      q = end;
    }
    p = q;
    changed = true;
    *done = true;
  }
  if (out.overflow()) {
    StreamMgr_print_error(streams, "Line too long after history substitution\n");
    *done = false;
    return NULL;
  }
  return changed ? cmd_history_buffer : line;
}

/* ------------------------------------------------------------- aliases */

/* Splits an alias word into commands: each complete command (one followed
   by more text after a ";") is expanded and run at once; the words of the
   last one are appended to out. 0, or 1 when a command failed. */
static int cmd_expand_alias_word(KavloEnv_ptr env, const char* text, CmdWords& out, int* loop)
{
  const char* p = text;
  for (;;) {
    const char* rest = NULL;
    CmdWords command = cmd_split_line(env, p, &rest);
    if (*rest == '\0') {
      out.insert(out.end(), command.begin(), command.end());
      return 0;
    }
    if (cmd_apply_alias(env, command, loop) != 0) return 1;
    if (cmd_dispatch(env, command) != 0) return 1;
    p = rest;
  }
}

/* The first word of the alias text is the alias's own name (the text may
   have been given as one quoted word). */
static boolean cmd_alias_names_itself(KavloEnv_ptr env, const AliasDescriptor_t& alias)
{
  if (alias.words.empty()) return false;
  const char* rest = NULL;
  CmdWords first = cmd_split_line(env, alias.words[0].c_str(), &rest);
  return !first.empty() && first[0] == alias.name;
}

int cmd_apply_alias(KavloEnv_ptr env, CmdWords& words, int* loop)
{
  boolean last_round = false;
  if (*loop < CMD_MAX_ALIAS_ROUNDS) {
    CmdAliasTable* aliases = cmd_alias_table(env);
    while (*loop < CMD_MAX_ALIAS_ROUNDS) {
      if (words.empty() || last_round) return 0;
      auto found = aliases->find(words[0]);
      if (found == aliases->end()) return 0;
      /* the alias table may change while the expansion runs commands */
      AliasDescriptor_t alias = *found->second;
      last_round = cmd_alias_names_itself(env, alias);
      /* the round counts before its commands are expanded, so that an alias
         that runs itself ("a;a") meets the bound too */
      (*loop)++;

      CmdWords expanded;
      boolean substituted = false;
      for (const std::string& alias_word : alias.words) {
        boolean done = false;
        const char* text = cmd_history_substitution(env, alias_word.c_str(), &done);
        if (text == NULL) {
          words = expanded;
          return 1;
        }
        substituted = substituted || done;
        std::string copy(text);
        if (cmd_expand_alias_word(env, copy.c_str(), expanded, loop) != 0) return 1;
      }
      if (!substituted) expanded.insert(expanded.end(), words.begin() + 1, words.end());
      words.swap(expanded);
    }
  }
  StreamMgr_print_error(StreamMgr_get(env), "error -- alias loop\n");
  return 1;
}

/* ------------------------------------------------------------- variables */

static std::string cmd_substitute_variables_at(KavloEnv_ptr env, const std::string& word,
                                               int depth)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  std::string result = word;
  size_t pos = 0;
  while ((pos = result.find('$', pos)) != std::string::npos) {
    size_t end = pos + 1;
    while (end < result.size() && result[end] != '/' && result[end] != ':') {
      if (result[end] == '$') {
        StreamMgr_print_error(StreamMgr_get(env),
                              "Cannot have nested $ signs, not found termination\n");
        return result;
      }
      end++;
    }
    std::string name = result.substr(pos + 1, end - pos - 1);
    if (name.empty()) {
      result.erase(pos, 1);
      continue;
    }
    if (!OptsHandler_is_option_registered(opts, name.c_str())) {
      pos = end;
      continue;
    }
    char* text = OptsHandler_get_string_representation_option_value(opts, name.c_str());
    std::string value(text);
    Mem_free(text);
    if (value.find('$') != std::string::npos) {
      if (depth >= CMD_MAX_VARIABLE_DEPTH) {
        StreamMgr_print_error(StreamMgr_get(env),
                              "Variable \"%s\" is defined in terms of itself\n", name.c_str());
        return result;
      }
      value = cmd_substitute_variables_at(env, value, depth + 1);
    }
    result.replace(pos, end - pos, value);
    pos += value.size();
  }
  return result;
}

std::string cmd_substitute_variables(KavloEnv_ptr env, const std::string& word)
{
  return cmd_substitute_variables_at(env, word, 0);
}

/* -------------------------------------------------------------- dispatch */

int cmd_dispatch(KavloEnv_ptr env, CmdWords& words)
{
  if (words.empty()) return 0;
  CommandDescriptor_t* descriptor = Cmd_command_get(env, words[0].c_str());
  if (descriptor == NULL) {
    StreamMgr_print_error(StreamMgr_get(env), "unknown command '%s'\n", words[0].c_str());
    return 1;
  }
  /* the handler may replace its own descriptor (reset): read it now */
  const Cmd_handler_fn handler = descriptor->command_fp;
  const int reentrant = descriptor->reentrant;
  const boolean batch = cmd_batch(env);
  OptsHandler_ptr opts = OptsHandler_get(env);
  ErrorMgr_ptr errmgr = ErrorMgr_get(env);

  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(NULL);

  cmd_serve_flush_request();
  if (!batch) {
    cmd_interrupt_seen = 0;
    ErrorMgr_clear_interrupt();
    cmd_set_signal(SIGINT, cmd_sigint_handler);
  }

  int result = 1;
  boolean completed = ErrorMgr_guard(errmgr, [&] {
    KavloEnv_set_flag(env, "cmdreentrant", reentrant != 0);
    result = handler(env, (int)words.size(), argv.data());
    KavloEnv_set_flag(env, "cmdreentrant", true);
    if (result == 0 && !KavloEnv_get_flag(env, "cmdautoexec") &&
        OptsHandler_is_option_registered(opts, "autoexec")) {
      const char* autoexec = OptsHandler_get_string_option_value(opts, "autoexec");
      if (autoexec != NULL) {
        std::string line(autoexec);
        KavloEnv_set_flag(env, "cmdautoexec", true);
        result = Cmd_execute_command_line(env, line.c_str());
        KavloEnv_set_flag(env, "cmdautoexec", false);
      }
    }
  });
  if (!completed) {
    result = 1;
    KavloEnv_set_flag(env, "cmdreentrant", true);
    KavloEnv_set_flag(env, "cmdautoexec", false);
  }

  if (!batch) {
    signal(SIGINT, SIG_IGN);
    if (cmd_interrupt_seen) {
      cmd_interrupt_seen = 0;
      ErrorMgr_clear_interrupt();
      StreamMgr_print_output(StreamMgr_get(env), "Interrupt\n");
      if (!reentrant) {
        char* program = get_program_name(opts);
        StreamMgr_print_error(StreamMgr_get(env),
                              "Warning: %s status may be not consistent. Use 'reset' "
                              "command if needed.\n",
                              program != NULL ? program : "(null)");
      }
      result = 1;
    }
  }
  cmd_serve_flush_request();
  return result;
}

/* ------------------------------------------------------------- execution */

/* The shell-escape character: the first character of "shell_char" when the
   option exists (and is remembered), else the remembered one. */
static char cmd_current_shell_char(KavloEnv_ptr env)
{
  OptsHandler_ptr opts = OptsHandler_get(env);
  if (OptsHandler_is_option_registered(opts, "shell_char")) {
    const char* value = OptsHandler_get_string_option_value(opts, "shell_char");
    if (value != NULL && value[0] != '\0') {
      KavloEnv_set_value(env, CMD_SHELL_CHAR, PTR_FROM_INT(void*, (unsigned char)value[0]));
    }
  }
  const int remembered = PTR_TO_INT(KavloEnv_get_value(env, CMD_SHELL_CHAR));
  return remembered != 0 ? (char)remembered : '!';
}

int Cmd_execute_command_line(KavloEnv_ptr env, const char* line)
{
  /* the line may live in the history buffer, which the expansion reuses */
  const std::string text(line != NULL ? line : "");
  if (!cmd_batch(env)) signal(SIGINT, SIG_IGN);
  cmd_serve_flush_request();

  int status = 0;
  const char* p = text.c_str();
  do {
    while (*p != '\0' && cmd_is_space(*p)) ++p;
    if (*p != '\0' && *p == cmd_current_shell_char(env)) {
      StreamMgr_flush_streams(StreamMgr_get(env));
      status = system(p + 1);
      /* a shell that could not be run is a failure, not a quit */
      return status < 0 ? 1 : status;
    }

    const char* rest = NULL;
    CmdWords words = cmd_split_line(env, p, &rest);
    int loop = 0;
    status = cmd_apply_alias(env, words, &loop);
    if (status != 0) return status;
    for (std::string& word : words) {
      if (word.find('$') != std::string::npos) word = cmd_substitute_variables(env, word);
    }
    status = cmd_dispatch(env, words);
    p = rest;
  } while (status == 0 && *p != '\0');
  return status;
}

int Cmd_execute_command_line_guarded(KavloEnv_ptr env, const char* line)
{
  int result = 1;
  if (!ErrorMgr_guard(ErrorMgr_get(env), [&] { result = Cmd_execute_command_line(env, line); })) {
    result = 1;
  }
  return result;
}

int Cmd_execute_command(KavloEnv_ptr env, int argc, const char* const* argv)
{
  if (!cmd_batch(env)) signal(SIGINT, SIG_IGN);
  CmdWords words;
  for (int i = 0; i < argc; ++i) words.push_back(argv[i]);
  return cmd_dispatch(env, words);
}
