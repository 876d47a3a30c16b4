/* What the SMT-LIB v2 scanner and grammar share: the scanner's extra data
   and the entry points of the generated scanner. */
#ifndef TESK_SMT_PARSER_SMT2SCAN_H
#define TESK_SMT_PARSER_SMT2SCAN_H

#include <iosfwd>
#include <list>
#include <string>

namespace tblt {
namespace smt2 {

struct ScanExtra {
  std::istream* in = nullptr;
  bool eof = false;
  std::string text; /* a string or quoted symbol being read */
};

/* An s-expression text in pieces, so that a value nested deeply is built
   in time linear in its length: lists join their elements by splicing. */
typedef std::list<std::string> TextPieces;

}  // namespace smt2
}  // namespace tblt

typedef void* smt2_scan_t;
int smt2_lex_init_extra(tblt::smt2::ScanExtra* extra, smt2_scan_t* scanner);
int smt2_lex_destroy(smt2_scan_t scanner);
int smt2_get_lineno(smt2_scan_t scanner);

#endif
