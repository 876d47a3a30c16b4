/* The DIMACS reader. */
#include "minisat/Dimacs.h"

#include <ctype.h>
#include <limits.h>

#include <iterator>

namespace Minisat {

namespace {

class Reader {
 public:
  explicit Reader(std::istream& in)
      : text_(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
  {
  }

  DimacsCnf read()
  {
    DimacsCnf cnf;
    bool header = false;
    long declared = 0;
    std::vector<int> clause;
    for (;;) {
      skipBlanks();
      if (pos_ == text_.size()) break;
      const char ch = text_[pos_];
      if (ch == 'c') {
        skipLine();
      } else if (ch == 'p') {
        if (header) fail("a second header");
        pos_++;
        expectWord("cnf");
        const long vars = readNumber();
        const long cls = readNumber();
        if (vars < 0 || cls < 0 || vars >= INT_MAX / 2) fail("bad header counts");
        cnf.num_vars = (int)vars;
        declared = cls;
        header = true;
      } else if (ch == '-' || isdigit((unsigned char)ch)) {
        if (!header) fail("a clause before the header");
        const long d = readNumber();
        if (d == 0) {
          cnf.clauses.push_back(clause);
          clause.clear();
        } else {
          if (d > cnf.num_vars || -d > cnf.num_vars) fail("a literal beyond the declared variables");
          clause.push_back((int)d);
        }
      } else {
        fail(std::string("unexpected character '") + ch + "'");
      }
    }
    if (!header) fail("no header");
    if (!clause.empty()) fail("the last clause is not ended by 0");
    if ((long)cnf.clauses.size() != declared)
      fail("the header declares " + std::to_string(declared) + " clauses, the file has " +
           std::to_string(cnf.clauses.size()));
    return cnf;
  }

 private:
  std::string text_;
  size_t pos_ = 0;
  int line_ = 1;

  [[noreturn]] void fail(const std::string& what) const
  {
    throw DimacsError("DIMACS line " + std::to_string(line_) + ": " + what);
  }

  void skipBlanks()
  {
    while (pos_ < text_.size() && isspace((unsigned char)text_[pos_])) {
      if (text_[pos_] == '\n') line_++;
      pos_++;
    }
  }

  void skipLine()
  {
    while (pos_ < text_.size() && text_[pos_] != '\n') pos_++;
  }

  void expectWord(const char* word)
  {
    skipBlanks();
    for (const char* w = word; *w; w++, pos_++)
      if (pos_ >= text_.size() || text_[pos_] != *w) fail(std::string("expected \"") + word + "\"");
  }

  long readNumber()
  {
    // numbers stay on the header's or the clause's line as written
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' ||
                                   text_[pos_] == '\n')) {
      if (text_[pos_] == '\n') line_++;
      pos_++;
    }
    bool neg = false;
    if (pos_ < text_.size() && text_[pos_] == '-') {
      neg = true;
      pos_++;
    }
    if (pos_ >= text_.size() || !isdigit((unsigned char)text_[pos_])) fail("expected a number");
    long n = 0;
    while (pos_ < text_.size() && isdigit((unsigned char)text_[pos_])) {
      n = n * 10 + (text_[pos_] - '0');
      if (n > INT_MAX) fail("a number out of range");
      pos_++;
    }
    if (pos_ < text_.size() && !isspace((unsigned char)text_[pos_])) fail("expected a number");
    return neg ? -n : n;
  }
};

}  // namespace

DimacsCnf readDimacs(std::istream& in)
{
  return Reader(in).read();
}

}  // namespace Minisat
