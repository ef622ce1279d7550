// The simplification driver: a bottom-up walk that simplifies a node's arguments, sorts its list
// unless they already ascend strictly, and runs the node loop on it. Each loop iteration costs
// the passes' linear or n log n work on that node's list; the walk reads each argument once
// more, right after simplifying it, to compare it with its predecessor.
#include "simps/simplify.hpp"
#include "simps/simplify_rec.hpp"

#include "simps/coded_anf.hpp"

#include "expr/assert.hpp"

#include <algorithm>
#include <vector>

namespace ond::simps {

namespace {

bool has_or_or_esf(Expr const& e) {
    if (!e.has_args()) return false;
    if (e.is_or() || e.is_esf()) return true;
    return std::any_of(e.args().begin(), e.args().end(), has_or_or_esf);
}

} // namespace

Expr& simplify(Expr& e) {
    bool plain = asserts_enabled && !has_or_or_esf(e);
    simplify_rec(e);
    OND_ASSERT(!plain || is_canonical(e), "simplify left a tree without Or and ESF not canonical");
    return e;
}

Vector& simplify(Vector& v) {
    for (Expr& e : v) simplify(e);
    return v;
}

Matrix& simplify(Matrix& m) {
    for (Expr& e : m) simplify(e);
    return m;
}

namespace {

// A product of two or more symbols in strictly ascending order: no pass of the node loop changes
// it (no constant, no nested product, no duplicate, no sum to distribute). Sums of monomials are
// most of what is simplified again, so their terms skip the loop.
bool is_plain_monomial(Expr const& e) {
    if (!e.is_mul()) return false;
    ExprArgs const& a = e.args();
    if (a.size() < 2 || !a[0].is_sym()) return false;
    for (std::size_t i = 1; i < a.size(); ++i)
        if (!a[i].is_sym() || a[i - 1].sym_idx() >= a[i].sym_idx()) return false;
    return true;
}

struct Visited {
    bool changed;
    bool strict; // the node has arguments and its list is known to ascend strictly
};

// A product with a sum or a product among its factors: where simplification forms new monomials.
bool expands(Expr const& e) {
    return e.is_mul() &&
           std::any_of(e.args().begin(), e.args().end(), [](Expr const& x) { return x.has_args(); });
}

Visited visit(Expr& e, bool coded);

// Places `sum`, a canonical argument, where it sorts: a strictly ascending list stays so unless
// it meets its equal.
void insert_sorted(ExprArgs& a, Expr&& sum, ListFacts& f) {
    auto [pos, present] = a.locate(sum);
    f.strict = f.strict && !present;
    a.insert_at(pos, std::move(sum));
}

// A handful of arguments, strictly ascending, none a sum (which the node loop would flatten), with
// strictly ascending lists of their own.
bool few_sets(ExprArgs const& a, ListFacts const& f) {
    return a.size() <= 8 && f.strict && f.args_strict &&
           std::none_of(a.begin(), a.end(), [](Expr const& x) { return x.is_add(); });
}

// Adds `sum`, the normal form of the expanded products, to the other arguments `a`, simplified
// already and described by `f`.
void place_sum(ExprArgs& a, Expr&& sum, ListFacts& f) {
    if (sum.is_add() && few_sets(a, f)) {
        // The node loop would merge the sum's list and these few sets into a third list: toggled
        // into the sum's list, they give the same set without moving its monomials.
        for (Expr& x : a) sum.args().toggle(std::move(x));
        a.swap(sum.args());
        return;
    }
    insert_sorted(a, std::move(sum), f);
}

// The arguments of e, simplified in place, and what the node loop may know of them. With `coded`,
// the expanding products among the arguments of a sum are not simplified one by one: their sum's
// normal form is computed on masks (coded_anf) and takes their place as one argument, so their
// monomials are built once and never merged as expressions. Where that cannot be done (an Or or
// ESF node, more than 64 symbols), they are simplified one by one.
ListFacts visit_args(Expr& e, bool coded, bool& changed) {
    ExprArgs& a = e.args();
    ListFacts f{true, true};
    std::vector<std::size_t> deferred;
    Expr const* prev = nullptr;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (coded && e.is_add() && expands(a[i])) {
            deferred.push_back(i);
            continue;
        }
        Visited v = visit(a[i], coded);
        changed |= v.changed;
        f.args_strict = f.args_strict && (!a[i].has_args() || v.strict);
        f.strict = f.strict && (!prev || *prev < a[i]);
        prev = &a[i];
    }
    if (deferred.empty()) return f;
    std::vector<Expr const*> products;
    for (std::size_t i : deferred) products.push_back(&a[i]);
    Expr sum;
    if (!coded_anf(products, sum)) {
        for (std::size_t i : deferred) changed |= visit(a[i], false).changed;
        return {};
    }
    changed = true;
    std::vector<Expr> kept;
    kept.reserve(a.size() - deferred.size() + 1);
    for (std::size_t i = 0, d = 0; i < a.size(); ++i) {
        if (d < deferred.size() && deferred[d] == i)
            ++d;
        else
            kept.push_back(std::move(a[i]));
    }
    a = ExprArgs(std::move(kept));
    place_sum(a, std::move(sum), f);
    return f;
}

// The node's list sorted unless known to ascend strictly, then the node loop.
Visited finish(Expr& e, ListFacts f, bool changed) {
    if (!f.strict) {
        sort_no_rec(e);
        f.strict = e.args().strictly_ascending();
    }
    changed |= simplify_node(e, f);
    return {changed, e.has_args() && f.strict};
}

// Sorting each list after its arguments are simplified gives the lists that sorting the whole
// tree first, and again wherever an argument changed, would give: the same elements, in order.
// The comparison with the predecessor reads an argument while its simplification has just
// brought it into the cache; a list found strictly ascending needs no sort. A sorted list is
// checked again, which costs a scan next to the sort's n log n comparisons; either way the node
// loop starts knowing whether its list is a set, and does not scan it for duplicates again.
//
// On trees of sums, products, symbols and immediates the result is the normal form, whatever the
// way to it; so an expanding product (or the expanding products of a sum, see visit_args) may
// get it from coded_anf. `coded` is dropped below a node where that failed, so that no subtree is
// read for it twice.
Visited visit(Expr& e, bool coded) {
    if (!e.has_args()) return {false, false};
    if (is_plain_monomial(e)) return {false, true};
    if (coded && expands(e)) {
        Expr r;
        if (coded_anf({&e}, r)) {
            e = std::move(r);
            return {true, e.has_args()};
        }
        coded = false;
    }
    bool changed = false;
    ListFacts f = visit_args(e, coded, changed);
    return finish(e, f, changed);
}

} // namespace

bool simplify_rec(Expr& e) { return visit(e, true).changed; }

// What simplify does to a copy, without copying what coded_anf reads and replaces: an expanding
// product, or the expanding products among the arguments of a sum.
Expr simplified(Expr const& e) {
    Expr r;
    if (expands(e) && coded_anf({&e}, r)) return r;
    if (!e.is_add()) {
        r = e;
        return simplify(r);
    }
    std::vector<Expr const*> products;
    for (Expr const& x : e.args())
        if (expands(x)) products.push_back(&x);
    Expr sum;
    if (products.empty() || !coded_anf(products, sum)) {
        r = e;
        return simplify(r);
    }
    std::vector<Expr> kept;
    kept.reserve(e.args().size() - products.size() + 1);
    for (Expr const& x : e.args())
        if (!expands(x)) kept.push_back(x);
    r = Expr(expr_type_id::add, ExprArgs(std::move(kept)));
    bool changed = false;
    ListFacts f = visit_args(r, true, changed);
    place_sum(r.args(), std::move(sum), f);
    finish(r, f, changed);
    OND_ASSERT(has_or_or_esf(e) || is_canonical(r),
               "simplified left a tree without Or and ESF not canonical");
    return r;
}

namespace {

// What each pass of the node loop promises about the node itself, whatever its children: checked
// after the pass with OND_ASSERT. The children are canonical only when the walk of simplify has
// been there, so nothing below looks deeper than the node's own list.

bool sorted_list(Expr const& e) {
    return !e.has_args() || std::is_sorted(e.args().begin(), e.args().end());
}

bool holds(Expr const& e, bool (*pred)(Expr const&)) {
    return std::any_of(e.args().begin(), e.args().end(), pred);
}

// constants_prop_no_rec: no absorbing immediate left in a product or a disjunction, no ESF of
// degree 0.
bool constants_propagated(Expr const& e) {
    if (e.is_mul()) return !holds(e, [](Expr const& x) { return x.is_zero(); });
    if (e.is_or()) return !holds(e, [](Expr const& x) { return x.is_one(); });
    return !e.is_esf() || e.esf_degree() != 0;
}

// flatten_no_rec: a leaf, an ESF of nonzero degree with arguments, or a node of two or more
// arguments none of which has its kind.
bool flat(Expr const& e) {
    if (!e.has_args()) return true;
    if (e.is_esf()) return !e.args().empty() && e.esf_degree() != 0;
    if (e.args().size() < 2) return false;
    expr_type_id t = e.type();
    return std::none_of(e.args().begin(), e.args().end(),
                        [t](Expr const& x) { return x.type() == t; });
}

// remove_dead_ops_no_rec on a sorted list, when the node kept its kind (it did not collapse):
// two or more arguments without equal neighbours, no 0 in a sum and no 1 in a product.
bool dead_ops_removed(Expr const& e) {
    if (!e.is_add() && !e.is_mul() && !e.is_or()) return true;
    ExprArgs const& a = e.args();
    if (a.size() < 2 || !a.strictly_ascending()) return false;
    if (e.is_add()) return !holds(e, [](Expr const& x) { return x.is_zero(); });
    return !e.is_mul() || !holds(e, [](Expr const& x) { return x.is_one(); });
}

// The loop ends on a sorted product only when it holds no sum, or one sum as its last argument
// behind an Or or ESF factor, which is not distributed over.
bool expanded(Expr const& e) {
    if (!e.is_mul()) return true;
    ExprArgs const& a = e.args();
    auto sums = std::count_if(a.begin(), a.end(), [](Expr const& x) { return x.is_add(); });
    return sums == 0 || (sums == 1 && a.back().is_add() && (a[0].is_or() || a[0].is_esf()));
}

// The facts the loop holds are checked against the list in the checked builds.
bool facts_hold(Expr const& e, ListFacts const& f) {
    if (!e.has_args()) return true;
    ExprArgs const& a = e.args();
    if (f.strict && !a.strictly_ascending()) return false;
    return !f.args_strict || std::all_of(a.begin(), a.end(), [](Expr const& x) {
        return !x.has_args() || x.args().strictly_ascending();
    });
}

} // namespace

bool simplify_no_rec(Expr& e) {
    ListFacts f;
    return simplify_node(e, f);
}

bool simplify_node(Expr& e, ListFacts& f) {
    bool changed = false;
    for (;;) {
        OND_ASSERT(facts_hold(e, f), "the node loop holds a fact its list contradicts");
        if (constants_prop_no_rec(e)) {
            changed = true;
            f = {};
        }
        OND_ASSERT(constants_propagated(e), "constants_prop_no_rec left an absorbing constant");
        changed |= flatten_node(e, f);
        OND_ASSERT(flat(e), "flatten_no_rec left a short node or a child of the node's kind");
        if (constants_prop_sorted_no_rec(e)) {
            changed = true;
            f = {};
        }
        bool was_sorted = asserts_enabled && sorted_list(e);
        expr_type_id kind = e.type();
        changed |= remove_dead_ops_node(e, f);
        OND_ASSERT(!was_sorted || e.type() != kind || dead_ops_removed(e),
                   "remove_dead_ops_no_rec left a dead operand in a sorted list");
        changed |= flatten_node(e, f);
        OND_ASSERT(flat(e), "flatten_no_rec left a short node or a child of the node's kind");
        OND_ASSERT(facts_hold(e, f), "a pass of the node loop stated a fact its list contradicts");
        if (!expand_node(e, f)) {
            OND_ASSERT(!sorted_list(e) || expanded(e), "the node loop left a product to expand");
            return changed;
        }
        changed = true;
    }
}

} // namespace ond::simps
