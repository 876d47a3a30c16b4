/* Seeded random small models and formulas for differential tests of the
   model checkers.

   A model has an enumerative state variable m (two to four values), a
   boolean x, with most models a boolean y (so at most 16 states), and
   unless asked otherwise the boolean input i; nondeterministic initial
   values and next values (case branches with sets), and at random an
   INVAR, JUSTICE and COMPASSION constraints. The atoms list the
   propositions over state variables that formulas may use. The text
   depends only on the generator's state. */
#ifndef TESK_TESTS_SUPPORT_RANDOM_MODEL_H
#define TESK_TESTS_SUPPORT_RANDOM_MODEL_H

#include <random>
#include <string>
#include <vector>

struct RandomModelOptions {
  bool inputs = true;    /* IVAR i */
  bool invar = true;     /* sometimes an INVAR */
  bool fairness = true;  /* sometimes JUSTICE and COMPASSION */
};

struct RandomModel {
  std::string text;
  std::vector<std::string> atoms;        /* over state variables */
  std::vector<std::string> input_atoms;  /* over inputs (empty without) */
};

/* Draws uniformly from [lo, hi]. */
inline int random_int(std::mt19937& rng, int lo, int hi)
{
  return std::uniform_int_distribution<int>(lo, hi)(rng);
}

inline bool random_chance(std::mt19937& rng, int percent) { return random_int(rng, 0, 99) < percent; }

template <typename T>
const T& random_pick(std::mt19937& rng, const std::vector<T>& items)
{
  return items[(size_t)random_int(rng, 0, (int)items.size() - 1)];
}

/* An atom, a negated atom, or two of them joined. */
inline std::string random_condition(std::mt19937& rng, const std::vector<std::string>& atoms)
{
  auto literal = [&] {
    const std::string& a = random_pick(rng, atoms);
    return random_chance(rng, 30) ? "!(" + a + ")" : "(" + a + ")";
  };
  switch (random_int(rng, 0, 3)) {
    case 0: return literal() + " & " + literal();
    case 1: return literal() + " | " + literal();
    default: return literal();
  }
}

inline RandomModel random_model(std::mt19937& rng, const RandomModelOptions& o = RandomModelOptions())
{
  static const char* const names[] = {"a", "b", "c", "d"};
  RandomModel m;
  const int values = random_int(rng, 2, 4);
  std::vector<std::string> enum_values(names, names + values);
  const bool has_y = random_chance(rng, 60);

  std::string enum_type = "{";
  for (int v = 0; v < values; ++v) enum_type += (v ? ", " : "") + enum_values[(size_t)v];
  enum_type += "}";
  for (const std::string& v : enum_values) m.atoms.push_back("m = " + v);
  m.atoms.push_back("x");
  if (has_y) m.atoms.push_back("y");
  std::vector<std::string> next_atoms = m.atoms;
  if (o.inputs) {
    m.input_atoms.push_back("i");
    next_atoms.push_back("i");
    next_atoms.push_back("i");
  }

  auto enum_choice = [&] {
    const int kind = random_int(rng, 0, 3);
    if (kind == 0) return std::string("m");
    const std::string& a = random_pick(rng, enum_values);
    if (kind == 1) return a;
    const std::string& b = random_pick(rng, enum_values);
    return a == b ? a : "{" + a + ", " + b + "}";
  };
  auto bool_choice = [&](const std::string& self) {
    switch (random_int(rng, 0, 4)) {
      case 0: return std::string("{TRUE, FALSE}");
      case 1: return "!" + self;
      case 2: return self;
      default: return random_condition(rng, next_atoms);
    }
  };
  auto next_case = [&](auto choice) {
    std::string s = "case\n";
    const int branches = random_int(rng, 1, 3);
    for (int b = 0; b < branches; ++b) s += "    " + random_condition(rng, next_atoms) + " : " + choice() + ";\n";
    return s + "    TRUE : " + choice() + ";\n  esac";
  };

  std::string& t = m.text;
  t += "MODULE main\n";
  t += "VAR m : " + enum_type + ";\n    x : boolean;\n";
  if (has_y) t += "    y : boolean;\n";
  if (o.inputs) t += "IVAR i : boolean;\n";
  t += "ASSIGN\n";
  {
    const std::string& a = random_pick(rng, enum_values);
    const std::string& b = random_pick(rng, enum_values);
    t += "  init(m) := " + (random_chance(rng, 50) || a == b ? a : "{" + a + ", " + b + "}") + ";\n";
  }
  if (random_chance(rng, 70)) t += std::string("  init(x) := ") + (random_chance(rng, 50) ? "TRUE" : "FALSE") + ";\n";
  t += "  next(m) := " + next_case(enum_choice) + ";\n";
  t += "  next(x) := " + next_case([&] { return bool_choice("x"); }) + ";\n";
  if (has_y) t += "  next(y) := " + next_case([&] { return bool_choice("y"); }) + ";\n";
  if (o.invar && random_chance(rng, 35)) {
    t += "INVAR !(" + random_pick(rng, m.atoms) + " & " + random_pick(rng, m.atoms) + ")\n";
  }
  if (o.fairness) {
    const int justice = random_int(rng, 0, 2);
    for (int j = 0; j < justice; ++j) {
      const std::string& a = random_pick(rng, m.atoms);
      t += "JUSTICE " + (random_chance(rng, 60) ? a : random_condition(rng, m.atoms)) + "\n";
    }
    if (random_chance(rng, 30)) {
      t += "COMPASSION (" + random_condition(rng, m.atoms) + ", " + random_condition(rng, m.atoms) +
           ")\n";
    }
  }
  return m;
}

/* A bound range "lo..hi" (the type checker refuses empty ones). */
inline std::string random_range(std::mt19937& rng)
{
  const int lo = random_int(rng, 0, 2);
  const int hi = lo + random_int(rng, 0, 2);
  return std::to_string(lo) + ".." + std::to_string(hi);
}

/* A CTL formula over the model's atoms with at most depth nested
   operators; with bounded, the bounded operators too. Fully
   parenthesised. */
inline std::string random_ctl_formula(std::mt19937& rng, const RandomModel& m, int depth,
                                      bool bounded = true)
{
  if (depth <= 0 || random_chance(rng, 20)) {
    if (random_chance(rng, 5)) return random_chance(rng, 50) ? "TRUE" : "FALSE";
    return "(" + random_condition(rng, m.atoms) + ")";
  }
  auto sub = [&] { return random_ctl_formula(rng, m, depth - 1, bounded); };
  static const char* const unary[] = {"EX", "AX", "EF", "AF", "EG", "AG", "!"};
  static const char* const bounded_unary[] = {"EBF", "ABF", "EBG", "ABG"};
  static const char* const binary[] = {"&", "|", "->", "<->", "xor"};
  const int kind = random_int(rng, 0, bounded ? 9 : 7);
  switch (kind) {
    case 0: case 1: case 2: return std::string("(") + unary[random_int(rng, 0, 6)] + " " + sub() + ")";
    case 3: case 4: return "(" + sub() + " " + binary[random_int(rng, 0, 4)] + " " + sub() + ")";
    case 5: return "E [ " + sub() + " U " + sub() + " ]";
    case 6: return "A [ " + sub() + " U " + sub() + " ]";
    case 7: return std::string("(") + unary[random_int(rng, 0, 5)] + " " + sub() + ")";
    case 8:
      return std::string("(") + bounded_unary[random_int(rng, 0, 3)] + " " + random_range(rng) + " " +
             sub() + ")";
    default:
      return std::string(random_chance(rng, 50) ? "E" : "A") + " [ " + sub() + " BU " + random_range(rng) +
             " " + sub() + " ]";
  }
}

#endif
