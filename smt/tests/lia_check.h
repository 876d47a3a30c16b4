/* Unsatisfiability checks of integer queries through the reference
   programs: the queries go to one z3 process, except those with floor
   terms (to_int), which z3 rarely decides; they, and any query z3 leaves
   undecided, go to cvc5 one by one. The z3
   program reads no (_ divisible n): ((_ divisible n) e) is given to it as
   (= (mod e n) 0). */
#ifndef TESK_SMT_TESTS_LIA_CHECK_H
#define TESK_SMT_TESTS_LIA_CHECK_H

#include <sstream>
#include <string>
#include <vector>

#include "smt/TermManager.h"
#include "smt/printers/TermPrinter.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_file.h"

namespace lia_check {

/* The two queries that must both be unsatisfiable for itp to interpolate
   (a, b): a and not itp, and itp and b. */
inline void add_craig_queries(tblt::TermManager& tm, tblt::Term* a, tblt::Term* b, tblt::Term* itp,
                              std::vector<std::string>& queries)
{
  tblt::SmtLib2TermPrinter printer(&tm);
  std::ostringstream q1, q2;
  q1 << "(set-logic ALL)\n";
  printer.print_script(q1, tm.make_and(a, tm.make_not(itp)));
  q1 << "(check-sat)\n";
  q2 << "(set-logic ALL)\n";
  printer.print_script(q2, tm.make_and(itp, b));
  q2 << "(check-sat)\n";
  queries.push_back(q1.str());
  queries.push_back(q2.str());
}

inline std::string without_divisible(const std::string& text)
{
  static const std::string open = "((_ divisible ";
  std::string out;
  size_t i = 0;
  for (size_t at; (at = text.find(open, i)) != std::string::npos;) {
    out.append(text, i, at - i);
    size_t j = at + open.size();
    const size_t n_end = text.find(')', j);
    const std::string n = text.substr(j, n_end - j);
    j = n_end + 1;
    while (text[j] == ' ') ++j;
    const size_t e_start = j;
    if (text[j] == '(') {
      int depth = 0;
      do {
        if (text[j] == '(') ++depth;
        if (text[j] == ')') --depth;
        ++j;
      } while (depth > 0);
    } else {
      while (text[j] != ' ' && text[j] != ')') ++j;
    }
    const std::string e = text.substr(e_start, j - e_start);
    while (text[j] != ')') ++j;
    out += "(= (mod " + e + " " + n + ") 0)";
    i = j + 1;
  }
  out.append(text, i, std::string::npos);
  return out;
}

/* The answers ("sat", "unsat", or what the programs said) to the queries,
   each a whole script ending in (check-sat). */
inline std::vector<std::string> answers(const std::vector<std::string>& queries)
{
  std::string all;
  std::vector<size_t> to_z3;
  for (size_t i = 0; i < queries.size(); ++i) {
    if (queries[i].find("to_int") != std::string::npos) continue;
    all += without_divisible(queries[i]) + "(reset)\n";
    to_z3.push_back(i);
  }
  std::vector<std::string> result(queries.size(), "no answer");
  if (!to_z3.empty()) {
    TempFile file(all);
    std::string out;
    run_program({"z3", "-t:2000", "-smt2", file.path}, &out);
    std::istringstream lines(out);
    std::string line;
    for (size_t k = 0; k < to_z3.size() && std::getline(lines, line); ++k) result[to_z3[k]] = line;
  }
  for (size_t i = 0; i < queries.size(); ++i) {
    if (result[i] == "sat" || result[i] == "unsat") continue;
    TempFile file(queries[i]);
    std::string out;
    run_program({"cvc5", "--lang=smt2", "--tlimit-per=30000", file.path}, &out);
    const size_t end = out.find('\n');
    result[i] = out.substr(0, end);
  }
  return result;
}

}  // namespace lia_check

#endif
