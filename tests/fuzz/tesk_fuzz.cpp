/* Mutation fuzzing of the model reader and the command shell through the
   tesk program.

   The bundled models and a few built-in scripts are mutated with a seeded
   generator; each input is run by tesk in a scratch directory of its own,
   in one of four ways: a model in batch mode, a model compiled step by step
   in the shell, a script typed at the prompt, and one command with random
   arguments between compilation steps, the batch runs sometimes with random
   command-line options. A run fails when it ends on a signal, runs past the
   time limit, writes more than the output limit, ends with a status other
   than 0, 1, 255 (a refused command line) or 2 (the usage, asked for with
   -h), or prints a sanitizer report, an internal error, a failed assertion
   or a scanner failure; a shell run also fails when it stops before its
   last command.

   usage: tesk_fuzz --tesk PROGRAM --models DIR [--seed N] [--iterations N]
                    [--first N] [--timeout SECONDS] [--keep DIR] [--verbose]

   Input i of a seed depends on the seed and i alone, so "--first i
   --iterations 1" replays it; --keep saves each failing input with the
   command line that runs it. Constructs whose faults lie outside the reader
   and the shell are kept out of the inputs (known_fault). */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/temp_file.h"

namespace {

/* ------------------------------------------------------------ generator */

/* splitmix64: the same numbers on every platform and library. */
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next()
  {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n == 0 ? 0 : (size_t)(next() % n); }
  bool chance(int percent) { return (int)below(100) < percent; }
  template <typename T>
  const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

 private:
  uint64_t state_;
};

/* ------------------------------------------------------------ tokens */

bool is_word_char(char c) { return isalnum((unsigned char)c) || c == '_' || c == '$' || c == '#'; }

/* Words, runs of blanks and single other characters; joining them gives the
   text back. */
std::vector<std::string> tokenize(const std::string& text)
{
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i + 1;
    if (is_word_char(text[i])) {
      while (j < text.size() && is_word_char(text[j])) ++j;
    }
    else if (text[i] == ' ' || text[i] == '\t') {
      while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

std::string join(const std::vector<std::string>& tokens)
{
  std::string text;
  for (const std::string& t : tokens) text += t;
  return text;
}

std::vector<std::string> split_lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line + "\n");
  return lines;
}

/* ------------------------------------------------------------ dictionaries */

const std::vector<std::string> model_words = {
    "MODULE", "main", "VAR", "IVAR", "FROZENVAR", "DEFINE", "ASSIGN", "INIT", "INVAR", "TRANS",
    "FAIRNESS", "JUSTICE", "COMPASSION", "CTLSPEC", "LTLSPEC", "INVARSPEC", "PSLSPEC", "SPEC",
    "COMPUTE", "CONSTANTS", "NAME", "ISA", "process", "init", "next", "case", "esac", ":=",
    ":", ";", ",", ".", "..", "boolean", "array", "of", "0..3", "{a, b}", "unsigned word[3]",
    "signed word[2]", "0ud3_5", "0sb2_1", "word1", "bool", "toint", "resize", "extend",
    "sizeof", "count", "TRUE", "FALSE", "&", "|", "->", "<->", "xor", "xnor", "!", "=", "!=",
    "<", ">", "<=", ">=", "+", "-", "*", "/", "mod", "<<", ">>", "::", "union", "in", "?",
    "self", "min", "max", "abs", "AG", "EF", "AX", "EU", "A", "E", "[", "]", "U", "G", "F",
    "X", "Y", "O", "H", "S", "V", "(", ")", "{", "}", "0", "1", "2", "7", "-1", "x", "y",
    "--", "\n", "\"q\"", "MIN", "MAX", "BU", "EBF 0..2", "typeof"};

const std::vector<std::string> script_words = {
    "read_model", "flatten_hierarchy", "encode_variables", "build_flat_model",
    "build_boolean_model", "build_model", "go", "process_model", "get_internal_status", "reset",
    "set", "unset", "alias", "unalias", "history", "source", "echo", "help", "which", "time",
    "usage", "_print_tool_compilation_mode", "-i", "-h", "-o", "-a", "-n", "-2", "-x", "-s",
    "-p", "-m", "-r", "-d", "-e", "-f", "-", "--", "m.zdl", "s.scr", "out.txt", "missing",
    ".", "x", "y", "a", ";", "#", "\"", "'", "%", "%%", "%:1", "%-1", "%$", "%*", "^a^b",
    "\\%", "$", "$x", "$y/$x", "input_file", "verbose_level", "autoexec", "history_char",
    "open_path", "0", "1", "3", "-1", "99999999999", "\n"};

/* Commands with the options and values their arguments are drawn from. */
const std::vector<std::string> fuzzed_commands = {
    "read_model", "flatten_hierarchy", "encode_variables", "build_flat_model",
    "build_boolean_model", "build_model", "go", "process_model", "get_internal_status", "reset",
    "set", "unset", "alias", "unalias", "history", "source", "echo", "help", "which", "time",
    "usage", "_print_tool_compilation_mode", "_memory_profile"};

const std::vector<std::string> argument_words = {
    "-h", "-i", "-o", "-a", "-n", "-2", "-x", "-s", "-p", "-m", "-r", "-d", "-e", "-u", "-q",
    "-", "--", "-ip", "m.zdl", "s.scr", "out.txt", ".", "missing", "\"\"", "''", "\"a b\"",
    "0", "1", "-1", "2147483648", "99999999999999999999", "x", "input_file", "verbose_level",
    "default_trace_plugin", "Monolithic", "Threshold", "Iwls95CP", "go", "echo", "%", "%:2",
    "$x", "$", "ab'c", "\"unbalanced"};

const std::vector<std::string> interesting_numbers = {
    "0", "1", "2", "3", "4", "7", "8", "15", "16", "31", "32", "33", "63", "64", "65",
    "2147483647", "2147483648", "4294967296", "99999999999999999999"};

const std::vector<std::string> compile_steps = {
    "read_model -i m.zdl", "flatten_hierarchy", "encode_variables", "build_flat_model",
    "build_boolean_model", "build_model"};

const std::vector<std::vector<std::string>> batch_options = {
    {}, {"-lp"}, {"-ofm", "flat.zdl"}, {"-obm", "bool.zdl"}, {"-coi"}, {"-mono"}, {"-dynamic"},
    {"-keep_single_value_vars"}, {"-v", "2"}, {"-sin", "on"}, {"-old_div_op"}, {"-n", "0"},
    {"-is"}, {"-ctt"}};

/* Command-line options, "=" marking those that take a value; the
   preprocessors (which need programs from PATH) and the option that skips
   the checks of the model are left out. */
const std::vector<std::string> command_line_options = {
    "-AG", "-bdd_soh=", "-bmc", "-bmc_length=", "-boolean_conversion_uses_predicate_normalization",
    "-coi", "-cp=", "-ctt", "-dcx", "-df", "-disable_daggifier", "-disable_sexp2bdd_caching",
    "-dynamic", "-f", "-flt", "-i=", "-ic", "-ii", "-ils", "-int", "-ips", "-is",
    "-iwl95preorder", "-iwls95=", "-keep_single_value_vars", "-load=", "-lp", "-m=", "-mono",
    "-n=", "-noaffinity", "-o=", "-obm=", "-ofm=", "-ojeba=", "-old", "-old_div_op", "-r",
    "-reorder", "-rin=", "-s", "-sat_solver=", "-sin=", "-source=", "-t=", "-thresh=", "-v=",
    "-h", "-quiet", "-bogus"};

const std::vector<std::string> option_values = {
    "0", "1", "-1", "2", "3", "99999999999", "x", "m.zdl", ".", "missing", "out.txt", "on",
    "off", "", "EL_fwd", "MiniSat", "sift", "-v"};

const std::vector<std::string> script_seeds = {
    "read_model -i m.zdl\nflatten_hierarchy\nencode_variables\nbuild_flat_model\n"
    "build_boolean_model\nbuild_model\nget_internal_status\nquit\n",

    "alias ll \"echo a; echo b\"\nll\nalias g \"go; get_internal_status\"\nalias\nunalias ll\n"
    "echo %:0 %$\nhistory 3\nhistory\ng\nalias x y\nalias y \"echo y\"\nx z\n",

    "set x 3\necho $x\nset input_file m.zdl\ngo\nunset x\necho $x/$y\nset verbose_level 1\n"
    "go\nreset\nread_model -i m.zdl\nset autoexec \"echo auto\"\necho one\nunset autoexec\n",

    "echo -o out.txt get_internal_status\necho -a -o out.txt reset\nsource out.txt\n"
    "source -x s.scr\nsource -s missing\nwhich m.zdl\necho -2 err\necho -n no newline\n",

    "process_model -i m.zdl\nget_internal_status\nhelp -p go\nhelp alias\nhelp\ntime\n"
    "_print_tool_compilation_mode\nreset\nprocess_model -r\nencode_variables -i missing\n",

    "read_model -i m.zdl\nflatten_hierarchy -d\nflatten_hierarchy\nencode_variables\n"
    "build_model -m Monolithic\ngo\nreset\nset history_char @\necho @@\nhistory -h\n"};

const std::string helper_script = "echo in s.scr\nread_model -i m.zdl\nflatten_hierarchy\n";

/* ------------------------------------------------------------ known faults */

/* These faults lie in the model compiler and are mended on their own; the
   inputs stay clear of them so that a failure here is news. */

/* A script line that forces build_model to build the model again. */
const char* known_script_fault(const std::string& text)
{
  for (const std::string& line : split_lines(text)) {
    std::vector<std::string> words = tokenize(line);
    bool build = false, force = false;
    for (size_t i = 0; i < words.size(); ++i) {
      if (words[i] == "build_model") build = true;
      if (words[i] == "-" && i + 1 < words.size() && words[i + 1][0] == 'f') force = true;
    }
    if (build && force) return "build_model -f";
  }
  return NULL;
}

/* A range or a word wider than a small model needs: legal, but its
   encoding takes longer than a run may. */
bool has_wide_domain(const std::vector<std::string>& tokens)
{
  auto wide = [](const std::string& t) {
    return isdigit((unsigned char)t[0]) && (t.size() > 4 || atol(t.c_str()) > 1024);
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!wide(tokens[i])) continue;
    for (size_t j = i >= 4 ? i - 4 : 0; j < std::min(tokens.size(), i + 5); ++j) {
      if (tokens[j] == "word" || tokens[j] == "array" ||
          (tokens[j] == "." && j + 1 < tokens.size() && tokens[j + 1] == ".")) {
        return true;
      }
    }
  }
  return false;
}

/* An application of a name that is no operator of the language, f(x):
   an uninterpreted function, unless it instantiates a module. */
bool has_function_application(const std::vector<std::string>& tokens)
{
  /* the reserved words of the scanner: none of them names a function */
  static const std::vector<std::string> operators = {
      "MODULE", "process", "DEFINE", "MDEFINE", "VAR", "FROZENVAR", "IVAR", "INIT", "TRANS",
      "INVAR", "SPEC", "CTLSPEC", "LTLSPEC", "PSLSPEC", "COMPUTE", "INVARSPEC", "NAME",
      "CONSTRAINT", "ITYPE", "CONSTANTS", "SIMPWFF", "NEXTWFF", "CTLWFF", "LTLWFF", "COMPWFF",
      "COMPID", "IN", "FAIRNESS", "JUSTICE", "COMPASSION", "ISA", "ASSIGN", "array", "bool",
      "of", "boolean", "integer", "Integer", "word1", "word", "Word", "noncontinuous",
      "signed", "unsigned", "extend", "resize", "sizeof", "toint", "count", "READ", "WRITE",
      "EX", "AX", "EF", "AF", "EG", "AG", "E", "F", "O", "G", "H", "X", "Y", "Z", "A", "U",
      "S", "V", "T", "BU", "EBF", "ABF", "EBG", "ABG", "K", "MIN", "MAX", "FALSE", "TRUE",
      "case", "esac", "mod", "next", "init", "self", "union", "in", "abs", "min", "max", "xor",
      "xnor", "PRED", "PREDICATES", "MIRROR", "DEFINE_PROPERTY", "INITIALLY_OCCURS",
      "INITIALLY_HOLDS", "INITIALLY_OCCURS_AFTER", "INITIALLY_HOLDS_AFTER",
      "ALWAYS_OCCURS_AFTER", "ALWAYS_HOLDS_AFTER", "DELAY_EVENT", "PARSYNTH", "MONOPOS",
      "MONONEG", "VALID", "SAT", "KLTLPROBLEM", "RECALL", "AGENT", "typeof"};
  std::vector<std::string> seen; /* the tokens other than blanks */
  for (const std::string& t : tokens) {
    if (t[0] == ' ' || t[0] == '\t' || t == "\n") continue;
    const size_t k = seen.size();
    if (t == "(" && k >= 1 && isalpha((unsigned char)seen[k - 1][0])) {
      const std::string& name = seen[k - 1];
      bool instance = k >= 2 && (seen[k - 2] == ":" || seen[k - 2] == "MODULE" ||
                                 seen[k - 2] == "process");
      if (!instance && std::find(operators.begin(), operators.end(), name) == operators.end()) {
        return true;
      }
    }
    seen.push_back(t);
  }
  return false;
}

/* The known fault a model or a script would run into, or null. */
const char* known_fault(const std::string& text, bool script)
{
  if (script) return known_script_fault(text);
  const std::vector<std::string> tokens = tokenize(text);
  int depth = 0, max_depth = 0;
  std::vector<std::string> modules;
  bool module_twice = false;
  std::string previous;
  for (const std::string& t : tokens) {
    if (t == "real" || t == "Real" || t == "PI" || t == "sin" || t == "cos" || t == "tan" ||
        t == "ln" || t == "exp" || t == "pow" || t == "asin" || t == "acos" || t == "atan" ||
        t == "sqrt" || t == "floor") {
      return "real constants and operators";
    }
    if (isdigit((unsigned char)t[0])) {
      for (size_t i = 1; i + 1 < t.size(); ++i) {
        if ((t[i] == 'e' || t[i] == 'E') && isdigit((unsigned char)t[i - 1]) &&
            t.compare(0, 2, "0h") != 0 && t.compare(0, 3, "0uh") != 0 &&
            t.compare(0, 3, "0sh") != 0) {
          return "real constants and operators";
        }
      }
    }
    if (t == "FUN") return "FUN declarations";
    if (t == "time" || t == "clock" || t == "Clock" || t == "time_until" || t == "time_since" ||
        t == "URGENT" || t == "~" || t == "@") {
      return "timed kinds";
    }
    if (t == "uwconst" || t == "swconst") return "uwconst/swconst widths";
    if (t == "CONSTARRAY") return "CONSTARRAY";
    if (t == "(" || t == "[" || t == "{" || t == "case") max_depth = std::max(max_depth, ++depth);
    if (t == ")" || t == "]" || t == "}" || t == "esac") --depth;
    if (previous == "MODULE" && isalpha((unsigned char)t[0])) {
      module_twice = module_twice || std::find(modules.begin(), modules.end(), t) != modules.end();
      modules.push_back(t);
    }
    if (t != " " && t[0] != ' ' && t[0] != '\t' && t != "\n") previous = t;
  }
  if (max_depth > 6) return "deep nesting";
  if (has_wide_domain(tokens)) return "wide domains (slow, not faulty)";
  if (has_function_application(tokens)) return "function applications";
  if (module_twice) return "a module declared twice";
  if (text.find('.') != std::string::npos) {
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      if (text[i] == '.' && isdigit((unsigned char)text[i - 1]) &&
          isdigit((unsigned char)text[i + 1])) {
        return "real constants and operators";
      }
    }
  }
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == 'f' || text[i] == 'F') && text[i + 1] == '\'') {
      return "real constants and operators";
    }
  }
  return NULL;
}

/* What the runs must never hand to the system shell: a script line that
   starts with "!" escapes to it, so "!" goes; the escape character, file
   names outside the scratch directory and the preprocessors go too. */
std::string make_safe(const std::string& text)
{
  std::string safe;
  for (char c : text) {
    if (c == '!' || c == '/' || c == '~' || c == '\0') safe.push_back(' ');
    else safe.push_back(c);
  }
  for (const char* word : {"shell_char", "pp_list", "open_path", "run_cpp", "CPP", "_show_help"}) {
    size_t at;
    while ((at = safe.find(word)) != std::string::npos) safe[at] = 'z';
  }
  return safe;
}

/* ------------------------------------------------------------ mutation */

std::string mutate_once(Rng& rng, const std::string& text, const std::vector<std::string>& words)
{
  std::vector<std::string> tokens = tokenize(text);
  if (tokens.empty()) tokens.push_back(rng.pick(words));
  const size_t n = tokens.size();
  switch (rng.below(11)) {
    case 0: /* drop a token */
      tokens.erase(tokens.begin() + rng.below(n));
      break;
    case 1: /* repeat a token */
    {
      size_t i = rng.below(n);
      tokens.insert(tokens.begin() + i, tokens[i]);
      break;
    }
    case 2: /* swap two tokens */
      std::swap(tokens[rng.below(n)], tokens[rng.below(n)]);
      break;
    case 3: /* insert a word of the language */
      tokens.insert(tokens.begin() + rng.below(n + 1), rng.pick(words));
      break;
    case 4: /* replace a token by a word of the language */
      tokens[rng.below(n)] = rng.pick(words);
      break;
    case 5: /* cut the text short */
      tokens.resize(rng.below(n + 1));
      break;
    case 6: /* change one character */
    {
      std::string s = join(tokens);
      if (!s.empty()) s[rng.below(s.size())] = (char)(32 + rng.below(95));
      return s;
    }
    case 7: /* insert one character, sometimes a control one */
    {
      std::string s = join(tokens);
      char c = rng.chance(20) ? (char)(1 + rng.below(31)) : (char)(32 + rng.below(95));
      s.insert(s.begin() + rng.below(s.size() + 1), c);
      return s;
    }
    case 8: /* a word of the text in place of another, or a number in place of one */
    {
      std::vector<size_t> words, numbers;
      for (size_t i = 0; i < n; ++i) {
        if (isalpha((unsigned char)tokens[i][0])) words.push_back(i);
        if (isdigit((unsigned char)tokens[i][0])) numbers.push_back(i);
      }
      if (!numbers.empty() && (words.empty() || rng.chance(30))) {
        tokens[rng.pick(numbers)] = rng.pick(interesting_numbers);
      }
      else if (!words.empty()) {
        tokens[rng.pick(words)] = tokens[rng.pick(words)];
      }
      break;
    }
    default: /* repeat, drop or move a line */
    {
      std::vector<std::string> lines = split_lines(join(tokens));
      if (lines.empty()) break;
      size_t i = rng.below(lines.size());
      size_t choice = rng.below(3);
      if (choice == 0) lines.insert(lines.begin() + rng.below(lines.size() + 1), lines[i]);
      else if (choice == 1) lines.erase(lines.begin() + i);
      else std::swap(lines[i], lines[rng.below(lines.size())]);
      return join(lines);
    }
  }
  return join(tokens);
}

/* A mutation of the seed clear of the known faults; the seed itself when
   none is found. */
std::string mutate(Rng& rng, const std::string& seed, const std::vector<std::string>& words,
                   bool script, std::map<std::string, int>& excluded)
{
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::string text = seed;
    const size_t rounds = 1 + rng.below(4);
    for (size_t r = 0; r < rounds; ++r) text = mutate_once(rng, text, words);
    if (script) text = make_safe(text);
    const char* fault = known_fault(text, script);
    if (fault == NULL) return text;
    excluded[fault]++;
  }
  return seed;
}

/* ------------------------------------------------------------ inputs */

enum Kind { BATCH_MODEL = 0, SHELL_MODEL, SCRIPT, ARGUMENTS, KINDS };
const char* const kind_names[KINDS] = {"batch model", "shell model", "script", "arguments"};

struct Input {
  Kind kind;
  std::vector<std::string> args;          /* after the program name */
  std::map<std::string, std::string> files;  /* name -> contents */
  std::string stdin_text;
  std::string alive_mark; /* the output must hold it, when not empty */
};

struct Corpus {
  std::vector<std::string> models;
};

Input make_input(uint64_t seed, uint64_t index, const Corpus& corpus,
                 std::map<std::string, int>& excluded)
{
  Rng rng(seed * 0x100000001b3ULL ^ (index + 1) * 0x9e3779b97f4a7c15ULL);
  Input in;
  in.kind = (Kind)(index % KINDS);
  const std::string& model = rng.pick(corpus.models);
  switch (in.kind) {
    case BATCH_MODEL:
      in.files["m.zdl"] = mutate(rng, model, model_words, false, excluded);
      if (rng.chance(70)) {
        in.args = rng.pick(batch_options);
      }
      else {
        const size_t count = 1 + rng.below(3);
        for (size_t i = 0; i < count; ++i) {
          std::string option = rng.pick(command_line_options);
          const bool valued = option.back() == '=';
          if (valued) option.pop_back();
          in.args.push_back(option);
          if (valued && rng.chance(90)) in.args.push_back(rng.pick(option_values));
        }
      }
      if (rng.chance(95)) in.args.push_back("m.zdl");
      break;
    case SHELL_MODEL:
    {
      in.files["m.zdl"] = mutate(rng, model, model_words, false, excluded);
      in.args = {"-int", "-s"};
      std::string script;
      const size_t steps = 1 + rng.below(compile_steps.size());
      for (size_t i = 0; i < steps; ++i) script += compile_steps[i] + "\n";
      if (rng.chance(50)) script += "go\n";
      script += "get_internal_status\nreset\necho __alive__\nquit\n";
      in.stdin_text = script;
      in.alive_mark = "__alive__";
      break;
    }
    case SCRIPT:
      in.files["m.zdl"] = model;
      in.files["s.scr"] = rng.chance(50)
                              ? mutate(rng, helper_script, script_words, true, excluded)
                              : helper_script;
      in.args = {"-int", "-s"};
      in.stdin_text = mutate(rng, rng.pick(script_seeds), script_words, true, excluded);
      break;
    default:
    {
      in.files["m.zdl"] = model;
      in.files["s.scr"] = helper_script;
      in.args = {"-int", "-s"};
      std::string line = rng.pick(fuzzed_commands);
      const size_t count = rng.below(5);
      for (size_t i = 0; i < count; ++i) line += " " + rng.pick(argument_words);
      line = make_safe(line);
      if (known_fault(line, true) != NULL) {
        excluded[known_fault(line, true)]++;
        line = "get_internal_status";
      }
      std::string script;
      const size_t steps = rng.below(compile_steps.size() + 1);
      for (size_t i = 0; i < steps; ++i) script += compile_steps[i] + "\n";
      in.stdin_text = script + line + "\necho __alive__\nquit\n";
      /* an alias may rightly take the name of echo */
      if (line.find("alias") == std::string::npos) in.alive_mark = "__alive__";
      break;
    }
  }
  return in;
}

/* ------------------------------------------------------------ running */

struct Options {
  std::string tesk;
  std::string models;
  uint64_t seed = 1;
  uint64_t first = 0;
  uint64_t iterations = 100;
  int timeout = 10;
  std::string keep;
  bool verbose = false;
};

/* Output beyond this ends the run: it is taken for endless output. */
const rlim_t output_limit = 8 << 20;

bool write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
  return (bool)out;
}

std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  std::string failure; /* empty when the run passed */
  int status = -1;
  std::string out, err;
};

/* The usage of the command line ends a run with status 2. */
bool asks_for_usage(const std::vector<std::string>& args)
{
  return std::find(args.begin(), args.end(), "-h") != args.end() ||
         std::find(args.begin(), args.end(), "-help") != args.end();
}

Outcome run_input(const Options& opts, const Input& in, const std::string& work)
{
  Outcome result;
  for (const auto& f : in.files) write_file(work + "/" + f.first, f.second);
  write_file(work + "/.stdin", in.stdin_text);

  pid_t pid = fork();
  if (pid < 0) {
    result.failure = std::string("fork failed: ") + strerror(errno);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(work.c_str()) != 0) _exit(120);
    int fd_in = open(".stdin", O_RDONLY);
    int fd_out = open(".out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fd_err = open(".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(121);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    struct rlimit limit = {output_limit, output_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    setenv("ASAN_OPTIONS", "detect_leaks=1:allocator_may_return_null=1:exitcode=86", 1);
    setenv("UBSAN_OPTIONS", "print_stacktrace=1:exitcode=87", 1);
    setenv("HOME", ".", 1);
    setenv("PATH", "", 1);
    setenv("PAGER", "/bin/cat", 1);
    unsetenv("TESK_LIBRARY_PATH");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(opts.tesk.c_str()));
    for (const std::string& a : in.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(NULL);
    execv(opts.tesk.c_str(), argv.data());
    _exit(122);
  }

  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int status = 0;
  bool timed_out = false;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (now.tv_sec - start.tv_sec >= opts.timeout) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      timed_out = true;
      break;
    }
    usleep(2000);
  }
  kill(-pid, SIGKILL); /* a pager or shell left behind */

  result.out = read_file(work + "/.out");
  result.err = read_file(work + "/.err");
  if (timed_out) {
    result.failure = "no answer within " + std::to_string(opts.timeout) + " s";
  }
  else if (WIFSIGNALED(status)) {
    int sig = WTERMSIG(status);
    result.failure = sig == SIGXFSZ ? "endless output"
                                    : std::string("ended by signal ") + strsignal(sig);
  }
  else {
    result.status = WEXITSTATUS(status);
    if (result.status >= 120 && result.status <= 122) {
      result.failure = "could not start " + opts.tesk;
    }
    else if (result.status != 0 && result.status != 1 && result.status != 255 &&
             !(result.status == 2 && asks_for_usage(in.args))) {
      result.failure = "exit status " + std::to_string(result.status);
    }
  }
  if (result.failure.empty()) {
    for (const char* report :
         {"Sanitizer", "runtime error:", "*** internal error ***", "reached invalid code",
          "assertion failed:", "input in flex scanner failed", "String buffer overflow",
          "Out of memory"}) {
      if (result.err.find(report) != std::string::npos) {
        result.failure = std::string("report \"") + report + "\"";
        break;
      }
    }
  }
  if (result.failure.empty() && !in.alive_mark.empty() &&
      result.out.find(in.alive_mark) == std::string::npos) {
    result.failure = "the shell stopped before the end of the input";
  }
  return result;
}

/* Saves a failing input and the command that replays it. */
void keep_input(const Options& opts, uint64_t index, const Input& in, const Outcome& outcome)
{
  const std::string dir = opts.keep + "/seed" + std::to_string(opts.seed) + "-" +
                          std::to_string(index);
  mkdir(opts.keep.c_str(), 0755);
  mkdir(dir.c_str(), 0755);
  for (const auto& f : in.files) write_file(dir + "/" + f.first, f.second);
  write_file(dir + "/stdin", in.stdin_text);
  write_file(dir + "/stderr", outcome.err);
  std::string command = "cd " + dir + " && " + opts.tesk;
  for (const std::string& a : in.args) command += " '" + a + "'";
  command += " < stdin\n";
  write_file(dir + "/run", "# " + outcome.failure + "\n" + command);
}

std::string first_lines(const std::string& text, int count)
{
  std::string result;
  std::istringstream in(text);
  std::string line;
  while (count-- > 0 && std::getline(in, line)) result += "    " + line + "\n";
  return result;
}

bool load_corpus(const Options& opts, Corpus* corpus)
{
  DIR* dir = opendir(opts.models.c_str());
  if (dir == NULL) return false;
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zdl") == 0) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end()); /* the order of the directory is no order */
  for (const std::string& name : names) {
    corpus->models.push_back(read_file(opts.models + "/" + name));
  }
  return !corpus->models.empty();
}

int usage()
{
  fprintf(stderr,
          "usage: tesk_fuzz --tesk PROGRAM --models DIR [--seed N] [--iterations N]\n"
          "                 [--first N] [--timeout SECONDS] [--keep DIR] [--verbose]\n");
  return 2;
}

bool parse_number(const char* text, uint64_t* value)
{
  char* end = NULL;
  errno = 0;
  unsigned long long n = strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  *value = n;
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  Options opts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--verbose") {
      opts.verbose = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    uint64_t n = 0;
    if (a == "--tesk") opts.tesk = value;
    else if (a == "--models") opts.models = value;
    else if (a == "--keep") opts.keep = value;
    else if (!parse_number(value, &n)) return usage();
    else if (a == "--seed") opts.seed = n;
    else if (a == "--first") opts.first = n;
    else if (a == "--iterations") opts.iterations = n;
    else if (a == "--timeout" && n > 0) opts.timeout = (int)n;
    else return usage();
  }
  if (opts.tesk.empty() || opts.models.empty()) return usage();
  char* program = realpath(opts.tesk.c_str(), NULL); /* the runs change directory */
  if (program == NULL || access(program, X_OK) != 0) {
    fprintf(stderr, "tesk_fuzz: %s is not a program\n", opts.tesk.c_str());
    free(program);
    return 2;
  }
  opts.tesk = program;
  free(program);
  Corpus corpus;
  if (!load_corpus(opts, &corpus)) {
    fprintf(stderr, "tesk_fuzz: no .zdl model in %s\n", opts.models.c_str());
    return 2;
  }

  TempDir root;
  if (root.path.empty()) return 2;

  std::map<std::string, int> excluded;
  std::map<int, int> statuses[KINDS];
  int failures = 0;
  for (uint64_t index = opts.first; index < opts.first + opts.iterations; ++index) {
    const Input in = make_input(opts.seed, index, corpus, excluded);
    const std::string work = root.file(std::to_string(index));
    mkdir(work.c_str(), 0755);
    const Outcome outcome = run_input(opts, in, work);
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    statuses[in.kind][outcome.status]++;
    if (opts.verbose) {
      printf("%llu %s: %s\n", (unsigned long long)index, kind_names[in.kind],
             outcome.failure.empty() ? "ok" : outcome.failure.c_str());
      fflush(stdout);
    }
    if (outcome.failure.empty()) continue;
    failures++;
    printf("FAIL seed %llu input %llu (%s): %s\n%s", (unsigned long long)opts.seed,
           (unsigned long long)index, kind_names[in.kind], outcome.failure.c_str(),
           first_lines(outcome.err, 12).c_str());
    fflush(stdout);
    if (!opts.keep.empty()) keep_input(opts, index, in, outcome);
  }
  printf("tesk_fuzz: seed %llu, inputs %llu to %llu, %d failing\n",
         (unsigned long long)opts.seed, (unsigned long long)opts.first,
         (unsigned long long)(opts.first + opts.iterations - 1), failures);
  for (int k = 0; k < KINDS; ++k) {
    printf("  %-12s", kind_names[k]);
    for (const auto& s : statuses[k]) printf(" status %d: %d", s.first, s.second);
    printf("\n");
  }
  for (const auto& e : excluded) printf("  mutations set aside (%s): %d\n", e.first.c_str(), e.second);
  return failures == 0 ? 0 : 1;
}
