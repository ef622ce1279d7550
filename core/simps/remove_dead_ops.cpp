// Removal of dead operands on a sorted list: duplicates of Or and Mul, cancelling pairs and zeros
// of Add, neutral immediates, one-argument nodes. One linear pass compacting the list in place;
// on a list the node loop knows to ascend strictly there is nothing to compare, and only the
// immediates that close the list are looked at.
#include "expr/collapse.hpp"
#include "simps/simplify.hpp"
#include "simps/simplify_rec.hpp"

#include <utility>

namespace ond::simps {

namespace {

// Replaces an operator node by its single argument, or by 0 when it has none; the facts were
// about the list that is gone.
bool collapse_short(Expr& e, ListFacts& f) {
    ExprArgs& a = e.args();
    if (a.empty()) {
        e = Expr::imm(false);
        f = {};
        return true;
    }
    if (!collapse_single(e)) return false;
    f = {};
    return true;
}

// Keeps the first of every run of equal neighbours; a strict list has none.
bool remove_set_duplicates(Expr& e, ListFacts& f) {
    auto& c = e.args().container();
    if (c.empty()) {
        e = Expr::imm(false);
        f = {};
        return true;
    }
    std::size_t w = f.strict ? c.size() : 1;
    for (std::size_t r = w; r < c.size(); ++r) {
        if (c[r] == c[w - 1]) continue;
        if (w != r) c[w] = std::move(c[r]);
        ++w;
    }
    bool changed = w != c.size();
    if (changed) {
        c.erase(c.begin() + w, c.end());
        c.shrink_to_fit();
    }
    // The neutral immediate closes a sorted list.
    bool neutral = e.is_mul();
    if (c.size() >= 2 && c.back().is_imm() && c.back().imm_value() == neutral) {
        c.pop_back();
        changed = true;
    }
    return collapse_short(e, f) || changed;
}

// Runs of equal neighbours cancel in pairs; an immediate 0 goes whatever its run's length. On a
// strict list every run has one element, and a 0 can only be among the last two (1 sorts after
// it).
bool remove_cancelling(Expr& e, ListFacts& f) {
    auto& c = e.args().container();
    std::size_t w = 0, r = 0, n = c.size();
    if (f.strict) w = r = n < 2 ? 0 : n - 2;
    while (r < n) {
        std::size_t end = r + 1;
        while (end < n && c[end] == c[r]) ++end;
        if ((end - r) % 2 == 1 && !c[r].is_zero()) {
            if (w != r) c[w] = std::move(c[r]);
            ++w;
        }
        r = end;
    }
    bool changed = w != n;
    if (changed) {
        c.erase(c.begin() + w, c.end());
        c.shrink_to_fit();
    }
    return collapse_short(e, f) || changed;
}

} // namespace

bool remove_dead_ops_no_rec(Expr& e) {
    ListFacts f;
    return remove_dead_ops_node(e, f);
}

// A strict list stays strict when elements leave it.
bool remove_dead_ops_node(Expr& e, ListFacts& f) {
    switch (e.type()) {
    case expr_type_id::or_:
    case expr_type_id::mul: return remove_set_duplicates(e, f);
    case expr_type_id::add: return remove_cancelling(e, f);
    default: return false;
    }
}

bool remove_dead_ops(Expr& e) {
    return bottom_up(e, constants_prop_no_rec, remove_dead_ops_no_rec);
}

} // namespace ond::simps
