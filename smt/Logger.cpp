#include "smt/Logger.h"

#include <string.h>

#include <algorithm>
#include <iostream>

#include "smt/FileStream.h"

namespace tblt {

uint64_t Logger::NameHash::operator()(const char* name) const
{
  return string_hash(name);
}

bool Logger::NameEqual::operator()(const char* a, const char* b) const
{
  return strcmp(a, b) == 0;
}

Logger::Logger()
    : verbosity(0),
      out(&std::cout),
      msg_level_(0),
      mute_(false),
      all_sections_(false),
      progress_(false),
      cr_pending_(false),
      spinner_{'-', '\\', '|', '/'},
      spinner_pos_(0)
{
}

Logger::~Logger() {}

bool Logger::section_enabled(const char* name) const
{
  if (all_sections_) return true;
  if (name[0] == '\0') return true;
  if (sections_.empty()) return false;
  return sections_.find(name) != nullptr;
}

Logger& Logger::section(const char* name)
{
  mute_ = !section_enabled(name);
  return *this;
}

Logger& Logger::level(const int& n)
{
  if (msg_level_ >= 0) msg_level_ = n;
  return *this;
}

Logger& Logger::terminal_only()
{
  if (!is_terminal(*out)) msg_level_ = -1;
  return *this;
}

void Logger::clear_pending_cr()
{
  if (is_terminal(*out)) *out << '\r';
  cr_pending_ = false;
}

Logger& Logger::end_message(bool new_line)
{
  if (printable()) {
    if (new_line) {
      out->put(out->widen('\n'));
      if (progress_) cr_pending_ = true;
    }
    out->flush();
  }
  msg_level_ = 0;
  mute_ = false;
  return *this;
}

Logger& Logger::endl(Logger& log) { return log.end_message(true); }

Logger& Logger::flush(Logger& log) { return log.end_message(false); }

void Logger::spin()
{
  if (!progress_ || !is_terminal(*out)) return;
  *out << '\r' << spinner_[spinner_pos_];
  spinner_pos_ = (spinner_pos_ + 1) % 4;
  out->flush();
}

void Logger::add_section(const char* name)
{
  if (!sections_.empty() && sections_.find(name) != nullptr) return;
  section_names_.push_back(name);
  try {
    sections_.insert(section_names_.back().c_str());
  } catch (...) {
    section_names_.pop_back();
    throw;
  }
}

void Logger::remove_section(const char* name)
{
  if (sections_.empty()) return;
  NameSet::Entry* entry = sections_.find(name);
  if (entry == nullptr) return;
  const char* stored = entry->key;
  sections_.erase(stored);
  for (std::list<std::string>::iterator i = section_names_.begin(); i != section_names_.end(); ++i) {
    if (*i == stored) {
      section_names_.erase(i);
      break;
    }
  }
}

std::vector<const char*> Logger::get_sections() const
{
  std::vector<const char*> names;
  for (NameSet::iterator i = sections_.begin(); i != sections_.end(); ++i) names.push_back(i->key);
  std::sort(names.begin(), names.end(),
            [](const char* a, const char* b) { return strcmp(a, b) < 0; });
  return names;
}

}  // namespace tblt
