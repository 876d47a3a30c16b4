#include "smt/la/LinearTermMapper.h"

#include <algorithm>
#include <sstream>

#include "smt/TermManager.h"
#include "smt/la/NumberUtil.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace la {

LinearTermMapper::LinearTermMapper(TermManager* tm)
    : term_manager(tm), logger(new Logger()), owns_logger(true), next_constraint_id(1), next_var(1)
{
}

LinearTermMapper::~LinearTermMapper()
{
  if (owns_logger) delete logger;
}

void LinearTermMapper::set_logger(Logger* l)
{
  if (owns_logger) delete logger;
  logger = l;
  owns_logger = false;
}

Logger& LinearTermMapper::log(int level)
{
  logger->section("MAPPER").level(level) << "MAPPER - ";
  return *logger;
}

bool LinearTermMapper::logging(int level) const
{
  return level <= logger->verbosity && logger->section_enabled("MAPPER");
}

/* ---- variables ---- */

int32_t LinearTermMapper::get_var(Term* t, bool lookup_only)
{
  if (auto* e = term_vars.find(t)) return e->value;
  if (lookup_only) return 0;
  const int32_t v = next_var;
  term_vars.insert(HashTable<Term*, int32_t, TermHash>::Entry(t, v));
  var_terms.insert(HashTable<int32_t, Term*>::Entry(v, t));
  ++next_var;
  return v;
}

Term* LinearTermMapper::get_term(int32_t v) const
{
  auto* e = var_terms.find(v);
  return e ? e->value : nullptr;
}

void LinearTermMapper::set_var(int32_t v, Term* t)
{
  term_vars.find_or_insert(t).first->value = v;
  var_terms.find_or_insert(v).first->value = t;
}

void LinearTermMapper::pop_vars(int32_t first)
{
  for (int32_t v = next_var - 1; v >= first; --v) {
    if (auto* e = var_terms.find(v)) {
      term_vars.erase(e->value);
      var_terms.erase(v);
    }
    if (!product_vars.empty() && product_vars.back() == v) product_vars.pop_back();
  }
  next_var = first;
  if (!fresh_vars.empty() && fresh_vars.back() >= first) next_var = fresh_vars.back() + 1;
}

void LinearTermMapper::add_fresh_var(int32_t v)
{
  auto it = std::lower_bound(fresh_vars.begin(), fresh_vars.end(), v);
  if (it == fresh_vars.end() || *it != v) fresh_vars.insert(it, v);
}

void LinearTermMapper::remove_fresh_var(int32_t v)
{
  auto it = std::lower_bound(fresh_vars.begin(), fresh_vars.end(), v);
  if (it != fresh_vars.end() && *it == v) fresh_vars.erase(it);
}

bool LinearTermMapper::is_fresh_var(int32_t v) const
{
  return std::binary_search(fresh_vars.begin(), fresh_vars.end(), v);
}

/* ---- constraint ids ---- */

void LinearTermMapper::write_literal(uintptr_t lit)
{
  Term* atom = literal_atom(lit);
  std::ostringstream s;
  if (lit & 1) s << "(not ";
  s << TermRef(term_manager, atom);
  if (lit & 1) s << ")";
  *logger << s.str();
}

int32_t LinearTermMapper::get_atom_id(Term* atom, bool negated, LinearRelation* out)
{
  IdPair& ids = atom_ids.find_or_insert(atom).first->value;
  int32_t& slot = negated ? ids.negative : ids.positive;
  if (slot != 0) {
    if (out) *out = make_relation(atom, negated);
    return slot;
  }
  const int32_t c = next_constraint_id++;
  slot = c;
  if (out) *out = make_relation(atom, negated);
  if (!logging(2)) return c;
  if (out) {
    log(2);
    *logger << "term: ";
    write_literal(literal(atom, negated));
    *logger << " mapped to: " << out->to_string() << " (constr: " << c << ")" << Logger::endl;
  } else {
    log(2);
    *logger << "term: ";
    write_literal(literal(atom, negated));
    *logger << " mapped to: NULL (constr: " << c << ")" << Logger::endl;
  }
  return c;
}

int32_t LinearTermMapper::map_atom(Term* atom, bool negated, LinearRelation* out, bool define)
{
  const int32_t c = get_atom_id(atom, negated, out);
  if (define) set_definition(c, literal(atom, negated));
  return c;
}

int32_t LinearTermMapper::map_theory_eq(Term* a, Term* b, LinearRelation* out)
{
  auto r = eq_ids.find_or_insert(TermPair{a, b});
  if (r.second) r.first->value = next_constraint_id++;
  const int32_t c = r.first->value;
  if (out) {
    Symbol* eq = a->get_type() == term_manager->int_type ? term_manager->int_equal_symbol
                                                         : term_manager->real_equal_symbol;
    Term* t = term_manager->make_term(eq, TermList{a, b});
    *out = make_relation(t, false);
  }
  return c;
}

void LinearTermMapper::unmap_term(Term* atom)
{
  if (logging(2)) {
    log(2);
    *logger << "unmapping term: ";
    write_literal(literal(atom, false));
    *logger << Logger::endl;
  }
  auto* e = atom_ids.find(atom);
  if (!e) return;
  const IdPair ids = e->value;
  for (int32_t c : {ids.positive, ids.negative}) {
    if (c == 0 || static_cast<size_t>(c) >= definitions.size() || definitions[c] == 0) continue;
    definition_ids.erase(definitions[c]);
    definitions[c] = 0;
  }
  next_constraint_id = ids.positive != 0 ? ids.positive : ids.negative;
  atom_ids.erase(atom);
}

void LinearTermMapper::unmap_theory_eq(Term* a, Term* b)
{
  if (logging(2)) {
    log(2);
    std::ostringstream s;
    s << "unmapping theory eq: " << static_cast<const void*>(a) << " " << static_cast<const void*>(b);
    *logger << s.str() << Logger::endl;
  }
  if (eq_ids.erase(TermPair{a, b})) --next_constraint_id;
}

void LinearTermMapper::release_constraint_id(int32_t) { --next_constraint_id; }

void LinearTermMapper::set_definition(int32_t c, uintptr_t lit)
{
  const size_t n = definitions.size();
  if (static_cast<size_t>(c) >= n) definitions.resize(std::max(static_cast<size_t>(c) + 1, 2 * n), 0);
  definitions[c] = lit;
  definition_ids.find_or_insert(lit).first->value = c;
}

int32_t LinearTermMapper::get_constraint_id(uintptr_t lit) const
{
  auto* e = definition_ids.find(lit);
  return e ? e->value : 0;
}

/* ---- relations ---- */

int LinearTermMapper::get_relation_kind(Term* t)
{
  TermManager* tm = term_manager;
  Symbol* s = t->symbol;
  if (tm->get_decl_tag(s) == SymbolTag::EQ) return LinearRelation::EQ;
  if (s == tm->real_leq_symbol || s == tm->int_leq_symbol) return LinearRelation::LE;
  Type* type = s->get_output_type();
  if (type == tm->real_type || type == tm->int_type) return LinearRelation::NONE;
  throw error(std::string("unsupported symbol: ") + s->name);
}

void LinearTermMapper::add_coefficient(LinearConstraint& lhs, int32_t x, const Number& c) { lhs.add_to(x, c); }

LinearRelation LinearTermMapper::make_relation(Term* t, bool negated)
{
  TermManager* tm = term_manager;
  int kind = get_relation_kind(t);
  if (negated) kind = negate_kind(kind);
  LinearRelation r;
  r.term = t;
  r.negated = negated;
  r.kind = kind;
  std::vector<std::pair<Term*, Number>> stack;
  if (t->symbol->get_output_type() == tm->bool_type) {
    stack.push_back(std::make_pair(t->arg(0), Number(1)));
    stack.push_back(std::make_pair(t->arg(1), Number(-1)));
  } else {
    stack.push_back(std::make_pair(t, Number(1)));
  }
  while (!stack.empty()) {
    Term* u = stack.back().first;
    const Number c = stack.back().second;
    stack.pop_back();
    Symbol* s = u->symbol;
    Type* type = s->get_output_type();
    if (type != tm->real_type && type != tm->int_type) throw error(std::string("unknown term type: ") + term_to_string(u));
    Number v;
    if (tm->is_number(s, &v)) {
      r.rhs -= c * v;
      continue;
    }
    const SymbolTag tag = tm->get_decl_tag(s);
    if (tag != SymbolTag::PLUS && tag != SymbolTag::TIMES) {
      add_coefficient(r.lhs, get_var(u), c);
    } else if (s == tm->real_plus_symbol || s == tm->int_plus_symbol) {
      stack.push_back(std::make_pair(u->arg(0), c));
      stack.push_back(std::make_pair(u->arg(1), c));
    } else if (s == tm->real_times_symbol || s == tm->int_times_symbol) {
      Number w;
      if (tm->is_number(u->arg(0)->symbol, &w)) {
        stack.push_back(std::make_pair(u->arg(1), w * c));
      } else if (tm->is_number(u->arg(1)->symbol, &w)) {
        stack.push_back(std::make_pair(u->arg(0), w * c));
      } else {
        int32_t x = get_var(u, true);
        if (x == 0) {
          x = get_var(u);
          product_vars.push_back(x);
        }
        add_coefficient(r.lhs, x, c);
      }
    } else {
      throw error(std::string("unsupported term: ") + term_to_string(u));
    }
  }
  bool integral = true;
  for (const LinearConstraint::Entry& e : r.lhs.entries) {
    Term* vt = get_term(e.var);
    if (!vt || vt->symbol->get_output_type() != tm->int_type) {
      integral = false;
      break;
    }
  }
  if (integral) {
    const bool whole = is_integer(r.rhs);
    switch (r.kind) {
      case LinearRelation::LT:
        r.kind = LinearRelation::LE;
        r.rhs = whole ? r.rhs - Number(1) : r.rhs.floor();
        break;
      case LinearRelation::LE:
        if (!whole) r.rhs = r.rhs.floor();
        break;
      case LinearRelation::GT:
        r.kind = LinearRelation::GE;
        r.rhs = whole ? r.rhs + Number(1) : ceil_of(r.rhs);
        break;
      case LinearRelation::GE:
        if (!whole) r.rhs = ceil_of(r.rhs);
        break;
      default:
        break;
    }
  }
  return r;
}

LinearRelation LinearTermMapper::get_constraint(int32_t c)
{
  const uintptr_t lit = get_definition(c);
  if (lit == 0) throw error(std::string("no definition of constraint: ") + std::to_string(c));
  return make_relation(literal_atom(lit), (lit & 1) != 0);
}

bool LinearTermMapper::try_make_relation(Term* t, LinearRelation& out)
{
  const int32_t n = next_var;
  out = make_relation(t, false);
  if (next_var == n) return true;
  pop_vars(n);
  return false;
}

}  // namespace la
}  // namespace tblt
