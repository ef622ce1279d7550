// The driver's internal steps, shared with the ESF expansion: the bottom-up walk and the node
// loop. Not exported from the module.
#pragma once

#include "expr/expr.hpp"

namespace ond::simps {

// The recursive form of single-node passes: a leaf is left alone; otherwise every argument is
// rewritten first, then `passes` run on the node, in order. True when anything changed.
template <class... Pass>
bool bottom_up(Expr& e, Pass... passes) {
    if (!e.has_args()) return false;
    bool changed = false;
    for (Expr& a : e.args()) changed |= bottom_up(a, passes...);
    ((changed |= passes(e)), ...);
    return changed;
}

// The elementary symmetric function of degree 0 is the constant 1, whatever its arguments: an
// ESF node of degree 0 becomes the immediate 1. The constant rules and the collapse of empty
// nodes apply it first, so that no pass order can read such a node as 0.
inline bool esf_degree_zero_to_one(Expr& e) {
    if (!e.is_esf() || e.esf_degree() != 0) return false;
    e = Expr::imm(true);
    return true;
}

// What the node loop knows of a node's list without reading it again. Reading a list of products
// touches one heap block per element, and on large sums that memory traffic is most of the cost
// of a pass; the walk and the passes that establish these facts hand them on, and a pass that
// changes the node in any other way drops them. Only ever an under-statement: a fact left false
// costs a scan, a fact wrongly true would skip one that finds work.
struct ListFacts {
    bool strict = false;      // the list ascends strictly: sorted, no two equal elements
    bool args_strict = false; // every argument that has arguments has a strictly ascending list
};

// The passes of the node loop that use and keep the facts; the public `_no_rec` forms are these
// with no facts known, and simplify_node is simplify_no_rec's loop.
bool flatten_node(Expr& e, ListFacts& f);
bool remove_dead_ops_node(Expr& e, ListFacts& f);
bool expand_node(Expr& e, ListFacts& f);

// Simplifies the arguments first, sorts the node unless they already ascend strictly, then runs
// the node loop.
bool simplify_rec(Expr& e);
// Repeats the single-node passes on `e` until expansion no longer changes it.
bool simplify_no_rec(Expr& e);
bool simplify_node(Expr& e, ListFacts& f);

} // namespace ond::simps
