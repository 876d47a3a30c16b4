/* The text writers of a circuit: daVinci terms, GDL graphs and
   S-expressions. */
#include <string>
#include <vector>

#include "base/core/rbc/rbcInt.h"

namespace {

/* The daVinci and GDL writers keep a vertex's name in its pointer scratch
   field; the names are owned by the writer and released after the walk. */
struct NamedWalk {
  FILE* out;
  int counter = 0;
  std::vector<std::string*> names;
  std::vector<std::string*> parents; /* GDL: the names of the open vertices */

  std::string* name_vertex(DagVertex* v, int k)
  {
    std::string* name = new std::string();
    char buf[64];
    switch (v->symbol) {
      case RBCAND: snprintf(buf, sizeof buf, "and_%d", k); break;
      case RBCIFF: snprintf(buf, sizeof buf, "iff_%d", k); break;
      case RBCVAR: snprintf(buf, sizeof buf, "x%d", (int)v->data); break;
      default: snprintf(buf, sizeof buf, "err"); break;
    }
    *name = buf;
    names.push_back(name);
    v->gRef = name;
    return name;
  }
  ~NamedWalk()
  {
    for (std::string* s : names) delete s;
  }
};

int davinci_set(DagVertex* v, void* params, int sign)
{
  NamedWalk* w = (NamedWalk*)params;
  const int k = ++w->counter;
  if (sign) {
    fprintf(w->out,
            "l(\"e_%d\",e(\"\",[a(\"EDGECOLOR\",\"#e0e0e0\"),a(\"EDGEPATTERN\",\"dashed\")],", k);
  }
  else {
    fprintf(w->out, "l(\"e_%d\",e(\"\",[a(\"EDGECOLOR\",\"blue\")],", k);
  }
  if (v->gRef != nullptr) {
    fprintf(w->out, "r(\"%s\")))", ((std::string*)v->gRef)->c_str());
    return 1;
  }
  const std::string* name = w->name_vertex(v, k);
  if (v->symbol == RBCVAR) {
    fprintf(w->out,
            "l(\"%s\",n(\"\",[a(\"OBJECT\",\"%s\"),a(\"COLOR\",\"#FFDDDD\"),a(\"BORDER\",\"double\"),"
            "a(\"_GO\",\"box\")],[]))))",
            name->c_str(), name->c_str());
    return 1;
  }
  const char* label = "";
  const char* colour = "#CCCCCC";
  if (v->symbol == RBCAND) {
    label = "/\\";
    colour = "#EEEEFF";
  }
  else if (v->symbol == RBCIFF) {
    label = "<-->";
    colour = "#CCCCD7";
  }
  else if (v->symbol == RBCITE) {
    label = "ITE";
  }
  fprintf(w->out,
          "l(\"%s\",n(\"\",[a(\"OBJECT\",\"%s\"),a(\"COLOR\",\"%s\"),a(\"FONTFAMILY\",\"lucida\"),"
          "a(\"_GO\",\"ellipse\")],[",
          name->c_str(), label, colour);
  return 0;
}

void davinci_first(DagVertex* v, void*, int) { v->iRef = v->num_children; }

void davinci_back(DagVertex* v, void* params, int)
{
  NamedWalk* w = (NamedWalk*)params;
  if (v->iRef > 1) fputs(",", w->out);
  v->iRef--;
}

void davinci_last(DagVertex*, void* params, int)
{
  NamedWalk* w = (NamedWalk*)params;
  fputs("]))))", w->out);
}

const DagDfsFunctions davinci_functions = {davinci_set, davinci_first, davinci_back,
                                           davinci_last};

int gdl_set(DagVertex* v, void* params, int)
{
  NamedWalk* w = (NamedWalk*)params;
  const int k = ++w->counter;
  const std::string* parent = w->parents.empty() ? nullptr : w->parents.back();
  if (v->gRef != nullptr) {
    if (parent != nullptr) {
      fprintf(w->out, "edge: { sourcename: \"%s\" targetname: \"%s\" }\n", parent->c_str(),
              ((std::string*)v->gRef)->c_str());
    }
    return 1;
  }
  std::string* name = w->name_vertex(v, k);
  if (parent != nullptr) {
    fprintf(w->out, "edge: { sourcename: \"%s\" targetname: \"%s\" }\n", parent->c_str(),
            name->c_str());
  }
  fprintf(w->out, "    node: { title: \"%s\" }\n", name->c_str());
  if (v->symbol == RBCVAR) return 1;
  return 0;
}

void gdl_first(DagVertex* v, void* params, int)
{
  NamedWalk* w = (NamedWalk*)params;
  w->parents.push_back((std::string*)v->gRef);
}

void gdl_nothing(DagVertex*, void*, int) {}

void gdl_last(DagVertex*, void* params, int)
{
  NamedWalk* w = (NamedWalk*)params;
  w->parents.pop_back();
}

const DagDfsFunctions gdl_functions = {gdl_set, gdl_first, gdl_nothing, gdl_last};

int sexpr_set(DagVertex*, void*, int) { return -1; }

void sexpr_first(DagVertex* v, void* params, int sign)
{
  FILE* out = (FILE*)params;
  if (sign) fputs("(NOT ", out);
  switch (v->symbol) {
    case RBCVAR: fprintf(out, "X%d", (int)v->data); break;
    case RBCAND: fputs("(AND ", out); break;
    case RBCIFF: fputs("(IFF ", out); break;
    case RBCITE: fputs("(ITE ", out); break;
    default: break;
  }
  v->iRef = v->num_children;
}

void sexpr_back(DagVertex* v, void* params, int)
{
  if (v->iRef > 1) fputs(" ", (FILE*)params);
  v->iRef--;
}

void sexpr_last(DagVertex* v, void* params, int sign)
{
  FILE* out = (FILE*)params;
  if (v->symbol != RBCVAR && v->symbol != RBCTOP) fputs(")", out);
  if (sign) fputs(")", out);
}

const DagDfsFunctions sexpr_functions = {sexpr_set, sexpr_first, sexpr_back, sexpr_last};

}  // namespace

void Rbc_OutputDaVinci(RbcManager_ptr self, Rbc_t f, FILE* out)
{
  fputs("[ l(\"root\",n(\"\",[a(\"OBJECT\",\"\"),a(\"_GO\",\"box\")],[ ", out);
  Rbc_DfsClean(f, self);
  NamedWalk w;
  w.out = out;
  Dag_Dfs(f, &davinci_functions, &w);
  Rbc_DfsClean(f, self);
  fputs("])) ]", out);
}

void Rbc_OutputGdl(RbcManager_ptr self, Rbc_t f, FILE* out)
{
  fputs("graph: {\n", out);
  Rbc_DfsClean(f, self);
  NamedWalk w;
  w.out = out;
  Dag_Dfs(f, &gdl_functions, &w);
  Rbc_DfsClean(f, self);
  fputs("}", out);
}

void Rbc_OutputSexpr(RbcManager_ptr self, Rbc_t f, FILE* out)
{
  /* a constant has no opening symbol: it is written by name */
  if (f == Rbc_GetOne(self)) {
    fputs("TRUE", out);
    return;
  }
  if (f == Rbc_GetZero(self)) {
    fputs("FALSE", out);
    return;
  }
  Dag_Dfs(f, &sexpr_functions, out);
}
