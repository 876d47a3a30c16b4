/* Fixture of the automata tests: a model of two boolean state variables x
   and y (layer "model") encoded in the boolean and BDD encodings, an
   automata manager, and readers of the language of an automaton over the
   four letters (x, y) = 00, 01, 10, 11 (letter bit 1 is x, bit 0 is y). */
#ifndef TESK_BASE_CORE_AUTOMATA_TESTS_AUTOMATA_ENV_H
#define TESK_BASE_CORE_AUTOMATA_TESTS_AUTOMATA_ENV_H

#include <stdio.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/core/automata/AbstractAutomaton.h"
#include "base/core/automata/AutomataLoc.h"
#include "base/core/automata/AutomataManager.h"
#include "base/core/automata/AutomataNamedLoc.h"
#include "base/core/automata/Automaton.h"
#include "base/core/automata/automata.h"
#include "base/core/automata/labels/AutomataBddLabel.h"
#include "base/core/automata/labels/AutomataHybridLabel.h"
#include "base/core/automata/labels/AutomataLabel.h"
#include "base/core/compile/tests/compile_test_env.h"
#include "base/core/enc/BaseEnc.h"
#include "base/core/enc/enc.h"

/* A word: its letters, each 0..3. */
typedef std::vector<int> Word;

class AutomataTest : public CompileTest {
 protected:
  node_ptr x = Nil, y = Nil;
  BddEnc_ptr enc = nullptr;
  AutomataManager_ptr mgr = nullptr;

  void SetUp() override
  {
    CompileTest::SetUp();
    bring_up_core<CorePart::Enc>();
    x = var("x");
    y = var("y");
    SymbLayer_ptr model = SymbTable_create_layer(st, "model", LAYER_INSERT_DEFAULT);
    SymbLayer_declare_state_var(model, x, boolean_type());
    SymbLayer_declare_state_var(model, y, boolean_type());
    enc = encode_layer("model");
    mgr = AutomataManager_create(env);
    at_teardown([this] { AutomataManager_destroy(mgr); });
  }

  node_ptr AND_(node_ptr a, node_ptr b) { return ExprMgr_and(em, a, b); }
  node_ptr OR_(node_ptr a, node_ptr b) { return ExprMgr_or(em, a, b); }
  node_ptr NOT_(node_ptr a) { return ExprMgr_not(em, a); }

  /* The full minterm of a letter. */
  node_ptr letter(int l) { return AND_((l & 2) ? x : NOT_(x), (l & 1) ? y : NOT_(y)); }

  /* The letters a label takes, as a 4-bit mask. */
  int mask(AutomataLabel_ptr label)
  {
    int m = 0;
    for (int l = 0; l < 4; ++l) {
      if (AutomataLabel_is_model(label, letter(l))) m |= 1 << l;
    }
    return m;
  }

  /* The words of length at most max_len the automaton accepts. */
  std::set<Word> language(Automaton_ptr a, int max_len = 5)
  {
    std::set<Word> words;
    AutomataLoc_ptr init = Automaton_get_initial_loc(a);
    if (init == nullptr) return words;
    std::map<AutomataLabel_ptr, int> masks;
    Word w;
    collect(std::set<AutomataLoc_ptr>{init}, w, max_len, masks, words);
    return words;
  }

  /* Every word of length at most max_len. */
  static std::vector<Word> all_words(int max_len = 5)
  {
    std::vector<Word> result{Word{}};
    for (size_t i = 0; i < result.size(); ++i) {
      if ((int)result[i].size() == max_len) continue;
      for (int l = 0; l < 4; ++l) {
        Word w = result[i];
        w.push_back(l);
        result.push_back(w);
      }
    }
    return result;
  }

  static std::string show(const Word& w)
  {
    std::string s = "<";
    for (int l : w) s += "0123"[l];
    return s + ">";
  }

  /* Adds a location to the automaton; its number. */
  int add_loc(Automaton_ptr a, bool final)
  {
    AutomataLoc_ptr loc = AutomataLoc_create_from_manager(mgr);
    AutomataLoc_set_final(loc, final);
    AbstractAutomaton_add_loc(ABSTRACT_AUTOMATON(a), loc);
    return AutomataLoc_get_id(loc);
  }

  std::string dot(Automaton_ptr a)
  {
    return written_by([&](FILE* f) { AbstractAutomaton_print_dot(ABSTRACT_AUTOMATON(a), env, f); });
  }
  std::string text(Automaton_ptr a)
  {
    return written_by([&](FILE* f) { AbstractAutomaton_print(ABSTRACT_AUTOMATON(a), env, f); });
  }

 private:
  void collect(const std::set<AutomataLoc_ptr>& current, Word& w, int max_len,
               std::map<AutomataLabel_ptr, int>& masks, std::set<Word>& words)
  {
    for (AutomataLoc_ptr loc : current) {
      if (AutomataLoc_is_final(loc)) {
        words.insert(w);
        break;
      }
    }
    if ((int)w.size() == max_len) return;
    for (int l = 0; l < 4; ++l) {
      std::set<AutomataLoc_ptr> next;
      for (AutomataLoc_ptr loc : current) {
        Slist_ptr ts = AutomataLoc_get_transitions(loc);
        for (SlistIter it = Slist_first(ts); !SlistIter_is_end(it); it = SlistIter_next(it)) {
          AutomataTransition_ptr t = AUTOMATA_TRANSITION(SlistIter_element(it));
          auto found = masks.find(t->label);
          if (found == masks.end()) found = masks.emplace(t->label, mask(t->label)).first;
          if (found->second & (1 << l)) next.insert(t->dest_loc);
        }
      }
      if (next.empty()) continue;
      w.push_back(l);
      collect(next, w, max_len, masks, words);
      w.pop_back();
    }
  }
};

#endif
