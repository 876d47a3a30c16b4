#include "smt/la/LinearRelation.h"

#include <ostream>
#include <sstream>

#include "smt/la/NumberUtil.h"

namespace tblt {
namespace la {

int negate_kind(int kind)
{
  static const int table[] = {LinearRelation::NONE, LinearRelation::GE, LinearRelation::GT,
                              LinearRelation::NE,   LinearRelation::EQ, LinearRelation::LT,
                              LinearRelation::LE};
  if (kind < -1 || kind > 5) return LinearRelation::EQ;
  return table[kind + 1];
}

int reverse_kind(int kind)
{
  static const int table[] = {LinearRelation::GT, LinearRelation::GE, LinearRelation::EQ,
                              LinearRelation::NE, LinearRelation::LE, LinearRelation::LT};
  if (kind < 0 || kind > 5) return LinearRelation::EQ;
  return table[kind];
}

bool LinearRelation::is_trivially_true() const
{
  if (!lhs.entries.empty()) return false;
  const int s = sign_of(rhs);
  switch (kind) {
    case LT: return s > 0;
    case LE: return s >= 0;
    case EQ: return s == 0;
    case NE: return s != 0;
    case GE: return s <= 0;
    case GT: return s < 0;
    default: return false;
  }
}

bool LinearRelation::is_trivially_false() const
{
  if (!lhs.entries.empty()) return false;
  const int s = sign_of(rhs);
  switch (kind) {
    case LT: return s <= 0;
    case LE: return s < 0;
    case EQ: return s != 0;
    case NE: return s == 0;
    case GE: return s > 0;
    case GT: return s >= 0;
    default: return false;
  }
}

std::string LinearRelation::to_string() const
{
  static const char* const texts[] = {"?", "<", "<=", "=", "=", ">=", ">"};
  std::ostringstream s;
  if (kind == NE) s << "!(";
  for (const LinearConstraint::Entry& e : lhs.entries) s << e.coef << "*x" << e.var << " + ";
  std::string text = s.str();
  if (text.size() >= 3 && !lhs.entries.empty()) text.resize(text.size() - 3);
  std::ostringstream t;
  t << text << " " << ((kind >= -1 && kind <= 5) ? texts[kind + 1] : "?") << " " << rhs;
  if (kind == NE) t << ")";
  return t.str();
}

std::ostream& operator<<(std::ostream& out, const LinearRelation& r) { return out << r.to_string(); }

}  // namespace la
}  // namespace tblt
