// The algebraic normal form of sums and products of symbols and immediates over at most 64
// distinct symbols, computed on bit masks and built as expressions once. Expanding such a tree
// node by node builds every intermediate sum as expressions (a heap block per monomial) and
// merges them again; on masks an intermediate monomial is 16 bytes, and only the result's
// monomials are allocated. Costs one read of the tree, O(N) per product of N coded monomials
// (radix sort), O(N log k) per sum of k sets of N in all (pairwise merges), and the result's
// construction.
#pragma once

#include "expr/expr.hpp"

#include <vector>

namespace ond::simps {

// Sets `out` to the normal form of the exclusive-or of `terms` (canonical: an immediate, a
// symbol, a product of ascending symbols or a sum of such in order) and returns true; returns
// false, with `out` untouched, when a term holds an Or or ESF node or the terms use more than 64
// symbols. An operator node without arguments counts as 0, as everywhere in the passes. Refused
// with std::bad_alloc, before anything is built, when a product or the result does not fit in
// memory (see require_memory); the terms are only read.
bool coded_anf(std::vector<Expr const*> const& terms, Expr& out);

} // namespace ond::simps
