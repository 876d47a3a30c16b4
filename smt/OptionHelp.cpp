/* The option parser's help text. */
#include <algorithm>

#include "smt/OptionParser.h"
#include "smt/str/Tokenizer.h"

namespace tblt {

namespace {

typedef OptionParser::Option Option;

/* The text before and after the name of an option's entry. */
void decoration(const Option& o, int bool_syntax, const char*& prefix, const char*& label)
{
  prefix = " -";
  label = "";
  switch (o.type) {
    case OptionParser::OPT_BOOL:
      if (bool_syntax == 0) {
        prefix = " -[no_]";
      } else if (bool_syntax == 1) {
        prefix = " (+|-)";
      } else {
        label = "=BOOL";
      }
      break;
    case OptionParser::OPT_UINT:
    case OptionParser::OPT_INT:
      label = "=INT";
      break;
    case OptionParser::OPT_FLOAT:
      label = "=FLOAT";
      break;
    case OptionParser::OPT_STR:
      label = "=STR";
      break;
    case OptionParser::OPT_ENUM:
      label = "=ENUM";
      break;
    default:
      break;
  }
}

size_t entry_length(const Option& o, int bool_syntax)
{
  const char* prefix;
  const char* label;
  decoration(o, bool_syntax, prefix, label);
  return std::char_traits<char>::length(prefix) + o.name.size() +
         std::char_traits<char>::length(label);
}

bool name_less(const Option* a, const Option* b) { return a->name < b->name; }

}  // namespace

void OptionParser::wrap_text(const std::string& text, size_t width,
                             std::vector<std::string>& lines)
{
  if (text.size() <= width && text.find('\n') == std::string::npos) {
    lines.push_back(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    const std::string piece =
        text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (piece.size() <= width) {
      lines.push_back(piece);
    } else {
      std::string line;
      str::Tokenizer words(piece, 0);
      for (str::Tokenizer::iterator w = words.begin(); w != words.end(); ++w) {
        if (!line.empty() && line.size() + w->size() + 1 > width) {
          lines.push_back(line);
          line.clear();
        }
        line += *w;
        line += ' ';
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

void OptionParser::print_help(std::ostream& out, const std::string& header, int sort_order,
                              int layout)
{
  if (!header.empty()) out << header << "\n";

  std::vector<const Option*> sorted;
  sorted.reserve(options_.size());
  for (HashTable<std::string, Option, StringHash>::iterator i = options_.begin();
       i != options_.end(); ++i) {
    sorted.push_back(&i->value);
  }
  /* names are unique, so every order below is total */
  switch (sort_order) {
    case 0:
      std::sort(sorted.begin(), sorted.end(),
                [](const Option* a, const Option* b) { return a->order < b->order; });
      break;
    case 2:
      std::sort(sorted.begin(), sorted.end(), [](const Option* a, const Option* b) {
        return a->type != b->type ? a->type < b->type : a->order < b->order;
      });
      break;
    case 3:
      std::sort(sorted.begin(), sorted.end(), [](const Option* a, const Option* b) {
        return a->type != b->type ? a->type < b->type : name_less(a, b);
      });
      break;
    case 4:
      std::sort(sorted.begin(), sorted.end(), [](const Option* a, const Option* b) {
        return a->section != b->section ? a->section < b->section : name_less(a, b);
      });
      break;
    default:
      std::sort(sorted.begin(), sorted.end(), name_less);
      break;
  }

  size_t indent = 0;
  size_t width = std::string::npos;
  if (layout == 1) {
    size_t longest = 0;
    for (const Option* o : sorted) longest = std::max(longest, entry_length(*o, bool_syntax_));
    indent = longest + 1;
    if (longest <= 79) width = 79 - longest;
  } else if (layout == 2) {
    indent = 10;
    width = 70;
  }
  const std::string indent_text(indent, ' ');

  bool first = true;
  int section = 0;
  for (const Option* o : sorted) {
    if (sort_order == 4 && (first || o->section != section)) {
      if (!first) out << "\n";
      out << section_title(o->section) << "\n";
      section = o->section;
    }
    first = false;

    const char* prefix;
    const char* label;
    decoration(*o, bool_syntax_, prefix, label);
    out << prefix << o->name << label;
    const size_t length = entry_length(*o, bool_syntax_);

    std::string help = o->help;
    if (o->type == OPT_ENUM && o->enum_values != nullptr && !o->enum_values->empty()) {
      help += "\nPossible values:";
      for (const auto& v : *o->enum_values) help += "\n- " + v.first + " : " + v.second.second;
    }
    if (help == "deprecated") {
      out << "\n";
      continue;
    }
    if (layout != 1 && layout != 2) {
      out << "\t" << help << "\n";
      continue;
    }
    std::vector<std::string> lines;
    wrap_text(help, width, lines);
    if (layout == 2) {
      out << "\n" << indent_text;
    } else {
      out << std::string(indent > length ? indent - length : 0, ' ');
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) out << indent_text;
      out << lines[k] << "\n";
    }
  }
  out.flush();
}

}  // namespace tblt
