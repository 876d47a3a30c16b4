/* The function API's SMT-LIB text: single formulas read and written
   (through the environment's readers and the printers), and lists of
   named or annotated formulas. The FILE forms run the same stream code
   over a buffered stream on the caller's FILE, which stays open. */
#include <stdio.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "smt/api/ApiInternal.h"
#include "smt/env/Environment.h"
#include "smt/parser/SmtLib1Parser.h"
#include "smt/parser/SmtLib2Parser.h"
#include "smt/printers/TermPrinter.h"

using namespace tblt;
using namespace tblt::api;

namespace {

Environment& env_of(tblt_env e) { return *rec(e)->env; }

/* Writes through an 8192-byte buffer to a FILE it does not close. */
class FileOutBuf : public std::streambuf {
 public:
  explicit FileOutBuf(FILE* f) : f_(f) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~FileOutBuf() override { sync(); }

 protected:
  int_type overflow(int_type c) override
  {
    if (sync() == -1) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override
  {
    const size_t n = static_cast<size_t>(pptr() - pbase());
    if (n > 0 && fwrite(pbase(), 1, n, f_) != n) return -1;
    setp(buffer_, buffer_ + sizeof buffer_);
    return fflush(f_) == 0 ? 0 : -1;
  }

 private:
  FILE* f_;
  char buffer_[8192];
};

/* Reads through an 8192-byte buffer from a FILE it does not close. */
class FileInBuf : public std::streambuf {
 public:
  explicit FileInBuf(FILE* f) : f_(f) { setg(buffer_, buffer_, buffer_); }

 protected:
  int_type underflow() override
  {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const size_t n = fread(buffer_, 1, sizeof buffer_, f_);
    if (n == 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  FILE* f_;
  char buffer_[8192];
};

/* Runs write on a stream over f; a stream that fails is an error. */
template <class F>
void write_to_file(FILE* f, F&& write)
{
  if (f == nullptr) throw Exception("no output file");
  FileOutBuf buffer(f);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  if (!out) throw Exception("writing to the output file failed");
}

template <class F>
char* write_to_string(F&& write)
{
  std::ostringstream out;
  write(out);
  return alloc_string(out.str());
}

void print_smtlib2(Environment& env, std::ostream& out, Term* t, const char* logic, int use_defines)
{
  SmtLib2TermPrinter printer(env.get_term_manager(), &env.get_configuration().printer,
                             logic == nullptr ? "" : logic, "", use_defines != 0);
  printer.print_script(out, t);
}

void print_smtlib1(Environment& env, std::ostream& out, Term* t)
{
  SmtLib1TermPrinter printer(env.get_term_manager(), &env.get_configuration().printer, "", "");
  printer.print_script(out, t);
}

/* The annotated list: each term with its pairs, in argument order, as
   named definitions. */
void print_annotated(Environment& env, std::ostream& out, size_t n, const tblt_term* terms,
                     const char* const* keys, const char* const* values, size_t stride)
{
  TermAnnotationMap table;
  TermList list;
  for (size_t j = 0; j < n; ++j) {
    Term* t = unwrap(terms[j]);
    table.find_or_insert(t).first->value.emplace_back(keys[j * stride], values[j * stride]);
    list.push_back(t);
  }
  SmtLib2TermPrinter printer(env.get_term_manager(), &env.get_configuration().printer, "", "",
                             true, &table);
  printer.print_definitions(out, list);
}

const char kNamed[] = "named";

void print_named(Environment& env, std::ostream& out, size_t n, const char** names,
                 const tblt_term* terms)
{
  std::vector<const char*> keys(n, kNamed);
  print_annotated(env, out, n, terms, keys.data(), names, 1);
}

void read_named(Environment& env, std::istream& in, size_t* n, char*** names, tblt_term** terms)
{
  SmtLib2Parser parser(env.get_term_manager(), true);
  const std::vector<SmtLib2Parser::NamedTerm>& named = parser.parse_named_terms(in);
  std::vector<std::string> name_texts;
  TermList list;
  for (const SmtLib2Parser::NamedTerm& p : named) {
    name_texts.push_back(p.name);
    list.push_back(p.term);
  }
  char** name_array = alloc_array<char*>(list.size());
  size_t done = 0;
  try {
    for (; done < name_texts.size(); ++done) name_array[done] = alloc_string(name_texts[done]);
    tblt_term* term_out = term_array(list);
    *n = list.size();
    *names = name_array;
    *terms = term_out;
  } catch (...) {
    for (size_t i = 0; i < done; ++i) free(name_array[i]);
    free(name_array);
    throw;
  }
}

void read_annotated(Environment& env, std::istream& in, size_t* n, tblt_term** terms,
                    char*** annotations)
{
  SmtLib2Parser parser(env.get_term_manager(), true);
  parser.run_commands(in);
  TermList annotated;
  parser.get_annotated_terms(annotated);
  TermList list;
  std::vector<std::string> texts;
  for (Term* t : annotated) {
    const SmtLib2Parser::AttributeList* notes = parser.get_annotations(t);
    if (notes == nullptr) continue;
    for (const SmtLib2Parser::Attribute& a : *notes) {
      list.push_back(t);
      texts.push_back(!a.keyword.empty() && a.keyword[0] == ':' ? a.keyword.substr(1) : a.keyword);
      texts.push_back(a.value);
    }
  }
  char** text_array = alloc_array<char*>(texts.size());
  size_t done = 0;
  try {
    for (; done < texts.size(); ++done) text_array[done] = alloc_string(texts[done]);
    tblt_term* term_out = term_array(list);
    *n = list.size();
    *terms = term_out;
    *annotations = text_array;
  } catch (...) {
    for (size_t i = 0; i < done; ++i) free(text_array[i]);
    free(text_array);
    throw;
  }
}

}  // namespace

extern "C" {

/* ---- single formulas ---- */

tblt_term tblt_parse_term(tblt_env e, const char* text)
{
  return guarded(e, error_term(), [&]() { return wrap(env_of(e).parse_terms(text)); });
}

tblt_term tblt_parse_smtlib2(tblt_env e, const char* text)
{
  return guarded(e, error_term(), [&]() {
    std::istringstream in(text);
    return wrap(env_of(e).parse_script(in));
  });
}

tblt_term tblt_parse_smtlib2_file(tblt_env e, FILE* f)
{
  return guarded(e, error_term(), [&]() {
    FileInBuf buffer(f);
    std::istream in(&buffer);
    return wrap(env_of(e).parse_script(in));
  });
}

char* tblt_to_smtlib1(tblt_env e, tblt_term formula)
{
  return guarded(e, (char*)nullptr, [&]() {
    return write_to_string([&](std::ostream& out) { print_smtlib1(env_of(e), out, unwrap(formula)); });
  });
}

int tblt_to_smtlib1_file(tblt_env e, tblt_term formula, FILE* f)
{
  return guarded(e, 1, [&]() {
    write_to_file(f, [&](std::ostream& out) { print_smtlib1(env_of(e), out, unwrap(formula)); });
    return 0;
  });
}

char* tblt_to_smtlib2_ext(tblt_env e, tblt_term formula, const char* logic, int use_defines)
{
  return guarded(e, (char*)nullptr, [&]() {
    return write_to_string(
        [&](std::ostream& out) { print_smtlib2(env_of(e), out, unwrap(formula), logic, use_defines); });
  });
}

char* tblt_to_smtlib2(tblt_env e, tblt_term formula)
{
  return tblt_to_smtlib2_ext(e, formula, nullptr, 0);
}

int tblt_to_smtlib2_ext_file(tblt_env e, tblt_term formula, const char* logic, int use_defines,
                             FILE* f)
{
  return guarded(e, -1, [&]() {
    write_to_file(f, [&](std::ostream& out) {
      print_smtlib2(env_of(e), out, unwrap(formula), logic, use_defines);
    });
    return 0;
  });
}

int tblt_to_smtlib2_file(tblt_env e, tblt_term formula, FILE* f)
{
  return tblt_to_smtlib2_ext_file(e, formula, nullptr, 0, f);
}

char* tblt_to_smtlib2_term(tblt_env e, tblt_term t)
{
  return guarded(e, (char*)nullptr, [&]() {
    return write_to_string([&](std::ostream& out) { env_of(e).write_term(out, unwrap(t)); });
  });
}

/* ---- lists ---- */

char* tblt_annotated_terms_to_smtlib2(tblt_env e, size_t n, tblt_term* terms,
                                      const char** annotations)
{
  return guarded(e, (char*)nullptr, [&]() {
    return write_to_string([&](std::ostream& out) {
      print_annotated(env_of(e), out, n, terms, annotations, annotations + 1, 2);
    });
  });
}

int tblt_annotated_terms_to_smtlib2_file(tblt_env e, size_t n, tblt_term* terms,
                                         const char** annotations, FILE* f)
{
  return guarded(e, -1, [&]() {
    write_to_file(f, [&](std::ostream& out) {
      print_annotated(env_of(e), out, n, terms, annotations, annotations + 1, 2);
    });
    return 0;
  });
}

char* tblt_named_terms_to_smtlib2(tblt_env e, size_t n, const char** names, tblt_term* terms)
{
  return guarded(e, (char*)nullptr, [&]() {
    return write_to_string([&](std::ostream& out) { print_named(env_of(e), out, n, names, terms); });
  });
}

int tblt_named_terms_to_smtlib2_file(tblt_env e, size_t n, const char** names, tblt_term* terms,
                                     FILE* f)
{
  return guarded(e, -1, [&]() {
    write_to_file(f, [&](std::ostream& out) { print_named(env_of(e), out, n, names, terms); });
    return 0;
  });
}

tblt_term tblt_parse_smtlib1(tblt_env e, const char* text)
{
  return guarded(e, error_term(), [&]() {
    std::istringstream in(text);
    SmtLib1Parser parser(tm_of(e));
    return wrap(parser.parse(in));
  });
}

tblt_term tblt_parse_smtlib1_file(tblt_env e, FILE* f)
{
  return guarded(e, error_term(), [&]() {
    FileInBuf buffer(f);
    std::istream in(&buffer);
    SmtLib1Parser parser(tm_of(e));
    return wrap(parser.parse(in));
  });
}

int tblt_named_terms_from_smtlib2(tblt_env e, const char* text, size_t* n, char*** names,
                                  tblt_term** terms)
{
  return guarded(e, -1, [&]() {
    std::istringstream in(text);
    read_named(env_of(e), in, n, names, terms);
    return 0;
  });
}

int tblt_named_terms_from_smtlib2_file(tblt_env e, FILE* f, size_t* n, char*** names,
                                       tblt_term** terms)
{
  return guarded(e, -1, [&]() {
    FileInBuf buffer(f);
    std::istream in(&buffer);
    read_named(env_of(e), in, n, names, terms);
    return 0;
  });
}

int tblt_annotated_terms_from_smtlib2(tblt_env e, const char* text, size_t* n, tblt_term** terms,
                                      char*** annotations)
{
  return guarded(e, -1, [&]() {
    std::istringstream in(text);
    read_annotated(env_of(e), in, n, terms, annotations);
    return 0;
  });
}

int tblt_annotated_terms_from_smtlib2_file(tblt_env e, FILE* f, size_t* n, tblt_term** terms,
                                           char*** annotations)
{
  return guarded(e, -1, [&]() {
    FileInBuf buffer(f);
    std::istream in(&buffer);
    read_annotated(env_of(e), in, n, terms, annotations);
    return 0;
  });
}

}  // extern "C"
