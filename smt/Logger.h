/* The solver's diagnostic channel.

   A message is built by chaining: an optional section, an optional level
   (or terminal_only), any number of insertions and an end:

     log.section("dpll").level(2) << "restarts: " << n << Logger::endl;

   It prints only when its section is enabled and its level lies between 0
   and the verbosity, so call sites never test the verbosity themselves. On
   a terminal the logger can also draw a one-character progress spinner. */
#ifndef TESK_SMT_LOGGER_H
#define TESK_SMT_LOGGER_H

#include <stdint.h>

#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "smt/HashTable.h"

namespace tblt {

class Logger {
 public:
  Logger();
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  /* Starts a message of the named section; the empty name is always
     enabled. */
  Logger& section(const char* name);
  bool section_enabled(const char* name) const;
  /* Sets the level of the message, unless it is off already. */
  Logger& level(const int& n);
  /* Turns the message off unless the output is a terminal. */
  Logger& terminal_only();

  /* Writes the value when the message is printable. */
  template <class T>
  Logger& operator<<(const T& value)
  {
    if (printable()) {
      if (cr_pending_) clear_pending_cr();
      *out << value;
    }
    return *this;
  }
  Logger& operator<<(Logger& (*marker)(Logger&)) { return marker(*this); }

  /* End of a message: with a new line, or only flushing the output. Both
     restore level 0 in no section for the next message. */
  static Logger& endl(Logger& log);
  static Logger& flush(Logger& log);

  /* Writes a carriage return when the output is a terminal and clears the
     pending one. */
  void clear_pending_cr();

  /* Draws the next spinner character when progress is on and the output
     is a terminal. */
  void spin();

  void add_section(const char* name);
  void remove_section(const char* name);
  /* The enabled names in ascending byte order. */
  std::vector<const char*> get_sections() const;
  void set_all_sections(bool on) { all_sections_ = on; }
  bool all_sections() const { return all_sections_; }
  void set_progress(bool on) { progress_ = on; }
  bool progress() const { return progress_; }

  int32_t verbosity;  /* highest level printed */
  std::ostream* out;  /* where messages go; not owned */

 private:
  struct NameHash {
    uint64_t operator()(const char* name) const;
  };
  struct NameEqual {
    bool operator()(const char* a, const char* b) const;
  };
  typedef HashTable<const char*, void, NameHash, NameEqual> NameSet;

  bool printable() const { return !mute_ && msg_level_ >= 0 && msg_level_ <= verbosity; }
  Logger& end_message(bool new_line);

  int32_t msg_level_;
  NameSet sections_;
  std::list<std::string> section_names_; /* the names sections_ points into */
  bool mute_;
  bool all_sections_;
  bool progress_;
  bool cr_pending_;
  char spinner_[4];
  int32_t spinner_pos_;
};

}  // namespace tblt

#endif
