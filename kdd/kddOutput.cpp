/* Output of decision diagrams in exchange formats and listings. */
#include "kdd/kddOutput.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "kdd/kddInt.h"
#include "kdd/util/util.h"

namespace {

/* Formatted writes that remember the first failure; nothing more is
   written once one failed. */
struct Writer {
  FILE* fp;
  bool ok = true;

  explicit Writer(FILE* f) : fp(f) {}
  __attribute__((format(printf, 2, 3))) bool put(const char* fmt, ...)
  {
    if (!ok) return false;
    va_list ap;
    va_start(ap, fmt);
    const int r = vfprintf(fp, fmt, ap);
    va_end(ap);
    if (r < 0) ok = false;
    return ok;
  }
};

/* The vertices met by a walk, each numbered in the order it was first met:
   the identifiers written for the vertices, so that the text does not
   depend on where the vertices lie in memory. */
struct Visited {
  std::unordered_map<const DdVertex*, unsigned long> table;
  std::vector<const DdVertex*> order;
  bool ok = true; /* false once an insertion ran out of memory */
  bool has(const DdVertex* v) const { return table.count(v) != 0; }
  /* false when the insertion failed. */
  bool add(const DdVertex* v)
  {
    try {
      if (table.emplace(v, (unsigned long)order.size()).second) order.push_back(v);
    }
    catch (const std::bad_alloc&) {
      ok = false;
    }
    return ok;
  }
  /* The number of the vertex of an edge (the complement mark left out);
     a vertex not met yet gets the next number. */
  unsigned long id(const void* e)
  {
    const DdVertex* v = Kdd_Regular((DdEdge)e);
    auto found = table.find(v);
    if (found != table.end()) return found->second;
    add(v);
    return (unsigned long)order.size() - 1;
  }
};

/* Inserts every vertex reachable from e (leaves included), then edge
   before else edge. */
int kddGatherNodes(DdEdge e, Visited& visited)
{
  if (e == NULL) return 0;
  DdVertex* v = Kdd_Regular(e);
  if (visited.has(v)) return 1;
  if (!visited.add(v)) return 0;
  if (v->var_index == DD_LEAF_INDEX) return 1;
  return kddGatherNodes(v->then_edge, visited) && kddGatherNodes(v->else_edge, visited);
}

/* Marks of the variables in the union of the outputs' supports; null (with
   the error code set when memory ran out) on failure. */
int* dd_support_marks(DdKernel* k, DdEdge* f, int n)
{
  int* marks = (int*)kddAllocQuiet(sizeof(int) * (size_t)(k->var_count > 0 ? k->var_count : 1));
  if (marks == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < k->var_count; i++) marks[i] = 0;
  DdEdge cube = Kdd_ArraySupportCube(k, f, n);
  if (cube == NULL) {
    FREE(marks);
    return NULL;
  }
  Kdd_IncRef(cube);
  for (DdEdge c = cube; !Kdd_IsLeaf(c); c = Kdd_Then(c)) marks[Kdd_NodeIndex(c)] = 1;
  Kdd_DecRefRecursive(k, cube);
  return marks;
}

void write_leaf(DdKernel* k, Writer& w, DdVertex* leaf)
{
  if (!w.ok) return;
  if (k->print_leaf_fn != NULL) k->print_leaf_fn(k, w.fp, leaf->leaf_value, k->client);
  else w.put("%lx", (unsigned long)(uintptr_t)leaf->leaf_value);
}

/* "name" or the index in the given format when there is no name. */
void write_var(Writer& w, const char* const* inames, int index, const char* name_fmt, const char* index_fmt)
{
  if (inames != NULL && inames[index] != NULL) w.put(name_fmt, inames[index]);
  else w.put(index_fmt, index);
}

/* Calls fn on every gathered vertex of the level, in the order they were
   gathered. */
template <typename Fn>
void for_gathered_at_level(DdKernel* k, int level, Visited& visited, Fn fn)
{
  const uint32_t index = (uint32_t)k->var_at_level[level];
  for (const DdVertex* v : visited.order) {
    if (v->var_index != DD_LEAF_INDEX && v->var_index == index) fn(const_cast<DdVertex*>(v));
  }
}

template <typename Fn>
void for_gathered_leaves(Visited& visited, Fn fn)
{
  for (const DdVertex* v : visited.order) {
    if (v->var_index == DD_LEAF_INDEX) fn(const_cast<DdVertex*>(v));
  }
}

void dot_output_label(Writer& w, const char* const* onames, int i)
{
  if (onames != NULL) w.put("\"  %s  \"", onames[i]);
  else w.put("\"F%d\"", i);
}

bool gather_all(int n, DdEdge* f, Visited& visited)
{
  for (int i = 0; i < n; i++) {
    if (!kddGatherNodes(f[i], visited)) return false;
  }
  return true;
}

/* ---- daVinci ---- */

int kddWriteDaVinciNode(DdKernel* k, Writer& w, DdEdge e, const char* const* inames, Visited& ids,
                        Visited& visited)
{
  if (e == NULL) return 0;
  DdVertex* v = Kdd_Regular(e);
  if (visited.has(v)) return w.put("r(\"%lx\")", ids.id(v)) ? 1 : 0;
  if (!visited.add(v)) return 0;
  if (v->var_index == DD_LEAF_INDEX) {
    w.put("l(\"%lx\",n(\"constant\",[a(\"OBJECT\",\"", ids.id(v));
    write_leaf(k, w, v);
    return w.put("\")],[]))") ? 1 : 0;
  }
  if (inames != NULL && inames[v->var_index] != NULL) {
    w.put("l(\"%lx\",n(\"internal\",[a(\"OBJECT\",\"%s\"),", ids.id(v), inames[v->var_index]);
  }
  else {
    w.put("l(\"%lx\",n(\"internal\",[a(\"OBJECT\",\"%d\"),", ids.id(v), (int)v->var_index);
  }
  if (!w.put("a(\"_GO\",\"ellipse\")],[e(\"then\",[a(\"EDGECOLOR\",\"blue\"),a(\"_DIR\",\"none\")],")) return 0;
  if (!kddWriteDaVinciNode(k, w, v->then_edge, inames, ids, visited)) return 0;
  if (!w.put("),e(\"else\",[a(\"EDGECOLOR\",\"%s\"),a(\"_DIR\",\"none\")],",
             Kdd_IsComplement(v->else_edge) ? "red" : "green")) {
    return 0;
  }
  if (!kddWriteDaVinciNode(k, w, v->else_edge, inames, ids, visited)) return 0;
  return w.put(")]))") ? 1 : 0;
}

/* ---- BLIF ---- */

int kddWriteBlifNode(DdKernel* k, Writer& w, DdEdge e, const char* const* inames, Visited& visited)
{
  if (e == NULL) return 0;
  DdVertex* v = Kdd_Regular(e);
  if (visited.has(v)) return 1;
  if (!visited.add(v)) return 0;
  if (v == k->leaf_true) return w.put(".names %lx\n1\n", visited.id(v)) ? 1 : 0;
  if (v == k->leaf_false) return w.put(".names %lx\n", visited.id(v)) ? 1 : 0;
  if (v->var_index == DD_LEAF_INDEX) return 0;
  if (!kddWriteBlifNode(k, w, v->then_edge, inames, visited)) return 0;
  if (!kddWriteBlifNode(k, w, v->else_edge, inames, visited)) return 0;
  write_var(w, inames, (int)v->var_index, ".names %s", ".names %d");
  w.put(Kdd_IsComplement(v->else_edge) ? " %lx %lx %lx\n11- 1\n0-0 1\n" : " %lx %lx %lx\n11- 1\n0-1 1\n",
        visited.id(v->then_edge), visited.id(v->else_edge), visited.id(v));
  return w.ok ? 1 : 0;
}

/* ---- Node equations ---- */

int kddWriteNodeEquation(DdKernel* k, Writer& w, DdEdge e, const char* const* inames, Visited& ids,
                         Visited& visited)
{
  if (e == NULL) return 0;
  DdVertex* v = Kdd_Regular(e);
  if (visited.has(v)) return 1;
  if (!visited.add(v)) return 0;
  if (v->var_index == DD_LEAF_INDEX) {
    if (v != k->leaf_true && v != k->leaf_false) return 0;
    if (!w.put("n%lx = ", ids.id(v))) return 0;
    write_leaf(k, w, v);
    return w.put("\n") ? 1 : 0;
  }
  if (!kddWriteNodeEquation(k, w, v->then_edge, inames, ids, visited)) return 0;
  if (!kddWriteNodeEquation(k, w, v->else_edge, inames, ids, visited)) return 0;
  const char* bar = Kdd_IsComplement(v->else_edge) ? "'" : "";
  const int index = (int)v->var_index;
  if (inames != NULL && inames[index] != NULL) {
    w.put("n%lx = %s * n%lx + %s' * n%lx%s\n", ids.id(v), inames[index], ids.id(v->then_edge),
          inames[index], ids.id(v->else_edge), bar);
  }
  else {
    w.put("n%lx = v%d * n%lx + v%d' * n%lx%s\n", ids.id(v), index, ids.id(v->then_edge), index,
          ids.id(v->else_edge), bar);
  }
  return w.ok ? 1 : 0;
}

/* ---- Factored form ---- */

int kddWriteFactoredNode(DdKernel* k, Writer& w, DdEdge f, const char* const* inames)
{
  if (f == NULL) return 0;
  DdVertex* v = Kdd_Regular(f);
  DdEdge T = v->then_edge, E = v->else_edge;
  const int index = (int)v->var_index;
  const DdEdge one = k->leaf_true;
  if (T != k->leaf_false) {
    if (E != one) write_var(w, inames, index, "%s", "x%d");
    if (T != one) {
      w.put("%s(", E != one ? " * " : "");
      if (!kddWriteFactoredNode(k, w, T, inames)) return 0;
      w.put(")");
    }
    if (E == Kdd_Not(one) || E == k->leaf_false) return w.ok ? 1 : 0;
    w.put(" + ");
  }
  DdEdge Ev = Kdd_Regular(E);
  if (T != one) write_var(w, inames, index, "!%s", "!x%d");
  if (Ev != one) {
    w.put("%s%s(", T != one ? " * " : "", Kdd_IsComplement(E) ? "!" : "");
    if (!kddWriteFactoredNode(k, w, Ev, inames)) return 0;
    w.put(")");
  }
  return w.ok ? 1 : 0;
}

/* ---- Vertex listing ---- */

double leaf_number(const DdVertex* v) { return (double)(uint64_t)(uintptr_t)v->leaf_value; }

int dd_print_node_graph(DdKernel* k, DdEdge e, Visited& visited, Visited& ids)
{
  if (e == NULL) return 0;
  FILE* fp = k->report_stream;
  DdVertex* v = Kdd_Regular(e);
  const char bang = Kdd_IsComplement(e) ? '!' : ' ';
  if (v->var_index == DD_LEAF_INDEX) {
    fprintf(fp, "ID = %c0x%lx\tvalue = %-9g\n", bang, ids.id(v), leaf_number(v));
    return 1;
  }
  if (visited.has(v)) return 1;
  if (!visited.add(v)) return 0;
  fprintf(fp, "ID = %c0x%lx\tindex = %d\t", bang, ids.id(v), (int)v->var_index);
  DdVertex* t = Kdd_Regular(v->then_edge);
  if (t->var_index == DD_LEAF_INDEX) fprintf(fp, "T = %-9g\t", leaf_number(t));
  else fprintf(fp, "T = 0x%lx\t", ids.id(t));
  DdVertex* el = Kdd_Regular(v->else_edge);
  const char ebang = Kdd_IsComplement(v->else_edge) ? '!' : ' ';
  if (el->var_index == DD_LEAF_INDEX) fprintf(fp, "E = %c%-9g\n", ebang, leaf_number(el));
  else fprintf(fp, "E = %c0x%lx\n", ebang, ids.id(el));
  if (el->var_index != DD_LEAF_INDEX && !dd_print_node_graph(k, el, visited, ids)) return 0;
  if (t->var_index != DD_LEAF_INDEX && !dd_print_node_graph(k, t, visited, ids)) return 0;
  return 1;
}

/* ---- Minterms ---- */

/* Walks the paths of f; emit(list, leaf) at every leaf edge other than the
   background and the logical zero. */
template <typename Emit>
void dd_walk_minterms(DdKernel* k, DdEdge e, int* list, Emit& emit)
{
  if (e == k->background || e == Kdd_Not(k->leaf_true)) return;
  DdVertex* v = Kdd_Regular(e);
  if (v->var_index == DD_LEAF_INDEX) {
    emit(list, v);
    return;
  }
  const int c = Kdd_IsComplement(e);
  list[v->var_index] = 0;
  dd_walk_minterms(k, Kdd_NotCond(v->else_edge, c), list, emit);
  list[v->var_index] = 1;
  dd_walk_minterms(k, Kdd_NotCond(v->then_edge, c), list, emit);
  list[v->var_index] = 2;
}

int* dd_minterm_list(DdKernel* k)
{
  int* list = (int*)kddAllocQuiet(sizeof(int) * (size_t)(k->var_count > 0 ? k->var_count : 1));
  if (list == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  for (int i = 0; i < k->var_count; i++) list[i] = 2;
  return list;
}

char minterm_char(int v) { return v == 0 ? '0' : v == 1 ? '1' : '-'; }

}  // namespace

int Kdd_WriteDot(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                 FILE* fp)
{
  int* support = dd_support_marks(k, f, n);
  if (support == NULL) return 0;
  Visited visited;
  if (!gather_all(n, f, visited)) {
    FREE(support);
    return 0;
  }
  Visited& ids = visited;
  Writer w(fp);
  w.put("digraph \"DD\" {\n");
  w.put("size = \"7.5,10\"\ncenter = true;\nedge [dir = none];\n");
  /* Input ranks. */
  w.put("{ node [shape = plaintext];\n");
  w.put("  edge [style = invis];\n");
  w.put("  \"CONST NODES\" [style = invis];\n");
  for (int l = 0; l < k->var_count; l++) {
    const int index = k->var_at_level[l];
    if (support[index]) write_var(w, inames, index, "\" %s \" -> ", "\" %d \" -> ");
  }
  w.put("\"CONST NODES\"; \n}\n");
  /* Outputs. */
  w.put("{ rank = same; node [shape = box]; edge [style = invis];\n");
  for (int i = 0; i < n; i++) {
    dot_output_label(w, onames, i);
    w.put(i == n - 1 ? "; }\n" : " -> ");
  }
  /* One rank per support level. */
  for (int l = 0; l < k->var_count; l++) {
    const int index = k->var_at_level[l];
    if (!support[index]) continue;
    w.put("{ rank = same; ");
    write_var(w, inames, index, "\" %s \";\n", "\" %d \";\n");
    for_gathered_at_level(k, l, visited, [&](DdVertex* v) { w.put("\"%lx\";\n", ids.id(v)); });
    w.put("}\n");
  }
  /* Leaves. */
  auto leaf_labels = [&] {
    for_gathered_leaves(visited, [&](DdVertex* v) {
      w.put("\"%lx\" [label = \"", ids.id(v));
      write_leaf(k, w, v);
      w.put("\"];\n");
    });
  };
  w.put("{ rank = same; \"CONST NODES\";\n{ node [shape = box]; ");
  leaf_labels();
  w.put("}\n}\n");
  /* Output edges. */
  for (int i = 0; i < n; i++) {
    dot_output_label(w, onames, i);
    w.put(Kdd_IsComplement(f[i]) ? " -> \"%lx\" [style = dotted];\n" : " -> \"%lx\" [style = solid];\n",
          ids.id(f[i]));
  }
  /* Vertex edges. */
  for (int l = 0; l < k->var_count; l++) {
    if (!support[k->var_at_level[l]]) continue;
    for_gathered_at_level(k, l, visited, [&](DdVertex* v) {
      w.put("\"%lx\" -> \"%lx\";\n", ids.id(v), ids.id(v->then_edge));
      w.put(Kdd_IsComplement(v->else_edge) ? "\"%lx\" -> \"%lx\" [style = dotted];\n"
                                            : "\"%lx\" -> \"%lx\" [style = dashed];\n",
            ids.id(v), ids.id(v->else_edge));
    });
  }
  leaf_labels();
  w.put("}\n");
  FREE(support);
  return w.ok ? 1 : 0;
}

int Kdd_WriteDaVinci(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                     FILE* fp)
{
  Visited gathered; /* the identifiers */
  if (!gather_all(n, f, gathered)) return 0;
  Visited visited;
  Writer w(fp);
  w.put("[");
  for (int i = 0; i < n; i++) {
    if (onames != NULL) w.put("l(\"%s\",n(\"root\",[a(\"OBJECT\",\"%s\")],", onames[i], onames[i]);
    else w.put("l(\"f%d\",n(\"root\",[a(\"OBJECT\",\"f%d\")],", i, i);
    w.put("[e(\"edge\",[a(\"EDGECOLOR\",\"%s\"),a(\"_DIR\",\"none\")],", Kdd_IsComplement(f[i]) ? "red" : "blue");
    if (!w.ok || !kddWriteDaVinciNode(k, w, f[i], inames, gathered, visited)) return 0;
    w.put(")]))%s", i == n - 1 ? "" : ",");
  }
  w.put("]\n");
  return w.ok ? 1 : 0;
}

int Kdd_WriteBlif(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                  const char* mname, FILE* fp)
{
  int* support = dd_support_marks(k, f, n);
  if (support == NULL) return 0;
  Writer w(fp);
  if (mname != NULL) w.put(".model %s\n.inputs", mname);
  else w.put(".model DD\n.inputs");
  for (int i = 0; i < k->var_count; i++) {
    if (support[i]) write_var(w, inames, i, " %s", " %d");
  }
  FREE(support);
  w.put("\n.outputs");
  for (int i = 0; i < n; i++) {
    if (onames != NULL) w.put(" %s", onames[i]);
    else w.put(" f%d", i);
  }
  w.put("\n");
  if (!w.ok || !Kdd_WriteBlifBody(k, n, f, inames, onames, fp)) return 0;
  return w.put(".end\n") ? 1 : 0;
}

int Kdd_WriteBlifBody(DdKernel* k, int n, DdEdge* f, const char* const* inames, const char* const* onames,
                      FILE* fp)
{
  Visited visited;
  Writer w(fp);
  for (int i = 0; i < n; i++) {
    if (!kddWriteBlifNode(k, w, f[i], inames, visited)) return 0;
  }
  for (int i = 0; i < n; i++) {
    if (onames != NULL) w.put(".names %lx %s\n", visited.id(f[i]), onames[i]);
    else w.put(".names %lx f%d\n", visited.id(f[i]), i);
    w.put(Kdd_IsComplement(f[i]) ? "0 1\n" : "1 1\n");
  }
  return w.ok ? 1 : 0;
}

int Kdd_WriteNodeEquations(DdKernel* k, int n, DdEdge* f, const char* const* inames,
                           const char* const* onames, FILE* fp)
{
  Visited gathered; /* the identifiers */
  if (!gather_all(n, f, gathered)) return 0;
  int* support = dd_support_marks(k, f, n);
  if (support == NULL) return 0;
  Writer w(fp);
  for (int l = 0; l < k->var_count; l++) {
    const int index = k->var_at_level[l];
    if (support[index]) write_var(w, inames, index, "%s", "v%d");
    w.put(l == k->var_count - 1 ? "\n" : " * ");
  }
  FREE(support);
  Visited visited;
  for (int i = 0; i < n; i++) {
    if (!w.ok || !kddWriteNodeEquation(k, w, f[i], inames, gathered, visited)) return 0;
    if (onames != NULL) w.put("%s = ", onames[i]);
    else w.put("f%d = ", i);
    w.put("n%lx%s\n", gathered.id(f[i]), Kdd_IsComplement(f[i]) ? "'" : "");
  }
  w.put("[");
  for (int i = 0; i < n; i++) {
    if (onames != NULL) w.put("%s", onames[i]);
    else w.put("f%d", i);
    w.put("%s", i == n - 1 ? "" : " ");
  }
  w.put("]\n");
  return w.ok ? 1 : 0;
}

int Kdd_WriteFactoredForm(DdKernel* k, int n, DdEdge* f, const char* const* inames,
                          const char* const* onames, FILE* fp)
{
  Writer w(fp);
  for (int i = 0; i < n; i++) {
    if (onames != NULL) w.put("%s = ", onames[i]);
    else w.put("f%d = ", i);
    if (f[i] == k->leaf_true) {
      w.put("CONST1");
    }
    else if (f[i] == Kdd_Not(k->leaf_true) || f[i] == k->leaf_false) {
      w.put("CONST0");
    }
    else {
      w.put("%s", Kdd_IsComplement(f[i]) ? "!(" : "");
      if (!w.ok || !kddWriteFactoredNode(k, w, Kdd_Regular(f[i]), inames)) return 0;
      w.put("%s", Kdd_IsComplement(f[i]) ? ")" : "");
    }
    w.put("%s", i == n - 1 ? "" : "\n");
  }
  return w.ok ? 1 : 0;
}

int kddPrintNodeGraph(DdKernel* k, DdEdge f)
{
  Visited visited;
  Visited ids;
  const int r = dd_print_node_graph(k, f, visited, ids);
  fprintf(k->report_stream, "\n");
  return r;
}

int Kdd_ListMinterms(DdKernel* k, DdEdge f)
{
  int* list = dd_minterm_list(k);
  if (list == NULL) return 0;
  FILE* fp = k->report_stream;
  auto emit = [&](const int* l, DdVertex* leaf) {
    for (int i = 0; i < k->var_count; i++) fputc(minterm_char(l[i]), fp);
    fputc(' ', fp);
    Writer w(fp);
    write_leaf(k, w, leaf);
    fputc('\n', fp);
  };
  dd_walk_minterms(k, f, list, emit);
  FREE(list);
  return 1;
}

char* Kdd_MintermsToText(DdKernel* k, DdEdge f, int* success)
{
  *success = 0;
  int* list = dd_minterm_list(k);
  if (list == NULL) return NULL;
  std::string text;
  auto emit = [&](const int* l, DdVertex* leaf) {
    for (int i = 0; i < k->var_count; i++) text.push_back(minterm_char(l[i]));
    text.push_back(' ');
    char* s = k->leaf_text_fn != NULL ? k->leaf_text_fn(k, leaf->leaf_value, k->client) : NULL;
    if (s != NULL) {
      text.append(s);
      free(s);
    }
    text.push_back('\n');
  };
  dd_walk_minterms(k, f, list, emit);
  FREE(list);
  char* result = (char*)kddAllocQuiet(text.size() + 1);
  if (result == NULL) {
    k->error_code = DdErr_NoMemory;
    return NULL;
  }
  memcpy(result, text.c_str(), text.size() + 1);
  *success = 1;
  return result;
}

int Kdd_PrintPackageVersion(FILE* fp) { return fprintf(fp, "%s\n", "2.4.1"); }
