/* A small term simplifier for the preprocessing tests: it folds what the
   stages expect the term manager to fold (equalities of a term with itself
   or of two numerals, connectives over true and false, arithmetic and
   comparisons of numerals, congruences of numerals, if-then-else over a
   constant condition or equal branches), and nothing else. */
#ifndef TESK_SMT_TESTS_PREPROC_FOLDING_H
#define TESK_SMT_TESTS_PREPROC_FOLDING_H

#include "smt/TermManager.h"
#include "smt/TermSimplifier.h"

namespace preproc_folding {

using tblt::Number;
using tblt::Symbol;
using tblt::SymbolTag;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;

struct Folder : tblt::TermSimplifier {
  explicit Folder(TermManager& tm) : tm(tm) {}

  Term* boolean(bool b) const { return b ? tm.true_term : tm.false_term; }
  bool numeral(Term* t, Number* v) const { return tm.is_number(t->symbol, v); }

  Term* simplify(Symbol* s, TermList& args) override
  {
    Term* T = tm.true_term;
    Term* F = tm.false_term;
    Number x, y;
    switch (tm.get_decl_tag(s)) {
      case SymbolTag::EQ:
        if (args[0] == args[1]) return T;
        if (numeral(args[0], &x) && numeral(args[1], &y)) return F;
        return nullptr;
      case SymbolTag::NOT:
        if (args[0] == T) return F;
        if (args[0] == F) return T;
        return nullptr;
      case SymbolTag::AND:
        if (args[0] == F || args[1] == F) return F;
        if (args[0] == T) return args[1];
        if (args[1] == T) return args[0];
        return nullptr;
      case SymbolTag::OR:
        if (args[0] == T || args[1] == T) return T;
        if (args[0] == F) return args[1];
        if (args[1] == F) return args[0];
        return nullptr;
      case SymbolTag::PLUS:
      case SymbolTag::TIMES:
      case SymbolTag::LEQ:
        if (!numeral(args[0], &x) || !numeral(args[1], &y)) return nullptr;
        if (tm.get_decl_tag(s) == SymbolTag::LEQ) return boolean(x <= y);
        if (tm.get_decl_tag(s) == SymbolTag::PLUS)
          x += y;
        else
          x *= y;
        return tm.make_number(x);
      case SymbolTag::INT_MOD_CONGR: {
        Number m, q, r;
        if (!numeral(args[0], &x) || !numeral(args[1], &y)) return nullptr;
        tm.is_int_modular_congruence(s, &m);
        (x - y).divmod(m, q, r);
        return boolean(r == Number(0));
      }
      case SymbolTag::ITE:
        if (args[0] == T || args[1] == args[2]) return args[1];
        if (args[0] == F) return args[2];
        return nullptr;
      default: return nullptr;
    }
  }

  TermManager& tm;
};

/* Installs the folder for the life of the object. */
struct Folding {
  explicit Folding(TermManager& tm) : tm(tm), folder(tm)
  {
    tm.simplifier = &folder;
    tm.simplification = true;
  }
  ~Folding()
  {
    tm.simplification = false;
    tm.simplifier = nullptr;
  }
  TermManager& tm;
  Folder folder;
};

}  // namespace preproc_folding

#endif
