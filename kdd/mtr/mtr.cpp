/* Variable group trees. */
#include "kdd/mtr/mtr.h"

#include <string.h>

#include <vector>

#include "kdd/util/util.h"

DdGroupNode* Gtree_NewNode(void) { return ALLOC(DdGroupNode, 1); }

void Gtree_FreeNode(DdGroupNode* node)
{
  if (node != NULL) Mem_free(node);
}

DdGroupNode* Gtree_NewTree(void)
{
  DdGroupNode* n = Gtree_NewNode();
  if (n == NULL) return NULL;
  n->attrs = GTREE_PLAIN;
  n->enclosing = n->first_sub = n->prev_sib = n->next_sib = n->last_sub = NULL;
  return n;
}

DdGroupNode* Gtree_NewGroupTree(uint32_t first_level, uint32_t span)
{
  DdGroupNode* n = Gtree_NewTree();
  if (n == NULL) return NULL;
  n->first_level = first_level;
  n->span = span;
  n->top_var = 0;
  return n;
}

void Gtree_DeleteTree(DdGroupNode* node)
{
  while (node != NULL) {
    DdGroupNode* next = node->next_sib;
    if (!(node->attrs & GTREE_LEAF)) Gtree_DeleteTree(node->first_sub);
    Gtree_FreeNode(node);
    node = next;
  }
}

static DdGroupNode* gtree_clone_list(const DdGroupNode* node, DdGroupNode* enclosing, int factor,
                                     DdGroupNode** tail)
{
  DdGroupNode* head = NULL;
  DdGroupNode* prev = NULL;
  for (; node != NULL; node = node->next_sib) {
    DdGroupNode* c = Gtree_NewTree();
    if (c == NULL) {
      Gtree_DeleteTree(head);
      return NULL;
    }
    c->attrs = node->attrs;
    c->first_level = node->first_level * (uint32_t)factor;
    c->span = node->span * (uint32_t)factor;
    c->top_var = node->top_var * (uint32_t)factor;
    c->enclosing = enclosing;
    c->prev_sib = prev;
    if (prev != NULL) prev->next_sib = c;
    else head = c;
    prev = c;
    if (!(node->attrs & GTREE_LEAF) && node->first_sub != NULL) {
      c->first_sub = gtree_clone_list(node->first_sub, c, factor, &c->last_sub);
      if (c->first_sub == NULL) {
        Gtree_DeleteTree(head);
        return NULL;
      }
    }
  }
  if (tail != NULL) *tail = prev;
  return head;
}

DdGroupNode* Gtree_Clone(const DdGroupNode* node, int factor)
{
  if (factor < 1 || node == NULL) return NULL;
  return gtree_clone_list(node, node->enclosing, factor, NULL);
}

void Gtree_AdoptFirst(DdGroupNode* parent, DdGroupNode* node)
{
  node->enclosing = parent;
  node->prev_sib = NULL;
  node->next_sib = parent->first_sub;
  if (parent->first_sub != NULL) parent->first_sub->prev_sib = node;
  else parent->last_sub = node;
  parent->first_sub = node;
}

void Gtree_AdoptLast(DdGroupNode* parent, DdGroupNode* node)
{
  node->enclosing = parent;
  node->next_sib = NULL;
  DdGroupNode* last = parent->last_sub;
  parent->last_sub = node;
  if (last == NULL) {
    node->prev_sib = NULL;
    parent->first_sub = node;
    return;
  }
  last->next_sib = node;
  node->prev_sib = last;
}

DdGroupNode* Gtree_NewFirstChild(DdGroupNode* parent)
{
  DdGroupNode* n = Gtree_NewTree();
  if (n != NULL) Gtree_AdoptFirst(parent, n);
  return n;
}

DdGroupNode* Gtree_NewLastChild(DdGroupNode* parent)
{
  DdGroupNode* n = Gtree_NewTree();
  if (n != NULL) Gtree_AdoptLast(parent, n);
  return n;
}

void Gtree_LinkAfter(DdGroupNode* node, DdGroupNode* new_node)
{
  new_node->enclosing = node->enclosing;
  new_node->prev_sib = node;
  new_node->next_sib = node->next_sib;
  if (node->next_sib != NULL) node->next_sib->prev_sib = new_node;
  else if (node->enclosing != NULL) node->enclosing->last_sub = new_node;
  node->next_sib = new_node;
}

static DdGroupNode* gtree_new_group(uint32_t attrs, uint32_t first, uint32_t span,
                                    DdGroupNode* enclosing)
{
  DdGroupNode* n = Gtree_NewTree();
  if (n == NULL) return NULL;
  n->attrs = attrs;
  n->first_level = first;
  n->span = span;
  n->enclosing = enclosing;
  return n;
}

static DdGroupNode* gtree_add_group(DdGroupNode* root, uint32_t f, uint32_t s, uint32_t a,
                                    bool in_order)
{
  const uint32_t e = f + s;
  for (;;) {
    if (s == 0) return NULL;
    if (f < root->first_level || e > root->first_level + root->span) return NULL;
    if (f == root->first_level && s == root->span) {
      root->attrs = a;
      return root;
    }
    if (root->first_sub == NULL) {
      DdGroupNode* n = gtree_new_group(a, f, s, root);
      if (n != NULL) root->first_sub = root->last_sub = n;
      return n;
    }
    DdGroupNode* p = NULL;
    DdGroupNode* c = root->first_sub;
    /* In a list in level order, a group after the last subgroup skips
       them all. */
    DdGroupNode* last = root->last_sub;
    if (in_order && !(root->attrs & GTREE_LEAF) && f >= last->first_level + last->span) {
      p = last;
      c = NULL;
    }
    while (c != NULL && f >= c->first_level + c->span) {
      p = c;
      c = c->next_sib;
    }
    if (c == NULL) {
      DdGroupNode* n = gtree_new_group(a, f, s, root);
      if (n == NULL) return NULL;
      n->prev_sib = p;
      p->next_sib = n;
      root->last_sub = n;
      return n;
    }
    if (f >= c->first_level && e <= c->first_level + c->span) {
      root = c; /* the group lies inside c */
      continue;
    }
    if (e <= c->first_level) {
      DdGroupNode* n = gtree_new_group(a, f, s, root);
      if (n == NULL) return NULL;
      n->prev_sib = p;
      n->next_sib = c;
      c->prev_sib = n;
      if (p != NULL) p->next_sib = n;
      else root->first_sub = n;
      return n;
    }
    if ((f < c->first_level && e < c->first_level + c->span) || f > c->first_level) return NULL;
    /* The new group encloses c and the siblings that end within it; a
       sibling that starts inside and ends beyond would be cut. */
    DdGroupNode* adopted = c;
    while (adopted->next_sib != NULL &&
           adopted->next_sib->first_level + adopted->next_sib->span <= e) {
      adopted = adopted->next_sib;
    }
    if (adopted->next_sib != NULL && adopted->next_sib->first_level < e) return NULL;
    DdGroupNode* n = gtree_new_group(a, f, s, root);
    if (n == NULL) return NULL;
    n->first_sub = c;
    n->last_sub = adopted;
    n->prev_sib = p;
    n->next_sib = adopted->next_sib;
    if (adopted->next_sib != NULL) adopted->next_sib->prev_sib = n;
    else root->last_sub = n;
    if (p != NULL) p->next_sib = n;
    else root->first_sub = n;
    c->prev_sib = NULL;
    adopted->next_sib = NULL;
    for (DdGroupNode* x = c; x != NULL; x = x->next_sib) x->enclosing = n;
    return n;
  }
}

DdGroupNode* Gtree_AddGroup(DdGroupNode* root, uint32_t f, uint32_t s, uint32_t a)
{
  return gtree_add_group(root, f, s, a, false);
}

DdGroupNode* Gtree_AddGroupInOrder(DdGroupNode* root, uint32_t f, uint32_t s, uint32_t a)
{
  return gtree_add_group(root, f, s, a, true);
}

int Gtree_ListsInOrder(const DdGroupNode* root)
{
  /* An explicit stack: trees may be deep. */
  std::vector<const DdGroupNode*> todo;
  if (root != NULL && !(root->attrs & GTREE_LEAF) && root->first_sub != NULL) {
    todo.push_back(root->first_sub);
  }
  while (!todo.empty()) {
    const DdGroupNode* c = todo.back();
    todo.pop_back();
    for (; c != NULL; c = c->next_sib) {
      const DdGroupNode* next = c->next_sib;
      if (next != NULL && (uint64_t)c->first_level + c->span > next->first_level) return 0;
      if (!(c->attrs & GTREE_LEAF) && c->first_sub != NULL) todo.push_back(c->first_sub);
    }
  }
  return 1;
}

DdGroupNode* Gtree_LookupGroup(DdGroupNode* root, uint32_t f, uint32_t s)
{
  if (s == 0 || f < root->first_level) return NULL;
  DdGroupNode* node = root;
  while (f >= node->first_level && f + s <= node->first_level + node->span) {
    if (node->first_level == f && node->span == s) return node;
    DdGroupNode* c = node->first_sub;
    while (c != NULL && c->first_level + c->span <= f) c = c->next_sib;
    if (c == NULL || c->first_level > f) return NULL;
    node = c;
  }
  return NULL;
}

DdGroupNode* Gtree_RemoveGroup(DdGroupNode* g)
{
  DdGroupNode* up = g->enclosing;
  if (up == NULL) return NULL;
  if (g->first_sub != NULL && !(g->attrs & GTREE_LEAF)) {
    DdGroupNode* first = g->first_sub;
    DdGroupNode* last = first;
    for (DdGroupNode* x = first; x != NULL; x = x->next_sib) {
      x->enclosing = up;
      last = x;
    }
    last->next_sib = g->next_sib;
    if (g->next_sib != NULL) g->next_sib->prev_sib = last;
    if (up->last_sub == g) up->last_sub = last;
    first->prev_sib = g->prev_sib;
    if (g->prev_sib != NULL) g->prev_sib->next_sib = first;
    else up->first_sub = first;
  }
  else {
    if (g->next_sib != NULL) g->next_sib->prev_sib = g->prev_sib;
    if (up->last_sub == g) up->last_sub = g->prev_sib;
    if (g->prev_sib != NULL) {
      g->prev_sib->next_sib = g->next_sib;
      if (up->first_sub == g) {
        DdGroupNode* e = g->prev_sib;
        fprintf(stderr, "FAILING GROUP: low=%d, idx=%d, size=%d\n", (int)g->first_level,
                (int)g->top_var, (int)g->span);
        fprintf(stderr, "Elder that should be null: low=%d, idx=%d, size=%d\n",
                (int)e->first_level, (int)e->top_var, (int)e->span);
        up->first_sub = g->next_sib;
      }
    }
    else if (up->first_sub == g) {
      up->first_sub = g->next_sib;
    }
  }
  Gtree_FreeNode(g);
  return up;
}

int Gtree_ShiftLevels(DdGroupNode* node, int offset)
{
  int64_t v = (int64_t)node->first_level + offset;
  if (v < 0) return 0;
  node->first_level = (uint32_t)v;
  if (node->attrs & GTREE_LEAF) return 1;
  for (DdGroupNode* c = node->first_sub; c != NULL; c = c->next_sib) {
    if (!Gtree_ShiftLevels(c, offset)) return 0;
  }
  return 1;
}

int Gtree_ExchangeGroups(DdGroupNode* a, DdGroupNode* b)
{
  DdGroupNode* u;
  DdGroupNode* v;
  if (a->next_sib == b) {
    u = a;
    v = b;
  }
  else if (b->next_sib == a) {
    u = b;
    v = a;
  }
  else {
    return 0;
  }
  DdGroupNode* parent = u->enclosing;
  if (parent == NULL || v->enclosing != parent) return 0;
  DdGroupNode* before = u->prev_sib;
  DdGroupNode* after = v->next_sib;
  v->prev_sib = before;
  if (before != NULL) before->next_sib = v;
  else parent->first_sub = v;
  v->next_sib = u;
  u->prev_sib = v;
  u->next_sib = after;
  if (after != NULL) after->prev_sib = u;
  else parent->last_sub = u;
  if (!Gtree_ShiftLevels(u, (int)v->span)) return 0;
  if (!Gtree_ShiftLevels(v, -(int)u->span)) return 0;
  return 1;
}

static void gtree_write(const DdGroupNode* node, int top)
{
  printf("(%d", (int)node->first_level);
  if ((node->attrs & GTREE_LEAF) || node->first_sub == NULL) {
    printf(",");
  }
  else {
    for (const DdGroupNode* c = node->first_sub; c != NULL; c = c->next_sib) gtree_write(c, 0);
  }
  Gtree_WriteGroupEnd(node->first_level + node->span - 1, node->attrs);
  if (top) printf("\n");
}

void Gtree_WriteGroupEnd(uint32_t last_level, uint32_t attrs)
{
  printf("%d", (int)last_level);
  if (attrs != GTREE_PLAIN) {
    printf("|");
    if (attrs & GTREE_PINNED) printf("F");
    if (attrs & GTREE_FRESH) printf("N");
    if (attrs & GTREE_LOOSE) printf("S");
  }
  printf(")");
}

void Gtree_WriteGroups(const DdGroupNode* root, int silent)
{
  if (silent || root == NULL) return;
  gtree_write(root, 1);
}

void Gtree_DumpNodes(const DdGroupNode* node)
{
  for (; node != NULL; node = node->next_sib) {
    printf("N=0x%-8lx C=0x%-8lx Y=0x%-8lx E=0x%-8lx P=0x%-8lx F=%x L=%d S=%d\n",
           (unsigned long)(uintptr_t)node, (unsigned long)(uintptr_t)node->first_sub,
           (unsigned long)(uintptr_t)node->next_sib, (unsigned long)(uintptr_t)node->prev_sib,
           (unsigned long)(uintptr_t)node->enclosing, (unsigned)node->attrs,
           (int)node->first_level, (int)node->span);
    if (!(node->attrs & GTREE_LEAF)) Gtree_DumpNodes(node->first_sub);
  }
}

DdGroupNode* Gtree_ParseGroups(FILE* stream, int leaves)
{
  DdGroupNode* root = Gtree_NewGroupTree(0, (uint32_t)leaves);
  if (root == NULL) return NULL;
  for (;;) {
    int first, span;
    char word[41];
    int got = fscanf(stream, "%d %d %40s", &first, &span, word);
    if (got == EOF) return root;
    /* A word of more than 39 characters is malformed. */
    if (got < 3 || first < 0 || (int64_t)first + span > leaves || span <= 0 ||
        strlen(word) > 39) {
      Gtree_DeleteTree(root);
      return NULL;
    }
    uint32_t attrs = GTREE_PLAIN;
    for (const char* c = word; *c != '\0'; c++) {
      switch (*c) {
      case 'D': break;
      case 'F': attrs |= GTREE_PINNED; break;
      case 'N': attrs |= GTREE_FRESH; break;
      case 'S': attrs |= GTREE_LOOSE; break;
      case 'T': attrs |= GTREE_LEAF; break;
      default:
        Gtree_DeleteTree(root);
        return NULL;
      }
    }
    if (Gtree_AddGroup(root, (uint32_t)first, (uint32_t)span, attrs) == NULL) {
      Gtree_DeleteTree(root);
      return NULL;
    }
  }
}
