#include "smt/la/LinearConstraint.h"

#include <algorithm>
#include <sstream>

#include "smt/la/NumberUtil.h"

namespace tblt {
namespace la {

LinearConstraint::LinearConstraint(const LinearConstraint& other) : head(0), entries(other.entries)
{
  if (other.has_constant()) {
    head = reinterpret_cast<uintptr_t>(new Number(*other.constant_ptr())) | 1;
  } else {
    head = other.head;
  }
}

LinearConstraint& LinearConstraint::operator=(const LinearConstraint& other)
{
  if (this != &other) {
    LinearConstraint copy(other);
    *this = std::move(copy);
  }
  return *this;
}

LinearConstraint& LinearConstraint::operator=(LinearConstraint&& other) noexcept
{
  if (this != &other) {
    free_constant();
    head = other.head;
    other.head = 0;
    entries = std::move(other.entries);
  }
  return *this;
}

void LinearConstraint::set_constant(const Number& k)
{
  if (has_constant()) {
    *constant_ptr() = k;
    return;
  }
  head = reinterpret_cast<uintptr_t>(new Number(k)) | 1;
}

LinearConstraint& LinearConstraint::multiply(const Number& factor)
{
  for (Entry& e : entries) e.coef *= factor;
  if (has_constant()) *constant_ptr() *= factor;
  return *this;
}

bool LinearConstraint::is_unit() const
{
  if (entries.size() != 1) return false;
  const Number& c = entries[0].coef;
  return c == Number(1) || c == Number(-1);
}

long LinearConstraint::find(int32_t x) const
{
  auto it = std::lower_bound(entries.begin(), entries.end(), x,
                             [](const Entry& e, int32_t v) { return e.var < v; });
  if (it == entries.end() || it->var != x) return -1;
  return it - entries.begin();
}

Number LinearConstraint::coef_of(int32_t x) const
{
  const long i = find(x);
  return i < 0 ? Number() : entries[i].coef;
}

void LinearConstraint::add_to(int32_t x, const Number& c)
{
  if (is_zero(c)) return;
  auto it = std::lower_bound(entries.begin(), entries.end(), x,
                             [](const Entry& e, int32_t v) { return e.var < v; });
  if (it == entries.end() || it->var != x) {
    entries.insert(it, Entry{x, c});
    return;
  }
  it->coef += c;
  if (is_zero(it->coef)) entries.erase(it);
}

void LinearConstraint::solve_for(int32_t x)
{
  if (head == 2 * (static_cast<uint64_t>(x) + 1)) return;
  const long i = find(x);
  Number f = Number::inverse(entries[i].coef);
  f.negate();
  for (Entry& e : entries) {
    if (e.var == x)
      e.coef = Number(-1);
    else
      e.coef *= f;
  }
  set_defined_var(x);
}

void LinearConstraint::substitute(int32_t x, const LinearConstraint& def, std::vector<int32_t>* cancelled,
                                  std::vector<Entry>& scratch)
{
  const long i = find(x);
  const Number s = entries[i].coef;
  const int kind = s == Number(1) ? 1 : (s == Number(-1) ? -1 : 0);
  scratch.clear();
  scratch.reserve(entries.size() + def.entries.size());
  auto scaled = [&](const Number& c) {
    if (kind == 1) return c;
    if (kind == -1) return -c;
    return c * s;
  };
  size_t a = 0, b = 0;
  const size_t na = entries.size(), nb = def.entries.size();
  while (a < na || b < nb) {
    if (b >= nb || (a < na && entries[a].var < def.entries[b].var)) {
      if (entries[a].var != x) scratch.push_back(entries[a]);
      ++a;
    } else if (a >= na || def.entries[b].var < entries[a].var) {
      if (def.entries[b].var != x) scratch.push_back(Entry{def.entries[b].var, scaled(def.entries[b].coef)});
      ++b;
    } else {
      const int32_t v = entries[a].var;
      if (v != x) {
        Number c = entries[a].coef;
        if (kind == 1)
          c += def.entries[b].coef;
        else if (kind == -1)
          c -= def.entries[b].coef;
        else
          c += s * def.entries[b].coef;
        if (is_zero(c)) {
          if (cancelled) cancelled->push_back(v);
        } else {
          scratch.push_back(Entry{v, c});
        }
      }
      ++a;
      ++b;
    }
  }
  entries.swap(scratch);
}

void LinearConstraint::substitute(int32_t x, const LinearConstraint& def, std::vector<int32_t>* cancelled)
{
  std::vector<Entry> scratch;
  substitute(x, def, cancelled, scratch);
}

bool LinearConstraint::equal(const LinearConstraint& a, const LinearConstraint& b)
{
  if (a.entries.size() != b.entries.size()) return false;
  for (size_t i = 0; i < a.entries.size(); ++i) {
    if (a.entries[i].var != b.entries[i].var) return false;
    if (!(a.entries[i].coef == b.entries[i].coef)) return false;
  }
  return true;
}

uint64_t LinearConstraint::hash(const LinearConstraint& c)
{
  uint64_t h = 0;
  for (const Entry& e : c.entries) {
    const uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(e.var));
    h ^= e.coef.hash() + (h << 6) + (h >> 2) + v;
  }
  return h;
}

std::string LinearConstraint::to_string(const LinearConstraint& c, bool print_all)
{
  if (c.entries.empty() && !c.has_constant()) return "EMPTY";
  const int32_t skip = c.entries.empty() ? -1 : c.defined_var();
  std::ostringstream s;
  for (const Entry& e : c.entries) {
    if (!print_all && e.var == skip) continue;
    s << e.coef << "*x" << e.var << " + ";
  }
  if (c.has_constant()) s << *c.constant_ptr() << " + ";
  std::string text = s.str();
  if (text.size() < 3) return "";
  text.resize(text.size() - 3);
  return text + " = 0";
}

std::vector<int32_t> LinearConstraint::variables() const
{
  std::vector<int32_t> out;
  out.reserve(entries.size());
  for (const Entry& e : entries) out.push_back(e.var);
  return out;
}

}  // namespace la
}  // namespace tblt
