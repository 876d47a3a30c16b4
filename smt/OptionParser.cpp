#include "smt/OptionParser.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace tblt {

/* ---- errors ---- */

OptionParser::error::error(const std::string& message, const std::string& option_name,
                           const std::string& value_text, const std::string& cmdline)
    : Exception(message), option(option_name), value(value_text), command_line(cmdline)
{
  *this << ": " << option_name << ", value: " << value_text;
  if (!cmdline.empty()) *this << ", command-line: " << cmdline;
}

/* ---- option records ---- */

OptionParser::Option::Option(const std::string& n, int t, const std::string& h, int sec,
                             int ord)
    : name(n),
      type(t),
      help(h),
      section(sec),
      given(false),
      order(ord),
      level(0),
      enum_values(nullptr)
{
  value.raw = 0;
}

OptionParser::Option::Option(const Option& other)
    : name(other.name),
      type(other.type),
      help(other.help),
      section(other.section),
      given(other.given),
      order(other.order),
      level(other.level),
      enum_values(nullptr)
{
  value.raw = 0;
  copy_from(other);
}

OptionParser::Option& OptionParser::Option::operator=(const Option& other)
{
  if (this != &other) {
    release();
    name = other.name;
    type = other.type;
    help = other.help;
    section = other.section;
    given = other.given;
    order = other.order;
    level = other.level;
    copy_from(other);
  }
  return *this;
}

OptionParser::Option::~Option() { release(); }

/* Duplicates the value map and the value of other into this object, whose
   own are released already. */
void OptionParser::Option::copy_from(const Option& other)
{
  if (other.enum_values != nullptr) enum_values = new EnumValues(*other.enum_values);
  switch (other.type) {
    case OPT_BOOL:
      value.b = other.value.b;
      break;
    case OPT_STR:
      if (other.value.s != nullptr) {
        const size_t n = strlen(other.value.s) + 1;
        try {
          value.s = static_cast<char*>(checked_malloc(n));
        } catch (...) {
          delete enum_values;
          enum_values = nullptr;
          throw;
        }
        memcpy(value.s, other.value.s, n);
      }
      break;
    case OPT_NOVALUE:
      break;
    default:
      value.raw = other.value.raw;
      break;
  }
}

void OptionParser::Option::release()
{
  delete enum_values;
  enum_values = nullptr;
  if (type == OPT_STR) free(value.s);
  value.raw = 0;
}

/* ---- the table ---- */

OptionParser::OptionParser(int bool_syntax, bool keep_unknown)
    : bool_syntax_(bool_syntax),
      keep_unknown_(keep_unknown),
      next_order_(0),
      section_count_(0),
      current_section_(0)
{
}

OptionParser::~OptionParser() {}

bool OptionParser::add_option(const std::string& name, int type, const std::string& help)
{
  if (options_.find(name) != nullptr) return false;
  options_.insert(HashEntry<std::string, Option>(
      name, Option(name, type, help, current_section_, next_order_ + 1)));
  ++next_order_;
  return true;
}

bool OptionParser::add_enum_value(const std::string& option, const std::string& value_name,
                                  int code, const std::string& description)
{
  Option* o = find_option(option);
  if (o == nullptr || o->type != OPT_ENUM) return false;
  if (o->enum_values == nullptr) o->enum_values = new EnumValues();
  return o->enum_values->insert(std::make_pair(value_name, std::make_pair(code, description)))
      .second;
}

void OptionParser::begin_section(const std::string& title)
{
  if (HashEntry<std::string, int>* e = section_ids_.find(title)) {
    current_section_ = e->value;
    return;
  }
  const int number = section_count_ + 1;
  section_ids_.insert(HashEntry<std::string, int>(title, number));
  section_titles_.insert(HashEntry<int, std::string>(number, title));
  section_count_ = number;
  current_section_ = number;
}

std::string& OptionParser::section_title(int section)
{
  return section_titles_.find_or_insert(section).first->value;
}

bool OptionParser::remove_option(const std::string& name) { return options_.erase(name); }

OptionParser::Option* OptionParser::find_option(const std::string& name) const
{
  HashEntry<std::string, Option>* e = options_.find(name);
  return e == nullptr ? nullptr : &e->value;
}

bool OptionParser::get_option_type(const std::string& name, int* type) const
{
  const Option* o = find_option(name);
  if (o == nullptr) return false;
  if (type != nullptr) *type = o->type;
  return true;
}

bool OptionParser::set_option_help(const std::string& name, const std::string& help)
{
  Option* o = find_option(name);
  if (o == nullptr) return false;
  o->help = help;
  return true;
}

const std::string& OptionParser::get_option_help(const std::string& name) const
{
  static const std::string none;
  const Option* o = find_option(name);
  return o == nullptr ? none : o->help;
}

void OptionParser::clear()
{
  HashTable<std::string, Option, StringHash> no_options;
  HashTable<std::string, int, StringHash> no_ids;
  HashTable<int, std::string, IntHash> no_titles;
  options_.swap(no_options);
  section_ids_.swap(no_ids);
  section_titles_.swap(no_titles);
  next_order_ = 0;
  section_count_ = 0;
  current_section_ = 0;
}

/* ---- values ---- */

namespace {

bool all_digits(const std::string& text, size_t from)
{
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

/* Whether the digits from position from on stay at or below limit. */
bool digits_within(const std::string& text, size_t from, uint64_t limit)
{
  uint64_t v = 0;
  for (size_t i = from; i < text.size(); ++i) {
    v = v * 10 + static_cast<uint64_t>(text[i] - '0');
    if (v > limit) return false;
  }
  return true;
}

}  // namespace

bool OptionParser::accepts(const Option& option, const std::string& text)
{
  switch (option.type) {
    case OPT_BOOL:
      return text == "true" || text == "false";
    case OPT_UINT:
      /* the value is kept as a 32-bit int: a longer number would come back
         wrapped, negative or small, and slip past every range check */
      return !text.empty() && all_digits(text, 0) && digits_within(text, 0, INT32_MAX);
    case OPT_INT:
      if (text.empty()) return false;
      if (text[0] == '-') {
        return all_digits(text, 1) &&
               digits_within(text, 1, static_cast<uint64_t>(INT32_MAX) + 1);
      }
      return all_digits(text, 0) && digits_within(text, 0, INT32_MAX);
    case OPT_FLOAT: {
      if (text.empty()) return false;
      int points = 0;
      for (char c : text) {
        if (c == '.') {
          if (++points > 1) return false;
        } else if (c < '0' || c > '9') {
          return false;
        }
      }
      /* a number too large for a float would be kept as infinity */
      return isfinite(static_cast<float>(strtod(text.c_str(), nullptr)));
    }
    case OPT_STR:
      return true;
    case OPT_NOVALUE:
      return text.empty();
    case OPT_ENUM:
      return option.enum_values != nullptr && option.enum_values->count(text) != 0;
    default:
      return false;
  }
}

void OptionParser::store(Option& option, const std::string& text, int level)
{
  if (option.given && level > option.level) return;
  switch (option.type) {
    case OPT_BOOL:
      option.value.b = text == "true";
      break;
    case OPT_UINT:
    case OPT_INT:
      option.value.i = static_cast<int32_t>(strtol(text.c_str(), nullptr, 10));
      break;
    case OPT_FLOAT:
      option.value.f = static_cast<float>(strtod(text.c_str(), nullptr));
      break;
    case OPT_STR: {
      char* copy = static_cast<char*>(checked_malloc(text.size() + 1));
      memcpy(copy, text.c_str(), text.size() + 1);
      free(option.value.s);
      option.value.s = copy;
      break;
    }
    case OPT_NOVALUE:
      break;
    case OPT_ENUM:
      option.value.i = option.enum_values->find(text)->second.first;
      break;
    default:
      break;
  }
  option.given = true;
  option.level = level;
}

void OptionParser::set_option(const std::string& name, const std::string& value, int level)
{
  Option* o = find_option(name);
  if (o == nullptr) throw error("unknown option", name, value, "");
  if (!accepts(*o, value)) throw error("bad value for option", name, value, "");
  store(*o, value, level);
}

bool OptionParser::is_given(const std::string& name) const
{
  const Option* o = find_option(name);
  return o != nullptr && o->given;
}

void OptionParser::get_given_options(HashTable<std::string, void, StringHash>& names) const
{
  for (HashTable<std::string, Option, StringHash>::iterator i = options_.begin();
       i != options_.end(); ++i) {
    if (i->value.given) names.insert(i->key);
  }
}

bool OptionParser::get_bool(const std::string& name, bool& out) const
{
  const Option* o = find_option(name);
  if (o == nullptr || !o->given) return false;
  out = o->value.b;
  return true;
}

bool OptionParser::get_int(const std::string& name, int& out) const
{
  const Option* o = find_option(name);
  if (o == nullptr || !o->given) return false;
  out = o->value.i;
  return true;
}

bool OptionParser::get_float(const std::string& name, float& out) const
{
  const Option* o = find_option(name);
  if (o == nullptr || !o->given) return false;
  out = o->value.f;
  return true;
}

bool OptionParser::get_string(const std::string& name, std::string& out) const
{
  const Option* o = find_option(name);
  if (o == nullptr || !o->given) return false;
  /* only a string option holds a text; any other answers the empty one */
  out = o->type == OPT_STR && o->value.s != nullptr ? o->value.s : "";
  return true;
}

void OptionParser::split_argument(const std::string& argument, std::string& name,
                                  std::string& value, std::string& prefix) const
{
  if (bool_syntax_ == 0 && argument.size() >= 4 && argument.compare(1, 3, "no_") == 0) {
    prefix = "no_";
    name = argument.substr(4);
  } else {
    prefix.clear();
    name = argument.empty() ? std::string() : argument.substr(1);
  }
  const size_t eq = name.find('=');
  if (eq != std::string::npos) {
    value = name.substr(eq + 1);
    name.erase(eq);
  } else {
    value.clear();
  }
}

}  // namespace tblt
