/* Interpolation of equality conflicts. A conflict proof (a chain of
   hypotheses and congruences refuting a disequality, or proving two
   distinct numerals equal) becomes a coloured congruence graph: the chain
   is the main path, each hypothesis an edge coloured by the partition of
   its atom, each congruence an edge that keeps the paths proving its
   argument equalities. Congruence edges that join an A-only term to a
   B-only term are first split through a middle term whose arguments are
   shared terms of the argument paths. The partial interpolant is then
   assembled from the summaries of the maximal A runs of the paths and the
   B paths those runs rely on.

   The same object splits conflicts over AB-mixed equalities into an
   A-side and a B-side conflict through a shared term, recording the split
   in the theory combination's EqItpMap.

   Colours (itp::TermClassifier): 0 A-local, 1 B-local, 2 shared, 3 mixed,
   4 unknown. A colour "occurs in A" when it is 0 or 2 and "occurs in B"
   when it is 1 or 2. Every failure throws Interpolator::error; the
   interpolator stays usable afterwards. */
#ifndef TESK_SMT_EUF_INTERPOLATOR_H
#define TESK_SMT_EUF_INTERPOLATOR_H

#include <stdint.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "smt/Exception.h"
#include "smt/Term.h"
#include "smt/euf/EGraph.h"
#include "smt/euf/EqProof.h"

namespace tblt {

class TermManager;
class EqItpMap;
namespace itp {
class TermClassifier;
}

namespace euf {

/* first = second. As a key of a map an edge is unordered. */
typedef std::pair<Term*, Term*> Edge;
/* Edges chained end to start; empty stands for t = t. Paths are compared
   by address. */
typedef std::vector<Edge> Path;

struct EdgeHash {
  size_t operator()(const Edge& e) const
  {
    const uint64_t a = e.first->id, b = e.second->id;
    return static_cast<size_t>((a < b ? a : b) * 0x9E3779B97F4A7C15ull ^ (a < b ? b : a));
  }
};
struct EdgeEqual {
  bool operator()(const Edge& x, const Edge& y) const
  {
    return (x.first == y.first && x.second == y.second) ||
           (x.first == y.second && x.second == y.first);
  }
};

/* The coloured congruence graph of one conflict. It owns its main path and
   every argument path listed under a congruence edge (each once, however
   often it is listed). Entries are kept in the order they were made. */
class CongruenceGraph {
 public:
  CongruenceGraph() {}
  ~CongruenceGraph();
  CongruenceGraph(const CongruenceGraph&) = delete;
  CongruenceGraph& operator=(const CongruenceGraph&) = delete;

  /* The argument paths of a congruence edge (null for a hypothesis
     edge); a null path stands for equal arguments. */
  const std::vector<Path*>* find_parents(const Edge& e) const;
  /* The list of the edge, made empty when missing. */
  std::vector<Path*>& parents_of(const Edge& e);
  bool has_parents(const Edge& e) const { return find_parents(e) != nullptr; }
  /* Whether the edge is a B edge; an edge without colour is an A edge. */
  bool is_b_edge(const Edge& e) const;
  void set_color(const Edge& e, bool b_edge);
  /* Forgets parents and colours (the paths listed are not freed). */
  void clear_entries();

  const std::vector<std::pair<Edge, std::vector<Path*>>>& parent_entries() const
  {
    return parents_;
  }
  const std::vector<std::pair<Edge, bool>>& color_entries() const { return colors_; }

  Path* path = nullptr;

 private:
  std::vector<std::pair<Edge, std::vector<Path*>>> parents_;
  std::unordered_map<Edge, size_t, EdgeHash, EdgeEqual> parent_index_;
  std::vector<std::pair<Edge, bool>> colors_;
  std::unordered_map<Edge, size_t, EdgeHash, EdgeEqual> color_index_;
};

class Interpolator {
 public:
  class error : public Exception {
   public:
    explicit error(const std::string& message) : Exception(message) {}
  };

  /* egraph: the creating solver's e-graph (kept, never consulted). */
  Interpolator(TermManager* tm, Solver* egraph);
  ~Interpolator();
  Interpolator(const Interpolator&) = delete;
  Interpolator& operator=(const Interpolator&) = delete;

  /* The partial interpolant of an EqNeq or EqNumericNeq conflict: implied
     by its A literals, inconsistent with its B literals, over shared
     terms. Takes no reference on the proof. */
  Term* get_interpolant(itp::TermClassifier* classifier, proof::Proof* proof);
  /* A conflict over an AB-mixed disequality gives two conflicts through a
     shared term (the split is recorded in the map); a conflict using a
     split equality is proved again from its halves; anything else is
     returned as it is (with one more reference). The caller owns one
     reference on each non-null result. */
  std::pair<proof::Proof*, proof::Proof*> split_proof(itp::TermClassifier* classifier,
                                                      proof::Proof* proof, EqItpMap* map);
  void set_classifier(itp::TermClassifier* c) { classifier = c; }

  // ---- congruence graph construction
  void build_graph(Term* diseq, EqProof* proof, CongruenceGraph& graph);
  /* known: the terms whose subterms may appear in congruences, or null
     to take them from the disequality and the hypotheses. */
  bool try_build_graph(Term* diseq, EqProof* proof, CongruenceGraph& graph,
                       const std::vector<Term*>* known);
  /* A new proof of the equality from its hypotheses alone; their atoms
     (and the disequality) are appended to known. */
  EqProof* rederive_proof(Term* diseq, EqProof* proof, std::vector<Term*>& known);
  std::unique_ptr<CongruenceGraph> normalize_graph(const CongruenceGraph& graph);
  bool is_colorable_edge(Term* x, Term* y);
  /* The split point of an argument path, with the half before it and the
     half from it on (each null when empty). */
  Term* split_path(const Path& path, Path*& before, Path*& after);
  Term* make_middle_term(Symbol* f, TermList& args);

  /* The hypothesis atoms of an equality proof, each once, in the order
     met. */
  void extract_constraints(EqProof* proof, std::vector<Term*>& out);

  // ---- debugging views
  void print_proof(proof::Proof* p, int depth);
  void print_proof_line(proof::Proof* p);
  void print_edge(const Edge& e, std::ostream& out);
  void print_path(const Path* p, std::ostream& out);
  void print_graph(const CongruenceGraph& g, std::ostream& out);
  std::string edge_to_string(const Edge& e);
  std::string path_to_string(const Path* p);
  std::string graph_to_string(const CongruenceGraph& g);
  /* Writes euf_a_imp_itp.NNN.smt and euf_b_and_itp.NNN.smt in the
     current directory. */
  void dump_check_files(proof::Proof* p, Term* interpolant);

  TermManager* term_manager;
  Solver* solver_egraph;
  itp::TermClassifier* classifier;
  Solver derivation_egraph;
  Solver splitting_egraph;

 private:
  struct Segment {
    Path* path; /* null: the whole path */
    bool b_edge;
  };
  typedef std::vector<Segment> SegmentList;

  const SegmentList& segments(Path* p);
  const std::vector<Path*>& b_premises(Path* p);
  Term* path_equality(const Path* p);
  Term* summary(Path* p);
  Term* path_interpolant(Path* p);
  Term* a_side_interpolant(CongruenceGraph& n);
  void clear_segments();
  void clear_premises() { premise_memo_.clear(); }
  void collect_subterms(Term* t, std::unordered_set<Term*>& out);
  void close_graph_paths();
  Path* own(Path* p);

  const CongruenceGraph* graph_ = nullptr;
  std::unordered_map<const Path*, SegmentList> segment_memo_;
  std::unordered_map<const Path*, std::vector<Path*>> premise_memo_;
  std::unordered_map<const Path*, Term*> interpolant_memo_;
  std::vector<std::unique_ptr<Path>> scratch_paths_;
  std::vector<std::pair<Term*, Term*>> middle_terms_;
  std::unordered_map<Term*, size_t> middle_index_;
  std::vector<Term*> known_terms_;
  TermList explanation_scratch_;
};

}  // namespace euf
}  // namespace tblt

#endif
