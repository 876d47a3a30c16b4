#include "smt/model/ModelStore.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "smt/Logger.h"
#include "smt/PolarityChecker.h"
#include "smt/RewriteTrail.h"
#include "smt/TermNormalizer.h"
#include "smt/Type.h"
#include "smt/euf/EGraph.h"
#include "smt/model/AdHocCalculators.h"
#include "smt/model/ModelSimplifier.h"
#include "smt/theory/InterfaceEquality.h"

namespace tblt {

namespace {

/* Terms in the log, rendered only when the message is shown. */
struct Smt2 {
  const Term* t;
};
std::ostream& operator<<(std::ostream& out, const Smt2& x) { return out << term_to_string(x.t); }
struct Shallow {
  const Term* t;
};
std::ostream& operator<<(std::ostream& out, const Shallow& x)
{
  return out << term_to_shallow_string(x.t);
}

}  // namespace

ModelStore::ModelStore(TermManager* tm, const RewriteTrail* rw, FreeTerms* ft, Search* s,
                       PolarityChecker* pc, TermNormalizer* tn)
    : references(1),
      term_manager(tm),
      rewrites(rw),
      free_terms(ft),
      search(s),
      polarity(pc),
      normalizer(tn),
      termination_test(nullptr),
      logger(new Logger()),
      owns_logger(true),
      state_(0),
      own_simplifier(tm)
{
}

ModelStore::~ModelStore()
{
  for (auto it = calculators.begin(); it != calculators.end(); ++it) delete it->value;
  if (owns_logger) delete logger;
  root_selector.reset();
  graph.reset();
}

void ModelStore::release()
{
  if (--references == 0) delete this;
}

ModelStore& ModelStore::set_logger(Logger* l)
{
  if (owns_logger) delete logger;
  logger = l;
  owns_logger = false;
  return *this;
}

Logger& ModelStore::log(int level)
{
  logger->section("MODELSTORE").level(level);
  return *logger << "MODELSTORE - ";
}

bool ModelStore::has_theories() const { return search != nullptr && search->has_theories(); }

void ModelStore::set_assigned(Term* t, Term* v) { assigned.find_or_insert(t).first->value = v; }

Term* ModelStore::get_assigned(Term* t) const
{
  auto* e = assigned.find(t);
  return e == nullptr ? nullptr : e->value;
}

// ---- free terms

void ModelStore::collect_free_terms(Term* root, int mode, bool preorder, std::vector<bool>& marks,
                                    TermList& out) const
{
  TermManager* tm = term_manager;
  auto is_free = [&](Term* t) {
    bool constant = tm->is_variable(t->symbol);
    bool uf = tm->is_uninterpreted_function(t->symbol);
    bool ite = tm->get_decl_tag(t->symbol) == SymbolTag::ITE;
    bool boolean = t->get_type() == tm->bool_type;
    switch (mode) {
      case 0:
        return constant || uf || ite;
      case 1:
        return boolean && (constant || uf || ite);
      case 2:
        return !boolean && (constant || uf || ite);
      default:
        return constant || uf;
    }
  };
  auto mark = [&](Term* t, int bit) -> bool {
    size_t i = 2 * t->id + bit;
    if (i >= marks.size()) marks.resize(std::max(i + 1, 2 * marks.size()), false);
    if (marks[i]) return false;
    marks[i] = true;
    return true;
  };
  auto marked = [&](Term* t, int bit) {
    size_t i = 2 * t->id + bit;
    return i < marks.size() && marks[i];
  };
  if (marked(root, 0)) return;
  struct Frame {
    Term* term;
    size_t next;
  };
  std::vector<Frame> stack;
  auto reach = [&](Term* t) {
    mark(t, 0);
    if (preorder && is_free(t)) out.push_back(t);
    stack.push_back(Frame{t, t->arity()});
  };
  reach(root);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next > 0) {
      Term* a = f.term->arg(--f.next);
      if (!marked(a, 0)) reach(a);
      continue;
    }
    Term* t = f.term;
    stack.pop_back();
    mark(t, 1);
    if (!preorder && is_free(t)) out.push_back(t);
  }
}

// ---- the Boolean part

void ModelStore::collect_model_terms()
{
  TermManager* tm = term_manager;
  model_terms.clear();
  theory_terms.clear();
  atom_variables.clear();
  if (has_theories()) {
    std::vector<bool> marks;
    for (Term* f : formulas) collect_free_terms(f, 3, true, marks, model_terms);
  }
  if (search == nullptr) return;
  std::vector<bool> atom_marks;
  uint32_t n = search->num_vars();
  for (uint32_t v = 0; v < n; ++v) {
    Term* t = search->frozen_term((int32_t)v);
    if (t == nullptr || t->get_type() != tm->bool_type) continue;
    Symbol* s = t->symbol;
    if (s == tm->and_symbol || s == tm->or_symbol || s == tm->not_symbol || s == tm->iff_symbol ||
        s == tm->true_symbol || s == tm->false_symbol)
      continue;
    atom_variables.push_back((int32_t)v);
    if (has_theories()) collect_free_terms(t, 2, true, atom_marks, theory_terms);
  }
}

bool ModelStore::mentions_unconstrained(Term* t, TermSet& clean)
{
  if (free_terms == nullptr || !free_terms->has_unconstrained()) return false;
  /* clean: terms already known to mention none, shared across calls */
  std::vector<Term*> stack(1, t);
  TermSet seen;
  while (!stack.empty()) {
    Term* x = stack.back();
    stack.pop_back();
    if (clean.find(x) != nullptr || !seen.insert(x).second) continue;
    if (term_manager->is_variable(x->symbol)) {
      if (free_terms->is_unconstrained(x)) return true;
      continue;
    }
    for (size_t i = 0; i < x->arity(); ++i) stack.push_back(x->arg(i));
  }
  for (auto& e : seen) clean.insert(e.key);
  return false;
}

void ModelStore::build_dpll_model()
{
  TermManager* tm = term_manager;
  state_ = 1;
  assigned = TermMap();
  theory_literals.clear();
  reversals.clear();
  collect_model_terms();
  bool theories = has_theories();
  TermSet clean;
  for (int32_t var : atom_variables) {
    int value = search->truth_value(var);
    if (value < 0) continue;
    Term* t = search->frozen_term(var);
    if (mentions_unconstrained(t, clean)) continue;
    bool b = value == 1;
    Term* bv = b ? tm->true_term : tm->false_term;
    bool constant = tm->is_variable(t->symbol);
    if (!theories || constant) set_assigned(t, bv);
    log(4) << "DPLL MODEL: " << Smt2{t} << " " << Shallow{bv}
           << Logger::endl;
    if (!theories) continue;
    bool binds = true;
    if (!constant && polarity != nullptr) {
      int p = polarity->get_polarity(t);
      if ((p == 2 && !b) || (p == 1 && b)) binds = false;
    }
    if (binds) theory_literals.push_back(TheoryLiteral{t, nullptr, b});
  }
  if (!theories) return;
  for (Term* s : theory_terms) {
    if (mentions_unconstrained(s, clean)) continue;
    Term* v = search->theory_value(s);
    if (v == nullptr) v = s;
    theory_literals.push_back(TheoryLiteral{s, v, true});
    if (tm->is_variable(s->symbol) && is_value(v)) set_assigned(s, v);
  }
  if (rewrites != nullptr) {
    for (auto it = rewrites->begin(); it != rewrites->end(); ++it) {
      RewriteStep* step = *it;
      if (!step->is_active()) continue;
      reversals.push_back(Reversal{step->get_lhs(), step->get_rhs(), step->solves_rhs()});
    }
  }
}

namespace {

/* Installs a simplifier in the term manager with simplification on, and
   puts the previous settings back when it goes. */
class SimplifierScope {
 public:
  SimplifierScope(TermManager* tm, TermSimplifier* s)
      : tm_(tm), previous_(tm->simplifier), was_on_(tm->simplification)
  {
    tm->simplifier = s;
    tm->simplification = true;
  }
  ~SimplifierScope()
  {
    tm_->simplifier = previous_;
    tm_->simplification = was_on_;
  }

 private:
  TermManager* tm_;
  TermSimplifier* previous_;
  bool was_on_;
};

}  // namespace

// ---- the theory part

void ModelStore::sort_terms(TermList& terms)
{
  ModelRootSelector* sel = root_selector.get();
  std::stable_sort(terms.begin(), terms.end(),
                   [sel](Term* a, Term* b) { return sel->comes_before(a, b); });
}

void ModelStore::build_theory_model()
{
  TermManager* tm = term_manager;
  state_ = 2;
  if (!has_theories()) return;
  // values fold only through a simplifier: use the store's own one when
  // the term manager has none switched on
  SimplifierScope scope(tm, tm->simplification && tm->simplifier != nullptr ? tm->simplifier
                                                                             : &own_simplifier);
  int32_t counter = 0;
  graph.reset(new euf::Solver(tm));
  graph->implied_mode = 0;
  root_selector.reset(new ModelRootSelector(tm, graph.get()));
  graph->root_selector = root_selector.get();
  register_calculators();

  for (const TheoryLiteral& lit : theory_literals) {
    if (lit.second == nullptr) {
      assert_term(lit.term, lit.flag);
    } else if (lit.second == lit.term) {
      if (!has_node(lit.term)) {
        log(4) << "Unassigned: " << Smt2{lit.term} << Logger::endl;
        graph->add_term(lit.term);
      }
    } else {
      Term* e = make_interface_equality(tm, lit.term, lit.second);
      log(4) << "THEORY MODEL: " << Smt2{e} << Logger::endl;
      assert_term(e, lit.flag);
    }
  }
  theory_literals.clear();

  TermList roots;
  graph->get_representatives(roots);
  std::sort(roots.begin(), roots.end(), [](Term* a, Term* b) { return a->id < b->id; });
  sort_terms(roots);
  for (Term* r : roots) get_normalized(r, false);

  while (!reversals.empty()) {
    Reversal r = reversals.back();
    reversals.pop_back();
    Term* x = r.term;
    Term* d = r.definition;
    if (r.flag) {
      Term* v = get_normalized(x, false);
      if (!is_value(v)) {
        int32_t own = 0;
        complete(x, &own);
        v = get_normalized(x, false);
      }
      if (v == get_normalized(d, false)) continue;
      auto* e = calculators.find((int32_t)tm->get_decl_tag(d->symbol));
      if (e == nullptr)
        throw error("no model value calculator for " + term_to_shallow_string(d));
      e->value->compute(d, v);
    } else {
      log(4) << "Working reversing top: " << Shallow{x} << " <== "
             << Shallow{d} << Logger::endl;
      Term* w = get_normalized(d, false);
      if (x->get_type() != tm->bool_type) {
        if (!is_value(w)) w = complete(w, &counter);
        Term* e = make_interface_equality(tm, x, w);
        log(4) << "REWRITE: " << Smt2{e} << Logger::endl;
        assert_term(e, true);
      } else if (tm->is_variable(x->symbol)) {
        set_assigned(x, is_value(w) ? w : complete(w, &counter));
      } else {
        log(4) << "REWRITE: " << Smt2{x} << " --> " << Shallow{w}
               << Logger::endl;
        if (!has_node(x)) graph->add_term(x);
        if (w == tm->true_term) assert_term(x, true);
        else if (w == tm->false_term) assert_term(x, false);
      }
    }
  }
  if (!graph->is_consistent()) throw error("Invalid model");

  TermList terms = model_terms;
  sort_terms(terms);
  for (Term* t : terms) {
    Term* c = get_normalized(t, false);
    bool bool_constant = tm->is_variable(t->symbol) && t->get_type() == tm->bool_type;
    if (bool_constant) {
      if (get_assigned(t) == nullptr && !is_value(c)) set_assigned(t, complete(c, &counter));
    } else if (!has_node(t)) {
      graph->add_term(t);
    }
  }

  roots.clear();
  graph->get_representatives(roots);
  std::sort(roots.begin(), roots.end(), [](Term* a, Term* b) { return a->id < b->id; });
  sort_terms(roots);
  for (Term* r : roots) {
    Term* v = get_normalized(r, false);
    if (is_value(v)) continue;
    if (Term* structure = array_structure(r)) {
      complete_array_structure(structure, &counter);
      Term* w = structure_value(structure, &counter);
      if (w != nullptr && is_value(w)) {
        assert_term(make_interface_equality(tm, r, w), true);
        continue;
      }
    }
    counter = assign_value(v, counter, true);
  }
}

bool ModelStore::validate()
{
  TermManager* tm = term_manager;
  SimplifierScope scope(tm, tm->simplification && tm->simplifier != nullptr ? tm->simplifier
                                                                             : &own_simplifier);
  for (Term* f : formulas) {
    if (normalizer != nullptr) f = normalizer->normalize(f);
    TermList stack{f};
    while (!stack.empty()) {
      Term* t = stack.back();
      stack.pop_back();
      if (t->symbol == tm->and_symbol) {
        for (size_t i = 0; i < t->arity(); ++i) stack.push_back(t->arg(i));
        continue;
      }
      Term* v = get_normalized(t, false);
      if (v->symbol != tm->true_symbol) {
        log(2) << "Not satsfied: " << Shallow{v} << Logger::endl;
        return false;
      }
    }
  }
  return true;
}

bool ModelStore::check_model()
{
  if (state_ == 1) {
    build_theory_model();
    if (!validate()) throw error("Invalid model");
    return true;
  }
  return validate();
}


Term* ModelStore::get_value(Term* t)
{
  if (Term* v = get_assigned(t)) return v;
  if (!has_theories()) return t;
  if (state_ == 0) throw error("no model built");
  if (state_ == 1) {
    build_theory_model();
    if (!validate()) throw error("Invalid model");
  }
  SimplifierScope scope(term_manager, &own_simplifier);
  Term* v = get_normalized(t, true);
  if (!is_value(v)) v = complete(v, nullptr);
  if (!is_value(v)) {
    Term* d = default_value(v);
    Term* e = make_interface_equality(term_manager, d, v);
    if (e != term_manager->true_term) assert_term(e, true);
    v = d;
  }
  set_assigned(t, v);
  return v;
}

// ---- iteration

void ModelStore::build_iteration_list()
{
  TermList list;
  for (Term* t : model_terms) {
    if (t->arity() == 0) {
      list.push_back(t);
      continue;
    }
    TermList args;
    for (size_t i = 0; i < t->arity(); ++i) args.push_back(get_value(t->arg(i)));
    list.push_back(term_manager->build_term(t->symbol, args));
  }
  std::sort(list.begin(), list.end(), [](Term* a, Term* b) {
    if (a->symbol->id != b->symbol->id) return a->symbol->id < b->symbol->id;
    return a->id < b->id;
  });
  list.erase(std::unique(list.begin(), list.end()), list.end());
  iteration_list.swap(list);
}

ModelStore::Entry ModelStore::iterator::operator*() const
{
  Term* t = store_->iteration_list[index_];
  return Entry(t, store_->get_value(t));
}

ModelStore::iterator ModelStore::begin()
{
  if (iteration_list.empty()) build_iteration_list();
  return iterator(this, 0);
}

ModelStore::iterator ModelStore::end()
{
  if (iteration_list.empty()) build_iteration_list();
  return iterator(this, iteration_list.size());
}

// ---- evaluation

bool ModelStore::has_node(Term* t) const { return graph && graph->find_node(t) != nullptr; }

Term* ModelStore::node_term(Term* t)
{
  if (!has_node(t)) graph->add_term(t);
  return graph->get_representative(t);
}

bool ModelStore::needs_representative(Term* t) const
{
  SymbolTag tag = term_manager->get_decl_tag(t->symbol);
  if (tag >= SymbolTag::TRUE && tag <= SymbolTag::IFF) return false;
  if (!term_manager->is_variable(t->symbol)) return true;
  return t->get_type() != term_manager->bool_type;
}

Term* ModelStore::get_normalized(Term* t, bool normalize)
{
  TermManager* tm = term_manager;
  if (!graph) throw error("the model has no theory part");
  ModelTermSimplifier simplifier(tm, search != nullptr ? search->theory_options() : nullptr);
  eval_cache = TermMap();
  on_path = TermSet();
  worklist.clear();
  if (normalize && normalizer != nullptr) t = normalizer->normalize(t);
  eval_cache.insert({tm->true_term, tm->true_term});
  eval_cache.insert({tm->false_term, tm->false_term});
  log(4) << "get normalized: " << t->id << Logger::endl;
  if (needs_representative(t)) t = node_term(t);
  worklist.push_back(t);
  while (!worklist.empty()) {
    Term* l = worklist.back();
    if (eval_cache.find(l) != nullptr) {
      worklist.pop_back();
      continue;
    }
    on_path.insert(l);
    arguments.clear();
    bool ready = true;
    for (size_t i = 0; i < l->arity(); ++i) {
      Term* a = l->arg(i);
      SymbolTag tag = tm->get_decl_tag(a->symbol);
      bool keep = (tag >= SymbolTag::TRUE && tag <= SymbolTag::IFF) ||
                  (tm->is_variable(a->symbol) && a->get_type() == tm->bool_type);
      if (!keep) {
        Term* r = node_term(a);
        if (on_path.find(r) == nullptr) a = r;
      }
      if (auto* e = eval_cache.find(a)) {
        arguments.push_back(e->value);
      } else {
        worklist.push_back(a);
        ready = false;
      }
    }
    if (!ready) continue;
    log(4) << "normalizing: " << l->id << Logger::endl;
    worklist.pop_back();
    on_path.erase(l);
    Term* w;
    if (tm->is_variable(l->symbol) && l->get_type() == tm->bool_type) {
      Term* v = get_assigned(l);
      w = v != nullptr ? v : l;
    } else {
      TermList args = arguments;
      w = tm->build_term(l->symbol, args);
      if (needs_representative(w)) w = node_term(w);
      if (l != w && w->get_type() != tm->bool_type)
        assert_term(make_interface_equality(tm, l, w), true);
    }
    eval_cache.insert({l, w});
  }
  return eval_cache.find(t)->value;
}

void ModelStore::assert_term(Term* t, bool p)
{
  if (!has_node(t)) graph->add_term(t);
  graph->assert_atom(t, p);
  if (!graph->is_consistent()) throw error("Invalid model");
}

bool ModelStore::equality_conflicts(Term* a, Term* b)
{
  Term* e = make_interface_equality(term_manager, a, b);
  graph->push_level();
  if (!has_node(e)) graph->add_term(e);
  graph->assert_atom(e, true);
  bool consistent = graph->is_consistent();
  graph->pop_levels(1);
  return !consistent;
}

// ---- completion

Term* ModelStore::default_for_completion(Term* t)
{
  TermManager* tm = term_manager;
  Type* s = t->get_type();
  if (s == tm->bool_type) return tm->false_term;
  if (s == tm->get_fprounding_type()) return tm->make_fp_roundingmode_nearest_even();
  if (s == tm->int_type || s == tm->real_type || tm->is_bv_type(s) || tm->is_fp_type(s))
    return make_nth_value(0, s);
  return default_value(t);
}

void ModelStore::complete_array_structure(Term* a, int32_t* counter)
{
  TermList free;
  std::vector<bool> marks;
  collect_free_terms(a, 0, false, marks, free);
  for (Term* s : free) {
    if (term_manager->is_array_type(s->get_type()) || !has_node(s)) continue;
    Term* v = get_normalized(graph->get_representative(s), false);
    if (is_value(v)) continue;
    if (counter != nullptr) *counter = assign_value(v, *counter, true);
    else assign_value(v, 0, false);
  }
}

Term* ModelStore::array_structure(Term* s)
{
  if (!term_manager->is_array_type(s->get_type()) || !has_node(s)) return nullptr;
  TermList members;
  graph->get_class_terms(s, members);
  for (Term* m : members) {
    if (!term_manager->is_variable(m->symbol) && m->symbol != s->symbol &&
        (term_manager->get_decl_tag(m->symbol) == SymbolTag::ARRAY_WRITE ||
         term_manager->get_decl_tag(m->symbol) == SymbolTag::ARRAY_CONST))
      return m;
  }
  return nullptr;
}

Term* ModelStore::structure_value(Term* m, int32_t* counter)
{
  TermManager* tm = term_manager;
  const SymbolTag tag = tm->get_decl_tag(m->symbol);
  TermList args;
  for (size_t i = 0; i < m->arity(); ++i) {
    Term* a = m->arg(i);
    const SymbolTag at = tm->get_decl_tag(a->symbol);
    Term* v = i == 0 && tag == SymbolTag::ARRAY_WRITE &&
                      (at == SymbolTag::ARRAY_WRITE || at == SymbolTag::ARRAY_CONST)
                  ? structure_value(a, counter)
                  : get_normalized(has_node(a) ? graph->get_representative(a) : a, false);
    if (v != nullptr && !is_value(v) && !tm->is_array_type(v->get_type())) {
      // an element read from an array (often the array itself) has no
      // value of its own yet: give it one here, as the other roots get
      *counter = assign_value(v, *counter, true);
      v = get_normalized(has_node(a) ? graph->get_representative(a) : a, false);
    }
    if (v == nullptr || !is_value(v)) return nullptr;
    args.push_back(v);
  }
  return tm->build_term(m->symbol, args);
}

Term* ModelStore::complete(Term* t, int32_t* counter)
{
  TermList free;
  std::vector<bool> marks;
  collect_free_terms(t, 0, false, marks, free);
  for (Term* s : free) {
    if (has_node(s)) {
      Term* v = get_normalized(graph->get_representative(s), false);
      if (is_value(v)) continue;
      if (term_manager->is_array_type(s->get_type())) {
        /* the theory gave the array a structure (stores over a base) whose
           indices and elements still lack values: complete those, and keep
           the structure, which a constant array would contradict */
        Term* structure = array_structure(s);
        if (structure != nullptr) {
          complete_array_structure(structure, counter);
          continue;
        }
      }
      if (counter != nullptr) *counter = assign_value(v, *counter, true);
      else assign_value(v, 0, false);
    } else {
      Term* v = get_normalized(s, false);
      if (is_value(v)) {
        set_assigned(s, v);
      } else if (get_assigned(v) == nullptr) {
        Term* d = default_for_completion(s);
        set_assigned(v, d);
        set_assigned(s, d);
      }
    }
  }
  Term* r = get_normalized(has_node(t) ? graph->get_representative(t) : t, false);
  if (is_value(r)) {
    set_assigned(t, r);
    return r;
  }
  Term* d = default_for_completion(t);
  set_assigned(r, d);
  set_assigned(t, d);
  assert_term(make_interface_equality(term_manager, t, d), true);
  return d;
}

int32_t ModelStore::assign_value(Term* t, int32_t n, bool distinct)
{
  TermManager* tm = term_manager;
  Type* s = t->get_type();
  Type* index = nullptr;
  Type* element = nullptr;
  std::vector<Symbol*> enum_constants;
  if (s == tm->bool_type) {
    if (t != tm->true_term && t != tm->false_term) assert_term(t, true);
    return n;
  }
  if (s == tm->int_type || s == tm->real_type || tm->is_bv_type(s) || tm->is_fp_type(s)) {
    if (tm->is_number(t->symbol)) return n;
    Term* chosen = nullptr;
    Number count;
    if (tm->get_type_cardinality(s, &count)) {
      if (distinct) {
        while (Number(n) < count) {
          Term* v = make_nth_value(n, s);
          if (!has_node(v)) {
            chosen = v;
            break;
          }
          ++n;
        }
        for (Number k(0); chosen == nullptr && k < count; k += Number(1)) {
          Term* d = make_value(k, s);
          if (!has_node(d) || !equality_conflicts(d, t)) chosen = d;
        }
      } else if (Number(n) < count) {
        chosen = make_nth_value(n, s);
      } else if (Number(0) < count) {
        chosen = make_value(Number(0), s);
      }
      if (chosen == nullptr)
        throw error("Impossible to assign a concrete model value to " +
                    term_to_shallow_string(t));
    } else {
      chosen = make_nth_value(n, s);
      while (distinct && has_node(chosen)) chosen = make_nth_value(++n, s);
    }
    assert_term(make_interface_equality(tm, t, chosen), true);
    return n;
  }
  if (tm->is_array_type(s, &index, &element)) {
    std::string name = "..model-arr-const-elem." + s->to_string();
    if (distinct) name += "." + std::to_string(t->id);
    Term* c = tm->make_constant(tm->declare_symbol(name, element));
    Term* v = get_normalized(c, false);
    if (!is_value(v)) {
      n = assign_value(c, n, distinct);
      v = get_normalized(c, false);
    }
    Term* a = tm->make_array_const(s, v);
    assert_term(make_interface_equality(tm, t, a), true);
    return n;
  }
  if (tm->is_enum_type(s, &enum_constants) && !enum_constants.empty()) {
    Term* chosen = nullptr;
    if (distinct) {
      for (Symbol* c : enum_constants) {
        Term* v = tm->make_constant(c);
        if (!has_node(v)) {
          chosen = v;
          break;
        }
      }
      for (size_t i = 0; chosen == nullptr && i < enum_constants.size(); ++i) {
        Term* v = tm->make_constant(enum_constants[i]);
        if (!equality_conflicts(t, v)) chosen = v;
      }
      if (chosen == nullptr) chosen = tm->make_constant(enum_constants.back());
    } else {
      chosen = tm->make_constant(enum_constants.front());
    }
    assert_term(make_interface_equality(tm, t, chosen), true);
    return n;
  }
  Term* v = make_value_constant(s, &n);
  while (distinct && has_node(v)) {
    ++n;
    v = make_value_constant(s, &n);
  }
  assert_term(make_interface_equality(tm, t, v), true);
  return n;
}

Term* ModelStore::make_value_constant(Type* sort, int32_t* n)
{
  TermManager* tm = term_manager;
  std::string name;
  for (;;) {
    name = "@" + std::to_string(*n) + "." + sort->to_string();
    Symbol* s = tm->signature->lookup(name);
    if (s == nullptr || s->type == sort) break;
    ++*n;
  }
  return tm->make_constant(tm->declare_symbol(name, sort));
}

Term* ModelStore::default_value(Term* t)
{
  TermManager* tm = term_manager;
  Type* s = t->get_type();
  if (s == tm->bool_type) return tm->true_term;
  if (s == tm->int_type || s == tm->real_type || tm->is_bv_type(s) || tm->is_fp_type(s))
    return make_nth_value(0, s);
  if (auto* e = default_constants.find(s)) return e->value;
  for (uint64_t n = 0;; ++n) {
    std::string name = "@" + std::to_string(n);
    Symbol* sym = tm->signature->lookup(name);
    if (sym != nullptr && sym->type != s) continue;
    if (sym == nullptr) sym = tm->declare_symbol(name, s);
    Term* c = tm->make_constant(sym);
    default_constants.insert({s, c});
    return c;
  }
}

Term* ModelStore::make_value(const Number& k, Type* sort)
{
  TermManager* tm = term_manager;
  uint64_t w = 0, e = 0, m = 0;
  if (tm->is_bv_type(sort, &w)) return tm->make_bv_number(k, w);
  if (tm->is_fp_type(sort, &e, &m)) return tm->make_fp_number(k, e, m);
  return tm->make_number(k);
}

Term* ModelStore::make_nth_value(int32_t n, Type* sort) { return make_value(Number((long)n), sort); }

// ---- calculators

void ModelStore::register_calculator(SymbolTag tag, adhoccalculator::AdHocCalculator* calculator)
{
  auto r = calculators.insert({(int32_t)tag, calculator});
  if (!r.second) {
    delete calculator;
    throw Exception("AdHoc calculations for " + to_string(tag) + " already registered");
  }
}

void ModelStore::register_calculators()
{
  if (!calculators.empty()) return;
  adhoccalculator::register_all(*this, term_manager, free_terms);
}

}  // namespace tblt
