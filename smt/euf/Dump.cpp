#include <algorithm>
#include <iostream>

#include "smt/TermManager.h"
#include "smt/euf/EGraph.h"
#include "smt/printers/TermPrinter.h"

namespace tblt {
namespace euf {

void Solver::dump()
{
  std::ostream& out = std::cout;
  out << "BEGIN EUF DUMP\n"
      << "UNDO STACK\n";
  uint64_t checkpoints = 0;
  for (size_t i = 0; i < trail_.size(); ++i) {
    const Record& r = trail_.at(i);
    switch (r.kind) {
      case CHECKPOINT:
        out << "CHECKPOINT: --- " << checkpoints++ << " ---\n";
        break;
      case SYMBOL: {
        Term* t = reinterpret_cast<Term*>(r.fourth);
        uint64_t key = 0;
        get_symbol_key(t, key);
        out << "SYMBOL[" << key << "]: " << t->symbol->name << "\n";
        break;
      }
      case CONS_NODE: {
        Node* head = reinterpret_cast<Node*>(r.first);
        Node* tail = reinterpret_cast<Node*>(r.second);
        out << "CONS: " << head->label << " " << tail->label;
        if (head->kind == TERM) out << " [" << head->get_term()->id << "]";
        out << "\n";
        break;
      }
      case TELL: {
        Term* t = reinterpret_cast<Term*>(r.fourth);
        Node* n = find_node(t);
        out << "TELL[" << t->id << ":" << (n != nullptr ? n->label : 0) << ":"
            << (n != nullptr ? n->id : 0) << "]: " << TermRef(term_manager, t) << "\n";
        break;
      }
      case MERGE:
        out << "MERGE: " << reinterpret_cast<Node*>(r.first)->label << " "
            << reinterpret_cast<Node*>(r.second)->label << " "
            << reinterpret_cast<Node*>(r.third)->label << "\n";
        break;
      case EQ:
      case NEQ: {
        Node* a = reinterpret_cast<Node*>(r.first);
        Node* b = reinterpret_cast<Node*>(r.second);
        out << (r.kind == EQ ? "EQ: " : "NEQ: ") << a->get_term()->id << "[" << a->label << "] "
            << b->get_term()->id << "[" << b->label << "]\n";
        break;
      }
      case PROOF:
        out << "PROOF: " << reinterpret_cast<Node*>(r.first)->label << " "
            << reinterpret_cast<Node*>(r.second)->label << "\n";
        break;
      case CONSTR: {
        Term* a = reinterpret_cast<Term*>(r.fourth & ~uintptr_t(1));
        out << "CONSTR[" << a->id << ":" << (r.fourth & 1) << "]: " << TermRef(term_manager, a)
            << "\n";
        break;
      }
      default:
        break;
    }
  }
  TermList reps;
  get_representatives(reps);
  std::sort(reps.begin(), reps.end(), [](Term* a, Term* b) { return a->id < b->id; });
  out << "\nCONGRUENCE CLASSES:\n";
  TermList members;
  for (Term* r : reps) {
    out << "--- " << r->id << " ---\n";
    get_class_terms(r, members);
    std::sort(members.begin(), members.end(), [](Term* a, Term* b) { return a->id < b->id; });
    for (Term* m : members) out << m->id << " ";
    out << "\n------------\n";
  }
  out << "END EUF DUMP" << std::endl;
}

}  // namespace euf
}  // namespace tblt
