/* Copying terms between term managers, garbage collection of a term
   manager, and the free variables of subterms. */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "smt/FreeVariables.h"
#include "smt/TermManager.h"
#include "smt/simp/StdTermSimplifier.h"
#include "random_terms.h"

namespace {

using tblt::Number;
using tblt::Symbol;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::TermMap;
using tblt::Type;
using tblt::TypeList;

Term* constant(TermManager& tm, const std::string& name, Type* type)
{
  return tm.make_constant(tm.declare_symbol(name, type));
}

/* ---- copying ---- */

/* Random DAGs copied into a fresh term manager and back are the original
   terms; a second copy gives the same terms again. */
TEST(TermCopy, RandomTermsRoundTrip)
{
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    random_terms::RandomTerms recipe(seed);
    recipe.grow(80);
    TermManager a;
    random_terms::Context c = random_terms::RandomTerms::prepare(a);
    const std::vector<Term*> terms = recipe.build(a, c);
    TermManager b;
    TermList there, back, again;
    b.copy_terms_from(a, terms, there, seed % 2 == 0);
    ASSERT_EQ(there.size(), terms.size());
    for (size_t i = 0; i < terms.size(); ++i)
      EXPECT_EQ(tblt::term_to_string(there[i]), tblt::term_to_string(terms[i])) << seed << " " << i;
    a.copy_terms_from(b, there, back);
    for (size_t i = 0; i < terms.size(); ++i) EXPECT_EQ(back[i], terms[i]) << seed << " " << i;
    b.copy_terms_from(a, terms, again);
    EXPECT_EQ(again, there);
    for (size_t i = 0; i < terms.size(); i += 7) EXPECT_EQ(b.copy_term_from(a, terms[i]), there[i]);
  }
}

TEST(TermCopy, SymbolsTypesAndTranslations)
{
  TermManager a, b;
  Term* x = constant(a, "x", a.int_type);
  Term* r = constant(a, "r", a.real_type);
  Symbol* f = a.declare_symbol("f", a.get_function_type({a.int_type}, a.int_type));
  TermList args = {a.make_plus(x, a.make_number(Number(1L)))};
  Term* fx = a.make_uninterpreted_function(f, args);
  Term* formula = a.make_and(a.make_leq(fx, r), a.make_equal(x, a.make_number(Number(3L))));
  Term* copy = b.copy_term_from(a, formula);
  EXPECT_EQ(tblt::term_to_string(copy), tblt::term_to_string(formula));
  EXPECT_EQ(b.copy_term_from(a, formula), copy);
  Symbol* g = b.signature->lookup("f");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->arity, 1u);
  EXPECT_TRUE(b.is_function_type(g->type));
  /* a translation replaces a term and skips its arguments */
  TermMap translation;
  Term* seven = b.make_number(Number(7L));
  translation.find_or_insert(fx).first->value = seven;
  Term* translated = b.copy_term_from(a, a.make_leq(fx, r), translation);
  EXPECT_EQ(translated, b.make_leq(seven, b.copy_term_from(a, r)));
  /* numerals, enumerations, bound variables */
  Term* five = a.make_bv_number(Number(5L), 8);
  Term* five_copy = b.copy_term_from(a, five);
  Number v;
  uint64_t w = 0;
  EXPECT_TRUE(b.is_number(five_copy->symbol, &v));
  EXPECT_EQ(v, Number(5L));
  EXPECT_TRUE(b.is_bv_type(five_copy->get_type(), &w));
  EXPECT_EQ(w, 8u);
  Type* color = a.declare_enum_type("Color", {"red", "green", "blue"});
  std::vector<Symbol*> constants;
  a.is_enum_type(color, &constants);
  TypeList types, copied;
  types.push_back(color);
  b.copy_types_from(a, types, copied);
  std::vector<Symbol*> copied_constants;
  ASSERT_TRUE(b.is_enum_type(copied[0], &copied_constants));
  ASSERT_EQ(copied_constants.size(), 3u);
  EXPECT_STREQ(copied_constants[2]->name, "blue");
  Term* qx = a.make_variable("q", a.int_type);
  Term* q = a.make_forall(qx, a.make_leq(qx, x));
  Term* qcopy = b.copy_term_from(a, q);
  EXPECT_STREQ(qcopy->arg(0)->symbol->name, qx->symbol->name);
  std::vector<Symbol*> syms = {f, five->symbol}, out;
  b.copy_symbols_from(a, syms, out);
  EXPECT_EQ(out[0], g);
  EXPECT_EQ(out[1], five_copy->symbol);
  /* an enumeration whose name is a plain sort in the destination */
  TermManager c;
  c.get_simple_type("Color");
  try {
    c.copy_types_from(a, types, copied);
    ADD_FAILURE() << "no exception";
  } catch (const tblt::Exception& e) {
    EXPECT_EQ(std::string(e.what()).compare(0, 6, "type `"), 0) << e.what();
  }
}

/* Copying into a term manager with the standard simplifier simplifies. */
TEST(TermCopy, ThroughTheDestinationsSimplifier)
{
  TermManager a, b;
  Term* x = constant(a, "x", a.get_bv_type(8));
  Term* t = a.make_bv_add(x, a.make_bv_number(Number(0L), 8));
  tblt::StdTermSimplifier simp(&b);
  b.simplifier = &simp;
  b.simplification = true;
  Term* copy = b.copy_term_from(a, t);
  b.simplification = false;
  b.simplifier = nullptr;
  EXPECT_EQ(copy, b.copy_term_from(a, x));
}

/* ---- garbage collection ---- */

TEST(GarbageCollection, NothingKept)
{
  TermManager tm;
  Type* s = tm.get_simple_type("S");
  Term* x = constant(tm, "x", s);
  Term* y = constant(tm, "y", tm.int_type);
  tm.make_bv_add(constant(tm, "v", tm.get_bv_type(8)), tm.make_bv_number(Number(3L), 8));
  const uint64_t old_y = y->symbol->id;
  (void)x;
  tm.collect_garbage({}, {}, {});
  EXPECT_EQ(tm.signature->lookup("x"), nullptr);
  EXPECT_EQ(tm.signature->lookup("y"), nullptr);
  EXPECT_EQ(tm.get_simple_type("S", true), nullptr);
  EXPECT_EQ(tm.term_store->size(), 2u);
  Term* d = tm.make_divide(tm.make_number(Number(1L)), tm.make_number(Number(2L)));
  EXPECT_EQ(tm.get_decl_tag(d->symbol), SymbolTag::DIVIDE);
  Symbol* y2 = tm.declare_symbol("y", tm.int_type);
  EXPECT_GE(y2->id, old_y);
}

TEST(GarbageCollection, KeepsWhatTheRootsReach)
{
  TermManager tm;
  Type* s = tm.get_simple_type("S");
  Type* u = tm.get_simple_type("U");
  Term* x = constant(tm, "x", s);
  Term* y = constant(tm, "y", u);
  Term* v = constant(tm, "v", tm.get_bv_type(8));
  Term* five = tm.make_number(Number(5L));
  Term* i = constant(tm, "i", tm.int_type);
  Term* root = tm.make_and(tm.make_equal(x, x), tm.make_leq(i, five));
  Symbol* add8 = tm.get_bv_add_symbol(8);
  const uint64_t add_id = add8->id;
  tm.make_bv_add(v, v);
  (void)y;
  Type* arr = tm.get_array_type(tm.get_simple_type("I"), tm.get_simple_type("E"));
  tm.collect_garbage({root}, {}, {arr});
  EXPECT_EQ(tm.signature->lookup("x"), x->symbol);
  EXPECT_EQ(tm.get_simple_type("S", true), s);
  EXPECT_EQ(tm.signature->lookup("y"), nullptr);
  EXPECT_EQ(tm.get_simple_type("U", true), nullptr);
  EXPECT_NE(tm.get_simple_type("I", true), nullptr);
  EXPECT_NE(tm.get_simple_type("E", true), nullptr);
  EXPECT_EQ(tm.make_number(Number(5L)), five);
  /* the symbol of an operator family that no kept term uses is made anew,
     numbered above every kept symbol */
  Symbol* again = tm.get_bv_add_symbol(8);
  EXPECT_TRUE(tm.is_bv_add(again));
  EXPECT_GE(again->id, add_id);
  EXPECT_GT(again->id, x->symbol->id);
  /* new terms get ids above the largest kept one */
  uint64_t largest = 0;
  for (Term* t : *tm.term_store) largest = std::max(largest, t->id);
  Term* fresh = tm.make_not(root);
  EXPECT_GT(fresh->id, largest);
  /* a second collection with the same arguments deletes nothing */
  tm.collect_garbage({root, fresh}, {}, {arr});
  const size_t terms = tm.term_store->size(), symbols = tm.signature->size(),
               types = tm.type_universe->size();
  tm.collect_garbage({root, fresh}, {}, {arr});
  EXPECT_EQ(tm.term_store->size(), terms);
  EXPECT_EQ(tm.signature->size(), symbols);
  EXPECT_EQ(tm.type_universe->size(), types);
}

/* On random DAGs the store keeps exactly the terms the roots reach (and
   the two Boolean constants), and a fresh simplifier works afterwards. */
TEST(GarbageCollection, RandomDagsKeepExactlyTheReachableTerms)
{
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    random_terms::RandomTerms recipe(seed);
    recipe.grow(80);
    TermManager tm;
    random_terms::Context c = random_terms::RandomTerms::prepare(tm);
    const std::vector<Term*> terms = recipe.build(tm, c);
    std::mt19937 rng(seed);
    /* the recipe's shared variables are roots: the rebuild below needs them */
    TermList roots = {c.int_variable, c.bv_variable};
    for (Term* t : terms)
      if (rng() % 5 == 0) roots.push_back(t);
    std::set<uint64_t> reachable = {tm.true_term->id, tm.false_term->id};
    std::map<uint64_t, std::string> texts;
    std::vector<Term*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
      Term* t = stack.back();
      stack.pop_back();
      if (!reachable.insert(t->id).second && t != tm.true_term && t != tm.false_term) continue;
      for (size_t k = 0; k < t->arity(); ++k) stack.push_back(t->arg(k));
    }
    for (Term* r : roots) texts[r->id] = tblt::term_to_string(r);
    tm.collect_garbage(roots, {c.f, c.g}, {c.color});
    std::set<uint64_t> left;
    for (Term* t : *tm.term_store) left.insert(t->id);
    EXPECT_EQ(left, reachable) << seed;
    for (Term* r : roots) EXPECT_EQ(tblt::term_to_string(r), texts[r->id]);
    /* the enumeration keeps its constants */
    std::vector<Symbol*> constants;
    ASSERT_TRUE(tm.is_enum_type(c.color, &constants));
    for (Symbol* k : constants) EXPECT_EQ(tm.signature->lookup(k->name), k);
    tblt::StdTermSimplifier simp(&tm);
    tm.simplifier = &simp;
    tm.simplification = true;
    const std::vector<Term*> rebuilt = recipe.build(tm, c);
    tm.simplification = false;
    tm.simplifier = nullptr;
    EXPECT_EQ(rebuilt.size(), terms.size());
  }
}

/* ---- free variables ---- */

TEST(FreeVariables, BoundAndFreeInternalConstants)
{
  TermManager tm;
  Type* s = tm.get_simple_type("S");
  Symbol* p = tm.declare_symbol("p", tm.get_function_type({s}, tm.bool_type));
  Symbol* q = tm.declare_symbol("q", tm.get_function_type({s}, tm.bool_type));
  Term* x = tm.make_variable("x", s);
  Term* y = tm.make_variable("y", s);
  Term* user = constant(tm, "u", s);
  TermList ax = {x}, ay = {y}, au = {user};
  Term* px = tm.make_uninterpreted_function(p, ax);
  Term* qy = tm.make_uninterpreted_function(q, ay);
  Term* qu = tm.make_uninterpreted_function(q, au);
  Term* conj = tm.make_and(px, qy);
  Term* all = tm.make_forall(x, conj);
  Term* top = tm.make_and(all, tm.make_exists(x, tm.make_and(px, qu)));
  const tblt::FreeVariablesMap map = tblt::get_free_variables_map(tm, top);
  auto names = [&](Term* t) {
    std::set<std::string> out;
    const auto* e = map.find(t);
    if (e == nullptr) {
      out.insert("<none>");
      return out;
    }
    for (auto i = e->value.begin(); i != e->value.end(); ++i) out.insert(i->key->name);
    return out;
  };
  const std::string xn = x->symbol->name, yn = y->symbol->name;
  EXPECT_EQ(names(px), std::set<std::string>({xn}));
  EXPECT_EQ(names(conj), std::set<std::string>({xn, yn}));
  EXPECT_EQ(names(all), std::set<std::string>({yn}));
  EXPECT_EQ(names(x), std::set<std::string>({xn}));
  EXPECT_EQ(names(qu), std::set<std::string>());
  EXPECT_EQ(names(user), std::set<std::string>());
  EXPECT_EQ(names(top), std::set<std::string>({yn}));
  const tblt::FreeVariablesLists lists = tblt::get_free_variables_lists(tm, top);
  EXPECT_EQ(lists.size(), map.size());
  EXPECT_EQ(lists.find(conj)->value.size(), 2u);
}

}  // namespace
