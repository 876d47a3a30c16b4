/* The XML trace loader: the values of a trace document checked against a
   trace's language and placed at their steps. */
#include <stdio.h>
#include <string.h>

#include <set>
#include <string>

#include "base/core/compile/compile.h"
#include "base/core/fsm/SexpFsm.h"
#include "base/core/node/NodeMgr.h"
#include "base/core/node/normalizers/MasterNormalizer.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/parser/symbols.h"
#include "base/core/trace/TraceUtils.h"
#include "base/core/trace/loaders/TraceLoader_private.h"
#include "base/core/trace/loaders/TraceXmlReader.h"
#include "base/core/utils/ErrorMgr.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/wff/ExprMgr.h"
#include "kdd/util/util.h"

/* ------------------------------------------------------------ base class */

static Trace_ptr trace_loader_load(TraceLoader_ptr, SymbTable_ptr, NodeList_ptr)
{
  error_unreachable_code();
}

void trace_loader_init(TraceLoader_ptr self, const char* desc)
{
  object_init(OBJECT(self));
  self->desc = Mem_strdup(desc);
  self->load = trace_loader_load;
}

void trace_loader_deinit(TraceLoader_ptr self)
{
  Mem_free(self->desc);
  self->desc = nullptr;
  object_deinit(OBJECT(self));
}

Trace_ptr TraceLoader_load(TraceLoader_ptr self, SymbTable_ptr st, NodeList_ptr symbols)
{
  TRACE_LOADER_CHECK_INSTANCE(self);
  return self->load(self, st, symbols);
}

const char* TraceLoader_get_desc(const TraceLoader_ptr self) { return self->desc; }

/* ------------------------------------------------------------ XML loader */

namespace {

enum ReportKind { REPORT_UNDEFINED, REPORT_WRONG_SECTION, REPORT_INCONSISTENT_FUNCTION };

const char* section_name(TraceXmlSection section)
{
  if (section == TRACE_XML_SECTION_NONE) return "none";
  return TraceXmlTag_to_string((TraceXmlTag)section);
}

/* Places the values of a document in a trace. */
class TraceBuilder : public TraceXmlSink {
 public:
  TraceBuilder(KavloEnv_ptr env, TraceXmlLoader_ptr loader, Trace_ptr trace)
      : env_(env),
        loader_(loader),
        trace_(trace),
        step_(Trace_first_iter(trace)),
        streams_(StreamMgr_get(env)),
        nodes_(NodeMgr_get(env))
  {
  }

  void set_type(int type) override { Trace_set_type(trace_, (TraceType)type); }
  void set_desc(const char* desc) override { Trace_set_desc(trace_, desc); }

  bool next_step() override
  {
    TraceIter next = TraceIter_get_next(step_);
    step_ = next != TRACE_END_ITER ? next : Trace_append_step(trace_);
    ++time_;
    return true;
  }

  bool put_value(TraceXmlSection section, int time, const char* name, const char* text) override
  {
    section_ = section;
    node_ptr symbol = Nil;
    node_ptr value = Nil;
    if (!TraceXml_parse_value(env_, name, text, &symbol, &value)) return false;
    SymbTable_ptr st = Trace_get_symb_table(trace_);
    MasterNormalizer_ptr norm = MasterNormalizer_get(env_);
    symbol = resolve_identifier(symbol);
    value = MasterNormalizer_normalize_node(norm, Compile_flatten_expression(st, value, Nil));

    if (section == TRACE_XML_SECTION_RIGID_FUNCTIONS) {
      if (!Trace_add_function_value(trace_, symbol, value)) {
        report(symbol, REPORT_INCONSISTENT_FUNCTION, time);
        if (loader_->halt_if_undefined) return false;
      }
      return true;
    }

    TraceSection kind;
    uint32_t index;
    if (!trace_symbol_get_section_info(trace_, symbol, &kind, &index)) {
      report(symbol, REPORT_UNDEFINED, time);
      return !loader_->halt_if_undefined;
    }
    TraceXmlSection expected;
    switch (kind) {
      case TRACE_SECTION_FROZEN_VAR:
      case TRACE_SECTION_STATE_VAR:
      case TRACE_SECTION_STATE_DEFINE:
        expected = TRACE_XML_SECTION_STATE;
        break;
      case TRACE_SECTION_INPUT_VAR:
      case TRACE_SECTION_INPUT_DEFINE:
        expected = TRACE_XML_SECTION_INPUT;
        break;
      case TRACE_SECTION_STATE_INPUT_DEFINE:
      case TRACE_SECTION_NEXT_DEFINE:
      case TRACE_SECTION_STATE_NEXT_DEFINE:
      case TRACE_SECTION_INPUT_NEXT_DEFINE:
      case TRACE_SECTION_STATE_INPUT_NEXT_DEFINE:
        expected = TRACE_XML_SECTION_COMBINATORIAL;
        break;
      default:
        error_unreachable_code();
    }

    TraceIter target = step_;
    if (section != expected) {
      report(symbol, REPORT_WRONG_SECTION, time);
      if (loader_->halt_if_wrong_section) return false;
      const bool in_transition_section =
          section == TRACE_XML_SECTION_INPUT || section == TRACE_XML_SECTION_COMBINATORIAL;
      if (expected == TRACE_XML_SECTION_STATE && in_transition_section) {
        /* the state reached before these inputs */
        target = TraceIter_get_prev(step_);
        if (target == TRACE_END_ITER) {
          StreamMgr_print_error(streams_, "Error: no step before step %d in XML File\n", time);
          return false;
        }
      }
      else if (expected != TRACE_XML_SECTION_STATE && section == TRACE_XML_SECTION_STATE) {
        /* the inputs that lead out of this state */
        target = TraceIter_get_next(step_);
        if (target == TRACE_END_ITER) target = Trace_append_step(trace_);
      }
    }
    return trace_step_put_value(trace_, target, symbol, value) ? true : false;
  }

  bool finish(const std::vector<int>& loops) override
  {
    Trace_freeze(trace_);
    const unsigned int length = Trace_get_length(trace_);
    for (int k : loops) {
      if ((unsigned int)k > length + 1) {
        StreamMgr_print_error(streams_, "Invalid loop : <%d> detected in XML File\n", k);
        return false;
      }
    }
    for (int k : loops) Trace_step_force_loopback(trace_, Trace_ith_iter(trace_, (unsigned int)k));
    return true;
  }

 private:
  /* The symbol as the same node as the language's. */
  node_ptr resolve_identifier(node_ptr n)
  {
    MasterNormalizer_ptr norm = MasterNormalizer_get(env_);
    if (n == Nil) return Nil;
    const int type = node_get_type(n);
    if (type == ATOM) {
      return MasterNormalizer_normalize_node(norm, NodeMgr_find_node(nodes_, DOT, Nil, n));
    }
    if (type == DOT && node_get_left(n) == Nil) {
      return MasterNormalizer_normalize_node(norm, NodeMgr_find_node(nodes_, DOT, Nil, node_get_right(n)));
    }
    node_ptr right = node_get_right(n);
    if (type == ARRAY && right != Nil && node_get_type(right) == UMINUS) {
      ExprMgr_ptr exprs = ExprMgr_get(env_);
      right = ExprMgr_unary_minus(exprs, MasterNormalizer_normalize_node(norm, node_get_left(right)));
    }
    return NodeMgr_find_node(nodes_, type, resolve_identifier(node_get_left(n)),
                             MasterNormalizer_normalize_node(norm, right));
  }

  void report(node_ptr symbol, ReportKind kind, int time)
  {
    MasterPrinter_ptr printer = MasterPrinter_get(env_);
    FILE* err = StreamMgr_get_error_stream(streams_);
    if (kind == REPORT_INCONSISTENT_FUNCTION) {
      StreamMgr_print_error(streams_, "%s: multiple inconsistent assignement for function '",
                            loader_->halt_if_undefined ? "Error" : "Warning");
      MasterPrinter_fprint_node(printer, err, symbol);
      StreamMgr_print_error(streams_, "' in section %s.\n", section_name(section_));
      return;
    }
    if (!reported_.insert(symbol).second) return;
    if (kind == REPORT_UNDEFINED) {
      StreamMgr_print_error(streams_, "%s: undefined symbol '",
                            loader_->halt_if_undefined ? "Error" : "Warning");
    }
    else {
      const char* category = Trace_symbol_in_language(trace_, symbol)
                                 ? trace_symb_category_to_string(
                                       trace_symbol_get_category(trace_, symbol))
                                 : "";
      StreamMgr_print_error(streams_, "%s: %s '",
                            loader_->halt_if_wrong_section ? "Error" : "Warning", category);
    }
    MasterPrinter_fprint_node(printer, err, symbol);
    StreamMgr_print_error(streams_, "' is in section %s (time %d).\n", section_name(section_), time);
    StreamMgr_print_error(streams_, "(Each symbol is reported only once)\n\n");
  }

  KavloEnv_ptr env_;
  TraceXmlLoader_ptr loader_;
  Trace_ptr trace_;
  TraceIter step_;
  StreamMgr_ptr streams_;
  NodeMgr_ptr nodes_;
  int time_ = 1;
  TraceXmlSection section_ = TRACE_XML_SECTION_NONE;
  std::set<node_ptr> reported_; /* membership only: never walked */
};

void trace_xml_loader_finalize(Object_ptr object, void*)
{
  TraceXmlLoader_ptr self = TRACE_XML_LOADER(object);
  trace_xml_loader_deinit(self);
  Mem_free(self);
}

}  // namespace

void trace_xml_loader_init(TraceXmlLoader_ptr self, const char* xml_filename,
                           boolean halt_if_undefined, boolean halt_if_wrong_section)
{
  trace_loader_init(TRACE_LOADER(self), "TRACE XML LOADER");
  OBJECT(self)->finalize = trace_xml_loader_finalize;
  TRACE_LOADER(self)->load = trace_xml_loader_load;
  self->xml_filename = Mem_strdup(xml_filename);
  self->halt_if_undefined = halt_if_undefined;
  self->halt_if_wrong_section = halt_if_wrong_section;
}

void trace_xml_loader_deinit(TraceXmlLoader_ptr self)
{
  Mem_free(self->xml_filename);
  self->xml_filename = nullptr;
  trace_loader_deinit(TRACE_LOADER(self));
}

TraceXmlLoader_ptr TraceXmlLoader_create(const char* xml_filename, boolean halt_if_undefined,
                                         boolean halt_if_wrong_section)
{
  TraceXmlLoader_ptr self = (TraceXmlLoader_ptr)Mem_alloc(sizeof(TraceXmlLoader));
  trace_xml_loader_init(self, xml_filename, halt_if_undefined, halt_if_wrong_section);
  return self;
}

void TraceXmlLoader_destroy(TraceXmlLoader_ptr self)
{
  TRACE_XML_LOADER_CHECK_INSTANCE(self);
  Object_destroy(OBJECT(self), NULL);
}

Trace_ptr trace_xml_loader_load(TraceLoader_ptr loader, SymbTable_ptr st, NodeList_ptr symbols)
{
  TraceXmlLoader_ptr self = TRACE_XML_LOADER(loader);
  FILE* file = fopen(self->xml_filename, "r");
  if (file == NULL) return NULL;
  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(st));
  Trace_ptr trace =
      Trace_create(st, "(no description available)", TRACE_TYPE_UNSPECIFIED, symbols, false);
  boolean ok = false;
  {
    TraceBuilder builder(env, self, trace);
    ok = TraceXmlReader_read(env, file, self->xml_filename, &builder);
  }
  fclose(file);
  if (!ok) {
    Trace_destroy(trace);
    return NULL;
  }
  return trace;
}

Trace_ptr TraceUtils_read_xml_trace(const KavloEnv_ptr env, const char* xml_filename,
                                    boolean halt_if_undefined, boolean halt_if_wrong_section)
{
  SexpFsm_ptr fsm = SexpFsm_get(env);
  TraceXmlLoader_ptr loader =
      TraceXmlLoader_create(xml_filename, halt_if_undefined, halt_if_wrong_section);
  Trace_ptr trace = TraceLoader_load(TRACE_LOADER(loader), SexpFsm_get_symb_table(fsm),
                                     SexpFsm_get_symbols_list(fsm));
  TraceXmlLoader_destroy(loader);
  return trace;
}
