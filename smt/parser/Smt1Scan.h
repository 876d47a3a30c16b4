/* What the SMT-LIB v1 scanner and grammar share. */
#ifndef TESK_SMT_PARSER_SMT1SCAN_H
#define TESK_SMT_PARSER_SMT1SCAN_H

#include <iosfwd>
#include <string>

namespace tblt {
namespace smt1 {

struct ScanExtra {
  std::istream* in = nullptr;
  std::string text; /* a string or braced value being read */
};

}  // namespace smt1
}  // namespace tblt

typedef void* smt1_scan_t;
int smt1_lex_init_extra(tblt::smt1::ScanExtra* extra, smt1_scan_t* scanner);
int smt1_lex_destroy(smt1_scan_t scanner);
int smt1_get_lineno(smt1_scan_t scanner);

#endif
