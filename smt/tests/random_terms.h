/* Random well-typed term DAGs for the term-manager tests.

   A recipe is a list of nodes, each a make_ call over earlier nodes, so
   that the same DAG can be built in any order that puts arguments first,
   and in any term manager prepared by RandomTerms::prepare. */
#ifndef TESK_SMT_TESTS_RANDOM_TERMS_H
#define TESK_SMT_TESTS_RANDOM_TERMS_H

#include <stdint.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "smt/TermManager.h"

namespace random_terms {

using tblt::Number;
using tblt::Symbol;
using tblt::Term;
using tblt::TermList;
using tblt::TermManager;
using tblt::Type;

enum class Kind { BOOL, INT, REAL, BV, FP, ARRAY, ENUM, RM };

struct Sort {
  Kind kind;
  uint64_t a, b; /* the width; the format; 0 Int-Real or 1 BV8-BV8 arrays */
  bool operator<(const Sort& o) const
  {
    if (kind != o.kind) return kind < o.kind;
    if (a != o.a) return a < o.a;
    return b < o.b;
  }
  bool operator==(const Sort& o) const { return kind == o.kind && a == o.a && b == o.b; }
};

/* What every manager that builds a recipe declares first, in this order. */
struct Context {
  Symbol* f = nullptr; /* Int x Real -> Int */
  Symbol* g = nullptr; /* BV8 -> Bool */
  Type* color = nullptr;
  Term* int_variable = nullptr;
  Term* bv_variable = nullptr;
};

typedef std::function<Term*(TermManager&, const Context&, const std::vector<Term*>&)> Make;

struct Node {
  Sort sort;
  std::vector<size_t> args;
  Make make;
};

inline Type* type_of(TermManager& tm, const Context& c, const Sort& s)
{
  switch (s.kind) {
    case Kind::BOOL: return tm.bool_type;
    case Kind::INT: return tm.int_type;
    case Kind::REAL: return tm.real_type;
    case Kind::BV: return tm.get_bv_type(s.a);
    case Kind::FP: return tm.get_fp_type(s.a, s.b);
    case Kind::ARRAY:
      return s.a == 0 ? tm.get_array_type(tm.int_type, tm.real_type)
                      : tm.get_array_type(tm.get_bv_type(8), tm.get_bv_type(8));
    case Kind::ENUM: return c.color;
    case Kind::RM: return tm.fprounding_type;
  }
  return nullptr;
}

inline std::string sort_name(const Sort& s)
{
  return std::to_string(static_cast<int>(s.kind)) + "_" + std::to_string(s.a) + "_" +
         std::to_string(s.b);
}

/* What the generator may use. The defaults: bit-vector widths 1 to 70,
   the formats (5, 10), (8, 23) and (11, 52), quantifiers, a new constant
   for every leaf. */
struct Options {
  std::vector<uint64_t> bv_widths;                       /* empty: 1 to 70 */
  std::vector<std::pair<uint64_t, uint64_t> > formats;   /* empty: the three above */
  bool quantifiers = true;
  /* above 0: the uninterpreted constant leaves of one sort are chosen
     among that many names */
  uint64_t constants_per_sort = 0;
  /* the widest result of concatenations and extensions */
  uint64_t max_width = 1000;
};

class RandomTerms {
 public:
  explicit RandomTerms(uint32_t seed) : rng_(seed) {}
  RandomTerms(uint32_t seed, const Options& options) : rng_(seed), options_(options) {}

  static Context prepare(TermManager& tm)
  {
    Context c;
    c.f = tm.declare_symbol("f", tm.get_function_type({tm.int_type, tm.real_type}, tm.int_type));
    c.g = tm.declare_symbol("g", tm.get_function_type({tm.get_bv_type(8)}, tm.bool_type));
    c.color = tm.declare_enum_type("Color", {"red", "green", "blue"});
    c.int_variable = tm.make_variable("i", tm.int_type);
    c.bv_variable = tm.make_variable("b", tm.get_bv_type(8));
    return c;
  }

  /* Adds count operation nodes (and the leaves they need). */
  void grow(size_t count)
  {
    for (size_t i = 0; i < count; ++i) add_operation();
  }

  const std::vector<Node>& nodes() const { return nodes_; }

  /* Builds every node in index order. */
  std::vector<Term*> build(TermManager& tm, const Context& c) const
  {
    std::vector<Term*> built(nodes_.size(), nullptr);
    for (size_t i = 0; i < nodes_.size(); ++i) built[i] = nodes_[i].make(tm, c, built);
    return built;
  }

  /* Builds every node, the roots taken in a shuffled order and the
     arguments of each node in a shuffled order before it. */
  std::vector<Term*> build_shuffled(TermManager& tm, const Context& c, uint32_t seed) const
  {
    std::mt19937 rng(seed);
    std::vector<Term*> built(nodes_.size(), nullptr);
    std::vector<size_t> order(nodes_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t root : order) {
      std::vector<std::pair<size_t, bool> > stack(1, std::make_pair(root, false));
      while (!stack.empty()) {
        const size_t n = stack.back().first;
        const bool expanded = stack.back().second;
        if (built[n] != nullptr) {
          stack.pop_back();
          continue;
        }
        if (!expanded) {
          stack.back().second = true;
          std::vector<size_t> args = nodes_[n].args;
          std::shuffle(args.begin(), args.end(), rng);
          for (size_t a : args) stack.push_back(std::make_pair(a, false));
          continue;
        }
        built[n] = nodes_[n].make(tm, c, built);
        stack.pop_back();
      }
    }
    return built;
  }

  /* A node of the sort, a new leaf now and then or when there is none. */
  size_t node_of(const Sort& s)
  {
    std::vector<size_t>& pool = pools_[s];
    if (pool.empty() || pick(6) == 0) return leaf(s);
    return pool[pick(pool.size())];
  }

  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

  Sort random_sort()
  {
    switch (pick(8)) {
      case 0: return Sort{Kind::BOOL, 0, 0};
      case 1: return Sort{Kind::INT, 0, 0};
      case 2: return Sort{Kind::REAL, 0, 0};
      case 3: return fp_sort();
      case 4: return Sort{Kind::ARRAY, pick(2), 0};
      case 5: return Sort{Kind::ENUM, 0, 0};
      default: return bv_sort();
    }
  }

 private:
  uint64_t bv_width()
  {
    if (options_.bv_widths.empty()) return 1 + pick(70);
    return options_.bv_widths[pick(options_.bv_widths.size())];
  }
  /* A width at most limit (at least the smallest allowed one). */
  uint64_t bv_width_at_most(uint64_t limit)
  {
    for (int tries = 0; tries < 8; ++tries) {
      const uint64_t w = bv_width();
      if (w <= limit) return w;
    }
    return options_.bv_widths.empty() ? 1 : *std::min_element(options_.bv_widths.begin(),
                                                              options_.bv_widths.end());
  }
  Sort bv_sort() { return Sort{Kind::BV, bv_width(), 0}; }
  Sort fp_sort()
  {
    if (!options_.formats.empty()) {
      const auto& f = options_.formats[pick(options_.formats.size())];
      return Sort{Kind::FP, f.first, f.second};
    }
    static const uint64_t formats[3][2] = {{5, 10}, {8, 23}, {11, 52}};
    const uint64_t* f = formats[pick(3)];
    return Sort{Kind::FP, f[0], f[1]};
  }

  size_t add(const Sort& s, std::vector<size_t> args, Make make)
  {
    nodes_.push_back(Node{s, std::move(args), std::move(make)});
    pools_[s].push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
  }

  Number random_number(uint64_t bits)
  {
    /* a value below 2^bits, with the high bits set now and then */
    Number v(0);
    for (uint64_t done = 0; done < bits; done += 16) {
      const uint64_t chunk = std::min<uint64_t>(16, bits - done);
      Number part(static_cast<long>(pick(uint64_t(1) << chunk)));
      Number shifted;
      part.shift_left(done, shifted);
      v += shifted;
    }
    return v;
  }

  size_t leaf(const Sort& s)
  {
    const uint64_t index = options_.constants_per_sort > 0 ? pick(options_.constants_per_sort)
                                                           : leaf_count_++;
    const std::string name = "c" + sort_name(s) + "_" + std::to_string(index);
    const uint64_t choice = pick(3);
    switch (s.kind) {
      case Kind::BOOL:
        if (choice == 0)
          return add(s, {}, [](TermManager& tm, const Context&, const std::vector<Term*>&) {
            return tm.true_term;
          });
        break;
      case Kind::INT:
        if (choice == 0) {
          const Number v = random_number(pick(2) == 0 ? 8 : 80) - random_number(8);
          return add(s, {}, [v](TermManager& tm, const Context&, const std::vector<Term*>&) {
            return tm.make_number(v);
          });
        }
        if (choice == 1)
          return add(s, {}, [](TermManager&, const Context& c, const std::vector<Term*>&) {
            return c.int_variable;
          });
        break;
      case Kind::REAL:
        if (choice == 0) {
          const Number v = random_number(20) / (random_number(8) + 1);
          return add(s, {}, [v](TermManager& tm, const Context&, const std::vector<Term*>&) {
            return tm.make_number(v);
          });
        }
        break;
      case Kind::BV:
        if (choice == 0) {
          const Number v = random_number(s.a);
          const uint64_t w = s.a;
          return add(s, {}, [v, w](TermManager& tm, const Context&, const std::vector<Term*>&) {
            return tm.make_bv_number(v, w);
          });
        }
        if (choice == 1 && s.a == 8)
          return add(s, {}, [](TermManager&, const Context& c, const std::vector<Term*>&) {
            return c.bv_variable;
          });
        break;
      case Kind::FP:
        if (choice == 0) {
          const Number bits = random_number(s.a + s.b + 1);
          const uint64_t e = s.a, m = s.b;
          return add(s, {},
                     [bits, e, m](TermManager& tm, const Context&, const std::vector<Term*>&) {
                       return tm.make_fp_number(bits, e, m);
                     });
        }
        if (choice == 1) {
          const Number v = random_number(30) / (random_number(10) + 1);
          const uint64_t e = s.a, m = s.b, mode = pick(4);
          return add(
              s, {}, [v, e, m, mode](TermManager& tm, const Context&, const std::vector<Term*>&) {
                Term* modes[] = {tm.make_fp_roundingmode_nearest_even(),
                                 tm.make_fp_roundingmode_zero(), tm.make_fp_roundingmode_plus_inf(),
                                 tm.make_fp_roundingmode_minus_inf()};
                return tm.make_fp_rat_number(v, e, m, modes[mode]);
              });
        }
        break;
      case Kind::ENUM: {
        const uint64_t k = choice;
        return add(s, {}, [k](TermManager& tm, const Context& c, const std::vector<Term*>&) {
          std::vector<Symbol*> constants;
          tm.is_enum_type(c.color, &constants);
          return tm.make_constant(constants[k]);
        });
      }
      default: break;
    }
    return add(s, {}, [name, s](TermManager& tm, const Context& c, const std::vector<Term*>&) {
      return tm.make_constant(tm.declare_symbol(name, type_of(tm, c, s)));
    });
  }

  size_t rounding_mode()
  {
    const uint64_t mode = pick(4);
    return add(Sort{Kind::RM, 0, 0}, {},
               [mode](TermManager& tm, const Context&, const std::vector<Term*>&) {
                 Term* modes[] = {
                     tm.make_fp_roundingmode_nearest_even(), tm.make_fp_roundingmode_zero(),
                     tm.make_fp_roundingmode_plus_inf(), tm.make_fp_roundingmode_minus_inf()};
                 return modes[mode];
               });
  }

  typedef Term* (TermManager::*Binary)(Term*, Term*);
  typedef Term* (TermManager::*Unary)(Term*);

  size_t binary(const Sort& result, Binary op, size_t a, size_t b)
  {
    return add(result, {a, b},
               [op, a, b](TermManager& tm, const Context&, const std::vector<Term*>& t) {
                 return (tm.*op)(t[a], t[b]);
               });
  }
  size_t unary(const Sort& result, Unary op, size_t a)
  {
    return add(result, {a}, [op, a](TermManager& tm, const Context&, const std::vector<Term*>& t) {
      return (tm.*op)(t[a]);
    });
  }

  void add_operation()
  {
    const Sort B{Kind::BOOL, 0, 0}, I{Kind::INT, 0, 0}, R{Kind::REAL, 0, 0};
    switch (pick(16)) {
      case 0: {
        static const Binary ops[] = {&TermManager::make_and, &TermManager::make_or,
                                     &TermManager::make_iff};
        binary(B, ops[pick(3)], node_of(B), node_of(B));
        unary(B, &TermManager::make_not, node_of(B));
        break;
      }
      case 1: {
        /* arithmetic over Int and Real mixed */
        static const Binary ops[] = {&TermManager::make_plus, &TermManager::make_times,
                                     &TermManager::make_leq, &TermManager::make_equal};
        const uint64_t k = pick(4);
        const Sort sa = pick(2) ? I : R, sb = pick(2) ? I : R;
        const Sort result = k >= 2 ? B : (sa == I && sb == I ? I : R);
        binary(result, ops[k], node_of(sa), node_of(sb));
        break;
      }
      case 2: {
        static const Unary ops[] = {&TermManager::make_floor, &TermManager::make_exp,
                                    &TermManager::make_sin, &TermManager::make_log};
        const uint64_t k = pick(4);
        unary(k == 0 ? I : R, ops[k], node_of(pick(2) ? I : R));
        binary(R, &TermManager::make_divide, node_of(R), node_of(I));
        break;
      }
      case 3:
      case 4: {
        static const Binary ops[] = {
            &TermManager::make_bv_and,  &TermManager::make_bv_or,   &TermManager::make_bv_xor,
            &TermManager::make_bv_add,  &TermManager::make_bv_sub,  &TermManager::make_bv_mul,
            &TermManager::make_bv_udiv, &TermManager::make_bv_sdiv, &TermManager::make_bv_urem,
            &TermManager::make_bv_srem, &TermManager::make_bv_lshl, &TermManager::make_bv_lshr,
            &TermManager::make_bv_ashr, &TermManager::make_bv_ult,  &TermManager::make_bv_slt,
            &TermManager::make_bv_ule,  &TermManager::make_bv_sle,  &TermManager::make_bv_comp};
        const uint64_t k = pick(18);
        const Sort s = bv_sort();
        const Sort result = k == 17 ? Sort{Kind::BV, 1, 0} : k >= 13 ? B : s;
        binary(result, ops[k], node_of(s), node_of(s));
        unary(s, pick(2) ? &TermManager::make_bv_not : &TermManager::make_bv_neg, node_of(s));
        break;
      }
      case 5: {
        const Sort s = bv_sort();
        const size_t a = node_of(s);
        const uint64_t msb = pick(s.a), lsb = pick(msb + 1);
        add(Sort{Kind::BV, msb - lsb + 1, 0}, {a},
            [msb, lsb, a](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return tm.make_bv_extract(msb, lsb, t[a]);
            });
        const Sort s2 = options_.bv_widths.empty() ? Sort{Kind::BV, 1 + pick(35), 0}
                                                   : Sort{Kind::BV, bv_width_at_most(options_.max_width - 1), 0};
        const Sort s3 = options_.bv_widths.empty()
                            ? Sort{Kind::BV, 1 + pick(35), 0}
                            : Sort{Kind::BV, bv_width_at_most(options_.max_width - s2.a), 0};
        binary(Sort{Kind::BV, s2.a + s3.a, 0}, &TermManager::make_bv_concat, node_of(s2),
               node_of(s3));
        break;
      }
      case 6: {
        const Sort s = options_.bv_widths.empty() ? Sort{Kind::BV, 1 + pick(40), 0} : bv_sort();
        const size_t a = node_of(s);
        const uint64_t amount = pick(std::min<uint64_t>(30, options_.max_width - s.a + 1)),
                       k = pick(4);
        const Sort result = k >= 2 ? Sort{Kind::BV, s.a + amount, 0} : s;
        add(result, {a},
            [amount, k, a](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              switch (k) {
                case 0: return tm.make_bv_rotate_left(amount, t[a]);
                case 1: return tm.make_bv_rotate_right(amount, t[a]);
                case 2: return tm.make_bv_zero_extend(amount, t[a]);
                default: return tm.make_bv_sign_extend(amount, t[a]);
              }
            });
        break;
      }
      case 7: {
        const Sort s = bv_sort();
        const size_t a = node_of(s);
        unary(I, pick(2) ? &TermManager::make_int_fromsbv : &TermManager::make_int_fromubv, a);
        const uint64_t w = bv_width();
        const size_t i = node_of(I);
        add(Sort{Kind::BV, w, 0}, {i},
            [w, i](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return tm.make_int_to_bv(w, t[i]);
            });
        break;
      }
      case 8:
      case 9: {
        const Sort s = fp_sort();
        const uint64_t k = pick(4);
        const size_t rm = rounding_mode(), a = node_of(s), b = node_of(s);
        add(s, {rm, a, b},
            [k, rm, a, b](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              switch (k) {
                case 0: return tm.make_fp_add(t[rm], t[a], t[b]);
                case 1: return tm.make_fp_sub(t[rm], t[a], t[b]);
                case 2: return tm.make_fp_mul(t[rm], t[a], t[b]);
                default: return tm.make_fp_div(t[rm], t[a], t[b]);
              }
            });
        static const Binary ops[] = {&TermManager::make_fp_equal, &TermManager::make_fp_lt,
                                     &TermManager::make_fp_le, &TermManager::make_fp_min,
                                     &TermManager::make_fp_max};
        const uint64_t j = pick(5);
        binary(j < 3 ? B : s, ops[j], node_of(s), node_of(s));
        static const Unary preds[] = {
            &TermManager::make_fp_isnan,    &TermManager::make_fp_isinf,
            &TermManager::make_fp_iszero,   &TermManager::make_fp_issubnormal,
            &TermManager::make_fp_isnormal, &TermManager::make_fp_isneg,
            &TermManager::make_fp_ispos};
        unary(B, preds[pick(7)], node_of(s));
        unary(s, pick(2) ? &TermManager::make_fp_neg : &TermManager::make_fp_abs, node_of(s));
        break;
      }
      case 10: {
        const Sort from = fp_sort(), to = fp_sort();
        const size_t rm = rounding_mode(), a = node_of(from);
        const bool sqrt = pick(2) == 0;
        add(to, {rm, a},
            [to, rm, a, sqrt](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return tm.make_fp_cast(
                  to.a, to.b, t[rm],
                  sqrt ? tm.make_fp_sqrt(t[rm], t[a]) : tm.make_fp_round_to_int(t[rm], t[a]));
            });
        const Sort bv = bv_sort();
        const size_t rm2 = rounding_mode(), v = node_of(bv);
        const bool sign = pick(2) == 0;
        add(to, {rm2, v},
            [to, rm2, v, sign](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return sign ? tm.make_fp_from_sbv(to.a, to.b, t[rm2], t[v])
                          : tm.make_fp_from_ubv(to.a, to.b, t[rm2], t[v]);
            });
        const uint64_t w = bv_width();
        const size_t rm3 = rounding_mode(), f = node_of(from);
        add(Sort{Kind::BV, w, 0}, {rm3, f},
            [w, rm3, f, sign](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return sign ? tm.make_fp_to_sbv(w, t[rm3], t[f]) : tm.make_fp_to_ubv(w, t[rm3], t[f]);
            });
        const uint64_t n = from.a + from.b + 1;
        const size_t f2 = node_of(from);
        add(Sort{Kind::BV, n, 0}, {f2},
            [f2](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return tm.make_fp_as_ieeebv(t[f2]);
            });
        const size_t bits = node_of(Sort{Kind::BV, n, 0});
        add(from, {bits},
            [from, bits](TermManager& tm, const Context&, const std::vector<Term*>& t) {
              return tm.make_fp_from_ieeebv(from.a, from.b, t[bits]);
            });
        break;
      }
      case 11: {
        const Sort ar{Kind::ARRAY, 0, 0}, ab{Kind::ARRAY, 1, 0}, b8{Kind::BV, 8, 0};
        const size_t a = node_of(ar), i = node_of(I), e = node_of(R);
        add(ar, {a, i, e}, [a, i, e](TermManager& tm, const Context&, const std::vector<Term*>& t) {
          return tm.make_array_write(t[a], t[i], t[e]);
        });
        binary(R, &TermManager::make_array_read, node_of(ar), node_of(I));
        const size_t x = node_of(b8);
        add(ab, {x}, [x](TermManager& tm, const Context& c, const std::vector<Term*>& t) {
          return tm.make_array_const(type_of(tm, c, Sort{Kind::ARRAY, 1, 0}), t[x]);
        });
        binary(b8, &TermManager::make_array_read, node_of(ab), node_of(b8));
        binary(B, &TermManager::make_equal, node_of(ab), node_of(ab));
        break;
      }
      case 12: {
        const size_t i = node_of(I), r = node_of(R), v = node_of(Sort{Kind::BV, 8, 0});
        add(I, {i, r}, [i, r](TermManager& tm, const Context& c, const std::vector<Term*>& t) {
          TermList args = {t[i], t[r]};
          return tm.make_uninterpreted_function(c.f, args);
        });
        add(B, {v}, [v](TermManager& tm, const Context& c, const std::vector<Term*>& t) {
          TermList args = {t[v]};
          return tm.make_uninterpreted_function(c.g, args);
        });
        break;
      }
      case 13: {
        const Sort s = random_sort();
        if (s.kind == Kind::BOOL) break;
        const size_t c = node_of(B), a = node_of(s), b = node_of(s);
        add(s, {c, a, b}, [c, a, b](TermManager& tm, const Context&, const std::vector<Term*>& t) {
          return tm.make_term_ite(t[c], t[a], t[b]);
        });
        binary(B, &TermManager::make_equal, node_of(s), node_of(s));
        break;
      }
      case 14: {
        if (!options_.quantifiers) break;
        const size_t body = node_of(B);
        const bool forall = pick(2) == 0, on_int = pick(2) == 0;
        add(B, {body},
            [body, forall, on_int](TermManager& tm, const Context& c, const std::vector<Term*>& t) {
              Term* v = on_int ? c.int_variable : c.bv_variable;
              return forall ? tm.make_forall(v, t[body]) : tm.make_exists(v, t[body]);
            });
        break;
      }
      default: {
        const uint64_t k = 2 + pick(9);
        const size_t a = node_of(I), b = node_of(I);
        add(B, {a, b}, [k, a, b](TermManager& tm, const Context&, const std::vector<Term*>& t) {
          return tm.make_int_modular_congruence(Number(static_cast<long>(k)), t[a], t[b]);
        });
        break;
      }
    }
  }

  std::mt19937 rng_;
  Options options_;
  std::vector<Node> nodes_;
  std::map<Sort, std::vector<size_t> > pools_;
  uint64_t leaf_count_ = 0;
};

/* Small random formulas for the preprocessing tests: Bool, linear Int and
   Real, bit-vectors of widths 1, 4 and 8, an uninterpreted function, Int
   arrays, term-level if-then-else, floor, division, congruences and the
   conversions between integers and bit-vectors, built directly in one
   term manager over a few constants, so that variables are shared. Each
   formula is a conjunction that also holds top-level definitions of every
   shape the top-level propagator recognises. */
class SmallFormulas {
 public:
  SmallFormulas(TermManager& tm, uint32_t seed) : tm_(tm), rng_(seed)
  {
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      bools_.push_back(constant("p" + n, tm.bool_type));
      ints_.push_back(constant("i" + n, tm.int_type));
      reals_.push_back(constant("r" + n, tm.real_type));
      for (uint64_t w : {1, 4, 8})
        bvs_[w].push_back(constant("b" + std::to_string(w) + "_" + n, tm.get_bv_type(w)));
      arrays_.push_back(constant("a" + n, tm.get_array_type(tm.int_type, tm.int_type)));
    }
    f_ = tm.declare_symbol("f", tm.get_function_type({tm.int_type}, tm.int_type));
  }

  uint64_t pick(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

  Term* formula()
  {
    Term* f = nullptr;
    const uint64_t n = 2 + pick(4);
    for (uint64_t k = 0; k < n; ++k) {
      Term* c = pick(2) == 0 ? definition() : boolean(2);
      f = f == nullptr ? c : tm_.make_and(f, c);
    }
    return f;
  }

  /* A conjunct of one of the defining shapes. */
  Term* definition()
  {
    switch (pick(11)) {
      case 0: return tm_.make_equal(any(ints_), integer(2));
      case 1: return tm_.make_equal(real(2), any(reals_));
      case 2: return any(bools_);
      case 3: return tm_.make_not(any(bools_));
      case 4: return tm_.make_iff(any(bools_), boolean(2));
      case 5: return tm_.make_not(tm_.make_iff(boolean(1), any(bools_)));
      case 6: {
        Term* x = any(bvs_[4]);
        Term* e = pick(2) == 0 ? tm_.make_bv_zero_extend(4, x) : tm_.make_bv_sign_extend(4, x);
        return tm_.make_equal(e, bv_numeral(8));
      }
      case 7: {
        const uint64_t lo = pick(8), hi = lo + pick(8 - lo);
        return tm_.make_equal(tm_.make_bv_extract(hi, lo, any(bvs_[8])), bv_numeral(hi - lo + 1));
      }
      case 8: return tm_.make_not(tm_.make_equal(any(bvs_[1]), bv_numeral(1)));
      case 9: {
        /* a linear sum with unit coefficients */
        Term* m1 = tm_.make_number(Number(-1));
        Term* p = tm_.make_plus(any(ints_), tm_.make_times(m1, any(ints_)));
        return tm_.make_equal(tm_.make_plus(p, any(ints_)), integer(1));
      }
      default: return tm_.make_equal(any(bvs_[8]), bv(8, 2));
    }
  }

  Term* boolean(int d)
  {
    if (d <= 0) return pick(4) == 0 ? tm_.make_equal(integer(0), integer(0)) : any(bools_);
    switch (pick(12)) {
      case 0: return tm_.make_and(boolean(d - 1), boolean(d - 1));
      case 1: return tm_.make_or(boolean(d - 1), boolean(d - 1));
      case 2: return tm_.make_not(boolean(d - 1));
      case 3: return tm_.make_iff(boolean(d - 1), boolean(d - 1));
      case 4: return tm_.make_leq(integer(d - 1), integer(d - 1));
      case 5: return tm_.make_leq(real(d - 1), real(d - 1));
      case 6: {
        const uint64_t w = width();
        Term* a = bv(w, d - 1);
        Term* b = bv(w, d - 1);
        switch (pick(4)) {
          case 0: return tm_.make_bv_ult(a, b);
          case 1: return tm_.make_bv_slt(a, b);
          case 2: return tm_.make_bv_ule(a, b);
          default: return tm_.make_equal(a, b);
        }
      }
      case 7:
        return tm_.make_int_modular_congruence(Number((long)(1 + pick(4))), integer(d - 1),
                                               integer(d - 1));
      case 8: return tm_.make_equal(integer(d - 1), integer(d - 1));
      case 9: return tm_.make_equal(array(d - 1), array(d - 1));
      case 10: return tm_.make_equal(tm_.make_term_ite(boolean(d - 1), integer(0), integer(0)),
                                     integer(0));
      default: return any(bools_);
    }
  }

  Term* integer(int d)
  {
    if (d <= 0) return pick(3) == 0 ? small_int() : any(ints_);
    switch (pick(11)) {
      case 0: return tm_.make_plus(integer(d - 1), integer(d - 1));
      case 1: return tm_.make_times(small_int(), integer(d - 1));
      case 2: return tm_.make_term_ite(boolean(d - 1), integer(d - 1), integer(d - 1));
      case 3: return tm_.make_floor(real(d - 1));
      case 4: return tm_.make_int_fromubv(bv(width(), d - 1));
      case 5: return tm_.make_int_fromsbv(bv(width(), d - 1));
      case 6: {
        TermList args{integer(d - 1)};
        return tm_.make_uninterpreted_function(f_, args);
      }
      case 7: return tm_.make_array_read(array(d - 1), integer(d - 1));
      case 8: {
        Term* c = tm_.make_term_ite(boolean(d - 1), small_int(), small_int());
        return tm_.make_times(c, integer(d - 1));
      }
      default: return any(ints_);
    }
  }

  Term* real(int d)
  {
    if (d <= 0) {
      if (pick(3) == 0) return tm_.make_number(Number((long)pick(7) - 3) / Number(2L));
      return any(reals_);
    }
    switch (pick(7)) {
      case 0: return tm_.make_plus(real(d - 1), real(d - 1));
      case 1: return tm_.make_times(tm_.make_number(Number((long)pick(5) - 2)), real(d - 1));
      case 2: return tm_.make_term_ite(boolean(d - 1), real(d - 1), real(d - 1));
      case 3: return tm_.make_divide(real(d - 1), tm_.make_number(Number((long)pick(3))));
      case 4: return tm_.make_divide(real(d - 1), any(reals_));
      default: return any(reals_);
    }
  }

  Term* bv(uint64_t w, int d)
  {
    if (d <= 0) return pick(3) == 0 ? bv_numeral(w) : any(bvs_[w]);
    switch (pick(13)) {
      case 0: return tm_.make_bv_add(bv(w, d - 1), bv(w, d - 1));
      case 1: return tm_.make_bv_sub(bv(w, d - 1), bv(w, d - 1));
      case 2: return tm_.make_bv_mul(bv(w, d - 1), bv(w, d - 1));
      case 3: return tm_.make_bv_and(bv(w, d - 1), bv(w, d - 1));
      case 4: return tm_.make_bv_xor(bv(w, d - 1), bv(w, d - 1));
      case 5: return tm_.make_bv_neg(bv(w, d - 1));
      case 6: return tm_.make_bv_not(bv(w, d - 1));
      case 7: return tm_.make_term_ite(boolean(d - 1), bv(w, d - 1), bv(w, d - 1));
      case 8: return tm_.make_int_to_bv(w, integer(d - 1));
      case 9: return tm_.make_bv_udiv(bv(w, d - 1), bv(w, d - 1));
      case 10:
        return w == 8 ? tm_.make_bv_concat(bv(4, d - 1), bv(4, d - 1))
                      : tm_.make_bv_extract(w - 1, 0, bv(8, d - 1));
      case 11: return tm_.make_bv_lshl(bv(w, d - 1), bv(w, d - 1));
      default: return any(bvs_[w]);
    }
  }

  Term* array(int d)
  {
    if (d <= 0 || pick(2) == 0) return any(arrays_);
    return tm_.make_array_write(array(d - 1), integer(d - 1), integer(d - 1));
  }

 private:
  Term* constant(const std::string& name, Type* t)
  {
    return tm_.make_constant(tm_.declare_symbol(name, t));
  }
  Term* any(const std::vector<Term*>& v) { return v[pick(v.size())]; }
  uint64_t width()
  {
    static const uint64_t widths[3] = {1, 4, 8};
    return widths[pick(3)];
  }
  Term* small_int() { return tm_.make_number(Number((long)pick(7) - 3)); }
  Term* bv_numeral(uint64_t w)
  {
    return tm_.make_bv_number(Number((long)(pick(uint64_t(1) << w))), w);
  }

  TermManager& tm_;
  std::mt19937 rng_;
  std::vector<Term*> bools_, ints_, reals_, arrays_;
  std::map<uint64_t, std::vector<Term*> > bvs_;
  Symbol* f_;
};

}  // namespace random_terms

#endif
