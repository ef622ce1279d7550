#include "simps/monomial_codec.hpp"

#include "expr/projecting_iterator.hpp"

#include <algorithm>
#include <array>

namespace ond::simps {

namespace {

// Symbol leaves over a list of indices: a vector built from this range knows its length up front
// (the distance of two pointers), so it allocates once and constructs each leaf in place, without
// the capacity test of one push_back per symbol.
struct Leaf {
    Expr operator()(std::uint32_t idx) const { return Expr::sym(idx); }
};
using LeavesOf = ProjectingIterator<std::uint32_t const*, Leaf>;

// LSD radix sort on (rank, order), one byte per pass. Bytes that every key shares are found in
// one scan and skipped without counting: the masks of a few dozen symbols leave most bytes of
// `order` constant.
void radix_sort(std::vector<CodedProduct>& v) {
    std::uint64_t any_order = 0, all_order = ~std::uint64_t(0), any_rank = 0, all_rank = ~any_rank;
    for (CodedProduct const& p : v) {
        any_order |= p.order;
        all_order &= p.order;
        any_rank |= p.rank;
        all_rank &= p.rank;
    }
    std::uint64_t varying_order = any_order ^ all_order;
    std::vector<CodedProduct> tmp(v.size());
    auto pass = [&](auto byte_of) {
        std::array<std::size_t, 257> count{};
        for (CodedProduct const& p : v) ++count[byte_of(p) + 1];
        for (std::size_t i = 1; i < count.size(); ++i) count[i] += count[i - 1];
        for (CodedProduct const& p : v) tmp[count[byte_of(p)]++] = p;
        v.swap(tmp);
    };
    for (int b = 0; b < 64; b += 8)
        if ((varying_order >> b) & 0xff)
            pass([b](CodedProduct const& p) {
                return static_cast<std::size_t>((p.order >> b) & 0xff);
            });
    if (any_rank != all_rank)
        pass([](CodedProduct const& p) { return static_cast<std::size_t>(p.rank); });
}

} // namespace

bool SymbolCoding::build(std::vector<std::uint32_t> const& idx) {
    if (idx.empty()) return true;
    auto [lo, hi] = std::minmax_element(idx.begin(), idx.end());
    if (*hi - *lo >= dense_span) return build_sparse(idx);
    lo_ = *lo;
    dense_.assign(*hi - *lo + 1, 0);
    for (std::uint32_t i : idx) dense_[i - lo_] = 1;
    for (std::size_t i = 0; i < dense_.size(); ++i) {
        if (!dense_[i]) continue;
        if (syms_.size() == 64) return false;
        dense_[i] = std::uint64_t(1) << (63 - syms_.size());
        syms_.push_back(lo_ + static_cast<std::uint32_t>(i));
    }
    return true;
}

// The symbols of a product ascend, so each search starts where the previous one ended, until an
// index not above the last one found starts another product (or repeats a symbol).
bool SymbolCoding::build_sparse(std::vector<std::uint32_t> const& idx) {
    auto hint = syms_.begin();
    for (std::uint32_t i : idx) {
        if (hint != syms_.begin() && i <= *(hint - 1)) hint = syms_.begin();
        auto [pos, present] = syms_.locate(i, hint);
        if (!present) {
            if (syms_.size() == 64) return false;
            pos = syms_.insert_at(pos, i);
        }
        hint = pos + 1;
    }
    return true;
}

std::uint64_t SymbolCoding::bit(std::uint32_t idx, Table::const_iterator& hint) const {
    if (hint != syms_.begin() && idx <= *(hint - 1)) hint = syms_.begin();
    auto pos = syms_.find(idx, hint).first;
    hint = pos + 1;
    return std::uint64_t(1) << (63 - (pos - syms_.begin()));
}

std::uint64_t SymbolCoding::mask(std::vector<std::uint32_t> const& idx, std::size_t from,
                                 std::size_t to) const {
    std::uint64_t m = 0;
    if (!dense_.empty()) {
        for (; from < to; ++from) m |= dense_[idx[from] - lo_];
        return m;
    }
    auto hint = syms_.begin();
    for (; from < to; ++from) m |= bit(idx[from], hint);
    return m;
}

Expr SymbolCoding::expr(std::uint64_t m) const {
    if (m == 0) return Expr::imm(true);
    if ((m & (m - 1)) == 0) return Expr::sym(syms_[__builtin_clzll(m)]);
    // The hot loop of every expansion: the indices first, then the leaves in one allocation. The
    // lowest bit is the highest rank, hence the last symbol: filling from the back, each step only
    // clears the lowest bit, and the bit positions are found off that chain of dependent
    // operations.
    std::array<std::uint32_t, 64> idx;
    std::size_t n = static_cast<std::size_t>(bit_count(m));
    for (std::size_t k = n; k-- > 0; m &= m - 1) idx[k] = syms_[63 - __builtin_ctzll(m)];
    return Expr(expr_type_id::mul,
                ExprArgs(std::vector<Expr>(LeavesOf(idx.data()), LeavesOf(idx.data() + n))));
}

void odd_set(std::vector<CodedProduct>& p) {
    // The nine counting passes only pay off on long lists; short ones (most products of a tree
    // simplified bottom-up) are cheaper to sort by comparison, in the same (rank, order) order.
    if (p.size() < 128)
        std::sort(p.begin(), p.end(), [](CodedProduct const& a, CodedProduct const& b) {
            return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
        });
    else
        radix_sort(p);
    keep_odd_runs(p,
                  [](CodedProduct const& a, CodedProduct const& b) { return a.order == b.order; });
}

ExprArgs expressions(SymbolCoding const& coding, std::vector<CodedProduct> const& p) {
    std::vector<Expr> terms;
    terms.reserve(p.size());
    for (CodedProduct const& c : p) terms.push_back(coding.expr(c.mask()));
    return ExprArgs(std::move(terms));
}

} // namespace ond::simps
