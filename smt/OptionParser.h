/* The solver's table of named, typed options.

   A client registers each option with a name, a type and a help text,
   grouped under section titles; values arrive as text (from a command
   line, a configuration file or a program call), are checked against the
   option's type, and are read back through getters that answer only for
   options that were given a value. The parser keeps no defaults: a getter
   that answers false leaves the client's own default in place.

   Every value carries a precedence level: it is stored when the option has
   no value yet or when its level is at most the stored one, so a smaller
   number wins and at equal levels the later value wins. A text that the
   type refuses is an error whatever its level. */
#ifndef TESK_SMT_OPTIONPARSER_H
#define TESK_SMT_OPTIONPARSER_H

#include <stdint.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/HashTable.h"

namespace tblt {

/* The tables' string hash. */
struct StringHash {
  uint64_t operator()(const std::string& s) const { return string_hash(s.c_str()); }
};

class OptionParser {
 public:
  enum OptionType {
    OPT_BOOL = 0,
    OPT_UINT = 1,
    OPT_INT = 2,
    OPT_FLOAT = 3,
    OPT_STR = 4,
    OPT_NOVALUE = 5,
    OPT_ENUM = 6
  };

  /* The error of every operation on options. Its text is the message,
     ": ", the option, ", value: ", the value and, when there is one,
     ", command-line: " and the command line. */
  class error : public Exception {
   public:
    error(const std::string& message, const std::string& option, const std::string& value,
          const std::string& command_line);
    std::string option;
    std::string value;
    std::string command_line;
  };

  /* Value name -> (code, description), in byte order of the names. */
  typedef std::map<std::string, std::pair<int, std::string> > EnumValues;

  struct Option {
    Option(const std::string& name, int type, const std::string& help, int section,
           int order);
    Option(const Option& other);
    Option& operator=(const Option& other);
    ~Option();

    std::string name;
    int type;
    std::string help;
    int section;       /* 0: registered before any section */
    bool given;
    int order;         /* 1 for the first registration */
    int level;         /* precedence of the value last accepted */
    EnumValues* enum_values; /* owned; null until the first value name */
    union {
      bool b;
      int32_t i;
      float f;
      char* s;         /* owned copy for OPT_STR */
      uint64_t raw;
    } value;

   private:
    void copy_from(const Option& other);
    void release();
  };

  /* bool_syntax: how booleans are written on a command line (0: -NAME and
     -no_NAME; 1: +NAME and -NAME; 2: -NAME=true and -NAME=false).
     keep_unknown: unknown options of a command line go back to the caller
     instead of raising "unknown option". */
  OptionParser(int bool_syntax, bool keep_unknown);
  ~OptionParser();
  OptionParser(const OptionParser&) = delete;
  OptionParser& operator=(const OptionParser&) = delete;

  /* False, and nothing changes, when the name is registered already. */
  bool add_option(const std::string& name, int type, const std::string& help);
  /* False for an unknown option, one that is not OPT_ENUM, or a value
     name it has already. */
  bool add_enum_value(const std::string& option, const std::string& value_name, int code,
                      const std::string& description);
  /* Makes the section of that title current, creating it (numbered from
     1) when it is new. */
  void begin_section(const std::string& title);
  /* The title of a section number; an unknown number gets an empty one. */
  std::string& section_title(int section);
  bool remove_option(const std::string& name);
  Option* find_option(const std::string& name) const;
  bool get_option_type(const std::string& name, int* type) const;
  bool set_option_help(const std::string& name, const std::string& help);
  /* The help of the option, or an empty text for an unknown name. */
  const std::string& get_option_help(const std::string& name) const;

  /* Checks the text against the option's type and stores it under the
     precedence rule; raises error "unknown option" or "bad value for
     option". */
  void set_option(const std::string& name, const std::string& value, int level);
  bool is_given(const std::string& name) const;
  void get_given_options(HashTable<std::string, void, StringHash>& names) const;

  /* False, leaving the out-parameter alone, for an unknown option or one
     without a value. */
  bool get_bool(const std::string& name, bool& out) const;
  bool get_int(const std::string& name, int& out) const;
  bool get_float(const std::string& name, float& out) const;
  bool get_string(const std::string& name, std::string& out) const;

  /* Cuts a command-line argument (its first character is the option
     sign) into the negation prefix ("no_" under bool_syntax 0), the name
     and the value after the first "=". */
  void split_argument(const std::string& argument, std::string& name, std::string& value,
                      std::string& prefix) const;

  /* Forgets every option and section; the syntax settings stay. */
  void clear();

  /* Sets the options named by argv[1 .. argc-1]; every other argument
     (and every unknown option when keep_unknown is on) is appended to
     rest. Raises error "unknown option" or "bad option format". */
  void parse_command_line(int argc, const char* const* argv, std::vector<std::string>& rest,
                          int priority);
  /* Sets the options of a file of "name = value" lines; "#" starts a
     comment line and a closing backslash joins the next line. Raises
     Exception when the file cannot be opened or a line cannot be taken. */
  void parse_config_file(const std::string& path, int priority);

  /* Writes the help of every option: sort_order 0 registration order,
     1 name, 2 type then order, 3 type then name, 4 section then name
     under section headings; layout 0 entry, tab and help, 1 help in a
     column beside the entries, 2 help indented below each entry. */
  void print_help(std::ostream& out, const std::string& header, int sort_order,
                  int layout);
  /* Appends the text cut into lines of at most width characters (a word
     longer than that stands alone); lines made by wrapping end in a
     blank. */
  static void wrap_text(const std::string& text, size_t width,
                        std::vector<std::string>& lines);

  int bool_syntax() const { return bool_syntax_; }
  bool keep_unknown() const { return keep_unknown_; }
  size_t option_count() const { return options_.size(); }
  int section_count() const { return section_count_; }

 private:
  struct IntHash {
    uint64_t operator()(int n) const { return static_cast<uint64_t>(static_cast<int64_t>(n)); }
  };

  /* Whether the type accepts the text. */
  static bool accepts(const Option& option, const std::string& text);
  /* Stores an accepted text under the precedence rule. */
  static void store(Option& option, const std::string& text, int level);

  HashTable<std::string, Option, StringHash> options_;
  int bool_syntax_;
  bool keep_unknown_;
  int next_order_;
  HashTable<std::string, int, StringHash> section_ids_;
  HashTable<int, std::string, IntHash> section_titles_;
  int section_count_;
  int current_section_;
};

}  // namespace tblt

#endif
