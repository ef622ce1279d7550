// Flattening: merges children of the node's own kind into it and collapses empty and
// one-argument nodes. Merging the k children one after the other would cost k passes over the
// growing list; when every list involved ascends strictly (the canonical shape), the merges are
// set operations and are paired off instead, O(N log k) for N elements in all. Otherwise the
// children are merged in order, each merge O(n + m). The node loop's facts can say that the lists
// are sets, which spares reading every element to find out.
#include "expr/collapse.hpp"
#include "simps/simplify.hpp"
#include "simps/simplify_rec.hpp"

#include <iterator>
#include <utility>
#include <vector>

namespace ond::simps {

namespace {

// Whether the `lists` children of kind `kind` and the other arguments, in their order, all ascend
// strictly, and there are enough lists for pairing them off to pay.
bool ascending_sets(ExprArgs const& old, expr_type_id kind, std::size_t lists) {
    if (lists < 3) return false;
    Expr const* prev_single = nullptr;
    for (Expr const& x : old) {
        if (x.type() == kind) {
            if (!x.args().strictly_ascending()) return false;
        } else {
            if (prev_single && !(*prev_single < x)) return false;
            prev_single = &x;
        }
    }
    return true;
}

// With every list strictly ascending, each merge of the sequence keeps the running list strictly
// ascending, so the sequence computes the symmetric difference (Add) or the union of the lists,
// whatever their order: merge them pairwise, like the rounds of a tournament. `known`: the
// caller's facts say so; otherwise the lists are checked here, and three or more are needed for
// the pairing to beat the merges in order.
bool merge_children_as_sets(ExprArgs& old, expr_type_id kind, ExprArgs& out, bool known) {
    std::size_t lists = 0;
    for (Expr const& x : old) lists += x.type() == kind;
    if (!known && !ascending_sets(old, kind, lists)) return false;
    std::vector<ExprArgs> parts;
    parts.reserve(lists + 1);
    ExprArgs singles;
    for (Expr& x : old) {
        if (x.type() == kind)
            parts.emplace_back().swap(x.args());
        else
            singles.push_back(std::move(x));
    }
    if (!singles.empty()) parts.push_back(std::move(singles));
    while (parts.size() > 1) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < parts.size(); i += 2) {
            if (i + 1 < parts.size()) {
                if (kind == expr_type_id::add)
                    parts[i] = ExprArgs::merged_ascending<true>(std::move(parts[i]),
                                                                std::move(parts[i + 1]));
                else
                    parts[i] = ExprArgs::merged_ascending<false>(std::move(parts[i]),
                                                                 std::move(parts[i + 1]));
            }
            if (w != i) parts[w].swap(parts[i]);
            ++w;
        }
        parts.resize(w);
    }
    out.swap(parts[0]);
    return true;
}

// One merge step of a node with same-kind children; the node keeps its kind. The facts say
// whether the lists are known to be sets, and afterwards whether the merged list is one.
void merge_children(Expr& e, std::size_t merged_size, ListFacts& f) {
    expr_type_id kind = e.type();
    ExprArgs old;
    old.swap(e.args());
    bool known = f.strict && f.args_strict;
    f = {};
    if (ExprArgs r; merge_children_as_sets(old, kind, r, known)) {
        e.args().swap(r);
        f.strict = true;
        return;
    }
    ExprArgs r;
    r.reserve(merged_size);
    for (Expr& x : old) {
        if (x.type() == kind) {
            auto first = std::make_move_iterator(x.args().begin());
            auto last = std::make_move_iterator(x.args().end());
            if (kind == expr_type_id::add)
                r.merge_exclusive(first, last);
            else
                r.merge_union(first, last);
        } else if (kind == expr_type_id::add) {
            r.toggle(std::move(x));
        } else {
            r.insert_unique(std::move(x));
        }
    }
    e.args().swap(r);
}

} // namespace

bool flatten_no_rec(Expr& e) {
    ListFacts f;
    return flatten_node(e, f);
}

bool flatten_node(Expr& e, ListFacts& f) {
    bool changed = false;
    for (;;) {
        if (!e.has_args()) return changed;
        if (esf_degree_zero_to_one(e)) {
            changed = true;
            continue;
        }
        ExprArgs& a = e.args();
        if (a.empty()) {
            // Whatever the operator, an empty node stands for 0 here.
            e = Expr::imm(false);
            changed = true;
            continue;
        }
        if (e.is_esf()) return changed;
        if (collapse_single(e)) {
            f = {};
            changed = true;
            continue;
        }
        std::size_t merged = 0;
        bool any = false;
        for (Expr const& x : a) {
            if (x.type() == e.type()) {
                merged += x.args().size();
                any = true;
            } else {
                ++merged;
            }
        }
        if (!any) return changed;
        merge_children(e, merged, f);
        changed = true;
        if (e.is_add() && collapse_single(e)) f = {};
    }
}

bool flatten(Expr& e) { return bottom_up(e, flatten_no_rec); }

} // namespace ond::simps
