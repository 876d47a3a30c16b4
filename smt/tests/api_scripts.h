/* Random SMT-LIB v2 scripts of the quantifier-free logics the solver
   handles, for the differential test of the function API and its
   benchmark: declarations, a few assertions that are Boolean
   combinations of the logic's atoms, and one check-sat. */
#ifndef TESK_SMT_TESTS_API_SCRIPTS_H
#define TESK_SMT_TESTS_API_SCRIPTS_H

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace api_scripts {

const char* const kLogics[] = {"QF_UF",    "QF_LRA", "QF_LIA",   "QF_BV",  "QF_AX",
                               "QF_UFLRA", "QF_UFLIA", "QF_AUFLIA", "QF_ABV", "QF_UFBV"};

class Generator {
 public:
  Generator(const std::string& logic, unsigned seed) : logic_(logic), rng_(seed)
  {
    has_uf_ = logic.find("UF") != std::string::npos;
    arrays_ = logic.find('A') != std::string::npos && logic != "QF_UFLRA" && logic != "QF_LRA" &&
              logic != "QF_UFLIA" && logic != "QF_LIA";
    if (logic.find("LRA") != std::string::npos)
      base_ = "Real";
    else if (logic.find("LIA") != std::string::npos)
      base_ = "Int";
    else if (logic.find("BV") != std::string::npos)
      base_ = "(_ BitVec 4)";
    else
      base_ = "U";
    if (logic == "QF_AX") {
      index_ = "I";
      element_ = "E";
    } else {
      index_ = base_;
      element_ = base_;
    }
  }

  /* The script; assertions are the separate asserted formulas. */
  std::string script(std::vector<std::string>* assertions = nullptr)
  {
    std::ostringstream out;
    out << "(set-logic " << logic_ << ")\n";
    if (base_ == "U") out << "(declare-sort U 0)\n";
    if (logic_ == "QF_AX") out << "(declare-sort I 0)\n(declare-sort E 0)\n";
    for (int i = 0; i < 3; ++i) out << "(declare-fun b" << i << " () Bool)\n";
    if (logic_ != "QF_AX")
      for (int i = 0; i < 4; ++i) out << "(declare-fun x" << i << " () " << base_ << ")\n";
    if (logic_ == "QF_AX") {
      for (int i = 0; i < 3; ++i) out << "(declare-fun i" << i << " () I)\n";
      for (int i = 0; i < 3; ++i) out << "(declare-fun e" << i << " () E)\n";
    }
    if (has_uf_) {
      out << "(declare-fun f (" << base_ << ") " << base_ << ")\n";
      out << "(declare-fun g (" << base_ << " " << base_ << ") " << base_ << ")\n";
      out << "(declare-fun p (" << base_ << ") Bool)\n";
    }
    if (arrays_)
      for (int i = 0; i < 2; ++i)
        out << "(declare-fun a" << i << " () (Array " << index_ << " " << element_ << "))\n";
    const int n = 2 + pick(4);
    for (int i = 0; i < n; ++i) {
      const std::string f = formula(2);
      if (assertions) assertions->push_back(f);
      out << "(assert " << f << ")\n";
    }
    out << "(check-sat)\n";
    return out.str();
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string formula(int depth)
  {
    if (depth == 0 || pick(3) == 0) return atom();
    switch (pick(4)) {
      case 0: return "(not " + formula(depth - 1) + ")";
      case 1: return "(and " + formula(depth - 1) + " " + formula(depth - 1) + ")";
      case 2: return "(or " + formula(depth - 1) + " " + formula(depth - 1) + ")";
      default: return "(=> " + formula(depth - 1) + " " + formula(depth - 1) + ")";
    }
  }

  std::string atom()
  {
    const int k = pick(10);
    if (k == 0) return "b" + std::to_string(pick(3));
    if (logic_ == "QF_AX") {
      if (k < 5) return "(= " + elem(2) + " " + elem(2) + ")";
      if (k < 8) return "(= " + index() + " " + index() + ")";
      return "(= " + array(2) + " " + array(2) + ")";
    }
    if (has_uf_ && k == 1) return "(p " + term(2) + ")";
    if (arrays_ && k == 2) return "(= " + array(1) + " " + array(1) + ")";
    const std::string a = term(2), b = term(2);
    if (base_ == "U") return "(= " + a + " " + b + ")";
    if (base_ == "(_ BitVec 4)") {
      static const char* const rel[] = {"=", "bvult", "bvule", "bvslt", "bvsle", "distinct"};
      return "(" + std::string(rel[pick(6)]) + " " + a + " " + b + ")";
    }
    static const char* const rel[] = {"=", "<=", "<", ">=", "distinct"};
    return "(" + std::string(rel[pick(5)]) + " " + a + " " + b + ")";
  }

  std::string index() { return "i" + std::to_string(pick(3)); }
  std::string elem(int depth)
  {
    if (depth > 0 && pick(2) == 0) return "(select " + array(depth - 1) + " " + index() + ")";
    return "e" + std::to_string(pick(3));
  }

  std::string array(int depth)
  {
    if (depth > 0 && pick(2) == 0) {
      const std::string i = logic_ == "QF_AX" ? index() : term(0);
      const std::string e = logic_ == "QF_AX" ? elem(0) : term(0);
      return "(store " + array(depth - 1) + " " + i + " " + e + ")";
    }
    return "a" + std::to_string(pick(2));
  }

  std::string constant()
  {
    if (base_ == "Int") return std::to_string(pick(5));
    if (base_ == "Real") {
      const int n = pick(9);
      return pick(2) ? std::to_string(n) : "(/ " + std::to_string(n) + " 2)";
    }
    if (base_ == "(_ BitVec 4)") return "(_ bv" + std::to_string(pick(16)) + " 4)";
    return "x" + std::to_string(pick(4));
  }

  std::string term(int depth)
  {
    const int k = pick(8);
    if (depth == 0 || k < 3) return k == 0 && base_ != "U" ? constant() : "x" + std::to_string(pick(4));
    if (has_uf_ && k == 3) return "(f " + term(depth - 1) + ")";
    if (has_uf_ && k == 4) return "(g " + term(depth - 1) + " " + term(depth - 1) + ")";
    if (arrays_ && k == 5) return "(select " + array(depth - 1) + " " + term(depth - 1) + ")";
    if (k == 6) return "(ite " + formula(0) + " " + term(depth - 1) + " " + term(depth - 1) + ")";
    if (base_ == "Int" || base_ == "Real") {
      if (pick(2)) return "(+ " + term(depth - 1) + " " + term(depth - 1) + ")";
      if (pick(2)) return "(- " + term(depth - 1) + " " + term(depth - 1) + ")";
      return "(* " + constant() + " " + term(depth - 1) + ")";
    }
    if (base_ == "(_ BitVec 4)") {
      static const char* const ops[] = {"bvadd", "bvsub", "bvand", "bvor",  "bvxor",
                                        "bvmul", "bvshl", "bvlshr", "bvudiv", "bvurem"};
      if (pick(6) == 0) return "(bvnot " + term(depth - 1) + ")";
      if (pick(6) == 0) return "((_ extract 3 0) (concat " + term(depth - 1) + " " + term(depth - 1) + "))";
      return "(" + std::string(ops[pick(10)]) + " " + term(depth - 1) + " " + term(depth - 1) + ")";
    }
    return "x" + std::to_string(pick(4));
  }

  std::string logic_;
  std::mt19937 rng_;
  bool has_uf_ = false;
  bool arrays_ = false;
  std::string base_, index_, element_;
};

}  // namespace api_scripts

#endif
