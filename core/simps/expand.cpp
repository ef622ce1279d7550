// Expansion of a product over the sums among its factors. Multiplying sums of m and n terms
// forms the m*n products, sorts them and cancels equal neighbours in pairs: O(mn log(mn))
// comparisons instead of the quadratic cost of keeping a sorted list while inserting. When both
// sums are monomials over at most 64 symbols, products are bit masks (symbols found through a
// direct table when their indices span a short range) and the sort is a radix sort, O(mn), or
// for fewer than 128 products a comparison sort; then the surviving monomials are built.
//
// Memory: a step that multiplies sums of m and n terms is refused up front, with std::bad_alloc,
// when m*n product records do not fit in the machine's physical memory (or the address-space
// limit): a record is two slots of the coded product list, the term itself and the arguments of
// the largest term of each factor. The product is then left as a valid expression of the same
// value: the sums multiplied so far are one sum among its factors.
#include "simps/simplify.hpp"
#include "simps/simplify_rec.hpp"

#include "simps/monomial_codec.hpp"

#include "expr/collapse.hpp"
#include "expr/memory_budget.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

namespace ond::simps {

namespace {

// The terms of the two sums, read once into a flat list of their symbol indices (each term's
// list is a heap block of its own), from which the symbol table and the masks are made.
class MonomialCodec {
public:
    // False when a term is not a canonical monomial or the sums use more than 64 symbols.
    bool build(ExprArgs const& xs, ExprArgs const& ys) {
        ends_.reserve(xs.size() + ys.size());
        if (!read(xs, largest_x_) || !read(ys, largest_y_)) return false;
        n_x_ = xs.size();
        return coding_.build(idx_);
    }

    SymbolCoding const& coding() const { return coding_; }

    // The largest heap footprint of a term of xs and of ys (see heap_footprint).
    std::size_t largest_x() const { return largest_x_; }
    std::size_t largest_y() const { return largest_y_; }

    // The masks of the terms of xs (first) or of ys, in their order.
    std::vector<std::uint64_t> masks(bool first) const {
        std::size_t from = first ? 0 : n_x_, to = first ? n_x_ : ends_.size();
        std::vector<std::uint64_t> r;
        r.reserve(to - from);
        std::size_t begin = from == 0 ? 0 : ends_[from - 1];
        for (std::size_t t = from; t < to; ++t) {
            r.push_back(coding_.mask(idx_, begin, ends_[t]));
            begin = ends_[t];
        }
        return r;
    }

private:
    // Checks that the terms are canonical monomials, appends their symbols to the flat list and
    // raises `largest` to the footprint of each product.
    bool read(ExprArgs const& terms, std::size_t& largest) {
        for (Expr const& t : terms) {
            if (t.is_one()) {
                ends_.push_back(idx_.size());
                continue;
            }
            if (t.is_sym()) {
                idx_.push_back(t.sym_idx());
                ends_.push_back(idx_.size());
                continue;
            }
            if (!t.is_mul() || t.args().size() < 2) return false;
            ExprArgs const& a = t.args();
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (!a[i].is_sym()) return false;
                if (i > 0 && a[i - 1].sym_idx() >= a[i].sym_idx()) return false;
                idx_.push_back(a[i].sym_idx());
            }
            // The list was just read: measuring it again costs no memory traffic.
            largest = std::max(largest, heap_footprint(t));
            ends_.push_back(idx_.size());
        }
        return true;
    }

    // The symbol indices of every term, xs's then ys's, and where each term's indices end.
    std::vector<std::uint32_t> idx_;
    std::vector<std::size_t> ends_;
    std::size_t n_x_ = 0;
    std::size_t largest_x_ = 0, largest_y_ = 0;
    SymbolCoding coding_;
};

// Refuses the step when `count` product records do not fit, given the largest term of each
// factor (measured only when the step is large).
template <class LargestX, class LargestY>
void require_product_memory(std::size_t count, LargestX largest_x, LargestY largest_y) {
    if (count < unchecked_products) return;
    require_memory(count, 2 * sizeof(CodedProduct) + sizeof(Expr) + largest_x() + largest_y());
}

ExprArgs coded_odd_products(MonomialCodec const& codec, std::size_t count) {
    std::vector<std::uint64_t> ym = codec.masks(false);
    std::vector<CodedProduct> p(count);
    CodedProduct* next = p.data();
    for (std::uint64_t xm : codec.masks(true))
        for (std::uint64_t m : ym) *next++ = coded(xm | m);
    odd_set(p);
    return expressions(codec.coding(), p);
}

std::size_t largest_footprint(ExprArgs const& terms) {
    std::size_t r = 0;
    for (Expr const& t : terms) r = std::max(r, heap_footprint(t));
    return r;
}

// The sorted set of the products x*y (x in xs, y in ys) that occur an odd number of times; the
// immediate 0 is never kept. `monomials` tells whether they were formed as coded monomials, whose
// argument lists are strictly ascending symbols. Refused with std::bad_alloc, before the products
// are formed, when m*n product records do not fit in memory.
ExprArgs odd_products(ExprArgs const& xs, ExprArgs const& ys, bool& monomials) {
    std::size_t count;
    if (__builtin_mul_overflow(xs.size(), ys.size(), &count)) throw std::bad_alloc();
    MonomialCodec codec;
    monomials = codec.build(xs, ys);
    if (monomials) {
        require_product_memory(count, [&] { return codec.largest_x(); },
                               [&] { return codec.largest_y(); });
        return coded_odd_products(codec, count);
    }
    require_product_memory(count, [&] { return largest_footprint(xs); },
                           [&] { return largest_footprint(ys); });
    std::vector<Expr> p;
    p.reserve(count);
    for (Expr const& x : xs)
        for (Expr const& y : ys) {
            Expr xy = x * y;
            if (!xy.is_zero()) p.push_back(std::move(xy));
        }
    std::sort(p.begin(), p.end());
    keep_odd_runs(p, [](Expr const& a, Expr const& b) { return a == b; });
    return ExprArgs(std::move(p));
}

// The position of the first sum among the sorted factors `a` of a product, when a factor after
// it can be distributed over it; else a.size().
std::size_t first_sum_to_expand(ExprArgs const& a) {
    std::size_t n = a.size();
    // Sorted: no sum can follow a symbol.
    if (a[0].is_sym()) return n;
    if (a[0].is_add()) return 0;
    std::size_t k = 1;
    while (k < n && !a[k].is_add()) ++k;
    // Only Or and ESF factors precede the sum: nothing to distribute over it.
    if (k == n - 1) return n;
    return k;
}

// Multiplies the sums that follow factor k into the sum `acc`, taken from it; returns the
// position of the first factor after them, and in `monomials` whether the last product was formed
// from coded monomials. Refused with std::bad_alloc when a product, or the terms taking the
// trailing factors in, would not fit in memory: then the sums multiplied so far stand for their
// product among the factors, and the node keeps its value.
std::size_t multiply_sums(ExprArgs& a, std::size_t k, Expr& acc, bool& monomials) {
    std::size_t n = a.size(), i = k + 1;
    try {
        for (; i < n && a[i].is_add(); ++i) {
            ExprArgs prod = odd_products(acc.args(), a[i].args(), monomials);
            acc.args().swap(prod);
        }
        std::size_t trailing = 0;
        for (std::size_t j = i; j < n; ++j) trailing += sizeof(Expr) + heap_footprint(a[j]);
        if (trailing != 0) require_memory(acc.args().size(), trailing);
    } catch (std::bad_alloc const&) {
        // Moving and erasing elements allocates nothing.
        a[k] = std::move(acc);
        a.erase(a.begin() + k + 1, a.begin() + i);
        a.sort();
        throw;
    }
    return i;
}

// The trailing symbols and immediates, factors i and on, multiplied into every term of the sum
// `acc` at once.
void multiply_trailing(ExprArgs& a, std::size_t i, Expr& acc) {
    Expr m;
    if (i + 1 == a.size()) {
        m = std::move(a[i]);
    } else {
        std::vector<Expr> rest(std::make_move_iterator(a.begin() + i),
                               std::make_move_iterator(a.end()));
        m = Expr(expr_type_id::mul, ExprArgs(std::move(rest)));
    }
    for (Expr& t : acc.args()) {
        t *= m;
        // A term that keeps an Or or ESF factor before a sum is a product the node loop
        // will not revisit: distribute the new factors over its sum now.
        if (t.is_mul() && t.args().size() > 2 && !t.args()[0].is_add())
            for (Expr const& f : t.args())
                if (f.is_add()) {
                    simplify_no_rec(t);
                    break;
                }
    }
    // The products come sorted; only the trailing factors can break the order.
    if (!std::is_sorted(acc.args().begin(), acc.args().end())) acc.args().sort();
}

// Cancels the terms of the sum `acc` that the trailing factors made equal (1 * a and a * a) and
// drops those they made 0; a sum left with one term or none becomes that term or 0.
void cancel_equal_terms(Expr& acc) {
    std::vector<Expr> terms(std::make_move_iterator(acc.args().begin()),
                            std::make_move_iterator(acc.args().end()));
    std::erase_if(terms, [](Expr const& x) { return x.is_zero(); });
    keep_odd_runs(terms, [](Expr const& x, Expr const& y) { return x == y; });
    acc.args() = ExprArgs(std::move(terms));
    if (acc.args().empty())
        acc = Expr::imm(false);
    else
        collapse_single(acc);
}

} // namespace

bool expand_no_rec(Expr& e) {
    ListFacts f;
    return expand_node(e, f);
}

// A product that becomes the sum of its expansion holds a strictly ascending list (each product
// once, sorted), of monomials when they were coded; any other result is a list not looked at.
bool expand_node(Expr& e, ListFacts& f) {
    if (!e.is_mul() || e.args().empty()) return false;
    ExprArgs& a = e.args();
    std::size_t k = first_sum_to_expand(a);
    if (k == a.size()) return false;
    f = {};
    // The factors from k on are replaced, so the first sum can be taken over.
    Expr acc(std::move(a[k]));
    bool monomials = false;
    std::size_t i = multiply_sums(a, k, acc, monomials);
    bool trailing = i < a.size();
    if (trailing) multiply_trailing(a, i, acc);
    if (k == 0) {
        e = std::move(acc);
        f.strict = i > k + 1 && !trailing;
        f.args_strict = f.strict && monomials;
        return true;
    }
    // The node loop revisits only this product, never the sum kept inside it, so the terms
    // that the trailing factors made equal cancel here.
    if (trailing) cancel_equal_terms(acc);
    a.erase(a.begin() + k, a.end());
    a.insert(std::move(acc));
    a.shrink_to_fit();
    return true;
}

bool expand(Expr& e) { return bottom_up(e, expand_no_rec); }

} // namespace ond::simps
