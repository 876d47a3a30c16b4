/* The option parser's readers of outside text: program argument vectors
   and files of "name = value" lines. */
#include <ctype.h>

#include <fstream>

#include "smt/OptionParser.h"
#include "smt/str/Tokenizer.h"

namespace tblt {

void OptionParser::parse_command_line(int argc, const char* const* argv,
                                      std::vector<std::string>& rest, int priority)
{
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool option_sign = !arg.empty() && (arg[0] == '-' || (arg[0] == '+' && bool_syntax_ == 1));
    if (!option_sign) {
      rest.push_back(arg);
      continue;
    }
    std::string name;
    std::string text;
    std::string prefix;
    split_argument(arg, name, text, prefix);
    Option* o = find_option(name);
    if (o == nullptr) {
      if (keep_unknown_) {
        rest.push_back(arg);
        continue;
      }
      throw error("unknown option", name, text, arg);
    }
    const bool negated =
        (bool_syntax_ == 0 && prefix == "no_") || (bool_syntax_ == 1 && arg[0] == '-');
    if (negated) {
      if (o->type != OPT_BOOL || !text.empty()) throw error("bad option format", name, text, arg);
      text = "false";
    } else if (o->type == OPT_BOOL) {
      if (bool_syntax_ == 2) {
        if (text.empty()) throw error("bad option format", name, text, arg);
        for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      } else {
        if (!text.empty()) throw error("bad option format", name, text, arg);
        text = "true";
      }
    }
    if (!accepts(*o, text)) throw error("bad option format", name, text, arg);
    store(*o, text, priority);
  }
}

void OptionParser::parse_config_file(const std::string& path, int priority)
{
  std::ifstream in(path.c_str(), std::ios::in | std::ios::binary);
  if (!in.is_open()) throw Exception("unable to open config file: " + path);

  long line_number = 0;
  std::string physical;
  for (;;) {
    std::string logical;
    int pieces = 0;
    while (std::getline(in, physical)) {
      std::string line = str::trim(physical);
      ++line_number;
      if (line.empty() || line[0] == '#') continue;
      const bool continued = line[line.size() - 1] == '\\';
      if (continued) line = str::trim(line.substr(0, line.size() - 1));
      if (pieces++ > 0) logical += ' ';
      logical += line;
      if (!continued) break;
    }
    if (logical.empty()) return;

    std::string name;
    std::string text;
    if (!str::split_assignment(logical, name, text)) {
      Exception e("invalid line ");
      e << line_number << " in config file: " << path;
      throw e;
    }
    try {
      set_option(name, text, priority);
    } catch (const std::exception& failure) {
      Exception e("invalid line ");
      e << line_number << " in config file: " << path << " (" << failure.what() << ")";
      throw e;
    }
  }
}

}  // namespace tblt
