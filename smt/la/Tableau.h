/* The sparse tableau of the simplex: one defining row per basic variable
   and, for each non-basic variable occurring in rows, the column of those
   rows. Rows are owned by the list of stored rows for their whole life and
   move between being stored, installed and eliminated. */
#ifndef TESK_SMT_LA_TABLEAU_H
#define TESK_SMT_LA_TABLEAU_H

#include <stdint.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "smt/HashTable.h"
#include "smt/la/LazyIdSet.h"
#include "smt/la/LinearConstraint.h"

namespace tblt {
namespace la {

class Tableau {
 public:
  typedef LazyIdSet Column;

  Tableau();
  ~Tableau();
  Tableau(const Tableau&) = delete;
  Tableau& operator=(const Tableau&) = delete;

  bool is_basic(int32_t v) const
  {
    return v >= 0 && static_cast<size_t>(v) < basic_.size() && basic_[v] == 1;
  }
  LinearConstraint* row(int32_t v) const { return rows_[v]; }
  /* The column of v, made empty when missing. */
  Column& get_column(int32_t v);
  /* The column of v or null. */
  Column* find_column(int32_t v) const
  {
    auto* e = columns_.find(v);
    return e ? &e->value : nullptr;
  }
  size_t num_columns() const { return columns_.size(); }
  uint64_t num_rows() const { return num_rows_; }

  void add_row(int32_t v, LinearConstraint* row);
  LinearConstraint* remove_row(int32_t v);
  /* Copies c into the stored rows and, with install, installs the copy;
     answers the copy. */
  LinearConstraint* store_row(const LinearConstraint& c, bool install, std::vector<int32_t>* out);
  void install_row(LinearConstraint* row, std::vector<int32_t>* out);
  void install_stored_rows();
  bool ensure_installed();
  void pivot(int32_t leaving, int32_t entering);
  void substitute_column(int32_t x, const LinearConstraint& def);
  void eliminate_variables(const LazyIdSet& set);
  void restore_eliminated_row(int32_t v, std::vector<int32_t>* out);
  bool is_eliminated(int32_t v) const { return eliminated_index_.find(v) != nullptr; }
  LinearConstraint* eliminated_row(int32_t v) const
  {
    return eliminated_[eliminated_index_.find(v)->value].second;
  }
  const std::vector<std::pair<int32_t, LinearConstraint*>>& eliminated() const { return eliminated_; }
  bool has_eliminated() const { return !eliminated_index_.empty(); }
  bool eliminated_integral() const { return eliminated_integral_; }
  int32_t remove_variable(int32_t v);
  uint64_t num_variables() const { return num_rows_ + columns_.size(); }
  void variables(std::vector<int32_t>& out) const;
  /* The basic variables in increasing id order. */
  void basic_variables(std::vector<int32_t>& out) const;
  std::string to_string() const;
  size_t num_stored_rows() const { return stored_rows_.size(); }

 private:
  struct PtrHash {
    uint64_t operator()(const LinearConstraint* p) const { return reinterpret_cast<uintptr_t>(p) >> 3; }
  };
  void grow(int32_t v);
  void remove_from_column(int32_t x, int32_t row_id);
  int32_t shortest_row(const Column& c) const;

  std::vector<LinearConstraint*> rows_;
  std::vector<uint8_t> basic_;
  uint64_t num_rows_;
  HashTable<int32_t, Column> columns_;
  std::vector<std::pair<int32_t, LinearConstraint*>> eliminated_;
  HashTable<int32_t, uint64_t> eliminated_index_;
  bool eliminated_integral_;
  std::list<LinearConstraint> stored_rows_;
  HashTable<const LinearConstraint*, std::list<LinearConstraint>::iterator, PtrHash> stored_index_;
  bool installed_;
  std::vector<int32_t> cancelled_;
  std::vector<LinearConstraint::Entry> scratch_entries_;
};

}  // namespace la
}  // namespace tblt

#endif
