/* The FMI 3.0 co-simulation unit writer: the layout, names and inputs of
   the FMI 2.0 unit, with typed accessors chosen by the inputs' widths,
   the elements of a variable array grouped into one array input, and the
   independent variable "time". */
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "base/core/compile/symb_table/SymbTable.h"
#include "base/core/compile/symb_table/SymbType.h"
#include "base/core/node/printers/MasterPrinter.h"
#include "base/core/opt/opt.h"
#include "base/core/utils/OptsHandler.h"
#include "base/core/utils/StreamMgr.h"
#include "base/core/utils/node_types.h"
#include "base/shell/cmd/cmd.h"
#include "rv/core/codegen/codegen.h"
#include "rv/core/codegen/codegenFmuInt.h"
#include "rv/core/codegen/codegenInt.h"
#include "rv/core/rvsynth/rvInt.h"

namespace {

/* The inputs: the model variables, the elements of one variable array
   forming a single array input where its first element stands. */
bool fmu3_inputs(const FmuUnit& unit, RV_monitor_ptr monitor, const CgPrinter& printer,
                 std::vector<FmuInput>& inputs)
{
  const boolean verbose = opt_verbose_level_gt(OptsHandler_get(unit.env), 1);
  std::set<node_ptr> arrays;
  NodeList_ptr vars = RV_monitor_get_model_vars(monitor);
  for (NodeListIter it = NodeList_get_first_iter(vars); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr var = NodeList_get_elem_at(vars, it);
    if (!SymbTable_is_symbol_var(unit.st, var)) continue;
    FmuInput in;
    in.var = var;
    in.type = SymbTable_get_var_type(unit.st, var);
    in.cls = fmu_type_class(in.type);
    in.array_element = false;
    in.array = false;
    in.count = 1;
    in.lower = 0;
    if (node_get_type(var) == ARRAY) {
      node_ptr array = node_get_left(var);
      if (node_get_type(array) == ARRAY || !SymbTable_is_symbol_variable_array(unit.st, array)) {
        StreamMgr_print_error(unit.streams, "Multi-dimensional ZDL arrays encountered!\n");
        return false;
      }
      if (verbose) {
        StreamMgr_nprint_output(unit.streams, MasterPrinter_get(unit.env),
                                "[write_fmu3_model_variables] found array element (%N) of %N.\n",
                                var, array);
      }
      if (arrays.count(array) != 0) continue;
      arrays.insert(array);
      SymbType_ptr array_type = SymbTable_get_variable_array_type(unit.st, array);
      if (array_type == NULL || !SymbType_is_array(array_type)) {
        StreamMgr_print_error(unit.streams, "Error: unsupported ZDL variable types\n");
        return false;
      }
      in.var = array;
      in.array = true;
      in.lower = SymbType_get_array_lower_bound(array_type);
      in.count = SymbType_get_array_upper_bound(array_type) - in.lower + 1;
    }
    /* Integers and reals only come from the booleanizer. */
    if (in.cls != FMU_BOOLEAN && in.cls != FMU_SYMBOLIC_ENUM && in.cls != FMU_OTHER_ENUM &&
        in.cls != FMU_UNSIGNED_WORD && in.cls != FMU_SIGNED_WORD) {
      StreamMgr_print_error(unit.streams, "Error: unsupported ZDL variable types\n");
      return false;
    }
    in.name = printer.code(in.var);
    inputs.push_back(in);
  }
  return true;
}

const char* fmu3_element(FmuTypeClass cls)
{
  switch (cls) {
    case FMU_BOOLEAN: return "Boolean";
    case FMU_SYMBOLIC_ENUM: return "Enumeration";
    case FMU_OTHER_ENUM: return "UInt32";
    case FMU_UNSIGNED_WORD: return "UInt64";
    case FMU_SIGNED_WORD: return "Int64";
    case FMU_INTEGER: return "Int32";
    default: return "Float64";
  }
}

void fmu3_write_description(const FmuUnit& unit, const CgPrinter& printer,
                            const std::vector<FmuInput>& inputs)
{
  const size_t l = inputs.size();
  FmuXml xml(unit.streams, unit.description);
  xml.start("fmiModelDescription");
  xml.attr("fmiVersion", "3.0");
  xml.attr("modelName", unit.model_name);
  xml.attr("instantiationToken", unit.guid);
  xml.attr("description", "A runtime monitor for co-simulation");
  xml.attr("version", "1.0");
  xml.attr("generationTool", "Tesk 2.0");

  xml.empty("CoSimulation", {{"modelIdentifier", unit.identifier},
                             {"needsExecutionTool", "false"},
                             {"canBeInstantiatedOnlyOncePerProcess", "false"},
                             {"canGetAndSetFMUstate", "true"},
                             {"canSerializeFMUstate", "false"},
                             {"canInterpolateInputs", "false"},
                             {"canHandleVariableCommunicationStepSize", "true"},
                             {"maxOutputDerivativeOrder", "0"},
                             {"providesIntermediateUpdate", "false"},
                             {"providesDirectionalDerivatives", "false"},
                             {"providesAdjointDerivatives", "false"},
                             {"providesPerElementDependencies", "false"},
                             {"providesEvaluateDiscreteStates", "false"},
                             {"mightReturnEarlyFromDoStep", "false"},
                             {"canReturnEarlyAfterIntermediateUpdate", "false"},
                             {"hasEventMode", "false"}});

  fmu_write_type_definitions(xml, unit, printer, "EnumerationType", false);

  xml.start("ModelVariables");
  for (size_t k = 0; k < l; ++k) {
    const FmuInput& in = inputs[k];
    xml.start(fmu3_element(in.cls));
    if (in.cls == FMU_SYMBOLIC_ENUM) xml.attr("declaredType", unit.symbolic_type);
    if (!in.array) xml.attr("start", in.cls == FMU_BOOLEAN ? "false" : "0");
    xml.attr("name", in.name);
    xml.attr("valueReference", std::to_string(k));
    xml.attr("causality", "input");
    xml.attr("variability", "discrete");
    if (in.array) xml.empty("Dimension", {{"start", std::to_string(in.count)}});
    xml.end();
  }
  xml.empty("Enumeration", {{"name", "_output"},
                            {"valueReference", std::to_string(l)},
                            {"causality", "output"},
                            {"variability", "discrete"},
                            {"declaredType", unit.verdict_type}});
  xml.empty("Boolean", {{"name", "_soft_reset"},
                        {"valueReference", std::to_string(l + 1)},
                        {"causality", "input"},
                        {"variability", "discrete"},
                        {"start", "false"}});
  xml.empty("Float64", {{"name", "time"},
                        {"valueReference", std::to_string(l + 2)},
                        {"causality", "independent"}});
  xml.end();

  const std::vector<std::pair<const char*, std::string>> unknown = {
      {"valueReference", std::to_string(l)}, {"dependencies", ""}, {"dependenciesKind", ""}};
  xml.start("ModelStructure");
  xml.empty("Output", unknown);
  xml.empty("InitialUnknown", unknown);
  xml.end();

  xml.end();
  xml.finish();
}

/* An accessor type: its name, bit width and signedness (1 signed, 0
   unsigned, -1 the String accessors). */
struct Fmu3Type {
  const char* name;
  int width;
  int sign;
};

bool fmu3_serves(const FmuInput& in, const Fmu3Type& t, bool getter)
{
  switch (in.cls) {
    case FMU_BOOLEAN: return getter ? t.sign >= 0 : strcmp(t.name, "Boolean") == 0;
    case FMU_UNSIGNED_WORD:
    case FMU_SIGNED_WORD: {
      const int w = SymbType_get_word_width(in.type);
      if (t.sign != (in.cls == FMU_SIGNED_WORD ? 1 : 0)) return false;
      return getter ? t.width >= w : t.width <= w;
    }
    case FMU_SYMBOLIC_ENUM:
    case FMU_OTHER_ENUM: return getter ? t.width > 31 : t.width <= 32;
    case FMU_INTEGER: return t.width == 32 && t.sign == 1;
    default: return false;
  }
}

const char* const kMon = "  struct monitor_fmu *_mon = (struct monitor_fmu *)_instance;\n";

/* The conversion of enumeration input k to its text (the value of one
   element at the index expression), indented by pad. */
void fmu3_enum_to_string(FILE* c, const FmuInput& in, int K, const char* pad, const char* element,
                         const char* at)
{
  fprintf(c, "%s  int v_int = _mon->input.%s%s;\n", pad, in.name.c_str(), element);
  fprintf(c, "%s  if (%s >= nValues) return fmi3Error;\n", pad, at);
  if (in.cls == FMU_SYMBOLIC_ENUM) {
    fprintf(c, "%s  char *v_str = \"\";\n", pad);
    fprintf(c, "%s  if (0 <= v_int && v_int < %d) {\n", pad, K);
    fprintf(c, "%s    v_str = (char *)constants[v_int];\n", pad);
    fprintf(c, "%s  }\n", pad);
  } else {
    fprintf(c, "%s  char *v_str = _mon->str_values[%s];\n", pad, at);
    fprintf(c, "%s  snprintf(v_str, 32, \"%%d\", v_int);\n", pad);
  }
  fprintf(c, "%s  value[%s] = (fmi3String)v_str;\n", pad, at);
}

void fmu3_string_to_enum(FILE* c, const FmuUnit& unit, const CgPrinter& printer,
                         const FmuInput& in, const char* pad, const char* element, const char* at)
{
  fprintf(c, "%s  fmi3String v_str;\n", pad);
  fprintf(c, "%s  if (%s >= nValues) return fmi3Error;\n", pad, at);
  fprintf(c, "%s  v_str = value[%s];\n", pad, at);
  fprintf(c, "%s  int v_int = -1;\n", pad);
  bool first = true;
  for (NodeListIter it = NodeList_get_first_iter(unit.codes->constants); !NodeListIter_is_end(it);
       it = NodeListIter_get_next(it)) {
    node_ptr constant = NodeList_get_elem_at(unit.codes->constants, it);
    fprintf(c, "%s  %sif (strcmp(v_str, \"%s\") == 0) { v_int = %d; }\n", pad,
            first ? "" : "else ", cg_c_string(printer.code(constant)).c_str(),
            fmu_constant_code(unit.codes, constant));
    first = false;
  }
  fprintf(c, "%s  if (v_int == -1) v_int = atoi(v_str);\n", pad);
  fprintf(c, "%s  _mon->input.%s%s = v_int;\n", pad, in.name.c_str(), element);
}

/* One typed getter or setter. */
void fmu3_write_accessor(FILE* c, const FmuUnit& unit, const CgPrinter& printer,
                         const std::vector<FmuInput>& inputs, const Fmu3Type& t, bool getter)
{
  const size_t l = inputs.size();
  const int K = unit.codes->count;
  const bool string = t.sign < 0;
  fprintf(c, getter ? "fmi3Status fmi3Get%s\n" : "fmi3Status fmi3Set%s\n", t.name);
  fprintf(c, "              (fmi3Instance _instance,\n");
  fprintf(c, "               const fmi3ValueReference vr[], size_t nvr,\n");
  fprintf(c, getter ? "               fmi3%s value[], size_t nValues)\n"
                    : "               const fmi3%s value[], size_t nValues)\n",
          t.name);
  fprintf(c, "{\n%s", kMon);
  fprintf(c, "  size_t i, j, offset;\n");
  fprintf(c, "  fmi3Status status = fmi3OK;\n\n");
  fprintf(c, "  if (nvr > 0 && NULL == vr)    { return fmi3Error; }\n");
  fprintf(c, "  if (nvr > 0 && NULL == value) { return fmi3Error; }\n");
  fprintf(c, "  if (nvr > nValues) { return fmi3Error; }\n\n");
  if (getter && string) {
    fprintf(c, "  if (nValues > _mon->n_str_values) {\n");
    fprintf(c, "    char (*str_values)[32] =\n");
    fprintf(c, "      realloc(_mon->str_values, nValues * sizeof(*str_values));\n");
    fprintf(c, "    if (str_values == NULL) { return fmi3Error; }\n");
    fprintf(c, "    _mon->str_values = str_values;\n");
    fprintf(c, "    _mon->n_str_values = nValues;\n");
    fprintf(c, "  }\n\n");
  }
  fprintf(c, "  for (i = 0; i < nvr; i++) {\n");
  fprintf(c, "    fmi3ValueReference r = vr[i];\n");
  if (getter) fprintf(c, "\n");
  fprintf(c, "    for (j = 0, offset = 0; j < i; j++) {\n");
  /* A reference outside the table is not served: it takes one value. */
  fprintf(c, "      offset += vr[j] < %zu ? dimension_table[vr[j]] : 1;\n", l + 3);
  fprintf(c, "    }\n");
  fprintf(c, "    switch (r) {\n");
  for (size_t k = 0; k < l; ++k) {
    const FmuInput& in = inputs[k];
    if (!fmu3_serves(in, t, getter)) continue;
    const bool is_enum = in.cls == FMU_SYMBOLIC_ENUM || in.cls == FMU_OTHER_ENUM;
    fprintf(c, "    case %zu: {\n", k);
    if (!in.array) {
      if (string && getter && is_enum) {
        fmu3_enum_to_string(c, in, K, "    ", "", "offset");
      } else if (string && is_enum) {
        fmu3_string_to_enum(c, unit, printer, in, "    ", "", "offset");
      } else {
        fprintf(c, "      if (offset >= nValues) return fmi3Error;\n");
        fprintf(c, getter ? "      value[offset] = _mon->input.%s;\n"
                          : "      _mon->input.%s = value[offset];\n",
                in.name.c_str());
      }
    } else {
      const std::string element = "[" + std::to_string(in.lower) + " + j]";
      fprintf(c, "      for (j = 0; j < dimension_table[r]; j++) {\n");
      if (string && getter && is_enum) {
        fmu3_enum_to_string(c, in, K, "      ", element.c_str(), "offset + j");
      } else if (string && is_enum) {
        fmu3_string_to_enum(c, unit, printer, in, "      ", element.c_str(), "offset + j");
      } else {
        fprintf(c, "        if (offset + j >= nValues) return fmi3Error;\n");
        fprintf(c, getter ? "        value[offset + j] = _mon->input.%s[%d + j];\n"
                          : "        _mon->input.%s[%d + j] = value[offset + j];\n",
                in.name.c_str(), in.lower);
      }
      fprintf(c, "      }\n");
    }
    fprintf(c, "      break;\n");
    fprintf(c, "    }\n");
  }
  if (getter) {
    fprintf(c, "    case %zu:\n", l);
    fprintf(c, "      if (offset >= nValues) return fmi3Error;\n");
    fprintf(c, string ? "      value[offset] = RV_value_string(_mon->output);\n"
                      : "      value[offset] = _mon->output;\n");
    fprintf(c, "      break;\n");
  } else if (strcmp(t.name, "Boolean") == 0) {
    fprintf(c, "    case %zu:\n", l + 1);
    fprintf(c, "      if (offset >= nValues) return fmi3Error;\n");
    fprintf(c, "      _mon->soft_reset = value[offset];\n");
    fprintf(c, "      break;\n");
  }
  fprintf(c, "    default:\n");
  fprintf(c, getter ? "      status = fmi3Warning;\n" : "      status = fmi3Discard;\n");
  fprintf(c, "    }\n");
  fprintf(c, "  }\n");
  fprintf(c, "  return status;\n");
  fprintf(c, "}\n\n");
}

/* A function that only returns a status. */
void fmu3_stub(FILE* c, const char* head, const char* status)
{
  fprintf(c, "fmi3Status %s\n{\n  return %s;\n}\n\n", head, status);
}

const Fmu3Type kTypes[] = {{"Boolean", 1, 0}, {"Int8", 8, 1},   {"UInt8", 8, 0},
                           {"Int16", 16, 1},  {"UInt16", 16, 0}, {"Int32", 32, 1},
                           {"UInt32", 32, 0}, {"Int64", 64, 1},  {"UInt64", 64, 0}};

void fmu3_write_source(FILE* c, const FmuUnit& unit, const CgPrinter& printer,
                       const std::vector<FmuInput>& inputs)
{
  fprintf(c, "#define FMI_VERSION 3\n\n");
  fprintf(c, "#include <fmi3Functions.h>\n");
  fprintf(c, "#include <stdlib.h>\n");
  fprintf(c, "#include <string.h>\n");
  fprintf(c, "#include \"monitor.c\"\n\n");
  fprintf(c, "static const fmi3String monitor_uuid = \"%s\";\n\n", unit.guid.c_str());
  fprintf(c, "struct monitor_fmu {\n");
  fprintf(c, "  char *instanceName; /* const */\n");
  fprintf(c, "  int current_loc; /* in */\n");
  fprintf(c, "  monitor_input_t input; /* in */\n");
  fprintf(c, "  RV_value output; /* out */\n");
  fprintf(c, "  int soft_reset; /* in */\n");
  fprintf(c, "  char (*str_values)[32]; /* strings returned by fmi3GetString() */\n");
  fprintf(c, "  size_t n_str_values; /* number of strings */\n");
  fprintf(c, "};\n\n");
  fprintf(c, "static int dimension_table[] = {");
  for (const FmuInput& in : inputs) fprintf(c, "%d, ", in.count);
  fprintf(c, "1, 1, 1};\n\n");
  fmu_write_constants(c, "fmi3String", printer, unit.codes);
  fprintf(c, "/* FMI functions */\n");

  fprintf(c, "/* Inquire version numbers and set debug logging */\n");
  fprintf(c, "const char* fmi3GetVersion(void)\n{\n  return fmi3Version;\n}\n\n");
  fmu3_stub(c,
            "fmi3SetDebugLogging(fmi3Instance instance, fmi3Boolean loggingOn,\n"
            "                               size_t nCategories, const fmi3String categories[])",
            "fmi3Discard");

  fprintf(c, "/* Creation and destruction of FMU instances */\n");
  fprintf(c, "fmi3Instance fmi3InstantiateCoSimulation(\n");
  fprintf(c, "    fmi3String instanceName, fmi3String instantiationToken,\n");
  fprintf(c, "    fmi3String resourcePath, fmi3Boolean visible, fmi3Boolean loggingOn,\n");
  fprintf(c, "    fmi3Boolean eventModeUsed, fmi3Boolean earlyReturnAllowed,\n");
  fprintf(c, "    const fmi3ValueReference requiredIntermediateVariables[],\n");
  fprintf(c, "    size_t nRequiredIntermediateVariables,\n");
  fprintf(c, "    fmi3InstanceEnvironment instanceEnvironment,\n");
  fprintf(c, "    fmi3LogMessageCallback logMessage,\n");
  fprintf(c, "    fmi3IntermediateUpdateCallback intermediateUpdate)\n");
  fprintf(c, "{\n");
  fprintf(c, "  struct monitor_fmu *_monitor;\n");
  fprintf(c, "  if (strcmp(instantiationToken, monitor_uuid) != 0) { return NULL; }\n");
  fprintf(c, "  _monitor = (struct monitor_fmu *)calloc(1, sizeof(struct monitor_fmu));\n");
  fprintf(c, "  if (_monitor == NULL) { return NULL; }\n");
  fprintf(c, "  _monitor->instanceName = strdup(instanceName);\n");
  fprintf(c, "  if (_monitor->instanceName == NULL) {\n");
  fprintf(c, "    free(_monitor);\n");
  fprintf(c, "    return NULL;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  _monitor->current_loc = 1; /* initial location */\n");
  fprintf(c, "  return (fmi3Instance)_monitor;\n");
  fprintf(c, "}\n\n");
  fprintf(c, "fmi3Instance fmi3InstantiateModelExchange(\n");
  fprintf(c, "    fmi3String instanceName, fmi3String instantiationToken,\n");
  fprintf(c, "    fmi3String resourcePath, fmi3Boolean visible, fmi3Boolean loggingOn,\n");
  fprintf(c, "    fmi3InstanceEnvironment instanceEnvironment,\n");
  fprintf(c, "    fmi3LogMessageCallback logMessage)\n");
  fprintf(c, "{\n  return NULL;\n}\n\n");
  fprintf(c, "fmi3Instance fmi3InstantiateScheduledExecution(\n");
  fprintf(c, "    fmi3String instanceName, fmi3String instantiationToken,\n");
  fprintf(c, "    fmi3String resourcePath, fmi3Boolean visible, fmi3Boolean loggingOn,\n");
  fprintf(c, "    fmi3InstanceEnvironment instanceEnvironment,\n");
  fprintf(c, "    fmi3LogMessageCallback logMessage, fmi3ClockUpdateCallback clockUpdate,\n");
  fprintf(c, "    fmi3LockPreemptionCallback lockPreemption,\n");
  fprintf(c, "    fmi3UnlockPreemptionCallback unlockPreemption)\n");
  fprintf(c, "{\n  return NULL;\n}\n\n");
  fprintf(c, "void fmi3FreeInstance(fmi3Instance _instance)\n{\n%s", kMon);
  fprintf(c, "  if (_mon == NULL) { return; }\n");
  fprintf(c, "  free(_mon->instanceName);\n");
  fprintf(c, "  free(_mon->str_values);\n");
  fprintf(c, "  free(_mon);\n");
  fprintf(c, "}\n\n");

  fprintf(c, "/* Enter and exit initialization mode, terminate and reset */\n");
  fmu3_stub(c,
            "fmi3EnterInitializationMode(fmi3Instance instance, fmi3Boolean toleranceDefined,\n"
            "                                       fmi3Float64 tolerance, fmi3Float64 startTime,\n"
            "                                       fmi3Boolean stopTimeDefined,\n"
            "                                       fmi3Float64 stopTime)",
            "fmi3OK");
  fmu3_stub(c, "fmi3ExitInitializationMode(fmi3Instance instance)", "fmi3OK");
  fmu3_stub(c, "fmi3EnterEventMode(fmi3Instance instance)", "fmi3OK");
  fmu3_stub(c, "fmi3Terminate(fmi3Instance instance)", "fmi3OK");
  fprintf(c, "fmi3Status fmi3Reset(fmi3Instance _instance)\n{\n%s", kMon);
  fprintf(c, "  _mon->current_loc = 1;\n");
  fprintf(c, "  memset(&(_mon->input), 0, sizeof(_mon->input));\n");
  fprintf(c, "  _mon->output = RV_UNKNOWN;\n");
  fprintf(c, "  _mon->soft_reset = 0;\n");
  fprintf(c, "  return fmi3OK;\n}\n\n");

  const char* const vr_args = "(fmi3Instance instance, const fmi3ValueReference vr[], size_t nvr, ";
  auto values_stub = [&](const char* name, const char* rest, const char* status) {
    const std::string head = std::string(name) + vr_args + rest;
    fmu3_stub(c, head.c_str(), status);
  };
  values_stub("fmi3GetFloat32", "fmi3Float32 value[], size_t nValues)", "fmi3Warning");
  values_stub("fmi3GetFloat64", "fmi3Float64 value[], size_t nValues)", "fmi3Warning");
  values_stub("fmi3GetBinary", "size_t valueSizes[], fmi3Binary value[], size_t nValues)",
              "fmi3Warning");
  values_stub("fmi3GetClock", "fmi3Clock value[])", "fmi3Warning");
  for (const Fmu3Type& t : kTypes) fmu3_write_accessor(c, unit, printer, inputs, t, true);
  fmu3_write_accessor(c, unit, printer, inputs, {"String", 64, -1}, true);
  for (const Fmu3Type& t : kTypes) fmu3_write_accessor(c, unit, printer, inputs, t, false);
  fmu3_write_accessor(c, unit, printer, inputs, {"String", 32, -1}, false);
  values_stub("fmi3SetFloat32", "const fmi3Float32 value[], size_t nValues)", "fmi3Discard");
  values_stub("fmi3SetFloat64", "const fmi3Float64 value[], size_t nValues)", "fmi3Discard");
  values_stub("fmi3SetBinary",
              "const size_t valueSizes[], const fmi3Binary value[], size_t nValues)",
              "fmi3Discard");
  values_stub("fmi3SetClock", "const fmi3Clock value[])", "fmi3Discard");

  fmu3_stub(c,
            "fmi3GetNumberOfVariableDependencies(fmi3Instance instance,\n"
            "    fmi3ValueReference valueReference, size_t *nDependencies)",
            "fmi3Warning");
  fmu3_stub(c,
            "fmi3GetVariableDependencies(fmi3Instance instance,\n"
            "    fmi3ValueReference dependent, size_t elementIndicesOfDependent[],\n"
            "    fmi3ValueReference independents[], size_t elementIndicesOfIndependents[],\n"
            "    fmi3DependencyKind dependencyKinds[], size_t nDependencies)",
            "fmi3Warning");
  for (const char* name : {"fmi3GetDirectionalDerivative", "fmi3GetAdjointDerivative"}) {
    const std::string head =
        std::string(name) +
        "(fmi3Instance instance,\n"
        "    const fmi3ValueReference unknowns[], size_t nUnknowns,\n"
        "    const fmi3ValueReference knowns[], size_t nKnowns,\n"
        "    const fmi3Float64 seed[], size_t nSeed,\n"
        "    fmi3Float64 sensitivity[], size_t nSensitivity)";
    fmu3_stub(c, head.c_str(), "fmi3Warning");
  }
  fmu3_stub(c, "fmi3EnterConfigurationMode(fmi3Instance instance)", "fmi3OK");
  fmu3_stub(c, "fmi3ExitConfigurationMode(fmi3Instance instance)", "fmi3OK");

  fprintf(c, "fmi3Status fmi3GetFMUState(fmi3Instance _instance, fmi3FMUState *FMUState)\n{\n%s",
          kMon);
  fprintf(c, "  if (FMUState == NULL) { return fmi3Error; }\n");
  fprintf(c, "  if (*FMUState == NULL) {\n");
  fprintf(c, "    int *state = (int *)malloc(sizeof(int));\n");
  fprintf(c, "    if (state == NULL) { return fmi3Error; }\n");
  fprintf(c, "    *FMUState = (fmi3FMUState)state;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  *(int *)(*FMUState) = _mon->current_loc;\n");
  fprintf(c, "  return fmi3OK;\n}\n\n");
  fprintf(c, "fmi3Status fmi3SetFMUState(fmi3Instance _instance, fmi3FMUState FMUState)\n{\n%s",
          kMon);
  fprintf(c, "  if (FMUState == NULL) { return fmi3Error; }\n");
  fprintf(c, "  _mon->current_loc = *(int *)FMUState;\n");
  fprintf(c, "  return fmi3OK;\n}\n\n");
  fprintf(c, "fmi3Status fmi3FreeFMUState(fmi3Instance instance, fmi3FMUState *FMUState)\n{\n");
  fprintf(c, "  void *state;\n");
  fprintf(c, "  if (FMUState == NULL) { return fmi3Error; }\n");
  fprintf(c, "  state = *FMUState;\n");
  fprintf(c, "  *FMUState = NULL;\n");
  fprintf(c, "  free(state);\n");
  fprintf(c, "  return fmi3OK;\n}\n\n");
  fmu3_stub(c,
            "fmi3SerializedFMUStateSize(fmi3Instance instance, fmi3FMUState FMUState,\n"
            "    size_t *size)",
            "fmi3Warning");
  fmu3_stub(c,
            "fmi3SerializeFMUState(fmi3Instance instance, fmi3FMUState FMUState,\n"
            "    fmi3Byte serializedState[], size_t size)",
            "fmi3Warning");
  fmu3_stub(c,
            "fmi3DeserializeFMUState(fmi3Instance instance,\n"
            "    const fmi3Byte serializedState[], size_t size, fmi3FMUState *FMUState)",
            "fmi3Warning");

  fprintf(c, "/* Simulating the FMU */\n");
  fmu3_stub(c, "fmi3EnterStepMode(fmi3Instance instance)", "fmi3OK");
  fmu3_stub(c,
            "fmi3GetOutputDerivatives(fmi3Instance instance,\n"
            "    const fmi3ValueReference vr[], size_t nvr, const fmi3Int32 orders[],\n"
            "    fmi3Float64 values[], size_t nValues)",
            "fmi3Warning");
  fprintf(c, "fmi3Status fmi3DoStep(fmi3Instance _instance,\n");
  fprintf(c, "    fmi3Float64 currentCommunicationPoint, fmi3Float64 communicationStepSize,\n");
  fprintf(c, "    fmi3Boolean noSetFMUStatePriorToCurrentPoint,\n");
  fprintf(c, "    fmi3Boolean *eventHandlingNeeded, fmi3Boolean *terminateSimulation,\n");
  fprintf(c, "    fmi3Boolean *earlyReturn, fmi3Float64 *lastSuccessfulTime)\n");
  fprintf(c, "{\n%s", kMon);
  fprintf(c, "  monitor_input_t *input = &(_mon->input);\n");
  fprintf(c, "  int *current_loc = &(_mon->current_loc);\n");
  fprintf(c, "  monitor_mask_t *mask = NULL;\n");
  fprintf(c, "  RV_reset reset = NO_RESET;\n");
  fprintf(c, "  RV_value output;\n\n");
  fprintf(c, "  if (_mon->soft_reset) {\n");
  fprintf(c, "    reset = SOFT_RESET;\n");
  fprintf(c, "    _mon->soft_reset = 0;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  output = monitor_scalar(input, mask, reset, current_loc);\n");
  fprintf(c, "  /* FMI 3.0: advance the clock */\n");
  fprintf(c, "  *lastSuccessfulTime = currentCommunicationPoint + communicationStepSize;\n");
  fprintf(c, "  *eventHandlingNeeded = false;\n");
  fprintf(c, "  *terminateSimulation = false;\n");
  fprintf(c, "  *earlyReturn = false;\n");
  fprintf(c, "  /* final steps */\n");
  fprintf(c, "  if (output <= RV_ERROR) {\n");
  fprintf(c, "    _mon->output = output;\n");
  fprintf(c, "    return fmi3OK;\n");
  fprintf(c, "  }\n");
  fprintf(c, "  return fmi3Error;\n");
  fprintf(c, "}\n\n");

  const char* const n_args = "(fmi3Instance instance, const fmi3ValueReference vr[], size_t nvr, ";
  auto clock_stub = [&](const char* name, const char* rest, const char* status) {
    const std::string head = std::string(name) + n_args + rest;
    fmu3_stub(c, head.c_str(), status);
  };
  clock_stub("fmi3GetIntervalDecimal",
             "fmi3Float64 intervals[], fmi3IntervalQualifier qualifiers[])", "fmi3Warning");
  clock_stub("fmi3GetIntervalFraction",
             "fmi3UInt64 counters[], fmi3UInt64 resolutions[], "
             "fmi3IntervalQualifier qualifiers[])",
             "fmi3Warning");
  clock_stub("fmi3GetShiftDecimal", "fmi3Float64 shifts[])", "fmi3Warning");
  clock_stub("fmi3GetShiftFraction", "fmi3UInt64 counters[], fmi3UInt64 resolutions[])",
             "fmi3Warning");
  clock_stub("fmi3SetIntervalDecimal", "const fmi3Float64 intervals[])", "fmi3Discard");
  clock_stub("fmi3SetIntervalFraction",
             "const fmi3UInt64 counters[], const fmi3UInt64 resolutions[])", "fmi3Discard");
  clock_stub("fmi3SetShiftDecimal", "const fmi3Float64 shifts[])", "fmi3Discard");
  clock_stub("fmi3SetShiftFraction",
             "const fmi3UInt64 counters[], const fmi3UInt64 resolutions[])", "fmi3Discard");
  fmu3_stub(c, "fmi3EvaluateDiscreteStates(fmi3Instance instance)", "fmi3OK");
  fmu3_stub(c,
            "fmi3UpdateDiscreteStates(fmi3Instance instance,\n"
            "    fmi3Boolean *discreteStatesNeedUpdate, fmi3Boolean *terminateSimulation,\n"
            "    fmi3Boolean *nominalsOfContinuousStatesChanged,\n"
            "    fmi3Boolean *valuesOfContinuousStatesChanged,\n"
            "    fmi3Boolean *nextEventTimeDefined, fmi3Float64 *nextEventTime)",
            "fmi3Warning");
  fmu3_stub(c, "fmi3EnterContinuousTimeMode(fmi3Instance instance)", "fmi3OK");
  fmu3_stub(c,
            "fmi3CompletedIntegratorStep(fmi3Instance instance,\n"
            "    fmi3Boolean noSetFMUStatePriorToCurrentPoint, fmi3Boolean *enterEventMode,\n"
            "    fmi3Boolean *terminateSimulation)",
            "fmi3Warning");
  fmu3_stub(c, "fmi3SetTime(fmi3Instance instance, fmi3Float64 time)", "fmi3Discard");
  fmu3_stub(c,
            "fmi3GetEventIndicators(fmi3Instance instance, fmi3Float64 eventIndicators[],\n"
            "    size_t nEventIndicators)",
            "fmi3Warning");
  fmu3_stub(c,
            "fmi3GetContinuousStates(fmi3Instance instance, fmi3Float64 continuousStates[],\n"
            "    size_t nContinuousStates)",
            "fmi3Warning");
  fmu3_stub(c,
            "fmi3SetContinuousStates(fmi3Instance instance,\n"
            "    const fmi3Float64 continuousStates[], size_t nContinuousStates)",
            "fmi3Error");
  fmu3_stub(c,
            "fmi3GetContinuousStateDerivatives(fmi3Instance instance,\n"
            "    fmi3Float64 derivatives[], size_t nContinuousStates)",
            "fmi3Error");
  fmu3_stub(c,
            "fmi3GetNominalsOfContinuousStates(fmi3Instance instance, fmi3Float64 nominals[],\n"
            "    size_t nContinuousStates)",
            "fmi3Error");
  fmu3_stub(c,
            "fmi3GetNumberOfEventIndicators(fmi3Instance instance, size_t *nEventIndicators)",
            "fmi3Error");
  fmu3_stub(c,
            "fmi3GetNumberOfContinuousStates(fmi3Instance instance, size_t *nContinuousStates)",
            "fmi3Error");
  fmu3_stub(c,
            "fmi3ActivateModelPartition(fmi3Instance instance,\n"
            "    fmi3ValueReference clockReference, fmi3Float64 activationTime)",
            "fmi3Error");
}

void fmu3_write_makefile(FILE* m, const std::string& id)
{
  fprintf(m, "# -*- Mode: Makefile -*-\n\n");
  const char* const targets[][3] = {{"x86_64-darwin", "cc -fPIC", "dylib"},
                                    {"aarch64-darwin", "cc -fPIC", "dylib"},
                                    {"x86-linux", "cc -fPIC", "so"},
                                    {"x86_64-linux", "cc -fPIC", "so"},
                                    {"aarch64-linux", "cc -fPIC", "so"},
                                    {"x86_64-windows", "gcc -static-libgcc", "dll"}};
  for (const auto& t : targets) {
    fprintf(m, "%s:\n", t[0]);
    fprintf(m, "\tmkdir -p binaries/%s\n", t[0]);
    fprintf(m, "\t%s -shared -I${FMI3_HOME} -Wno-array-bounds sources/all.c -o binaries/%s/%s.%s\n",
            t[1], t[0], id.c_str(), t[2]);
    fprintf(m, "\tzip -r ../%s.fmu .\n", id.c_str());
    fprintf(m, "\n");
  }
}

}  // namespace

int RV_generate_fmu3_code(RV_monitor_ptr monitor, const char* path, int level, bdd_ptr cube,
                          boolean booleanize, RV_codegen_declare_fn hook)
{
  FmuUnit unit;
  if (fmu_prepare_unit(unit, monitor, path, level, cube, booleanize, hook) != 0) return 1;
  CgPrinter printer(unit.env, false);

  std::vector<FmuInput> inputs;
  if (!fmu3_inputs(unit, monitor, printer, inputs)) return 1;

  try {
    fmu3_write_description(unit, printer, inputs);
  } catch (const FmuXmlError&) {
    StreamMgr_print_error(unit.streams, "Error write FMU XML descriptions.\n");
    return 1;
  }

  FILE* c = CmdOpenFile(unit.env, unit.all_c.c_str());
  if (c == NULL) return 1;
  fmu3_write_source(c, unit, printer, inputs);
  Cmd_close_file(c);
  FILE* m = CmdOpenFile(unit.env, unit.makefile.c_str());
  if (m == NULL) return 1;
  fmu3_write_makefile(m, unit.identifier);
  Cmd_close_file(m);
  return 0;
}
