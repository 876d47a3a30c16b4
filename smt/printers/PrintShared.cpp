/* Printing one term with its shared subterms bound, and whole scripts
   with every compound subterm bound once. Every walk here keeps its own
   stack, so the depth of a term never reaches the call stack. */
#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>

#include "smt/printers/TermPrinter.h"

namespace tblt {

namespace {

bool by_id(const Term* a, const Term* b) { return a->id < b->id; }

/* Two marks per term id: done and entered. */
class Marks {
 public:
  bool done(const Term* t) const { return get(t, 0); }
  bool entered(const Term* t) const { return get(t, 1); }
  void set_done(const Term* t) { set(t, 0); }
  void set_entered(const Term* t) { set(t, 1); }

 private:
  bool get(const Term* t, int bit) const
  {
    const size_t i = 2 * t->id + bit;
    return i < bits_.size() && bits_[i];
  }
  void set(const Term* t, int bit)
  {
    const size_t i = 2 * t->id + bit;
    if (i >= bits_.size()) bits_.resize(std::max(2 * bits_.size(), 2 * t->id + 2), false);
    bits_[i] = true;
  }
  std::vector<bool> bits_;
};

/* For every subterm of t in which variables of t's quantifiers occur
   free, those variables' symbols in ascending id order. */
void free_bound_variables(TermManager* tm, Term* t,
                          std::unordered_map<const Term*, std::vector<Symbol*>>& out)
{
  /* the variables that some quantifier of t binds */
  std::unordered_map<const Symbol*, bool> bound;
  std::vector<Term*> order; /* every distinct subterm, arguments first */
  {
    Marks marks;
    std::vector<Term*> stack{t};
    while (!stack.empty()) {
      Term* u = stack.back();
      if (marks.done(u)) {
        stack.pop_back();
        continue;
      }
      if (marks.entered(u)) {
        marks.set_done(u);
        order.push_back(u);
        stack.pop_back();
        continue;
      }
      marks.set_entered(u);
      if (tm->is_quantifier(u->symbol)) bound[u->arg(0)->symbol] = true;
      for (size_t i = u->arity(); i-- > 0;)
        if (!marks.done(u->arg(i))) stack.push_back(u->arg(i));
    }
  }
  if (bound.empty()) return;
  const auto less = [](const Symbol* a, const Symbol* b) { return a->id < b->id; };
  for (Term* u : order) {
    std::vector<Symbol*> vars;
    if (u->arity() == 0) {
      if (bound.count(u->symbol) != 0) vars.push_back(u->symbol);
    } else {
      for (size_t i = 0; i < u->arity(); ++i) {
        auto found = out.find(u->arg(i));
        if (found == out.end()) continue;
        std::vector<Symbol*> merged;
        std::set_union(vars.begin(), vars.end(), found->second.begin(), found->second.end(),
                       std::back_inserter(merged), less);
        vars.swap(merged);
      }
      if (tm->is_quantifier(u->symbol)) {
        Symbol* own = u->arg(0)->symbol;
        vars.erase(std::remove(vars.begin(), vars.end(), own), vars.end());
      }
    }
    if (!vars.empty()) out[u] = std::move(vars);
  }
}

/* The arithmetic operators, bound only from their fourth use. */
bool bound_late(SymbolTag tag)
{
  const int k = (int)tag;
  return (k >= 7 && k <= 10) || (k >= 26 && k <= 40) || (k >= 47 && k <= 62);
}

}  // namespace

/* ---- one term with lets ---- */

void SmtLibTermPrinter::print(std::ostream& out, Term* t, bool share)
{
  struct Restore {
    SmtLibTermPrinter* p;
    bool saved;
    ~Restore()
    {
      p->term_only = false;
      p->newlines = saved;
      p->bound_vars.clear();
    }
  } restore{this, newlines};
  term_only = true;
  newlines = false;
  /* parameters left by an earlier script belong to its definitions, not
     to the lets written here */
  definition_params.clear();
  Names names;
  if (share) {
    std::vector<Term*> chosen;
    {
      std::unordered_map<const Term*, unsigned> counts;
      Marks marks;
      std::vector<Term*> stack{t};
      while (!stack.empty()) {
        Term* u = stack.back();
        if (marks.done(u)) {
          stack.pop_back();
          continue;
        }
        if (marks.entered(u)) {
          marks.set_done(u);
          stack.pop_back();
          continue;
        }
        bool pushed = false;
        for (size_t i = 0; i < u->arity(); ++i) ++counts[u->arg(i)];
        marks.set_entered(u);
        for (size_t i = 0; i < u->arity(); ++i) {
          if (!marks.done(u->arg(i))) {
            stack.push_back(u->arg(i));
            pushed = true;
          }
        }
        if (!pushed) {
          marks.set_done(u);
          stack.pop_back();
        }
      }
      for (const auto& c : counts) {
        Term* u = const_cast<Term*>(c.first);
        if (c.second >= 2 && u->symbol->arity > 0 &&
            (c.second >= 4 || !bound_late(tm->get_decl_tag(u->symbol))))
          chosen.push_back(u);
      }
    }
    std::sort(chosen.begin(), chosen.end(), by_id);
    if (!chosen.empty()) {
      free_bound_variables(tm, t, bound_vars);
      for (Term* s : chosen) {
        const std::string name = definition_name(s);
        names[s] = name;
        if (bound_vars.count(s) == 0) {
          print_binding_open(out, name, s);
          write_term(s, out, names);
          print_binding_close(out, s);
        }
      }
    }
  }
  write_term(t, out, names);
  print_footer(out);
}

void SmtLibTermPrinter::write_term(Term* root, std::ostream& root_out, Names& names)
{
  struct Frame {
    Frame(Term* u, std::ostream* out) : u(u), out(out) {}
    Term* u;
    std::ostream* out;
    size_t next = 0;
    bool started = false;
    bool child_open = false;
    std::unique_ptr<std::ostringstream> body; /* a quantifier's body */
  };
  std::vector<Frame> stack;
  stack.emplace_back(root, &root_out);
  while (!stack.empty()) {
    Frame& f = stack.back();
    Term* u = f.u;
    Symbol* sym = u->symbol;
    std::ostream& out = *f.out;
    const bool congruence = sym->arity > 0 && tm->get_decl_tag(sym) == SymbolTag::INT_MOD_CONGR;
    if (!f.started) {
      f.started = true;
      if (sym->arity > 0) out << "(";
      out << symbol_name(sym);
      Type* var_sort = nullptr;
      if (tm->is_quantifier(sym, &var_sort)) {
        out << " ((" << symbol_name(u->arg(0)->symbol) << " " << sort_name(var_sort) << ")) ";
        f.body.reset(new std::ostringstream);
        std::ostream* body_out = f.body.get();
        stack.emplace_back(u->arg(1), body_out);
        continue;
      }
      if (congruence) out << " (-";
      continue;
    }
    if (f.body) {
      const std::string body = f.body->str();
      std::ostream* target = f.out;
      stack.pop_back();
      finish_quantifier(u, u->arg(0)->symbol, *target, body, names);
      continue;
    }
    if (f.child_open) {
      f.child_open = false;
      if (to_real_needed(u, f.next - 1, u->arg(f.next - 1))) out << ")";
    }
    if (f.next < u->arity()) {
      Term* a = u->arg(f.next);
      const bool wrap = to_real_needed(u, f.next, a);
      out << (wrap ? " (to_real " : " ");
      ++f.next;
      auto found = names.find(a);
      if (found != names.end()) {
        out << found->second;
        if (wrap) out << ")";
      } else {
        f.child_open = true;
        std::ostream* target = f.out;
        stack.emplace_back(a, target);
      }
      continue;
    }
    if (congruence) out << ")";
    if (sym->arity > 0) out << ")";
    stack.pop_back();
  }
}

void SmtLibTermPrinter::finish_quantifier(Term*, Symbol* var, std::ostream& out,
                                          const std::string& body, Names& names)
{
  std::vector<Term*> inner;
  for (const auto& n : names) {
    auto vars = bound_vars.find(n.first);
    if (vars == bound_vars.end()) continue;
    if (std::find(vars->second.begin(), vars->second.end(), var) != vars->second.end())
      inner.push_back(const_cast<Term*>(n.first));
  }
  std::sort(inner.begin(), inner.end(), by_id);
  const int saved = open_bindings;
  open_bindings = 0;
  for (Term* s : inner) {
    const std::string name = names[s];
    names.erase(s);
    print_binding_open(out, name, s);
    write_term(s, out, names);
    print_binding_close(out, s);
  }
  out << body;
  print_footer(out);
  open_bindings = saved;
  out << ")";
}

/* ---- whole scripts ---- */

std::string SmtLibTermPrinter::text_with_bindings(std::ostream& out, Term* t, TermTextMap& texts)
{
  definition_params.clear();
  free_bound_variables(tm, t, definition_params);
  Marks marks;
  std::vector<std::pair<Term*, bool>> stack{{t, false}};
  std::vector<std::string> args;
  std::ostringstream scratch;
  while (!stack.empty()) {
    Term* u = stack.back().first;
    if (marks.done(u)) {
      stack.pop_back();
      continue;
    }
    if (!stack.back().second) {
      stack.back().second = true;
      if (texts.find(u) == texts.end()) {
        bool pushed = false;
        for (size_t i = 0; i < u->arity(); ++i) {
          if (!marks.done(u->arg(i))) {
            stack.push_back({u->arg(i), false});
            pushed = true;
          }
        }
        if (pushed) continue;
      }
    }
    marks.set_done(u);
    stack.pop_back();
    if (texts.find(u) != texts.end()) continue;
    args.clear();
    for (size_t i = 0; i < u->arity(); ++i) args.push_back(texts[u->arg(i)]);
    const std::string name = definition_name(u);
    scratch.str("");
    if (name.empty()) {
      print_application(scratch, u, args);
      texts[u] = scratch.str();
      continue;
    }
    auto params = definition_params.find(u);
    static const std::vector<Symbol*> none;
    print_reference(scratch, name, u, params == definition_params.end() ? none : params->second);
    texts[u] = scratch.str();
    print_binding_open(out, name, u);
    print_application(out, u, args);
    print_binding_close(out, u);
  }
  return texts[t];
}

void SmtLibTermPrinter::print_script(std::ostream& out, Term* t)
{
  DeclSymbolSet symbols;
  DeclTypeSet sorts;
  collect_declarations(tm, t, symbols, sorts);
  print_header(out);
  for (Type* s : sorts) print_sort_declaration(out, s);
  for (Symbol* f : symbols) print_symbol_declaration(out, f);
  print_assertion_open(out);
  TermTextMap texts;
  const std::string text = text_with_bindings(out, t, texts);
  print_definitions_done(out);
  print_body(out, text, t);
  print_footer(out);
}

void SmtLib2TermPrinter::print_assertion(std::ostream& out, Term* t, const std::string& a)
{
  struct Restore {
    SmtLib2TermPrinter* p;
    std::string saved;
    ~Restore()
    {
      p->annotation = saved;
      p->assertion_framing = false;
      p->term_only = false;
    }
  } restore{this, annotation};
  term_only = true;
  assertion_framing = true;
  annotation = a;
  if (!use_defines) definitions.clear();
  print_assertion_open(out);
  const std::string text = text_with_bindings(out, t, definitions);
  print_body(out, text, t);
  print_footer(out);
}

void SmtLib2TermPrinter::print_definitions(std::ostream& out, const TermList& terms)
{
  DeclSymbolSet symbols;
  DeclTypeSet sorts;
  for (Term* t : terms) collect_declarations(tm, t, symbols, sorts);
  print_header(out);
  for (Type* s : sorts) print_sort_declaration(out, s);
  for (Symbol* f : symbols) print_symbol_declaration(out, f);
  print_assertion_open(out);
  TermTextMap named;
  for (Term* t : terms) {
    const std::string text = text_with_bindings(out, t, named);
    const std::string name = definition_name(t);
    if (name == text) continue;
    print_binding_open(out, name, t);
    out << text;
    print_binding_close(out, t);
    named[t] = name;
  }
  print_body(out, "true", tm->true_term);
  print_definitions_done(out);
  print_footer(out);
}

/* ---- declarations ---- */

bool TypeLess::operator()(const Type* a, const Type* b) const
{
  if (a->is_simple() != b->is_simple()) return a->is_simple();
  if (a->is_simple()) return a->id < b->id;
  if (a->component_count() != b->component_count())
    return a->component_count() < b->component_count();
  for (size_t i = 0; i < a->component_count(); ++i) {
    const Type* x = a->components[i];
    const Type* y = b->components[i];
    if (x != y) return (*this)(x, y);
  }
  return false;
}

void collect_declarations(TermManager* tm, Term* t, DeclSymbolSet& symbols, DeclTypeSet& sorts)
{
  Marks marks;
  std::vector<Term*> stack{t};
  std::vector<Type*> work;
  while (!stack.empty()) {
    Term* u = stack.back();
    if (marks.done(u)) {
      stack.pop_back();
      continue;
    }
    if (marks.entered(u)) {
      marks.set_done(u);
      stack.pop_back();
      continue;
    }
    symbols.insert(u->symbol);
    work.clear();
    work.push_back(u->symbol->get_output_type());
    while (!work.empty()) {
      Type* s = work.back();
      work.pop_back();
      if (!sorts.insert(s).second) continue;
      TypeList args;
      Type* result = nullptr;
      if (tm->is_function_type(s, &args, &result)) {
        work.insert(work.end(), args.begin(), args.end());
        work.push_back(result);
      } else if (s->component_count() == 3 && s->components[0] == tm->array_ctor_type) {
        work.push_back(s->components[1]);
        work.push_back(s->components[2]);
      } else if (is_declared_sort_instance(tm, s)) {
        work.insert(work.end(), s->components.begin() + 1, s->components.end());
      }
    }
    marks.set_entered(u);
    bool pushed = false;
    for (size_t i = 0; i < u->arity(); ++i) {
      if (!marks.done(u->arg(i))) {
        stack.push_back(u->arg(i));
        pushed = true;
      }
    }
    if (!pushed) {
      marks.set_done(u);
      stack.pop_back();
    }
  }
}

/* ---- stream forms ---- */

std::ostream& operator<<(std::ostream& out, const TermRef& ref)
{
  if (ref.second == nullptr) return out << "<NULL>";
  SmtLib2TermPrinter printer(ref.first);
  printer.print(out, ref.second, true);
  return out;
}

std::ostream& operator<<(std::ostream& out, const TermListRef& ref)
{
  out << "[ ";
  for (Term* t : *ref.second) out << TermRef(ref.first, t) << " ";
  return out << "]";
}

std::ostream& operator<<(std::ostream& out, const TermSetRef& ref)
{
  out << "{ ";
  for (const auto& e : *ref.second) out << TermRef(ref.first, e.key) << " ";
  return out << "}";
}

std::ostream& operator<<(std::ostream& out, const TermMapRef& ref)
{
  out << "{ ";
  for (const auto& e : *ref.second)
    out << "(" << TermRef(ref.first, e.key) << ", " << TermRef(ref.first, e.value) << ") ";
  return out << "}";
}

}  // namespace tblt
