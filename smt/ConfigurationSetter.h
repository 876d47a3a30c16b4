/* The bridge between option names and a Configuration.

   A setter owns an option parser in which register_options enters the
   solver's 143 options under six section titles. Settings arrive one at
   a time through set_option, or as configuration text through
   read_config: "[name]" lines open sections (several names separated by
   "," open them all; "[default]" returns to the unnamed one), other lines
   are "name = value" entries kept unchecked until they are applied. The
   unnamed section is applied first, then the selected one; configure
   then copies every option that has a value into a Configuration,
   checking ranges and making the dependent settings.

   Precedence levels: 0 for single settings made by a program, 2 for a
   user's configuration text, 3 for the built-in default text; a smaller
   level wins, and at equal levels the later value. */
#ifndef TESK_SMT_CONFIGURATIONSETTER_H
#define TESK_SMT_CONFIGURATIONSETTER_H

#include <stdint.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "smt/Configuration.h"
#include "smt/Exception.h"
#include "smt/HashTable.h"
#include "smt/OptionParser.h"

namespace tblt {

/* The built-in default configuration text: pieces joined in order, ended
   by a null pointer. */
extern const char* const default_config_text[];

class ConfigurationSetter {
 public:
  struct ConfigEntry {
    std::string name;
    std::string value;
    int32_t level;
  };

  /* The failures of the entries of one application, one per line. */
  class warning : public Exception {
   public:
    explicit warning(const std::string& message) : Exception(message) {}
  };

  /* Writes one setting of a Configuration. */
  class ConfigEntryPrinter {
   public:
    virtual ~ConfigEntryPrinter() {}
    virtual void print_entry(std::ostream& out, const std::string& name, bool value) = 0;
    virtual void print_entry(std::ostream& out, const std::string& name, int value) = 0;
    virtual void print_entry(std::ostream& out, const std::string& name, unsigned value) = 0;
    virtual void print_entry(std::ostream& out, const std::string& name, double value) = 0;
    virtual void print_entry(std::ostream& out, const std::string& name,
                             std::string value) = 0;
  };

  /* An empty table; register_options fills it. */
  ConfigurationSetter();
  virtual ~ConfigurationSetter();
  ConfigurationSetter(const ConfigurationSetter&) = delete;
  ConfigurationSetter& operator=(const ConfigurationSetter&) = delete;

  /* Registers every solver option; a second call changes nothing. */
  void register_options();

  /* Stores one value at a precedence level; raises OptionParser::error
     "unknown option" or "bad value for option". */
  void set_option(const std::string& name, const std::string& value, int level);
  void set_selected_section(const std::string& name);

  /* Throw the range-check error "invalid value for option NAME". */
  [[noreturn]] void invalid_int_value(const std::string& name, int value);
  [[noreturn]] void invalid_float_value(const std::string& name, float value);

  /* Reads configuration text to the end of the stream, stamping its
     entries with the level; raises OptionParser::error "bad format of
     configuration file" on a malformed section header. */
  void read_config(std::istream& in, int level);
  void read_default_config();
  /* The entries of a section, created empty when the name is new. */
  std::vector<ConfigEntry>& section_entries(const char* name, size_t length);
  /* Applies the unnamed section's entries and then the selected
     section's; raises warning with every failure after trying them all. */
  void apply_config_entries();
  /* Applies the entries, then copies every option with a value into the
     configuration. A range check that fails raises OptionParser::error at
     once; failures of entries come as a warning after every option has
     been copied. */
  void configure(Configuration& config);

  /* Hands every written setting of the configuration to the printer, in
     a fixed order; flushes the stream and returns it. */
  std::ostream& print_config(const Configuration& config, std::ostream& out,
                             ConfigEntryPrinter& printer);
  /* Writes "name = value" lines, under a "[title]" header when the title
     is not empty; the stream is left in boolalpha mode. */
  std::ostream& write_config_file(const Configuration& config, std::ostream& out,
                                  const std::string& title);

  OptionParser& parser() { return parser_; }
  const OptionParser& parser() const { return parser_; }
  const std::string& selected_section() const { return selected_section_; }

 private:
  void apply_section(const std::vector<ConfigEntry>& entries,
                     std::vector<std::string>& failures);

  OptionParser parser_;
  HashTable<std::string, std::vector<ConfigEntry>, StringHash> sections_;
  std::string selected_section_;
};

}  // namespace tblt

#endif
