/* The environment's declarations, SMT-LIB text in and out, and search
   statistics. */
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include "smt/ConfigurationSetter.h"
#include "smt/dpll/DpllClauseSink.h"
#include "smt/env/Environment.h"
#include "smt/parser/SmtLib2Parser.h"
#include "smt/printers/TermPrinter.h"
#include "smt/theory/TheoryManager.h"

namespace tblt {

// ---------------------------------------------------------------- streams

multi_inbuf::multi_inbuf(const std::vector<std::streambuf*>& sources) : sources_(sources), current_(0), buffer_(0)
{
  setg(&buffer_, &buffer_ + 1, &buffer_ + 1);
}

multi_inbuf::int_type multi_inbuf::underflow()
{
  while (current_ < sources_.size()) {
    const int_type c = sources_[current_]->sbumpc();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      buffer_ = traits_type::to_char_type(c);
      setg(&buffer_, &buffer_, &buffer_ + 1);
      return c;
    }
    ++current_;
  }
  return traits_type::eof();
}

multi_istream::multi_istream(const std::vector<std::streambuf*>& sources)
    : std::istream(nullptr), buf_(new multi_inbuf(sources))
{
  rdbuf(buf_);
}

multi_istream::~multi_istream() { delete buf_; }

void print_terms(const TermList& terms)
{
  for (Term* t : terms) std::cout << "  " << term_to_shallow_string(t);
  std::cout << std::endl;
}

// ---------------------------------------------------------------- declarations

Symbol* Environment::declare_function(const std::string& name, Type* type)
{
  return term_manager->declare_symbol(name, type);
}

Type* Environment::get_function_type(const std::vector<Type*>& types)
{
  if (types.empty()) throw error("a function type needs at least its result type");
  TypeList args(types.begin(), types.end() - 1);
  return term_manager->get_function_type(args, types.back());
}

Symbol* Environment::lookup_symbol(const std::string& name) { return term_manager->signature->lookup(name); }

Type* Environment::get_type(const std::string& name)
{
  Type* t = term_manager->get_simple_type(name, true);
  if (!t) throw error("Undeclared type: " + name);
  return t;
}

Type* Environment::get_enum_type(const std::string& name)
{
  Type* t = get_type(name);
  if (!term_manager->is_enum_type(t)) throw error("Not an enum type: " + name);
  return t;
}

Type* Environment::declare_type(const std::string& name)
{
  if (term_manager->get_simple_type(name, true)) throw error("Already-declared type: " + name);
  return term_manager->get_simple_type(name);
}

Type* Environment::declare_enum_type(const std::string& name, const std::vector<std::string>& constants)
{
  if (term_manager->get_simple_type(name, true)) throw error("Already-declared type: " + name);
  return term_manager->declare_enum_type(name, constants);
}

// ---------------------------------------------------------------- text out

void Environment::write_term(std::ostream& out, Term* t)
{
  SmtLib2TermPrinter printer(term_manager, &configuration.printer);
  printer.print(out, t);
}

void Environment::write_script(std::ostream& out, Term* formula, const std::string& name_decoration, bool flag)
{
  SmtLib2TermPrinter printer(term_manager, &configuration.printer, name_decoration, "", flag);
  printer.print_script(out, formula);
  out.flush();
}

std::string Environment::term_to_string(Term* t)
{
  std::ostringstream out;
  write_term(out, t);
  return out.str();
}

std::string Environment::type_to_string(Type* type)
{
  SmtLib2TermPrinter printer(term_manager, &configuration.printer);
  return printer.sort_name(type);
}

std::string Environment::symbol_to_string(Term* t)
{
  SmtLib2TermPrinter printer(term_manager, &configuration.printer);
  return printer.symbol_name(t->symbol);
}

void Environment::dump_assertions(std::ostream& out)
{
  SmtLib2TermPrinter printer(term_manager);
  for (size_t i = 0; i < assertions.size(); ++i) {
    if (assertions[i]) {
      printer.print(out, assertions[i]);
      out << "\n";
    } else {
      out << "----- " << i << " -----\n";
    }
  }
  out << "\n";
  out.flush();
}

void Environment::dump_assertions() { dump_assertions(std::cout); }

void Environment::write_assertions_script(const char* file_name)
{
  Term* f = term_manager->true_term;
  for (Term* a : assertions)
    if (a) f = term_manager->make_and(f, a);
  SmtLib2TermPrinter printer(term_manager);
  if (file_name == nullptr) {
    printer.print_script(std::cout, f);
    std::cout.flush();
    return;
  }
  std::ofstream out(file_name, std::ios::out | std::ios::trunc);
  if (!out) throw error(std::string("can't open file `") + file_name + "' for writing");
  printer.print_script(out, f);
  out.flush();
  if (!out) throw error(std::string("error writing file `") + file_name + "'");
}

void Environment::print_annotated_terms(std::ostream& out, const TermList& terms,
                                        const std::vector<Annotation>& annotations)
{
  if (terms.size() != annotations.size()) throw error("terms and annotations must have the same size");
  TermAnnotationMap map;
  for (size_t i = 0; i < terms.size(); ++i) map.find_or_insert(terms[i]).first->value.push_back(annotations[i]);
  SmtLib2TermPrinter printer(term_manager, &configuration.printer, "", "", false, &map);
  printer.print_definitions(out, terms);
}

// ---------------------------------------------------------------- text in

Term* Environment::parse_script(std::istream& in)
{
  SmtLib2Parser parser(term_manager, false);
  return parser.parse(in);
}

Term* Environment::parse_terms(std::istream& in)
{
  std::istringstream head("(.internal-parse-terms (");
  std::istringstream tail("))");
  multi_istream all({head.rdbuf(), in.rdbuf(), tail.rdbuf()});
  return parse_script(all);
}

Term* Environment::parse_terms(const char* text)
{
  std::istringstream in(text ? text : "");
  return parse_terms(in);
}

Term* Environment::parse_terms(const std::string& text)
{
  std::istringstream in(text);
  return parse_terms(in);
}

void Environment::parse_annotated_terms(const std::string& script, TermList& terms,
                                        std::vector<Annotation>& annotations)
{
  SmtLib2Parser parser(term_manager, true);
  std::istringstream in(script);
  parser.parse(in);
  terms.clear();
  annotations.clear();
  TermList annotated;
  parser.get_annotated_terms(annotated);
  for (Term* t : annotated) {
    const SmtLib2Parser::AttributeList* list = parser.get_annotations(t);
    if (!list) continue;
    for (const SmtLib2Parser::Attribute& a : *list) {
      terms.push_back(t);
      std::string key = a.keyword;
      if (!key.empty() && key[0] == ':') key.erase(0, 1);
      annotations.emplace_back(key, a.value);
    }
  }
}

// ---------------------------------------------------------------- statistics

Environment::SearchStats Environment::collect_search_stats()
{
  SearchStats s;
  s.cnf_variables = dpll_sink->new_vars();
  s.cnf_literals = dpll_sink->literals_added();
  s.cnf_clauses = dpll_sink->clauses_begun();
  DpllStatistics d;
  dpll->get_statistics(d);
  s.checks = static_cast<int64_t>(d.checks);
  s.restarts = static_cast<int64_t>(d.restarts);
  s.decisions = static_cast<int64_t>(d.decisions);
  s.random_decisions = static_cast<int64_t>(d.random_decisions);
  s.propagations = static_cast<int64_t>(d.propagations);
  s.theory_propagations = static_cast<int64_t>(d.theory_propagations);
  s.watched_clauses_visited = static_cast<int64_t>(d.watched_clauses_visited);
  s.binary_watched_clauses_visited = static_cast<int64_t>(d.binary_watched_clauses_visited);
  s.conflicts = static_cast<int64_t>(d.conflicts);
  s.theory_conflicts = static_cast<int64_t>(d.theory_conflicts);
  for (const TheoryManager::StatsSection& g : theory_manager->get_statistics()) s.theory.emplace_back(g.name, g.pairs);
  return s;
}

Environment::StatsList Environment::get_search_stats()
{
  const SearchStats s = collect_search_stats();
  StatsList out;
  out.emplace_back(":cnf-variables", std::to_string(s.cnf_variables));
  out.emplace_back(":cnf-literals", std::to_string(s.cnf_literals));
  out.emplace_back(":cnf-clauses", std::to_string(s.cnf_clauses));
  const std::pair<const char*, int64_t> sat[] = {
      {"checks", s.checks},
      {"restarts", s.restarts},
      {"decisions", s.decisions},
      {"random-decisions", s.random_decisions},
      {"propagations", s.propagations},
      {"theory-propagations", s.theory_propagations},
      {"watched-clauses-visited", s.watched_clauses_visited},
      {"binary-watched-clauses-visited", s.binary_watched_clauses_visited},
      {"conflicts", s.conflicts},
      {"theory-conflicts", s.theory_conflicts},
  };
  for (const auto& p : sat) out.emplace_back(std::string(":sat-") + p.first, std::to_string(p.second));
  for (const auto& g : s.theory) {
    if (g.second.empty()) continue;
    const std::string prefix = ":" + (g.first.empty() ? std::string("theory") : g.first) + "-";
    for (const auto& kv : g.second) {
      std::string key = kv.first;
      for (char& c : key) {
        if (c == ' ')
          c = '-';
        else
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      out.emplace_back(prefix + key, kv.second);
    }
  }
  return out;
}

void Environment::write_search_stats(std::ostream& out, const std::string& prefix)
{
  for (const auto& kv : get_search_stats()) out << prefix << kv.first << " " << kv.second << "\n";
  out.flush();
}

void Environment::print_config(std::ostream& out)
{
  ConfigurationSetter setter;
  setter.write_config_file(configuration, out, "");
  out.flush();
}

void Environment::print_config() { print_config(std::cout); }

}  // namespace tblt
