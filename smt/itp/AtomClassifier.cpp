#include "smt/itp/AtomClassifier.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "smt/TermManager.h"
#include "smt/dpll/DpllSolver.h"

namespace tblt {
namespace itp {

namespace {

const char* const state_letters = "ANILD";

}  // namespace

AtomClassifier::AtomClassifier() : current_group_(-1), classified_(false), dpll_(nullptr) {}

AtomClassifier::~AtomClassifier()
{
  for (Group& g : groups_)
    for (Clause* c : g.clauses) c->release();
}

TermManager* AtomClassifier::term_manager() const
{
  return dpll_ ? static_cast<TermManager*>(dpll_->term_manager()) : nullptr;
}

std::string AtomClassifier::clause_text(const Clause* c)
{
  std::ostringstream out;
  out << "C" << c->id();
  if (c->learnt()) out << "L";
  if (c->theory_lemma()) out << "T";
  out << "(";
  for (uint32_t i = 0; i < c->size(); ++i) {
    if (i) out << " ";
    const int32_t l = (*c)[i];
    if (l & 1) out << "~";
    out << (l >> 1);
  }
  out << " S:";
  if (!c->extended())
    out << "A";
  else if (c->pp_state() < 5)
    out << state_letters[c->pp_state()];
  out << " L:" << (c->extended() ? c->label_var() : -1);
  out << " lrnt:" << (c->learnt() ? 1 : 0) << ")";
  return out.str();
}

void AtomClassifier::record(uint64_t payload, int32_t group, bool is_atom)
{
  if (undo_trail_.empty()) return;
  UndoEntry e;
  e.payload = payload;
  e.group = group;
  e.is_atom = is_atom ? 1u : 0u;
  undo_trail_.push_back(e);
}

void AtomClassifier::grow_to(int32_t group)
{
  if (group >= num_groups()) groups_.resize(static_cast<size_t>(group) + 1);
}

int32_t AtomClassifier::create_group()
{
  const int32_t id = num_groups();
  groups_.emplace_back();
  record(static_cast<uint64_t>(static_cast<int64_t>(-1)), id, true);
  return id;
}

void AtomClassifier::add_atom(int32_t var, int32_t group) { do_add_atom(var, group, false); }

void AtomClassifier::add_atom_no_undo(int32_t var, int32_t group) { do_add_atom(var, group, true); }

void AtomClassifier::do_add_atom(int32_t var, int32_t group, bool no_undo)
{
  if (group < 0) group = current_group_;
  if (group < 0) {
    error e("No interpolation group for atom: ");
    e << var;
    throw Exception(e);
  }
  grow_to(group);
  groups_[group].atoms.insert(var);
  update_symbol_counts(group, var, true);
  classified_ = false;
  if (!no_undo) record(static_cast<uint64_t>(static_cast<uint32_t>(var)), group, true);
}

void AtomClassifier::add_atom_like(int32_t new_var, int32_t old_var)
{
  for (int32_t g = 0; g < num_groups(); ++g)
    if (groups_[g].atoms.count(old_var)) add_atom(new_var, g);
  classified_ = false;
}

void AtomClassifier::add_clause(Clause* c, int32_t group)
{
  if (group < 0) group = current_group_;
  if (group < 0) {
    error e("No interpolation group for clause: ");
    e << clause_text(c);
    throw Exception(e);
  }
  grow_to(group);
  c->retain();
  groups_[group].clauses.insert(c);
  classified_ = false;
  record(reinterpret_cast<uint64_t>(c), group, false);
}

void AtomClassifier::add_btpoint_var(int32_t var)
{
  btpoint_vars_.insert(var);
  record(static_cast<uint64_t>(static_cast<uint32_t>(var)), -1, true);
}

void AtomClassifier::push_backtrack_point()
{
  UndoEntry e;
  e.payload = static_cast<uint64_t>(static_cast<int64_t>(-1));
  e.group = -1;
  e.is_atom = 1;
  undo_trail_.push_back(e);
}

void AtomClassifier::pop_backtrack_point()
{
  std::unordered_set<int32_t> fresh;
  for (size_t i = undo_trail_.size(); i-- > 0;) {
    const UndoEntry& e = undo_trail_[i];
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(e.payload));
    if (e.is_atom && e.group == -1 && low == -1) break;  // push marker
    if (e.is_atom && e.group >= 0 && low == -1) fresh.insert(e.group);
  }
  std::vector<int32_t> order(fresh.begin(), fresh.end());
  std::sort(order.begin(), order.end());
  for (int32_t g : order) reset_group(g);
  while (!undo_trail_.empty()) {
    const UndoEntry e = undo_trail_.back();
    undo_trail_.pop_back();
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(e.payload));
    if (!e.is_atom) {
      if (fresh.count(e.group)) continue;
      Clause* c = reinterpret_cast<Clause*>(e.payload);
      groups_[e.group].clauses.erase(c);
      c->release();
      continue;
    }
    if (e.group == -1) {
      if (low == -1) break;  // push marker
      btpoint_vars_.erase(low);
      continue;
    }
    if (low == -1) continue;  // group created
    if (fresh.count(e.group)) continue;
    groups_[e.group].atoms.erase(low);
    update_symbol_counts(e.group, low, false);
  }
  classified_ = false;
}

void AtomClassifier::reset_group(int32_t group)
{
  Group& g = groups_[group];
  for (Clause* c : g.clauses) c->release();
  g.clauses.clear();
  g.atoms.clear();
  g.symbol_counts.clear();
  classified_ = false;
}

const AtomClassifier::SymbolSet& AtomClassifier::collect_symbols(Term* t)
{
  found_symbols_.clear();
  std::vector<Term*> remembered;
  std::vector<Term*>& stack = term_stack_;
  stack.clear();
  stack.push_back(t);
  auto ensure = [&](uint64_t id) {
    if (2 * id + 1 >= visit_marks_.size())
      visit_marks_.resize(std::max<size_t>(2 * visit_marks_.size(), 2 * id + 2), false);
  };
  while (!stack.empty()) {
    Term* u = stack.back();
    ensure(u->id);
    if (visit_marks_[2 * u->id]) {
      stack.pop_back();
      continue;
    }
    if (visit_marks_[2 * u->id + 1]) {
      visit_marks_[2 * u->id] = true;
      stack.pop_back();
      continue;
    }
    found_symbols_.insert(u->symbol);
    visit_marks_[2 * u->id + 1] = true;
    remembered.push_back(u);
    bool pushed = false;
    for (size_t i = 0; i < u->arity(); ++i) {
      Term* a = u->arg(i);
      ensure(a->id);
      if (!visit_marks_[2 * a->id]) {
        stack.push_back(a);
        pushed = true;
      }
    }
    if (!pushed) {
      visit_marks_[2 * u->id] = true;
      stack.pop_back();
    }
  }
  for (Term* u : remembered) {
    visit_marks_[2 * u->id] = false;
    visit_marks_[2 * u->id + 1] = false;
  }
  return found_symbols_;
}

bool AtomClassifier::contributes_symbols(int32_t var) const
{
  if (!dpll_) return false;
  Term* t = dpll_->var_term(var);
  TermManager* tm = term_manager();
  if (!t || !tm) return false;
  const Symbol* s = t->symbol;
  if (s->get_output_type() != tm->bool_type) return false;
  return s != tm->true_symbol && s != tm->false_symbol && s != tm->and_symbol &&
         s != tm->or_symbol && s != tm->not_symbol && s != tm->iff_symbol;
}

void AtomClassifier::update_symbol_counts(int32_t group, int32_t var, bool add)
{
  if (!contributes_symbols(var)) return;
  collect_symbols(dpll_->var_term(var));
  auto& counts = groups_[group].symbol_counts;
  for (Symbol* s : found_symbols_) {
    if (add) {
      ++counts[s];
    } else {
      auto it = counts.find(s);
      if (it != counts.end() && --it->second <= 0) counts.erase(it);
    }
  }
}

bool AtomClassifier::is_atom_in_group(int32_t var, int32_t group) const
{
  if (var == -1 || group < 0 || group >= num_groups()) return false;
  return groups_[group].atoms.count(var) != 0;
}

bool AtomClassifier::has_group(int32_t var) const
{
  if (var == -1) return false;
  for (const Group& g : groups_)
    if (g.atoms.count(var)) return true;
  return false;
}

bool AtomClassifier::term_has_group(Term* t) const
{
  if (!dpll_) return false;
  const uint32_t v = dpll_->find_var(t);
  return v != 0xFFFFFFFFu && has_group(static_cast<int32_t>(v));
}

// ------------------------------------------------------------ classification

void AtomClassifier::set_a_groups(const std::vector<int32_t>& ids)
{
  a_groups_.clear();
  for (int32_t g : ids)
    if (g >= 0 && g < num_groups()) a_groups_.insert(g);
  classify();
}

void AtomClassifier::set_a_groups_up_to(int32_t last)
{
  a_groups_.clear();
  for (int32_t g = 0; g <= last; ++g) a_groups_.insert(g);
  if (last >= 0) grow_to(last);
  classify();
}

void AtomClassifier::classify()
{
  a_symbols_.clear();
  b_symbols_.clear();
  colors_.assign(dpll_ ? dpll_->num_vars() : 0, 0);
  for (int32_t g = 0; g < num_groups(); ++g) {
    const bool a = is_a_group(g);
    SymbolSet& symbols = a ? a_symbols_ : b_symbols_;
    for (const auto& e : groups_[g].symbol_counts) symbols.insert(e.first);
    const uint8_t bit = a ? 1 : 2;
    for (int32_t v : groups_[g].atoms) {
      if (v < 0) continue;
      if (static_cast<size_t>(v) >= colors_.size()) colors_.resize(static_cast<size_t>(v) + 1, 0);
      colors_[v] |= bit;
    }
  }
  clear_atom_marks();
  classified_ = true;
}

void AtomClassifier::reset_classification(bool purge)
{
  classified_ = false;
  a_symbols_.clear();
  b_symbols_.clear();
  colors_.clear();
  if (!purge) return;
  for (Group& g : groups_) {
    std::vector<Clause*> lone;
    for (Clause* c : g.clauses)
      if (c->refs() == 1) lone.push_back(c);
    for (Clause* c : lone) {
      g.clauses.erase(c);
      c->release();
    }
  }
}

void AtomClassifier::clear_atom_marks()
{
  a_marked_atoms_.clear();
  b_marked_atoms_.clear();
}

bool AtomClassifier::is_atom_in_a(int32_t var) const
{
  if (a_marked_atoms_.count(var)) return true;
  // a variable made after the classification lies beyond the colours: it
  // is answered from the groups as when unclassified
  if (classified_ && var >= 0 && static_cast<size_t>(var) < colors_.size())
    return (colors_[var] & 1) != 0;
  for (int32_t g = 0; g < num_groups(); ++g)
    if (is_a_group(g) && groups_[g].atoms.count(var)) return true;
  return false;
}

bool AtomClassifier::is_atom_in_b(int32_t var) const
{
  if (b_marked_atoms_.count(var)) return true;
  if (classified_ && var >= 0 && static_cast<size_t>(var) < colors_.size())
    return (colors_[var] & 2) != 0;
  for (int32_t g = 0; g < num_groups(); ++g)
    if (!is_a_group(g) && groups_[g].atoms.count(var)) return true;
  return false;
}

bool AtomClassifier::is_clause_in_a(Clause* c) const
{
  for (int32_t g = 0; g < num_groups(); ++g)
    if (is_a_group(g) && groups_[g].clauses.count(c)) return true;
  return false;
}

bool AtomClassifier::is_clause_in_b(Clause* c) const
{
  for (int32_t g = 0; g < num_groups(); ++g)
    if (!is_a_group(g) && groups_[g].clauses.count(c)) return true;
  return false;
}

bool AtomClassifier::is_shared_symbol(Symbol* s, bool strict) const
{
  TermManager* tm = term_manager();
  if (!strict && tm && tm->is_interpreted(s)) return true;
  return a_symbols_.count(s) && b_symbols_.count(s);
}

template <class Test>
bool AtomClassifier::walk_all(Term* t, Test test)
{
  // each distinct subterm is tested once: shared subterms would otherwise
  // cost time exponential in the depth
  term_stack_.clear();
  term_stack_.push_back(t);
  bool ok = true;
  while (!term_stack_.empty()) {
    Term* u = term_stack_.back();
    term_stack_.pop_back();
    if (u->id < walk_marks_.size() && walk_marks_[u->id]) continue;
    if (u->id >= walk_marks_.size())
      walk_marks_.resize(std::max<size_t>(2 * walk_marks_.size(), u->id + 1), false);
    walk_marks_[u->id] = true;
    walk_seen_.push_back(u);
    if (!test(u->symbol)) {
      ok = false;
      term_stack_.clear();
      break;
    }
    for (size_t i = 0; i < u->arity(); ++i) term_stack_.push_back(u->arg(i));
  }
  for (Term* u : walk_seen_) walk_marks_[u->id] = false;
  walk_seen_.clear();
  return ok;
}

bool AtomClassifier::is_term_covered(Term* t, const SymbolSet& symbols)
{
  TermManager* tm = term_manager();
  return walk_all(t, [&](Symbol* s) { return (tm && tm->is_interpreted(s)) || symbols.count(s); });
}

int32_t AtomClassifier::term_partition(Term* t)
{
  if (is_term_in_b(t)) return 1;
  if (is_term_in_a(t)) return 0;
  return 2;
}

bool AtomClassifier::is_term_in_group(Term* t, int32_t group, bool strict)
{
  if (group < 0 || group >= num_groups()) return false;
  TermManager* tm = term_manager();
  const auto& counts = groups_[group].symbol_counts;
  return walk_all(t, [&](Symbol* s) {
    if (!strict && tm && tm->is_interpreted(s)) return true;
    return !counts.empty() && counts.count(s) != 0;
  });
}

std::vector<int32_t> AtomClassifier::groups_of_term(Term* t, bool strict)
{
  std::vector<int32_t> out;
  for (int32_t g = 0; g < num_groups(); ++g)
    if (is_term_in_group(t, g, strict)) out.push_back(g);
  return out;
}

bool AtomClassifier::have_common_group(Term* t1, Term* t2, bool strict)
{
  for (int32_t g = 0; g < num_groups(); ++g)
    if (is_term_in_group(t1, g, strict) && is_term_in_group(t2, g, strict)) return true;
  return false;
}

bool AtomClassifier::is_mixed_atom(Term* t)
{
  if (dpll_) {
    const uint32_t v = dpll_->find_var(t);
    if (v != 0xFFFFFFFFu && has_group(static_cast<int32_t>(v))) return false;
  }
  int failing = 0;
  for (int32_t g = 0; g < num_groups(); ++g)
    if (!is_term_in_group(t, g, false) && ++failing == 2) return true;
  return false;
}

void AtomClassifier::dump()
{
  std::cout << "BEGIN CLASSIFIER DUMP\n";
  std::cout << "A INDICES: ";
  std::vector<int32_t> a(a_groups_.begin(), a_groups_.end());
  std::sort(a.begin(), a.end());
  for (int32_t g : a) std::cout << g << " ";
  std::cout << "\n";
  std::cout << "GROUPS:\n";
  for (int32_t j = 0; j < num_groups(); ++j) {
    std::cout << "#" << j << ": ";
    std::vector<int32_t> atoms(groups_[j].atoms.begin(), groups_[j].atoms.end());
    std::sort(atoms.begin(), atoms.end());
    for (int32_t v : atoms) std::cout << v << " ";
    std::cout << "\n";
  }
  std::cout << "END CLASSIFIER DUMP" << std::endl;
}

}  // namespace itp
}  // namespace tblt
