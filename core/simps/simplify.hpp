// The simplification passes of ond::simps: single-node rewrites (the `_no_rec` functions, which
// report a change with their result), their recursive forms, and the driver `simplify` that
// brings a tree to its normal form, an exclusive-or of products as far as products allow.
#pragma once

#include "expr/expr.hpp"
#include "linalg/matrix.hpp"
#include "linalg/vector.hpp"

namespace ond::simps {

// Full simplification of one tree: a bottom-up walk that sorts each argument list once its
// arguments are simplified and runs the node loop on it.
OND_API Expr& simplify(Expr& e);
// The simplification of a copy of `e`, without copying the products it expands.
OND_API Expr simplified(Expr const& e);
// simplify on every element, first to last.
OND_API Vector& simplify(Vector& v);
// simplify on every element in row-major order.
OND_API Matrix& simplify(Matrix& m);

// Sort the node's own argument list (duplicates stay).
OND_API void sort_no_rec(Expr& e);
// Sort every argument list of the tree, bottom-up.
OND_API void sort(Expr& e);

// Merge same-operator children into the node; collapse empty and one-argument nodes.
OND_API bool flatten_no_rec(Expr& e);
OND_API bool flatten(Expr& e);

// A product holding the immediate 0 becomes 0.
OND_API bool constants_prop_no_rec(Expr& e);
OND_API bool constants_prop(Expr& e);
// Immediates inside an ESF node; needs a sorted argument list.
OND_API bool constants_prop_sorted_no_rec(Expr& e);

// Duplicates, cancelling pairs, neutral immediates and one-argument nodes; needs a sorted list.
OND_API bool remove_dead_ops_no_rec(Expr& e);
// remove_dead_ops on every argument, then constants_prop_no_rec and remove_dead_ops_no_rec.
OND_API bool remove_dead_ops(Expr& e);

// Distributes one product over the sums among its factors; needs a sorted list.
OND_API bool expand_no_rec(Expr& e);
// expand on every argument, then expand_no_rec on the node.
OND_API bool expand(Expr& e);

// Expands every ESF node of the tree, bottom-up, normalising each expansion with the node loop.
OND_API Expr& expand_esf(Expr& e);
// expand_esf on every element, in order.
OND_API Vector& expand_esf(Vector& v);

// Whether the tree has the shape that `simplify` leaves on trees without Or and ESF nodes:
// every argument list sorted, and free of equal neighbours except in ESF nodes; Or, Mul and Add
// nodes with two or more arguments and no child of their own kind; ESF nodes with at least one
// argument; no immediate in a product or a disjunction, no immediate 0 in a sum or an ESF; a
// product holds at most one sum, and then as its last argument behind an Or or ESF factor. (A
// product with an Or or ESF factor keeps the sum its expansion formed, and that sum is not
// revisited, so such trees may hold sums with equal terms or products with a sum that are not
// in this shape.) Meant for tests that check the passes' invariants.
OND_API bool is_canonical(Expr const& e);

} // namespace ond::simps
