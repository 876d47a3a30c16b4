/* List conversions that make nodes through the node manager. */
#include <vector>

#include "base/core/utils/node_record.h"
#include "base/core/utils/utils.h"

node_ptr Utils_olist_to_node_list(NodeMgr_ptr nodemgr, Olist_ptr list)
{
  std::vector<void*> elements;
  for (Oiter it = Olist_first(list); !Oiter_is_end(it); it = Oiter_next(it)) {
    elements.push_back(Oiter_element(it));
  }
  node_ptr result = Nil;
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    result = node_record_cons(nodemgr, NODE_PTR(*it), result);
  }
  return result;
}
