/* The dump walk: describes the hierarchy to a dumper as a sequence of
   snippets. Every module type is dumped once, at its first instance in
   depth-first order. */
#include "base/core/hrc/hrc.h"

#include <initializer_list>

#include "base/core/node/node.h"
#include "base/core/parser/parser.h"
#include "base/core/utils/assoc.h"

namespace {

struct HrcWalk {
  HrcDumper_ptr dumper;
  HrcDumperInfo info;
  hash_ptr visited; /* module names already dumped */

  void send(HrcDumperSnippet snippet, int stage)
  {
    info.stage = stage;
    HrcDumper_dump_snippet(dumper, snippet, &info);
  }
  void begin(HrcDumperSnippet snippet) { send(snippet, HRC_STAGE_BEGIN); }
  void end(HrcDumperSnippet snippet) { send(snippet, HRC_STAGE_END); }
  void item(HrcDumperSnippet snippet) { send(snippet, HRC_STAGE_BEGIN | HRC_STAGE_END); }

  /* One item per element: item1 = the element's left (or the element
     itself), item2 = its right (or left unchanged). */
  enum Payload { PAYLOAD_LEFT_RIGHT, PAYLOAD_ELEMENT, PAYLOAD_RIGHT_LEFT };
  void items(Olist_ptr list, HrcDumperSnippet snippet, Payload payload)
  {
    for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
      node_ptr element = NODE_PTR(Oiter_element(it));
      switch (payload) {
        case PAYLOAD_LEFT_RIGHT:
          info.item1 = node_get_left(element);
          info.item2 = node_get_right(element);
          break;
        case PAYLOAD_ELEMENT:
          info.item1 = element;
          break;
        case PAYLOAD_RIGHT_LEFT:
          info.item1 = node_get_right(element);
          info.item2 = node_get_left(element);
          break;
      }
      info.last_in_list = Olist_is_last_iter(list, it);
      item(snippet);
    }
  }

  void symbols(Olist_ptr list, int list_type, Payload payload)
  {
    info.list_type = list_type;
    info.list_is_empty = Olist_is_empty(list);
    begin(HDS_LIST_SYMBOLS);
    HrcDumper_inc_indent(dumper);
    items(list, HDS_SYMBOL, payload);
    HrcDumper_dec_indent(dumper);
    end(HDS_LIST_SYMBOLS);
  }

  /* One list of a group: its items, the property type to set first (0:
     keep), whether the list counts for the emptiness of the group. */
  struct Section {
    Olist_ptr list;
    HrcDumperSnippet kind;
    Payload payload;
    int spec_type = 0;
    boolean counts = true;
  };

  /* A group of lists sent as one list snippet, items indented or not. */
  void group(HrcDumperSnippet list_kind, boolean indent, std::initializer_list<Section> sections)
  {
    info.list_is_empty = true;
    for (const Section& s : sections) {
      if (s.counts && !Olist_is_empty(s.list)) info.list_is_empty = false;
    }
    begin(list_kind);
    if (indent) HrcDumper_inc_indent(dumper);
    for (const Section& s : sections) {
      if (s.spec_type != 0) info.spec_type = s.spec_type;
      items(s.list, s.kind, s.payload);
    }
    if (indent) HrcDumper_dec_indent(dumper);
    end(list_kind);
  }

  void instances(Slist_ptr children);
  void module(HrcNode_ptr node);
};

void HrcWalk::instances(Slist_ptr children)
{
  info.list_type = HSL_STATE_VARS;
  info.list_is_empty = Slist_is_empty(children);
  begin(HDS_LIST_MOD_INSTANCES);
  HrcDumper_inc_indent(dumper);
  for (SlistIter it = Slist_first(children); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    HrcNode_ptr child = HRC_NODE(SlistIter_element(it));
    const boolean last = SlistIter_is_last(it);
    info.last_in_list = last;
    info.item1 = HrcNode_get_instance_name(child);
    info.item2 = HrcNode_get_name(child);
    begin(HDS_MOD_INSTANCE);
    item(HDS_MOD_INSTANCE_VARNAME);
    info.item1 = HrcNode_get_name(child);
    item(HDS_MOD_INSTANCE_MODNAME);

    group(HDS_LIST_MOD_INSTANCE_ACTUAL_PARAMS, false,
          {{HrcNode_get_actual_parameters(child), HDS_MOD_INSTANCE_ACTUAL_PARAM,
            PAYLOAD_LEFT_RIGHT}});

    info.last_in_list = last;
    end(HDS_MOD_INSTANCE);
  }
  info.list_is_empty = Slist_is_empty(children);
  HrcDumper_dec_indent(dumper);
  end(HDS_LIST_MOD_INSTANCES);
}

void HrcWalk::module(HrcNode_ptr node)
{
  /* children oldest first; the copy is given back also when an error
     unwinds through the walk */
  struct ReversedChildren {
    Slist_ptr list;
    ~ReversedChildren() { Slist_destroy(list); }
  } reversed{Slist_copy_reversed(HrcNode_get_child_hrc_nodes(node))};
  Slist_ptr children = reversed.list;
  insert_assoc(visited, HrcNode_get_name(node), PTR_FROM_INT(void*, 1));

  info.hrc_node = node;
  info.item1 = HrcNode_get_crude_name(node);
  info.item2 = NODE_FROM_INT(HrcNode_get_lineno(node));
  begin(HDS_MOD);
  HrcDumper_inc_indent(dumper);
  item(HDS_MOD_NAME);

  group(HDS_LIST_MOD_FORMAL_PARAMS, false,
        {{HrcNode_get_formal_parameters(node), HDS_MOD_FORMAL_PARAM, PAYLOAD_LEFT_RIGHT}});

  instances(children);

  symbols(HrcNode_get_state_variables(node), HSL_STATE_VARS, PAYLOAD_LEFT_RIGHT);
  symbols(HrcNode_get_input_variables(node), HSL_INPUT_VARS, PAYLOAD_LEFT_RIGHT);
  symbols(HrcNode_get_frozen_variables(node), HSL_FROZEN_VARS, PAYLOAD_LEFT_RIGHT);
  symbols(HrcNode_get_defines(node), HSL_DEFINES, PAYLOAD_LEFT_RIGHT);
  symbols(HrcNode_get_array_defines(node), HSL_DEFINES, PAYLOAD_LEFT_RIGHT);
  symbols(HrcNode_get_functions(node), HSL_FUNCTIONS, PAYLOAD_LEFT_RIGHT);
  symbols(HrcNode_get_constants(node), HSL_CONSTANTS, PAYLOAD_ELEMENT);

  group(HDS_LIST_ASSIGNS, true,
        {{HrcNode_get_init_assigns(node), HDS_ASSIGN_INIT, PAYLOAD_LEFT_RIGHT},
         {HrcNode_get_invar_assigns(node), HDS_ASSIGN_INVAR, PAYLOAD_LEFT_RIGHT},
         {HrcNode_get_next_assigns(node), HDS_ASSIGN_NEXT, PAYLOAD_LEFT_RIGHT},
         {HrcNode_get_urgent_assigns(node), HDS_ASSIGN_URGENT, PAYLOAD_LEFT_RIGHT}});
  group(HDS_LIST_CONSTRAINTS, false,
        {{HrcNode_get_init_exprs(node), HDS_CONSTRAINT_INIT, PAYLOAD_ELEMENT},
         {HrcNode_get_invar_exprs(node), HDS_CONSTRAINT_INVAR, PAYLOAD_ELEMENT},
         {HrcNode_get_trans_exprs(node), HDS_CONSTRAINT_TRANS, PAYLOAD_ELEMENT},
         {HrcNode_get_urgent_exprs(node), HDS_CONSTRAINT_URGENT, PAYLOAD_ELEMENT}});
  group(HDS_LIST_FAIRNESS, false,
        {{HrcNode_get_justice(node), HDS_JUSTICE, PAYLOAD_ELEMENT},
         {HrcNode_get_compassion(node), HDS_COMPASSION, PAYLOAD_LEFT_RIGHT}});
  group(HDS_LIST_PREDS_MIRRORS, false,
        {{HrcNode_get_preds(node), HDS_PRED, PAYLOAD_LEFT_RIGHT},
         {HrcNode_get_mirrors(node), HDS_MIRROR, PAYLOAD_LEFT_RIGHT}});
  /* the problems do not count for the emptiness of the group, and keep
     the last property type */
  group(HDS_LIST_SPECS, false,
        {{HrcNode_get_ctl_specs(node), HDS_SPEC, PAYLOAD_RIGHT_LEFT, HRC_SPEC_CTL},
         {HrcNode_get_ltl_specs(node), HDS_SPEC, PAYLOAD_RIGHT_LEFT, HRC_SPEC_LTL},
         {HrcNode_get_psl_specs(node), HDS_SPEC, PAYLOAD_RIGHT_LEFT, HRC_SPEC_PSL},
         {HrcNode_get_invar_specs(node), HDS_SPEC, PAYLOAD_RIGHT_LEFT, HRC_SPEC_INVAR},
         {HrcNode_get_compute_specs(node), HDS_SPEC, PAYLOAD_RIGHT_LEFT, HRC_SPEC_COMPUTE},
         {HrcNode_get_psynth_problems(node), HDS_PSYNTH_PROBLEM, PAYLOAD_RIGHT_LEFT, 0, false},
         {HrcNode_get_kltl_problems(node), HDS_KLTL_PROBLEM, PAYLOAD_RIGHT_LEFT, 0, false},
         {HrcNode_get_define_properties(node), HDS_DEFINE_PROPERTY, PAYLOAD_RIGHT_LEFT, 0,
          false}});

  info.item1 = HrcNode_get_crude_name(node);
  info.item2 = NODE_FROM_INT(HrcNode_get_lineno(node));
  info.hrc_node = node;
  HrcDumper_dec_indent(dumper);
  end(HDS_MOD);

  for (SlistIter it = Slist_first(children); !SlistIter_is_end(it); it = SlistIter_next(it)) {
    HrcNode_ptr child = HRC_NODE(SlistIter_element(it));
    if (find_assoc(visited, HrcNode_get_name(child)) == Nil) module(child);
  }
}

}  // namespace

void Hrc_dump_hierarchy(HrcNode_ptr root, HrcDumper_ptr dumper)
{
  HrcWalk walk;
  walk.dumper = dumper;
  walk.info = HrcDumperInfo();
  walk.visited = new_assoc();
  /* the table is given back also when an error unwinds through the walk */
  struct Cleanup {
    hash_ptr table;
    ~Cleanup() { free_assoc(table); }
  } cleanup{walk.visited};

  walk.info.hrc_node = root;
  walk.begin(HDS_HRC_TOP);
  walk.info.list_is_empty = (root == NULL);
  walk.begin(HDS_LIST_MODS);
  if (root != NULL) walk.module(root);
  walk.info.list_is_empty = (root == NULL);
  walk.end(HDS_LIST_MODS);

  KavloEnv_ptr env = EnvObject_get_environment(ENV_OBJECT(dumper));
  node_ptr errors = Parser_get_syntax_errors_list(env);
  walk.info.list_is_empty = (errors == Nil);
  walk.begin(HDS_COMPILER_INFO);
  HrcDumper_inc_indent(dumper);
  walk.begin(HDS_LIST_SYNTAX_ERRORS);
  HrcDumper_inc_indent(dumper);
  for (node_ptr l = errors; l != Nil; l = node_get_right(l)) {
    Parser_get_syntax_error(node_get_left(l), &walk.info.error_filename,
                            &walk.info.error_lineno, &walk.info.error_token,
                            &walk.info.error_message);
    walk.item(HDS_ERROR);
  }
  HrcDumper_dec_indent(dumper);
  walk.end(HDS_LIST_SYNTAX_ERRORS);
  HrcDumper_dec_indent(dumper);
  walk.end(HDS_COMPILER_INFO);
  walk.end(HDS_HRC_TOP);
}
