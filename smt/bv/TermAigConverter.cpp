#include "smt/bv/TermAigConverter.h"

#include <sstream>
#include <vector>

#include "smt/Exception.h"
#include "smt/TermManager.h"

namespace tblt {

TermAigConverter::TermAigConverter(TermManager* tm, Aig* aig)
    : tm_(tm), aig_(aig), next_input_id_(1), owns_aig_(aig == nullptr)
{
  if (aig_ == nullptr) aig_ = new Aig();
}

TermAigConverter::~TermAigConverter()
{
  if (owns_aig_) delete aig_;
}

AigEdge TermAigConverter::input_of_term(Term* a)
{
  auto* e = term_to_input_.find(a);
  if (e != nullptr) return aig_->make_var(e->value);
  const int32_t id = next_input_id_++;
  term_to_input_.insert(HashTable<Term*, int32_t, TermHash>::Entry(a, id));
  input_to_term_.insert(HashTable<int32_t, Term*, IdHash>::Entry(id, a));
  return aig_->make_var(id);
}

Term* TermAigConverter::term_of_input(int32_t id) const
{
  auto* e = input_to_term_.find(id);
  return e == nullptr ? nullptr : e->value;
}

AigEdge TermAigConverter::term_to_aig(Term* r)
{
  HashTable<Term*, AigEdge, TermHash> memo;
  memo.insert(HashTable<Term*, AigEdge, TermHash>::Entry(tm_->true_term, aig_->true_edge()));
  memo.insert(HashTable<Term*, AigEdge, TermHash>::Entry(tm_->false_term, aig_->false_edge()));
  std::vector<Term*> stack;
  stack.push_back(r);
  while (!stack.empty()) {
    Term* t = stack.back();
    if (memo.find(t) != nullptr) {
      stack.pop_back();
      continue;
    }
    const SymbolTag tag = tm_->get_decl_tag(t->symbol);
    const bool gate = tag == SymbolTag::AND || tag == SymbolTag::OR || tag == SymbolTag::NOT ||
                      tag == SymbolTag::IFF;
    if (gate && t->arity() > 0) {
      std::vector<AigEdge> children;
      bool pushed = false;
      for (size_t i = 0; i < t->arity(); ++i) {
        auto* e = memo.find(t->arg(i));
        if (e != nullptr) {
          children.push_back(e->value);
        } else {
          stack.push_back(t->arg(i));
          pushed = true;
        }
      }
      if (pushed) continue;
      AigEdge result;
      const AigEdge c0 = children[0];
      const AigEdge c1 = children.size() > 1 ? children[1] : c0;
      switch (tag) {
        case SymbolTag::AND:
          result = aig_->make_and(c0, c1);
          break;
        case SymbolTag::OR:
          result = Aig::flip(aig_->make_and(Aig::flip(c0), Aig::flip(c1)));
          break;
        case SymbolTag::NOT:
          result = Aig::flip(c0);
          break;
        default: {
          const AigEdge x = aig_->make_and(Aig::flip(c0), Aig::flip(c1));
          const AigEdge y = aig_->make_and(c0, c1);
          result = Aig::flip(aig_->make_and(Aig::flip(x), Aig::flip(y)));
          break;
        }
      }
      memo.insert(HashTable<Term*, AigEdge, TermHash>::Entry(t, result));
      stack.pop_back();
      continue;
    }
    memo.insert(HashTable<Term*, AigEdge, TermHash>::Entry(t, input_of_term(t)));
    stack.pop_back();
  }
  return memo.find(r)->value;
}

Term* TermAigConverter::aig_to_term(AigEdge r)
{
  typedef HashTable<uint64_t, Term*, AigEdgeHash> Memo;
  Memo memo;
  memo.insert(Memo::Entry(aig_->true_edge(), tm_->true_term));
  memo.insert(Memo::Entry(aig_->false_edge(), tm_->false_term));
  std::vector<AigEdge> stack;
  stack.push_back(r);
  while (!stack.empty()) {
    const AigEdge f = stack.back();
    if (memo.find(f) != nullptr) {
      stack.pop_back();
      continue;
    }
    if (Aig::is_complemented(f)) {
      const AigEdge g = Aig::flip(f);
      auto* e = memo.find(g);
      if (e == nullptr) {
        stack.push_back(g);
        continue;
      }
      Term* s = e->value;
      Term* t;
      if (s->symbol == tm_->and_symbol && s->arg(0)->symbol == tm_->not_symbol &&
          s->arg(1)->symbol == tm_->not_symbol)
        t = tm_->make_or(s->arg(0)->arg(0), s->arg(1)->arg(0));
      else
        t = tm_->make_not(s);
      memo.insert(Memo::Entry(f, t));
      stack.pop_back();
      continue;
    }
    const AigNode* n = Aig::node(f);
    if (n->right != 0) {
      auto* a = memo.find(n->left);
      auto* b = memo.find(n->right);
      if (a != nullptr && b != nullptr) {
        Term* t = tm_->make_and(a->value, b->value);
        memo.insert(Memo::Entry(f, t));
        stack.pop_back();
      } else {
        if (a == nullptr) stack.push_back(n->left);
        if (b == nullptr) stack.push_back(n->right);
      }
      continue;
    }
    const int32_t id = static_cast<int32_t>(static_cast<int64_t>(n->left));
    Term* atom = term_of_input(id);
    if (atom == nullptr) {
      Exception err("and-inverter graph input ");
      err << id << " has no term in this converter";
      throw err;
    }
    memo.insert(Memo::Entry(f, atom));
    stack.pop_back();
  }
  return memo.find(r)->value;
}

std::string TermAigConverter::dump(AigEdge e) const
{
  std::ostringstream out;
  out << aig_->to_string(e) << "\n";
  for (auto it = input_to_term_.begin(); it != input_to_term_.end(); ++it)
    out << it->key << " --> " << term_to_string(it->value) << "\n";
  return out.str();
}

}  // namespace tblt
