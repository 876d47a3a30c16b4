#include "smt/la/Tableau.h"

#include <algorithm>
#include <sstream>

#include "smt/la/NumberUtil.h"

namespace tblt {
namespace la {

Tableau::Tableau() : num_rows_(0), eliminated_integral_(true), installed_(false) {}

Tableau::~Tableau() {}

void Tableau::grow(int32_t v)
{
  const size_t n = rows_.size();
  if (static_cast<size_t>(v) < n) return;
  const size_t m = std::max(2 * n, static_cast<size_t>(v) + 1);
  rows_.resize(m, nullptr);
  basic_.resize(m, 0);
}

Tableau::Column& Tableau::get_column(int32_t v) { return columns_.find_or_insert(v).first->value; }

void Tableau::add_row(int32_t v, LinearConstraint* row)
{
  grow(v);
  if (basic_[v] == 0) {
    basic_[v] = 1;
    ++num_rows_;
  }
  rows_[v] = row;
  for (const LinearConstraint::Entry& e : row->entries) {
    if (e.var < 1 || e.var == v) continue;
    get_column(e.var).insert(v);
  }
}

void Tableau::remove_from_column(int32_t x, int32_t row_id)
{
  auto* e = columns_.find(x);
  if (!e) return;
  e->value.mark_removed(row_id);
  if (e->value.live == 0) columns_.erase(x);
}

LinearConstraint* Tableau::remove_row(int32_t v)
{
  LinearConstraint* r = rows_[v];
  for (const LinearConstraint::Entry& e : r->entries) {
    if (e.var < 1 || e.var == v) continue;
    remove_from_column(e.var, v);
  }
  rows_[v] = nullptr;
  basic_[v] = 0;
  --num_rows_;
  return r;
}

LinearConstraint* Tableau::store_row(const LinearConstraint& c, bool install, std::vector<int32_t>* out)
{
  stored_rows_.push_back(c);
  auto it = std::prev(stored_rows_.end());
  LinearConstraint* copy = &*it;
  try {
    stored_index_.insert(HashTable<const LinearConstraint*, std::list<LinearConstraint>::iterator,
                                   PtrHash>::Entry(copy, it));
  } catch (...) {
    stored_rows_.pop_back();
    throw;
  }
  if (install) install_row(copy, out);
  return copy;
}

void Tableau::install_row(LinearConstraint* row, std::vector<int32_t>* out)
{
  const int32_t b = row->defined_var();
  if (installed_) {
    std::vector<int32_t> subst;
    std::vector<std::pair<uint64_t, int32_t>> elim;
    for (const LinearConstraint::Entry& e : row->entries) {
      if (e.var == b) continue;
      if (is_basic(e.var)) {
        subst.push_back(e.var);
      } else if (auto* p = eliminated_index_.find(e.var)) {
        subst.push_back(e.var);
        elim.push_back(std::make_pair(p->value, e.var));
      }
    }
    std::sort(elim.begin(), elim.end());
    if (out)
      for (auto& p : elim) out->push_back(p.second);
    for (auto& p : elim)
      if (is_eliminated(p.second)) restore_eliminated_row(p.second, out);
    for (int32_t x : subst)
      if (row->find(x) >= 0 && is_basic(x)) row->substitute(x, *rows_[x]);
  }
  add_row(b, row);
}

void Tableau::install_stored_rows()
{
  int32_t m = -1;
  for (const LinearConstraint& r : stored_rows_) m = std::max(m, r.defined_var());
  rows_.reserve(static_cast<size_t>(m + 1));
  basic_.reserve(static_cast<size_t>(m + 1));
  for (LinearConstraint& r : stored_rows_) install_row(&r, nullptr);
}

bool Tableau::ensure_installed()
{
  if (!installed_) {
    install_stored_rows();
    installed_ = true;
  }
  return true;
}

void Tableau::restore_eliminated_row(int32_t v, std::vector<int32_t>* out)
{
  const uint64_t p = eliminated_index_.find(v)->value;
  install_row(eliminated_[p].second, out);
  eliminated_index_.erase(v);
}

void Tableau::pivot(int32_t leaving, int32_t entering)
{
  LinearConstraint* r = remove_row(leaving);
  r->solve_for(entering);
  substitute_column(entering, *r);
  add_row(entering, r);
}

void Tableau::substitute_column(int32_t x, const LinearConstraint& def)
{
  Column* cx = find_column(x);
  if (!cx) return;
  const std::vector<int32_t> rows = cx->ids();
  for (const LinearConstraint::Entry& e : def.entries) {
    if (e.var < 1 || e.var == x) continue;
    Column& cy = get_column(e.var);
    std::vector<int32_t> merged;
    merged.reserve(cy.live + rows.size());
    size_t j = 0;
    for (int32_t ent : cy.entries) {
      if (ent & 1) continue;
      const int32_t id = ent >> 1;
      while (j < rows.size() && rows[j] < id) merged.push_back(2 * rows[j++]);
      if (j < rows.size() && rows[j] == id) ++j;
      merged.push_back(ent);
    }
    while (j < rows.size()) merged.push_back(2 * rows[j++]);
    cy.entries.swap(merged);
    cy.live = cy.entries.size();
  }
  for (int32_t k : rows) {
    cancelled_.clear();
    scratch_entries_.clear();
    rows_[k]->substitute(x, def, &cancelled_, scratch_entries_);
    for (int32_t z : cancelled_) remove_from_column(z, k);
  }
  scratch_entries_.clear();
  columns_.erase(x);
}

int32_t Tableau::shortest_row(const Column& c) const
{
  int32_t best = -1;
  size_t best_len = 0;
  c.for_each([&](int32_t r) {
    const size_t n = rows_[r]->entries.size();
    if (best < 0 || n < best_len) {
      best = r;
      best_len = n;
    }
  });
  return best;
}

void Tableau::eliminate_variables(const LazyIdSet& set)
{
  eliminated_.reserve(eliminated_.size() + set.live);
  set.for_each([&](int32_t a) {
    if (!is_basic(a)) {
      Column* c = find_column(a);
      if (!c || c->live == 0) return;
      const int32_t e = shortest_row(*c);
      if (e <= 0) return;
      pivot(e, a);
    }
    eliminated_index_.insert(HashTable<int32_t, uint64_t>::Entry(a, eliminated_.size()));
    LinearConstraint* r = remove_row(a);
    eliminated_.push_back(std::make_pair(a, r));
    if (eliminated_integral_) {
      for (const LinearConstraint::Entry& en : r->entries) {
        if (!is_integer(en.coef)) {
          eliminated_integral_ = false;
          break;
        }
      }
    }
  });
}

int32_t Tableau::remove_variable(int32_t v)
{
  int32_t result = -1;
  LinearConstraint* r = nullptr;
  if (auto* p = eliminated_index_.find(v)) {
    /* an eliminated variable leaves with its kept row */
    r = eliminated_[p->value].second;
    eliminated_[p->value].second = nullptr;
    eliminated_index_.erase(v);
  } else {
    if (!is_basic(v)) {
      Column* c = find_column(v);
      if (!c || c->live == 0) return -1;
      result = shortest_row(*c);
      if (result <= 0) return -1;
      pivot(result, v);
    }
    r = remove_row(v);
  }
  if (auto* e = stored_index_.find(r)) {
    auto it = e->value;
    stored_index_.erase(r);
    stored_rows_.erase(it);
  }
  return result;
}

void Tableau::basic_variables(std::vector<int32_t>& out) const
{
  for (size_t v = 0; v < basic_.size(); ++v)
    if (basic_[v]) out.push_back(static_cast<int32_t>(v));
}

void Tableau::variables(std::vector<int32_t>& out) const
{
  out.reserve(out.size() + num_rows_ + columns_.size());
  basic_variables(out);
  for (auto it = columns_.begin(); it != columns_.end(); ++it) out.push_back(it->key);
}

std::string Tableau::to_string() const
{
  std::ostringstream s;
  s << "ROWS:\n";
  for (size_t v = 0; v < basic_.size(); ++v) {
    if (!basic_[v]) continue;
    s << "s: " << v << " <--> ";
    if (rows_[v])
      s << LinearConstraint::to_string(*rows_[v], false);
    else
      s << " NULL! ";
    s << "\n";
  }
  s << "\nCOLS:\n";
  return s.str();
}

}  // namespace la
}  // namespace tblt
